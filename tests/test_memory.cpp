#include <gtest/gtest.h>

#include <cstdint>

#include "model/memory.h"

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
