#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/renumber.h"
#include "equations/band.h"
#include "model/memory.h"
#include "modelarrays.h"
#include "report/report.h"

namespace {

using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// A model as the analysis takes it (li in label form, column order; sw column order).
struct Mdl {
    int ndim, ndof, npe, nep, nel, nnd;
    Doubles xy;
    Ints km, et;
    Doubles ep;
    Ints kr;
    Doubles bk, sc;
    Ints sl;
    Doubles sw;
    Ints li;
    Doubles pu;
};

Mdl empty(int ndim, int ndof, int npe, int nep, int nel, int nnd)
{
    Mdl m;
    m.ndim = ndim;
    m.ndof = ndof;
    m.npe = npe;
    m.nep = nep;
    m.nel = nel;
    m.nnd = nnd;
    const std::size_t t = static_cast<std::size_t>(nnd) * ndof;
    m.xy.assign(static_cast<std::size_t>(nnd) * ndim, 0.0);
    m.km.assign(static_cast<std::size_t>(nel) * npe, 0);
    m.et.assign(static_cast<std::size_t>(nel) * 5, 0);
    m.ep.assign(static_cast<std::size_t>(nel) * nep, 0.0);
    m.kr.assign(nnd, 0);
    m.bk.assign(t, 0.0);
    m.sc.assign(t, 0.0);
    m.sl.assign(nnd, 0);
    m.sw.assign(static_cast<std::size_t>(nnd) * 3, 0.0);
    m.li.assign(t, 0);
    m.pu.assign(t, 0.0);
    return m;
}

// The same model with node k + 1 renamed to pos[k] + 1.
Mdl renamed(const Mdl& m, const Ints& pos)
{
    Mdl r = m;
    for (int k = 0; k < m.nnd; ++k) {
        const std::size_t to = pos[k];
        for (int c = 0; c < m.ndim; ++c) r.xy[to * m.ndim + c] = m.xy[k * m.ndim + c];
        for (int j = 0; j < m.ndof; ++j) {
            r.bk[to * m.ndof + j] = m.bk[k * m.ndof + j];
            r.sc[to * m.ndof + j] = m.sc[k * m.ndof + j];
            r.pu[to * m.ndof + j] = m.pu[k * m.ndof + j];
            r.li[j * m.nnd + to] = m.li[j * m.nnd + k];
        }
        r.kr[to] = m.kr[k];
        r.sl[to] = m.sl[k];
        for (int c = 0; c < 3; ++c) r.sw[c * m.nnd + to] = m.sw[c * m.nnd + k];
    }
    for (int& node : r.km)
        if (node >= 1) node = pos[node - 1] + 1;
    return r;
}

Ints shuffled(int nnd, unsigned seed)
{
    Ints pos(nnd);
    std::iota(pos.begin(), pos.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(pos.begin(), pos.end(), rng);
    return pos;
}

// Grid of (nx + 1) x (ny + 1) nodes, numbered across the short side ny: node (i, j)
// is i * (ny + 1) + j + 1.  quads = four-node plane quadrilaterals, otherwise plane
// frame members along the grid lines.  Bottom row clamped, top row loaded.
Mdl grid(int nx, int ny, bool quads)
{
    const int nc = ny + 1;
    const int nnd = (nx + 1) * nc;
    const int nel = quads ? nx * ny : nx * nc + (nx + 1) * ny;
    Mdl m = empty(2, quads ? 2 : 3, quads ? 4 : 2, quads ? 3 : 4, nel, nnd);
    auto node = [&](int i, int j) { return i * nc + j + 1; };
    for (int i = 0; i <= nx; ++i) {
        for (int j = 0; j <= ny; ++j) {
            const int k = node(i, j) - 1;
            m.xy[2 * k] = i;
            m.xy[2 * k + 1] = j;
            if (j == 0) m.kr[k] = quads ? 12 : 123;
            if (j == ny) m.bk[k * m.ndof] = 1.0;
        }
    }
    int e = 0;
    auto add = [&](std::initializer_list<int> nodes, std::initializer_list<double> par) {
        std::copy(nodes.begin(), nodes.end(), m.km.begin() + static_cast<std::size_t>(e) * m.npe);
        std::copy(par.begin(), par.end(), m.ep.begin() + static_cast<std::size_t>(e) * m.nep);
        ++e;
    };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j <= ny; ++j) {
            if (quads && j < ny)
                add({node(i + 1, j + 1), node(i + 1, j), node(i, j + 1), node(i, j)},
                    {1.0, 1000.0, 0.3});
            if (!quads) add({node(i, j), node(i + 1, j)}, {10.0, 1000.0, -0.1, -0.1});
        }
    for (int i = 0; !quads && i <= nx; ++i)
        for (int j = 0; j < ny; ++j) add({node(i, j), node(i, j + 1)}, {10.0, 1000.0, -0.1, -0.1});
    return m;
}

// The same grid numbered along its long side: node (i, j) becomes j * (nx + 1) + i + 1.
Ints along(int nx, int ny)
{
    Ints pos((nx + 1) * (ny + 1));
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) pos[i * (ny + 1) + j] = j * (nx + 1) + i;
    return pos;
}

