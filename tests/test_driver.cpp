#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "model/memory.h"
#include "model/model.h"
#include "notices.h"

namespace {

using Doubles = std::vector<double>;
using Ints = std::vector<int>;

// A model in the store, run through the driver with the store's arrays.
struct StoredModel {
    StoredModel(int ndim, int ndof, int npe, int nep, int nel, int nnd)
    {
        model.ndim = ndim;
        model.ndof = ndof;
        model.npe = npe;
        model.nep = nep;
        model.nel = nel;
        model.nnd = nnd;
        setfailat_p(0);
        ok = allocmod_p() == 1;
    }
    ~StoredModel() { freemod_p(); }
    int solve()
    {
        testing::internal::CaptureStdout();
        int status = solvemod_p(storeview_p());
        out = testing::internal::GetCapturedStdout();
        return status;
    }
    bool ok = false;
    std::string out;
};

template <typename T>
void put(T* dst, const std::vector<T>& src)
{
    for (std::size_t i = 0; i < src.size(); ++i) dst[i] = src[i];
}

template <typename T>
std::vector<T> get(const T* src, int count)
{
    return std::vector<T>(src, src + count);
}

// How many of the five phases were printed, in their order.
int phases_printed(const std::string& out)
{
    const char* marks[] = {"System-Steifigkeitsmatrix:\n",
                           "Aufbau der System-Steifigkeitsbeziehung ...\n",
                           "Aufbau der System-Steifigkeitsbeziehung:",
                           "Gleichungssystems            ...\n",
                           "Gleichungssystems           :"};
    std::size_t at = 0;
    int count = 0;
    for (const char* mark : marks) {
        std::size_t found = out.find(mark, at);
        if (found == std::string::npos) break;
        at = found + 1;
        ++count;
    }
    return count;
}

// Two plane bars meeting at node 2, nodes 1 and 3 held: 1 (0, 0) - 2 (1, 0) with
// k = 100 and 3 (0, 1) - 2 with k = 200, load (0, -10) at node 2.  With a = 100/sqrt(2)
// the stiffness at node 2 is [[100 + a, -a], [-a, a]].
void two_bars()
{
    put(model.xy, Doubles{0, 0, 1, 0, 0, 1});
    put(model.km, Ints{1, 2, 3, 2});
    put(model.ep, Doubles{100, 200});
    put(model.kr, Ints{12, 0, 12});
    model.bk[3] = -10;
}

// Bars 1 (0, 0) - 2 (1, 0) and 3 (3, 0) - 4 (4, 0), k = 100 each, nodes 1 and 4
// held, y held everywhere, x of nodes 2 and 3 coupled, load 10 in x on node 2 (the
// slave): the group moves by 10 / 200 as one.
void coupled_line()
{
    put(model.xy, Doubles{0, 0, 1, 0, 3, 0, 4, 0});
    put(model.km, Ints{1, 2, 3, 4});
    put(model.ep, Doubles{100, 100});
    put(model.kr, Ints{12, 2, 2, 12});
    put(model.li, Ints{0, 7, 7, 0, 0, 0, 0, 0});
    model.bk[2] = 10;
}

}  // namespace

