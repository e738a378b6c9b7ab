// Band solver: Cholesky factorisation K = U^T U of the upper band in place, with the
// pivot-ratio test, and forward/back substitution.
//
// Band storage: row r holds K(r, r .. r+hbw-1) at r*hbw .. r*hbw+hbw-1.  Entry (k, c)
// therefore lies at k*(hbw-1) + c: seen with the stride s = hbw-1 the band is an
// ordinary strided matrix M(k, c), valid for k <= c <= k+s.
//
// Every entry receives its products in ascending k, each as a separate multiply and
// subtract (no fused multiply-add), whatever the kernel: the factor, the failing row
// and the result are the same bits on every path (plain C++, SSE2, AVX2; chosen at run
// time).  The factorisation is left-looking: narrow bands go row by row with the row
// in vector registers, wider ones in tiles of MR rows by NR columns, each computed from
// K and the finished rows above, and the widest in blocks of rows whose operands are
// packed into small static buffers (the module is single-threaded), the finished rows
// also kept by column tiles in a work block of the factorisation.  Nothing of a row
// is stored before its pivot has passed, so after a failure the rows above the failing
// row hold U and the rest of the band still holds K, as with the straightforward loops.
//
// The substitution keeps the order of the definition, in which every unknown waits for
// the one before it; it is tuned to run at that chain's pace.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "equations/equations.h"
#include "model/memory.h"
#include "report/report.h"

using std::size_t;

#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__)))
#define TELVORA_SSE2_KERNEL 1
// Windows toolchains do not align the stack for 32-byte spills.
#if !defined(_WIN32)
#define TELVORA_AVX2_KERNEL 1
#endif
#define TELVORA_INLINE inline __attribute__((always_inline))
#else
#define TELVORA_INLINE inline
#endif

// Cache hints (nothing where the compiler has none).  TELVORA_FETCH names entry index of
// base by address only, so it may lie past the array, where the hint does nothing.
#if defined(__GNUC__)
#define TELVORA_PREFETCH(p) __builtin_prefetch(p, 0, 2)
#define TELVORA_FETCH(base, index, rw)                                                       \
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + \
                                                     (index) * sizeof(double)),               \
                       rw, 3)
#else
#define TELVORA_PREFETCH(p) ((void)0)
#define TELVORA_FETCH(base, index, rw) ((void)0)
#endif

