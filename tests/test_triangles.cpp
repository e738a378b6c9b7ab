// Constant-strain triangle (type 1036) and six-node scalar-field triangle (2036).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elementrun.h"
#include "elements/elements.h"
#include "notices.h"

namespace {

struct TriRun {
    int result = -1, ndof_e = 0, npe_e = 0;
    std::vector<double> Ke, fe;
    double K(int p, int q) const { return Ke[p * ndof_e * npe_e + q]; }
    // The symmetric matrix from the written upper triangle.
    double S(int p, int q) const { return p <= q ? K(p, q) : K(q, p); }
};

// One element with the km row given; buffers sized from the model's ndof and npe.
TriRun runtri(Routine routine, const std::vector<double>& xy, const std::vector<int>& km,
              const std::vector<double>& ep, int ndof, double fill = 0.0)
{
    TriRun r;
    const int npe = int(km.size());
    const int cap = ndof * npe;
    r.Ke.assign(cap * cap, fill);
    r.fe.assign(cap, fill);
    r.ndof_e = ndof;
    r.npe_e = npe;
    r.result = runcode(routine, 1, xy.data(), km.data(), ep.data(), npe, 2, r.ndof_e, r.npe_e,
                       int(ep.size()), r.Ke.data(), r.fe.data(), nullptr);
    return r;
}

}  // namespace

TEST(SolidsCst, EntriesAreThicknessTimesAreaTimesBtDB)
{
    // An arbitrary triangle against t A B^T D B formed here; both orientations
    // give the same element in their own DOF order.  Only the upper triangle is
    // written.
    const std::vector<double> xy = {0.3, -0.2, 2.1, 0.4, 0.8, 1.7};
    const double t = 0.4, E = 70, nu = 0.3;
    const double x[3] = {0.3, 2.1, 0.8}, y[3] = {-0.2, 0.4, 1.7};
    const double twoA = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    double B[3][6] = {};
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        B[0][2 * i] = (y[j] - y[k]) / twoA;
        B[1][2 * i + 1] = (x[k] - x[j]) / twoA;
        B[2][2 * i] = B[1][2 * i + 1];
        B[2][2 * i + 1] = B[0][2 * i];
    }
    const double c = E / (1 - nu * nu);
    const double D[3][3] = {{c, c * nu, 0}, {c * nu, c, 0}, {0, 0, c * (1 - nu) / 2}};
    double K[6][6] = {};
    for (int p = 0; p < 6; ++p)
        for (int q = 0; q < 6; ++q)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) K[p][q] += t * twoA / 2 * B[a][p] * D[a][b] * B[b][q];

    const struct {
        const char* name;
        std::vector<int> km;
    } numberings[] = {{"counter-clockwise", {1, 2, 3}}, {"clockwise", {1, 3, 2}}};
    for (const auto& n : numberings) {
        SCOPED_TRACE(n.name);
        TriRun r = runtri(1036, xy, n.km, {t, E, nu}, 2, 9.5);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.ndof_e, 2);
        EXPECT_EQ(r.npe_e, 3);
        for (int p = 0; p < 6; ++p)
            for (int q = 0; q < 6; ++q) {
                const int pa = 2 * (n.km[p / 2] - 1) + p % 2, qa = 2 * (n.km[q / 2] - 1) + q % 2;
                if (q >= p)
                    EXPECT_NEAR(r.K(p, q), K[pa][qa], 1e-12 * K[0][0]) << p << " " << q;
                else
                    EXPECT_EQ(r.K(p, q), 9.5);
            }
        for (double f : r.fe) EXPECT_EQ(f, 9.5);
    }
    // The unit triangle, (t, E, nu) = (1, 1, 0): f = 0.5, w = 0.5.
    TriRun u = runtri(1036, {0, 0, 1, 0, 0, 1}, {1, 2, 3}, {1, 1, 0}, 2);
    EXPECT_DOUBLE_EQ(u.K(0, 0), 0.75);
    EXPECT_DOUBLE_EQ(u.K(0, 1), 0.25);
}

TEST(SolidsQuadraticTriangle, UnitTriangleEntriesAndLoads)
{
    // Corners (0,0), (1,0), (0,1), then the midside nodes; their coordinates are
    // never read, so they are left far away.  Upper triangle of Ke, 6 x 6.
    const std::vector<double> xy = {0, 0, 1, 0, 0, 1, 50, 50, 50, 50, 50, 50};
    const double s = 1.0 / 6, t = 2.0 / 3, f = 4.0 / 3, e = 8.0 / 3;
    const double upper[6][6] = {{1, s, s, -t, 0, -t},    {0, 0.5, 0, -t, 0, 0},
                                {0, 0, 0.5, 0, 0, -t},   {0, 0, 0, e, -f, 0},
                                {0, 0, 0, 0, e, -f},     {0, 0, 0, 0, 0, e}};
    // Clockwise, (0,0), (0,1), (1,0): the same element in its own order (corners 2
    // and 3 swap, and with them the midside nodes 4 and 6).
    const struct {
        const char* name;
        std::vector<int> km;
        int at[6];
    } numberings[] = {{"counter-clockwise", {1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}},
                      {"clockwise", {1, 3, 2, 6, 5, 4}, {0, 2, 1, 5, 4, 3}}};
    for (const auto& n : numberings) {
        SCOPED_TRACE(n.name);
        TriRun r = runtri(2036, xy, n.km, {}, 1, 9.5);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.ndof_e, 1);
        EXPECT_EQ(r.npe_e, 6);
        for (int p = 0; p < 6; ++p)
            for (int q = 0; q < 6; ++q) {
                const int pa = std::min(n.at[p], n.at[q]), qa = std::max(n.at[p], n.at[q]);
                if (q >= p)
                    EXPECT_NEAR(r.K(p, q), upper[pa][qa], 1e-15) << p << " " << q;
                else
                    EXPECT_EQ(r.K(p, q), 9.5);
            }
        const double fe[6] = {0, 0, 0, -s, -s, -s};
        for (int p = 0; p < 6; ++p) EXPECT_DOUBLE_EQ(r.fe[p], fe[p]) << p;
    }
}

