// Assembly of element matrices and loads into the band system, driven by element
// matrices of the tests' own through the user-element seam.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "analysis/analysis.h"
#include "elements/elements.h"
#include "equations/equations.h"
#include "model/memory.h"
#include "notices.h"

namespace {

// Element matrices handed out by the seam, one per element number.  The routine
// writes the upper triangle of each and NaN below it, so that any read of the
// lower triangle poisons the band.
struct FakeElements {
    int ndof_e = 0;
    int npe_e = 0;
    std::vector<std::vector<double>> K;  // full symmetric me x me, per element
    std::vector<std::vector<double>> f;  // me loads, per element (may be empty)
    bool write = true;                   // false: report the sizes only
};
FakeElements fake;

int fake_routine(TELVORA_ELEMENT_ARGS)
{
    (void)xy, (void)km, (void)ep, (void)npe, (void)ndim, (void)nep, (void)Me;
    ndof_e = fake.ndof_e;
    npe_e = fake.npe_e;
    const int me = ndof_e * npe_e;
    if (!fake.write) return 1;
    const std::vector<double>& S = fake.K[elnum - 1];
    for (int p = 0; p < me; ++p)
        for (int q = 0; q < me; ++q)
            Ke[p * me + q] = p <= q ? S[p * me + q] : std::numeric_limits<double>::quiet_NaN();
    if (!fake.f.empty() && !fake.f[elnum - 1].empty())
        for (int p = 0; p < me; ++p) fe[p] = fake.f[elnum - 1][p];
    return 1;
}

// Symmetric matrix with distinct entries: 10*(p+1) + (q+1) for p <= q.
std::vector<double> distinct(int me, double scale = 1.0)
{
    std::vector<double> S(me * me);
    for (int p = 0; p < me; ++p)
        for (int q = p; q < me; ++q) S[p * me + q] = S[q * me + p] = scale * (10 * (p + 1) + (q + 1));
    return S;
}

// The same element with its node positions listed in another order: position a
// of the new list is position order[a] of the old one.
std::vector<double> reorder(const std::vector<double>& S, int ndof_e, const std::vector<int>& order)
{
    const int npe_e = static_cast<int>(order.size());
    const int me = ndof_e * npe_e;
    std::vector<double> R(me * me);
    for (int a = 0; a < npe_e; ++a)
        for (int j = 0; j < ndof_e; ++j)
            for (int b = 0; b < npe_e; ++b)
                for (int k = 0; k < ndof_e; ++k)
                    R[(a * ndof_e + j) * me + b * ndof_e + k] =
                        S[(order[a] * ndof_e + j) * me + order[b] * ndof_e + k];
    return R;
}

// A model of seam elements (type code 99, which no library routine knows).
struct SeamModel {
    int nnd, ndof, npe, hbw;
    std::vector<int> km;
    std::vector<int> et, li;
    std::vector<double> xy, ep, band, rhs;
    int n() const { return nnd * ndof; }
    int nel() const { return static_cast<int>(km.size()) / npe; }
    SeamModel(int nnd_, int ndof_, int npe_, int hbw_, std::vector<int> km_)
        : nnd(nnd_), ndof(ndof_), npe(npe_), hbw(hbw_), km(std::move(km_))
    {
        et.assign(nel() * 5, 0);
        for (int e = 0; e < nel(); ++e) et[e * 5] = 99, et[e * 5 + 1] = npe;
        li.assign(n(), 0);
        xy.assign(nnd * 2, 0.0);
        ep.assign(nel(), 0.0);
        band.assign(static_cast<size_t>(n()) * hbw, 0.0);
        rhs.assign(n(), 0.0);
    }
    int assemble()
    {
        return assemk_p(band.data(), rhs.data(), n(), hbw, nel(), nnd, 2, ndof, npe, 1,
                        xy.data(), km.data(), et.data(), ep.data(), li.data());
    }
    double at(int i, int j) const { return band[static_cast<size_t>(i) * hbw + (j - i)]; }
};

struct Entry {
    int i, j;
    double v;
};

// Every stored entry of the band is the listed value, or 0 when not listed.
void expect_band(const SeamModel& m, const std::vector<Entry>& entries)
{
    for (int i = 0; i < m.n(); ++i)
        for (int j = i; j < m.n() && j < i + m.hbw; ++j) {
            double want = 0.0;
            for (const Entry& e : entries)
                if (e.i == i && e.j == j) want = e.v;
            EXPECT_EQ(m.at(i, j), want) << "entry (" << i << ", " << j << ")";
        }
}

// The upper triangle of S, placed on the equations eq of its element DOFs.
std::vector<Entry> placed(const std::vector<double>& S, const std::vector<int>& eq)
{
    const int me = static_cast<int>(eq.size());
    std::vector<Entry> out;
    for (int p = 0; p < me; ++p)
        for (int q = p; q < me; ++q) out.push_back({eq[p], eq[q], S[p * me + q]});
    return out;
}

// Entries of several elements, summed where they meet.
std::vector<Entry> summed(const std::vector<std::vector<Entry>>& parts)
{
    std::vector<Entry> out;
    for (const auto& part : parts)
        for (const Entry& e : part) {
            bool found = false;
            for (Entry& o : out)
                if (o.i == e.i && o.j == e.j) o.v += e.v, found = true;
            if (!found) out.push_back(e);
        }
    return out;
}

class AssemblySeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        setfailat_p(0);
        fake = FakeElements{};
        setuserel_p(fake_routine);
    }
    void TearDown() override { setuserel_p(nullptr); }
};