namespace {

constexpr int kPlain = 1, kSse2 = 2, kAvx2 = 3;
int forced_kernel = 0;

bool kernel_available(int kernel)
{
    switch (kernel) {
    case kPlain:
        return true;
#if defined(TELVORA_SSE2_KERNEL)
    case kSse2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
#endif
#if defined(TELVORA_AVX2_KERNEL)
    case kAvx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#endif
    default:
        return false;
    }
}

int chosen_kernel()
{
    if (forced_kernel != 0) return forced_kernel;
    static const int best = kernel_available(kAvx2) ? kAvx2 : kernel_available(kSse2) ? kSse2 : kPlain;
    return best;
}

// The last failed pivot test; every path that fails ends with the test of the failing
// row, so decomp_p reports it from here.
DecompFailure lastfail = {-1, 0, 0.0, 0.0};

bool pivot_fails(int reason, double g, size_t i, double gm)
{
    lastfail = DecompFailure{static_cast<int>(i), reason, g, gm};
    return false;
}

// The pivot tests of row i >= 1 with its reduced diagonal g: positive, and from row 2
// on at least ratio times the smallest pivot of the rows from 1 on, which gm keeps.
TELVORA_INLINE bool pivot_passes(double g, size_t i, double ratio, double& gm)
{
    if (!(g > 0.0)) return pivot_fails(1, g, i, i == 1 ? 0.0 : gm);
    if (i == 1) {
        gm = g;
    } else {
        if (!(g >= ratio * gm)) return pivot_fails(2, g, i, gm);  // also fails when unordered
        if (g < gm) gm = g;
    }
    return true;
}

// Rows first..n-1 of the general case, one row at a time in the order of the
// definition.  Serves narrow bands and finishes a tile whose pivots fail.
int rows_straight(double* band, size_t n, size_t w, double ratio, size_t first, double& gmin)
{
    for (size_t r = first; r < n; ++r) {
        if (stopsoon_p()) return 0;  // the host's interrupt
        const size_t k0 = r + 1 >= w ? r + 1 - w : 0;
        double g = band[r * w];
        for (size_t k = k0; k < r; ++k) {
            const double ukr = band[k * w + (r - k)];
            g -= ukr * ukr;
        }
        if (!pivot_passes(g, r, ratio, gmin)) return 0;
        const double root = std::sqrt(g);
        band[r * w] = root;
        const double h = 1.0 / root;
        for (size_t j = r + 1; j < r + w; ++j) {
            const size_t kj0 = j + 1 >= w ? j + 1 - w : 0;
            double sum = band[r * w + (j - r)];
            for (size_t k = kj0; k < r; ++k) sum -= band[k * w + (r - k)] * band[k * w + (j - k)];
            band[r * w + (j - r)] = sum * h;
        }
        msg_p(50, static_cast<int>(r + 1), 0);
    }
    return 1;
}

// Vector operations of a kernel: V holds W doubles, a tile row holds NV vectors.  The
// packed blocks use tiles of MP rows by PV vectors, of which PK vectors of a row above
// stay in registers (see opaque_zeros).  Vectors pass by reference only, so that no
// vector type crosses a call boundary.
struct PlainOps {
    using V = double;
    static constexpr int W = 1, NV = 4, MP = 4, PV = 4, PK = 4;
    static TELVORA_INLINE void load(V& v, const double* p) { v = *p; }
    static TELVORA_INLINE void store(double* p, const V& v) { *p = v; }
    static TELVORA_INLINE double get(const V& v, int) { return v; }
    static TELVORA_INLINE void set(V& v, int, double x) { v = x; }
};

#if defined(TELVORA_SSE2_KERNEL)
typedef double v2d __attribute__((vector_size(16)));
typedef double v2du __attribute__((vector_size(16), aligned(8), may_alias));
typedef double v4d __attribute__((vector_size(32)));
typedef double v4du __attribute__((vector_size(32), aligned(8), may_alias));

struct Sse2Ops {
    using V = v2d;
    static constexpr int W = 2, NV = 2, MP = 6, PV = 2, PK = 2;
    static TELVORA_INLINE void load(V& v, const double* p) { v = *reinterpret_cast<const v2du*>(p); }
    static TELVORA_INLINE void store(double* p, const V& v) { *reinterpret_cast<v2du*>(p) = v; }
    static TELVORA_INLINE double get(const V& v, int l) { return v[l]; }
    static TELVORA_INLINE void set(V& v, int l, double x) { v[l] = x; }
};

struct Avx2Ops {
    using V = v4d;
    // Packed tiles of 4 x 12: the 12 accumulators, two vectors of the row above, the
    // broadcast and a product fill the 16 registers; the third vector is read for each
    // tile row as a memory operand.  Without fused multiply-add this takes fewer
    // instructions per product than 6 x 8 tiles (one broadcast per 3 vectors, not 2).
    static constexpr int W = 4, NV = 2, MP = 4, PV = 3, PK = 2;
    static TELVORA_INLINE void load(V& v, const double* p) { v = *reinterpret_cast<const v4du*>(p); }
    static TELVORA_INLINE void store(double* p, const V& v) { *reinterpret_cast<v4du*>(p) = v; }
    static TELVORA_INLINE double get(const V& v, int l) { return v[l]; }
    static TELVORA_INLINE void set(V& v, int l, double x) { v[l] = x; }
};
#endif

constexpr int MR = 4;         // rows per tile
constexpr int kMaxTiles = 4;  // row tiles per block
constexpr size_t kNarrow = 24;  // widest band done row by row in vectors

#if defined(__GNUC__) && !defined(__clang__)
#define TELVORA_UNROLL _Pragma("GCC unroll 8")
#else
#define TELVORA_UNROLL
#endif

// One tile of MR rows: the reciprocals of its roots and its part of U above the
// diagonal inside the tile, both known after its first column tile.
struct RowTile {
    size_t I;  // first row
    double h[MR];
    double utri[MR][MR];  // U(I+t, I+u), t < u
};

// acc[t] -= b * a_t for rows k = k0..k1-1 ascending, all lanes: a_t is row k's entry in
// column I+t, b its entries in the NR columns from J.
template <class O>
TELVORA_INLINE void full_rows(typename O::V (&acc)[MR][O::NV], const double* band, size_t s, size_t I,
                              size_t J, size_t k0, size_t k1)
{
    using V = typename O::V;
    const double* a = band + k0 * s + I;
    const double* b = band + k0 * s + J;
    for (size_t c = k1 - k0; c > 0; --c, a += s, b += s) {
        const double a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        TELVORA_UNROLL
        for (int v = 0; v < O::NV; ++v) {
            V bv;
            O::load(bv, b + v * O::W);
            acc[0][v] = acc[0][v] - bv * a0;
            acc[1][v] = acc[1][v] - bv * a1;
            acc[2][v] = acc[2][v] - bv * a2;
            acc[3][v] = acc[3][v] - bv * a3;
        }
    }
}

// Computes the column tile of NR columns from J of row tile T: K, minus the products of
// the finished rows above the tile (k ascending), minus those of the tile's own rows
// above each row, times the row's reciprocal root.  The column tile that holds the
// tile's diagonal (First; the diagonal of row t in lane D0+t) also forms and tests the
// pivots and stores nothing if one fails (result false).
template <class O, bool First, int D0>
TELVORA_INLINE bool tile_step(double* band, size_t w, size_t J, RowTile& T, double ratio, double& gm)
{
    using V = typename O::V;
    constexpr int W = O::W, NV = O::NV, NR = W * NV;
    static_assert(D0 + MR <= NR, "the diagonal block lies in the column tile");
    const size_t s = w - 1, I = T.I;
    const double ds = static_cast<double>(s);

    // A product left out becomes +0, and x - (+0) is x for every x (-0 included).
    const V zero = {};
    // Lane l of vector v is column J + v*W + l; entry (i, j) exists for i <= j <= i+s.
    V col[NV];
    {
        double c[NR];
        for (int l = 0; l < NR; ++l) c[l] = static_cast<double>(J + static_cast<size_t>(l));
        TELVORA_UNROLL
        for (int v = 0; v < NV; ++v) O::load(col[v], c + v * W);
    }

    V acc[MR][NV] = {};
    TELVORA_UNROLL
    for (int t = 0; t < MR; ++t)
        TELVORA_UNROLL
        for (int v = 0; v < NV; ++v) {
            const size_t i = I + static_cast<size_t>(t), j0 = J + static_cast<size_t>(v * W);
            if (j0 >= i && j0 + W - 1 <= i + s) {
                O::load(acc[t][v], band + i * s + j0);
            } else {
                TELVORA_UNROLL
                for (int l = 0; l < W; ++l) {
                    const size_t j = j0 + static_cast<size_t>(l);
                    O::set(acc[t][v], l, j >= i && j <= i + s ? band[i * s + j] : 0.0);
                }
            }
        }

    // Column j takes row k only if j <= k+s; below kfull some lanes are left out.
    const size_t kmin = J > s ? J - s : 0;
    size_t kfull = J + NR - 1 > s ? J + NR - 1 - s : 0;
    if (kfull < kmin) kfull = kmin;
    if (kfull > I) kfull = I;
    for (size_t k = kmin; k < kfull; ++k) {
        const double* row = band + k * s;
        const double lim = static_cast<double>(k) + ds;
        TELVORA_UNROLL
        for (int v = 0; v < NV; ++v) {
            V b;
            O::load(b, row + J + static_cast<size_t>(v * W));
            const auto in = col[v] <= lim;
            TELVORA_UNROLL
            for (int t = 0; t < MR; ++t) {
                const V p = b * row[I + static_cast<size_t>(t)];
                acc[t][v] = acc[t][v] - (in ? p : zero);
            }
        }
    }
    full_rows<O>(acc, band, s, I, J, kfull, I);

    // The tile's own rows, top to bottom.
    TELVORA_UNROLL
    for (int t = 0; t < MR; ++t) {
        const size_t i = I + static_cast<size_t>(t);
        TELVORA_UNROLL
        for (int q = 0; q < t; ++q) {
            const double lim = static_cast<double>(I + static_cast<size_t>(q)) + ds;
            TELVORA_UNROLL
            for (int v = 0; v < NV; ++v) {
                const auto in = col[v] <= lim;
                const V p = acc[q][v] * T.utri[q][t];
                acc[t][v] = acc[t][v] - (in ? p : zero);
            }
        }
        if (First) {
            const double g = O::get(acc[t][(D0 + t) / W], (D0 + t) % W);
            if (!pivot_passes(g, i, ratio, gm)) return false;
            const double root = std::sqrt(g);
            T.h[t] = 1.0 / root;
            TELVORA_UNROLL
            for (int v = 0; v < NV; ++v) acc[t][v] = acc[t][v] * T.h[t];
            O::set(acc[t][(D0 + t) / W], (D0 + t) % W, root);
            TELVORA_UNROLL
            for (int u = t + 1; u < MR; ++u) T.utri[t][u] = O::get(acc[t][(D0 + u) / W], (D0 + u) % W);
        } else {
            TELVORA_UNROLL
            for (int v = 0; v < NV; ++v) acc[t][v] = acc[t][v] * T.h[t];
        }
    }

    TELVORA_UNROLL
    for (int t = 0; t < MR; ++t)
        TELVORA_UNROLL
        for (int v = 0; v < NV; ++v) {
            const size_t i = I + static_cast<size_t>(t), j0 = J + static_cast<size_t>(v * W);
            if (j0 >= i && j0 + W - 1 <= i + s) {
                O::store(band + i * s + j0, acc[t][v]);
            } else {
                TELVORA_UNROLL
                for (int l = 0; l < W; ++l) {
                    const size_t j = j0 + static_cast<size_t>(l);
                    if (j >= i && j <= i + s) band[i * s + j] = O::get(acc[t][v], l);
                }
            }
        }
    return true;
}

// Rows 1..n-1 of the general case (row 0 is done) for narrow bands, one row at a time
// with the whole row in NVR vectors: lane l of vector v is column r + v*W + l.  Row k
// above adds its products to the lanes it reaches (columns up to k+s).  Requires
// hbw <= NVR*W < 2*hbw, so that every vector read lies inside the band array.
template <class O, int NVR>
TELVORA_INLINE int rows_vector(double* band, size_t n, size_t w, double ratio, double& gmin)
{
    using V = typename O::V;
    constexpr int W = O::W;
    constexpr size_t L = static_cast<size_t>(NVR * W);
    const size_t s = w - 1;
    const V zero = {};
    V off[NVR];
    {
        double c[L];
        for (size_t l = 0; l < L; ++l) c[l] = static_cast<double>(l);
        TELVORA_UNROLL
        for (int v = 0; v < NVR; ++v) O::load(off[v], c + v * W);
    }

    for (size_t r = 1; r < n; ++r) {
        if (stopsoon_p()) return 0;  // the host's interrupt
        double* row = band + r * w;  // K(r, r + lane)
        V acc[NVR] = {};
        TELVORA_UNROLL
        for (int v = 0; v < NVR; ++v) {
            const size_t l0 = static_cast<size_t>(v * W);
            if (l0 + W <= w) {
                O::load(acc[v], row + l0);
            } else {
                TELVORA_UNROLL
                for (int l = 0; l < W; ++l) O::set(acc[v], l, l0 + static_cast<size_t>(l) < w ? row[l0 + static_cast<size_t>(l)] : 0.0);
            }
        }
        for (size_t k = r > s ? r - s : 0; k < r; ++k) {
            const double* rk = band + k * s + r;  // U(k, r + lane)
            const double a = rk[0];
            const double reach = static_cast<double>(s - (r - k));  // last lane row k reaches
            TELVORA_UNROLL
            for (int v = 0; v < NVR; ++v) {
                V b;
                O::load(b, rk + v * W);
                const V p = b * a;
                acc[v] = acc[v] - (off[v] <= reach ? p : zero);
            }
        }
        const double g = O::get(acc[0], 0);
        if (!pivot_passes(g, r, ratio, gmin)) return 0;
        const double root = std::sqrt(g);
        const double h = 1.0 / root;
        TELVORA_UNROLL
        for (int v = 0; v < NVR; ++v) acc[v] = acc[v] * h;
        O::set(acc[0], 0, root);
        TELVORA_UNROLL
        for (int v = 0; v < NVR; ++v) {
            const size_t l0 = static_cast<size_t>(v * W);
            if (l0 + W <= w) {
                O::store(row + l0, acc[v]);
            } else {
                TELVORA_UNROLL
                for (int l = 0; l < W; ++l)
                    if (l0 + static_cast<size_t>(l) < w) row[l0 + static_cast<size_t>(l)] = O::get(acc[v], l);
            }
        }
        msg_p(50, static_cast<int>(r + 1), 0);
    }
    return 1;
}

// Narrow bands through rows_vector with the fewest vectors that hold a row; returns -1
// when the band is too wide for it.
template <class O>
TELVORA_INLINE int rows_narrow(double* band, size_t n, size_t w, double ratio, double& gmin)
{
    constexpr size_t W = static_cast<size_t>(O::W);
    if (w < W) return -1;
    switch ((w + W - 1) / W) {
    case 1: return rows_vector<O, 1>(band, n, w, ratio, gmin);
    case 2: return rows_vector<O, 2>(band, n, w, ratio, gmin);
    case 3: return rows_vector<O, 3>(band, n, w, ratio, gmin);
    case 4: return rows_vector<O, 4>(band, n, w, ratio, gmin);
    case 5: return rows_vector<O, 5>(band, n, w, ratio, gmin);
    case 6: return rows_vector<O, 6>(band, n, w, ratio, gmin);
    case 7: return rows_vector<O, 7>(band, n, w, ratio, gmin);
    case 8: return rows_vector<O, 8>(band, n, w, ratio, gmin);
    default: return -1;
    }
}

// Rows 1..n-1 of the general case (row 0 is done).  Blocks of up to `tiles` row tiles
// walk the columns together, so that each column tile of the rows above is read once
// per block; the last rows that fill no tile go row by row.  Requires w >= NR, so that
// every vector read of a row lies inside the band array.
//
// A tile's pivots are tested before anything of it is stored.  When one fails, the
// rows of the block above that tile are finished up to the column tiles already done;
// they are completed one entry at a time, and the failing tile goes row by row, so the
// band ends in the same state as with the straightforward loops.
template <class O>
TELVORA_INLINE int decomp_tiles(double* band, size_t n, size_t w, double ratio, double& gmin, int tiles)
{
    constexpr int NR = O::W * O::NV;
    static_assert(NR == MR || NR == 2 * MR, "a tile's diagonal block lies in one column tile");
    const size_t s = w - 1;
    size_t R = 1;
    while (n - R >= static_cast<size_t>(MR)) {
        if (stop_p()) return 0;  // the host's interrupt, between blocks
        RowTile T[kMaxTiles] = {};
        int nt = 0;
        for (size_t I = R; nt < tiles && n - I >= static_cast<size_t>(MR); I += MR, ++nt) T[nt].I = I;
        const size_t end = R + static_cast<size_t>(nt * MR);  // past the block's last row
        const size_t cend = end - 1 + s;                      // its last column
        double gm = gmin;
        for (size_t J = R; J <= cend; J += NR)
            for (int t = 0; t < nt; ++t) {
                const size_t I = T[t].I;
                if (J + NR - 1 < I || J > I + MR - 1 + s) continue;
                const double before = gm;
                bool ok;
                if (J > I)
                    ok = tile_step<O, false, 0>(band, w, J, T[t], ratio, gm);
                else if (J == I)
                    ok = tile_step<O, true, 0>(band, w, J, T[t], ratio, gm);
                else
                    ok = tile_step<O, true, NR - MR>(band, w, J, T[t], ratio, gm);
                if (ok) continue;
                // Finish rows R..I-1 from column J+NR on, entry by entry.
                for (size_t i = R; i < I; ++i) {
                    const double h = T[(i - R) / MR].h[(i - R) % MR];
                    for (size_t j = J + NR; j <= i + s; ++j) {
                        const size_t k0 = j > s ? j - s : 0;
                        double sum = band[i * s + j];
                        for (size_t k = k0; k < i; ++k) sum -= band[k * s + i] * band[k * s + j];
                        band[i * s + j] = sum * h;
                    }
                    msg_p(50, static_cast<int>(i + 1), 0);
                }
                gmin = before;
                return rows_straight(band, n, w, ratio, I, gmin);
            }
        gmin = gm;
        for (size_t i = R; i < end; ++i) msg_p(50, static_cast<int>(i + 1), 0);
        R = end;
    }
    return rows_straight(band, n, w, ratio, R, gmin);
}

// Packed blocked factorisation for wide bands.
//
// Rows go in blocks of up to block_rows(w) rows.  All products from the finished rows
// above a block come first for every entry (they have the smaller k), then those from
// the block's own rows, so a block is done in two steps:
//  1. The block's first columns (its diagonal part, nd columns) are computed into the
//     scratch dg and factorised there, which proves the block's pivots before anything
//     of the block is stored.  If one fails, the band still holds K from the block's
//     first row on, and the straightforward loops redo the block up to the failing row.
//  2. The remaining columns are computed in place: K minus the products of the rows
//     above, then those of the block's own rows, times the row's reciprocal root.
// The rows above are taken in chunks of up to chunk_rows(w) rows.  A chunk's entries in
// the block's columns are packed per row tile (ap), and the rows above come for each
// column tile from its panel (see Panels), so that the register tiles stream both from
// contiguous memory.  The block's rows, once finished for a column tile, are appended
// to the panel for the row tiles below and the blocks that follow.  Every entry still
// receives its products one at a time in ascending k.
constexpr size_t kBlock = 72;        // rows per block of the widest bands
constexpr size_t kBlockNarrow = 36;  // and of the others
constexpr size_t kChunk = 1024;      // most rows above taken per packing
constexpr size_t kNrMax = 12;        // widest column tile
constexpr size_t kPackedMin = 192;   // narrowest band done this way (measured on an AMD EPYC)
// A block's diagonal part must lie inside its first row's band, and the column tiles
// read from the rows above may run a tile past a row's end but not past the array.
static_assert(kPackedMin > kBlock + 2 * kNrMax, "bands too narrow for the packed blocks");

// Every block reads the rows above it once from memory, so the widest bands take more
// rows at a time.  The block's own work (its diagonal part in dg, the products among its
// rows) grows with the square of its height, which narrower bands feel.  Each further
// chunk of the rows above loads, stores and packs the block's rows once more, hence
// chunks long enough for hbw 512 in one, and for hbw 1024 from hbw 768 on (all
// measured on an AMD EPYC).
size_t block_rows(size_t w)
{
    return w >= 448 ? kBlock : kBlockNarrow;
}

size_t chunk_rows(size_t w)
{
    return w >= 768 ? kChunk : kChunk / 2;
}

alignas(64) double ap[(kChunk + kBlock) * kBlock];
alignas(64) double dg[kBlock * kBlock];  // diagonal part of a block, row stride kBlock

// U by column tiles of nr columns (the tiles start at columns 1, 1+nr, ...).  Read in
// place, the rows above a column tile come with the band's stride, which the hardware
// neither foresees nor keeps apart in its caches; so the packed blocks also store each
// finished row by column tile.  The panel of the tile from column J holds row k's
// entries J..J+nr-1 (beyond the row's band, whatever the block computed there) at place
// k - first(J); first(J) lies kNrMax rows before the first row that reaches the tile,
// which leaves room for the rows of a row tile that reaches it only in part.  Only the
// tiles that a block can still read are kept, in a ring of slots.
struct Panels {
    double* data;
    size_t nr, slots, rows, s;
    size_t first(size_t J) const { return J > s + kNrMax ? J - s - kNrMax : 0; }
    double* at(size_t J, size_t k) const { return data + ((J / nr) % slots * rows + (k - first(J))) * nr; }
};

// The vectors of a row above from O::PK on find no register beside the accumulators:
// they are read again (from the first-level cache) for every tile row, which costs a
// load where keeping them would spill an accumulator.  Tile row t reads them at
// p + z[t], where z[t] are zeros the compiler cannot see through (the empty asm), so
// that it does not merge the loads back into one; set once per loop, they cost no
// instruction per row.
template <class O>
TELVORA_INLINE void opaque_zeros(size_t (&z)[O::MP])
{
    TELVORA_UNROLL
    for (int t = 0; t < O::MP; ++t) {
        z[t] = 0;
#if defined(__GNUC__)
        if (O::PK < O::PV && t > 0) __asm__ volatile("" : "+r"(z[t]));  // row 0 needs none
#endif
    }
}

// acc[t] -= a[t] * b for count rows of the packs, all lanes.
template <class O>
TELVORA_INLINE void packed_full(typename O::V (&acc)[O::MP][O::PV], const double* a, const double* b,
                                size_t count)
{
    using V = typename O::V;
    constexpr int MP = O::MP, NV = O::PV, NR = O::W * O::PV, PK = O::PK;
    size_t z[MP];
    opaque_zeros<O>(z);
    for (; count > 0; --count, a += MP, b += NR) {
        V bv[NV];
        TELVORA_UNROLL
        for (int v = 0; v < PK; ++v) O::load(bv[v], b + v * O::W);
        TELVORA_UNROLL
        for (int t = 0; t < MP; ++t) {
            const double at = a[t];
            TELVORA_UNROLL
            for (int v = PK; v < NV; ++v) O::load(bv[v], b + z[t] + v * O::W);
            TELVORA_UNROLL
            for (int v = 0; v < NV; ++v) acc[t][v] = acc[t][v] - bv[v] * at;
        }
    }
}

// The same for rows that reach only some lanes: lane l takes the row if l <= reach,
// and reach grows by one from row to row.  Only the vector that holds the row's last
// lane is masked; the vectors before it take the row whole, those after it are skipped
// (x - (+0) is x, so leaving a product out and adding +0 give the same bits).
template <class O>
TELVORA_INLINE void packed_masked(typename O::V (&acc)[O::MP][O::PV], const double* a, const double* b,
                                  size_t count, double reach, const typename O::V (&lane)[O::PV])
{
    using V = typename O::V;
    constexpr int MP = O::MP, NV = O::PV, W = O::W, NR = W * NV;
    const V zero = {};
    for (; count > 0; --count, a += MP, b += NR, reach += 1.0) {
        TELVORA_UNROLL
        for (int v = 0; v < NV; ++v) {
            if (reach < static_cast<double>(v * W)) break;  // nor the later vectors
            V bv;
            O::load(bv, b + v * W);
            if (reach >= static_cast<double>(v * W + W - 1)) {
                TELVORA_UNROLL
                for (int t = 0; t < MP; ++t) acc[t][v] = acc[t][v] - bv * a[t];
            } else {
                const auto in = lane[v] <= reach;
                TELVORA_UNROLL
                for (int t = 0; t < MP; ++t) {
                    const V p = bv * a[t];
                    acc[t][v] = acc[t][v] - (in ? p : zero);
                }
            }
        }
    }
}

// Loads rows of a tile: row t from p + t*stride, lanes lo[t]..hi[t] (others +0).
template <class O>
TELVORA_INLINE void tile_load(typename O::V (&acc)[O::MP][O::PV], const double* p, size_t stride,
                              const long (&lo)[O::MP], const long (&hi)[O::MP])
{
    constexpr int MP = O::MP, NV = O::PV, W = O::W, NR = W * NV;
    TELVORA_UNROLL
    for (int t = 0; t < MP; ++t) {
        const double* row = p + static_cast<size_t>(t) * stride;
        if (lo[t] <= 0 && hi[t] >= NR - 1) {
            TELVORA_UNROLL
            for (int v = 0; v < NV; ++v) O::load(acc[t][v], row + v * W);
        } else {
            TELVORA_UNROLL
            for (int v = 0; v < NV; ++v) {
                acc[t][v] = typename O::V{};
                for (int l = 0; l < W; ++l) {
                    const long c = v * W + l;
                    if (c >= lo[t] && c <= hi[t]) O::set(acc[t][v], l, row[c]);
                }
            }
        }
    }
}

template <class O>
TELVORA_INLINE void tile_store(double* p, size_t stride, const typename O::V (&acc)[O::MP][O::PV],
                               const long (&lo)[O::MP], const long (&hi)[O::MP])
{
    constexpr int MP = O::MP, NV = O::PV, W = O::W, NR = W * NV;
    TELVORA_UNROLL
    for (int t = 0; t < MP; ++t) {
        double* row = p + static_cast<size_t>(t) * stride;
        if (lo[t] <= 0 && hi[t] >= NR - 1) {
            TELVORA_UNROLL
            for (int v = 0; v < NV; ++v) O::store(row + v * W, acc[t][v]);
        } else {
            for (int v = 0; v < NV; ++v)
                for (int l = 0; l < W; ++l) {
                    const long c = v * W + l;
                    if (c >= lo[t] && c <= hi[t]) row[c] = O::get(acc[t][v], l);
                }
        }
    }
}

// Row tile T of the block packs its entries U(k, R+t0+u), u < MP, at ap + T*ap_tile<MP>,
// one group of MP per row k counted from the chunk's first row.
template <int MP>
constexpr size_t ap_tile = (kChunk + kBlock) * MP;

// Packs the rows above k = c0..c1-1 from the panels of the block's first columns; +0
// where the entry does not exist (those products are never taken).
template <class O>
TELVORA_INLINE void pack_above(const Panels& pn, size_t s, size_t R, size_t nb, size_t c0, size_t c1)
{
    constexpr int MP = O::MP, W = O::W;
    constexpr size_t NR = static_cast<size_t>(W * O::PV);
    const size_t cols = (nb + MP - 1) / MP * MP;
    for (size_t k = c0; k < c1; ++k) {
        const size_t reach = k + s - R;  // row k holds the block's columns up to this one
        double* const a = ap + (k - c0) * MP;
        if (NR % MP == 0 && MP % W == 0) {
            // Each row tile lies in one panel.
            for (size_t c = 0; c < cols; c += NR) {
                const double* const src = c <= reach ? pn.at(R + c, k) : nullptr;
                for (size_t u = 0; u < NR && c + u < cols; u += MP) {
                    const size_t t0 = c + u;
                    double* const d = a + t0 / MP * ap_tile<MP>;
                    if (t0 + MP <= nb && t0 + MP - 1 <= reach) {
                        TELVORA_UNROLL
                        for (int v = 0; v < MP / W; ++v) {
                            typename O::V x;
                            O::load(x, src + u + static_cast<size_t>(v * W));
                            O::store(d + v * W, x);
                        }
                    } else {
                        for (size_t l = 0; l < static_cast<size_t>(MP); ++l)
                            d[l] = t0 + l < nb && t0 + l <= reach ? src[u + l] : 0.0;
                    }
                }
            }
        } else {
            for (size_t col = 0; col < cols; ++col)
                a[col / MP * ap_tile<MP> + col % MP] =
                    col < nb && col <= reach ? pn.at(R + col / NR * NR, k)[col % NR] : 0.0;
        }
    }
}

// Appends the block's own rows (from the factorised diagonal part dg) after the chunk's
// len rows; only the rows above each tile row are ever taken.
template <int MP>
void pack_own(size_t nb, size_t len)
{
    const size_t tiles = (nb + MP - 1) / MP;
    for (size_t T = 0; T < tiles; ++T) {
        double* a = ap + T * ap_tile<MP> + len * MP;
        const size_t t0 = T * MP;
        for (size_t q = 0; q < t0; ++q, a += MP)
            for (size_t u = 0; u < static_cast<size_t>(MP); ++u)
                a[u] = t0 + u < nb ? dg[q * kBlock + t0 + u] : 0.0;
    }
}

// Products of the rows above, count of them, into a tile from the packs a and b (the
// first row's places); the first nm rows reach only some lanes.
template <class O>
TELVORA_INLINE void tile_above(typename O::V (&acc)[O::MP][O::PV], const double* a, const double* b,
                               size_t count, size_t nm, double reach, const typename O::V (&lane)[O::PV])
{
    constexpr int MP = O::MP, NR = O::W * O::PV;
    packed_masked<O>(acc, a, b, nm, reach, lane);
    packed_full<O>(acc, a + nm * MP, b + nm * NR, count - nm);
}

// Block of nb rows from R: its diagonal part into dg, factorised there.  Returns false,
// with nothing stored, when a pivot fails; otherwise stores it and the reciprocal roots.
// Leaves the last chunk of the rows above packed in ap.
template <class O>
bool block_diagonal(double* band, size_t s, size_t R, size_t nb, double ratio, double& gm, double* h,
                    const Panels& pn)
{
    using V = typename O::V;
    constexpr int MP = O::MP, NV = O::PV, W = O::W, NR = W * NV;
    static_assert(kBlock % NR == 0 && kBlockNarrow % NR == 0 && kBlock % MP == 0 && kBlockNarrow % MP == 0,
                  "a block's diagonal part fills whole tiles, at most kBlock columns");
    const size_t nd = (nb + NR - 1) / NR * NR, tiles = (nb + MP - 1) / MP;
    const double ds = static_cast<double>(s);
    V lane[NV];
    {
        double c[NR];
        for (int l = 0; l < NR; ++l) c[l] = static_cast<double>(l);
        for (int v = 0; v < NV; ++v) O::load(lane[v], c + v * W);
    }
    for (size_t t = 0; t < tiles * MP; ++t)
        for (size_t c = 0; c < nd; ++c)
            dg[t * kBlock + c] = t < nb && c >= t ? band[(R + t) * s + R + c] : 0.0;

    const size_t kbeg = R > s ? R - s : 0;
    const size_t chunk = chunk_rows(s + 1);
    for (size_t c0 = kbeg; c0 < R; c0 += chunk) {
        const size_t c1 = R - c0 > chunk ? c0 + chunk : R;
        pack_above<O>(pn, s, R, nb, c0, c1);
        for (size_t J = R; J < R + nd; J += NR) {
            const size_t k0 = J > s && J - s > c0 ? J - s : c0;
            if (k0 >= c1) break;
            const size_t kf = J + NR - 1 > s ? J + NR - 1 - s : 0;
            const size_t nm = kf > k0 ? (kf - k0 < c1 - k0 ? kf - k0 : c1 - k0) : 0;
            const double reach = static_cast<double>(k0) + ds - static_cast<double>(J);
            long lo[MP], hi[MP];
            for (int t = 0; t < MP; ++t) lo[t] = 0, hi[t] = NR - 1;
            for (size_t T = 0; T < tiles; ++T) {
                // Tiles that lie wholly below the diagonal are never used, nor those below.
                if (J + NR <= R + T * MP) break;
                V acc[MP][NV];
                double* d = dg + T * MP * kBlock + (J - R);
                tile_load<O>(acc, d, kBlock, lo, hi);
                tile_above<O>(acc, ap + T * ap_tile<MP> + (k0 - c0) * MP, pn.at(J, k0), c1 - k0, nm, reach,
                              lane);
                tile_store<O>(d, kBlock, acc, lo, hi);
            }
        }
    }

    // Right-looking inside the scratch: entry (t, c) takes the products of the block's
    // rows q = 0..t-1 in ascending q, after those of the rows above.
    for (size_t q = 0; q < nb; ++q) {
        double* dq = dg + q * kBlock;
        const double g = dq[q];
        if (!pivot_passes(g, R + q, ratio, gm)) return false;
        const double root = std::sqrt(g);
        const double hq = 1.0 / root;
        h[q] = hq;
        dq[q] = root;
        for (size_t c = q + 1; c < nd; ++c) dq[c] = dq[c] * hq;
        for (size_t t = q + 1; t < nb; ++t) {
            double* dt = dg + t * kBlock;
            const double a = dq[t];
            size_t c = t;
            for (; c < nd && c % W != 0; ++c) dt[c] -= a * dq[c];
            for (; c < nd; c += W) {
                V x, y;
                O::load(x, dt + c);
                O::load(y, dq + c);
                x = x - y * a;
                O::store(dt + c, x);
            }
        }
    }
    for (size_t t = 0; t < nb; ++t)
        for (size_t c = t; c < nd; ++c) band[(R + t) * s + R + c] = dg[t * kBlock + c];
    return true;
}

// The columns of block R (nb rows, pivots proven) beyond its diagonal part, in place.
template <class O>
void block_rest(double* band, size_t s, size_t R, size_t nb, const double* h, const Panels& pn)
{
    using V = typename O::V;
    constexpr int MP = O::MP, NV = O::PV, W = O::W, NR = W * NV;
    const size_t nd = (nb + NR - 1) / NR * NR, tiles = (nb + MP - 1) / MP;
    const size_t jend = R + nb - 1 + s;  // the block's last column
    const double ds = static_cast<double>(s);
    const V zero = {};
    V lane[NV];
    {
        double c[NR];
        for (int l = 0; l < NR; ++l) c[l] = static_cast<double>(l);
        for (int v = 0; v < NV; ++v) O::load(lane[v], c + v * W);
    }
    const size_t kbeg = R > s ? R - s : 0;
    const size_t chunk = chunk_rows(s + 1);
    for (size_t c0 = kbeg; c0 < R; c0 += chunk) {
        const size_t c1 = R - c0 > chunk ? c0 + chunk : R;
        const bool last = c1 == R;
        // block_diagonal left the last chunk packed; it stays so unless there are more.
        if (!last || c0 != kbeg) pack_above<O>(pn, s, R, nb, c0, c1);
        if (last) pack_own<MP>(nb, c1 - c0);
        for (size_t J = R + nd; J <= jend; J += NR) {
            const size_t k0 = J > s && J - s > c0 ? J - s : c0;  // first row reaching J
            if (!last && k0 >= c1) break;  // nor any later column tile
            const size_t base = k0 < c1 ? k0 : c1;  // the row in bc's first places
            // The column tile's panel; the block's rows are appended to it for the row
            // tiles below and the blocks that follow.
            double* const bc = pn.at(J, base);
            const size_t kf = J + NR - 1 > s ? J + NR - 1 - s : 0;  // first row reaching all lanes
            const double reach = static_cast<double>(k0) + ds - static_cast<double>(J);
            for (size_t T = 0; T < tiles; ++T) {
                const size_t t0 = T * MP;
                // The tile's rows end before column J: nothing to compute or to append
                // to the panel (and no row above reaches J).
                if (J > R + t0 + MP - 1 + s) continue;
                long lo[MP], hi[MP];
                for (int t = 0; t < MP; ++t) {
                    const size_t i = R + t0 + static_cast<size_t>(t);
                    lo[t] = 0;
                    hi[t] = t0 + static_cast<size_t>(t) < nb ? static_cast<long>(i + s) - static_cast<long>(J) : -1;
                    if (hi[t] > NR - 1) hi[t] = NR - 1;
                }
                double* p = band + (R + t0) * s + J;
                // The block's rows are read with the band's stride, which the hardware
                // does not foresee: fetch the next tile's (after the last tile, the first
                // one's of the next column tile) while this one computes.  The addresses
                // may lie past the band's end, where a prefetch does nothing.
                {
                    size_t q = T + 1 < tiles ? (R + t0 + MP) * s + J : R * s + J + NR;
                    for (int t = 0; t < MP; ++t, q += s) {
                        TELVORA_FETCH(band, q, 1);
                        TELVORA_FETCH(band, q + 8, 1);
                        TELVORA_FETCH(band, q + NR - 1, 1);
                    }
                }
                V acc[MP][NV];
                tile_load<O>(acc, p, s, lo, hi);
                const double* a = ap + T * ap_tile<MP> + (k0 - c0) * MP;
                if (k0 < c1) {
                    size_t nm = kf > k0 ? kf - k0 : 0;
                    if (nm > c1 - k0) nm = c1 - k0;
                    tile_above<O>(acc, a, bc, c1 - k0, nm, reach, lane);
                }
                if (last) {
                    // The block's rows above the tile, then the tile's own rows.
                    const size_t q0 = k0 > R ? k0 : R;  // first block row reaching J
                    if (q0 < R + t0) {
                        const size_t count = R + t0 - q0;
                        size_t nm = kf > q0 ? kf - q0 : 0;
                        if (nm > count) nm = count;
                        const double* aq = ap + T * ap_tile<MP> + (q0 - c0) * MP;
                        const double* bq = bc + (q0 - base) * NR;
                        const double rq = static_cast<double>(q0) + ds - static_cast<double>(J);
                        tile_above<O>(acc, aq, bq, count, nm, rq, lane);
                    }
                    const bool edge = J + NR - 1 > R + t0 + s;
                    TELVORA_UNROLL
                    for (int t = 0; t < MP; ++t) {
                        TELVORA_UNROLL
                        for (int q = 0; q < t; ++q) {
                            const double u = dg[(t0 + static_cast<size_t>(q)) * kBlock + t0 + static_cast<size_t>(t)];
                            const double lim = static_cast<double>(R + t0 + static_cast<size_t>(q)) + ds - static_cast<double>(J);
                            TELVORA_UNROLL
                            for (int v = 0; v < NV; ++v) {
                                const V pr = acc[q][v] * u;
                                if (edge) {
                                    const auto in = lane[v] <= lim;
                                    acc[t][v] = acc[t][v] - (in ? pr : zero);
                                } else {
                                    acc[t][v] = acc[t][v] - pr;
                                }
                            }
                        }
                        const double ht = t0 + static_cast<size_t>(t) < nb ? h[t0 + static_cast<size_t>(t)] : 0.0;
                        TELVORA_UNROLL
                        for (int v = 0; v < NV; ++v) acc[t][v] = acc[t][v] * ht;
                    }
                    double* b = bc + (R + t0 - base) * NR;
                    for (int t = 0; t < MP; ++t, b += NR)
                        TELVORA_UNROLL
                        for (int v = 0; v < NV; ++v) O::store(b + v * W, acc[t][v]);
                }
                tile_store<O>(p, s, acc, lo, hi);
            }
        }
    }
}

// Rows 1..n-1 of the general case (row 0 is done) in packed blocks; needs w >= kPackedMin.
// Returns -1, with nothing done, when there is no storage for the panels.
template <class O>
TELVORA_INLINE int decomp_packed(double* band, size_t n, size_t w, double ratio, double& gmin)
{
    constexpr size_t NR = static_cast<size_t>(O::W * O::PV);
    const size_t s = w - 1, rows = block_rows(w);
    if (n < 2) return 1;
    // A block reads the column tiles from its first row's column to its last row's band
    // end; the slots cover that span and one more, so that a tile's slot is taken again
    // only after the blocks have passed it.
    Panels pn{nullptr, NR, 0, 0, s};
    pn.rows = s + NR + kNrMax < n + O::MP ? s + NR + kNrMax : n + O::MP;
    pn.slots = (rows < n ? rows : n) + s;
    pn.slots = pn.slots / NR + 2;
    // About 8.8 hbw^2 bytes, held only while the factorisation runs.
    pn.data = static_cast<double*>(getmem_p(pn.slots * pn.rows, NR * sizeof(double)));
    if (!pn.data) return -1;
    for (size_t J = 1; J <= s; J += NR)  // row 0
        for (size_t l = 0; l < NR; ++l) pn.at(J, 0)[l] = band[J + l];
    double h[kBlock];
    int result = 1;
    for (size_t R = 1; R < n;) {
        if (stop_p()) {  // the host's interrupt, between blocks
            result = 0;
            break;
        }
        const size_t nb = n - R < rows ? n - R : rows;
        double gm = gmin;
        if (!block_diagonal<O>(band, s, R, nb, ratio, gm, h, pn)) {
            result = rows_straight(band, n, w, ratio, R, gmin);
            break;
        }
        block_rest<O>(band, s, R, nb, h, pn);
        gmin = gm;
        for (size_t i = R; i < R + nb; ++i) msg_p(50, static_cast<int>(i + 1), 0);
        R += nb;
    }
    freemem_p(pn.data);
    return result;
}

// Wide bands share each column tile of the rows above among more row tiles.
int tiles_per_block(size_t w)
{
    return w >= 128 ? kMaxTiles : 1;
}

// Rows 1..n-1 through one kernel: narrow bands row by row in vectors, wider ones in
// tiles, the rest (narrower than a vector) in the straightforward loops.
template <class O>
TELVORA_INLINE int decomp_with(double* band, size_t n, size_t w, double ratio, double& gmin)
{
    constexpr size_t NR = static_cast<size_t>(O::W * O::NV);
    if (w <= kNarrow) {
        const int result = rows_narrow<O>(band, n, w, ratio, gmin);
        if (result >= 0) return result;
    }
    if (w >= kPackedMin) {
        const int result = decomp_packed<O>(band, n, w, ratio, gmin);
        if (result >= 0) return result;
    }
    if (w >= NR) return decomp_tiles<O>(band, n, w, ratio, gmin, tiles_per_block(w));
    return rows_straight(band, n, w, ratio, 1, gmin);
}

int decomp_plain(double* band, size_t n, size_t w, double ratio, double& gmin)
{
    return decomp_with<PlainOps>(band, n, w, ratio, gmin);
}

#if defined(TELVORA_SSE2_KERNEL)
__attribute__((target("sse2"))) int decomp_sse2(double* band, size_t n, size_t w, double ratio,
                                                 double& gmin)
{
    return decomp_with<Sse2Ops>(band, n, w, ratio, gmin);
}
#endif

#if defined(TELVORA_AVX2_KERNEL)
__attribute__((target("avx2"))) int decomp_avx2(double* band, size_t n, size_t w, double ratio,
                                                 double& gmin)
{
    return decomp_with<Avx2Ops>(band, n, w, ratio, gmin);
}
#endif

// Rows 1..n-1 through the chosen kernel.
int decomp_rest(double* band, size_t n, size_t w, double ratio, double& gmin)
{
    switch (chosen_kernel()) {
#if defined(TELVORA_AVX2_KERNEL)
    case kAvx2:
        return decomp_avx2(band, n, w, ratio, gmin);
#endif
#if defined(TELVORA_SSE2_KERNEL)
    case kSse2:
        return decomp_sse2(band, n, w, ratio, gmin);
#endif
    default:
        return decomp_plain(band, n, w, ratio, gmin);
    }
}

}  // namespace

