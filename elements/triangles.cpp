// Triangle elements in closed form.  Both routines write the 21 entries on and above
// the diagonal of Ke and nothing below.  A degenerate triangle is passed over
// (result 0, nothing written) and announced.
#include <cmath>

#include "elements/elements.h"
#include "report/report.h"

namespace {

// Coordinate differences of the corners: X21 = x2 - x1 and so on.
struct Corners {
    double X21, X31, X32, Y21, Y31, Y32;
};

Corners corners(const double* ex, const double* ey)
{
    return Corners{ex[1] - ex[0], ex[2] - ex[0], ex[2] - ex[1],
                   ey[1] - ey[0], ey[2] - ey[0], ey[2] - ey[1]};
}

// Signed doubled area, positive for corners 1, 2, 3 counter-clockwise.
double doubledarea(const Corners& c) { return c.X21 * c.Y31 - c.Y21 * c.X31; }

}  // namespace

// ELEM1036_P  Constant-strain plane-stress triangle (type 1036).
//   Input:  ex, ey  x and y of corners 1, 2, 3 (either orientation) [length]
//           ep      t: thickness [length]; E: modulus [force/length^2]; nu:
//                   Poisson's ratio [-] (t and E enter only as their product)
//   Output: Ke      6 x 6 (u1, v1, u2, v2, u3, v3) = t A B^T D B, upper triangle
//           fe      untouched (no element loads)
//   Result: 0 when |4 A (1 - nu^2)| < 1e-8 (a degenerate triangle or nu = +-1),
//           announced as degenerate.
int elem1036_p(TELVORA_ELEMENT_MATH)
{
    (void)ez, (void)fe, (void)Me;
    const Corners c = corners(ex, ey);
    const double X21 = c.X21, X31 = c.X31, X32 = c.X32;
    const double Y21 = c.Y21, Y31 = c.Y31, Y32 = c.Y32;
    const double nu = ep[2];

    const double A = std::fabs((Y31 * X21 - Y21 * X31) * 0.5);
    const double d = A * (1.0 - nu * nu) * 4.0;
    // Collinear corners and nu = +-1; written so that NaN fails as well.
    if (!(std::fabs(d) >= 1e-8)) {
        skipel_p(elnum, SKIP_DEGENERATE);
        return 0;
    }
    const double f = (ep[1] * ep[0]) / d;
    const double w = (1.0 - nu) * 0.5;
    const double wn = w + nu;

    auto K = [Ke](int p, int q) -> double& { return Ke[p * 6 + q]; };
    K(0, 0) = f * (w * X32 * X32 + Y32 * Y32);
    K(0, 1) = -f * wn * Y32 * X32;
    K(0, 2) = f * (-w * X32 * X31 - Y32 * Y31);
    K(0, 3) = f * (nu * Y32 * X31 + w * Y31 * X32);
    K(0, 4) = f * (w * X32 * X21 + Y32 * Y21);
    K(0, 5) = f * (-w * Y21 * X32 - nu * Y32 * X21);
    K(1, 1) = f * (w * Y32 * Y32 + X32 * X32);
    K(1, 2) = f * (nu * Y31 * X32 + w * Y32 * X31);
    K(1, 3) = f * (-X32 * X31 - w * Y32 * Y31);
    K(1, 4) = f * (-nu * Y21 * X32 - w * Y32 * X21);
    K(1, 5) = f * (w * Y32 * Y21 + X32 * X21);
    K(2, 2) = f * (w * X31 * X31 + Y31 * Y31);
    K(2, 3) = -f * wn * Y31 * X31;
    K(2, 4) = f * (-w * X31 * X21 - Y31 * Y21);
    K(2, 5) = f * (w * Y21 * X31 + nu * Y31 * X21);
    K(3, 3) = f * (w * Y31 * Y31 + X31 * X31);
    K(3, 4) = f * (w * Y31 * X21 + nu * Y21 * X31);
    K(3, 5) = f * (-X31 * X21 - w * Y31 * Y21);
    K(4, 4) = f * (w * X21 * X21 + Y21 * Y21);
    K(4, 5) = -f * wn * Y21 * X21;
    K(5, 5) = f * (w * Y21 * Y21 + X21 * X21);
    return 1;
}

