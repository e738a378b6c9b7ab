// Register-tile kernels of the band factorisation, written once over a vector-operation
// set O (bandsolver_ops.h): the pivot tests, the row-by-row kernel of narrow bands, the
// tile step of decomp_tiles and the packed tiles of the blocked factorisation.  Each
// routine computes entries of U from K and finished rows, every product as a multiply
// followed by a subtraction in ascending k, and is inlined into its set's function.
//
// Internal header of the band solver (bandsolver_<set>.cpp and bandsolver_blocked.h).
#ifndef TELVORA_EQUATIONS_BANDSOLVER_KERNELS_H
#define TELVORA_EQUATIONS_BANDSOLVER_KERNELS_H

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "equations/bandsolver_ops.h"
#include "report/report.h"

// Rows first..n-1 of the general case (hbw >= 2), one entry at a time in the order of
// the definition, gmin the smallest pivot of rows 1..first-1: the straightforward loops
// (bandsolver_ref.cpp), which also finish every tile whose pivots fail.
int straightrows_p(double* band, std::size_t n, std::size_t w, double ratio, std::size_t first, double& gmin,
                   DecompFailure* why);

// Rows 1..n-1 of the general case through one vector set (row 0 is done); gmin is set
// from row 1 on.  The same signature for every set (bandsolver_<set>.cpp).
using BandRows = int (*)(double* band, std::size_t n, std::size_t w, double ratio, double& gmin,
                         DecompFailure* why);
int plainrows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin, DecompFailure* why);
int sse2rows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin, DecompFailure* why);
int avx2rows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin, DecompFailure* why);
int avx512rows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin, DecompFailure* why);

// decomp_p's frame around rows 1..n-1 (bandsolver_ref.cpp): the notifications on entry
// and return, the quick return for n <= 0, the diagonal case and row 0, and rest for the
// rows from 1 on.
int decompframe_p(double* band, int n, int hbw, double ratio, DecompFailure* why, BandRows rest);

