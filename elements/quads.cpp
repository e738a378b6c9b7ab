// Isoparametric plane-stress quadrilaterals, integrated with nine Gauss points.
//   type 1037  four-node bilinear quadrilateral       ep: t, E, nu
//   type 1416  eight-node serendipity quadrilateral   ep: t, E, nu
// Nodes follow the rows of the natural square (see elements/matrix.cpp): the
// boundary runs 1 -> 2 -> 4 -> 3 (-> 5, 8, 6, 7 at the midsides).  Both triangles
// of Ke are written; there are no element loads.
#include <cmath>
#include <cstddef>

#include "elements/elements.h"

namespace {

template <int N>
int quad(int elnum, const double* xy, const int* km, const double* ep, int npe, int ndim,
         int& ndof_e, int& npe_e, int nep, double* Ke,
         void (*shape)(double, double, double*, double*))
{
    constexpr int m = 2 * N;
    double gx[9], gy[9], gw[9];
    gauss9_p(gx, gy, gw);
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 2;
    npe_e = N;
    // Same fit rule as the line elements: buffers, km row, coordinates, parameters.
    if (!linefit_p(ndof, npe_model, ndim, nep, 2, N, 2, 3)) return 0;

    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * npe;
    const double* par = ep + static_cast<std::size_t>(elnum - 1) * nep;
    double x[N], y[N];
    for (int i = 0; i < N; ++i) {
        const double* p = xy + static_cast<std::size_t>(nodes[i] - 1) * ndim;
        x[i] = p[0];
        y[i] = p[1];
    }
    const double t = par[0], E = par[1], nu = par[2];
    const double h = E / (1.0 - nu * nu);
    const double D[9] = {h, nu * h, 0, nu * h, h, 0, 0, 0, h * (1.0 - nu) * 0.5};
    for (int p = 0; p < m * m; ++p) Ke[p] = 0.0;

    double dxi[N], deta[N];
    double H[3 * 4], G[4 * m], B[3 * m], Ds[9], DB[3 * m], Bt[m * 3], Kg[m * m];
    for (int g = 0; g < 9; ++g) {
        shape(gx[g], gy[g], dxi, deta);
        double Xxi = 0, Xeta = 0, Yxi = 0, Yeta = 0;
        for (int i = 0; i < N; ++i) {
            Xxi += dxi[i] * x[i];
            Xeta += deta[i] * x[i];
            Yxi += dxi[i] * y[i];
            Yeta += deta[i] * y[i];
        }
        // The signed determinant inverts the Jacobian; its magnitude is the area
        // weight, so that either orientation of the numbering gives the same
        // stiffness.
        const double det = Xxi * Yeta - Xeta * Yxi;
        const double H0[12] = {Yeta,  -Yxi, 0,     0,      0, 0, -Xeta, Xxi,
                               -Xeta, Xxi,  Yeta,  -Yxi};
        for (int k = 0; k < 12; ++k) H[k] = H0[k] / det;
        for (int k = 0; k < 4 * m; ++k) G[k] = 0.0;
        for (int i = 0; i < N; ++i) {
            G[0 * m + 2 * i] = dxi[i];
            G[1 * m + 2 * i] = deta[i];
            G[2 * m + 2 * i + 1] = dxi[i];
            G[3 * m + 2 * i + 1] = deta[i];
        }
        matmul_p(H, G, B, 3, 4, m);
        const double area = std::fabs(det);
        for (int k = 0; k < 9; ++k) Ds[k] = D[k] * gw[g] * area * t;
        matmul_p(Ds, B, DB, 3, 3, m);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < m; ++c) Bt[c * 3 + r] = B[r * m + c];
        matmul_p(Bt, DB, Kg, m, 3, m);
        for (int p = 0; p < m * m; ++p) Ke[p] += Kg[p];
    }
    return 1;
}

}  // namespace

int elem1037_p(TELVORA_ELEMENT_ARGS)
{
    (void)fe;
    (void)Me;
    return quad<4>(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, shape4_p);
}

int elem1416_p(TELVORA_ELEMENT_ARGS)
{
    (void)fe;
    (void)Me;
    return quad<8>(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, shape8_p);
}