TEST_F(AssemblySeam, ReversedNodeOrderGivesTheSameBand)
{
    // One element between nodes 1 and 3, listed (1, 3) and (3, 1).
    fake.ndof_e = 2;
    fake.npe_e = 2;
    const std::vector<double> S = distinct(4);
    SeamModel fwd(3, 2, 2, 6, {1, 3});
    fake.K = {S};
    ASSERT_EQ(fwd.assemble(), 1);
    SeamModel rev(3, 2, 2, 6, {3, 1});
    fake.K = {reorder(S, 2, {1, 0})};
    ASSERT_EQ(rev.assemble(), 1);

    EXPECT_EQ(fwd.band, rev.band);
    // Node 1 holds equations 0, 1 and node 3 equations 4, 5; node 2 gets nothing.
    expect_band(rev, placed(S, {0, 1, 4, 5}));
}

TEST_F(AssemblySeam, TwoBarsShareTheirMiddleNode)
{
    fake.ndof_e = 2;
    fake.npe_e = 2;
    const std::vector<double> S1 = distinct(4), S2 = distinct(4, 100.0);
    fake.K = {S1, S2};
    fake.f = {{1, 2, 3, 4}, {10, 20, 30, 40}};
    SeamModel m(3, 2, 2, 4, {1, 2, 2, 3});
    const std::vector<double> bk = {0.5, 0, 0, 0, 0, -0.5};
    copybk_p(bk.data(), m.rhs.data(), 6, m.li.data());

    NoticeRecorder rec;
    ASSERT_EQ(m.assemble(), 1);

    // Node 2's block is the sum of both elements' blocks; nothing couples nodes 1
    // and 3 (entry (1, 4) lies inside the band and stays 0).
    expect_band(m, summed({placed(S1, {0, 1, 2, 3}), placed(S2, {2, 3, 4, 5})}));
    EXPECT_EQ(m.rhs, (std::vector<double>{1.5, 2, 13, 24, 30, 39.5}));

    const std::vector<Recorded> expected = {
        progress(0, 0, 0),  progress(10, 1, 1), progress(10, 1, 2), progress(20, 1, 2),
        progress(10, 2, 2), progress(20, 2, 2), progress(10, 2, 2), progress(10, 2, 3),
        progress(20, 2, 3), progress(10, 3, 3), progress(20, 3, 3), progress(1000, 0, 0)};
    EXPECT_EQ(rec.of_shape(1), expected);
}

TEST_F(AssemblySeam, ElementWithFewerDofsUsesTheFirstEquationsOfEachNode)
{
    // ndof_e = 2 in a model with ndof = 3: the third equation of each node stays empty.
    fake.ndof_e = 2;
    fake.npe_e = 2;
    const std::vector<double> S = distinct(4);
    fake.K = {S};
    fake.f = {{1, 2, 3, 4}};
    SeamModel m(2, 3, 2, 6, {1, 2});
    ASSERT_EQ(m.assemble(), 1);
    expect_band(m, placed(S, {0, 1, 3, 4}));
    EXPECT_EQ(m.rhs, (std::vector<double>{1, 2, 0, 3, 4, 0}));
}

