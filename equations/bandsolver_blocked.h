// Blocking loops of the band factorisation over a vector-operation set O: the tiles of
// medium bands and the packed blocks of wide ones, with their scratch from getmem_p.
// Every entry still receives its products one at a time in ascending k, and nothing of
// a row is stored before its pivot has passed, so after a failure the rows above the
// failing row hold U and the rest of the band still holds K, as with the straightforward
// loops.
//
// Internal header of the band solver (bandsolver_<set>.cpp).
#ifndef TELVORA_EQUATIONS_BANDSOLVER_BLOCKED_H
#define TELVORA_EQUATIONS_BANDSOLVER_BLOCKED_H

#include "equations/bandsolver_kernels.h"
#include "model/memory.h"

namespace {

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
TELVORA_INLINE int decomp_tiles(double* band, size_t n, size_t w, double ratio, double& gmin, int tiles,
                                DecompFailure* why)
{
    constexpr int NR = O::W * O::C.nv;
    static_assert(NR == MR || NR == 2 * MR, "a tile's diagonal block lies in one column tile");
    const size_t s = w - 1;
    size_t R = 1;
    while (n - R >= static_cast<size_t>(MR)) {
        if (stop_p()) return 0;  // the host's interrupt, between blocks
        RowTile T[O::C.tiles] = {};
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
                    ok = tile_step<O, false, 0>(band, w, J, T[t], ratio, gm, why);
                else if (J == I)
                    ok = tile_step<O, true, 0>(band, w, J, T[t], ratio, gm, why);
                else
                    ok = tile_step<O, true, NR - MR>(band, w, J, T[t], ratio, gm, why);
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
                return straightrows_p(band, n, w, ratio, I, gmin, why);
            }
        gmin = gm;
        for (size_t i = R; i < end; ++i) msg_p(50, static_cast<int>(i + 1), 0);
        R = end;
    }
    return straightrows_p(band, n, w, ratio, R, gmin, why);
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
// The rows of a block and of a chunk of the rows above it, by band width (bandsolver_config.h):
// every block reads the rows above it once from memory, so the widest bands take more
// rows at a time, while the block's own work (its diagonal part in dg, the products among
// its rows) grows with the square of its height, which narrower bands feel.  Each further
// chunk of the rows above loads, stores and packs the block's rows once more.
template <class O>
size_t block_rows(size_t w)
{
    return w >= O::C.block_wide_from ? O::C.block : O::C.block_narrow;
}

template <class O>
size_t chunk_rows(size_t w)
{
    return w >= O::C.chunk_wide_from ? O::C.chunk : O::C.chunk / 2;
}

// The scratch of the packed blocks, in one block of getmem_p with the panels: ap holds
// the packed rows above a block by row tile (ap_tile<O> doubles each), dg a block's
// diagonal part with row stride O::C.block.
struct Work {
    double* ap;
    double* dg;
};

template <class O>
constexpr size_t ap_tile = (O::C.chunk + O::C.block) * static_cast<size_t>(O::C.mp);

// U by column tiles of nr columns (the tiles start at columns 1, 1+nr, ...).  Read in
// place, the rows above a column tile come with the band's stride, which the hardware
// neither foresees nor keeps apart in its caches; so the packed blocks also store each
// finished row by column tile.  The panel of the tile from column J holds row k's
// entries J..J+nr-1 (beyond the row's band, whatever the block computed there) at place
// k - first(J); first(J) lies kPanelRoom rows before the first row that reaches the tile,
// which leaves room for the rows of a row tile that reaches it only in part.  Only the
// tiles that a block can still read are kept, in a ring of slots.
struct Panels {
    double* data;
    size_t nr, slots, rows, s;
    size_t first(size_t J) const { return J > s + kPanelRoom ? J - s - kPanelRoom : 0; }
    double* at(size_t J, size_t k) const { return data + ((J / nr) % slots * rows + (k - first(J))) * nr; }
};

// Row tile T of the block packs its entries U(k, R+t0+u), u < MP, at ap + T*ap_tile<O>,
// one group of MP per row k counted from the chunk's first row.

// Packs the rows above k = c0..c1-1 from the panels of the block's first columns; +0
// where the entry does not exist (those products are never taken).
template <class O>
TELVORA_INLINE void pack_above(const Work& wk, const Panels& pn, size_t s, size_t R, size_t nb, size_t c0, size_t c1)
{
    constexpr int MP = O::C.mp, W = O::W;
    constexpr size_t NR = static_cast<size_t>(W * O::C.pv);
    const size_t cols = (nb + MP - 1) / MP * MP;
    for (size_t k = c0; k < c1; ++k) {
        const size_t reach = k + s - R;  // row k holds the block's columns up to this one
        double* const a = wk.ap + (k - c0) * MP;
        if (NR % MP == 0 && MP % W == 0) {
            // Each row tile lies in one panel.
            for (size_t c = 0; c < cols; c += NR) {
                const double* const src = c <= reach ? pn.at(R + c, k) : nullptr;
                for (size_t u = 0; u < NR && c + u < cols; u += MP) {
                    const size_t t0 = c + u;
                    double* const d = a + t0 / MP * ap_tile<O>;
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
                a[col / MP * ap_tile<O> + col % MP] =
                    col < nb && col <= reach ? pn.at(R + col / NR * NR, k)[col % NR] : 0.0;
        }
    }
}

// Appends the block's own rows (from the factorised diagonal part dg) after the chunk's
// len rows; only the rows above each tile row are ever taken.
template <class O>
TELVORA_INLINE void pack_own(const Work& wk, size_t nb, size_t len)
{
    constexpr int MP = O::C.mp;
    const size_t tiles = (nb + MP - 1) / MP;
    for (size_t T = 0; T < tiles; ++T) {
        double* a = wk.ap + T * ap_tile<O> + len * MP;
        const size_t t0 = T * MP;
        for (size_t q = 0; q < t0; ++q, a += MP)
            for (size_t u = 0; u < static_cast<size_t>(MP); ++u)
                a[u] = t0 + u < nb ? wk.dg[q * O::C.block + t0 + u] : 0.0;
    }
}

// Block of nb rows from R: its diagonal part into dg, factorised there.  Returns false,
// with nothing stored, when a pivot fails; otherwise stores it and the reciprocal roots.
// Leaves the last chunk of the rows above packed in ap.
template <class O>
TELVORA_INLINE bool block_diagonal(double* band, size_t n, size_t s, size_t R, size_t nb, double ratio, double& gm, double* h,
                                   const Work& wk, const Panels& pn, DecompFailure* why)
{
    using V = typename O::V;
    constexpr int MP = O::C.mp, NV = O::C.pv, W = O::W, NR = W * NV;
    constexpr size_t B = O::C.block;  // dg's row stride
    static_assert(B % NR == 0 && O::C.block_narrow % NR == 0 && B % MP == 0 && O::C.block_narrow % MP == 0 &&
                      O::C.block_narrow <= B && B <= kBlockMax,
                  "a block's diagonal part fills whole tiles, at most O::C.block columns");
    double* const dg = wk.dg;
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
            dg[t * B + c] = t < nb && c >= t ? band[(R + t) * s + R + c] : 0.0;

    const size_t kbeg = R > s ? R - s : 0;
    const size_t chunk = chunk_rows<O>(s + 1);
    for (size_t c0 = kbeg; c0 < R; c0 += chunk) {
        const size_t c1 = R - c0 > chunk ? c0 + chunk : R;
        pack_above<O>(wk, pn, s, R, nb, c0, c1);
        for (size_t J = R; J < R + nd; J += NR) {
            const size_t k0 = J > s && J - s > c0 ? J - s : c0;
            if (k0 >= c1 || J >= n) break;  // beyond the last column: see block_rest
            const size_t kf = J + NR - 1 > s ? J + NR - 1 - s : 0;
            const size_t nm = kf > k0 ? (kf - k0 < c1 - k0 ? kf - k0 : c1 - k0) : 0;
            const double reach = static_cast<double>(k0) + ds - static_cast<double>(J);
            long lo[MP], hi[MP];
            for (int t = 0; t < MP; ++t) lo[t] = 0, hi[t] = NR - 1;
            for (size_t T = 0; T < tiles; ++T) {
                // Tiles that lie wholly below the diagonal are never used, nor those below.
                if (J + NR <= R + T * MP) break;
                V acc[MP][NV];
                double* d = dg + T * MP * B + (J - R);
                tile_load<O>(acc, d, B, lo, hi);
                tile_above<O>(acc, wk.ap + T * ap_tile<O> + (k0 - c0) * MP, pn.at(J, k0), c1 - k0, nm, reach,
                              lane);
                tile_store<O>(d, B, acc, lo, hi);
            }
        }
    }

    // Right-looking inside the scratch: entry (t, c) takes the products of the block's
    // rows q = 0..t-1 in ascending q, after those of the rows above.
    for (size_t q = 0; q < nb; ++q) {
        double* dq = dg + q * B;
        const double g = dq[q];
        if (!pivot_passes(g, R + q, ratio, gm, why)) return false;
        const double root = std::sqrt(g);
        const double hq = 1.0 / root;
        h[q] = hq;
        dq[q] = root;
        for (size_t c = q + 1; c < nd; ++c) dq[c] = dq[c] * hq;
        for (size_t t = q + 1; t < nb; ++t) {
            double* dt = dg + t * B;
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
        for (size_t c = t; c < nd; ++c) band[(R + t) * s + R + c] = dg[t * B + c];
    return true;
}

// The columns of block R (nb rows, pivots proven) beyond its diagonal part, in place.
template <class O>
TELVORA_INLINE void block_rest(double* band, size_t n, size_t s, size_t R, size_t nb, const double* h, const Work& wk,
                               const Panels& pn)
{
    using V = typename O::V;
    constexpr int MP = O::C.mp, NV = O::C.pv, W = O::W, NR = W * NV;
    const size_t nd = (nb + NR - 1) / NR * NR, tiles = (nb + MP - 1) / MP;
    // The block's last column, or the band's.  The positions beyond the band's last
    // column are zero and stay zero: every product that reaches them has a factor of +0
    // from above, and x - (+-0) is +0 for x = +0; so their column tiles are left alone.
    const size_t jend = R + nb - 1 + s < n - 1 ? R + nb - 1 + s : n - 1;
    const double ds = static_cast<double>(s);
    const V zero = {};
    V lane[NV];
    {
        double c[NR];
        for (int l = 0; l < NR; ++l) c[l] = static_cast<double>(l);
        for (int v = 0; v < NV; ++v) O::load(lane[v], c + v * W);
    }
    const size_t kbeg = R > s ? R - s : 0;
    const size_t chunk = chunk_rows<O>(s + 1);
    const bool ahead = s + 1 >= O::C.fetch_from;
    for (size_t c0 = kbeg; c0 < R; c0 += chunk) {
        const size_t c1 = R - c0 > chunk ? c0 + chunk : R;
        const bool last = c1 == R;
        // block_diagonal left the last chunk packed; it stays so unless there are more.
        if (!last || c0 != kbeg) pack_above<O>(wk, pn, s, R, nb, c0, c1);
        if (last) pack_own<O>(wk, nb, c1 - c0);
        for (size_t J = R + nd; J <= jend; J += NR) {
            const size_t k0 = J > s && J - s > c0 ? J - s : c0;  // first row reaching J
            if (!last && k0 >= c1) break;  // nor any later column tile
            const size_t base = k0 < c1 ? k0 : c1;  // the row in bc's first places
            // The column tile's panel; the block's rows are appended to it for the row
            // tiles below and the blocks that follow.
            double* const bc = pn.at(J, base);
            const size_t kf = J + NR - 1 > s ? J + NR - 1 - s : 0;  // first row reaching all lanes
            const double reach = static_cast<double>(k0) + ds - static_cast<double>(J);
            // In the widest bands, the next column tile's rows of this chunk come from far
            // in the panels (the blocks between their uses pass all of them): the row
            // tiles of this one fetch them into the cache, a share each.  (After the
            // last column tile they go over this one's again, which is at hand.)
            Fetch fe{reinterpret_cast<std::uintptr_t>(bc),
                     (NR * sizeof(double) + tiles - 1) / tiles};
            {
                const size_t Jn = J + NR, kn = Jn > s && Jn - s > c0 ? Jn - s : c0;
                if (Jn <= jend && kn < c1) fe.at = reinterpret_cast<std::uintptr_t>(pn.at(Jn, kn));
            }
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
                const double* a = wk.ap + T * ap_tile<O> + (k0 - c0) * MP;
                if (k0 < c1) {
                    size_t nm = kf > k0 ? kf - k0 : 0;
                    if (nm > c1 - k0) nm = c1 - k0;
                    if (ahead)
                        tile_above<O, true>(acc, a, bc, c1 - k0, nm, reach, lane, &fe);
                    else
                        tile_above<O>(acc, a, bc, c1 - k0, nm, reach, lane);
                }
                if (last) {
                    // The block's rows above the tile, then the tile's own rows.
                    const size_t q0 = k0 > R ? k0 : R;  // first block row reaching J
                    if (q0 < R + t0) {
                        const size_t count = R + t0 - q0;
                        size_t nm = kf > q0 ? kf - q0 : 0;
                        if (nm > count) nm = count;
                        const double* aq = wk.ap + T * ap_tile<O> + (q0 - c0) * MP;
                        const double* bq = bc + (q0 - base) * NR;
                        const double rq = static_cast<double>(q0) + ds - static_cast<double>(J);
                        tile_above<O>(acc, aq, bq, count, nm, rq, lane);
                    }
                    const bool edge = J + NR - 1 > R + t0 + s;
                    TELVORA_UNROLL
                    for (int t = 0; t < MP; ++t) {
                        TELVORA_UNROLL
                        for (int q = 0; q < t; ++q) {
                            const double u = wk.dg[(t0 + static_cast<size_t>(q)) * O::C.block + t0 + static_cast<size_t>(t)];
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

// Start of a cache line at or after p (64 bytes: a whole vector of the widest set).
TELVORA_INLINE double* line_start(double* p)
{
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<double*>((a + 63) & ~static_cast<std::uintptr_t>(63));
}

// Rows 1..n-1 of the general case (row 0 is done) in packed blocks; needs
// w >= O::C.packed_min.  Returns -1, with nothing done, when there is no storage for the
// panels and the scratch.
template <class O>
TELVORA_INLINE int decomp_packed(double* band, size_t n, size_t w, double ratio, double& gmin,
                                 DecompFailure* why)
{
    constexpr size_t NR = static_cast<size_t>(O::W * O::C.pv);
    // A block's diagonal part must lie inside its first row's band, and the column tiles
    // read from the rows above may run a tile past a row's end but not past the array.
    static_assert(O::C.packed_min > O::C.block_narrow + 2 * NR && O::C.block_wide_from > O::C.block + 2 * NR,
                  "bands too narrow for the packed blocks");
    static_assert(kPanelRoom + 1 >= static_cast<size_t>(O::C.mp), "room in the panels for a partial row tile");
    static_assert(sizeof(typename O::V) == sizeof(double) * O::W, "the vector holds W doubles");
    const size_t s = w - 1, rows = block_rows<O>(w);
    if (n < 2) return 1;
    // A block reads the column tiles from its first row's column to its last row's band
    // end; the slots cover that span and one more, so that a tile's slot is taken again
    // only after the blocks have passed it.
    Panels pn{nullptr, NR, 0, 0, s};
    pn.rows = s + NR + kPanelRoom < n + O::C.mp ? s + NR + kPanelRoom : n + O::C.mp;
    pn.slots = (rows < n ? rows : n) + s;
    pn.slots = pn.slots / NR + 2;
    // The panels (about 8.8 hbw^2 bytes), ap and dg, each from a cache line on; held only
    // while the factorisation runs.
    const size_t npanel = pn.slots * pn.rows * NR, nap = ap_tile<O> * (O::C.block / O::C.mp),
                 ndg = O::C.block * O::C.block;
    double* const block = static_cast<double*>(getmem_p(npanel + nap + ndg + 24, sizeof(double)));
    if (!block) return -1;
    pn.data = line_start(block);
    const Work wk{line_start(pn.data + npanel), line_start(line_start(pn.data + npanel) + nap)};
    for (size_t J = 1; J <= s; J += NR)  // row 0
        for (size_t l = 0; l < NR; ++l) pn.at(J, 0)[l] = band[J + l];
    double h[kBlockMax];
    int result = 1;
    for (size_t R = 1; R < n;) {
        if (stop_p()) {  // the host's interrupt, between blocks
            result = 0;
            break;
        }
        const size_t nb = n - R < rows ? n - R : rows;
        double gm = gmin;
        if (!block_diagonal<O>(band, n, s, R, nb, ratio, gm, h, wk, pn, why)) {
            result = straightrows_p(band, n, w, ratio, R, gmin, why);
            break;
        }
        block_rest<O>(band, n, s, R, nb, h, wk, pn);
        gmin = gm;
        for (size_t i = R; i < R + nb; ++i) msg_p(50, static_cast<int>(i + 1), 0);
        R += nb;
    }
    freemem_p(block);
    return result;
}

// Rows 1..n-1 through one vector set: narrow bands row by row in vectors, wider ones in
// tiles (wide bands sharing each column tile of the rows above among more row tiles),
// the widest in packed blocks, bands narrower than a vector in the straightforward loops.
template <class O>
TELVORA_INLINE int decomp_with(double* band, size_t n, size_t w, double ratio, double& gmin, DecompFailure* why)
{
    constexpr size_t NR = static_cast<size_t>(O::W * O::C.nv);
    if (w <= O::C.narrow) {
        const int result = rows_narrow<O>(band, n, w, ratio, gmin, why);
        if (result >= 0) return result;
    }
    if (w >= O::C.packed_min) {
        const int result = decomp_packed<O>(band, n, w, ratio, gmin, why);
        if (result >= 0) return result;
    }
    if (w >= NR) return decomp_tiles<O>(band, n, w, ratio, gmin, w >= O::C.tiles_from ? O::C.tiles : 1, why);
    return straightrows_p(band, n, w, ratio, 1, gmin, why);
}

}  // namespace

#endif
