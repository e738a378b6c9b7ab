// The run-time choice of the band factorisation's kernel: what the processor and the
// operating system support (CPUID, and XGETBV for the register state that the operating
// system saves), the test seam that forces a kernel, and decomp_p itself.
#include <cstddef>

#include "equations/bandsolver.h"
#include "equations/bandsolver_kernels.h"

#if defined(TELVORA_SSE2_KERNEL)
#include <cpuid.h>
#endif

namespace {

#if defined(TELVORA_AVX2_KERNEL) || defined(TELVORA_AVX512_KERNEL)
// Register state the operating system saves on a task switch (XCR0); 0 without XSAVE.
unsigned long long saved_state()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return 0;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<unsigned long long>(hi) << 32) | lo;
}

// Feature bits of CPUID leaf 7 (EBX), 0 where the leaf is missing.
unsigned leaf7_ebx()
{
    unsigned a, b, c, d;
    if (__get_cpuid_max(0, nullptr) < 7) return 0;
    __cpuid_count(7, 0, a, b, c, d);
    return b;
}
#endif

bool kernel_available(int kernel)
{
    switch (kernel) {
    case BAND_PLAIN:
        return true;
#if defined(TELVORA_SSE2_KERNEL)
    case BAND_SSE2: {
        unsigned a, b, c, d;
        return __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE2);
    }
#endif
#if defined(TELVORA_AVX2_KERNEL)
    case BAND_AVX2:  // XMM and YMM state saved
        return (leaf7_ebx() & bit_AVX2) && (saved_state() & 0x6) == 0x6;
#endif
#if defined(TELVORA_AVX512_KERNEL)
    case BAND_AVX512:  // and the opmask and ZMM state
        return (leaf7_ebx() & bit_AVX512F) && (saved_state() & 0xe6) == 0xe6;
#endif
    default:
        return false;
    }
}

int forced_kernel = BAND_AUTO;

int chosen_kernel()
{
    if (forced_kernel != BAND_AUTO) return forced_kernel;
    static const int best = [] {
        for (int k = kBandKernels; k > BAND_PLAIN; --k)
            if (kernel_available(k)) return k;
        return static_cast<int>(BAND_PLAIN);
    }();
    return best;
}

BandRows rows_of(int kernel)
{
    switch (kernel) {
#if defined(TELVORA_AVX512_KERNEL)
    case BAND_AVX512:
        return avx512rows_p;
#endif
#if defined(TELVORA_AVX2_KERNEL)
    case BAND_AVX2:
        return avx2rows_p;
#endif
#if defined(TELVORA_SSE2_KERNEL)
    case BAND_SSE2:
        return sse2rows_p;
#endif
    default:
        return plainrows_p;
    }
}

}  // namespace

int setbandkernel_p(int kernel)
{
    if (kernel == BAND_AUTO) {
        forced_kernel = BAND_AUTO;
        return 1;
    }
    if (!kernel_available(kernel)) return 0;
    forced_kernel = kernel;
    return 1;
}

int bandkernel_p() { return chosen_kernel(); }

const char* bandkernelname_p(int kernel)
{
    static const char* const names[] = {"auto", "plain", "sse2", "avx2", "avx512"};
    return kernel >= 0 && kernel <= kBandKernels ? names[kernel] : "?";
}

int decomp_p(double* band, int n, int hbw, double ratio, DecompFailure* why)
{
    return decompframe_p(band, n, hbw, ratio, why, rows_of(chosen_kernel()));
}