int bandwidth(const Mdl& m)
{
    Ints mf = m.li;
    EXPECT_EQ(convli_p(mf.data(), m.nnd, m.ndof), 1);
    int n = 0;
    return calchbw_p(m.km.data(), m.et.data(), mf.data(), m.nel, m.npe, m.ndof, m.nnd, n);
}

struct Order {
    int status, hbwuser, hbwnew;
    Ints newof;
};

Order order(const Mdl& m)
{
    Order o{0, -1, -1, Ints(m.nnd, -1)};
    o.status = renumber_p(m.km.data(), m.et.data(), m.li.data(), m.nel, m.npe, m.ndof, m.nnd,
                          o.newof.data(), o.hbwuser, o.hbwnew);
    return o;
}

bool ispermutation(const Ints& newof)
{
    Ints sorted = newof;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k)
        if (sorted[k] != static_cast<int>(k)) return false;
    return true;
}

// Strips, 10:1 and square plates and frames, numbered along their long side or at
// random: the new half bandwidth is within 1.25 times that of numbering across the
// short side, and it is the one the band profile gives for the new numbering.
TEST(Renumber, BadlyNumberedMeshesReachTheWidthOfNumberingAcross)
{
    struct Case {
        int nx, ny;
        bool quads;
    };
    const Case cases[] = {{300, 4, true}, {150, 12, true},  {60, 6, true},   {30, 30, true},
                          {300, 4, false}, {150, 12, false}, {60, 6, false}, {30, 30, false}};
    for (const Case& c : cases) {
        const Mdl across = grid(c.nx, c.ny, c.quads);
        const int target = bandwidth(across);
        const Mdl variants[] = {renamed(across, along(c.nx, c.ny)),
                                renamed(across, shuffled(across.nnd, 7))};
        for (const Mdl& m : variants) {
            SCOPED_TRACE(std::to_string(c.nx) + " x " + std::to_string(c.ny) +
                         (c.quads ? " quads" : " frames"));
            const Order o = order(m);
            ASSERT_EQ(o.status, 1);
            ASSERT_TRUE(ispermutation(o.newof));
            EXPECT_EQ(o.hbwuser, bandwidth(m));
            EXPECT_LE(o.hbwnew, 1.25 * target) << "target " << target;
            EXPECT_EQ(o.hbwnew, bandwidth(renamed(m, o.newof)));
        }
    }
}

// A numbering at least as good as the new one is kept as it is.
TEST(Renumber, NumberingAcrossTheShortSideIsKept)
{
    for (bool quads : {true, false}) {
        const Mdl m = grid(80, 5, quads);
        const Order o = order(m);
        ASSERT_EQ(o.status, 1);
        Ints identity(m.nnd);
        std::iota(identity.begin(), identity.end(), 0);
        EXPECT_EQ(o.newof, identity);
        EXPECT_EQ(o.hbwnew, o.hbwuser);
        EXPECT_EQ(o.hbwuser, bandwidth(m));
    }
}

// Two strips whose nodes alternate in the user's numbering, plus a node that no
// element uses: each part is numbered in one block, the part of node 1 first, and the
// band is as narrow as that of one strip.
TEST(Renumber, DisconnectedPartsAreNumberedOneAfterAnother)
{
    const Mdl one = grid(40, 3, true);
    Mdl two = empty(2, 2, 4, 3, 2 * one.nel, 2 * one.nnd + 1);
    for (int e = 0; e < one.nel; ++e)
        for (int p = 0; p < 4; ++p) {
            const int node = one.km[e * 4 + p];
            two.km[e * 4 + p] = 2 * node - 1;                  // odd numbers: first strip
            two.km[(one.nel + e) * 4 + p] = 2 * node;          // even numbers: second strip
        }
    const Order o = order(two);
    ASSERT_EQ(o.status, 1);
    ASSERT_TRUE(ispermutation(o.newof));
    for (int k = 0; k < one.nnd; ++k) {
        EXPECT_LT(o.newof[2 * k], one.nnd);       // first strip: 0 .. nnd-1
        EXPECT_GE(o.newof[2 * k + 1], one.nnd);   // second strip after it
    }
    EXPECT_EQ(o.newof[two.nnd - 1], two.nnd - 1);  // the lone node last
    EXPECT_LE(o.hbwnew, bandwidth(one));
}

