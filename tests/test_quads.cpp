// Four- and eight-node plane-stress quadrilaterals (types 1037, 1416).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elementrun.h"
#include "elements/elements.h"
#include "notices.h"

namespace {

// One element whose km row is 1..nodes, with buffers sized from the model's ndof
// and npe as the assembly sizes them and prefilled with fill.
struct QuadRun {
    int result = -1, ndof_e = 0, npe_e = 0;
    std::vector<double> Ke, fe;
    double K(int p, int q) const { return Ke[p * ndof_e * npe_e + q]; }
};

QuadRun runquad(Routine routine, const std::vector<double>& xy, const std::vector<int>& km,
                const std::vector<double>& ep, int ndof, int npe, double fill = 0.0)
{
    QuadRun r;
    std::vector<int> row(km);
    row.resize(npe, 1);
    const int cap = ndof * npe;
    r.Ke.assign(cap * cap, fill);
    r.fe.assign(cap, fill);
    r.ndof_e = ndof;
    r.npe_e = npe;
    r.result = runcode(routine, 1, xy.data(), row.data(), ep.data(), npe, 2, r.ndof_e, r.npe_e,
                       int(ep.size()), r.Ke.data(), r.fe.data(), nullptr);
    return r;
}

// The unit square by rows of the natural square, with its midside nodes.
const std::vector<double> unit_square = {1, 1, 1, 0, 0, 1, 0, 0,
                                         1, 0.5, 0, 0.5, 0.5, 1, 0.5, 0};

}  // namespace

TEST(SolidsQuads, UnitSquareEntries)
{
    // t = 1, E = 1, nu = 0.  The model has room for three DOFs per node: only the
    // element's m x m leading entries are touched and fe is left alone.
    const std::vector<double> ep = {1, 1, 0};
    QuadRun q4 = runquad(1037, unit_square, {1, 2, 3, 4}, ep, 3, 4, 9.5);
    ASSERT_EQ(q4.result, 1);
    EXPECT_EQ(q4.ndof_e, 2);
    EXPECT_EQ(q4.npe_e, 4);
    const double row_u1[8] = {0.5, 0.125, 0, 0.125, -0.25, -0.125, -0.25, -0.125};
    for (int q = 0; q < 8; ++q) EXPECT_NEAR(q4.K(0, q), row_u1[q], 1e-15) << q;
    for (int p = 0; p < 8; ++p) EXPECT_NEAR(q4.K(p, p), 0.5, 1e-15) << p;
    for (std::size_t p = 64; p < q4.Ke.size(); ++p) EXPECT_EQ(q4.Ke[p], 9.5);
    for (double f : q4.fe) EXPECT_EQ(f, 9.5);

    QuadRun q8 = runquad(1416, unit_square, {1, 2, 3, 4, 5, 6, 7, 8}, ep, 2, 8, 9.5);
    ASSERT_EQ(q8.result, 1);
    EXPECT_EQ(q8.ndof_e, 2);
    EXPECT_EQ(q8.npe_e, 8);
    for (int p = 0; p < 8; ++p) EXPECT_NEAR(q8.K(p, p), 13.0 / 15, 1e-14) << p;
    EXPECT_NEAR(q8.K(8, 8), 64.0 / 45, 1e-14);
    EXPECT_NEAR(q8.K(9, 9), 92.0 / 45, 1e-14);
    for (double f : q8.fe) EXPECT_EQ(f, 9.5);
}

