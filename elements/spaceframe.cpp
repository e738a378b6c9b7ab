// Space frame member (type 120): axial force, torsion and bending in two planes of
// the slender beam, six degrees of freedom per node (u, v, w, rx, ry, rz).
#include <cmath>

#include "elements/elements.h"

namespace {

// Length and the rotation lambda (3 x 3, rows: local x, y, z in global axes) of
// the member from node 1 to node 2; false when L fails the length limit.  The
// local y axis is horizontal and normal to the member; a member parallel to the
// global z axis (or with h not a number) takes the global y axis.  z = x cross y.
bool axes(const double* ex, const double* ey, const double* ez, double& L, double* lambda)
{
    const double dx = ex[1] - ex[0], dy = ey[1] - ey[0], dz = ez[1] - ez[0];
    L = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(L >= 1e-8)) return false;
    const double cx = dx / L, cy = dy / L, cz = dz / L;
    const double h = std::sqrt(cy * cy + cx * cx);
    double a = 0.0, b = 1.0;
    if (h >= 1e-7) {
        a = -cy / h;
        b = cx / h;
    }
    const double l[9] = {cx, cy, cz, a, b, 0.0, -b * cz, a * cz, b * cx - a * cy};
    for (int i = 0; i < 9; ++i) lambda[i] = l[i];
    return true;
}

// T: block diagonal with four copies of lambda (12 x 12, cleared by the caller).
void transformation(const double* lambda, double* T)
{
    for (int blk = 0; blk < 4; ++blk)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) T[(3 * blk + i) * 12 + 3 * blk + j] = lambda[i * 3 + j];
}

// Local stiffness k (12 x 12, cleared by the caller): the upper triangle by 1-based
// positions, then mirrored.
void localstiffness(const double* ep, double L, double* k)
{
    const double EA = ep[0] * ep[5];
    const double EIy = ep[0] * ep[2];
    const double EIz = ep[0] * ep[3];
    const double GIt = ep[1] * ep[4];
    const double L2 = L * L, L3 = L * L2;
    auto K = [k](int p, int q, double v) { k[(p - 1) * 12 + (q - 1)] = v; };
    K(1, 1, EA / L);
    K(1, 7, -EA / L);
    K(7, 7, EA / L);
    K(4, 4, GIt / L);
    K(4, 10, -GIt / L);
    K(10, 10, GIt / L);
    K(2, 2, 12.0 * EIz / L3);
    K(2, 6, 6.0 * EIz / L2);
    K(2, 8, -12.0 * EIz / L3);
    K(2, 12, 6.0 * EIz / L2);
    K(6, 6, 4.0 * EIz / L);
    K(6, 8, -6.0 * EIz / L2);
    K(6, 12, 2.0 * EIz / L);
    K(8, 8, 12.0 * EIz / L3);
    K(8, 12, -6.0 * EIz / L2);
    K(12, 12, 4.0 * EIz / L);
    K(3, 3, 12.0 * EIy / L3);
    K(3, 5, -6.0 * EIy / L2);
    K(3, 9, -12.0 * EIy / L3);
    K(3, 11, -6.0 * EIy / L2);
    K(5, 5, 4.0 * EIy / L);
    K(5, 9, 6.0 * EIy / L2);
    K(5, 11, 2.0 * EIy / L);
    K(9, 9, 12.0 * EIy / L3);
    K(9, 11, 6.0 * EIy / L2);
    K(11, 11, 4.0 * EIy / L);
    for (int p = 1; p < 12; ++p)
        for (int q = 0; q < p; ++q) k[p * 12 + q] = k[q * 12 + p];
}

// Ke = T^T (k T) with the general products: the definition.
void transform_general(const double* k, const double* T, double* Ke)
{
    double kT[144], Tt[144];
    matmul_p(k, T, kT, 12, 12, 12);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) Tt[i * 12 + j] = T[j * 12 + i];
    matmul_p(Tt, kT, Ke, 12, 12, 12);
}

// The same sums with only the three products per entry that the block structure of
// T leaves: entry (i, j) of k T needs the rows of T in the block of j, entry (i, j)
// of T^T (k T) the rows in the block of i.  Each sum starts at +0 like the general
// one, and a dropped term x*0 leaves a sum as it is as long as x is finite (x*0 is
// +-0, and a sum that starts at +0 is never -0), so the bits are those of
// transform_general.  A factor that is not finite makes some entry of Ke non-finite:
// the result is then false and the caller takes the general products.
bool transform_blocks(const double* k, const double* T, double* Ke)
{
    double kT[144];
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            const int b = j / 3 * 3;
            const double* kr = k + i * 12 + b;
            kT[i * 12 + j] = ((0.0 + kr[0] * T[b * 12 + j]) + kr[1] * T[(b + 1) * 12 + j]) +
                             kr[2] * T[(b + 2) * 12 + j];
        }
    bool finite = true;
    for (int i = 0; i < 12; ++i) {
        const int b = i / 3 * 3;
        for (int j = 0; j < 12; ++j) {
            const double v = ((0.0 + T[b * 12 + i] * kT[b * 12 + j]) +
                              T[(b + 1) * 12 + i] * kT[(b + 1) * 12 + j]) +
                             T[(b + 2) * 12 + i] * kT[(b + 2) * 12 + j];
            finite = finite && std::isfinite(v);
            Ke[i * 12 + j] = v;
        }
    }
    return finite;
}

}  // namespace

// ELEM120_P  Space frame member (type 120).
//   Input:  ex, ey, ez  coordinates of node 1 and node 2 [length]; the local x axis
//                       runs from node 1 to node 2
//           ep          E: modulus [force/length^2]; G: shear modulus; Iy, Iz:
//                       second moments of area about local y and z [length^4];
//                       It: torsion constant [length^4]; A: area [length^2]
//   Output: Ke          12 x 12 (u, v, w, rx, ry, rz of node 1, then node 2) in
//                       global axes, T^T k T, both triangles
//           fe          untouched (no element loads)
//   Result: 0 when the member is shorter than 1e-8 (length message).
int elem120_p(TELVORA_ELEMENT_MATH)
{
    (void)fe, (void)Me;
    double k[144] = {}, T[144] = {}, lambda[9], L;
    if (!axes(ex, ey, ez, L, lambda)) {
        lencheck_p(elnum, L);
        return 0;
    }
    transformation(lambda, T);
    localstiffness(ep, L, k);
    if (!transform_blocks(k, T, Ke)) transform_general(k, T, Ke);
    return 1;
}

void frame3gen_p(const double* ex, const double* ey, const double* ez, const double* ep, double* Ke)
{
    double k[144] = {}, T[144] = {}, lambda[9], L;
    axes(ex, ey, ez, L, lambda);
    transformation(lambda, T);
    localstiffness(ep, L, k);
    transform_general(k, T, Ke);
}

int frame3local_p(const double* ex, const double* ey, const double* ez, const double* ep,
                  LineLocal& out)
{
    double lambda[9], L;
    if (!axes(ex, ey, ez, L, lambda)) return 0;
    out = LineLocal{};
    out.nl = 6;
    out.me = 12;
    out.L = L;
    transformation(lambda, out.T);
    localstiffness(ep, L, out.k);
    return 1;
}
