// Whole calls under memory faults and at sizes no machine holds: every request of a
// call made to fail in turn, a band that cannot be obtained, and band positions
// beyond 2^32 entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "equations/equations.h"
#include "gateway/gateway.h"
#include "model/memory.h"
#include "model/model.h"
#include "notices.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

const char* const NOMEMORY = "telvora: Nicht genuegend Speicher fuer FEM-Modell.";

// One matrix argument: rows, columns, values in column order.
struct Mat {
    std::size_t m, n;
    std::vector<double> v;
};

// An m x n matrix written row by row.
Mat rows(std::size_t m, std::size_t n, std::vector<double> byrow)
{
    Mat a{m, n, std::vector<double>(m * n, 0.0)};
    for (std::size_t r = 0; r < m; ++r)
        for (std::size_t q = 0; q < n && r * n + q < byrow.size(); ++q)
            a.v[q * m + r] = byrow[r * n + q];
    return a;
}
Mat zeros(std::size_t m, std::size_t n) { return rows(m, n, {}); }

bool storeempty()
{
    const Model& m = model;
    return !m.xy && !m.km && !m.et && !m.ep && !m.bk && !m.kr && !m.u && !m.sc && !m.sl &&
           !m.sw && !m.li && !m.pu;
}

// How one call ended, made as the entry point makes it: checks and conversions, the
// analysis, the results, the release of the store.
struct Ending {
    bool accepted = false;
    std::string message;       // when not accepted
    long gwrequests = 0;       // requests made by the checks and conversions
    int status = -1;
    std::vector<double> u;
    std::vector<int> failures;  // ids of the (400, id) notifications
};

Ending call(const std::vector<Mat>& args)
{
    Gwarg d[GWARGS] = {};
    for (std::size_t i = 0; i < args.size() && i < static_cast<std::size_t>(GWARGS); ++i)
        d[i] = Gwarg{args[i].m, args[i].n, args[i].v.data(), args[i].v.empty() ? 0.0 : args[i].v[0], 1, 2};
    Ending e;
    NoticeRecorder rec;
    Gwerror err;
    if (!gwconvert_p(2, static_cast<int>(args.size()), d, err)) {
        e.message = err.text;
        return e;
    }
    e.accepted = true;
    e.gwrequests = requests_p();
    const Model& m = model;
    testing::internal::CaptureStdout();
    e.status = solvemod_p(storeview_p());
    testing::internal::GetCapturedStdout();
    e.u.assign(m.u, m.u + static_cast<std::size_t>(m.nnd) * m.ndof);
    freemod_p();
    for (const Recorded& r : rec.of_shape(2)) e.failures.push_back(r.b);
    return e;
}

bool samebits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool allzero(const std::vector<double>& u)
{
    for (double x : u)
        if (x != 0.0) return false;
    return true;
}

struct Family {
    const char* name;
    std::vector<Mat> args;  // matrix form
};

