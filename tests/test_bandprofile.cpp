/*
 * Checks the half bandwidth computed from element connectivity and coupling labels, then the index
 * at which a pair of equations is stored in the band. Both depend on the same labels: a nonzero
 * entry in li sends a slave equation to its master, which can widen the band and move an entry to
 * another row.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/analysis.h"

namespace {

using Ints = std::vector<int>;

}  // namespace

// The arrays are sized exactly, so the sanitizer build catches any read past an
// element's km row or past li.
TEST(BandProfile, HalfBandwidthFromConnectivityAndCoupling)
{
    struct Case {
        const char* name;
        int nel, npe, ndof, nnd;
        Ints km, et, li;  // et empty: all typed automatically; li empty: no coupling
        int hbw;
    };
    // The width is ndof * (highest node - lowest node + 1), the largest over the elements, or ndof
    // without elements. A master's node counts beside the slave's own: in "slave at second
    // position" node 1 leads to node 5, giving 5 - 1 + 1 = 5.
    const Case cases[] = {
        {"chain", 3, 2, 2, 4, {1, 2, 2, 3, 3, 4}, {}, {}, 4},
        {"single long element", 1, 2, 2, 4, {1, 4}, {}, {}, 8},
        {"listed backwards", 1, 2, 2, 4, {4, 1}, {}, {}, 8},
        {"no elements", 0, 2, 3, 5, {}, {}, {}, 3},
        {"coupling widens", 2, 2, 2, 4, {1, 2, 3, 4}, {}, {6, 0, 0, 0, 0, 0, 0, 0}, 8},
        {"slave at second position", 1, 2, 1, 5, {3, 1}, {}, {4, 0, 0, 0, 0}, 5},
        {"typed: only its nodes count", 1, 3, 2, 9, {1, 2, 9}, {10, 2, 0, 0, 0}, {}, 4},
        {"automatic: all positions", 1, 3, 2, 9, {1, 2, 9}, {0, 2, 0, 0, 0}, {}, 18},
        {"typed with one node", 1, 3, 2, 9, {1, 9, 5}, {10, 1, 0, 0, 0}, {}, 2},
        {"typed with no node", 1, 3, 2, 9, {1, 9, 5}, {10, 0, 0, 0, 0}, {}, 2},
        {"count beyond the row", 1, 2, 2, 4, {1, 3}, {10, 5, 0, 0, 0}, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ints et = c.et.empty() ? Ints(5 * c.nel, 0) : c.et;
        Ints li = c.li.empty() ? Ints(c.ndof * c.nnd, 0) : c.li;
        // Starts at a value no case expects, so the check below proves n was set.
        int n = -1;
        EXPECT_EQ(calchbw_p(c.km.data(), et.data(), li.data(), c.nel, c.npe, c.ndof, c.nnd, n),
                  c.hbw);
        EXPECT_EQ(n, c.ndof * c.nnd);
    }
}

TEST(BandProfile, PositionsGoToMasters)
{
    const Ints li = {6, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        int i, j;
        std::size_t pos;
    };
    // Masters are taken first, then the smaller index is the row: (1, 0) becomes (1, 6), at 1 * 8
    // + 5 = 13.
    const Case cases[] = {{0, 3, 27}, {1, 0, 13}, {0, 0, 48}, {2, 2, 16}, {5, 3, 26}, {3, 5, 26}};
    for (const Case& c : cases)
        EXPECT_EQ(bandpos_p(li.data(), c.i, c.j, 8), c.pos) << c.i << "," << c.j;
}

// Positions beyond 32 bits: row 300000 of a band 20000 wide.
TEST(BandProfile, PositionsAreNotTruncated)
{
    if (sizeof(std::size_t) < 8) GTEST_SKIP() << "32-bit size_t";
    const Ints li(300002, 0);
    // 300000 * 20000 + 1 exceeds 2^32, so 32-bit arithmetic would wrap.
    EXPECT_EQ(static_cast<std::uint64_t>(bandpos_p(li.data(), 300001, 300000, 20000)),
              std::uint64_t{6000000001});
}
