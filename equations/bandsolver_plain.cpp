// The band factorisation's rows 1..n-1 through the plain vector set.
#include "equations/bandsolver_blocked.h"

int plainrows_p(double* band, std::size_t n, std::size_t w, double ratio, double& gmin, DecompFailure* why)
{
    return decomp_with<PlainOps>(band, n, w, ratio, gmin, why);
}
