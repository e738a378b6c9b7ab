// Bar (truss) elements: axial force only.  Only the upper triangle of Ke is written.
#include <cmath>

#include "elements/elements.h"

namespace {

// Stiffness and, with withstrain, the initial-strain loads of a plane bar.
int planebar(int elnum, const double* ex, const double* ey, const double* ep, double* Ke,
             double* fe, bool withstrain)
{
    const double k = ep[0];
    const double dx = ex[1] - ex[0];
    const double dy = ey[1] - ey[0];
    const double L = std::sqrt(dx * dx + dy * dy);
    if (!lencheck_p(elnum, L)) return 0;
    const double cx = dx / L, cy = dy / L;

    const double xx = k * cx * cx / L;
    const double xy_ = k * cx * cy / L;
    const double yy = k * cy * cy / L;
    if (withstrain) {
        // The axial force of a held bar; for eps0 > 0 it pushes the nodes apart.
        const double N0 = k * ep[1];
        fe[0] = -N0 * cx;
        fe[1] = -N0 * cy;
        fe[2] = N0 * cx;
        fe[3] = N0 * cy;
    }
    auto K = [Ke](int p, int q) -> double& { return Ke[p * 4 + q]; };
    // clang-format off
    K(0, 0) = xx;  K(0, 1) = xy_;  K(0, 2) = -xx;  K(0, 3) = -xy_;
                   K(1, 1) = yy;   K(1, 2) = -xy_; K(1, 3) = -yy;
                                   K(2, 2) = xx;   K(2, 3) = xy_;
                                                   K(3, 3) = yy;
    // clang-format on
    return 1;
}

}  // namespace

// ELEM10_P  Plane bar (type 10).
//   Input:  ex, ey  x and y of node 1 and node 2 [length]
//           ep      k: axial stiffness, modulus times area [force]
//   Output: Ke      4 x 4 (u1, v1, u2, v2), stiffness k/L along the bar axis
//           fe      untouched
//   Result: 0 when the bar is shorter than 1e-8 (length message).
int elem10_p(TELVORA_ELEMENT_MATH)
{
    (void)ez, (void)Me;
    return planebar(elnum, ex, ey, ep, Ke, fe, false);
}

// ELEM11_P  Plane bar with an initial axial strain (type 11).
//   Input:  ex, ey  x and y of node 1 and node 2 [length]
//           ep      k: axial stiffness [force]; eps0: initial strain [-]
//   Output: Ke      as type 10
//           fe      loads of the held bar, N0 = k eps0 along the axis; for
//                   eps0 > 0 they push the nodes apart [force]
//   Result: 0 when the bar is shorter than 1e-8 (length message).
int elem11_p(TELVORA_ELEMENT_MATH)
{
    (void)ez, (void)Me;
    return planebar(elnum, ex, ey, ep, Ke, fe, true);
}

// ELEM110_P  Space bar (type 110).
//   Input:  ex, ey, ez  coordinates of node 1 and node 2 [length]
//           ep          k: axial stiffness [force]
//   Output: Ke          6 x 6 (u1, v1, w1, u2, v2, w2) = (k/L) [[T, -T], [-T, T]]
//                       with T = c c^T, c the direction cosines
//           fe          untouched
//   Result: 0 when the bar is shorter than 1e-8 (length message).
int elem110_p(TELVORA_ELEMENT_MATH)
{
    (void)fe, (void)Me;
    const double k = ep[0];
    const double d[3] = {ex[1] - ex[0], ey[1] - ey[0], ez[1] - ez[0]};
    const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!lencheck_p(elnum, L)) return 0;
    const double c[3] = {d[0] / L, d[1] / L, d[2] / L};

    // T is formed once for i <= j and mirrored, so that equal entries are equal bit
    // for bit.
    double t[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) t[i][j] = t[j][i] = k * c[i] * c[j] / L;
    auto K = [Ke](int p, int q) -> double& { return Ke[p * 6 + q]; };
    for (int i = 0; i < 3; ++i) {
        for (int j = i; j < 3; ++j) {
            K(i, j) = t[i][j];
            K(i + 3, j + 3) = t[i][j];
        }
        for (int j = 0; j < 3; ++j) K(i, j + 3) = -t[i][j];
    }
    return 1;
}

int barlocal_p(int code, const double* ex, const double* ey, const double* ez, const double* ep,
               LineLocal& out)
{
    const bool space = code == 110;
    const double d[3] = {ex[1] - ex[0], ey[1] - ey[0], space ? ez[1] - ez[0] : 0.0};
    const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(L >= 1e-8)) return 0;
    const int nd = space ? 3 : 2;
    out = LineLocal{};
    out.nl = 1;
    out.me = 2 * nd;
    out.L = L;
    // The axial displacement of each node: its displacements along the direction.
    for (int c = 0; c < nd; ++c) {
        out.T[c] = d[c] / L;
        out.T[out.me + nd + c] = d[c] / L;
    }
    const double s = ep[0] / L;
    out.k[0] = out.k[3] = s;
    out.k[1] = out.k[2] = -s;
    if (code == 11) {
        const double N0 = ep[0] * ep[1];
        out.f[0] = -N0;
        out.f[1] = N0;
    }
    return 1;
}
