// Peak memory of one analysis against what it cannot do without: the band
// (n*hbw doubles), the right-hand side (n doubles) and the model arrays.
//
// Each model runs in a child process of its own, so that the process's high-water
// mark (VmHWM) of one model does not hide that of the next.  The child fills the
// model store like the gateway does (dimensions, allocmod_p, node-major arrays),
// runs solvemod_p and reports
//   - the bytes held by the module's allocator at its peak during the analysis
//     (peakbytes_p after resetpeak_p), against band + rhs + model arrays;
//   - the growth of VmHWM from just before allocmod_p to the end of the analysis.
//
// Usage: bench_memory [model ...]   (no arguments: every model of the table)
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "analysis/analysis.h"
#include "model/memory.h"
#include "model/model.h"
#include "report/report.h"

namespace {

// A plane mesh of nx x ny cells, nodes numbered column by column (along the side
// with ny cells), bottom row clamped, top row loaded.
struct Mesh {
    const char* name;
    int frame;  // 0: four-node quadrilaterals (type 1037), 1: frame members (type 20)
    int nx;
    int ny;
    int coupled;  // 1: in every column the top two nodes share their vertical displacement
};

const Mesh meshes[] = {
    {"quad-strip", 0, 49999, 9, 0},          // 1e6 equations, hbw 24
    {"quad-strip-coupled", 0, 49999, 9, 1},  // the same with 1e5 coupled equations
    {"quad-10to1", 0, 2230, 223, 0},         // 1e6 equations, hbw 452
    {"quad-square", 0, 352, 352, 0},         // 2.5e5 equations, hbw 710
    {"frame-strip", 1, 16665, 19, 0},        // 1e6 equations, hbw 63
    {"frame-square", 1, 181, 181, 0},        // 1e5 equations, hbw 549
};

// A field of /proc/self/status in bytes (its value is in kB); -1 when not found.
long long procstatus(const char* field)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long long value = -1;
    const std::size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
            value = std::atoll(line + len + 1) * 1024;
            break;
        }
    }
    std::fclose(f);
    return value;
}

// Resets the high-water mark to the current resident size (Linux clear_refs, 5).
bool resethwm()
{
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) return false;
    bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// Fills the store with mesh m; 0 when the store could not be allocated.
int fillmodel(const Mesh& m)
{
    Model& md = model;
    const int nc = m.ny + 1;  // nodes per column
    md.ndim = 2;
    md.nnd = (m.nx + 1) * nc;
    if (m.frame) {
        md.ndof = 3;
        md.npe = 2;
        md.nep = 4;
        md.nel = m.nx * nc + (m.nx + 1) * m.ny;
    } else {
        md.ndof = 2;
        md.npe = 4;
        md.nep = 3;
        md.nel = m.nx * m.ny;
    }
    if (allocmod_p() == 0) return 0;

    for (int i = 0; i <= m.nx; ++i) {
        for (int j = 0; j <= m.ny; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * nc + j;  // node k + 1
            md.xy[2 * k] = i;
            md.xy[2 * k + 1] = j;
            if (j == 0) md.kr[k] = m.frame ? 123 : 12;
            if (j == m.ny) {
                md.bk[k * md.ndof] = 1.0;
                if (!m.frame) md.bk[k * md.ndof + 1] = -2.0;
            }
            // li keeps the column order of the call: degree of freedom 2 of node
            // k + 1 at nnd + k; the group label is the column number.
            if (m.coupled && j >= m.ny - 1) md.li[static_cast<std::size_t>(md.nnd) + k] = i + 1;
        }
    }
    std::size_t e = 0;
    if (m.frame) {
        // Vertical members, column by column, then horizontal members.
        for (int i = 0; i <= m.nx; ++i)
            for (int j = 0; j < m.ny; ++j, ++e) {
                const int a = i * nc + j + 1;
                md.km[2 * e] = a;
                md.km[2 * e + 1] = a + 1;
            }
        for (int i = 0; i < m.nx; ++i)
            for (int j = 0; j <= m.ny; ++j, ++e) {
                const int a = i * nc + j + 1;
                md.km[2 * e] = a;
                md.km[2 * e + 1] = a + nc;
            }
        for (std::size_t q = 0; q < e; ++q) {
            double* p = md.ep + 4 * q;
            p[0] = 10.0;
            p[1] = 1000.0;
            p[2] = -0.1;
            p[3] = -0.1;
        }
    } else {
        // Corners in the order of the natural square: top right, bottom right,
        // top left, bottom left.
        for (int i = 0; i < m.nx; ++i)
            for (int j = 0; j < m.ny; ++j, ++e) {
                const int bl = i * nc + j + 1;
                int* r = md.km + 4 * e;
                r[0] = bl + nc + 1;
                r[1] = bl + nc;
                r[2] = bl + 1;
                r[3] = bl;
                double* p = md.ep + 3 * e;
                p[0] = 1.0;
                p[1] = 1000.0;
                p[2] = 0.3;
            }
    }
    return 1;
}

