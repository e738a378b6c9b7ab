// The kernels of decomp_p and subst_p against the straightforward reference: the
// factor (every position of the band), the result, the failure detail, the solution and
// the notifications must be the same bits, on every kernel this processor has.  A
// kernel that the processor lacks is skipped, unless TELVORA_REQUIRE_KERNELS names it
// (e.g. "avx512,avx2"): then its absence fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "equations/bandsolver.h"
#include "equations/bandsolver_config.h"
#include "model/memory.h"
#include "notices.h"

namespace {

using Vec = std::vector<double>;

// Deterministic numbers in [-1, 1) with full mantissas.
struct Lcg {
    std::uint64_t x;
    double next()
    {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(x >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

// A random symmetric, strictly diagonally dominant band (hence positive definite).
// About a fifth of the off-diagonal entries are +0 or -0, so that exact zeros and
// their signs pass through the products; positions beyond the last column are zero.
Vec random_spd_band(int n, int hbw, std::uint64_t seed)
{
    const std::size_t w = static_cast<std::size_t>(hbw);
    Vec band(static_cast<std::size_t>(n) * w, 0.0);
    Vec rowsum(static_cast<std::size_t>(n), 0.0);
    Lcg rng{seed};
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        for (std::size_t d = 1; d < w && i + d < static_cast<std::size_t>(n); ++d) {
            double v = rng.next();
            if (v > 0.8) {
                v = 0.0;
            } else if (v < -0.8) {
                v = -0.0;
            }
            band[i * w + d] = v;
            rowsum[i] += v < 0 ? -v : v;
            rowsum[i + d] += v < 0 ? -v : v;
        }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        band[i * w] = rowsum[i] + 0.5 + 0.5 * rng.next();
    return band;
}

bool same_bits(const Vec& a, const Vec& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Index of the first position whose bits differ, or -1.
long first_difference(const Vec& a, const Vec& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return static_cast<long>(i);
    return -1;
}

struct KernelChoice {
    ~KernelChoice() { setbandkernel_p(0); }
};

bool same_failure(const DecompFailure& a, const DecompFailure& b)
{
    return a.row == b.row && a.reason == b.reason && std::memcmp(&a.pivot, &b.pivot, sizeof a.pivot) == 0 &&
           std::memcmp(&a.smallest, &b.smallest, sizeof a.smallest) == 0;
}

// Factorises (and, on success, solves) band with the reference and with every
// available kernel and expects the same bits and notifications, and no block held
// afterwards.  With starve, decomp_p's work block is refused.
void expect_identical(const Vec& K, int n, int hbw, double ratio, int expected_result, bool starve = false)
{
    Vec ref = K;
    std::vector<Recorded> ref_notes;
    int ref_result;
    DecompFailure ref_why{};
    {
        NoticeRecorder rec;
        ref_result = decomp_ref_p(ref.data(), n, hbw, ratio, &ref_why);
        ref_notes = rec.all();
    }
    ASSERT_EQ(ref_result, expected_result) << "the fixture does not do what it should";

    // Two right-hand sides, and the first of them alone (its own path).
    const int nrhs = 2;
    Vec f(static_cast<std::size_t>(n) * nrhs), f1(static_cast<std::size_t>(n));
    Lcg rng{99};
    for (double& x : f) x = rng.next();
    for (std::size_t r = 0; r < f1.size(); ++r) f1[r] = f[r * nrhs];
    Vec u_ref(f.size(), 0.0), u1_ref(f1.size(), 0.0);
    if (ref_result) {
        subst_ref_p(ref.data(), f.data(), u_ref.data(), n, hbw, nrhs);
        subst_ref_p(ref.data(), f1.data(), u1_ref.data(), n, hbw, 1);
    }

    KernelChoice restore;
    for (int kernel = BAND_PLAIN; kernel <= kBandKernels; ++kernel) {
        if (!setbandkernel_p(kernel)) continue;
        SCOPED_TRACE(::testing::Message() << "kernel " << bandkernelname_p(kernel));
        Vec band = K;
        NoticeRecorder rec;
        const long held = liveblocks_p();
        if (starve) setfailat_p(1);
        DecompFailure why{7, 7, 7.0, 7.0};
        EXPECT_EQ(decomp_p(band.data(), n, hbw, ratio, &why), ref_result);
        setfailat_p(0);
        EXPECT_TRUE(same_failure(why, ref_why)) << "row " << why.row << " reason " << why.reason << ", expected row "
                                                << ref_why.row << " reason " << ref_why.reason;
        EXPECT_EQ(liveblocks_p(), held);
        EXPECT_TRUE(same_bits(band, ref)) << "first differing position " << first_difference(band, ref);
        EXPECT_EQ(rec.all(), ref_notes);
        if (!ref_result) continue;
        Vec u(f.size(), 0.0);
        subst_p(band.data(), f.data(), u.data(), n, hbw, nrhs);
        EXPECT_TRUE(same_bits(u, u_ref)) << "first differing entry " << first_difference(u, u_ref);
        Vec u1(f1.size(), 0.0);
        subst_p(band.data(), f1.data(), u1.data(), n, hbw, 1);
        EXPECT_TRUE(same_bits(u1, u1_ref)) << "one right-hand side, first differing entry "
                                           << first_difference(u1, u1_ref);
    }
}

}  // namespace

// n below, at and above hbw.  The widest bands keep n small so that the reference stays
// quick in debug builds; their tiles are the same as those of narrower bands.
TEST(BandSolverIdentity, RandomPositiveDefiniteBands)
{
    struct Shape {
        int hbw;
        std::vector<int> ns;
    } shapes[] = {
        {1, {1, 5, 1000}},      {2, {1, 2, 3, 1000}},  {3, {2, 3, 500}},
        {7, {1, 5, 7, 301}},    {8, {5, 8, 9, 302}},   {9, {5, 9, 303}},
        {16, {10, 16, 17, 401}}, {33, {20, 33, 299}},   {64, {40, 64, 65, 300}},
        {255, {100, 255, 390}}, {256, {100, 256, 389}}, {1000, {150}},
        {1024, {130}},          {2048, {90}},         {200, {60, 200, 263}},
        {390, {400}},  {447, {150}}, {448, {150}},  // taller blocks from hbw 448 on
        {580, {700}},  // the rows above a block are packed in several parts
    };
    std::uint64_t seed = 1;
    for (const Shape& shape : shapes)
        for (int n : shape.ns) {
            SCOPED_TRACE(::testing::Message() << "n " << n << " hbw " << shape.hbw);
            expect_identical(random_spd_band(n, shape.hbw, seed++), n, shape.hbw, 1e-8, 1);
        }
}

// Failures of the positivity and of the ratio test at rows inside and at the edges of
// the tiles: the rows above hold the same U, the rest the untouched K.
TEST(BandSolverIdentity, FailingPivots)
{
    struct Case {
        int n, hbw, row;
        bool ratio_test;  // false: the reduced pivot is made negative
    } cases[] = {
        {40, 16, 0, false}, {40, 16, 1, false}, {40, 16, 2, true},  {40, 16, 3, false},
        {40, 16, 4, true},  {40, 16, 5, false}, {40, 16, 7, true},  {40, 16, 39, false},
        {60, 9, 21, true},  {60, 33, 30, false}, {60, 33, 59, true}, {10, 64, 6, false},
        {200, 64, 131, true}, {50, 3, 17, false}, {30, 1, 12, false},
        // Wide bands factorise blocks of several row tiles side by side: failures in a
        // block's first, middle and last tile.
        {150, 128, 17, true}, {200, 130, 10, true}, {200, 130, 38, false}, {120, 200, 16, false},
        // The widest bands go in blocks of rows with packed operands (rows 1-36, 37-72, ...;
        // from hbw 448 on 1-72, 73-144, ...): failures at a block's first, middle and last
        // row, in a short last block, and where the rows above a block are packed in
        // several parts (n 700, hbw 580 from row 577 on).
        {150, 200, 25, true}, {150, 200, 30, false}, {150, 200, 48, false}, {130, 200, 127, true},
        {400, 390, 385, false}, {400, 390, 393, true},
        {150, 200, 36, false}, {150, 200, 37, true}, {150, 200, 72, true},
        {160, 700, 72, false}, {160, 700, 73, true}, {160, 700, 110, false}, {160, 700, 155, true},
        {700, 580, 660, false},
    };
    const double ratio = 1e-2;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n " << c.n << " hbw " << c.hbw << " row " << c.row);
        const std::size_t w = static_cast<std::size_t>(c.hbw);
        Vec K = random_spd_band(c.n, c.hbw, 1000 + c.row);
        // The reduced pivots of the intact matrix tell how far to lower the diagonal.
        Vec U = K;
        ASSERT_EQ(decomp_ref_p(U.data(), c.n, c.hbw, ratio), 1);
        const std::size_t d = static_cast<std::size_t>(c.row) * w;
        const double g = U[d] * U[d];
        double gmin = g;
        for (int r = 1; r < c.row; ++r) {
            const double p = U[r * w] * U[r * w];
            if (p < gmin) gmin = p;
        }
        K[d] -= c.ratio_test ? g - 1e-3 * gmin : 1.5 * g;
        expect_identical(K, c.n, c.hbw, ratio, 0);
        // It failed where it should: that row's diagonal still holds K.
        Vec band = K;
        decomp_p(band.data(), c.n, c.hbw, ratio);
        EXPECT_EQ(band[d], K[d]);
        if (c.row > 0) {
            EXPECT_NE(band[d - w], K[d - w]);
        }
    }
}

// The widest bands keep their finished rows in a work block as well; without it they
// take the tiles of the narrower bands, with the same bits.
TEST(BandSolverIdentity, WidestBandsWithoutTheirWorkBlock)
{
    expect_identical(random_spd_band(300, 256, 7), 300, 256, 1e-8, 1, true);
    expect_identical(random_spd_band(130, 1024, 8), 130, 1024, 1e-8, 1, true);
    Vec K = random_spd_band(150, 200, 9);
    K[40 * 200] = -1.0;  // fails at row 40
    expect_identical(K, 150, 200, 1e-8, 0, true);
}

namespace {

using Shape = std::pair<int, int>;  // n, hbw

// The band widths at which a kernel's tuning line changes path or size, each with the
// widths on either side, and for each width the heights that fill its tiles and blocks
// exactly, by one row more or less, and with several parts of the rows above a block.
std::set<Shape> tuning_edges(const BandTuning& c)
{
    const int w = c.w, nr = c.w * c.nv, nrp = c.w * c.pv, mr = kTileRows;
    const int narrow = static_cast<int>(c.narrow), tiles_from = static_cast<int>(c.tiles_from),
              packed = static_cast<int>(c.packed_min), wide = static_cast<int>(c.block_wide_from),
              chunk = static_cast<int>(c.chunk), chunk_wide = static_cast<int>(c.chunk_wide_from),
              fetch = static_cast<int>(c.fetch_from);
    std::set<Shape> shapes;
    auto add = [&](int hbw, std::vector<int> ns) {
        if (hbw < 1) return;
        for (int n : ns)
            if (n >= 1) shapes.insert({n, hbw});
    };
    // Rows held in vectors: one vector more or less per row.
    for (int hbw : {w - 1, w, w + 1, 2 * w, 2 * w + 1, narrow, narrow + 1}) add(hbw, {hbw - 1, hbw + 1, 3 * hbw + 2});
    // Tiles of mr rows by nr columns, alone and side by side in blocks.
    for (int hbw : {nr - 1, nr, nr + 1, tiles_from - 1, tiles_from})
        add(hbw, {mr, 1 + mr * c.tiles, 1 + 2 * mr * c.tiles + mr - 1, 2 * hbw + 3});
    // Packed blocks: full and short last blocks, one column tile more, the taller blocks.
    for (int hbw : {packed - 1, packed, packed + nrp, wide - 1, wide}) {
        const int rows = hbw >= wide ? static_cast<int>(c.block) : static_cast<int>(c.block_narrow);
        add(hbw, {rows, 1 + rows, 1 + 2 * rows, 2 + 2 * rows + c.mp, hbw + rows / 2});
    }
    // The rows above a block packed in two parts: below and from chunk_wide on.
    const int rows_narrow = static_cast<int>(c.block_narrow), rows_wide = static_cast<int>(c.block);
    for (int hbw : {chunk / 2 + 2 + nrp, chunk_wide - 1}) add(hbw, {chunk / 2 + 2 * rows_narrow + 3});
    for (int hbw : {chunk_wide, chunk + 2}) add(hbw, {hbw < chunk + 2 ? hbw / 4 : chunk + 2 * rows_wide + 32});
    // The blocks that fetch the rows above ahead, and the last ones that do not.
    for (int hbw : {fetch - 1, fetch}) add(hbw, {2 * rows_wide + 3});
    return shapes;
}

}  // namespace

// Every path and size edge of every kernel's tuning line, so that changing a constant
// moves its test along.
TEST(BandSolverIdentity, TileEdgesOfTheTuningTable)
{
    std::set<Shape> shapes;
    for (const BandTuning& c : kBandTuning) {
        const std::set<Shape> s = tuning_edges(c);
        shapes.insert(s.begin(), s.end());
    }
    std::uint64_t seed = 500;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(::testing::Message() << "n " << s.first << " hbw " << s.second);
        expect_identical(random_spd_band(s.first, s.second, seed++), s.first, s.second, 1e-8, 1);
    }
}

// Pivots failing at the first and last rows of the tiles and blocks of every kernel's
// tuning line, by each of the two tests.
TEST(BandSolverIdentity, FailuresAtTheTuningTableEdges)
{
    std::set<std::pair<int, int>> cases;  // hbw, row
    for (const BandTuning& c : kBandTuning) {
        const int mr = kTileRows, tiles = mr * c.tiles;
        for (int row : {mr, mr + 1, tiles, tiles + 1}) cases.insert({static_cast<int>(c.tiles_from), row});
        for (std::size_t hbw : {c.packed_min, c.block_wide_from}) {
            const int rows = static_cast<int>(hbw >= c.block_wide_from ? c.block : c.block_narrow);
            for (int row : {1, rows, rows + 1, 2 * rows - 1}) cases.insert({static_cast<int>(hbw), row});
        }
    }
    const double ratio = 1e-2;
    int k = 0;
    for (const auto& c : cases) {
        const int hbw = c.first, row = c.second, n = row + hbw / 2 + 10;
        const bool ratio_test = ++k % 2 == 0 && row >= 2;  // row 1 only starts the minimum
        SCOPED_TRACE(::testing::Message() << "n " << n << " hbw " << hbw << " row " << row
                                          << (ratio_test ? " (ratio)" : " (not positive)"));
        const std::size_t w = static_cast<std::size_t>(hbw), d = static_cast<std::size_t>(row) * w;
        Vec K = random_spd_band(n, hbw, 3000 + static_cast<std::uint64_t>(k));
        Vec U = K;
        ASSERT_EQ(decomp_ref_p(U.data(), n, hbw, ratio), 1);
        double gmin = U[w] * U[w];
        for (int r = 2; r < row; ++r) gmin = std::min(gmin, U[r * w] * U[r * w]);
        const double g = U[d] * U[d];
        K[d] -= ratio_test ? g - 1e-3 * gmin : 1.5 * g;
        expect_identical(K, n, hbw, ratio, 0);
        DecompFailure why{};
        Vec band = K;
        decomp_ref_p(band.data(), n, hbw, ratio, &why);
        EXPECT_EQ(why.row, row);
        EXPECT_EQ(why.reason, ratio_test ? 2 : 1);
    }
}

// Which kernels this machine runs; those that TELVORA_REQUIRE_KERNELS names must be there.
TEST(BandSolverIdentity, KernelsOfThisMachine)
{
    const char* required = std::getenv("TELVORA_REQUIRE_KERNELS");
    std::set<std::string> names;
    if (required) {
        std::stringstream list(required);
        std::string name;
        while (std::getline(list, name, ','))
            if (!name.empty()) names.insert(name);
    }
    KernelChoice restore;
    std::string missing;
    for (int kernel = BAND_PLAIN; kernel <= kBandKernels; ++kernel) {
        const std::string name = bandkernelname_p(kernel);
        const bool there = setbandkernel_p(kernel) == 1;
        if (names.erase(name) && !there) ADD_FAILURE() << "required kernel " << name << " is not available";
        if (!there) missing += (missing.empty() ? "" : ", ") + name;
    }
    for (const std::string& name : names) ADD_FAILURE() << "TELVORA_REQUIRE_KERNELS names no kernel: " << name;
    if (!missing.empty()) GTEST_SKIP() << "not on this machine, so not checked for identity: " << missing;
}
