// The pieces of the element mechanics that results reuse: the local equations of the
// line elements, the strain-displacement matrices of the plane elements and the
// gradient of the scalar-field triangle.  Each is checked against the element it
// belongs to and against fields it must reproduce exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "elements/elements.h"

namespace {

// Ke and fe of one element through the dispatcher; nodes 1..npe at xyz (3 per node).
struct Element {
    const ElementType* t;
    double ex[8], ey[8], ez[8];
    std::vector<double> ep, Ke, fe;
    int me() const { return t->ndof * t->npe; }
    // The symmetric matrix the assembly sees: the upper triangle, mirrored.
    double S(int p, int q) const { return p <= q ? Ke[p * me() + q] : Ke[q * me() + p]; }
};

Element element(int code, const std::vector<double>& xyz, const std::vector<double>& ep)
{
    Element e;
    e.t = eltype_p(code);
    const int npe = e.t->npe, ndim = e.t->ndim;
    std::vector<double> xy;
    std::vector<int> km;
    for (int a = 0; a < npe; ++a) {
        xy.insert(xy.end(), xyz.begin() + 3 * a, xyz.begin() + 3 * a + ndim);
        km.push_back(a + 1);
    }
    e.ep = ep;
    e.ep.resize(std::max<std::size_t>(ep.size(), 1), 0.0);
    e.Ke.assign(e.me() * e.me(), 0.0);
    e.fe.assign(e.me(), 0.0);
    const int et[5] = {code, npe, 0, 0, 0};
    int ndof_e = e.t->ndof, npe_e = npe;
    EXPECT_EQ(elemk_p(1, xy.data(), km.data(), et, e.ep.data(), npe, ndim, ndof_e, npe_e, e.t->nep,
                      e.Ke.data(), e.fe.data()),
              1)
        << code;
    gathel_p(*e.t, 1, xy.data(), km.data(), npe, ndim, e.ex, e.ey, e.ez);
    return e;
}

double largest(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v) s = std::max(s, std::fabs(x));
    return s;
}

// The distorted quadrilateral of the rows of the natural square, its midsides moved
// off the edge midpoints, and a triangle (x, y, z per node).
const std::vector<double> quad8 = {2.2,  1.9, 0, 2.0,   -0.1, 0, 0.1, 1.5,  0, -0.2, 0.0,  0,
                                   2.15, 0.9, 0, -0.05, 0.8,  0, 1.1, 1.75, 0, 0.9,  0.05, 0};
const std::vector<double> tri = {0.3, -0.2, 0, 2.1, 0.4, 0, 0.8, 1.7, 0};

// The same nodes with x mirrored: a clockwise numbering.
std::vector<double> mirrored(std::vector<double> xyz)
{
    for (std::size_t k = 0; k < xyz.size(); k += 3) xyz[k] = -xyz[k];
    return xyz;
}

}  // namespace

TEST(ElementPieces, LineLocalEquationsGiveBackTheElement)
{
    // T^T k T is the element's stiffness and T^T f its loads, for every line type in
    // general position, the beams also numbered against x, the space frame also
    // vertical (where its local y axis is the global one).
    const struct {
        int code;
        std::vector<double> xyz, ep;
        int nl;
    } cases[] = {
        {10, {0.3, -0.4, 0, 2.2, 1.1, 0}, {5}, 1},
        {11, {0.3, -0.4, 0, 2.2, 1.1, 0}, {5, 1e-3}, 1},
        {110, {0.3, -0.4, 0.7, 2.2, 1.1, -1.3}, {3}, 1},
        {15, {0.4, 0, 0, 2.1, 0, 0}, {3, 1, 2}, 2},
        {15, {2.1, 0, 0, 0.4, 0, 0}, {3, 1, 2}, 2},
        {17, {2.1, 0, 0, 0.4, 0, 0}, {3, 1, 2, 5}, 2},
        {10015, {0.4, 0, 0, 2.1, 0, 0}, {3, 7}, 2},
        {20, {0.3, -0.4, 0, 2.2, 1.1, 0}, {3, 400, 1, 2}, 3},
        {10020, {2.2, 1.1, 0, 0.3, -0.4, 0}, {3, 400, 7}, 3},
        {120, {0.3, -0.4, 0.7, 2.2, 1.1, -1.3}, {2, 3, 5, 7, 11, 13}, 6},
        {120, {0.5, 0.5, 2.0, 0.5, 0.5, -1.0}, {2, 3, 5, 7, 11, 13}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " from x " + std::to_string(c.xyz[0]));
        const Element e = element(c.code, c.xyz, c.ep);
        LineLocal l;
        ASSERT_EQ(linelocal_p(c.code, e.ex, e.ey, e.ez, e.ep.data(), l), 1);
        const int me = e.me(), nloc = 2 * l.nl;
        ASSERT_EQ(l.nl, c.nl);
        ASSERT_EQ(l.me, me);
        const double scale = largest(e.Ke);
        for (int p = 0; p < me; ++p) {
            for (int q = 0; q < me; ++q) {
                double v = 0;
                for (int i = 0; i < nloc; ++i)
                    for (int j = 0; j < nloc; ++j)
                        v += l.T[i * me + p] * l.k[i * nloc + j] * l.T[j * me + q];
                EXPECT_NEAR(v, e.S(p, q), 1e-13 * scale) << p << " " << q;
            }
            double f = 0;
            for (int i = 0; i < nloc; ++i) f += l.T[i * me + p] * l.f[i];
            EXPECT_NEAR(f, e.fe[p], 1e-15 + 1e-14 * largest(e.fe)) << p;
        }
    }
}

