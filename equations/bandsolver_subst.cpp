// Forward and back substitution with the factor of decomp_p.  Both keep the order of
// the definition, in which every unknown waits for the one before it; they are tuned to
// run at that chain's pace (the fetch distances are in bandsolver_config.h).
#include <cstddef>

#include "equations/bandsolver.h"
#include "equations/bandsolver_config.h"
#include "equations/bandsolver_ops.h"
#include "report/report.h"

using std::size_t;

namespace {

// Forward pass for right-hand side p: y_r = (f_r - sum_m U(r-m, r) y_{r-m}) / U(r,r),
// m ascending.  Each sum starts with the product of the row just solved, so the rows
// form one chain of dependent subtractions.  The last solution stays in a register and
// the column walk is fetched ahead of the chain.
template <bool Single>
void forward_pass(const double* band, const double* rhs, double* y, size_t n, size_t w, size_t nq,
                  size_t p)
{
    const size_t q = Single ? 1 : nq;  // one right-hand side: the index arithmetic folds
    const size_t s1 = w - 1;
    const bool fetch = w <= kFetchWidth;
    double last = rhs[p] / band[0];
    y[p] = last;
    msg_p(60, 1, 0);
    if (!fetch) {
        // Column r+8 of band row r-m lies one cache line past U(r-m, r); fetching it for
        // every eighth m brings in each line once, eight rows before it is needed.
        for (size_t r = 1; r < n; ++r) {
            if (stopsoon_p()) return;  // the host's interrupt
            const size_t mmax = r < s1 ? r : s1;
            double sum = rhs[r * q + p] - band[(r - 1) * w + 1] * last;
            size_t m = 2, bi = r * w - 2 * s1, yi = (r - 2) * q + p;
            for (; m < 8 && m <= mmax; ++m, bi -= s1, yi -= q) sum -= band[bi] * y[yi];
            for (; m + 7 <= mmax; m += 8, bi -= 8 * s1, yi -= 8 * q) {
                TELVORA_PREFETCH(band + bi + 8);
                sum -= band[bi] * y[yi];
                sum -= band[bi - s1] * y[yi - q];
                sum -= band[bi - 2 * s1] * y[yi - 2 * q];
                sum -= band[bi - 3 * s1] * y[yi - 3 * q];
                sum -= band[bi - 4 * s1] * y[yi - 4 * q];
                sum -= band[bi - 5 * s1] * y[yi - 5 * q];
                sum -= band[bi - 6 * s1] * y[yi - 6 * q];
                sum -= band[bi - 7 * s1] * y[yi - 7 * q];
            }
            for (; m <= mmax; ++m, bi -= s1, yi -= q) sum -= band[bi] * y[yi];
            last = sum / band[r * w];
            y[r * q + p] = last;
            msg_p(60, static_cast<int>(r + 1), 0);
        }
        return;
    }
    for (size_t r = 1; r < n; ++r) {
        if (stopsoon_p()) return;  // the host's interrupt
        const size_t mmax = r < s1 ? r : s1;
        double sum = rhs[r * q + p] - band[(r - 1) * w + 1] * last;
        // U(r-m, r) lies at r*w - m*s1; y_{r-m} at (r-m)*q + p.
        size_t m = 2, bi = r * w - 2 * s1, yi = (r - 2) * q + p;
        if (r + kAhead < n) {
            for (; m + 3 <= mmax; m += 4, bi -= 4 * s1, yi -= 4 * q) {
                TELVORA_PREFETCH(band + bi + kAhead * w);
                TELVORA_PREFETCH(band + bi - s1 + kAhead * w);
                TELVORA_PREFETCH(band + bi - 2 * s1 + kAhead * w);
                TELVORA_PREFETCH(band + bi - 3 * s1 + kAhead * w);
                sum -= band[bi] * y[yi];
                sum -= band[bi - s1] * y[yi - q];
                sum -= band[bi - 2 * s1] * y[yi - 2 * q];
                sum -= band[bi - 3 * s1] * y[yi - 3 * q];
            }
        } else {
            for (; m + 3 <= mmax; m += 4, bi -= 4 * s1, yi -= 4 * q) {
                sum -= band[bi] * y[yi];
                sum -= band[bi - s1] * y[yi - q];
                sum -= band[bi - 2 * s1] * y[yi - 2 * q];
                sum -= band[bi - 3 * s1] * y[yi - 3 * q];
            }
        }
        for (; m <= mmax; ++m, bi -= s1, yi -= q) sum -= band[bi] * y[yi];
        last = sum / band[r * w];
        y[r * q + p] = last;
        msg_p(60, static_cast<int>(r + 1), 0);
    }
}

// Back pass for right-hand side p: u_r = (y_r - sum_j U(r, j) u_j) / U(r,r), j
// ascending from r+1.  The row walk is contiguous and fetched ahead (two rows up to
// kFetchWidth, one row beyond), and the last solution stays in a register.
template <bool Single>
void back_pass(const double* band, double* u, size_t n, size_t w, size_t nq, size_t p)
{
    const size_t q = Single ? 1 : nq;
    const size_t s1 = w - 1, lastrow = n - 1;
    double next = u[lastrow * q + p] / band[lastrow * w];
    u[lastrow * q + p] = next;
    msg_p(70, static_cast<int>(n), 0);
    const size_t ahead = w > kFetchWidth ? 1 : 2;  // rows fetched in advance
    for (size_t r = lastrow; r-- > 0;) {
        if (stopsoon_p()) return;  // the host's interrupt
        const size_t jmax = r + s1 < lastrow ? r + s1 : lastrow;
        if (r >= ahead)
            for (size_t j = 0; j < w; j += 8) TELVORA_PREFETCH(band + (r - ahead) * w + j);
        const double* row = band + r * w - r;  // U(r, j) at row[j]
        double sum = u[r * q + p] - row[r + 1] * next;
        for (size_t j = r + 2; j <= jmax; ++j) sum -= row[j] * u[j * q + p];
        next = sum / band[r * w];
        u[r * q + p] = next;
        msg_p(70, static_cast<int>(r + 1), 0);
    }
}

}  // namespace

void subst_p(const double* band, const double* rhs, double* u, int n, int hbw, int nrhs)
{
    // Nothing to solve, or the diagonal case: the straightforward loops are all there is.
    if (nrhs <= 0 || n <= 0 || hbw == 1) {
        subst_ref_p(band, rhs, u, n, hbw, nrhs);
        return;
    }
    msg_p(1, 0, 0);
    const size_t w = static_cast<size_t>(hbw);
    const size_t rows = static_cast<size_t>(n);
    const size_t q = static_cast<size_t>(nrhs);

    // A pass that the host's interrupt ended leaves u unfinished; stop_p() tells it.
    if (q == 1) {
        forward_pass<true>(band, rhs, u, rows, w, 1, 0);
        if (!stop_p()) back_pass<true>(band, u, rows, w, 1, 0);
    } else {
        for (size_t p = 0; p < q && !stop_p(); ++p) {
            forward_pass<false>(band, rhs, u, rows, w, q, p);
            if (!stop_p()) back_pass<false>(band, u, rows, w, q, p);
        }
    }
    msg_p(1000, 0, 0);
}
