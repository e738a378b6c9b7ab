// Time of the renumbering (renumber_p) against the whole renumbered analysis
// (solverenum_p: renumbering, renumbered copies, solvemod_p, u back) on the meshes of
// the whole-analysis benchmark (bench/octave/quadmesh.m, framegrid.m) with their nodes
// shuffled at random, at about 1e6 equations; the half bandwidth against that of
// numbering across the short side, and the analysis of the mesh numbered across
// (solvemod_p, "across s").  Progress lines of the analysis are not printed
// (the library's printer is silenced).
//
// Usage: bench_renumber [--reps=N] [--size=EQUATIONS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/renumber.h"
#include "equations/band.h"
#include "report/report.h"
#include "tests/modelarrays.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The analysis reports its phases through the printer; an empty one keeps those lines out of the
// table on stdout.
void silent(const char*) {}

// The arrays are flat and sized by the counts: npe entries of km, nep of ep and 5 of et per
// element, 2 of xy and 3 of sw per node, one of kr and sl per node, and ndof per node in bk, sc,
// pu and li.
struct Mesh {
    int ndim = 2, ndof, npe, nep, nel, nnd;
    std::vector<double> xy, ep, bk, sc, sw, pu;
    std::vector<int> km, et, kr, sl, li;
};

// nx x ny quadrilaterals (type 1037, t = 1, E = 1000, nu = 0.3) or plane frame members
// on the grid lines (EI = 10, EA = 1000, q = -0.1), numbered across the short side ny;
// bottom row clamped, top row loaded.  Then node k is renamed pos[k].
Mesh mesh(bool quads, int nx, int ny, const std::vector<int>& pos)
{
    Mesh m{};
    const int nc = ny + 1;
    m.nnd = (nx + 1) * nc;
    m.ndof = quads ? 2 : 3;
    m.npe = quads ? 4 : 2;
    m.nep = quads ? 3 : 4;
    // Grid point (i, j) has the number i * nc + j before renaming, and km holds numbers from 1.
    // With pos the identity, the nodes of one quadrilateral differ by at most nc + 1, for ny = 4
    // by 6, which keeps the band narrow; a shuffled pos destroys this. pos must be a permutation
    // of 0..nnd-1, or some node would stay without coordinates.
    auto node = [&](int i, int j) { return pos[i * nc + j] + 1; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j <= ny; ++j) {
            // j runs up to ny for the frame's members along the top grid line; a quadrilateral
            // needs row j + 1 as well and so stops one row earlier.
            if (quads && j < ny) {
                const int q[4] = {node(i + 1, j + 1), node(i + 1, j), node(i, j + 1), node(i, j)};
                m.km.insert(m.km.end(), q, q + 4);
            } else if (!quads) {
                m.km.push_back(node(i, j));
                m.km.push_back(node(i + 1, j));
            }
        }
    for (int i = 0; !quads && i <= nx; ++i)
        for (int j = 0; j < ny; ++j) {
            m.km.push_back(node(i, j));
            m.km.push_back(node(i, j + 1));
        }
    // Counted from what was appended: a 2 x 1 frame grid gets 4 members along x and 3 along y, so
    // 14 entries give nel = 7.
    m.nel = static_cast<int>(m.km.size()) / m.npe;
    const std::size_t t = static_cast<std::size_t>(m.nnd) * m.ndof;
    m.xy.assign(2 * static_cast<std::size_t>(m.nnd), 0.0);
    m.bk.assign(t, 0.0);
    m.sc.assign(t, 0.0);
    m.pu.assign(t, 0.0);
    m.li.assign(t, 0);
    m.kr.assign(m.nnd, 0);
    m.sl.assign(m.nnd, 0);
    m.sw.assign(3 * static_cast<std::size_t>(m.nnd), 0.0);
    m.et.assign(5 * static_cast<std::size_t>(m.nel), 0);
    for (int e = 0; e < m.nel; ++e) {
        if (quads) m.ep.insert(m.ep.end(), {1.0, 1000.0, 0.3});
        else m.ep.insert(m.ep.end(), {10.0, 1000.0, -0.1, -0.1});
    }
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) {
            // Coordinates, supports and loads follow the renamed node, so every pos describes the
            // same structure and only the numbering differs.
            const int k = node(i, j) - 1;
            m.xy[2 * k] = i;
            m.xy[2 * k + 1] = j;
            if (j == 0) m.kr[k] = quads ? 12 : 123;
            if (j == ny) m.bk[static_cast<std::size_t>(k) * m.ndof] = 1.0;
        }
    return m;
}

// Half bandwidth of the mesh as it is numbered. calchbw_p takes the labels in master form and
// convli_p converts them in place, hence the copy: the mesh keeps its own labels for the analysis.
int hbwof(const Mesh& m)
{
    std::vector<int> mf(m.li);
    convli_p(mf.data(), m.nnd, m.ndof);
    int n = 0;
    return calchbw_p(m.km.data(), m.et.data(), mf.data(), m.nel, m.npe, m.ndof, m.nnd, n);
}

// The processor's name, family and model from /proc/cpuinfo.
std::string cpuname()
{
    std::FILE* f = std::fopen("/proc/cpuinfo", "r");
    char line[512];
    std::string name = "unknown", family, model;
    // Keeps the first match only, since the file repeats its keys for each logical processor. The
    // text starts two characters after the colon, past the blank, and loses its trailing newline.
    auto value = [&](const char* key, std::string& to) {
        if (std::strncmp(line, key, std::strlen(key)) != 0 || !to.empty()) return;
        const char* colon = std::strchr(line, ':');
        if (colon == nullptr) return;
        to = colon + 2;
        to.erase(to.find_last_not_of("\n ") + 1);
    };
    std::string found;
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
        value("model name", found);
        value("cpu family", family);
        // The tab tells the "model" line from "model name", which begins with the same five
        // letters.
        if (std::strncmp(line, "model\t", 6) == 0) value("model", model);
    }
    if (f != nullptr) std::fclose(f);
    if (!found.empty()) name = found;
    return name + " (family " + family + ", model " + model + ")";
}

}  // namespace

