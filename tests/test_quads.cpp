// Four- and eight-node plane-stress quadrilaterals (types 1037, 1416).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/elements.h"
#include "elementrun.h"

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

