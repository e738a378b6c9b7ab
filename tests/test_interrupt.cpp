// The host's interrupt: every loop of the band solver and the driver's phases end
// early when the poll answers 1, release what they hold, and an analysis that is not
// interrupted gives the same bits as one without a poll.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "equations/bandsolver.h"
#include "equations/bandsolver_config.h"
#include "equations/equations.h"
#include "model/memory.h"
#include "model/model.h"
#include "notices.h"
#include "report/report.h"

namespace {

using Doubles = std::vector<double>;

// The poll of the tests: answers 1 once the observer has seen `after` notifications
// (1, 0, 0), the entry of decomp_p and subst_p (0 = from the start); never when
// after < 0.  Counts how often it was asked.
int after = -1, entries = 0;
long asked = 0;
int poll()
{
    ++asked;
    return after >= 0 && entries >= after ? 1 : 0;
}
void count_entries(const Notice& n)
{
    if (n.shape == 1 && n.a == 1) ++entries;
}

struct Interrupt {
    explicit Interrupt(int when)
    {
        after = when;
        entries = 0;
        asked = 0;
        clearstop_p();
        setobserver_p(count_entries);
        setinterrupt_p(poll);
    }
    ~Interrupt()
    {
        setinterrupt_p(nullptr);
        setobserver_p(nullptr);
        clearstop_p();
    }
};

// A positive definite band of n rows and half bandwidth w.
Doubles spdband(int n, int w)
{
    Doubles band(static_cast<std::size_t>(n) * w, 0.0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < w && r + c < n; ++c)
            band[static_cast<std::size_t>(r) * w + c] =
                c == 0 ? 2.0 * w + 1.0 : -0.5 - 0.25 * ((r * 7 + c * 3) % 5) / 4.0;
    return band;
}

bool samebits(const Doubles& a, const Doubles& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// One band per way through the factorisation of a kernel: width 1, rows one at a time,
// row tiles, shared row tiles, packed blocks (the edges of the solver's own table).
std::vector<int> widths(int kernel)
{
    const BandTuning& t = kBandTuning[kernel - 1];
    return {1, static_cast<int>(t.narrow), static_cast<int>(t.narrow) + 1,
            static_cast<int>(t.tiles_from), static_cast<int>(t.packed_min)};
}
const int ROWS = 1200;

// Runs check(w) for every kernel this machine has and every width of its paths.
template <class F>
void everypath(F check)
{
    for (int kernel = BAND_PLAIN; kernel <= kBandKernels; ++kernel) {
        if (!setbandkernel_p(kernel)) continue;
        SCOPED_TRACE(bandkernelname_p(kernel));
        for (int w : widths(kernel)) {
            SCOPED_TRACE(w);
            check(w);
        }
    }
    setbandkernel_p(BAND_AUTO);
}

}  // namespace

TEST(Interrupt, EveryWayThroughTheSolverStopsEarly)
{
    everypath([](int w) {
        Doubles band = spdband(ROWS, w);
        Doubles rhs(ROWS, 1.0), u(ROWS, 0.0);
        {
            Interrupt now(0);
            NoticeRecorder rec;  // the poll answers 1 whatever it observes
            EXPECT_EQ(decomp_p(band.data(), ROWS, w, 1e-8), 0);
            EXPECT_EQ(stop_p(), 1);
            EXPECT_LT(rec.of_shape(1).size(), static_cast<std::size_t>(ROWS) / 2)
                << "rows factorised";
        }
        // The substitution of a factorised band stops in its first pass.
        Doubles factor = spdband(ROWS, w);
        ASSERT_EQ(decomp_p(factor.data(), ROWS, w, 1e-8), 1);
        {
            Interrupt now(0);
            NoticeRecorder rec;
            subst_p(factor.data(), rhs.data(), u.data(), ROWS, w, 1);
            EXPECT_EQ(stop_p(), 1);
            EXPECT_LT(rec.of_shape(1).size(), static_cast<std::size_t>(ROWS)) << "rows solved";
        }
    });
}

TEST(Interrupt, APollThatNeverAnswersChangesNoBit)
{
    everypath([](int w) {
        Doubles plain = spdband(ROWS, w), polled = plain;
        Doubles rhs(ROWS), u1(ROWS), u2(ROWS);
        for (int i = 0; i < ROWS; ++i) rhs[i] = 1.0 + (i % 7) * 0.125;
        ASSERT_EQ(decomp_p(plain.data(), ROWS, w, 1e-8), 1);
        subst_p(plain.data(), rhs.data(), u1.data(), ROWS, w, 1);
        {
            Interrupt never(-1);
            ASSERT_EQ(decomp_p(polled.data(), ROWS, w, 1e-8), 1);
            subst_p(polled.data(), rhs.data(), u2.data(), ROWS, w, 1);
            EXPECT_GT(asked, 0) << "the poll was never asked";
            EXPECT_EQ(stop_p(), 0);
        }
        EXPECT_TRUE(samebits(plain, polled));
        EXPECT_TRUE(samebits(u1, u2));
    });
}

namespace {

// A line of plane bars 1-2-...-NODES along x, node 1 held, y held everywhere, a load
// at the far end: many elements and equations for the driver.
const int NODES = 3000;

struct Line {
    Line()
    {
        model.ndim = 2;
        model.ndof = 2;
        model.npe = 2;
        model.nep = 1;
        model.nel = NODES - 1;
        model.nnd = NODES;
        setfailat_p(0);
        ok = allocmod_p() == 1;
        if (!ok) return;
        for (int k = 0; k < NODES; ++k) {
            model.xy[2 * k] = k;
            model.kr[k] = k == 0 ? 12 : 2;
        }
        for (int e = 0; e < NODES - 1; ++e) {
            model.km[2 * e] = e + 1;
            model.km[2 * e + 1] = e + 2;
            model.ep[e] = 100.0 + e % 3;
        }
        model.bk[2 * NODES - 2] = 10.0;
    }
    ~Line() { freemod_p(); }
    int solve()
    {
        testing::internal::CaptureStdout();
        int status = solvemod_p(storeview_p());
        testing::internal::GetCapturedStdout();
        return status;
    }
    Doubles u() const { return Doubles(model.u, model.u + 2 * NODES); }
    bool ok = false;
};

}  // namespace

// Interrupted in the assembly, the factorisation or the substitution: status 0, the
// outcome says so, nothing is left allocated, u stays zero, no failure is notified;
// the next analysis gives the bits of one that never saw a poll.
TEST(Interrupt, TheDriverStopsInEveryPhaseAndReleasesEverything)
{
    Doubles reference;
    {
        Line line;
        ASSERT_TRUE(line.ok);
        ASSERT_EQ(line.solve(), 1);
        reference = line.u();
    }
    struct Case {
        const char* phase;
        int after;  // entries of decomp_p / subst_p before the poll answers 1
    };
    const Case cases[] = {{"assembly", 0}, {"factorisation", 1}, {"substitution", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        {
            Line line;
            ASSERT_TRUE(line.ok);
            const long before = liveblocks_p();
            Interrupt when(c.after);
            EXPECT_EQ(line.solve(), 0);
            EXPECT_EQ(outcome_p().interrupted, 1);
            EXPECT_EQ(outcome_p().stopped, 0);
            EXPECT_EQ(entries, c.after);
            EXPECT_EQ(liveblocks_p(), before);
            EXPECT_EQ(line.u(), Doubles(2 * NODES, 0.0));
        }
        Line again;
        ASSERT_TRUE(again.ok);
        ASSERT_EQ(again.solve(), 1);
        EXPECT_EQ(outcome_p().interrupted, 0);
        EXPECT_TRUE(samebits(again.u(), reference));
    }
}
