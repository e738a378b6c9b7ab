// Band solver benchmark: decomp_p and subst_p against LAPACK's dpbtrf / dpbtrs from
// OpenBLAS (single-threaded) and against the straightforward loops (decomp_ref_p,
// subst_ref_p), interleaved in one process on the same random positive definite bands.
//
//   bench_bandsolver [--reps=R] [--kernel=K] [n hbw]...
//
// K forces a kernel of decomp_p (1 plain, 2 SSE2, 3 AVX2, 4 AVX-512; default automatic).
// Without shapes the standard list runs.  The band rows of the module are LAPACK's lower band
// layout with KD = hbw-1 and LDAB = hbw, so both work on the same array.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "equations/equations.h"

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

void run(const Shape& sh, int reps)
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
                std::memcpy(band.data(), K.data(), K.size() * sizeof(double));
                Clock::time_point t0 = Clock::now();
                ok &= decomp_p(band.data(), n, hbw, 1e-8);
                t_fast = std::min(t_fast, seconds_since(t0));
            } else {
                std::memcpy(lap.data(), K.data(), K.size() * sizeof(double));
                Clock::time_point t0 = Clock::now();
                dpbtrf_("L", &n, &kd, lap.data(), &hbw, &info, 1);
                t_lap = std::min(t_lap, seconds_since(t0));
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

    // The reference once (it is slow), then the floor.
    std::memcpy(ref.data(), K.data(), K.size() * sizeof(double));
    Clock::time_point t0 = Clock::now();
    const int ok_ref = decomp_ref_p(ref.data(), n, hbw, 1e-8);
    const double t_ref = seconds_since(t0);
    double t_floor = 1e30;
    for (int rep = 0; rep < reps; ++rep)
        t_floor = std::min(t_floor, subtraction_chain(2L * n * (hbw - 1)));

    const bool same = ok == ok_ref &&
                      std::memcmp(band.data(), ref.data(), K.size() * sizeof(double)) == 0 &&
                      std::memcmp(u.data(), u_ref.data(), u.size() * sizeof(double)) == 0;
    double dev = 0.0;  // against LAPACK's solution, relative to its largest entry
    double big = 0.0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        const double d = u[i] > x[i] ? u[i] - x[i] : x[i] - u[i];
        dev = d > dev ? d : dev;
        big = (x[i] < 0 ? -x[i] : x[i]) > big ? (x[i] < 0 ? -x[i] : x[i]) : big;
    }
    const double flops = static_cast<double>(n) * hbw * hbw;  // n*hbw^2/2 multiply-subtracts
    std::printf("%8d %5d | %9.2f %9.2f %9.1f | %6.3f %6.1f %6.1f | %8.3f %8.3f %8.3f %8.3f | %5.3f %5.3f %5.3f | %s %.0e\n",
                n, hbw, 1e3 * t_fast, 1e3 * t_lap, 1e3 * t_ref, t_fast / t_lap, flops / t_fast * 1e-9,
                flops / t_lap * 1e-9, 1e3 * t_sub, 1e3 * t_trs, 1e3 * t_subref, 1e3 * t_floor,
                t_sub / t_floor, t_sub / t_trs, t_sub / t_subref, same ? "yes" : "NO", dev / big);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    int reps = 5;
    std::vector<Shape> shapes;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], "--reps=", 7) == 0) {
            reps = std::atoi(argv[a] + 7);
        } else if (std::strncmp(argv[a], "--kernel=", 9) == 0) {
            if (!setbandkernel_p(std::atoi(argv[a] + 9))) {
                std::fprintf(stderr, "kernel %s not available\n", argv[a] + 9);
                return 1;
            }
        } else if (a + 1 < argc) {
            shapes.push_back(Shape{std::atoi(argv[a]), std::atoi(argv[a + 1])});
            ++a;
        }
    }
    if (shapes.empty())
        shapes = {{1000000, 16}, {100000, 32}, {50000, 64}, {50000, 128},
                  {20000, 256},  {10000, 512}, {5000, 1024}};

    openblas_set_num_threads(1);
    std::printf("CPU: %s\nOpenBLAS: core %s, %s\nkernel of decomp_p: %s\n", cpu_model().c_str(),
                openblas_get_corename(), openblas_get_config(), bandkernelname_p(bandkernel_p()));
    std::printf("Best of %d runs; times in ms; GF = GFLOP/s counted as n*hbw^2.\n", reps);
    std::printf("       n   hbw |    decomp    dpbtrf       ref |  ratio  GF us  GF lap |"
                "    subst   dpbtrs subst_ref   floor | /flr  /trs  /ref | same  dev\n");
    for (const Shape& s : shapes) run(s, reps);
    return 0;
}