std::vector<Family> families()
{
    return {
        {"plane bars",
         {rows(3, 2, {0, 0, 2, 0, 1, 1}), rows(3, 2, {1, 2, 2, 3, 1, 3}), rows(3, 1, {100, 100, 100}),
          rows(3, 2, {1, 1, 0, 1, 0, 0}), rows(3, 2, {0, 0, 0, 0, 5, -10})}},
        {"beams",
         {rows(3, 1, {0, 1, 2.5}), rows(2, 2, {1, 2, 2, 3}), rows(2, 3, {1000, -1, -2, 800, -2, 0}),
          rows(3, 2, {1, 0, 0, 0, 1, 0}), rows(3, 2, {0, 0, -5, 0, 0, 0})}},
        {"plane frames with skew support",
         {rows(3, 2, {0, 0, 0, 3, 4, 3}), rows(2, 2, {1, 2, 2, 3}),
          rows(2, 4, {5000, 1e5, 0, 0, 8000, 1e5, -2, -2}), rows(3, 3, {1, 1, 1, 0, 0, 0, 0, 0, 0}),
          rows(3, 3, {0, 0, 0, 10, 0, 0, 0, 0, 0}), zeros(3, 3), zeros(3, 3), zeros(3, 3),
          zeros(2, 5), rows(3, 1, {0, 0, 1}), rows(3, 3, {0, 0, 0, 0, 0, 0, 30, 0, 0})}},
        {"space frame",
         {rows(3, 3, {0, 0, 0, 2, 0, 0, 2, 1.5, 1}), rows(2, 2, {1, 2, 2, 3}),
          rows(2, 6, {2e5, 8e4, 2, 3, 1, 10, 2e5, 8e4, 2, 3, 1, 10}), rows(3, 6, {1, 1, 1, 1, 1, 1}),
          rows(3, 6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, -3, 0.5, 0, 0})}},
        {"triangles",
         {rows(4, 2, {0, 0, 1, 0, 1, 1, 0, 1}), rows(2, 3, {1, 2, 3, 1, 3, 4}),
          rows(2, 3, {0.1, 2e4, 0.3, 0.1, 2e4, 0.3}), rows(4, 2, {1, 1, 0, 0, 0, 0, 1, 0}),
          rows(4, 2, {0, 0, 5, 0, 5, -1, 0, 0})}},
        {"quadrilaterals",
         {rows(6, 2, {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1}), rows(2, 4, {5, 2, 4, 1, 6, 3, 5, 2}),
          rows(2, 3, {0.2, 1e4, 0.25, 0.2, 1e4, 0.25}), rows(6, 2, {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),
          rows(6, 2, {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, -1})}},
        // Springs, prescribed and coupled displacements: every request of the
        // checks and of the coupled degrees of freedom is made.
        {"coupled plane bars",
         {rows(4, 2, {0, 0, 1, 0, 1, 1, 0, 1}), rows(5, 2, {1, 2, 2, 3, 3, 4, 4, 1, 1, 3}),
          rows(5, 1, {100, 100, 100, 100, 150}), rows(4, 2, {1, 1, 0, 0, 0, 0, 1, 0}),
          rows(4, 2, {0, 0, 0, 0, 10, -5, 0, 0}), rows(4, 2, {0, 0, 0, 0, 0, 50, 0, 0}),
          rows(4, 2, {0, 0, 0, 1, 1, 0, 0, 0}), rows(4, 2, {0, 0, 0.02, 0, 0, 0, 0, 0.01})}},
    };
}

// Where a call can stop, in the order in which its requests are made.
enum Stage { CONVERSION, COUPLING, BAND, ELEMENTS, RESTORE, DONE };

class ReliabilityMemory : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        setfailat_p(0);
        blocks = liveblocks_p();
    }
    void TearDown() override { setfailat_p(0); }
    long blocks = 0;
};

// Request k fails, for k = 1, 2, ... until the call no longer makes k requests and
// succeeds.  Each call stops where the request failed, with the message or the
// notifications of that stage, and leaves nothing allocated.
TEST_P(ReliabilityMemory, EveryRequestOfACallMayFail)
{
    const Family f = families()[GetParam()];
    SCOPED_TRACE(f.name);

    setfailat_p(0);
    const Ending clean = call(f.args);
    const long total = requests_p();
    ASSERT_TRUE(clean.accepted) << clean.message;
    ASSERT_EQ(clean.status, 1);
    ASSERT_TRUE(clean.failures.empty());

    int last = CONVERSION;
    for (long k = 1; k <= total + 1; ++k) {
        SCOPED_TRACE("request " + std::to_string(k) + " of " + std::to_string(total));
        setfailat_p(k);
        const Ending e = call(f.args);
        setfailat_p(0);
        EXPECT_TRUE(storeempty());
        EXPECT_EQ(liveblocks_p(), blocks);

        int stage;
        if (!e.accepted) {
            EXPECT_EQ(e.message, NOMEMORY);
            stage = CONVERSION;
        } else if (e.failures == std::vector<int>{404}) {
            stage = COUPLING;
        } else if (e.failures == std::vector<int>{401}) {
            stage = BAND;
        } else if (e.failures == (std::vector<int>{410, 402})) {
            stage = ELEMENTS;
        } else if (e.failures == std::vector<int>{405}) {
            stage = RESTORE;
        } else {
            EXPECT_TRUE(e.failures.empty()) << "unexpected notifications, first " << e.failures[0];
            stage = DONE;
        }
        if (stage == CONVERSION) {
            EXPECT_LE(k, clean.gwrequests) << "a request of the analysis";
        } else {
            EXPECT_GT(k, e.gwrequests) << "a request of the conversions";
        }
        if (stage == COUPLING || stage == BAND || stage == ELEMENTS) {
            EXPECT_EQ(e.status, 0);
            EXPECT_TRUE(allzero(e.u));
        }
        if (stage == RESTORE || stage == DONE) {
            EXPECT_EQ(e.status, 1);
            EXPECT_TRUE(samebits(e.u, clean.u));
        }
        // A failed request that goes unnoticed lets the call succeed.
        if (k <= total) {
            EXPECT_NE(stage, DONE) << "request failed without effect";
        }
        EXPECT_GE(stage, last) << "stages out of order";
        last = stage;
        if (stage == DONE) break;
    }
    EXPECT_EQ(last, DONE);
}