TEST(SolidsQuadraticTriangle, ConstantFieldIsFreeAndLoadsSumToMinusTheArea)
{
    // Arbitrary corners in both orientations: area 1.56.
    const std::vector<double> xy = {0.3, -0.2, 2.1, 0.4, 0.8, 1.7, 0, 0, 0, 0, 0, 0};
    for (const std::vector<int>& km : {std::vector<int>{1, 2, 3, 4, 5, 6},
                                       std::vector<int>{2, 1, 3, 4, 6, 5}}) {
        SCOPED_TRACE(km[0]);
        TriRun r = runtri(2036, xy, km, {}, 1);
        ASSERT_EQ(r.result, 1);
        double total = 0;
        for (int p = 0; p < 6; ++p) {
            double row = 0;
            for (int q = 0; q < 6; ++q) row += r.S(p, q);
            EXPECT_NEAR(row, 0.0, 1e-14) << p;
            EXPECT_GT(r.K(p, p), 0.0);
            total += r.fe[p];
        }
        EXPECT_NEAR(total, -1.56, 1e-14);
    }
}

TEST(SolidsQuadraticTriangle, MidsideLoadIsTheDoubledAreaTimesMinusOneSixth)
{
    // |delta| = 5 in either orientation; |delta| * (-1/6) = -0.83333333333333326,
    // while -5/6 would round to -0.83333333333333337.
    const std::vector<double> xy = {0, 0, 5, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    for (const std::vector<int>& km : {std::vector<int>{1, 2, 3, 4, 5, 6},
                                       std::vector<int>{1, 3, 2, 6, 5, 4}}) {
        SCOPED_TRACE(km[1]);
        TriRun r = runtri(2036, xy, km, {}, 1);
        ASSERT_EQ(r.result, 1);
        for (int p = 3; p < 6; ++p) EXPECT_EQ(r.fe[p], -0.83333333333333326) << p;
    }
}

TEST(SolidsTriangles, DegenerateTrianglesAreNotUsed)
{
    // Collinear and coincident corners, nu = +-1 and a NaN coordinate: nothing is
    // written, the element is announced as passed over; ndof_e and npe_e are set.
    const double nan = std::nan("");
    const struct {
        const char* why;
        std::vector<double> corners;
        double nu;
    } cases[] = {
        {"collinear", {0, 0, 1, 1, 2, 2}, 0.2},
        {"coincident", {1, 2, 1, 2, 3, 0}, 0.2},
        {"nu = 1", {0, 0, 1, 0, 0, 1}, 1.0},
        {"nu = -1", {0, 0, 1, 0, 0, 1}, -1.0},
        {"not a number", {0, 0, nan, 0, 0, 1}, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NoticeRecorder rec;
        std::vector<double> xy = c.corners;
        xy.resize(12, 0.0);
        TriRun a = runtri(1036, xy, {1, 2, 3}, {1, 1, c.nu}, 2, 9.5);
        EXPECT_EQ(a.result, 0);
        EXPECT_EQ(a.ndof_e, 2);
        EXPECT_EQ(a.npe_e, 3);
        for (double v : a.Ke) EXPECT_EQ(v, 9.5);
        for (double v : a.fe) EXPECT_EQ(v, 9.5);
        if (c.nu == 0.2) {
            TriRun b = runtri(2036, xy, {1, 2, 3, 4, 5, 6}, {}, 1, 9.5);
            EXPECT_EQ(b.result, 0);
            EXPECT_EQ(b.ndof_e, 1);
            EXPECT_EQ(b.npe_e, 6);
            for (double v : b.Ke) EXPECT_EQ(v, 9.5);
            for (double v : b.fe) EXPECT_EQ(v, 9.5);
        }
        // Element 1 passed over once per routine that ran.
        std::vector<Recorded> want = {skipped(1, SKIP_DEGENERATE)};
        if (c.nu == 0.2) want.push_back(skipped(1, SKIP_DEGENERATE));
        EXPECT_EQ(rec.all(), want);
    }
    // |nu| > 1 passes the test and gives a negative factor.
    TriRun odd = runtri(1036, {0, 0, 1, 0, 0, 1}, {1, 2, 3}, {1, 1, 2}, 2);
    EXPECT_EQ(odd.result, 1);
    EXPECT_DOUBLE_EQ(odd.K(5, 5), -1.0 / 6);  // f = 1/(4 A (1 - 4))
}
