// Band solver: factorisation with the pivot-ratio test, substitution, notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "equations/equations.h"
#include "notices.h"

namespace {

using Vec = std::vector<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Band of a diagonal matrix stored with half bandwidth hbw.
Vec diagonal_band(const Vec& d, int hbw)
{
    Vec band(d.size() * static_cast<std::size_t>(hbw), 0.0);
    for (std::size_t r = 0; r < d.size(); ++r) band[r * hbw] = d[r];
    return band;
}

// An upper band factor whose entries are small integers and whose diagonal holds
// powers of two, so that K = U^T U and its factorisation are exact in doubles.
struct ExactSystem {
    int n, hbw;
    Vec U, K;
};

ExactSystem exact_system(int n, int hbw)
{
    ExactSystem s{n, hbw, Vec(std::size_t(n) * hbw, 0.0), Vec(std::size_t(n) * hbw, 0.0)};
    const double diag[] = {2.0, 1.0, 4.0};
    for (int r = 0; r < n; ++r) {
        s.U[std::size_t(r) * hbw] = diag[r % 3];
        for (int d = 1; d < hbw && r + d < n; ++d)
            s.U[std::size_t(r) * hbw + d] = double((r * 7 + d * 3) % 5) - 2.0;
    }
    // K(i, j) = sum over k of U(k, i) U(k, j), for i <= j < i + hbw.
    for (int i = 0; i < n; ++i)
        for (int j = i; j < i + hbw && j < n; ++j) {
            double s_ij = 0.0;
            for (int k = j - hbw + 1 < 0 ? 0 : j - hbw + 1; k <= i; ++k)
                s_ij += s.U[std::size_t(k) * hbw + (i - k)] * s.U[std::size_t(k) * hbw + (j - k)];
            s.K[std::size_t(i) * hbw + (j - i)] = s_ij;
        }
    return s;
}

// rhs = K x for nrhs right-hand sides (row-major by equation).
Vec times_K(const ExactSystem& s, const Vec& x, int nrhs)
{
    Vec f(x.size(), 0.0);
    for (int i = 0; i < s.n; ++i)
        for (int j = 0; j < s.n; ++j) {
            const int lo = i < j ? i : j, d = i < j ? j - i : i - j;
            if (d >= s.hbw) continue;
            for (int p = 0; p < nrhs; ++p)
                f[std::size_t(i) * nrhs + p] +=
                    s.K[std::size_t(lo) * s.hbw + d] * x[std::size_t(j) * nrhs + p];
        }
    return f;
}

}  // namespace

