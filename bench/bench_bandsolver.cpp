// Band solver benchmark: decomp_p and subst_p against LAPACK's dpbtrf / dpbtrs from
// OpenBLAS (single-threaded) and against the straightforward loops (decomp_ref_p,
// subst_ref_p), interleaved in one process on the same random positive definite bands.
//
//   bench_bandsolver [--reps=R] [--kernel=K] [--noref] [n hbw]...
//
// K forces a kernel of decomp_p (1 plain, 2 SSE2, 3 AVX2, 4 AVX-512; default automatic).
// Without shapes the standard list runs.  The band rows of the module are LAPACK's lower
// band layout with KD = hbw-1 and LDAB = hbw, so both work on the same array.
//
// Beside the chosen kernel, every shape also runs decomp_p with the AVX2 kernel forced,
// against OpenBLAS with its AVX2 (Haswell) kernels: OpenBLAS picks its kernels once when
// it loads, so that dpbtrf runs in a child process of this program started with
// OPENBLAS_CORETYPE=Haswell (--lapack-child), one shape at a time in the same run.  The
// head of the output measures the multiply-and-subtract peak of each vector width.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "equations/bandsolver.h"

extern "C" {
void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info,
             std::size_t uplo_len);
void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab,
             const int* ldab, double* b, const int* ldb, int* info, std::size_t uplo_len);
void openblas_set_num_threads(int threads);
char* openblas_get_corename(void);
char* openblas_get_config(void);
}