// Coupled degrees of freedom merge their nodes in the band: nodes that li couples are
// numbered next to each other, even when no element joins them.
TEST(Renumber, CoupledNodesAreNumberedTogether)
{
    // A chain 1-2-...-20 and a second chain 21-...-40 whose nodes are coupled, in x, to
    // the chain's in reverse: node 21 + k with node 20 - k.
    Mdl m = empty(2, 2, 2, 1, 38, 40);
    for (int k = 0; k < 19; ++k) {
        m.km[2 * k] = k + 1;
        m.km[2 * k + 1] = k + 2;
        m.km[2 * (19 + k)] = 21 + k;
        m.km[2 * (19 + k) + 1] = 22 + k;
    }
    for (int k = 0; k < 20; ++k) {
        m.li[19 - k] = 100 + k;  // x of node 20 - k ...
        m.li[20 + k] = 100 + k;  // ... and x of node 21 + k
    }
    const Order o = order(m);
    ASSERT_EQ(o.status, 1);
    EXPECT_EQ(o.hbwuser, bandwidth(m));
    EXPECT_LT(o.hbwnew, o.hbwuser);
    EXPECT_LE(o.hbwnew, 2 * 4);  // two node pairs apart at most
    for (int k = 0; k < 20; ++k) EXPECT_EQ(std::abs(o.newof[19 - k] - o.newof[20 + k]), 1);
    EXPECT_EQ(o.hbwnew, bandwidth(renamed(m, o.newof)));
}

// Typed elements: only the nodes that the type row counts join the graph, as in the
// band profile; positions beyond them are left as they are.
TEST(Renumber, OnlyCountedNodesJoinTheGraph)
{
    // Bars 1-2, 2-3, ..., 9-10 with a third km position pointing at node 10 (type code
    // 10, two nodes: the position is not counted).  The chain is kept.
    Mdl m = empty(2, 2, 3, 1, 9, 10);
    for (int e = 0; e < 9; ++e) {
        m.km[3 * e] = e + 1;
        m.km[3 * e + 1] = e + 2;
        m.km[3 * e + 2] = 10;
        m.et[5 * e] = 10;
        m.et[5 * e + 1] = 2;
    }
    const Order o = order(m);
    ASSERT_EQ(o.status, 1);
    EXPECT_EQ(o.hbwuser, 4);
    EXPECT_EQ(o.hbwnew, 4);
}

// The plane truss girder of four panels on a fixed support and a skew one (30
// degrees), with a settlement, a spring, a tie coupling two nodes in x and a load;
// nodes 1 to 5 along the bottom chord, 6 to 8 along the top.
Mdl girder()
{
    Mdl m = empty(2, 2, 2, 1, 13, 8);
    m.xy = {0, 0, 4, 0, 8, 0, 12, 0, 16, 0, 4, 3, 8, 3, 12, 3};
    m.km = {1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 2, 6, 3, 7, 4, 8, 1, 6, 6, 3, 3, 8, 8, 5};
    m.ep.assign(13, 4.2e5);
    m.kr[0] = 1;
    m.bk = {0, 0, 0, -50, 0, -50, 10, -50, 0, 0, 0, 0, 0, 0, 0, 0};
    m.sc[2 * 6 + 1] = 2e4;       // spring under node 7
    m.li[5] = m.li[7] = 3;       // ux(6) = ux(8)
    m.pu[1] = -0.01;             // settlement of node 1
    m.sl[4] = 1;
    m.sw[4] = 30;
    return m;
}

struct Solved {
    int status;
    Doubles u;
    int hbwuser, hbwnew;
    long live;
    std::string out;
};

std::string printed;
void printline(const char* text) { printed += text; }

