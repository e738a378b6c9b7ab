// Boundary conditions: prescribed displacements, fixed degrees of freedom and the
// decoupling of coupled slaves, all imposed with one common diagonal D.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "equations/band.h"
#include "equations/equations.h"

double meandiag_p(const double* band, int hbw, int count)
{
    if (count <= 0) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += std::fabs(band[static_cast<std::size_t>(i) * static_cast<std::size_t>(hbw)]);
    }
    return sum / count;
}

void fixdof_p(double* band, double* rhs, int hbw, int eq, double value, int n, double D)
{
    if (eq < 0 || eq >= n) return;
    const std::size_t w = static_cast<std::size_t>(hbw);
    const std::size_t row = static_cast<std::size_t>(eq) * w;
    band[row] = D;
    // Entries that hold +0 already (most of the column's, for a sparse stiffness) are
    // not written.
    for (int k = 1; k < hbw; ++k) {
        // Row part: entry (eq, eq + k); eq + k may pass INT_MAX.
        if (static_cast<std::int64_t>(eq) + k < n) rhs[eq + k] -= value * band[row + k];
        if (!samebits_p(band[row + k], 0.0)) band[row + k] = 0.0;
        // Column part: entry (eq - k, eq), stored in the row above.
        if (eq - k >= 0) {
            const std::size_t pos = static_cast<std::size_t>(eq - k) * w + k;
            rhs[eq - k] -= value * band[pos];
            if (!samebits_p(band[pos], 0.0)) band[pos] = 0.0;
        }
    }
    rhs[eq] = D * value;
}

void imposebc_p(double* band, double* rhs, int hbw, const int* kr, int nnd, int ndof,
                const int* li, const double* pu, double D)
{
    const int n = static_cast<int>(static_cast<std::int64_t>(nnd) * ndof);
    for (int node = 0; node < nnd; ++node) {
        const int base = static_cast<int>(static_cast<std::int64_t>(node) * ndof);
        if (pu) {
            for (int j = 0; j < ndof; ++j) {
                const double v = pu[base + j];
                // Zero of either sign and NaN prescribe nothing.
                if (v != 0.0 && v == v) fixdof_p(band, rhs, hbw, mastereq_p(li, base + j), v, n, D);
            }
        }
        if (kr) {
            // Digits least significant first; a digit 0 or above ndof names no
            // degree of freedom of this node and is passed over.
            int b = kr[node];
            while (b > 0) {
                const int r = b % 10;
                b = (b - r) / 10;
                if (r >= 1 && r <= ndof)
                    fixdof_p(band, rhs, hbw, mastereq_p(li, base + r - 1), 0.0, n, D);
            }
        }
    }
    if (li) {
        for (int i = 0; i < n; ++i)
            if (li[i] > i) fixdof_p(band, rhs, hbw, i, 0.0, n, D);
    }
}

void applybc_p(double* band, double* rhs, int hbw, const int* kr, int nnd, int ndof,
               const int* li, const double* pu)
{
    const double D = meandiag_p(band, hbw, static_cast<int>(static_cast<std::int64_t>(nnd) * ndof));
    imposebc_p(band, rhs, hbw, kr, nnd, ndof, li, pu, D);
}
