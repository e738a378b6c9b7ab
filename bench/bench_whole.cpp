// The phases of one whole analysis: element matrices, assembly, conditions,
// factorisation and substitution, on the meshes of bench/octave (quadrilateral and
// frame strips and rectangles, nodes numbered column by column).
//
// The phases are those of solvemod_p, called one by one on the same arrays:
//   setup       labels to master form, band profile, band and right-hand side
//   elements    every element matrix through elemk_p (a pass of its own, into the
//               same buffers the assembly uses)
//   assembly    assemk_p less the elements pass: clearing and adding the element
//               matrices into the band
//   conditions  skew supports, mean diagonal, springs, supports
//   factor      decomp_p
//   subst       subst_p, the slaves' values, the skew back-rotation
//   finish      labels back, band and right-hand side released
// "sum" is their total and "whole" one call of solvemod_p on fresh copies of the
// arrays ("rest" = whole - sum); each phase also with its minor page faults
// (getrusage), in thousands, and a hash of the bits of u ("u bits").  Of --reps runs, the phases of
// the run whose phases took least in all and the best whole are printed.  The output names the
// processor and prints one line per model; bench/whole.sh runs it built from two trees,
// alternately, side by side.
//
// Usage: bench_whole [--reps=N] [model ...]   models: quad-strip-4 ... (see below)
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#if __has_include("equations/band.h")
#include "equations/band.h"
#endif
#include "elements/elements.h"
#include "equations/equations.h"
#include "model/memory.h"
#ifndef TELVORA_SOLVEMOD_ARRAYS
#include "tests/modelarrays.h"
#endif

