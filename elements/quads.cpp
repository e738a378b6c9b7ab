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

// B (3 x 2N) and the signed Jacobian determinant from the shape-function derivatives
// at a point: B = H G, with H mapping the natural derivatives of u and v to the
// strains through the inverse Jacobian and G holding the shape-function derivatives.
template <int N>
void pointb(const double* x, const double* y, const double* dxi, const double* deta, double* B,
            double& det)
{
    constexpr int m = 2 * N;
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

// The points at which an element is evaluated: the nine Gauss points (0..8) with
// their weights, then the N nodes at their natural positions; the shape-function
// derivatives at each, computed once.
template <int N>
struct Points {
    double gw[9];
    double dxi[9 + N][N], deta[9 + N][N];
};

template <int N>
Points<N> makepoints(ShapeRoutine shape)
{
    static const double nodexi[8] = {1, 1, -1, -1, 1, -1, 0, 0};
    static const double nodeeta[8] = {1, -1, 1, -1, 0, 0, 1, -1};
    Points<N> p;
    double gx[9], gy[9];
    gauss9_p(gx, gy, p.gw);
    for (int k = 0; k < 9 + N; ++k) {
        if (k < 9)
            shape(gx[k], gy[k], p.dxi[k], p.deta[k]);
        else
            shape(nodexi[k - 9], nodeeta[k - 9], p.dxi[k], p.deta[k]);
    }
    return p;
}

const Points<4>& points4()
{
    static const Points<4> p = makepoints<4>(shape4_p);
    return p;
}

const Points<8>& points8()
{
    static const Points<8> p = makepoints<8>(shape8_p);
    return p;
}

template <int N>
const Points<N>& points();
template <>
const Points<4>& points<4>()
{
    return points4();
}
template <>
const Points<8>& points<8>()
{
    return points8();
}

// True when the Jacobian determinant, at the Gauss points and at the nodes, is of one
// sign (either: a clockwise numbering is a valid element) and nowhere nearly
// vanishing: its smallest magnitude is at least 1e-8 times its largest.  A concave
// or crossed element, collinear or coincident corners and coordinates that are not
// numbers all fail.
template <int N>
bool usable(const Jacobian* J)
{
    int positive = 0, negative = 0;
    double smallest = HUGE_VAL, largest = 0.0;
    for (int k = 0; k < 9 + N; ++k) {
        const double det = J[k].det;
        const double size = std::fabs(det);
        positive += det > 0;
        negative += det < 0;
        // A determinant that is not a number fails the sign count.
        if (size < smallest) smallest = size;
        if (size > largest) largest = size;
    }
    const bool onesign = positive == 9 + N || negative == 9 + N;
    return onesign && std::isfinite(largest) && smallest >= 1e-8 * largest;
}

// Shape-function gradients dN/dx, dN/dy from the natural derivatives through the
// inverse Jacobian: the entries of B = H G that are not zero by structure.
template <int N>
void gradients(const Jacobian& J, const double* dxi, const double* deta, double* dx, double* dy)
{
    const double H00 = J.Yeta / J.det, H01 = -J.Yxi / J.det;
    const double H20 = -J.Xeta / J.det, H21 = J.Xxi / J.det;
    for (int i = 0; i < N; ++i) {
        dx[i] = H00 * dxi[i] + H01 * deta[i];
        dy[i] = H20 * dxi[i] + H21 * deta[i];
    }
}

// Ke = sum over the Gauss points of Bt (Ds B), Ds = D w |det| t, with the general
// products: the definition of the element's stiffness.
template <int N>
void stiffness_general(const double* x, const double* y, const Points<N>& P, const double* D,
                       double t, double* Ke)
{
    constexpr int m = 2 * N;
    for (int p = 0; p < m * m; ++p) Ke[p] = 0.0;
    double B[3 * m], Ds[9], DB[3 * m], Bt[m * 3], Kg[m * m];
    for (int g = 0; g < 9; ++g) {
        double det;
        pointb<N>(x, y, P.dxi[g], P.deta[g], B, det);
        // The signed determinant inverts the Jacobian; its magnitude is the area
        // weight, so that either orientation of the numbering gives the same
        // stiffness.
        const double area = std::fabs(det);
        for (int k = 0; k < 9; ++k) Ds[k] = D[k] * P.gw[g] * area * t;
        matmul_p(Ds, B, DB, 3, 3, m);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < m; ++c) Bt[c * 3 + r] = B[r * m + c];
        matmul_p(Bt, DB, Kg, m, 3, m);
        for (int p = 0; p < m * m; ++p) Ke[p] += Kg[p];
    }
}