// Requests inside the driver: the coupling work array (only when labels exist), the
// band, the right-hand side, then the assembly's element buffers.
TEST(DriverSpine, MemoryFailuresStopWithStatusZero)
{
    struct Case {
        const char* name;
        bool coupled;
        int fail_at;
        std::vector<Recorded> failures;
        int phases;
    };
    const Case cases[] = {
        {"band", false, 1, {failure(401)}, 1},
        {"right-hand side", false, 2, {failure(401)}, 1},
        {"element buffers", false, 3, {failure(410), failure(402)}, 2},
        {"coupling work array", true, 1, {failure(404)}, 0},
        {"band after coupling", true, 2, {failure(401)}, 1},
        {"right-hand side after coupling", true, 3, {failure(401)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredModel sm(2, 2, 2, 1, 2, 3);
        ASSERT_TRUE(sm.ok);
        two_bars();
        if (c.coupled) model.li[3] = model.li[4] = 1;  // y of nodes 1 and 2
        const long before = liveblocks_p();
        NoticeRecorder rec;
        setfailat_p(c.fail_at);
        EXPECT_EQ(sm.solve(), 0);
        setfailat_p(0);
        EXPECT_EQ(liveblocks_p(), before);
        EXPECT_EQ(rec.of_shape(2), c.failures);
        EXPECT_EQ(phases_printed(sm.out), c.phases) << sm.out;
        EXPECT_EQ(get(model.u, 6), Doubles(6, 0.0));
    }
}

// A model without equations goes through all five phases, factorises nothing and
// succeeds.
TEST(DriverSpine, ModelWithoutEquations)
{
    struct Case {
        const char* name;
        int ndof, nnd;
        int hbw;
    };
    const Case cases[] = {{"no nodes", 2, 0, 2}, {"no degrees of freedom", 0, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredModel sm(2, c.ndof, 2, 1, 0, c.nnd);
        ASSERT_TRUE(sm.ok);
        const long before = liveblocks_p();
        NoticeRecorder rec;
        EXPECT_EQ(sm.solve(), 1);
        EXPECT_EQ(liveblocks_p(), before);
        EXPECT_EQ(model.n, 0);
        EXPECT_EQ(model.hbw, c.hbw);
        EXPECT_EQ(rec.all(), (std::vector<Recorded>{Recorded{4, 0, c.hbw, 1, "", ""}}));
        EXPECT_EQ(phases_printed(sm.out), 5) << sm.out;
        EXPECT_NE(sm.out.find("n =     0\n"), std::string::npos) << sm.out;
    }
}

// The whole path with real elements, conditions and solver.  A spring on a degree of
// freedom with a prescribed value must not move it.
TEST(DriverSpine, TwoBarsThroughTheWholePath)
{
    const double a = 100 / std::sqrt(2.0);
    struct Case {
        const char* name;
        double prescribed, spring;
        double ux, uy;
    };
    const Case cases[] = {
        {"loaded", 0, 0, -0.1, -0.1 - 10 / a},
        {"prescribed with a spring", 0.02, 1000, 0.02, 0.02 - 10 / a},
    };
    std::vector<Recorded> order = {Recorded{4, 6, 4, 1, "", ""}, progress(0, 0, 0)};
    for (Recorded r : {progress(10, 1, 1), progress(10, 1, 2), progress(20, 1, 2),
                       progress(10, 2, 2), progress(20, 2, 2), progress(10, 3, 3),
                       progress(10, 3, 2), progress(20, 3, 2), progress(10, 2, 2),
                       progress(20, 2, 2), progress(1000, 0, 0), progress(1, 0, 0)})
        order.push_back(r);
    for (int r = 1; r <= 6; ++r) order.push_back(progress(50, r, 0));
    order.push_back(progress(1000, 0, 0));
    order.push_back(progress(1, 0, 0));
    for (int r = 1; r <= 6; ++r) order.push_back(progress(60, r, 0));
    for (int r = 6; r >= 1; --r) order.push_back(progress(70, r, 0));
    order.push_back(progress(1000, 0, 0));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredModel sm(2, 2, 2, 1, 2, 3);
        ASSERT_TRUE(sm.ok);
        two_bars();
        model.pu[2] = c.prescribed;
        model.sc[2] = c.spring;
        const long before = liveblocks_p();
        NoticeRecorder rec;
        ASSERT_EQ(sm.solve(), 1);
        EXPECT_EQ(liveblocks_p(), before);
        EXPECT_EQ(rec.all(), order);
        EXPECT_EQ(phases_printed(sm.out), 5) << sm.out;
        EXPECT_EQ(sm.out.rfind("System-Steifigkeitsmatrix:\n"
                               "Zeilen/Spalten-Anzahl    n =     6\n"
                               "Halbe Bandweite:       hbw =     4\n\n", 0), 0u);
        const Doubles u = get(model.u, 6);
        EXPECT_EQ(u[0], 0.0);
        EXPECT_EQ(u[1], 0.0);
        EXPECT_EQ(u[4], 0.0);
        EXPECT_EQ(u[5], 0.0);
        if (c.prescribed != 0) {
            EXPECT_DOUBLE_EQ(u[2], c.ux);
        } else {
            EXPECT_NEAR(u[2], c.ux, 1e-12);
        }
        EXPECT_NEAR(u[3], c.uy, 1e-12);
    }
}

// Without supports the system is singular: the factorisation stops after phase 40
// and u stays zero.
TEST(DriverSpine, FailedFactorisation)
{
    StoredModel sm(2, 2, 2, 1, 2, 3);
    ASSERT_TRUE(sm.ok);
    two_bars();
    put(model.kr, Ints{0, 0, 0});
    const long before = liveblocks_p();
    NoticeRecorder rec;
    EXPECT_EQ(sm.solve(), 0);
    EXPECT_EQ(liveblocks_p(), before);
    EXPECT_EQ(rec.of_shape(2), std::vector<Recorded>{failure(403)});
    EXPECT_EQ(phases_printed(sm.out), 4) << sm.out;
    EXPECT_EQ(get(model.u, 6), Doubles(6, 0.0));
}

// A load on a slave reaches the group; the slave takes its master's displacement; the
// labels come back renumbered.  A failing restoration keeps the result.
TEST(DriverSpine, CoupledGroupMovesAsOne)
{
    for (bool restore_fails : {false, true}) {
        SCOPED_TRACE(restore_fails ? "restoration fails" : "restored");
        long requests = 0;
        {
            // The restoration's work array is the last request of an analysis.
            StoredModel probe(2, 2, 2, 1, 2, 4);
            ASSERT_TRUE(probe.ok);
            coupled_line();
            if (restore_fails) {
                setfailat_p(0);
                probe.solve();
                requests = requests_p();
            }
        }
        StoredModel sm(2, 2, 2, 1, 2, 4);
        ASSERT_TRUE(sm.ok);
        coupled_line();
        const long before = liveblocks_p();
        NoticeRecorder rec;
        setfailat_p(requests);
        EXPECT_EQ(sm.solve(), 1);
        setfailat_p(0);
        EXPECT_EQ(liveblocks_p(), before);
        EXPECT_EQ(model.hbw, 6);
        const Doubles u = get(model.u, 8);
        EXPECT_NEAR(u[2], 0.05, 1e-12);
        EXPECT_EQ(u[4], u[2]);
        for (int i : {0, 1, 3, 5, 6, 7}) EXPECT_EQ(u[i], 0.0) << i;
        if (restore_fails) {
            EXPECT_EQ(rec.of_shape(2), std::vector<Recorded>{failure(405)});
            EXPECT_EQ(get(model.li, 8), (Ints{0, 0, 4, 0, 0, 0, 0, 0}));  // master form
        } else {
            EXPECT_TRUE(rec.of_shape(2).empty());
            EXPECT_EQ(get(model.li, 8), (Ints{0, 1, 1, 0, 0, 0, 0, 0}));
        }
    }
}

// Skew supports run only in plane models, and a slave takes its master's value before
// the master's node is turned back.  Node 1 (no elements, y held) has its x coupled to
// x of node 3, the master; bars 2 (0, 0) - 3 (1, 0), k = 100, and 4 (0, 1) - 3, k = 200,
// nodes 2 and 4 held, load (10, 0) at node 3, which slides at 30 degrees.
TEST(DriverSpine, SkewSupportWithACoupledSlave)
{
    const double a = 100 / std::sqrt(2.0);
    for (int ndim : {2, 3}) {
        SCOPED_TRACE(ndim);
        StoredModel sm(ndim, 2, 2, 1, 2, 4);
        ASSERT_TRUE(sm.ok);
        const Doubles plane = {5, 5, 0, 0, 1, 0, 0, 1};
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 2; ++c) model.xy[k * ndim + c] = plane[k * 2 + c];
        put(model.km, Ints{2, 3, 4, 3});
        put(model.et, Ints{10, 2, 0, 0, 0, 10, 2, 0, 0, 0});  // plane bars in any ndim
        put(model.ep, Doubles{100, 200});
        put(model.kr, Ints{2, 12, 0, 12});
        put(model.li, Ints{1, 0, 1, 0, 0, 0, 0, 0});
        model.bk[4] = 10;
        model.sl[2] = 1;
        model.sw[2] = 30;
        ASSERT_EQ(sm.solve(), 1);
        const Doubles u = get(model.u, 8);
        if (ndim == 2) {
            const double al = 3.141592654 * 30 * (1.0 / 180), c = std::cos(al), s = std::sin(al);
            // Displacement along the sliding direction, turned back at node 3 only.
            const double t = 10 * c / ((100 + a) * c * c - 2 * a * c * s + a * s * s);
            EXPECT_NEAR(u[0], t, 1e-12);
            EXPECT_EQ(u[4], u[0] * c);
            EXPECT_EQ(u[5], u[0] * s);
        } else {
            EXPECT_NEAR(u[4], 0.1, 1e-12);
            EXPECT_NEAR(u[5], 0.1, 1e-12);
            EXPECT_EQ(u[0], u[4]);
        }
        for (int i : {1, 2, 3, 6, 7}) EXPECT_EQ(u[i], 0.0) << i;
    }
}