namespace {

using std::size_t;

constexpr int MR = kTileRows;

// The pivot tests of row i >= 1 with its reduced diagonal g: positive, and from row 2
// on at least ratio times the smallest pivot of the rows from 1 on, which gm keeps.
// On failure, *why (when given) tells which test failed and with what values.
TELVORA_INLINE bool pivot_passes(double g, size_t i, double ratio, double& gm, DecompFailure* why)
{
    int reason = 0;
    if (!(g > 0.0)) {
        reason = 1;
    } else if (i == 1) {
        gm = g;
    } else if (!(g >= ratio * gm)) {  // also fails when unordered
        reason = 2;
    } else if (g < gm) {
        gm = g;
    }
    if (reason == 0) return true;
    if (why) *why = DecompFailure{static_cast<int>(i), reason, g, i >= 2 ? gm : 0.0};
    return false;
}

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
TELVORA_INLINE void full_rows(typename O::V (&acc)[MR][O::C.nv], const double* band, size_t s, size_t I,
                              size_t J, size_t k0, size_t k1)
{
    using V = typename O::V;
    const double* a = band + k0 * s + I;
    const double* b = band + k0 * s + J;
    for (size_t c = k1 - k0; c > 0; --c, a += s, b += s) {
        const double a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        TELVORA_UNROLL
        for (int v = 0; v < O::C.nv; ++v) {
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
TELVORA_INLINE bool tile_step(double* band, size_t w, size_t J, RowTile& T, double ratio, double& gm,
                              DecompFailure* why)
{
    using V = typename O::V;
    constexpr int W = O::W, NV = O::C.nv, NR = W * NV;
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
            if (!pivot_passes(g, i, ratio, gm, why)) return false;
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
TELVORA_INLINE int rows_vector(double* band, size_t n, size_t w, double ratio, double& gmin,
                              DecompFailure* why)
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
        if (!pivot_passes(g, r, ratio, gmin, why)) return 0;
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
TELVORA_INLINE int rows_narrow(double* band, size_t n, size_t w, double ratio, double& gmin,
                              DecompFailure* why)
{
    constexpr size_t W = static_cast<size_t>(O::W);
    if (w < W) return -1;
    switch ((w + W - 1) / W) {
    case 1: return rows_vector<O, 1>(band, n, w, ratio, gmin, why);
    case 2: return rows_vector<O, 2>(band, n, w, ratio, gmin, why);
    case 3: return rows_vector<O, 3>(band, n, w, ratio, gmin, why);
    case 4: return rows_vector<O, 4>(band, n, w, ratio, gmin, why);
    case 5: return rows_vector<O, 5>(band, n, w, ratio, gmin, why);
    case 6: return rows_vector<O, 6>(band, n, w, ratio, gmin, why);
    case 7: return rows_vector<O, 7>(band, n, w, ratio, gmin, why);
    case 8: return rows_vector<O, 8>(band, n, w, ratio, gmin, why);
    default: return -1;
    }
}

// The vectors of a row above from O::C.pk on find no register beside the accumulators:
// they are read again (from the first-level cache) for every tile row, which costs a
// load where keeping them would spill an accumulator.  Tile row t reads them at
// p + z[t], where z[t] are zeros the compiler cannot see through (the empty asm), so
// that it does not merge the loads back into one; set once per loop, they cost no
// instruction per row.
template <class O>
TELVORA_INLINE void opaque_zeros(size_t (&z)[O::C.mp])
{
    TELVORA_UNROLL
    for (int t = 0; t < O::C.mp; ++t) {
        z[t] = 0;
#if defined(__GNUC__)
        if (O::C.pk < O::C.pv && t > 0) __asm__ volatile("" : "+r"(z[t]));  // row 0 needs none
#endif
    }
}

// A stretch of memory that a loop fetches into the caches ahead of its use, step bytes
// per pass (by address only: it may lie past the arrays, where the hint does nothing).
struct Fetch {
    std::uintptr_t at, step;
};

// acc[t] -= a[t] * b for count rows of the packs, all lanes.  With Ahead, each row also
// fetches the next step bytes of fe into the second-level cache.
template <class O, bool Ahead = false>
TELVORA_INLINE void packed_full(typename O::V (&acc)[O::C.mp][O::C.pv], const double* a,
                                const double* b, size_t count, Fetch* fe = nullptr)
{
    using V = typename O::V;
    constexpr int MP = O::C.mp, NV = O::C.pv, NR = O::W * O::C.pv, PK = O::C.pk;
    size_t z[MP];
    opaque_zeros<O>(z);
    std::uintptr_t fa = Ahead ? fe->at : 0;
    const std::uintptr_t fs = Ahead ? fe->step : 0;
    for (; count > 0; --count, a += MP, b += NR) {
        if (Ahead) {
            TELVORA_PREFETCH(reinterpret_cast<const void*>(fa));
            fa += fs;
        }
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
    if (Ahead) fe->at = fa;
}

// The same for rows that reach only some lanes: lane l takes the row if l <= reach,
// and reach grows by one from row to row.  Only the vector that holds the row's last
// lane is masked; the vectors before it take the row whole, those after it are skipped
// (x - (+0) is x, so leaving a product out and adding +0 give the same bits).
template <class O>
TELVORA_INLINE void packed_masked(typename O::V (&acc)[O::C.mp][O::C.pv], const double* a, const double* b,
                                  size_t count, double reach, const typename O::V (&lane)[O::C.pv])
{
    using V = typename O::V;
    constexpr int MP = O::C.mp, NV = O::C.pv, W = O::W, NR = W * NV;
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
TELVORA_INLINE void tile_load(typename O::V (&acc)[O::C.mp][O::C.pv], const double* p, size_t stride,
                              const long (&lo)[O::C.mp], const long (&hi)[O::C.mp])
{
    constexpr int MP = O::C.mp, NV = O::C.pv, W = O::W, NR = W * NV;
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
TELVORA_INLINE void tile_store(double* p, size_t stride, const typename O::V (&acc)[O::C.mp][O::C.pv],
                               const long (&lo)[O::C.mp], const long (&hi)[O::C.mp])
{
    constexpr int MP = O::C.mp, NV = O::C.pv, W = O::W, NR = W * NV;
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

// Products of the rows above, count of them, into a tile from the packs a and b (the
// first row's places); the first nm rows reach only some lanes.  With fe, the rows that
// reach all lanes fetch ahead as packed_full does.
template <class O, bool Ahead = false>
TELVORA_INLINE void tile_above(typename O::V (&acc)[O::C.mp][O::C.pv], const double* a,
                               const double* b, size_t count, size_t nm, double reach,
                               const typename O::V (&lane)[O::C.pv], Fetch* fe = nullptr)
{
    constexpr int MP = O::C.mp, NR = O::W * O::C.pv;
    packed_masked<O>(acc, a, b, nm, reach, lane);
    packed_full<O, Ahead>(acc, a + nm * MP, b + nm * NR, count - nm, fe);
}

}  // namespace

#endif