int setbandkernel_p(int kernel)
{
    if (kernel == 0) {
        forced_kernel = 0;
        return 1;
    }
    if (!kernel_available(kernel)) return 0;
    forced_kernel = kernel;
    return 1;
}

namespace {

// decomp_p without its report of the failure.
int decomp_rows(double* band, int n, int hbw, double ratio)
{
    msg_p(1, 0, 0);
    const size_t w = static_cast<size_t>(hbw);
    const size_t rows = static_cast<size_t>(n);

    if (hbw == 1) {
        for (size_t r = 0; r < rows; ++r) {
            if (stopsoon_p()) {  // the host's interrupt
                msg_p(1000, 0, 0);
                return 0;
            }
            const double g = band[r];
            if (!(g > 0.0)) {
                pivot_fails(1, g, r, 0.0);
                msg_p(1000, 0, 0);
                return 0;
            }
            band[r] = std::sqrt(g);
            if (r >= 1) msg_p(50, static_cast<int>(r), 0);
        }
        msg_p(1000, 0, 0);
        return 1;
    }

    // Row 0: divided by its root; neither tested against the ratio nor part of the minimum.
    const double g0 = band[0];
    if (!(g0 > 0.0)) {
        pivot_fails(1, g0, 0, 0.0);
        msg_p(1000, 0, 0);
        return 0;
    }
    const double d0 = std::sqrt(g0);
    band[0] = d0;
    for (size_t j = 1; j < w; ++j) band[j] /= d0;
    msg_p(50, 1, 0);

    double gmin = 0.0;
    const int result = decomp_rest(band, rows, w, ratio, gmin);
    msg_p(1000, 0, 0);
    return result;
}

}  // namespace

