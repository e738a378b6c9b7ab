// The band factorisation's rows 1..n-1 through the avx512 vector set.
#include "equations/bandsolver_blocked.h"

#if defined(TELVORA_AVX512_KERNEL)
__attribute__((target("avx512f"))) int avx512rows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin,
                                              DecompFailure* why)
{
    return decomp_with<Avx512Ops>(band, n, w, ratio, gmin, why);
}
#endif