TEST_F(AssemblySeam, NodeNamedTwiceAddsItsFirstDiagonalBlockAgain)
{
    fake.ndof_e = 2;
    fake.npe_e = 2;
    const std::vector<double> S = distinct(4);
    fake.K = {S};
    SeamModel m(3, 2, 2, 4, {2, 2});
    ASSERT_EQ(m.assemble(), 1);
    // Position 0's diagonal block twice, position 1's once, no coupling block.
    expect_band(m, {{2, 2, 2 * S[0] + S[2 * 4 + 2]},
                    {2, 3, 2 * S[1] + S[2 * 4 + 3]},
                    {3, 3, 2 * S[5] + S[3 * 4 + 3]}});
}

TEST_F(AssemblySeam, CoupledSlaveLoadsAndSpringsReachTheMaster)
{
    // ndof = 1, chain 1-2-3; equation 0 (node 1) is a slave of equation 2 (node 3).
    fake.ndof_e = 1;
    fake.npe_e = 2;
    fake.K = {{4, -1, -1, 5}, {6, -2, -2, 7}};
    fake.f = {{0.25, 0.5}, {1, 2}};
    SeamModel m(3, 1, 2, 3, {1, 2, 2, 3});
    m.li = {2, 0, 0};
    const std::vector<double> bk = {3, 0, 0}, sc = {8, 0, 16};
    copybk_p(bk.data(), m.rhs.data(), 3, m.li.data());
    EXPECT_EQ(m.rhs, (std::vector<double>{0, 0, 3}));
    ASSERT_EQ(m.assemble(), 1);
    addsc_p(m.band.data(), m.hbw, sc.data(), 3, 1, m.li.data());

    // Nothing lands in the slave's row; its stiffness merges into equation 2.
    expect_band(m, {{1, 1, 5.0 + 6.0}, {1, 2, -1.0 - 2.0}, {2, 2, 4.0 + 7.0 + 8.0 + 16.0}});
    EXPECT_EQ(m.rhs, (std::vector<double>{0, 0.5 + 1, 3 + 0.25 + 2}));
}

TEST(AssemblyLoads, WithoutCouplingLoadsAndSpringsStayOnTheirEquation)
{
    const std::vector<double> bk = {1, -2, 3}, sc = {4, 5, 6};
    std::vector<double> rhs(3, 9.0), band(6, 1.0);
    copybk_p(bk.data(), rhs.data(), 3, nullptr);
    addsc_p(band.data(), 2, sc.data(), 3, 1, nullptr);
    EXPECT_EQ(rhs, bk);
    EXPECT_EQ(band, (std::vector<double>{5, 1, 6, 1, 7, 1}));
}

TEST_F(AssemblySeam, OversizedElementAddsNothing)
{
    // Sizes that would reach past the buffers, the counted km positions or the
    // nodes: the element is not scattered (and nothing is read out of bounds).
    struct Case {
        int ndof_e, npe_e, et_nodes;
        std::vector<int> km;
    };
    const Case cases[] = {
        {3, 2, 2, {1, 2}},  // more DOFs per node than the model
        {2, 3, 2, {1, 2}},  // more nodes than a km row holds
        {2, 2, 1, {1, 2}},  // more nodes than the band profile counted
        {2, 2, 2, {1, 4}},  // a node beyond nnd
        {2, 2, 2, {0, 2}},  // node number 0
    };
    for (const Case& c : cases) {
        // Sizes larger than the model's buffers are only reported, not written.
        fake.ndof_e = c.ndof_e;
        fake.npe_e = c.npe_e;
        const int me = c.ndof_e * c.npe_e;
        fake.write = me <= 4;
        fake.K = {std::vector<double>(me * me, 1.0)};
        fake.f = {std::vector<double>(me, 1.0)};
        SeamModel m(3, 2, 2, 6, c.km);
        m.et[1] = c.et_nodes;
        NoticeRecorder rec;
        ASSERT_EQ(m.assemble(), 1);
        EXPECT_EQ(rec.of_shape(5), std::vector<Recorded>{skipped(1, SKIP_MISFIT)});
        expect_band(m, {});
        EXPECT_EQ(m.rhs, std::vector<double>(6, 0.0));
    }
}