INSTANTIATE_TEST_SUITE_P(Families, ReliabilityMemory,
                         ::testing::Range(0, static_cast<int>(families().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name;
                             for (const char* c = families()[info.param].name; *c; ++c)
                                 if (*c != ' ') name += *c;
                             return name;
                         });

bool asanwithoutnull()
{
#if defined(__SANITIZE_ADDRESS__)
    const char* o = std::getenv("ASAN_OPTIONS");
    return !o || !std::strstr(o, "allocator_may_return_null=1");
#else
    return false;
#endif
}

// Where every request is granted and only touched pages count, a band too large
// for the machine would be handed out; the test cannot show its refusal there.
bool overcommitsalways()
{
    std::FILE* f = std::fopen("/proc/sys/vm/overcommit_memory", "r");
    if (!f) return false;
    int mode = 0;
    bool always = std::fscanf(f, "%d", &mode) == 1 && mode == 1;
    std::fclose(f);
    return always;
}

// A bar from node 1 to node 300000 makes the band as wide as the system: 600000^2
// doubles (2.9 TB) are not obtained, and the analysis stops with (400, 401).
TEST(ReliabilityLarge, BandThatCannotBeObtainedStopsTheAnalysis)
{
    if (asanwithoutnull()) GTEST_SKIP() << "needs ASAN_OPTIONS=allocator_may_return_null=1";
    if (overcommitsalways()) GTEST_SKIP() << "the system grants any request";
    setfailat_p(0);
    const long blocks = liveblocks_p();
    const std::size_t nnd = 300000;
    Mat xy{nnd, 2, std::vector<double>(2 * nnd)};
    for (std::size_t k = 0; k < nnd; ++k) xy.v[k] = static_cast<double>(k);  // x = k, y = 0
    Mat kr = zeros(nnd, 2);
    kr.v[0] = kr.v[nnd] = 1;  // node 1 held
    const Ending e = call({xy, rows(1, 2, {1, double(nnd)}), rows(1, 1, {100}), kr, zeros(nnd, 2)});
    ASSERT_TRUE(e.accepted) << e.message;
    EXPECT_EQ(model.n, 600000);
    EXPECT_EQ(model.hbw, 600000);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.failures, std::vector<int>{401});
    EXPECT_TRUE(allzero(e.u));
    EXPECT_TRUE(storeempty());
    EXPECT_EQ(liveblocks_p(), blocks);
}

#if defined(__linux__) && UINTPTR_MAX > 0xFFFFFFFFu
// A mapping of count doubles in which only the pages touched cost memory.
struct Sparse {
    explicit Sparse(std::size_t count) : bytes(count * sizeof(double))
    {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        at = p == MAP_FAILED ? nullptr : static_cast<double*>(p);
    }
    ~Sparse()
    {
        if (at) munmap(at, bytes);
    }
    std::size_t bytes;
    double* at;
};
#endif