int main(int argc, char** argv)
{
    int reps = 3;
    double size = 1e6;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], "--reps=", 7) == 0) reps = std::atoi(argv[a] + 7);
        if (std::strncmp(argv[a], "--size=", 7) == 0) size = std::atof(argv[a] + 7);
    }
    setprinter_p(silent);
    std::printf("# renumbering against the whole renumbered analysis, shuffled meshes\n");
    std::printf("# CPU: %s; best of %d runs; times in s\n", cpuname().c_str(), reps);
    std::printf("| model | nx x ny | n | hbw across | hbw shuffled | hbw new | new/across | "
                "renumber_p s | whole s | share | across s |\n"
                "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");

    struct Series {
        const char* name;
        bool quads;
        int shape;  // 0 strip of width w, 1 10:1, 2 square
        int w;
        double most;  // largest size of the series (squares grow as n^1.5)
    };
    const Series series[] = {
        {"quad strip 4", true, 0, 4, 1e9},    {"quad strip 10", true, 0, 10, 1e9},
        {"quad strip 30", true, 0, 30, 1e9},  {"quad strip 72", true, 0, 72, 1e9},
        {"quad 10:1", true, 1, 0, 1e9},       {"quad square", true, 2, 0, 2.5e5},
        {"frame strip 4", false, 0, 4, 1e9},  {"frame strip 10", false, 0, 10, 1e9},
        {"frame strip 20", false, 0, 20, 1e9}, {"frame strip 48", false, 0, 48, 1e9},
        {"frame 10:1", false, 1, 0, 1e9},     {"frame square", false, 2, 0, 2.5e5},
    };
    for (const Series& s : series) {
        // At the default size the square series stop at 2.5e5 equations while the others run at
        // 1e6.
        const double n = std::min(size, s.most);
        // The divisor is the ndof that mesh() sets for the same kind of element.
        const double nodes = n / (s.quads ? 2 : 3);
        int nx, ny;
        if (s.shape == 0) {
            ny = s.w;
            // A strip has (nx + 1)(w + 1) nodes: 5e5 nodes at w = 4 give nx = 99999.
            nx = static_cast<int>(std::lround(nodes / (s.w + 1))) - 1;
        } else if (s.shape == 1) {
            // The positive root of (10 ny + 1)(ny + 1) = nodes, that is 10 ny^2 + 11 ny + 1 -
            // nodes = 0. For 5e5 nodes it is 223.06, so ny = 223, nx = 2230 and the mesh has
            // 499744 nodes.
            ny = static_cast<int>(std::lround((-11 + std::sqrt(121 - 40 * (1 - nodes))) / 20));
            nx = 10 * ny;
        } else {
            ny = static_cast<int>(std::lround(std::sqrt(nodes))) - 1;
            nx = ny;
        }
        const int nnd = (nx + 1) * (ny + 1);
        std::vector<int> across(nnd);
        std::iota(across.begin(), across.end(), 0);
        std::vector<int> shuffled(across);
        // A fixed seed, set anew for each series, so that repeated runs of one build time the same
        // shuffled mesh.
        std::mt19937 rng(12345);
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        Mesh good = mesh(s.quads, nx, ny, across);
        Mesh m = mesh(s.quads, nx, ny, shuffled);
        const int target = hbwof(good);

        std::vector<int> newof(nnd);
        // One u serves both meshes, which have equal node counts and ndof; each analysis
        // overwrites it.
        std::vector<double> u(static_cast<std::size_t>(nnd) * m.ndof);
        double tren = 1e30, twhole = 1e30, tacross = 1e30;
        int hbwuser = 0, hbwnew = 0;
        for (int r = 0; r < reps; ++r) {
            // The renumbering alone. solverenum_p below does it again within its own time, so the
            // share column is a part of the whole; each minimum is taken separately and may come
            // from different rounds.
            Clock::time_point t0 = Clock::now();
            renumber_p(m.km.data(), m.et.data(), m.li.data(), m.nel, m.npe, m.ndof, m.nnd,
                       newof.data(), hbwuser, hbwnew);
            tren = std::min(tren, seconds(t0));
            t0 = Clock::now();
            const ModelView v = vectorview(m, u.data());
            const int status = solverenum_p(v, nullptr, hbwuser, hbwnew);
            twhole = std::min(twhole, seconds(t0));
            // Marked with # like the head lines, to stand apart from the table rows.
            if (status != 1) std::printf("# %s: status %d\n", s.name, status);
            t0 = Clock::now();
            solvemod_p(vectorview(good, u.data()));
            tacross = std::min(tacross, seconds(t0));
        }
        // The n column is the size actually built, which rounding moves off the requested one. A
        // new/across of 1 means that the renumbering regained the bandwidth of numbering across
        // the short side.
        std::printf("| %s | %d x %d | %d | %d | %d | %d | %.3f | %.4f | %.3f | %.1f %% | %.3f |\n",
                    s.name, nx, ny, nnd * m.ndof, target, hbwuser, hbwnew,
                    static_cast<double>(hbwnew) / target, tren, twhole, 100.0 * tren / twhole,
                    tacross);
        // Large series take long; flushing shows each row as soon as it is done, also when the
        // output goes to a pipe or file.
        std::fflush(stdout);
    }
    return 0;
}
