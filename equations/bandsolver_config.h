// Tuning of the band solver: every constant that chooses a path or a size, in one table.
// Only speed depends on them; every value gives the same bits (the identity tests take
// their shape edges from this table).
//
// Where measured: "EPYC 23" = AMD EPYC family 23 model 49 (AVX2, 512 KiB L2 per core);
// "EPYC 26" = AMD EPYC family 26 model 2 (AVX-512, 1 MiB L2 per core); one core, by
// bench/bench_bandsolver.
#ifndef TELVORA_EQUATIONS_BANDSOLVER_CONFIG_H
#define TELVORA_EQUATIONS_BANDSOLVER_CONFIG_H

#include <cstddef>

struct BandTuning {
    // Register tiles (doubles per vector: w).
    int w;        // lanes of one vector
    int nv;       // vectors per row of the tiles of decomp_tiles (NR = w*nv columns)
    int mp, pv;   // packed tiles: mp rows by pv vectors
    int pk;       // vectors of a row above kept in registers in the packed tiles
    // Paths by band width hbw.
    std::size_t narrow;      // hbw <= narrow: row by row with the whole row in vectors
    std::size_t tiles_from;  // from this hbw on, several row tiles share a column tile
    int tiles;               // row tiles per block then (otherwise 1)
    std::size_t packed_min;  // from this hbw on: packed blocks
    // Packed blocks.
    std::size_t block;           // rows per block from hbw block_wide_from on ...
    std::size_t block_narrow;    // ... and below
    std::size_t block_wide_from;
    std::size_t chunk;           // rows above a block packed at once from chunk_wide_from on,
    std::size_t chunk_wide_from; // half as many below
    std::size_t fetch_from;      // from this hbw on, the row tiles of a column tile fetch the next
                                 // column tile's rows above into the cache
};

// Rows of a tile of decomp_tiles (the diagonal block of a tile is MR x MR).
constexpr int kTileRows = 4;
// Rows of a panel before the first row that reaches its column tile: room for a packed
// row tile that reaches it only in part (at least mp - 1 of every kernel).
constexpr std::size_t kPanelRoom = 12;
// Most rows per block of any kernel.
constexpr std::size_t kBlockMax = 96;

// One line per kernel, in the order of BandKernel (index kernel - 1).
//  - narrow 24: a row in at most 6 AVX2 vectors (EPYC 23).
//  - AVX2 packed tiles 4 x 12: the 12 accumulators, two vectors of the row above, the
//    broadcast and a product fill the 16 registers; the third vector is read for each
//    tile row as a memory operand (fewer instructions per product than 6 x 8 without
//    fused multiply-add).  Blocks of 72 rows from hbw 448 on, 36 below; chunks long
//    enough for hbw 512 in one, and for hbw 1024 from hbw 768 on (EPYC 23).
//  - AVX-512 packed tiles 8 x 16: 16 accumulators of the 32 registers leave room for the
//    masks of the rows that reach only some lanes (8 x 24 spilled there, 12 x 16 and
//    6 x 32 were slower still); blocks of 64 rows from hbw 448 on, 32 below; packed
//    blocks from hbw 112 on, where they overtake the tiles (EPYC 26).
//  - Fetching ahead from hbw 1280 on: the panels (about 8.8 hbw^2 bytes) outgrow the
//    shared last-level cache, and each block reads about 4 hbw^2 bytes of them; with the
//    hints the 512-bit path took 5-10 % less time at hbw 1536 and 2048, the AVX2 path 6 %
//    less at 2048; at 1280 it was even, at 1024 and below 3-5 % slower, since each hint
//    takes a load's place (EPYC 26).
constexpr BandTuning kBandTuning[] = {
    // w nv mp pv pk  narrow tiles_from tiles packed_min  block narrow wide_from  chunk wide_from
    // fetch
    {1, 4, 4, 4, 4, 24, 128, 4, 192, 72, 36, 448, 1024, 768, 1280},  // plain
    {2, 2, 6, 2, 2, 24, 128, 4, 192, 72, 36, 448, 1024, 768, 1280},  // SSE2
    {4, 2, 4, 3, 2, 24, 128, 4, 192, 72, 36, 448, 1024, 768, 1280},  // AVX2
    {8, 1, 8, 2, 2, 24, 128, 4, 112, 64, 32, 448, 1024, 768, 1280},  // AVX-512
};

// The substitution: the forward pass's column walk is fetched kAhead rows in advance
// element by element up to hbw kFetchWidth, a cache line at a time beyond (EPYC 23).
constexpr std::size_t kFetchWidth = 96, kAhead = 8;

#endif