TEST(ElementPieces, LineLocalRefusals)
{
    const double ex[2] = {1, 1}, ey[2] = {2, 2}, ez[2] = {3, 3}, ep[6] = {1, 1, 1, 1, 1, 1};
    const double fx[2] = {0, 1};
    LineLocal l;
    for (int code : {10, 11, 110, 15, 17, 10015, 20, 10020, 120})
        EXPECT_EQ(linelocal_p(code, ex, ey, ez, ep, l), 0) << "coincident nodes, " << code;
    for (int code : {1036, 1037, 1416, 2036, 99})
        EXPECT_EQ(linelocal_p(code, fx, ey, ez, ep, l), 0) << "not a line type, " << code;
}

TEST(ElementPieces, PlaneStrainMatricesGiveBackTheStiffness)
{
    // Sum over the Gauss points of w |det| t B^T D B for the quadrilaterals, t |A|
    // B^T D B for the triangle, in both orientations.
    const std::vector<double> ep = {0.5, 70, 0.3};
    double D[9];
    planed_p(ep[1], ep[2], D);
    double gx[9], gy[9], gw[9];
    gauss9_p(gx, gy, gw);
    for (int code : {1037, 1416, 1036}) {
        for (bool clockwise : {false, true}) {
            SCOPED_TRACE(std::to_string(code) + (clockwise ? " clockwise" : ""));
            const std::vector<double>& base = code == 1036 ? tri : quad8;
            const Element e = element(code, clockwise ? mirrored(base) : base, ep);
            const int me = e.me(), n = e.t->npe;
            std::vector<double> K(me * me, 0.0), B(3 * me);
            for (int g = 0; g < (code == 1036 ? 1 : 9); ++g) {
                double w;
                if (code == 1036) {
                    double area;
                    ASSERT_EQ(tri3b_p(e.ex, e.ey, B.data(), &area), 1);
                    EXPECT_EQ(area < 0, clockwise);
                    w = std::fabs(area) * ep[0];
                } else {
                    double det;
                    ASSERT_EQ(quadb_p(n, e.ex, e.ey, gx[g], gy[g], B.data(), &det), 1);
                    EXPECT_EQ(det < 0, clockwise);
                    w = gw[g] * std::fabs(det) * ep[0];
                }
                for (int p = 0; p < me; ++p)
                    for (int q = 0; q < me; ++q)
                        for (int r = 0; r < 3; ++r)
                            for (int s = 0; s < 3; ++s)
                                K[p * me + q] += w * B[r * me + p] * D[r * 3 + s] * B[s * me + q];
            }
            const double scale = largest(e.Ke);
            for (int p = 0; p < me; ++p)
                for (int q = 0; q < me; ++q)
                    EXPECT_NEAR(K[p * me + q], e.S(p, q), 1e-13 * scale) << p << " " << q;
        }
    }
}

