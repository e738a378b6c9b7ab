// The band solver written straight from its definition, one entry at a time: the
// reference that the tiled and vectorised kernels of decomp_p and subst_p must match
// bit for bit.  Same arguments, results and notifications as decomp_p / subst_p.
#ifndef TELVORA_TESTS_BANDSOLVER_REF_H
#define TELVORA_TESTS_BANDSOLVER_REF_H

#include <cmath>
#include <cstddef>

#include "report/report.h"

// Factors a symmetric positive definite band matrix in place, then solves with the factor for
// several right-hand sides. Row r keeps its diagonal in band[r * hbw] and column j in band[r * hbw
// + (j - r)], so just the upper half is stored. decomp_ref turns this into U with A = U^T U, and
// subst_ref needs that finished factor. The order of the subtractions and the choice between
// division and reciprocal fix the rounding, so an algebraically equal rewrite can change result
// bits.
inline int decomp_ref(double* band, int n, int hbw, double ratio)
{
    using std::size_t;
    msg_p(1, 0, 0);
    const size_t w = static_cast<size_t>(hbw);
    const size_t rows = static_cast<size_t>(n);

    if (hbw == 1) {
        for (size_t r = 0; r < rows; ++r) {
            const double g = band[r];
            // Written as a negated test so that a NaN pivot stops here too.
            if (!(g > 0.0)) {
                msg_p(1000, 0, 0);
                return 0;
            }
            band[r] = std::sqrt(g);
            if (r >= 1) msg_p(50, static_cast<int>(r), 0);
        }
        msg_p(1000, 0, 0);
        return 1;
    }

    const double g0 = band[0];
    if (!(g0 > 0.0)) {
        msg_p(1000, 0, 0);
        return 0;
    }
    const double d0 = std::sqrt(g0);
    band[0] = d0;
    for (size_t j = 1; j < w; ++j) band[j] /= d0;
    msg_p(50, 1, 0);

    double gmin = 0.0;
    for (size_t r = 1; r < rows; ++r) {
        // Row k reaches column r only while r - k < w: with w = 3 and r = 4 the sum starts at k =
        // 2. The condition keeps the unsigned difference from wrapping.
        const size_t k0 = r + 1 >= w ? r + 1 - w : 0;
        double g = band[r * w];
        for (size_t k = k0; k < r; ++k) {
            const double ukr = band[k * w + (r - k)];
            g -= ukr * ukr;
        }
        if (!(g > 0.0)) {
            msg_p(1000, 0, 0);
            return 0;
        }
        if (r == 1) {
            gmin = g;
        } else {
            // The pivot of row 0 never enters gmin. With ratio 0.1 and pivots 4 and 0.5 in rows 1
            // and 2, 0.5 >= 0.4 passes, gmin drops to 0.5 and row 3 needs at least 0.05.
            if (!(g >= ratio * gmin)) {
                msg_p(1000, 0, 0);
                return 0;
            }
            if (g < gmin) gmin = g;
        }
        const double root = std::sqrt(g);
        band[r * w] = root;
        const double h = 1.0 / root;
        for (size_t j = r + 1; j < r + w; ++j) {
            // Column j sets the start here, since row k must reach j as well as r; j is the
            // farther one.
            const size_t kj0 = j + 1 >= w ? j + 1 - w : 0;
            double s = band[r * w + (j - r)];
            for (size_t k = kj0; k < r; ++k) s -= band[k * w + (r - k)] * band[k * w + (j - k)];
            band[r * w + (j - r)] = s * h;
        }
        msg_p(50, static_cast<int>(r + 1), 0);
    }
    msg_p(1000, 0, 0);
    return 1;
}

// Solves U^T y = rhs downwards and U u = y upwards, with y kept in u. Both rhs and u hold the nrhs
// values of one row side by side.
inline void subst_ref(const double* band, const double* rhs, double* u, int n, int hbw, int nrhs)
{
    using std::size_t;
    msg_p(1, 0, 0);
    if (nrhs <= 0 || n <= 0) {
        msg_p(1000, 0, 0);
        return;
    }
    const size_t w = static_cast<size_t>(hbw);
    const size_t rows = static_cast<size_t>(n);
    const size_t q = static_cast<size_t>(nrhs);

    if (hbw == 1) {
        for (size_t p = 0; p < q; ++p)
            for (size_t r = 0; r < rows; ++r) {
                const double d = band[r];
                // A one-entry band needs no sweeps: both divisions merge into one by d * d, so 8
                // with d = 2 gives 2.
                u[r * q + p] = rhs[r * q + p] / (d * d);
                msg_p(60, static_cast<int>(r + 1), 0);
                msg_p(70, static_cast<int>(r + 1), 0);
            }
        msg_p(1000, 0, 0);
        return;
    }

    for (size_t p = 0; p < q; ++p) {
        u[p] = rhs[p] / band[0];
        msg_p(60, 1, 0);
        for (size_t r = 1; r < rows; ++r) {
            const size_t mmax = r < w - 1 ? r : w - 1;
            double s = rhs[r * q + p];
            for (size_t m = 1; m <= mmax; ++m) s -= band[(r - m) * w + m] * u[(r - m) * q + p];
            u[r * q + p] = s / band[r * w];
            msg_p(60, static_cast<int>(r + 1), 0);
        }
        const size_t last = rows - 1;
        u[last * q + p] = u[last * q + p] / band[last * w];
        msg_p(70, n, 0);
        // The decrement happens inside the test, so the body sees last - 1 down to 0 and the
        // unsigned r is not used after wrapping.
        for (size_t r = last; r-- > 0;) {
            const size_t jmax = r + w - 1 < last ? r + w - 1 : last;
            double s = u[r * q + p];
            for (size_t j = r + 1; j <= jmax; ++j) s -= band[r * w + (j - r)] * u[j * q + p];
            u[r * q + p] = s / band[r * w];
            msg_p(70, static_cast<int>(r + 1), 0);
        }
    }
    msg_p(1000, 0, 0);
}

#endif