int decomp_p(double* band, int n, int hbw, double ratio, DecompFailure* why)
{
    lastfail = DecompFailure{-1, 0, 0.0, 0.0};
    const int result = decomp_rows(band, n, hbw, ratio);
    if (why != nullptr) *why = result == 1 ? DecompFailure{-1, 0, 0.0, 0.0} : lastfail;
    return result;
}

namespace {

// The forward pass walks down columns; for bands up to this width the walk is fetched
// kAhead rows in advance element by element, wider ones a cache line at a time
// (measured on an AMD EPYC).
constexpr size_t kFetchWidth = 96, kAhead = 8;

// Forward pass for right-hand side p: y_r = (f_r - sum_m U(r-m, r) y_{r-m}) / U(r,r),
// m ascending.  Each sum starts with the product of the row just solved, so the rows
// form one chain of dependent subtractions.  The last solution stays in a register and
// the column walk is fetched ahead of the chain.
template <bool Single>
void forward_pass(const double* band, const double* rhs, double* y, size_t n, size_t w, size_t nq,
                  size_t p)
{
    const size_t q = Single ? 1 : nq;  // one right-hand side: the index arithmetic folds
    const size_t s1 = w - 1;
    const bool fetch = w <= kFetchWidth;
    double last = rhs[p] / band[0];
    y[p] = last;
    msg_p(60, 1, 0);
    if (!fetch) {
        // Column r+8 of band row r-m lies one cache line past U(r-m, r); fetching it for
        // every eighth m brings in each line once, eight rows before it is needed.
        for (size_t r = 1; r < n; ++r) {
            if (stopsoon_p()) return;  // the host's interrupt
            const size_t mmax = r < s1 ? r : s1;
            double sum = rhs[r * q + p] - band[(r - 1) * w + 1] * last;
            size_t m = 2, bi = r * w - 2 * s1, yi = (r - 2) * q + p;
            for (; m < 8 && m <= mmax; ++m, bi -= s1, yi -= q) sum -= band[bi] * y[yi];
            for (; m + 7 <= mmax; m += 8, bi -= 8 * s1, yi -= 8 * q) {
                TELVORA_PREFETCH(band + bi + 8);
                sum -= band[bi] * y[yi];
                sum -= band[bi - s1] * y[yi - q];
                sum -= band[bi - 2 * s1] * y[yi - 2 * q];
                sum -= band[bi - 3 * s1] * y[yi - 3 * q];
                sum -= band[bi - 4 * s1] * y[yi - 4 * q];
                sum -= band[bi - 5 * s1] * y[yi - 5 * q];
                sum -= band[bi - 6 * s1] * y[yi - 6 * q];
                sum -= band[bi - 7 * s1] * y[yi - 7 * q];
            }
            for (; m <= mmax; ++m, bi -= s1, yi -= q) sum -= band[bi] * y[yi];
            last = sum / band[r * w];
            y[r * q + p] = last;
            msg_p(60, static_cast<int>(r + 1), 0);
        }
        return;
    }
    for (size_t r = 1; r < n; ++r) {
        if (stopsoon_p()) return;  // the host's interrupt
        const size_t mmax = r < s1 ? r : s1;
        double sum = rhs[r * q + p] - band[(r - 1) * w + 1] * last;
        // U(r-m, r) lies at r*w - m*s1; y_{r-m} at (r-m)*q + p.
        size_t m = 2, bi = r * w - 2 * s1, yi = (r - 2) * q + p;
        if (r + kAhead < n) {
            for (; m + 3 <= mmax; m += 4, bi -= 4 * s1, yi -= 4 * q) {
                TELVORA_PREFETCH(band + bi + kAhead * w);
                TELVORA_PREFETCH(band + bi - s1 + kAhead * w);
                TELVORA_PREFETCH(band + bi - 2 * s1 + kAhead * w);
                TELVORA_PREFETCH(band + bi - 3 * s1 + kAhead * w);
                sum -= band[bi] * y[yi];
                sum -= band[bi - s1] * y[yi - q];
                sum -= band[bi - 2 * s1] * y[yi - 2 * q];
                sum -= band[bi - 3 * s1] * y[yi - 3 * q];
            }
        } else {
            for (; m + 3 <= mmax; m += 4, bi -= 4 * s1, yi -= 4 * q) {
                sum -= band[bi] * y[yi];
                sum -= band[bi - s1] * y[yi - q];
                sum -= band[bi - 2 * s1] * y[yi - 2 * q];
                sum -= band[bi - 3 * s1] * y[yi - 3 * q];
            }
        }
        for (; m <= mmax; ++m, bi -= s1, yi -= q) sum -= band[bi] * y[yi];
        last = sum / band[r * w];
        y[r * q + p] = last;
        msg_p(60, static_cast<int>(r + 1), 0);
    }
}

// Back pass for right-hand side p: u_r = (y_r - sum_j U(r, j) u_j) / U(r,r), j
// ascending from r+1.  The row walk is contiguous and fetched ahead (two rows up to
// kFetchWidth, one row beyond), and the last solution stays in a register.
template <bool Single>
void back_pass(const double* band, double* u, size_t n, size_t w, size_t nq, size_t p)
{
    const size_t q = Single ? 1 : nq;
    const size_t s1 = w - 1, lastrow = n - 1;
    double next = u[lastrow * q + p] / band[lastrow * w];
    u[lastrow * q + p] = next;
    msg_p(70, static_cast<int>(n), 0);
    const size_t ahead = w > kFetchWidth ? 1 : 2;  // rows fetched in advance
    for (size_t r = lastrow; r-- > 0;) {
        if (stopsoon_p()) return;  // the host's interrupt
        const size_t jmax = r + s1 < lastrow ? r + s1 : lastrow;
        if (r >= ahead)
            for (size_t j = 0; j < w; j += 8) TELVORA_PREFETCH(band + (r - ahead) * w + j);
        const double* row = band + r * w - r;  // U(r, j) at row[j]
        double sum = u[r * q + p] - row[r + 1] * next;
        for (size_t j = r + 2; j <= jmax; ++j) sum -= row[j] * u[j * q + p];
        next = sum / band[r * w];
        u[r * q + p] = next;
        msg_p(70, static_cast<int>(r + 1), 0);
    }
}

}  // namespace