// ELEM2036_P  Six-node quadratic triangle for a scalar field (type 2036): the field
// equation with unit coefficient and a uniform source of -1.
//   Input:  ex, ey  x and y of corners 1, 2, 3 and of the midside nodes 4 (edge
//                   1-2), 5 (2-3), 6 (3-1); only the corners are read, the edges
//                   are taken straight [length]
//           ep      none
//   Output: Ke      6 x 6 gradient products, integral of grad Ni . grad Nj over the
//                   element, upper triangle
//           fe      minus the integral of each Ni: 0 at the corners, -A/3 at the
//                   midside nodes
//   Result: 0 when the doubled area is below 1e-8, announced as degenerate.  Either
//           orientation gives the same element.
int elem2036_p(TELVORA_ELEMENT_MATH)
{
    (void)ez, (void)ep, (void)Me;
    const Corners c = corners(ex, ey);
    const double X21 = c.X21, X31 = c.X31, X32 = c.X32;
    const double Y21 = c.Y21, Y31 = c.Y31, Y32 = c.Y32;

    // Doubled area.  Its magnitude weights the integrals, so that a clockwise
    // numbering gives the same element as a counter-clockwise one.
    const double delta = X21 * Y31 - Y21 * X31;
    const double area2 = std::fabs(delta);
    if (!(area2 >= 1e-8)) {
        skipel_p(elnum, SKIP_DEGENERATE);
        return 0;
    }
    const double r = 1.0 / area2;
    const double g11 = Y32 * Y32 + X32 * X32;
    const double g22 = Y31 * Y31 + X31 * X31;
    const double g12 = -X32 * X31 - Y32 * Y31;

    const double half = 0.5, sixth = 1.0 / 6.0, twothirds = 2.0 / 3.0, fourthirds = 4.0 / 3.0;
    auto K = [Ke](int p, int q) -> double& { return Ke[p * 6 + q]; };
    K(0, 0) = r * g11 * half;
    K(0, 1) = r * g12 * (-sixth);
    K(0, 2) = r * (g12 + g11) * sixth;
    K(0, 3) = r * g12 * twothirds;
    K(0, 4) = 0.0;
    K(0, 5) = r * (g12 + g11) * (-twothirds);
    K(1, 1) = r * g22 * half;
    K(1, 2) = r * (g22 + g12) * sixth;
    K(1, 3) = r * g12 * twothirds;
    K(1, 4) = r * (g22 + g12) * (-twothirds);
    K(1, 5) = 0.0;
    K(2, 2) = r * (g22 + g12 + g12 + g11) * half;
    K(2, 3) = 0.0;
    K(2, 4) = r * (g22 + g12) * (-twothirds);
    K(2, 5) = r * (g12 + g11) * (-twothirds);
    K(3, 3) = r * (g12 + g11 + g22) * fourthirds;
    K(3, 4) = r * (g12 + g11) * (-fourthirds);
    K(3, 5) = r * (g22 + g12) * (-fourthirds);
    K(4, 4) = r * (g12 + g11 + g22) * fourthirds;
    K(4, 5) = r * g12 * fourthirds;
    K(5, 5) = r * (g12 + g11 + g22) * fourthirds;

    const double load = area2 * (-sixth);
    fe[0] = 0.0;
    fe[1] = 0.0;
    fe[2] = 0.0;
    fe[3] = load;
    fe[4] = load;
    fe[5] = load;
    return 1;
}

int tri3b_p(const double* ex, const double* ey, double* B, double* area)
{
    const Corners c = corners(ex, ey);
    const double delta = doubledarea(c);
    if (!(delta != 0.0 && std::isfinite(delta))) return 0;
    // b_i = y_j - y_k and c_i = x_k - x_j over the doubled area (i, j, k cyclic).
    const double b[3] = {-c.Y32 / delta, c.Y31 / delta, -c.Y21 / delta};
    const double g[3] = {c.X32 / delta, -c.X31 / delta, c.X21 / delta};
    for (int i = 0; i < 3; ++i) {
        B[0 * 6 + 2 * i] = b[i];
        B[0 * 6 + 2 * i + 1] = 0.0;
        B[1 * 6 + 2 * i] = 0.0;
        B[1 * 6 + 2 * i + 1] = g[i];
        B[2 * 6 + 2 * i] = g[i];
        B[2 * 6 + 2 * i + 1] = b[i];
    }
    *area = 0.5 * delta;
    return 1;
}

int tri6grad_p(const double* ex, const double* ey, double s, double r, double* dNdx, double* dNdy)
{
    const Corners c = corners(ex, ey);
    const double delta = doubledarea(c);
    if (!(delta != 0.0 && std::isfinite(delta))) return 0;
    // Area coordinates and their gradients.
    const double L[3] = {1.0 - s - r, s, r};
    const double gx[3] = {-c.Y32 / delta, c.Y31 / delta, -c.Y21 / delta};
    const double gy[3] = {c.X32 / delta, -c.X31 / delta, c.X21 / delta};
    // Corners N_i = L_i (2 L_i - 1); midside nodes N = 4 L_i L_j on edges 1-2, 2-3, 3-1.
    for (int i = 0; i < 3; ++i) {
        dNdx[i] = (4.0 * L[i] - 1.0) * gx[i];
        dNdy[i] = (4.0 * L[i] - 1.0) * gy[i];
        const int j = (i + 1) % 3;
        dNdx[3 + i] = 4.0 * (L[i] * gx[j] + L[j] * gx[i]);
        dNdy[3 + i] = 4.0 * (L[i] * gy[j] + L[j] * gy[i]);
    }
    return 1;
}