TEST(BandSolver, OneEquation)
{
    struct Case {
        double a;
        int result;
    } cases[] = {{4.0, 1}, {2.0, 1}, {0.0, 0}, {-1.0, 0}, {kNaN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        double band[1] = {c.a};
        ASSERT_EQ(decomp_p(band, 1, 1, 1e-8), c.result);
        if (c.result == 0) continue;
        EXPECT_EQ(band[0], std::sqrt(c.a));
        const double f[1] = {3.0};
        double u[1] = {0.0};
        subst_p(band, f, u, 1, 1, 1);
        EXPECT_EQ(u[0], 3.0 / (band[0] * band[0]));
    }
}

TEST(BandSolver, TwoByTwoExample)
{
    double band[4] = {4.0, 2.0, 5.0, 0.0};
    ASSERT_EQ(decomp_p(band, 2, 2, 1e-8), 1);
    EXPECT_EQ(band[0], 2.0);
    EXPECT_EQ(band[1], 1.0);
    EXPECT_EQ(band[2], 2.0);
    EXPECT_EQ(band[3], 0.0);
    const double f[2] = {2.0, 7.0};
    const double f_copy[2] = {2.0, 7.0};
    double u[2] = {0.0, 0.0};
    subst_p(band, f, u, 2, 2, 1);
    EXPECT_EQ(u[0], -0.25);
    EXPECT_EQ(u[1], 1.5);
    EXPECT_EQ(f[0], f_copy[0]);
    EXPECT_EQ(f[1], f_copy[1]);
}

// Diagonal bands: the result of the pivot tests and, on failure, the first row that
// still holds K.
TEST(BandSolver, PivotTests)
{
    const double below = std::nextafter(1e-8, 0.0);
    struct Case {
        Vec diag;
        int hbw;
        double ratio;
        int result;
        int failing_row;
    } cases[] = {
        {{1, 1, 1e-9}, 1, 1e-8, 1, -1},        // no ratio test with hbw 1
        {{1, 1, 1e-9}, 2, 1e-8, 0, 2},
        {{1, 1, 1e-9, 1}, 3, 1e-8, 0, 2},
        {{1e12, 1, 1}, 2, 1e-8, 1, -1},        // row 0 is not in the minimum
        {{1e-12, 1, 1}, 2, 1e-8, 1, -1},       // nor tested
        {{1, 1e-12}, 2, 1e-8, 1, -1},          // row 1 only starts the minimum
        {{1, 1, 1e-12}, 2, 1e-8, 0, 2},
        {{1, 1, 1e-8}, 2, 1e-8, 1, -1},        // equality passes
        {{1, 1, below}, 2, 1e-8, 0, 2},
        {{1, 1, 0.5, 0.6e-8}, 2, 1e-8, 1, -1}, // the minimum follows the pivots
        {{1, 0.5, 1, 0.4e-8}, 2, 1e-8, 0, 3},
        {{1, 1, 1}, 2, kNaN, 0, 2},            // an unordered comparison fails
        {{1, kNaN, 1}, 2, 1e-8, 0, 1},
        {{kNaN, 1}, 2, 1e-8, 0, 0},
        {{1, 1, kNaN}, 1, 1e-8, 0, 2},
        {{0, 1}, 2, 1e-8, 0, 0},
        {{1, -1, 1}, 1, 1e-8, 0, 1},
        {{1, 1, 0, 1}, 2, 1e-8, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        const int n = static_cast<int>(c.diag.size());
        Vec band = diagonal_band(c.diag, c.hbw);
        const Vec K = band;
        DecompFailure why{};
        ASSERT_EQ(decomp_p(band.data(), n, c.hbw, c.ratio, &why), c.result);
        // The detail: the row, the test that failed (the ratio test only on a positive
        // pivot from row 2 on, with hbw >= 2), the pivot and the smallest of rows 1..row-1.
        EXPECT_EQ(why.row, c.failing_row);
        if (c.result == 0) {
            const double g = c.diag[c.failing_row];
            const bool ratio_failed = c.hbw >= 2 && c.failing_row >= 2 && g > 0.0;
            EXPECT_EQ(why.reason, ratio_failed ? 2 : 1);
            EXPECT_TRUE(why.pivot == g || (std::isnan(why.pivot) && std::isnan(g)));
            double smallest = 0.0;
            if (c.hbw >= 2)
                for (int r = 1; r < c.failing_row; ++r) smallest = r == 1 ? c.diag[1] : std::min(smallest, c.diag[r]);
            EXPECT_EQ(why.smallest, smallest);
        } else {
            EXPECT_EQ(why.reason, 0);
        }
        const int done = c.result ? n : c.failing_row;
        for (int r = 0; r < n; ++r) {
            const double d = band[std::size_t(r) * c.hbw];
            if (r < done)
                EXPECT_EQ(d, std::sqrt(c.diag[r])) << "row " << r;
            else
                EXPECT_TRUE(d == K[std::size_t(r) * c.hbw] || (std::isnan(d) && std::isnan(c.diag[r])))
                    << "row " << r;
        }
    }
}

// Exact systems over several shapes, the full triangle (hbw = n) included, and more
// than one right-hand side.
TEST(BandSolver, FactorAndSolveExactSystems)
{
    struct Case {
        int n, hbw, nrhs;
    } cases[] = {{4, 4, 1}, {5, 2, 1}, {7, 3, 2}, {6, 6, 3}, {9, 4, 1}, {5, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n " << c.n << " hbw " << c.hbw);
        ExactSystem s = exact_system(c.n, c.hbw);
        Vec band = s.K;
        ASSERT_EQ(decomp_p(band.data(), c.n, c.hbw, 1e-8), 1);
        // With hbw = 1, U holds the diagonal roots; otherwise exactly the chosen factor,
        // and the positions beyond the last column stay zero.
        for (std::size_t i = 0; i < band.size(); ++i) EXPECT_EQ(band[i], s.U[i]) << "position " << i;

        Vec x(std::size_t(c.n) * c.nrhs);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = double(int(i % 7) - 3);
        const Vec f = times_K(s, x, c.nrhs);
        Vec u(x.size(), 99.0);
        subst_p(band.data(), f.data(), u.data(), c.n, c.hbw, c.nrhs);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(u[i], x[i]) << "entry " << i;
    }
}

// A failure: the rows before the failing one hold U, the failing row and every later
// row still hold K.
TEST(BandSolver, FailureLeavesLaterRowsAsK)
{
    struct Case {
        int row;      // the row made to fail
        double diag;  // the value its reduced pivot gets
    } cases[] = {{0, -1.0}, {3, 0.0}, {5, -2.0}, {4, 1e-9}, {7, -1.0}};
    const int n = 8, hbw = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ExactSystem s = exact_system(n, hbw);
        const std::size_t d = std::size_t(c.row) * hbw;
        s.K[d] += c.diag - s.U[d] * s.U[d];
        Vec band = s.K;
        ASSERT_EQ(decomp_p(band.data(), n, hbw, 1e-8), 0);
        for (std::size_t i = 0; i < band.size(); ++i)
            EXPECT_EQ(band[i], i < d ? s.U[i] : s.K[i]) << "position " << i;
    }
}

// No equations: both routines return at once, touching nothing, with the entry and
// return notifications; the reference does the same.
TEST(BandSolver, NoEquations)
{
    const std::vector<Recorded> notes{progress(1, 0, 0), progress(1000, 0, 0)};
    for (int hbw : {0, 1, 16}) {
        SCOPED_TRACE(hbw);
        for (auto decomp : {decomp_p, decomp_ref_p}) {
            NoticeRecorder rec;
            DecompFailure why{3, 3, 3.0, 3.0};
            EXPECT_EQ(decomp(nullptr, 0, hbw, 1e-8, &why), 1);
            EXPECT_EQ(why.row, -1);
            EXPECT_EQ(rec.all(), notes);
        }
        NoticeRecorder rec;
        subst_p(nullptr, nullptr, nullptr, 0, hbw, 1);
        EXPECT_EQ(rec.all(), notes);
    }
}

TEST(BandSolver, NoRightHandSidesComputesNothing)
{
    double band[2] = {2.0, 3.0};
    const double f[2] = {1.0, 1.0};
    for (int nrhs : {0, -1}) {
        double u[2] = {7.0, 7.0};
        NoticeRecorder rec;
        subst_p(band, f, u, 2, 1, nrhs);
        EXPECT_EQ(u[0], 7.0);
        EXPECT_EQ(u[1], 7.0);
        EXPECT_EQ(rec.all(), (std::vector<Recorded>{progress(1, 0, 0), progress(1000, 0, 0)}));
    }
}

TEST(BandSolver, Notifications)
{
    struct Case {
        int hbw;
        std::vector<Recorded> decomp, subst;
    } cases[] = {
        {2,
         {progress(1, 0, 0), progress(50, 1, 0), progress(50, 2, 0), progress(50, 3, 0),
          progress(1000, 0, 0)},
         {progress(1, 0, 0), progress(60, 1, 0), progress(60, 2, 0), progress(60, 3, 0),
          progress(70, 3, 0), progress(70, 2, 0), progress(70, 1, 0), progress(1000, 0, 0)}},
        {1,
         {progress(1, 0, 0), progress(50, 1, 0), progress(50, 2, 0), progress(1000, 0, 0)},
         {progress(1, 0, 0), progress(60, 1, 0), progress(70, 1, 0), progress(60, 2, 0),
          progress(70, 2, 0), progress(60, 3, 0), progress(70, 3, 0), progress(1000, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hbw);
        ExactSystem s = exact_system(3, c.hbw);
        Vec band = s.K;
        const double f[3] = {1.0, 2.0, 3.0};
        double u[3];
        {
            NoticeRecorder rec;
            ASSERT_EQ(decomp_p(band.data(), 3, c.hbw, 1e-8), 1);
            EXPECT_EQ(rec.all(), c.decomp);
        }
        NoticeRecorder rec;
        subst_p(band.data(), f, u, 3, c.hbw, 1);
        EXPECT_EQ(rec.all(), c.subst);
    }
    // A failure ends with (1000, 0, 0) right after the last finished row.
    Vec band = diagonal_band({1, 1, -1}, 2);
    NoticeRecorder rec;
    ASSERT_EQ(decomp_p(band.data(), 3, 2, 1e-8), 0);
    EXPECT_EQ(rec.all(), (std::vector<Recorded>{progress(1, 0, 0), progress(50, 1, 0),
                                                progress(50, 2, 0), progress(1000, 0, 0)}));
}