// n = 2^19 + 4 equations with hbw = 8192 hold 2^32 + 32768 band entries.
TEST(ReliabilityLarge, BandPositionsBeyondTwoToThe32)
{
#if defined(__linux__) && UINTPTR_MAX > 0xFFFFFFFFu
    const int n = (1 << 19) + 4, hbw = 8192;
    const std::size_t w = hbw, last = static_cast<std::size_t>(n - 1);
    ASSERT_GT(static_cast<std::size_t>(n) * w, std::size_t(1) << 32);
    Sparse map(static_cast<std::size_t>(n) * w);
    if (!map.at) GTEST_SKIP() << "no address space for the band";
    double* band = map.at;
    std::vector<double> rhs(n, 0.0), sc(n, 0.0);
    std::vector<int> li(n, 0);

    // Positions: row i starts at i * hbw, entry (i, j) lies j - i further.
    li[n - 3] = n - 1;  // equation n-3 is a slave of n-1
    EXPECT_EQ(bandpos_p(li.data(), n - 1, n - 1, hbw), last * w);
    EXPECT_EQ(bandpos_p(li.data(), n - 1, n - hbw, hbw), (last - (w - 1)) * w + (w - 1));
    EXPECT_EQ(bandpos_p(li.data(), n - 3, n - 2, hbw), (last - 1) * w + 1);
    EXPECT_EQ(bandpos_p(li.data(), n - 3, n - 3, hbw), last * w);

    band[0] = 8;
    band[last * w] = 4;                        // K(n-1, n-1)
    band[(last - 1) * w + 1] = 2;              // K(n-2, n-1)
    band[(last - (w - 1)) * w + (w - 1)] = 3;  // K(n-hbw, n-1), the farthest
    EXPECT_EQ(meandiag_p(band, hbw, n), 12.0 / n);

    sc[n - 1] = 1;
    addsc_p(band, hbw, sc.data(), n, 1, nullptr);
    EXPECT_EQ(band[last * w], 5.0);

    fixdof_p(band, rhs.data(), hbw, n - 1, 0.5, n, 7.0);
    EXPECT_EQ(band[last * w], 7.0);
    EXPECT_EQ(band[(last - 1) * w + 1], 0.0);
    EXPECT_EQ(band[(last - (w - 1)) * w + (w - 1)], 0.0);
    EXPECT_EQ(rhs[n - 1], 3.5);
    EXPECT_EQ(rhs[n - 2], -1.0);
    EXPECT_EQ(rhs[n - hbw], -1.5);
#else
    GTEST_SKIP() << "needs a 64-bit address space and mmap";
#endif
}

// The last equation of the largest system the 32-bit counts allow: its row reaches
// past INT_MAX, where nothing may be read or written.
TEST(ReliabilityLarge, ImposingTheLastEquationOfTheLargestSystem)
{
#if defined(__linux__) && UINTPTR_MAX > 0xFFFFFFFFu
    const int n = 2147483647, hbw = 4;
    const std::size_t w = hbw, last = static_cast<std::size_t>(n - 1);
    Sparse band(static_cast<std::size_t>(n) * w), rhs(static_cast<std::size_t>(n));
    if (!band.at || !rhs.at) GTEST_SKIP() << "no address space for the band";
    band.at[(last - 1) * w + 1] = 2;  // K(n-2, n-1)
    band.at[last * w + 1] = 9;        // beyond the last column: stays out of rhs
    fixdof_p(band.at, rhs.at, hbw, n - 1, 0.5, n, 7.0);
    EXPECT_EQ(band.at[last * w], 7.0);
    EXPECT_EQ(band.at[last * w + 1], 0.0);
    EXPECT_EQ(rhs.at[last - 1], -1.0);
    EXPECT_EQ(rhs.at[last], 3.5);
#else
    GTEST_SKIP() << "needs a 64-bit address space and mmap";
#endif
}

}  // namespace
