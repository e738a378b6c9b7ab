// Band solver: Cholesky factorisation K = U^T U of a symmetric positive definite band
// matrix in place, with a pivot-ratio test, and forward and back substitution.
//
// Band storage (n equations, half bandwidth hbw, one array of n*hbw doubles):
//
//        column:  r   r+1  ...  r+hbw-1
//   row r       [ d    .   ...    .    ]   at r*hbw + 0 .. r*hbw + hbw-1
//
//   entry (r, j), r <= j <= r+hbw-1, lies at r*hbw + (j - r); position r*hbw is the
//   diagonal of row r.  In the last hbw-1 rows the positions of columns beyond n-1 are
//   part of the array; they are zero on entry and stay zero.  Walking down column j
//   steps by hbw-1 positions: entry (k, j) lies at k*(hbw-1) + j, so seen with the
//   stride s = hbw-1 the band is an ordinary strided matrix M(k, j).  This is also
//   LAPACK's lower band layout ('L', KD = hbw-1, LDAB = hbw) of the same matrix.
//
// Changing the band solver
//   - No fused multiply-add, anywhere (-ffp-contract=off stays; no fma intrinsics).
//     Every entry takes its products in ascending k, each as a multiply followed by a
//     subtraction, so that every kernel gives the bits of decomp_ref_p / subst_ref_p.
//   - Every kernel is held to those bits by tests/test_bandsolver_identity.cpp, on
//     every shape edge that the constants of bandsolver_config.h make; a new kernel or
//     constant goes into that table and thereby into the tests.
//   - Speed is judged by bench/bench_bandsolver only, as ratios within one run (times
//     drift with the machine's load); quote the processor with them.
#ifndef TELVORA_EQUATIONS_BANDSOLVER_H
#define TELVORA_EQUATIONS_BANDSOLVER_H

// Why decomp_p failed (LAPACK's INFO, with the values that decided it).
struct DecompFailure {
    int row;          // 0-based equation whose pivot test failed; -1 after success
    int reason;       // 1 = reduced diagonal not positive (or NaN), 2 = below ratio x smallest
                      // pivot so far (or unordered); 0 after success
    double pivot;     // the failing row's reduced diagonal
    double smallest;  // the smallest reduced pivot of rows 1 .. row-1 (0 where there is none)
};

// Factorises K = U^T U in place.
//   band   n*hbw doubles as drawn above: K's upper band on entry; on return 1 it holds U
//          at the same positions (the diagonal holds the roots of the reduced pivots).
//   n      number of equations; n <= 0 returns 1 at once, touching nothing.
//   hbw    half bandwidth, 1 <= hbw (hbw > n is allowed: the full upper triangle).
//   ratio  least admissible ratio of a reduced pivot to the smallest reduced pivot of
//          the rows from 1 on (rows 0 and 1 are not tested; with hbw = 1 no row is).
//   why    optional: set on every call, see DecompFailure.
// Returns 1 when factorised, 0 when a pivot test failed: then the rows above the
// failing row hold U and the failing row and all rows below still hold K, exactly.
// Returns 0 also when the host's interrupt stopped it between rows or blocks (stop_p()
// of report/report.h then answers 1, why holds no failure, the band is unfinished).
// Notifications: (1, 0, 0) on entry, (50, r+1, 0) after each finished row r
// (hbw = 1: (50, r, 0) for r >= 1), (1000, 0, 0) on return.
int decomp_p(double* band, int n, int hbw, double ratio, DecompFailure* why = nullptr);

// Solves U^T y = f, then U u = y, for nrhs right-hand sides, after decomp_p returned 1
// with the same n and hbw.  rhs and u hold n*nrhs doubles, equation r of right-hand side
// p at r*nrhs + p; rhs is only read, u receives the solution (and holds y in between).
// n <= 0 or nrhs <= 0 computes nothing.  Notifications: (1, 0, 0), (60, r+1, 0) after
// each forward row, (70, r+1, 0) after each back row, (1000, 0, 0).  The host's
// interrupt ends it early with u unfinished (stop_p() then answers 1).
void subst_p(const double* band, const double* rhs, double* u, int n, int hbw, int nrhs);

// The straightforward loops of both routines, one entry at a time, with the same
// arguments, results, notifications and bits: the fallback of every kernel and the
// oracle of the tests and benchmarks.
int decomp_ref_p(double* band, int n, int hbw, double ratio, DecompFailure* why = nullptr);
void subst_ref_p(const double* band, const double* rhs, double* u, int n, int hbw, int nrhs);

// Kernels of decomp_p (every one gives the same bits).
enum BandKernel { BAND_AUTO = 0, BAND_PLAIN = 1, BAND_SSE2 = 2, BAND_AVX2 = 3, BAND_AVX512 = 4 };
constexpr int kBandKernels = 4;  // BAND_PLAIN .. BAND_AVX512

// Test seam: chooses the kernel of decomp_p (BAND_AUTO, the default: the widest one the
// processor and the operating system support).  Returns 1 when the kernel is available
// in this build on this machine; otherwise 0, and the choice is unchanged.
int setbandkernel_p(int kernel);

// The kernel that decomp_p runs now.
int bandkernel_p();

// Name of a kernel ("plain", "sse2", "avx2", "avx512"; "auto" for BAND_AUTO).
const char* bandkernelname_p(int kernel);

#endif
