// The band solver's straightforward loops, one entry at a time in the order of the
// definition: the frame that every kernel runs in (entry, the diagonal case, row 0), the
// rows that every kernel falls back on, and the reference routines decomp_ref_p and
// subst_ref_p that the tests and benchmarks hold every kernel to.
#include <cmath>
#include <cstddef>

#include "equations/bandsolver.h"
#include "equations/bandsolver_kernels.h"
#include "report/report.h"

// Factors a symmetric band matrix K in place into U^T U with positive pivots, then solves with
// that factor. Entry (i, j) lies at band[i*w + (j-i)] for i <= j < i+w, so the upper band of K
// turns into U row by row, and a row needs finished U in the w-1 rows above it. The frame does row
// 0 and passes the rest to a row routine, with gmin carrying the smallest pivot from row to row.
// The substitution reads a factor whose decomposition returned 1.
int straightrows_p(double* band, size_t n, size_t w, double ratio, size_t first, double& gmin,
                   DecompFailure* why)
{
    for (size_t r = first; r < n; ++r) {
        if (stopsoon_p()) return 0;  // the host's interrupt
        // The compare comes before the subtraction because size_t would wrap. With w = 3, row 5
        // starts at k0 = 3: rows 3 and 4 reach its diagonal.
        const size_t k0 = r + 1 >= w ? r + 1 - w : 0;
        double g = band[r * w];
        for (size_t k = k0; k < r; ++k) {
            const double ukr = band[k * w + (r - k)];
            g -= ukr * ukr;
        }
        // Tested while g is still a local, so a failing row keeps its K entries and the rows above
        // it stay finished.
        if (!pivot_passes(g, r, ratio, gmin, why)) return 0;
        const double root = std::sqrt(g);
        band[r * w] = root;
        const double h = 1.0 / root;
        for (size_t j = r + 1; j < r + w; ++j) {
            // The reach shrinks as j grows: with w = 3 and r = 5, column 6 takes only row 4 and
            // column 7 takes none.
            const size_t kj0 = j + 1 >= w ? j + 1 - w : 0;
            double sum = band[r * w + (j - r)];
            for (size_t k = kj0; k < r; ++k) sum -= band[k * w + (r - k)] * band[k * w + (j - k)];
            band[r * w + (j - r)] = sum * h;
        }
        msg_p(50, static_cast<int>(r + 1), 0);
    }
    return 1;
}

int decompframe_p(double* band, int n, int hbw, double ratio, DecompFailure* why, BandRows rest)
{
    // Reset first, so a return of 0 with reason 0 means an interrupt, not a failed pivot.
    if (why) *why = DecompFailure{-1, 0, 0.0, 0.0};
    msg_p(1, 0, 0);
    if (n <= 0) {
        msg_p(1000, 0, 0);
        return 1;
    }
    const size_t w = static_cast<size_t>(hbw);
    const size_t rows = static_cast<size_t>(n);

    if (hbw == 1) {
        for (size_t r = 0; r < rows; ++r) {
            if (stopsoon_p()) {  // the host's interrupt
                msg_p(1000, 0, 0);
                return 0;
            }
            const double g = band[r];
            if (!(g > 0.0)) {
                if (why) *why = DecompFailure{static_cast<int>(r), 1, g, 0.0};
                msg_p(1000, 0, 0);
                return 0;
            }
            band[r] = std::sqrt(g);
            if (r >= 1) msg_p(50, static_cast<int>(r), 0);
        }
        msg_p(1000, 0, 0);
        return 1;
    }

    // Row 0: divided by its root; neither tested against the ratio nor part of the minimum.
    const double g0 = band[0];
    if (!(g0 > 0.0)) {
        if (why) *why = DecompFailure{0, 1, g0, 0.0};
        msg_p(1000, 0, 0);
        return 0;
    }
    const double d0 = std::sqrt(g0);
    band[0] = d0;
    // Row 0 divides, while later rows multiply by a reciprocal; the two can round differently, so
    // swapping them may change bits.
    for (size_t j = 1; j < w; ++j) band[j] /= d0;
    msg_p(50, 1, 0);

    // A placeholder: pivot_passes overwrites it at row 1 before row 2 compares against it.
    double gmin = 0.0;
    const int result = rest(band, rows, w, ratio, gmin, why);
    msg_p(1000, 0, 0);
    return result;
}

namespace {

int straightrest(double* band, size_t n, size_t w, double ratio, double& gmin, DecompFailure* why)
{
    return straightrows_p(band, n, w, ratio, 1, gmin, why);
}

}  // namespace

int decomp_ref_p(double* band, int n, int hbw, double ratio, DecompFailure* why)
{
    return decompframe_p(band, n, hbw, ratio, why, straightrest);
}

// Solves U^T y = rhs downwards, then U u = y upwards, keeping y in u. Right-hand sides are
// interleaved: row r of side p is at r*nrhs + p.
void subst_ref_p(const double* band, const double* rhs, double* u, int n, int hbw, int nrhs)
{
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
                if (stopsoon_p()) {  // the host's interrupt: u is left unfinished
                    msg_p(1000, 0, 0);
                    return;
                }
                const double d = band[r];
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
            // Walks up column r of U, nearest row first; another order could round differently.
            for (size_t m = 1; m <= mmax; ++m) s -= band[(r - m) * w + m] * u[(r - m) * q + p];
            u[r * q + p] = s / band[r * w];
            msg_p(60, static_cast<int>(r + 1), 0);
        }
        const size_t last = rows - 1;
        u[last * q + p] = u[last * q + p] / band[last * w];
        msg_p(70, n, 0);
        // Tests before decrementing, so the unsigned r ends after row 0 and a single row skips the
        // loop.
        for (size_t r = last; r-- > 0;) {
            // Rows near the end store columns past the matrix, which have no entry in u: with n =
            // 6 and w = 3, row 4 stops at column 5.
            const size_t jmax = r + w - 1 < last ? r + w - 1 : last;
            double s = u[r * q + p];
            for (size_t j = r + 1; j <= jmax; ++j) s -= band[r * w + (j - r)] * u[j * q + p];
            u[r * q + p] = s / band[r * w];
            msg_p(70, static_cast<int>(r + 1), 0);
        }
    }
    msg_p(1000, 0, 0);
}