namespace {

using Clock = std::chrono::steady_clock;
using Vec = std::vector<double>;

double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Lcg {
    std::uint64_t x;
    double next()
    {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(x >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

// Random symmetric, strictly diagonally dominant band.
Vec random_spd_band(int n, int hbw)
{
    const std::size_t w = static_cast<std::size_t>(hbw), rows = static_cast<std::size_t>(n);
    Vec band(rows * w, 0.0), rowsum(rows, 0.0);
    Lcg rng{12345};
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t d = 1; d < w && i + d < rows; ++d) {
            const double v = rng.next();
            band[i * w + d] = v;
            rowsum[i] += v < 0 ? -v : v;
            rowsum[i + d] += v < 0 ? -v : v;
        }
    for (std::size_t i = 0; i < rows; ++i) band[i * w] = rowsum[i] + 1.0 + rng.next();
    return band;
}

// Time of count dependent subtractions: the latency floor of the substitution.
double subtraction_chain(long count)
{
    volatile double tiny = 1e-20;
    const double c = tiny;
    double x = 1.0;
    const Clock::time_point t0 = Clock::now();
    for (long i = 0; i < count; i += 8) {
        x -= c; x -= c; x -= c; x -= c;
        x -= c; x -= c; x -= c; x -= c;
    }
    const double t = seconds_since(t0);
    volatile double sink = x;
    (void)sink;
    return t;
}

#if defined(__GNUC__) && defined(__x86_64__)
typedef double v4d __attribute__((vector_size(32)));
typedef double v8d __attribute__((vector_size(64)));

// GFLOP/s of independent multiply-and-subtract pairs (acc -= b * a, two flops a lane) on
// vectors of V, in A accumulators (enough to hide both latencies, few enough to stay in
// registers), every product its own (the factors change from round to round), best of
// five.
template <class V, int A>
__attribute__((always_inline)) inline double peak_of(long rounds)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    volatile double seed = 1e-3;
    V acc[A], b[A], a;
    for (int l = 0; l < lanes; ++l) a[l] = seed;
    for (int i = 0; i < A; ++i) acc[i] = a * static_cast<double>(i + 1), b[i] = a * static_cast<double>(i + 2);
    double best = 1e30;
    for (int trial = 0; trial < 5; ++trial) {
        const Clock::time_point t0 = Clock::now();
        for (long r = 0; r < rounds; ++r) {
            for (int i = 0; i < A; ++i) acc[i] = acc[i] - b[i] * a;
            __asm__ volatile("" : "+x"(a));  // a new factor for the next round
        }
        const double t = seconds_since(t0);
        best = t < best ? t : best;
    }
    double sum = 0.0;
    for (int i = 0; i < A; ++i) sum += acc[i][0];
    volatile double sink = sum;
    (void)sink;
    return 2.0 * A * lanes * static_cast<double>(rounds) / best * 1e-9;
}

// 16 registers of 256 bits: 6 accumulators, 6 factors, the common factor and the
// products; 32 of 512 bits: 12 of each.
__attribute__((target("avx2"))) double peak_avx2() { return peak_of<v4d, 6>(40000000); }
__attribute__((target("avx512f"))) double peak_avx512() { return peak_of<v8d, 12>(20000000); }
#endif

std::string cpu_model()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 10, "model name") == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

struct Shape {
    int n, hbw;
};

int forced_kernel = BAND_AUTO;  // --kernel

// Best time of reps runs of dpbtrf on K.
double time_dpbtrf(const Vec& K, int n, int hbw, int reps, Vec& lap)
{
    const int kd = hbw - 1;
    int info = 0;
    double best = 1e30;
    for (int rep = 0; rep < reps; ++rep) {
        std::memcpy(lap.data(), K.data(), K.size() * sizeof(double));
        const Clock::time_point t0 = Clock::now();
        dpbtrf_("L", &n, &kd, lap.data(), &hbw, &info, 1);
        const double t = seconds_since(t0);
        best = t < best ? t : best;
    }
    return best;
}

// Best time of reps runs of decomp_p on K with the given kernel.
double time_decomp(const Vec& K, int n, int hbw, int reps, int kernel, Vec& band, int& ok)
{
    setbandkernel_p(kernel);
    double best = 1e30;
    for (int rep = 0; rep < reps; ++rep) {
        std::memcpy(band.data(), K.data(), K.size() * sizeof(double));
        const Clock::time_point t0 = Clock::now();
        ok &= decomp_p(band.data(), n, hbw, 1e-8);
        const double t = seconds_since(t0);
        best = t < best ? t : best;
    }
    setbandkernel_p(forced_kernel);
    return best;
}

// dpbtrf of OpenBLAS's AVX2 kernels, from a child process; negative when it failed.
double dpbtrf_haswell(const char* self, const Shape& sh, int reps)
{
    char cmd[4096];
    std::snprintf(cmd, sizeof cmd, "env OPENBLAS_CORETYPE=Haswell '%s' --lapack-child --reps=%d %d %d", self, reps,
                  sh.n, sh.hbw);
    FILE* child = popen(cmd, "r");
    if (!child) return -1.0;
    double t = -1.0;
    char core[64] = "";
    if (std::fscanf(child, "%63s %lf", core, &t) != 2 || std::strcmp(core, "Haswell") != 0) t = -1.0;
    pclose(child);
    return t;
}

void run(const char* self, const Shape& sh, int reps, bool with_ref)
{
    const int n = sh.n, hbw = sh.hbw, kd = hbw - 1, one = 1;
    int info = 0;
    const Vec K = random_spd_band(n, hbw);
    Vec band(K.size()), lap(K.size()), ref(K.size());
    Vec f(static_cast<std::size_t>(n)), u(f.size()), u_ref(f.size()), x(f.size());
    Lcg rng{777};
    for (double& v : f) v = rng.next();

    double t_fast = 1e30, t_lap = 1e30, t_sub = 1e30, t_trs = 1e30, t_subref = 1e30;
    int ok = 1;
    for (int rep = 0; rep < reps; ++rep) {
        // Interleaved, alternating which goes first.
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + rep) % 2 == 0) {
                const double t = time_decomp(K, n, hbw, 1, forced_kernel, band, ok);
                t_fast = t < t_fast ? t : t_fast;
            } else {
                const double t = time_dpbtrf(K, n, hbw, 1, lap);
                t_lap = t < t_lap ? t : t_lap;
            }
        }
        for (int turn = 0; turn < 3; ++turn) {
            if ((turn + rep) % 3 == 0) {
                Clock::time_point t0 = Clock::now();
                subst_p(band.data(), f.data(), u.data(), n, hbw, 1);
                t_sub = std::min(t_sub, seconds_since(t0));
            } else if ((turn + rep) % 3 == 1) {
                Clock::time_point t0 = Clock::now();
                subst_ref_p(band.data(), f.data(), u_ref.data(), n, hbw, 1);
                t_subref = std::min(t_subref, seconds_since(t0));
            } else {
                std::memcpy(x.data(), f.data(), f.size() * sizeof(double));
                Clock::time_point t0 = Clock::now();
                dpbtrs_("L", &n, &kd, &one, lap.data(), &hbw, x.data(), &n, &info, 1);
                t_trs = std::min(t_trs, seconds_since(t0));
            }
        }
    }
    // The AVX2 kernel against OpenBLAS's AVX2 kernels (a child process), then the
    // reference once (it is slow) and the floor.
    Vec band2(K.size());
    const double t_avx2 = setbandkernel_p(BAND_AVX2) ? time_decomp(K, n, hbw, reps, BAND_AVX2, band2, ok) : -1.0;
    setbandkernel_p(forced_kernel);
    const double t_hsw = dpbtrf_haswell(self, sh, reps);
    std::memcpy(ref.data(), K.data(), K.size() * sizeof(double));
    double t_ref = -1.0;
    int ok_ref = ok;
    if (with_ref) {
        const Clock::time_point t0 = Clock::now();
        ok_ref = decomp_ref_p(ref.data(), n, hbw, 1e-8);
        t_ref = seconds_since(t0);
        subst_ref_p(ref.data(), f.data(), u_ref.data(), n, hbw, 1);
    }
    double t_floor = 1e30;
    for (int rep = 0; rep < reps; ++rep)
        t_floor = std::min(t_floor, subtraction_chain(2L * n * (hbw - 1)));

    const std::size_t bytes = K.size() * sizeof(double);
    const bool same = !with_ref || (ok == ok_ref && std::memcmp(band.data(), ref.data(), bytes) == 0 &&
                                    (t_avx2 < 0 || std::memcmp(band2.data(), ref.data(), bytes) == 0) &&
                                    std::memcmp(u.data(), u_ref.data(), u.size() * sizeof(double)) == 0);
    double dev = 0.0;  // against LAPACK's solution, relative to its largest entry
    double big = 0.0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        const double d = u[i] > x[i] ? u[i] - x[i] : x[i] - u[i];
        dev = d > dev ? d : dev;
        big = (x[i] < 0 ? -x[i] : x[i]) > big ? (x[i] < 0 ? -x[i] : x[i]) : big;
    }
    const double flops = static_cast<double>(n) * hbw * hbw;  // n*hbw^2/2 multiply-subtracts
    std::printf("%8d %5d | %9.2f %9.2f %6.3f %6.1f %6.1f | %9.2f %9.2f %6.3f %6.1f | %9.1f | %8.3f %8.3f %8.3f "
                "%8.3f | %5.3f %5.3f %5.3f | %s %.0e\n",
                n, hbw, 1e3 * t_fast, 1e3 * t_lap, t_fast / t_lap, flops / t_fast * 1e-9, flops / t_lap * 1e-9,
                1e3 * t_avx2, 1e3 * t_hsw, t_avx2 > 0 && t_hsw > 0 ? t_avx2 / t_hsw : 0.0,
                t_avx2 > 0 ? flops / t_avx2 * 1e-9 : 0.0, 1e3 * t_ref, 1e3 * t_sub, 1e3 * t_trs, 1e3 * t_subref,
                1e3 * t_floor, t_sub / t_floor, t_sub / t_trs, t_sub / t_subref, same ? "yes" : "NO", dev / big);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    int reps = 5;
    bool child = false, with_ref = true;
    std::vector<Shape> shapes;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], "--reps=", 7) == 0) {
            reps = std::atoi(argv[a] + 7);
        } else if (std::strcmp(argv[a], "--lapack-child") == 0) {
            child = true;
        } else if (std::strcmp(argv[a], "--noref") == 0) {
            with_ref = false;
        } else if (std::strncmp(argv[a], "--kernel=", 9) == 0) {
            forced_kernel = std::atoi(argv[a] + 9);
            if (!setbandkernel_p(forced_kernel)) {
                std::fprintf(stderr, "kernel %s not available\n", argv[a] + 9);
                return 1;
            }
        } else if (a + 1 < argc) {
            shapes.push_back(Shape{std::atoi(argv[a]), std::atoi(argv[a + 1])});
            ++a;
        }
    }
    openblas_set_num_threads(1);
    if (child) {  // the core's name and the best dpbtrf time of each shape
        for (const Shape& s : shapes) {
            const Vec K = random_spd_band(s.n, s.hbw);
            Vec lap(K.size());
            std::printf("%s %.9f\n", openblas_get_corename(), time_dpbtrf(K, s.n, s.hbw, reps, lap));
        }
        return 0;
    }
    if (shapes.empty())
        shapes = {{1000000, 16}, {100000, 32}, {50000, 64}, {50000, 128}, {20000, 256},
                  {10000, 512},  {5000, 1024}, {10000, 2048}};

    std::printf("CPU: %s\nOpenBLAS: core %s, %s\nkernel of decomp_p: %s\n", cpu_model().c_str(),
                openblas_get_corename(), openblas_get_config(), bandkernelname_p(bandkernel_p()));
#if defined(__GNUC__) && defined(__x86_64__)
    std::printf("multiply-and-subtract peak, GFLOP/s: 256-bit %.1f",
                setbandkernel_p(BAND_AVX2) ? peak_avx2() : 0.0);
    if (setbandkernel_p(BAND_AVX512)) std::printf(", 512-bit %.1f", peak_avx512());
    std::printf("\n");
    setbandkernel_p(forced_kernel);
#endif
    std::printf("Best of %d runs; times in ms; GF = GFLOP/s counted as n*hbw^2; avx2 = decomp_p with the AVX2 "
                "kernel, hsw = dpbtrf with OpenBLAS's Haswell kernels.\n",
                reps);
    std::printf("       n   hbw |    decomp    dpbtrf  ratio  GF us GF lap |      avx2       hsw  ratio GF avx |"
                "       ref |    subst   dpbtrs subst_ref   floor | /flr  /trs  /ref | same  dev\n");
    for (const Shape& s : shapes) run(argv[0], s, reps, with_ref);
    return 0;
}
