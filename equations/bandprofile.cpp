// Band profile: the number of equations and the half bandwidth of the system matrix,
// and the position of an entry in the band storage (upper band, row by row, entry
// (i, j), i <= j, at i*hbw + (j - i)).
#include "equations/band.h"

#include <cstdint>

namespace {

std::int64_t dist(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

void widen(std::int64_t& d, std::int64_t v)
{
    if (v > d) d = v;
}

}  // namespace

int calchbw_p(const int* km, const int* et, const int* li, int nel, int npe, int ndof,
              int nnd, int& n_out)
{
    // d is the largest node distance between two nodes whose equations can meet in
    // one element matrix, coupled degrees of freedom (their masters) included.
    std::int64_t d = 0;
    const std::size_t row = npe > 0 ? static_cast<std::size_t>(npe) : 0;
    for (int e = 0; e < nel; ++e) {
        const int* nodes = km + static_cast<std::size_t>(e) * row;
        const int* type = et + static_cast<std::size_t>(e) * 5;
        int f = type[0] != 0 ? type[1] : npe;
        if (f > npe) f = npe;  // never read past the element's own km row
        for (int p = 0; p < f; ++p) {
            for (int q = p + 1; q < f; ++q) {
                const int h = nodes[p];
                const int o = nodes[q];
                widen(d, dist(h, o));
                // First equations of the two nodes, formed in 64 bits.
                const std::int64_t hl = static_cast<std::int64_t>(h - 1) * ndof;
                const std::int64_t ol = static_cast<std::int64_t>(o - 1) * ndof;
                for (std::int64_t l = hl; l < hl + ndof; ++l) {
                    if (li[l] <= l) continue;
                    const std::int64_t M = li[l] / ndof + 1;
                    widen(d, dist(M, h));
                    widen(d, dist(M, o));
                    for (std::int64_t m = ol; m < ol + ndof; ++m)
                        if (li[m] > m) widen(d, dist(li[l] / ndof, li[m] / ndof));
                }
                for (std::int64_t k = ol; k < ol + ndof; ++k) {
                    if (li[k] <= k) continue;
                    const std::int64_t M = li[k] / ndof + 1;
                    widen(d, dist(M, h));
                    widen(d, dist(M, o));
                }
            }
        }
    }
    n_out = ndof * nnd;
    return static_cast<int>(static_cast<std::int64_t>(ndof) * (d + 1));
}

std::size_t bandpos_p(const int* li, int i, int j, int hbw)
{
    const int a = mastereq_p(li, i);
    const int b = mastereq_p(li, j);
    const std::size_t lo = static_cast<std::size_t>(a < b ? a : b);
    const std::size_t hi = static_cast<std::size_t>(a < b ? b : a);
    return lo * static_cast<std::size_t>(hbw) + (hi - lo);
}
