// Space frame member (type 120): axial force, torsion and bending in two planes of
// the slender beam, six degrees of freedom per node (u, v, w, rx, ry, rz).
//   ep: E, G, Iy, Iz, It, A   (used as E*A, E*Iy, E*Iz and G*It)
// The local x axis runs from node 1 to node 2; the local y axis is horizontal
// (the global y axis for a vertical member) and local z = x cross y.  Ke is the
// full 12 x 12 matrix T^T k T in global axes; no element loads.
#include <cmath>
#include <cstddef>

#include "elements/elements.h"

int elem120_p(TELVORA_ELEMENT_ARGS)
{
    (void)fe;
    (void)Me;
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 6;
    npe_e = 2;
    double k[144] = {}, T[144] = {};
    if (!linefit_p(ndof, npe_model, ndim, nep, 6, 2, 3, 6)) return 0;

    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * npe;
    const double* par = ep + static_cast<std::size_t>(elnum - 1) * nep;
    const double EA = par[0] * par[5];
    const double EIy = par[0] * par[2];
    const double EIz = par[0] * par[3];
    const double GIt = par[1] * par[4];
    const double* p1 = xy + static_cast<std::size_t>(nodes[0] - 1) * ndim;
    const double* p2 = xy + static_cast<std::size_t>(nodes[1] - 1) * ndim;

    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
    const double L = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!lencheck_p(elnum, L)) return 0;
    const double cx = dx / L, cy = dy / L, cz = dz / L;

    // Local y: horizontal and normal to the member; a member parallel to the
    // global z axis (or with h not a number) takes the global y axis.
    const double h = std::sqrt(cy * cy + cx * cx);
    double a = 0.0, b = 1.0;
    if (h >= 1e-7) {
        a = -cy / h;
        b = cx / h;
    }
    const double lambda[9] = {cx, cy, cz, a, b, 0.0, -b * cz, a * cz, b * cx - a * cy};
    for (int blk = 0; blk < 4; ++blk)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) T[(3 * blk + i) * 12 + 3 * blk + j] = lambda[i * 3 + j];

    // Local stiffness, upper triangle by 1-based positions, then mirrored.
    const double L2 = L * L, L3 = L * L2;
    auto K = [&k](int p, int q, double v) { k[(p - 1) * 12 + (q - 1)] = v; };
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

    double kT[144], Tt[144];
    matmul_p(k, T, kT, 12, 12, 12);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) Tt[i * 12 + j] = T[j * 12 + i];
    matmul_p(Tt, kT, Ke, 12, 12, 12);
    return 1;
}