void subst_p(const double* band, const double* rhs, double* u, int n, int hbw, int nrhs)
{
    msg_p(1, 0, 0);
    if (nrhs <= 0 || n <= 0) {
        msg_p(1000, 0, 0);
        return;
    }
    const size_t w = static_cast<size_t>(hbw);
    const size_t rows = static_cast<size_t>(n);
    const size_t q = static_cast<size_t>(nrhs);

    if (hbw == 1) {
        for (size_t p = 0; p < q; ++p)
            for (size_t r = 0; r < rows; ++r) {
                if (stopsoon_p()) {  // the host's interrupt
                    msg_p(1000, 0, 0);
                    return;
                }
                const double d = band[r];
                u[r * q + p] = rhs[r * q + p] / (d * d);
                msg_p(60, static_cast<int>(r + 1), 0);
                msg_p(70, static_cast<int>(r + 1), 0);
            }
        msg_p(1000, 0, 0);
        return;
    }

    // A pass that the host's interrupt ended leaves u unfinished; stop_p() tells it.
    if (q == 1) {
        forward_pass<true>(band, rhs, u, rows, w, 1, 0);
        if (!stop_p()) back_pass<true>(band, u, rows, w, 1, 0);
    } else {
        for (size_t p = 0; p < q && !stop_p(); ++p) {
            forward_pass<false>(band, rhs, u, rows, w, q, p);
            if (!stop_p()) back_pass<false>(band, u, rows, w, q, p);
        }
    }
    msg_p(1000, 0, 0);
}