#if defined(__linux__)
// The band is faulted in by stretches of 256 KiB at the first write into each: the
// stretches no element reaches stay untouched, and nothing past the band's last whole
// page that a row reaches is faulted in.  Band: 40000 rows of hbw 4 (1,280,000 bytes,
// 312.5 pages of 4 KiB, 4.9 stretches) at the start of a mapping of 320 pages; elements
// only between nodes 1, 2 (rows 0-3) and nodes 19960, 19961 (rows 39918-39921, stretch 4,
// page 311).
TEST_F(AssemblySeam, StretchesNoElementReachesAreNotTouched)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (page != 4096) GTEST_SKIP() << "pages of " << page << " bytes";
    const int nnd = 20000, ndof = 2, hbw = 4, n = nnd * ndof;
    const std::size_t maplen = 320 * page;
    void* map = mmap(nullptr, maplen, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    double* band = static_cast<double*>(map);
    fake.ndof_e = 2;
    fake.npe_e = 2;
    fake.K = {distinct(4), distinct(4, 2.0)};
    SeamModel m(nnd, ndof, 2, hbw, {1, 2, 19960, 19961});
    ASSERT_EQ(assemk_p(band, m.rhs.data(), n, hbw, m.nel(), nnd, 2, ndof, 2, 1, m.xy.data(),
                       m.km.data(), m.et.data(), m.ep.data(), m.li.data()),
              1);
    EXPECT_EQ(band[0], 11.0);
    EXPECT_EQ(band[static_cast<std::size_t>(39921) * hbw], 2.0 * 44);

    std::vector<unsigned char> in(320);
    ASSERT_EQ(mincore(map, maplen, in.data()), 0);
    // Whether the system faults a stretch in at once (else only the pages written).
    const bool stretches = in[1] & 1;
    for (std::size_t p = 0; p < 320; ++p) {
        const bool written = p == 0 || p == 311;
        const bool stretched = stretches && (p < 64 || (p >= 256 && p < 312));
        EXPECT_EQ(in[p] & 1, written || stretched ? 1 : 0) << "page " << p;
    }
    munmap(map, maplen);
}
#endif

TEST(AssemblyMemory, ElementBuffersNotObtained)
{
    for (long fail : {1L, 2L}) {
        std::vector<double> band(4, 7.0), rhs(2, 0.0);
        const std::vector<int> km = {1, 2}, et(5, 0), li(2, 0);
        const std::vector<double> xy(4, 0.0), ep(1, 1.0);
        const long held = liveblocks_p();
        NoticeRecorder rec;
        setfailat_p(fail);
        EXPECT_EQ(assemk_p(band.data(), rhs.data(), 2, 2, 1, 2, 2, 1, 2, 1, xy.data(),
                           km.data(), et.data(), ep.data(), li.data()),
                  0);
        setfailat_p(0);
        EXPECT_EQ(rec.all(), std::vector<Recorded>{failure(410)}) << fail;
        EXPECT_EQ(liveblocks_p(), held);
        EXPECT_EQ(band, std::vector<double>(4, 7.0));  // the band is not touched
    }
}

// With a 32-bit size_t, ndof = 9 and npe = 7282 give m = 65538 and m*m = 2^32 + 262148:
// the element matrix buffer cannot be addressed and must not be obtained (a wrapped
// count would give a small block that the per-element clearing overruns).  The user
// hook may take the element, so its buffers are sized by the model.
TEST(AssemblyMemory, ElementBufferBeyondTheAddressSpace)
{
    if (sizeof(std::size_t) > 4) GTEST_SKIP() << "the product fits a 64-bit size_t";
    const int ndof = 9, npe = 7282, nnd = 2, n = ndof * nnd, hbw = n;
    std::vector<double> band(n * hbw, 0.0), rhs(n, 0.0), xy(2 * nnd, 0.0), ep(1, 1.0);
    const std::vector<int> km(npe, 1), et(5, 0), li(n, 0);
    const long held = liveblocks_p();
    NoticeRecorder rec;
    setuserel_p(fake_routine);
    EXPECT_EQ(assemk_p(band.data(), rhs.data(), n, hbw, 1, nnd, 2, ndof, npe, 1, xy.data(),
                       km.data(), et.data(), ep.data(), li.data()),
              0);
    setuserel_p(nullptr);
    EXPECT_EQ(rec.all(), std::vector<Recorded>{failure(410)});
    EXPECT_EQ(liveblocks_p(), held);
}

