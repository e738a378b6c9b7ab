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

    double kT[144], Tt[144];
    matmul_p(k, T, kT, 12, 12, 12);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) Tt[i * 12 + j] = T[j * 12 + i];
    matmul_p(Tt, kT, Ke, 12, 12, 12);
    return 1;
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
