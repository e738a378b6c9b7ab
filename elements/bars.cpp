// Bar (truss) elements: axial force only.
//   type 10   plane bar                       ep: k
//   type 11   plane bar with initial strain   ep: k, eps0
//   type 110  space bar                       ep: k
// k is the axial stiffness (modulus times area); the bar's stiffness is k/L along
// its axis.  Only the upper triangle of Ke is written.
#include <cmath>
#include <cstddef>

#include "elements/elements.h"

namespace {

// Stiffness and, with eps0_col >= 0, initial-strain loads of a plane bar.
int planebar(TELVORA_ELEMENT_ARGS, int eps0_col)
{
    (void)Me;
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 2;
    npe_e = 2;
    const int nep_need = eps0_col >= 0 ? eps0_col + 1 : 1;
    if (!linefit_p(ndof, npe_model, ndim, nep, 2, 2, 2, nep_need)) return 0;

    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * npe;
    const double* par = ep + static_cast<std::size_t>(elnum - 1) * nep;
    const double* p1 = xy + static_cast<std::size_t>(nodes[0] - 1) * ndim;
    const double* p2 = xy + static_cast<std::size_t>(nodes[1] - 1) * ndim;
    const double k = par[0];

    const double dx = p2[0] - p1[0];
    const double dy = p2[1] - p1[1];
    const double L = std::sqrt(dx * dx + dy * dy);
    if (!lencheck_p(elnum, L)) return 0;
    const double cx = dx / L, cy = dy / L;

    const double xx = k * cx * cx / L;
    const double xy_ = k * cx * cy / L;
    const double yy = k * cy * cy / L;
    auto K = [Ke](int p, int q) -> double& { return Ke[p * 4 + q]; };
    K(0, 0) = xx;  K(0, 1) = xy_;  K(0, 2) = -xx;  K(0, 3) = -xy_;
                   K(1, 1) = yy;   K(1, 2) = -xy_; K(1, 3) = -yy;
                                   K(2, 2) = xx;   K(2, 3) = xy_;
                                                   K(3, 3) = yy;

    if (eps0_col >= 0) {
        // The axial force of a held bar; for eps0 > 0 it pushes the nodes apart.
        const double N0 = k * par[eps0_col];
        fe[0] = -N0 * cx;
        fe[1] = -N0 * cy;
        fe[2] = N0 * cx;
        fe[3] = N0 * cy;
    }
    return 1;
}

}  // namespace

int elem10_p(TELVORA_ELEMENT_ARGS)
{
    return planebar(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me, -1);
}

int elem11_p(TELVORA_ELEMENT_ARGS)
{
    return planebar(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me, 1);
}

int elem110_p(TELVORA_ELEMENT_ARGS)
{
    (void)fe;
    (void)Me;
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 3;
    npe_e = 2;
    if (!linefit_p(ndof, npe_model, ndim, nep, 3, 2, 3, 1)) return 0;

    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * npe;
    const double* p1 = xy + static_cast<std::size_t>(nodes[0] - 1) * ndim;
    const double* p2 = xy + static_cast<std::size_t>(nodes[1] - 1) * ndim;
    const double k = ep[static_cast<std::size_t>(elnum - 1) * nep];

    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!lencheck_p(elnum, L)) return 0;
    const double c[3] = {d[0] / L, d[1] / L, d[2] / L};

    // (k/L) [[T, -T], [-T, T]] with T = c c^T; upper triangle only.  T is formed
    // once for i <= j and mirrored, so that equal entries are equal bit for bit.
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