TEST(AssemblyDriver, LoadsSpringsAndPrescribedValuesOnACoupledTruss)
{
    // Bars (1,2) and (3,4) on the x axis, stiffness 1 each; u_x of nodes 2 and 3
    // coupled (node 2 is the slave); node 1 held, all u_y held.
    const double xy[8] = {0, 0, 1, 0, 2, 0, 3, 0};
    const int km[4] = {1, 2, 3, 4}, et[10] = {0}, kr[4] = {12, 2, 2, 2}, sl[4] = {0};
    const double ep[2] = {1, 1}, sw[12] = {0};
    struct Case {
        const char* what;
        int bk_at, sc_at, pu_at;  // equation of the load 1, the spring, the value 0.3
        double spring;
        double ux[4];
    };
    const Case cases[] = {
        {"load on the slave", 2, -1, -1, 0, {0, 1, 1, 1}},
        {"spring on the slave", 6, 2, -1, 1, {0, 0.5, 0.5, 1.5}},
        {"spring on a prescribed equation", -1, 6, 6, 5, {0, 0.15, 0.15, 0.3}},
    };
    for (const Case& c : cases) {
        double bk[8] = {0}, sc[8] = {0}, pu[8] = {0}, u[8] = {0};
        int li[8] = {0, 1, 1, 0, 0, 0, 0, 0};  // column order: u_x of nodes 2 and 3
        if (c.bk_at >= 0) bk[c.bk_at] = 1;
        if (c.sc_at >= 0) sc[c.sc_at] = c.spring;
        if (c.pu_at >= 0) pu[c.pu_at] = 0.3;
        ModelView view = {};
        view.ndim = 2;
        view.ndof = 2;
        view.npe = 2;
        view.nep = 1;
        view.nel = 2;
        view.nnd = 4;
        view.xy = xy;
        view.km = km;
        view.et = et;
        view.ep = ep;
        view.kr = kr;
        view.bk = bk;
        view.sc = sc;
        view.sl = sl;
        view.sw = sw;
        view.li = li;
        view.pu = pu;
        view.u = u;
        ASSERT_EQ(solvemod_p(view), 1) << c.what;
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(u[2 * k], c.ux[k], 1e-12) << c.what << " node " << k + 1;
            EXPECT_EQ(u[2 * k + 1], 0.0) << c.what << " node " << k + 1;
        }
    }
}

TEST(AssemblyDriver, BarWhoseEndsAreCoupledAddsNoStiffnessAlongTheLink)
{
    // Bars (1,2) and (2,3) on the x axis, stiffness 100 each, node 3 held, all u_y
    // held, and u_x of nodes 1 and 2 in one group: the group moves rigidly, so bar
    // (1,2) adds nothing to it and bar (2,3) alone carries the load 1 at node 1.
    // Summed once, the coupling entry of bar (1,2) would leave it a stiffness of 100
    // (u = 0.005).
    const double xy[6] = {0, 0, 1, 0, 2, 0};
    const int km[4] = {1, 2, 2, 3}, et[10] = {0}, kr[3] = {2, 2, 12}, sl[3] = {0};
    const double ep[2] = {100, 100}, sw[9] = {0}, pu[6] = {0}, sc[6] = {0};
    const double bk[6] = {1, 0, 0, 0, 0, 0};
    int li[6] = {7, 7, 0, 0, 0, 0};  // column order: u_x of nodes 1 and 2
    double u[6] = {0};
    ModelView view2 = {};
    view2.ndim = 2;
    view2.ndof = 2;
    view2.npe = 2;
    view2.nep = 1;
    view2.nel = 2;
    view2.nnd = 3;
    view2.xy = xy;
    view2.km = km;
    view2.et = et;
    view2.ep = ep;
    view2.kr = kr;
    view2.bk = bk;
    view2.sc = sc;
    view2.sl = sl;
    view2.sw = sw;
    view2.li = li;
    view2.pu = pu;
    view2.u = u;
    ASSERT_EQ(solvemod_p(view2), 1);
    EXPECT_NEAR(u[0], 0.01, 1e-14);
    EXPECT_NEAR(u[2], 0.01, 1e-14);
}

}  // namespace
