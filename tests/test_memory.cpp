// The allocation routine and the memory limit that the analysis keeps to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "analysis/analysis.h"
#include "model/memory.h"
#include "model/model.h"
#include "notices.h"

TEST(Memory, BlocksAreZeroFilledAndCounted)
{
    setfailat_p(0);
    long before = liveblocks_p();
    auto* d = static_cast<double*>(getmem_p(100, sizeof(double)));
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(d[i], 0.0);
    void* empty = getmem_p(0, 8);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(liveblocks_p(), before + 2);
    freemem_p(d);
    freemem_p(empty);
    freemem_p(nullptr);
    EXPECT_EQ(liveblocks_p(), before);
}

TEST(Memory, UnrepresentableSizeFails)
{
    setfailat_p(0);
    EXPECT_EQ(getmem_p(SIZE_MAX / 4, 8), nullptr);
    EXPECT_EQ(getmem_p(SIZE_MAX, 1), nullptr);
}

TEST(Memory, KthRequestFailsOnce)
{
    setfailat_p(2);
    void* a = getmem_p(1, 8);
    void* b = getmem_p(1, 8);
    void* c = getmem_p(1, 8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(requests_p(), 3);
    freemem_p(a);
    freemem_p(c);
    setfailat_p(0);
}

TEST(Memory, BytesHeldAndPeakAreCounted)
{
    setfailat_p(0);
    std::size_t base = heldbytes_p();
    resetpeak_p();
    void* a = getmem_p(10, 8);
    void* b = getmem_p(5, 4);
    EXPECT_EQ(heldbytes_p(), base + 100);
    freemem_p(a);
    EXPECT_EQ(heldbytes_p(), base + 20);
    EXPECT_EQ(peakbytes_p(), base + 100);
    freemem_p(b);
    EXPECT_EQ(heldbytes_p(), base);
}

TEST(Memory, LimitIsLoweredToTheAddressSpaceLimit)
{
    const std::size_t limit = memlimit_p();
    EXPECT_GT(limit, std::size_t(1) << 24);  // any machine that runs the tests
#if !defined(_WIN32)
    // An address-space limit below the physical memory but above what the process
    // maps already (a sanitizer build maps far more, and is skipped).
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    unsigned long pages = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fscanf(f, "%lu", &pages), 1);
    std::fclose(f);
    const std::uint64_t mapped = static_cast<std::uint64_t>(pages) * sysconf(_SC_PAGESIZE);
    const std::uint64_t want = mapped + (std::uint64_t(1) << 30);
    if (want >= limit || (old.rlim_max != RLIM_INFINITY && old.rlim_max < want))
        GTEST_SKIP() << "no room for a lower limit below " << limit << " bytes";
    struct rlimit lower = old;
    lower.rlim_cur = static_cast<rlim_t>(want);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
    const std::size_t lowered = memlimit_p();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
    EXPECT_EQ(lowered, want);
    EXPECT_EQ(memlimit_p(), limit);
#endif
}

// One plane bar from node 1 to node nnd: the band is 2 nnd x 2 nnd doubles.  Just
// beyond the memory limit it is not even asked for: status 0, the no-memory notice, and
// the only block of the analysis is the right-hand side.
TEST(Memory, BandBeyondTheLimitIsNotRequested)
{
    const double side = std::sqrt(static_cast<double>(memlimit_p()) / sizeof(double));
    const int nnd = static_cast<int>(side / 2) + 2;
    if (side > 4e6) GTEST_SKIP() << "memory limit too large for a model of this kind";
    const std::uint64_t bandbytes = std::uint64_t(8) * (2ull * nnd) * (2ull * nnd);
    ASSERT_GT(bandbytes, memlimit_p());

    setfailat_p(0);
    model.ndim = 2;
    model.ndof = 2;
    model.npe = 2;
    model.nep = 1;
    model.nel = 1;
    model.nnd = nnd;
    ASSERT_EQ(allocmod_p(), 1);
    for (int k = 0; k < nnd; ++k) model.xy[2 * k] = k;
    model.km[0] = 1;
    model.km[1] = nnd;
    model.ep[0] = 100;
    model.kr[0] = 12;
    model.bk[2 * nnd - 2] = 1;
    const long blocks = liveblocks_p();
    resetpeak_p();
    const std::size_t held = heldbytes_p();
    NoticeRecorder rec;
    testing::internal::CaptureStdout();
    setfailat_p(0);
    const int status = solvemod_p(storeview_p());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(model.hbw, 2 * nnd);
    EXPECT_EQ(rec.of_shape(2), (std::vector<Recorded>{failure(401)}));
    EXPECT_EQ(requests_p(), 1);  // the right-hand side
    EXPECT_EQ(peakbytes_p() - held, 2 * static_cast<std::size_t>(nnd) * sizeof(double));
    EXPECT_EQ(liveblocks_p(), blocks);
    freemod_p();
}