TEST(SolidsQuads, ClockwiseNumberingGivesTheSameElement)
{
    // A distorted quadrilateral with its midside nodes off the chords; nu = 0.3.
    // Mirroring the natural square (xi <-> eta) turns the numbering clockwise: the
    // element is the same, so Ke is the same matrix in the new DOF order.
    const std::vector<double> xy = {2.2, 1.9, 2.0, -0.1, 0.1, 1.5, -0.2, 0.0,
                                    2.15, 0.9, -0.05, 0.8, 1.1, 1.75, 0.9, 0.05};
    const std::vector<double> ep = {0.5, 210, 0.3};
    const struct {
        const char* name;
        Routine routine;
        std::vector<int> ccw, cw;
    } cases[] = {
        {"1037", 1037, {1, 2, 3, 4}, {1, 3, 2, 4}},
        {"1416", 1416, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 3, 2, 4, 7, 8, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.ccw.size()), m = 2 * n;
        QuadRun a = runquad(c.routine, xy, c.ccw, ep, 2, n);
        QuadRun b = runquad(c.routine, xy, c.cw, ep, 2, n);
        ASSERT_EQ(a.result, 1);
        ASSERT_EQ(b.result, 1);
        EXPECT_GT(a.K(0, 0), 0.0);
        // Position of each node of b's row in a's row.
        std::vector<int> at(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (c.cw[i] == c.ccw[j]) at[i] = j;
        for (int p = 0; p < m; ++p)
            for (int q = 0; q < m; ++q) {
                const int pa = 2 * at[p / 2] + p % 2, qa = 2 * at[q / 2] + q % 2;
                EXPECT_NEAR(b.K(p, q), a.K(pa, qa), 1e-12 * a.K(0, 0)) << p << " " << q;
            }
    }
}

TEST(SolidsQuads, DegenerateElementsArePassedOver)
{
    // Corners by rows of the natural square: the boundary runs 1 -> 2 -> 4 -> 3.  An
    // element whose Jacobian determinant is not of one sign at its nodes and Gauss
    // points, or nearly vanishes somewhere, is passed over untouched and announced;
    // clockwise, strongly distorted and tiny elements are used.
    const double nan = std::nan("");
    const std::vector<double> square = {1, 1, 1, 0, 0, 1, 0, 0};
    auto with_midsides = [](std::vector<double> c) {
        // Midsides of the edges 1-2, 3-4, 1-3, 2-4 at their midpoints.
        const int edges[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
        for (const auto& e : edges)
            for (int d = 0; d < 2; ++d) c.push_back(0.5 * (c[2 * e[0] + d] + c[2 * e[1] + d]));
        return c;
    };
    auto scaled = [](std::vector<double> c, double s) {
        for (double& v : c) v *= s;
        return c;
    };
    std::vector<double> pulled = with_midsides(square);
    pulled[8 + 1] = 0.85;  // node 5 (edge 1-2) moved along the edge to 0.15 from node 1
    std::vector<double> pulled_a_little = with_midsides(square);
    pulled_a_little[8 + 1] = 0.7;
    std::vector<double> bowtie8 = with_midsides({1, 1, 0, 0, 0, 1, 1, 0});
    const struct {
        const char* why;
        int code;
        std::vector<double> xy;
        bool used;
    } cases[] = {
        {"concave: corner 4 pushed past the diagonal", 1037, {1, 1, 1, 0, 0, 1, 0.8, 0.8}, false},
        {"bow-tie: corners 2 and 4 swapped", 1037, {1, 1, 0, 0, 0, 1, 1, 0}, false},
        {"collinear corners 3, 1, 2", 1037, {1, 1, 1, 0, 1, 2, 0, 0}, false},
        {"coincident corners 1 and 2", 1037, {1, 1, 1, 1, 0, 1, 0, 0}, false},
        {"a coordinate not a number", 1037, {1, 1, 1, nan, 0, 1, 0, 0}, false},
        {"eight-node bow-tie", 1416, bowtie8, false},
        {"midside node beyond the quarter point", 1416, pulled, false},
        {"clockwise numbering", 1037, {0, 0, 1, 0, 0, 1, 1, 1}, true},
        {"distorted but convex", 1037, {3, 2.5, 1, -0.2, 0.2, 1.1, 0, 0}, true},
        {"tiny", 1037, scaled(square, 1e-7), true},
        {"midside node moved along its edge", 1416, pulled_a_little, true},
        {"clockwise eight-node", 1416, scaled(with_midsides(square), -1.0), true},
    };
    const std::vector<double> ep = {1, 1, 0.3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const int n = c.code == 1037 ? 4 : 8;
        std::vector<int> km(n);
        for (int i = 0; i < n; ++i) km[i] = i + 1;
        NoticeRecorder rec;
        QuadRun r = runquad(c.code, c.xy, km, ep, 2, n, c.used ? 0.0 : 9.5);
        EXPECT_EQ(r.result, c.used ? 1 : 0);
        EXPECT_EQ(r.npe_e, n);
        if (c.used) {
            EXPECT_TRUE(rec.all().empty());
            EXPECT_GT(r.K(0, 0), 0.0);
        } else {
            EXPECT_EQ(rec.all(), std::vector<Recorded>{skipped(1, SKIP_DEGENERATE)});
            for (double v : r.Ke) EXPECT_EQ(v, 9.5);
        }
    }
}

TEST(SolidsQuads, SameBitsAsTheGeneralProducts)
{
    // The element routines leave out the products that are zero by structure; their
    // matrices must be those of the general products bit for bit, in both triangles:
    // distorted and clockwise elements, zeros of either sign among the coordinates,
    // nu = 0 (zeros in D), E = 0, and factors that overflow or are not numbers.
    const double nan = std::nan(""), inf = HUGE_VAL;
    const std::vector<double> q8 = {2.2,  1.9, 2.0,   -0.1, 0.1, 1.5,  -0.2, 0.0,
                                    2.15, 0.9, -0.05, 0.8,  1.1, 1.75, 0.9,  0.05};
    std::vector<double> signedzeros = unit_square;
    signedzeros[1] = -0.0;
    signedzeros[4] = -0.0;
    std::vector<double> mirrored = q8, huge = q8;
    for (std::size_t k = 0; k < q8.size(); k += 2) mirrored[k] = -q8[k];
    for (double& v : huge) v *= 1e154;
    const struct {
        const char* what;
        std::vector<double> xy, ep;
    } cases[] = {
        {"distorted", q8, {0.5, 210, 0.3}},
        {"clockwise", mirrored, {0.5, 210, 0.3}},
        {"signed zeros, nu = 0", signedzeros, {1, 1, 0}},
        {"E = 0", q8, {1, 0, 0.2}},
        {"negative thickness and nu", q8, {-2, 7, -0.4}},
        {"overflowing stiffness", q8, {1e300, 1e300, 0.3}},
        {"overflowing Jacobian", huge, {1, 1, 0.3}},
        {"thickness not a number", q8, {nan, 1, 0.3}},
        {"infinite modulus", q8, {1, inf, 0.3}},
        {"nu = 1", q8, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        for (int n : {4, 8}) {
            SCOPED_TRACE(std::string(c.what) + (n == 4 ? " 1037" : " 1416"));
            const int m = 2 * n;
            const double* ex_ey = c.xy.data();
            double ex[8], ey[8];
            for (int i = 0; i < n; ++i) {
                ex[i] = ex_ey[2 * i];
                ey[i] = ex_ey[2 * i + 1];
            }
            std::vector<double> Ke(m * m, 0.0), ref(m * m, 7.0);
            const int used = (n == 4 ? elem1037_p : elem1416_p)(1, ex, ey, nullptr, c.ep.data(),
                                                                Ke.data(), nullptr, nullptr);
            if (!used) continue;  // a degenerate geometry: passed over
            quadgen_p(n, ex, ey, c.ep.data(), ref.data());
            EXPECT_EQ(std::memcmp(Ke.data(), ref.data(), Ke.size() * sizeof(double)), 0);
        }
    }
}
