// Triangle elements in closed form.
//   type 1036  constant-strain plane-stress triangle   ep: t, E, nu (t and E enter
//              only as their product)
//   type 2036  six-node quadratic triangle for a scalar field with unit coefficient
//              and a uniform source of -1; nodes 1-3 corners, 4 on edge 1-2, 5 on
//              2-3, 6 on 3-1; no parameters.  Only the corners' coordinates are read.
// Both write the 21 entries on and above the diagonal of Ke and nothing below.
// A degenerate triangle is passed over (result 0, nothing written) and announced.
#include <cmath>
#include <cstddef>

#include "elements/elements.h"
#include "report/report.h"

namespace {

struct Corners {
    double X21, X31, X32, Y21, Y31, Y32;
};

Corners corners(int elnum, const double* xy, const int* km, int npe, int ndim)
{
    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * npe;
    const double* p1 = xy + static_cast<std::size_t>(nodes[0] - 1) * ndim;
    const double* p2 = xy + static_cast<std::size_t>(nodes[1] - 1) * ndim;
    const double* p3 = xy + static_cast<std::size_t>(nodes[2] - 1) * ndim;
    return Corners{p2[0] - p1[0], p3[0] - p1[0], p3[0] - p2[0],
                   p2[1] - p1[1], p3[1] - p1[1], p3[1] - p2[1]};
}

}  // namespace

int elem1036_p(TELVORA_ELEMENT_ARGS)
{
    (void)fe;
    (void)Me;
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 2;
    npe_e = 3;
    // Same fit rule as the line elements: buffers, km row, coordinates, parameters.
    if (!linefit_p(ndof, npe_model, ndim, nep, 2, 3, 2, 3)) return 0;

    const Corners c = corners(elnum, xy, km, npe, ndim);
    const double X21 = c.X21, X31 = c.X31, X32 = c.X32;
    const double Y21 = c.Y21, Y31 = c.Y31, Y32 = c.Y32;
    const double* par = ep + static_cast<std::size_t>(elnum - 1) * nep;
    const double nu = par[2];

    const double A = std::fabs((Y31 * X21 - Y21 * X31) * 0.5);
    const double d = A * (1.0 - nu * nu) * 4.0;
    // Collinear corners and nu = +-1; written so that NaN fails as well.
    if (!(std::fabs(d) >= 1e-8)) {
        skipel_p(elnum, SKIP_DEGENERATE);
        return 0;
    }
    const double f = (par[1] * par[0]) / d;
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

int elem2036_p(TELVORA_ELEMENT_ARGS)
{
    (void)ep;
    (void)Me;
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 1;
    npe_e = 6;
    if (!linefit_p(ndof, npe_model, ndim, nep, 1, 6, 2, 0)) return 0;

    const Corners c = corners(elnum, xy, km, npe, ndim);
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
