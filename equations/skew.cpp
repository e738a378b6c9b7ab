// Skew supports of plane models: the node's pair of unknowns is turned into the
// sliding and the suppressed direction, and the suppressed one is held at zero.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "equations/equations.h"

namespace {

// Angle in degrees to radians, with the stored constants in this order.
inline double radians(double degrees) { return 3.141592654 * degrees * (1.0 / 180); }

}  // namespace

void rotsk_p(double* band, double* rhs, int hbw, int nnd, int ndof, const int* sl,
             const double* sw)
{
    // A node needs a second equation of its own; without one the flags are ignored.
    if (!sl || ndof < 2 || hbw < 2) return;
    const int n = static_cast<int>(static_cast<std::int64_t>(nnd) * ndof);
    // D of the band before the first turn; a model without skew supports needs none.
    int node = 0;
    while (node < nnd && sl[node] != 1) ++node;
    if (node == nnd) return;
    const double D = meandiag_p(band, hbw, n);
    const std::size_t w = static_cast<std::size_t>(hbw);

    for (; node < nnd; ++node) {
        if (sl[node] != 1) continue;
        const double alpha = radians(sw[node]);
        const double c = std::cos(alpha);
        const double s = std::sin(alpha);
        const int ex = static_cast<int>(static_cast<std::int64_t>(node) * ndof);
        const int ey = ex + 1;
        const std::size_t rx = static_cast<std::size_t>(ex) * w;
        const std::size_t ry = static_cast<std::size_t>(ey) * w;

        // Column of ex in the rows above the node; (r, ey) is one step further right.
        for (int d = 1; d < hbw && ex - d >= 0; ++d) {
            const std::size_t p = static_cast<std::size_t>(ex - d) * w + d;
            if (d < hbw - 1) {
                band[p] = c * band[p] + s * band[p + 1];
                band[p + 1] = 0.0;
            } else {
                band[p] = c * band[p];  // (r, ey) lies outside the band
            }
        }
        // Row of ex to the right of the pair, against the row of ey.
        // q stays below n, so it never passes INT_MAX; ex + hbw may.
        const std::int64_t qend = static_cast<std::int64_t>(ex) + hbw;
        for (int q = ex + 2; q < qend && q < n; ++q) {
            const std::size_t px = rx + static_cast<std::size_t>(q - ex);
            const std::size_t py = ry + static_cast<std::size_t>(q - ey);
            band[px] = c * band[px] + s * band[py];
            band[py] = 0.0;
        }
        // The pair itself.
        const double axx = band[rx];
        const double axy = band[rx + 1];
        const double ayy = band[ry];
        band[rx] = c * c * axx + 2 * c * s * axy + s * s * ayy;
        band[rx + 1] = 0.0;
        band[ry] = D;

        rhs[ex] = c * rhs[ex] + s * rhs[ey];
        rhs[ey] = 0.0;
    }
}

void rotback_p(double* u, int nnd, int ndof, const int* sl, const double* sw)
{
    if (!sl || ndof < 2) return;
    for (int node = 0; node < nnd; ++node) {
        if (sl[node] != 1) continue;
        const double alpha = radians(sw[node]);
        const std::size_t ex = static_cast<std::size_t>(node) * static_cast<std::size_t>(ndof);
        const double a = u[ex];
        u[ex] = a * std::cos(alpha);
        u[ex + 1] = a * std::sin(alpha);
    }
}
