// Vector-operation sets of the band solver's kernels: a vector type of W doubles, its
// loads and stores (unaligned) and lane access, and the kernel's line of the tuning
// table.  Vectors pass by reference only, so that no vector type crosses a call
// boundary; every routine that uses them is inlined into one function per set that
// carries the set's target attribute (bandsolver_<set>.cpp), and the rest of the build
// stays baseline.
#ifndef TELVORA_EQUATIONS_BANDSOLVER_OPS_H
#define TELVORA_EQUATIONS_BANDSOLVER_OPS_H

#include "equations/bandsolver.h"
#include "equations/bandsolver_config.h"

#include <cstdint>

// Which sets this build has.  Windows toolchains do not align the stack for 32- and
// 64-byte spills, so the wide sets are left out there.
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__)))
#define TELVORA_SSE2_KERNEL 1
#if !defined(_WIN32)
#define TELVORA_AVX2_KERNEL 1
#define TELVORA_AVX512_KERNEL 1
#endif
#define TELVORA_INLINE inline __attribute__((always_inline))
#else
#define TELVORA_INLINE inline
#endif

#if defined(__GNUC__) && !defined(__clang__)
#define TELVORA_UNROLL _Pragma("GCC unroll 8")
#else
#define TELVORA_UNROLL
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

struct PlainOps {
    using V = double;
    static constexpr BandTuning C = kBandTuning[BAND_PLAIN - 1];
    static constexpr int W = 1;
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
typedef double v8d __attribute__((vector_size(64)));
typedef double v8du __attribute__((vector_size(64), aligned(8), may_alias));

struct Sse2Ops {
    using V = v2d;
    static constexpr BandTuning C = kBandTuning[BAND_SSE2 - 1];
    static constexpr int W = 2;
    static TELVORA_INLINE void load(V& v, const double* p) { v = *reinterpret_cast<const v2du*>(p); }
    static TELVORA_INLINE void store(double* p, const V& v) { *reinterpret_cast<v2du*>(p) = v; }
    static TELVORA_INLINE double get(const V& v, int l) { return v[l]; }
    static TELVORA_INLINE void set(V& v, int l, double x) { v[l] = x; }
};

struct Avx2Ops {
    using V = v4d;
    static constexpr BandTuning C = kBandTuning[BAND_AVX2 - 1];
    static constexpr int W = 4;
    static TELVORA_INLINE void load(V& v, const double* p) { v = *reinterpret_cast<const v4du*>(p); }
    static TELVORA_INLINE void store(double* p, const V& v) { *reinterpret_cast<v4du*>(p) = v; }
    static TELVORA_INLINE double get(const V& v, int l) { return v[l]; }
    static TELVORA_INLINE void set(V& v, int l, double x) { v[l] = x; }
};

struct Avx512Ops {
    using V = v8d;
    static constexpr BandTuning C = kBandTuning[BAND_AVX512 - 1];
    static constexpr int W = 8;
    static TELVORA_INLINE void load(V& v, const double* p) { v = *reinterpret_cast<const v8du*>(p); }
    static TELVORA_INLINE void store(double* p, const V& v) { *reinterpret_cast<v8du*>(p) = v; }
    static TELVORA_INLINE double get(const V& v, int l) { return v[l]; }
    static TELVORA_INLINE void set(V& v, int l, double x) { v[l] = x; }
};
#endif

}  // namespace

#endif
