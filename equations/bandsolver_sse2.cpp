// The band factorisation's rows 1..n-1 through the sse2 vector set.
#include "equations/bandsolver_blocked.h"

#if defined(TELVORA_SSE2_KERNEL)
__attribute__((target("sse2"))) int sse2rows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin,
                                              DecompFailure* why)
{
    return decomp_with<Sse2Ops>(band, n, w, ratio, gmin, why);
}
#endif