Solved solve(const Mdl& given, bool renumbered)
{
    Mdl m = given;
    Solved s{0, Doubles(static_cast<std::size_t>(m.nnd) * m.ndof, 0.0), -1, -1, 0, ""};
    const long before = liveblocks_p();
    printed.clear();
    testing::internal::CaptureStdout();
    ModelView v = vectorview(m, s.u.data());
    s.status = renumbered ? solverenum_p(v, printline, s.hbwuser, s.hbwnew) : solvemod_p(v);
    testing::internal::GetCapturedStdout();
    s.out = printed;
    s.live = liveblocks_p() - before;
    return s;
}

double maxdiff(const Doubles& a, const Doubles& b)
{
    double d = 0.0, scale = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        d = std::max(d, std::fabs(a[i] - b[i]));
        scale = std::max(scale, std::fabs(b[i]));
    }
    return d / scale;
}

// Skew support, settlement, spring and coupling on nodes that the renumbering moves:
// the displacements come back in the user's numbering, equal to the analysis of the
// model as given; in a numbering that is kept they are the same bits.
TEST(Renumber, DisplacementsComeBackInTheUsersNumbering)
{
    const Mdl models[] = {renamed(girder(), shuffled(8, 3)), renamed(girder(), shuffled(8, 11)),
                          renamed(grid(12, 2, false), along(12, 2))};
    for (const Mdl& m : models) {
        const Solved ref = solve(m, false);
        const Solved got = solve(m, true);
        ASSERT_EQ(ref.status, 1);
        ASSERT_EQ(got.status, 1);
        EXPECT_LT(got.hbwnew, got.hbwuser);
        EXPECT_LT(maxdiff(got.u, ref.u), 1e-12);
        EXPECT_EQ(got.live, 0);
        char line[96];
        std::snprintf(line, sizeof line, "Halbe Bandweite vor/nach Umnummerierung: %6d /%6d\n\n",
                      got.hbwuser, got.hbwnew);
        EXPECT_EQ(got.out, line);
    }
    const Mdl kept = grid(20, 2, false);
    const Solved ref = solve(kept, false);
    const Solved got = solve(kept, true);
    ASSERT_EQ(got.status, 1);
    EXPECT_EQ(got.hbwnew, got.hbwuser);
    EXPECT_EQ(got.u, ref.u);
}

// A failed pivot test names the equation and the group's master in the user's
// numbering: nodes 9 and 10 hang on one horizontal bar each, so their vertical
// displacements, coupled into one group, have no stiffness at all.
TEST(Renumber, FailedPivotIsNamedInTheUsersNumbering)
{
    Mdl m = empty(2, 2, 2, 1, 15, 10);
    const Mdl g = girder();
    std::copy(g.xy.begin(), g.xy.end(), m.xy.begin());
    std::copy(g.km.begin(), g.km.end(), m.km.begin());
    m.xy[16] = 20;   // node 9 right of node 5
    m.xy[18] = -4;   // node 10 left of node 1
    const int extra[4] = {5, 9, 1, 10};
    std::copy(extra, extra + 4, m.km.begin() + 26);
    m.ep.assign(15, 4.2e5);
    m.kr[0] = 12;
    m.kr[4] = 2;
    m.li[10 + 8] = m.li[10 + 9] = 5;  // uy of nodes 9 and 10
    const Ints pos = shuffled(10, 1);
    const Mdl s = renamed(m, pos);
    const Solved got = solve(s, true);
    ASSERT_EQ(got.status, 0);
    ASSERT_LT(got.hbwnew, got.hbwuser);
    const AnalysisOutcome& o = outcome_p();
    ASSERT_EQ(o.stopped, 403);
    const int y9 = 2 * pos[8] + 1, y10 = 2 * pos[9] + 1;
    EXPECT_TRUE(o.row == y9 || o.row == y10) << o.row;
    EXPECT_EQ(o.master, std::max(y9, y10));
    EXPECT_EQ(o.members, 2);
}

// When a block cannot be obtained, the analysis runs in the user's numbering or ends
// with status 0 as solvemod_p does, and every block is released.
TEST(Renumber, EveryFailedRequestIsSurvived)
{
    const Mdl m = renamed(girder(), shuffled(8, 3));
    const Solved ref = solve(m, false);
    for (long k = 1;; ++k) {
        setfailat_p(k);
        const Solved got = solve(m, true);
        const bool failed = requests_p() >= k;
        setfailat_p(0);
        SCOPED_TRACE(k);
        EXPECT_EQ(got.live, 0);
        if (!failed) break;
        if (got.status == 1) {
            EXPECT_LT(maxdiff(got.u, ref.u), 1e-12);
        }
    }
}

}  // namespace