namespace {

struct Mesh {
    const char* name;
    int frame;  // 0: four-node quadrilaterals (type 1037), 1: frame members (type 20)
    int nx, ny;
};

// 1e6 equations each (10:1: 999488); hbw 2(ny + 3) for the quadrilaterals, 3(ny + 2)
// for the frames.
const Mesh meshes[] = {
    {"quad-strip-4", 0, 99999, 4},    {"quad-strip-10", 0, 45454, 10},
    {"quad-strip-30", 0, 16128, 30},  {"quad-strip-72", 0, 6848, 72},
    {"quad-10to1", 0, 2230, 223},     {"frame-strip-4", 1, 66666, 4},
    {"frame-strip-10", 1, 30302, 10}, {"frame-strip-20", 1, 15872, 20},
    {"frame-strip-48", 1, 6802, 48},
};

// The model arrays in the forms solvemod_p takes.
struct Arrays {
    int ndim = 2, ndof, npe, nep, nel, nnd;
    std::vector<double> xy, ep, bk, sc, sw, pu, u;
    std::vector<int> km, et, kr, sl, li;
};

Arrays build(const Mesh& m)
{
    Arrays a;
    const int nc = m.ny + 1;
    a.nnd = (m.nx + 1) * nc;
    a.ndof = m.frame ? 3 : 2;
    a.npe = m.frame ? 2 : 4;
    a.nep = m.frame ? 4 : 3;
    a.nel = m.frame ? m.nx * nc + (m.nx + 1) * m.ny : m.nx * m.ny;
    const std::size_t nnd = a.nnd, ndof = a.ndof;
    a.xy.assign(2 * nnd, 0.0);
    a.bk.assign(nnd * ndof, 0.0);
    a.kr.assign(nnd, 0);
    for (int i = 0; i <= m.nx; ++i)
        for (int j = 0; j <= m.ny; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * nc + j;
            a.xy[2 * k] = i;
            a.xy[2 * k + 1] = j;
            if (j == 0) a.kr[k] = m.frame ? 123 : 12;
            if (j == m.ny) {
                a.bk[k * ndof] = 1.0;
                if (!m.frame) a.bk[k * ndof + 1] = -2.0;
            }
        }
    if (m.frame) {
        for (int i = 0; i <= m.nx; ++i)
            for (int j = 0; j < m.ny; ++j)
                a.km.insert(a.km.end(), {i * nc + j + 1, i * nc + j + 2});
        for (int i = 0; i < m.nx; ++i)
            for (int j = 0; j <= m.ny; ++j)
                a.km.insert(a.km.end(), {i * nc + j + 1, i * nc + j + 1 + nc});
        for (int e = 0; e < a.nel; ++e) a.ep.insert(a.ep.end(), {10.0, 1000.0, -0.1, -0.1});
    } else {
        for (int i = 0; i < m.nx; ++i)
            for (int j = 0; j < m.ny; ++j) {
                const int bl = i * nc + j + 1;
                a.km.insert(a.km.end(), {bl + nc + 1, bl + nc, bl + 1, bl});
                a.ep.insert(a.ep.end(), {1.0, 1000.0, 0.3});
            }
    }
    a.et.assign(static_cast<std::size_t>(a.nel) * 5, 0);
    a.sc.assign(nnd * ndof, 0.0);
    a.pu.assign(nnd * ndof, 0.0);
    a.u.assign(nnd * ndof, 0.0);
    a.li.assign(nnd * ndof, 0);
    a.sl.assign(nnd, 0);
    a.sw.assign(nnd * 3, 0.0);
    return a;
}

#ifndef TELVORA_SOLVEMOD_ARRAYS
// The arrays as the driver takes them.
ModelView view(Arrays& w) { return vectorview(w, w.u.data()); }
#endif

double wall()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

// FNV-1a over the bits of u, so that two trees' displacements can be compared.
unsigned long long hashbits(const std::vector<double>& u)
{
    unsigned long long h = 1469598103934665603ull;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(u.data());
    for (std::size_t i = 0; i < u.size() * sizeof(double); ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

long minflt()
{
    rusage r;
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// The phases of solvemod_p, in its order.
enum { SETUP, ELEMENTS, ASSEMBLY, CONDITIONS, FACTOR, SUBST, FINISH, NPHASES };
const char* const phasename[NPHASES] = {"setup",  "elements", "assembly", "conditions",
                                        "factor", "subst",    "finish"};

// Seconds and minor page faults of each phase of one analysis, and of one whole call.
struct Phases {
    double t[NPHASES];
    long f[NPHASES];
    double whole;
    long wholef;
};

// Times the phases of one analysis: the same steps as solvemod_p, one by one on the same
// arrays; 0 when the analysis fails.
int phases(Arrays a, Phases& p, int& n, int& hbw)
{
    double t = wall();
    long f = minflt();
    int k = 0;
    auto lap = [&]() {
        const double t1 = wall();
        const long f1 = minflt();
        p.t[k] = t1 - t;
        p.f[k] = f1 - f;
        t = t1;
        f = f1;
        ++k;
    };
    if (convli_p(a.li.data(), a.nnd, a.ndof) == 0) return 0;
    hbw = calchbw_p(a.km.data(), a.et.data(), a.li.data(), a.nel, a.npe, a.ndof, a.nnd, n);
    double* band =
        static_cast<double*>(getmem_p(static_cast<std::size_t>(n) * hbw, sizeof(double)));
    double* rhs = static_cast<double*>(getmem_p(static_cast<std::size_t>(n), sizeof(double)));
    if (band == nullptr || rhs == nullptr) return 0;
    copybk_p(a.bk.data(), rhs, n, a.li.data());
    lap();

    // The elements alone, into buffers like the assembly's.
    const int m = a.ndof * a.npe;
    std::vector<double> Ke(static_cast<std::size_t>(m) * m), fe(m);
    volatile double sink = 0.0;
    for (int e = 0; e < a.nel; ++e) {
        std::fill(Ke.begin(), Ke.end(), 0.0);
        std::fill(fe.begin(), fe.end(), 0.0);
        int ndof_e = a.ndof, npe_e = a.npe;
        elemk_p(e + 1, a.xy.data(), a.km.data(), a.et.data(), a.ep.data(), a.npe, a.ndim, ndof_e,
                npe_e, a.nep, Ke.data(), fe.data());
        sink += Ke[0];
    }
    lap();

    if (assemk_p(band, rhs, n, hbw, a.nel, a.nnd, a.ndim, a.ndof, a.npe, a.nep, a.xy.data(),
                 a.km.data(), a.et.data(), a.ep.data(), a.li.data()) == 0)
        return 0;
    lap();
    // assemk_p forms the element matrices once more.
    p.t[ASSEMBLY] -= p.t[ELEMENTS];

#ifdef TELVORA_CONDITIONS_STEPS
    // A tree without conditions_p: its steps.
    rotsk_p(band, rhs, hbw, a.nnd, a.ndof, a.sl.data(), a.sw.data());
    const double D = meandiag_p(band, hbw, n);
    addsc_p(band, hbw, a.sc.data(), a.nnd, a.ndof, a.li.data());
    imposebc_p(band, rhs, hbw, a.kr.data(), a.nnd, a.ndof, a.li.data(), a.pu.data(), D);
#else
    conditions_p(band, rhs, view(a), hbw);
#endif
    lap();

    if (decomp_p(band, n, hbw, 1e-8) == 0) return 0;
    lap();

    double* u = a.u.data();
    subst_p(band, rhs, u, n, hbw, 1);
    const int* li = a.li.data();
    for (int i = 0; i < n; ++i) u[i] = u[li[i] > i ? li[i] : i];  // a slave's master
    rotback_p(u, a.nnd, a.ndof, a.sl.data(), a.sw.data());
    lap();

    restli_p(a.li.data(), a.nnd, a.ndof);
    freemem_p(band);
    freemem_p(rhs);
    lap();
    return 1;
}

std::string cpuname()
{
    std::FILE* f = std::fopen("/proc/cpuinfo", "r");
    std::string name = "unknown";
    if (f == nullptr) return name;
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "model name", 10) == 0) {
            const char* c = std::strchr(line, ':');
            if (c != nullptr) name = std::string(c + 2, std::strcspn(c + 2, "\n"));
            break;
        }
    std::fclose(f);
    return name;
}

}  // namespace

int main(int argc, char** argv)
{
    int reps = 3;
    std::vector<const Mesh*> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--reps=", 7) == 0) {
            reps = std::max(1, std::atoi(argv[i] + 7));
            continue;
        }
        for (const Mesh& m : meshes)
            if (std::strcmp(argv[i], m.name) == 0) chosen.push_back(&m);
    }
    if (chosen.empty())
        for (const Mesh& m : meshes) chosen.push_back(&m);

    std::printf("# CPU: %s; best of %d runs; seconds, minor page faults in thousands (kf)\n",
                cpuname().c_str(), reps);
    std::printf("| model | n | hbw |");
    for (const char* name : phasename) std::printf(" %s |", name);
    std::printf(" sum | whole | rest |");
    for (const char* name : phasename) std::printf(" %s kf |", name);
    std::printf(" whole kf | u bits |\n|---|---:|---:|");
    for (int i = 0; i < 2 * NPHASES + 4; ++i) std::printf("---:|");
    std::printf("---|");
    std::printf("\n");
    for (const Mesh* m : chosen) {
        const Arrays a = build(*m);
        Phases best{};
        unsigned long long ubits = 0;
        double bestsum = 1e30;
        best.whole = 1e30;
        int n = 0, hbw = 0;
        bool failed = false;
        for (int r = 0; r < reps && !failed; ++r) {
            Phases p{};
            if (phases(a, p, n, hbw) == 0) {
                std::printf("| %s | analysis failed |\n", m->name);
                failed = true;
                break;
            }
            Arrays w = a;
            const long f0 = minflt();
            const double t = wall();
#ifdef TELVORA_SOLVEMOD_ARRAYS
            // A tree whose driver still takes the arrays one by one (bench/whole.sh).
            solvemod_p(w.ndim, w.ndof, w.npe, w.nep, w.nel, w.nnd, w.xy.data(), w.km.data(),
                       w.et.data(), w.ep.data(), w.kr.data(), w.bk.data(), w.sc.data(), w.sl.data(),
                       w.sw.data(), w.li.data(), w.pu.data(), w.u.data());
#else
            solvemod_p(view(w));
#endif
            p.whole = wall() - t;
            p.wholef = minflt() - f0;
            ubits = hashbits(w.u);
            // The phases of the run whose phases took least in all, so that the
            // assembly (a difference within one run) stays consistent; whole on its own.
            double sum = 0.0;
            for (double x : p.t) sum += x;
            const double whole = std::min(best.whole, p.whole);
            const long wholef = p.whole < best.whole ? p.wholef : best.wholef;
            if (sum < bestsum) {
                best = p;
                bestsum = sum;
            }
            best.whole = whole;
            best.wholef = wholef;
        }
        if (failed) continue;
        std::printf("| %s | %d | %d |", m->name, n, hbw);
        for (double x : best.t) std::printf(" %.3f |", x);
        std::printf(" %.3f | %.3f | %.3f |", bestsum, best.whole, best.whole - bestsum);
        for (long x : best.f) std::printf(" %.1f |", x / 1000.0);
        std::printf(" %.1f | %016llx |\n", best.wholef / 1000.0, ubits);
        std::fflush(stdout);
    }
    return 0;
}
