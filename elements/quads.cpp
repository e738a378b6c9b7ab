// Isoparametric plane-stress quadrilaterals, integrated with nine Gauss points.
// Nodes follow the rows of the natural square (see elements/matrix.cpp): the boundary
// runs 1 -> 2 -> 4 -> 3 (-> 5, 8, 6, 7 at the midsides).  Both triangles of Ke are
// written; there are no element loads.
#include <cmath>

#include "elements/elements.h"
#include "report/report.h"

namespace {

using ShapeRoutine = void (*)(double, double, double*, double*);

// The Jacobian [[Xxi, Yxi], [Xeta, Yeta]] of the map from the natural square, from
// the shape-function derivatives at a point, and its signed determinant.
struct Jacobian {
    double Xxi, Xeta, Yxi, Yeta, det;
};

template <int N>
Jacobian jacobian(const double* x, const double* y, const double* dxi, const double* deta)
{
    double Xxi = 0, Xeta = 0, Yxi = 0, Yeta = 0;
    for (int i = 0; i < N; ++i) {
        Xxi += dxi[i] * x[i];
        Xeta += deta[i] * x[i];
        Yxi += dxi[i] * y[i];
        Yeta += deta[i] * y[i];
    }
    return Jacobian{Xxi, Xeta, Yxi, Yeta, Xxi * Yeta - Xeta * Yxi};
}

// B (3 x 2N) at the natural point (xi, eta) and the signed Jacobian determinant:
// B = H G, with H mapping the natural derivatives of u and v to the strains through
// the inverse Jacobian and G holding the shape-function derivatives.
template <int N>
void pointb(const double* x, const double* y, double xi, double eta, ShapeRoutine shape,
            double* B, double& det)
{
    constexpr int m = 2 * N;
    double dxi[N], deta[N];
    shape(xi, eta, dxi, deta);
    const Jacobian J = jacobian<N>(x, y, dxi, deta);
    const double Xxi = J.Xxi, Xeta = J.Xeta, Yxi = J.Yxi, Yeta = J.Yeta;
    det = J.det;
    const double H0[12] = {Yeta, -Yxi, 0, 0, 0, 0, -Xeta, Xxi, -Xeta, Xxi, Yeta, -Yxi};
    double H[12], G[4 * m];
    for (int k = 0; k < 12; ++k) H[k] = H0[k] / det;
    for (int k = 0; k < 4 * m; ++k) G[k] = 0.0;
    for (int i = 0; i < N; ++i) {
        G[0 * m + 2 * i] = dxi[i];
        G[1 * m + 2 * i] = deta[i];
        G[2 * m + 2 * i + 1] = dxi[i];
        G[3 * m + 2 * i + 1] = deta[i];
    }
    matmul_p(H, G, B, 3, 4, m);
}

// Natural positions of the nodes.
const double nodexi[8] = {1, 1, -1, -1, 1, -1, 0, 0};
const double nodeeta[8] = {1, -1, 1, -1, 0, 0, 1, -1};

// True when the Jacobian determinant, at the nodes and at the Gauss points, is of one
// sign (either: a clockwise numbering is a valid element) and nowhere nearly
// vanishing: its smallest magnitude is at least 1e-8 times its largest.  A concave
// or crossed element, collinear or coincident corners and coordinates that are not
// numbers all fail.
template <int N>
bool usable(const double* x, const double* y, const double* gx, const double* gy,
            ShapeRoutine shape)
{
    int positive = 0, negative = 0;
    double smallest = HUGE_VAL, largest = 0.0;
    for (int k = 0; k < N + 9; ++k) {
        double dxi[N], deta[N];
        if (k < N)
            shape(nodexi[k], nodeeta[k], dxi, deta);
        else
            shape(gx[k - N], gy[k - N], dxi, deta);
        const double det = jacobian<N>(x, y, dxi, deta).det;
        positive += det > 0;
        negative += det < 0;
        smallest = std::fmin(smallest, std::fabs(det));
        largest = std::fmax(largest, std::fabs(det));
    }
    const bool onesign = positive == N + 9 || negative == N + 9;
    return onesign && std::isfinite(largest) && smallest >= 1e-8 * largest;
}

template <int N>
int quad(int elnum, const double* x, const double* y, const double* ep, double* Ke,
         ShapeRoutine shape)
{
    constexpr int m = 2 * N;
    double gx[9], gy[9], gw[9];
    gauss9_p(gx, gy, gw);
    if (!usable<N>(x, y, gx, gy, shape)) {
        skipel_p(elnum, SKIP_DEGENERATE);
        return 0;
    }
    const double t = ep[0];
    double D[9];
    planed_p(ep[1], ep[2], D);
    for (int p = 0; p < m * m; ++p) Ke[p] = 0.0;

    double B[3 * m], Ds[9], DB[3 * m], Bt[m * 3], Kg[m * m];
    for (int g = 0; g < 9; ++g) {
        double det;
        pointb<N>(x, y, gx[g], gy[g], shape, B, det);
        // The signed determinant inverts the Jacobian; its magnitude is the area
        // weight, so that either orientation of the numbering gives the same
        // stiffness.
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

// ELEM1037_P  Four-node bilinear plane-stress quadrilateral (type 1037).
//   Input:  ex, ey  x and y of nodes 1-4 at the natural corners (+1,+1), (+1,-1),
//                   (-1,+1), (-1,-1) [length]; either orientation
//           ep      t: thickness [length]; E: modulus [force/length^2]; nu:
//                   Poisson's ratio [-]
//   Output: Ke      8 x 8 (u1, v1, ..., u4, v4), the sum over the 3 x 3 Gauss
//                   points of w |det J| t B^T D B, both triangles
//           fe      untouched (no element loads)
//   Result: 0 for a degenerate element, announced as such: the Jacobian
//           determinant at the nodes and Gauss points not of one sign, or somewhere
//           below 1e-8 times its largest magnitude.
int elem1037_p(TELVORA_ELEMENT_MATH)
{
    (void)ez, (void)fe, (void)Me;
    return quad<4>(elnum, ex, ey, ep, Ke, shape4_p);
}

// ELEM1416_P  Eight-node serendipity plane-stress quadrilateral (type 1416).
//   Input:  ex, ey  nodes 1-4 as type 1037, then the midsides 5 (+1,0), 6 (-1,0),
//                   7 (0,+1), 8 (0,-1) [length]
//           ep      t, E, nu as type 1037
//   Output: Ke      16 x 16 (u1, v1, ..., u8, v8), both triangles
//           fe      untouched (no element loads)
//   Result: 0 for a degenerate element, as type 1037.
int elem1416_p(TELVORA_ELEMENT_MATH)
{
    (void)ez, (void)fe, (void)Me;
    return quad<8>(elnum, ex, ey, ep, Ke, shape8_p);
}

void planed_p(double E, double nu, double* D)
{
    const double h = E / (1.0 - nu * nu);
    const double v[9] = {h, nu * h, 0, nu * h, h, 0, 0, 0, h * (1.0 - nu) * 0.5};
    for (int k = 0; k < 9; ++k) D[k] = v[k];
}

int quadb_p(int n, const double* ex, const double* ey, double xi, double eta, double* B,
            double* det)
{
    double Bp[3 * 16], d = 0.0;
    if (n == 4)
        pointb<4>(ex, ey, xi, eta, shape4_p, Bp, d);
    else if (n == 8)
        pointb<8>(ex, ey, xi, eta, shape8_p, Bp, d);
    else
        return 0;
    *det = d;
    if (!(d != 0.0 && std::isfinite(d))) return 0;
    for (int k = 0; k < 3 * 2 * n; ++k) B[k] = Bp[k];
    return 1;
}