// The same sums with the terms that are zero by structure left out, which gives the
// same bits as stiffness_general whenever every factor of those terms is finite:
//  - B has the rows (a_i, 0), (0, b_i), (b_i, a_i) per node, with a_i = H00 dNi/dxi +
//    H01 dNi/deta and b_i = H20 dNi/dxi + H21 dNi/deta (the other two entries of
//    each row of H are 0/det, and its entries for v repeat those for u);
//  - Ds is zero at (0,2), (1,2), (2,0), (2,1), so each entry of Ds B is one product;
//  - each entry of Bt (Ds B) is the sum of two products.
// A term x*0 added to a sum s leaves s as it is as long as x is finite: x*0 is +-0,
// and s + (+-0) = s for every s but -0.  Dropping a term can change only the sign
// of a zero along the way (the general sums start at +0 and can never be -0), and
// that sign is lost again when the term is added to Ke, whose entries start at +0
// and so are never -0.  A factor that is not finite (an overflowing coordinate, a
// modulus or thickness that is not a number) makes some entry of Ke non-finite, in
// which case the result is false and the caller takes the general sums.
template <int N>
bool stiffness_sparse(const Jacobian* J, const Points<N>& P, const double* D, double t, double* Ke)
{
    constexpr int m = 2 * N;
    // Summed in a local array: nothing it holds can alias the inputs.
    double K[m * m];
    for (int p = 0; p < m * m; ++p) K[p] = 0.0;
    for (int g = 0; g < 9; ++g) {
        const double det = J[g].det;
        double a[N], b[N];
        gradients<N>(J[g], P.dxi[g], P.deta[g], a, b);
        const double area = std::fabs(det), w = P.gw[g];
        const double s00 = D[0] * w * area * t, s01 = D[1] * w * area * t;
        const double s10 = D[3] * w * area * t, s11 = D[4] * w * area * t;
        const double s22 = D[8] * w * area * t;
        // The rows of Ds B.
        double d0[m], d1[m], d2[m];
        for (int i = 0; i < N; ++i) {
            d0[2 * i] = s00 * a[i];
            d0[2 * i + 1] = s01 * b[i];
            d1[2 * i] = s10 * a[i];
            d1[2 * i + 1] = s11 * b[i];
            d2[2 * i] = s22 * b[i];
            d2[2 * i + 1] = s22 * a[i];
        }
        for (int i = 0; i < N; ++i) {
            double* ku = K + (2 * i) * m;
            double* kv = K + (2 * i + 1) * m;
            const double ai = a[i], bi = b[i];
            for (int q = 0; q < m; ++q) ku[q] += ai * d0[q] + bi * d2[q];
            for (int q = 0; q < m; ++q) kv[q] += bi * d1[q] + ai * d2[q];
        }
    }
    bool finite = true;
    for (int p = 0; p < m * m; ++p) {
        finite = finite && std::isfinite(K[p]);
        Ke[p] = K[p];
    }
    return finite;
}

template <int N>
int quad(int elnum, const double* x, const double* y, const double* ep, double* Ke)
{
    const Points<N>& P = points<N>();
    Jacobian J[9 + N];
    for (int k = 0; k < 9 + N; ++k) J[k] = jacobian<N>(x, y, P.dxi[k], P.deta[k]);
    if (!usable<N>(J)) {
        skipel_p(elnum, SKIP_DEGENERATE);
        return 0;
    }
    const double t = ep[0];
    double D[9];
    planed_p(ep[1], ep[2], D);
    if (!stiffness_sparse<N>(J, P, D, t, Ke)) stiffness_general<N>(x, y, P, D, t, Ke);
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
    return quad<4>(elnum, ex, ey, ep, Ke);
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
    return quad<8>(elnum, ex, ey, ep, Ke);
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
    double Bp[3 * 16], d = 0.0, dxi[8], deta[8];
    if (n == 4) {
        shape4_p(xi, eta, dxi, deta);
        pointb<4>(ex, ey, dxi, deta, Bp, d);
    } else if (n == 8) {
        shape8_p(xi, eta, dxi, deta);
        pointb<8>(ex, ey, dxi, deta, Bp, d);
    } else {
        return 0;
    }
    *det = d;
    if (!(d != 0.0 && std::isfinite(d))) return 0;
    for (int k = 0; k < 3 * 2 * n; ++k) B[k] = Bp[k];
    return 1;
}

namespace {

template <int N>
int gausspoints(const double* x, const double* y, double* dNdx, double* dNdy, double* wdet)
{
    const Points<N>& P = points<N>();
    Jacobian J[9 + N];
    for (int k = 0; k < 9 + N; ++k) J[k] = jacobian<N>(x, y, P.dxi[k], P.deta[k]);
    if (!usable<N>(J)) return 0;
    for (int g = 0; g < 9; ++g) {
        const double det = J[g].det;
        gradients<N>(J[g], P.dxi[g], P.deta[g], dNdx + g * N, dNdy + g * N);
        wdet[g] = P.gw[g] * std::fabs(det);
    }
    return 1;
}

}  // namespace

int quadpoints_p(int n, const double* ex, const double* ey, double* dNdx, double* dNdy,
                 double* wdet)
{
    if (n == 4) return gausspoints<4>(ex, ey, dNdx, dNdy, wdet);
    if (n == 8) return gausspoints<8>(ex, ey, dNdx, dNdy, wdet);
    return 0;
}

void quadgen_p(int n, const double* ex, const double* ey, const double* ep, double* Ke)
{
    double D[9];
    planed_p(ep[1], ep[2], D);
    if (n == 4)
        stiffness_general<4>(ex, ey, points<4>(), D, ep[0], Ke);
    else if (n == 8)
        stiffness_general<8>(ex, ey, points<8>(), D, ep[0], Ke);
}