// Bytes of the twelve model arrays, from the dimensions.
double modelbytes()
{
    const Model& md = model;
    const double nnd = md.nnd, nel = md.nel;
    return 8.0 * nnd * md.ndim + 4.0 * nel * md.npe + 4.0 * nel * 5 + 8.0 * nel * md.nep +
           4.0 * 8.0 * nnd * md.ndof /* bk, u, sc, pu */ + 4.0 * nnd * md.ndof /* li */ +
           4.0 * nnd * 2 /* kr, sl */ + 8.0 * nnd * 3 /* sw */;
}

double wall()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

const double MB = 1024.0 * 1024.0;

// Message id of the last failure notification (400, id) of the analysis, 0 = none.
int failure = 0;
void watch(const Notice& notice)
{
    if (notice.shape == 2) failure = notice.b;
}

// Runs one model; the result line goes to out (a pipe to the parent).
int runmodel(const Mesh& m, std::FILE* out)
{
    const long long rss0 = procstatus("VmRSS");
    const bool hwmreset = resethwm();
    const long long hwm0 = hwmreset ? procstatus("VmHWM") : rss0;
    if (fillmodel(m) == 0) {
        std::fprintf(out, "| %s | store not allocated |\n", m.name);
        return 1;
    }
    Model& md = model;
    const std::size_t before = heldbytes_p();
    resetpeak_p();
    setobserver_p(watch);
    const double t = wall();
    const int status = solvemod_p(storeview_p());
    const double secs = wall() - t;
    const std::size_t peak = peakbytes_p();
    const long long hwm1 = procstatus("VmHWM");

    const double n = md.n, hbw = md.hbw;
    const double band = 8.0 * n * hbw, rhs = 8.0 * n, arrays = modelbytes();
    const double need = band + rhs + arrays;
    std::fprintf(out,
                 "| %s | %d x %d | %.0f | %.0f | %d | %.1f | %.1f | %.1f | %.1f | %.0f | %.4f %% | "
                 "%.1f | %.2f %% | %.1f |\n",
                 m.name, m.nx, m.ny, n, hbw, status, band / MB, rhs / MB, arrays / MB,
                 static_cast<double>(peak) / MB, static_cast<double>(peak) - need,
                 100.0 * (peak / need - 1.0),
                 (hwm1 - hwm0) / MB, 100.0 * ((hwm1 - hwm0) / need - 1.0), secs);
    if (static_cast<double>(before) != arrays)
        std::fprintf(out, "#   %s: the store holds %.0f bytes, the dimensions give %.0f\n",
                     m.name, static_cast<double>(before), arrays);
    if (status != 1)
        std::fprintf(out, "#   %s: the analysis stopped with notification (400, %d)\n", m.name,
                     failure);
    if (!hwmreset) std::fprintf(out, "#   %s: VmHWM could not be reset; growth from VmRSS\n",
                                m.name);
    freemod_p();
    return status == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::printf("| model | nx x ny | n | hbw | status | band MB | rhs MB | model MB | "
                "peak held MB | peak - need bytes | peak over need | VmHWM growth MB | growth over need | "
                "analysis s |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::fflush(stdout);
    int failed = 0;
    for (const Mesh& m : meshes) {
        bool wanted = argc < 2;
        for (int a = 1; a < argc; ++a)
            if (std::strcmp(argv[a], m.name) == 0) wanted = true;
        if (!wanted) continue;

        // The child's progress lines go to stderr; its result line comes back
        // through the pipe and is printed with the table.
        int fd[2];
        if (pipe(fd) != 0) return 2;
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) return 2;
        if (pid == 0) {
            close(fd[0]);
            dup2(2, 1);
            std::FILE* out = fdopen(fd[1], "w");
            const int rc = runmodel(m, out);
            std::fclose(out);
            std::fflush(stdout);
            _exit(rc);
        }
        close(fd[1]);
        char line[512];
        std::FILE* in = fdopen(fd[0], "r");
        while (std::fgets(line, sizeof line, in) != nullptr) std::fputs(line, stdout);
        std::fclose(in);
        int ws = 0;
        waitpid(pid, &ws, 0);
        if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
            std::printf("#   %s: analysis failed\n", m.name);
            ++failed;
        }
        std::fflush(stdout);
    }
    return failed != 0;
}