TEST(ElementPieces, LinearFieldsAreReproducedExactly)
{
    // u = 0.1 + 0.2 x - 0.3 y, v = -0.4 + 0.5 x + 0.7 y: strains (0.2, 0.7, 0.2) at every
    // point of the quadrilaterals and the triangle; phi = 2 - x + 3 y has the gradient
    // (-1, 3) everywhere in the six-node triangle.
    const double strain[3] = {0.2, 0.7, -0.3 + 0.5};
    const double points[3][2] = {{0, 0}, {0.7, -0.2}, {-0.5, 0.9}};
    for (int code : {1037, 1416, 1036}) {
        const Element e = element(code, code == 1036 ? tri : quad8, {1, 1, 0});
        const int n = e.t->npe, me = e.me();
        std::vector<double> ue(me), B(3 * me);
        for (int a = 0; a < n; ++a) {
            ue[2 * a] = 0.1 + 0.2 * e.ex[a] - 0.3 * e.ey[a];
            ue[2 * a + 1] = -0.4 + 0.5 * e.ex[a] + 0.7 * e.ey[a];
        }
        for (const auto& pt : points) {
            double det;
            if (code == 1036)
                ASSERT_EQ(tri3b_p(e.ex, e.ey, B.data(), &det), 1);
            else
                ASSERT_EQ(quadb_p(n, e.ex, e.ey, pt[0], pt[1], B.data(), &det), 1);
            for (int r = 0; r < 3; ++r) {
                double s = 0;
                for (int p = 0; p < me; ++p) s += B[r * me + p] * ue[p];
                EXPECT_NEAR(s, strain[r], 1e-14) << code << " component " << r;
            }
        }
    }
    // The six-node triangle with its midside nodes at the edge midpoints; a
    // quadratic field's gradient is exact as well.
    double ex[6], ey[6];
    for (int i = 0; i < 3; ++i) {
        ex[i] = tri[3 * i];
        ey[i] = tri[3 * i + 1];
        ex[3 + i] = 0.5 * (tri[3 * i] + tri[3 * ((i + 1) % 3)]);
        ey[3 + i] = 0.5 * (tri[3 * i + 1] + tri[3 * ((i + 1) % 3) + 1]);
    }
    auto linear = [](double x, double y) { return 2 - x + 3 * y; };
    auto quadratic = [](double x, double y) { return x * x + 2 * x * y - y; };
    for (const auto& pt : {std::vector<double>{1.0 / 3, 1.0 / 3}, {0.0, 0.0}, {0.6, 0.1}}) {
        double dx[6], dy[6];
        ASSERT_EQ(tri6grad_p(ex, ey, pt[0], pt[1], dx, dy), 1);
        const double L[3] = {1 - pt[0] - pt[1], pt[0], pt[1]};
        const double x = L[0] * ex[0] + L[1] * ex[1] + L[2] * ex[2];
        const double y = L[0] * ey[0] + L[1] * ey[1] + L[2] * ey[2];
        double g[2][2] = {{0, 0}, {0, 0}};
        for (int i = 0; i < 6; ++i) {
            g[0][0] += dx[i] * linear(ex[i], ey[i]);
            g[0][1] += dy[i] * linear(ex[i], ey[i]);
            g[1][0] += dx[i] * quadratic(ex[i], ey[i]);
            g[1][1] += dy[i] * quadratic(ex[i], ey[i]);
        }
        EXPECT_NEAR(g[0][0], -1, 1e-14);
        EXPECT_NEAR(g[0][1], 3, 1e-14);
        EXPECT_NEAR(g[1][0], 2 * x + 2 * y, 1e-14);
        EXPECT_NEAR(g[1][1], 2 * x - 1, 1e-14);
    }
}

TEST(ElementPieces, DegenerateGeometryHasNoStrainMatrix)
{
    // Collinear corners, a quadrilateral collapsed onto a line, a node count that is
    // no quadrilateral: nothing is written.
    const double lx[8] = {0, 1, 2, 3, 4, 5, 6, 7}, ly[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    double B[48], d[6], det = 0;
    std::fill(B, B + 48, 9.5);
    EXPECT_EQ(tri3b_p(lx, ly, B, &det), 0);
    EXPECT_EQ(tri6grad_p(lx, ly, 0.2, 0.2, d, d), 0);
    EXPECT_EQ(quadb_p(4, lx, ly, 0.1, 0.2, B, &det), 0);
    EXPECT_EQ(quadb_p(8, lx, ly, 0.1, 0.2, B, &det), 0);
    EXPECT_EQ(quadb_p(5, lx, ly, 0.1, 0.2, B, &det), 0);
    for (double v : B) EXPECT_EQ(v, 9.5);
}
