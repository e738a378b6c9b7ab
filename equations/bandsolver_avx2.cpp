// The band factorisation's rows 1..n-1 through the avx2 vector set.
#include "equations/bandsolver_blocked.h"

#if defined(TELVORA_AVX2_KERNEL)
__attribute__((target("avx2"))) int avx2rows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin,
                                              DecompFailure* why)
{
    return decomp_with<Avx2Ops>(band, n, w, ratio, gmin, why);
}
#endif
