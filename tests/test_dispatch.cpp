// Element dispatcher: automatic type selection, the two passes over the user
// hook, explicit codes and the refusal of types that do not fit the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "elements/elements.h"
#include "notices.h"

namespace {

// Counting stand-in for the user hook.
struct HookLog {
    // Number of offers since the last reset, and the value that the hook returns to the
    // dispatcher; nonzero means that it handled the element.
    int calls = 0;
    int result = 0;
};
// Shared at file level because the hook's fixed argument list has no place for a test's own state.
HookLog hook;

// Leaves sizes and buffers alone, so a test sees only the effect of the return value. The casts to
// void keep the compiler quiet about unused arguments.
int counting_hook(TELVORA_ELEMENT_ARGS)
{
    (void)elnum, (void)xy, (void)km, (void)ep, (void)npe, (void)ndim, (void)ndof_e,
        (void)npe_e, (void)nep, (void)Ke, (void)fe, (void)Me;
    ++hook.calls;
    return hook.result;
}

// One element in a model of the given dimensions: nodes at distinct points (the
// first two 5 apart in x, y), node i at km position i, ep = (5, 0.001, 0, ...).
struct OneElement {
    int ndim, ndof, npe, nep;
    std::vector<double> xy, ep, Ke, fe;
    std::vector<int> km, et;
    int ndof_e, npe_e;
    OneElement(int ndim_, int ndof_, int npe_, int nep_, int code, int nodes)
        : ndim(ndim_), ndof(ndof_), npe(npe_), nep(nep_)
    {
        // At least two nodes get coordinates, even when the km row has room for one node only.
        const int nnd = npe > 2 ? npe : 2;
        xy.assign(nnd * ndim, 0.0);
        // Coordinates lie node after node. The second node is at (3, 4), or (3, 4, 0) in space,
        // which gives length 5 and direction cosines 0.6 and 0.8.
        for (int k = 1; k < nnd; ++k)
            for (int c = 0; c < ndim; ++c) xy[k * ndim + c] = (c == 0 ? 3.0 : c == 1 ? 4.0 : 0.0) * k;
        for (int a = 0; a < npe; ++a) km.push_back(a + 1);
        // One entry is kept even for nep = 0, while the routine is still told the true nep.
        ep.assign(nep > 0 ? nep : 1, 0.0);
        if (nep >= 1) ep[0] = 5.0;
        if (nep >= 2) ep[1] = 0.001;
        et = {code, nodes, 0, 0, 0};
        // The buffers have the size of the model's largest element, ndof * npe, which may exceed
        // what the chosen type uses.
        const int m = ndof * npe;
        Ke.assign(m * m, 0.0);
        fe.assign(m, 0.0);
    }
    int run()
    {
        // The model's sizes go in before each call, and a routine that runs replaces them with its
        // own. After a refusal they must still hold these values.
        ndof_e = ndof;
        npe_e = npe;
        return elemk_p(1, xy.data(), km.data(), et.data(), ep.data(), npe, ndim, ndof_e, npe_e,
                       nep, Ke.data(), fe.data());
    }
};

// Installs the counting hook with a fresh log for each test and removes it afterwards, so that
// tests outside this fixture do not meet it. Those tests use another suite name because GoogleTest
// does not allow TEST and TEST_F in one suite.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        hook = HookLog{};
        setuserel_p(counting_hook);
    }
    void TearDown() override { setuserel_p(nullptr); }
};

TEST(DispatchTypes, AutomaticSelectionTable)
{
    struct Row {
        int ndim, ndof, npe, nep, code;
    };
    // The match is exact in all four numbers: with (1, 2, 2) the parameter count alone decides
    // between 10015, 15 and 17, and a count of 1 finds nothing. The result 0 means that no type
    // was selected.
    const Row rows[] = {
        {1, 2, 2, 2, 10015}, {1, 2, 2, 3, 15},    {1, 2, 2, 4, 17},   {2, 1, 6, 0, 2036},
        {2, 2, 2, 1, 10},    {2, 2, 2, 2, 11},    {2, 2, 3, 3, 1036}, {2, 2, 4, 3, 1037},
        {2, 2, 8, 3, 1416},  {2, 3, 2, 3, 10020}, {2, 3, 2, 4, 20},   {3, 3, 2, 1, 110},
        {3, 6, 2, 6, 120},
        // Combinations that are not in the table.
        {2, 1, 6, 1, 0},     {4, 2, 2, 1, 0},     {2, 2, 2, 3, 0},    {3, 3, 2, 2, 0},
        {0, 0, 0, 0, 0},     {1, 2, 2, 1, 0},     {3, 6, 2, 5, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(findtyp_p(r.ndim, r.ndof, r.npe, r.nep), r.code)
            << r.ndim << " " << r.ndof << " " << r.npe << " " << r.nep;
}

TEST(DispatchTypes, ShippedUserHookHandlesNothing)
{
    // Code 99 belongs to no library type and no hook is installed here, so the element must come
    // back unhandled with its sizes and matrix unchanged.
    OneElement el(2, 2, 2, 1, 99, 2);
    std::vector<double> before = el.Ke;
    EXPECT_EQ(el.run(), 0);
    EXPECT_EQ(el.ndof_e, 2);
    EXPECT_EQ(el.npe_e, 2);
    EXPECT_EQ(el.Ke, before);
}

TEST_F(Dispatch, PassesOverTheUserHook)
{
    struct Case {
        const char* what;
        int code, nep, hook_result;
        int result, calls;
    };
    // With 2 coordinates, 2 DOFs and 2 nodes, nep = 1 selects type 10 while nep = 3 selects
    // nothing. The hook result 7 shows that elemk_p reports 1 for a handled element and does not
    // pass the hook's own value on.
    const Case cases[] = {
        {"unknown code: offered twice", 99, 1, 0, 0, 2},
        {"code 0, unlisted dimensions: offered once", 0, 3, 0, 0, 1},
        {"unknown code handled by the hook", 99, 1, 7, 1, 1},
        {"code 0 handled by the hook before selection", 0, 1, 1, 1, 1},
        {"code 0 selected automatically after one offer", 0, 1, 0, 1, 1},
        {"library code: never offered", 10, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // The count restarts for every case; otherwise the offers of earlier cases would add up.
        hook = HookLog{0, c.hook_result};
        OneElement el(2, 2, 2, c.nep, c.code, 2);
        NoticeRecorder rec;
        EXPECT_EQ(el.run(), c.result) << c.what;
        EXPECT_EQ(hook.calls, c.calls) << c.what;
        // An element nobody handles is announced once, after both offers.
        std::vector<Recorded> want;
        if (c.result == 0) want.push_back(skipped(1, SKIP_UNKNOWN_TYPE));
        EXPECT_EQ(rec.all(), want) << c.what;
    }
}

TEST_F(Dispatch, ExplicitCodeOverridesTheDimensions)
{
    // nep = 2 selects the bar with initial strain (type 11); code 10 forces the
    // plain bar, which has no element load.
    OneElement automatic(2, 2, 2, 2, 0, 2);
    OneElement forced(2, 2, 2, 2, 10, 2);
    ASSERT_EQ(automatic.run(), 1);
    ASSERT_EQ(forced.run(), 1);
    // The x load at node 2 is 5 * 0.001 * 0.6 = 0.003, from stiffness, initial strain and
    // direction cosine.
    EXPECT_NEAR(automatic.fe[2], 0.003, 1e-15);
    EXPECT_EQ(forced.fe, std::vector<double>(4, 0.0));
    // EA/L * c^2 = 5 / 5 * 0.36. The initial strain enters the load only, so both types must give
    // the same matrix.
    EXPECT_NEAR(forced.Ke[0], 0.36, 1e-15);
    EXPECT_EQ(forced.Ke, automatic.Ke);
}

TEST_F(Dispatch, TypeThatDoesNotFitTheModelIsRefusedUntouched)
{
    // The nodes value goes into the second entry of et and is checked separately from npe: the
    // triangle 1036 needs three nodes and is refused with nodes = 2 although its km row holds
    // four.
    struct Case {
        const char* what;
        int code, ndim, ndof, npe, nep, nodes;
        int result;
    };
    const Case cases[] = {
        {"more DOFs per node than the model", 20, 2, 2, 2, 4, 2, 0},
        {"more nodes than a km row", 1037, 2, 2, 3, 3, 3, 0},
        {"more nodes than the band profile counted", 1036, 2, 2, 4, 3, 2, 0},
        // A km row longer than the element's shows whether the routine ran.
        {"two-node bar counted with one node", 10, 2, 2, 3, 1, 1, 0},
        {"space bar in a plane model", 110, 2, 3, 3, 1, 2, 0},
        {"plane bar in a model with one coordinate", 10, 1, 2, 3, 1, 2, 0},
        {"bar in a one-node row", 10, 2, 2, 1, 1, 1, 0},
        {"space bar in a two-DOF model", 110, 3, 2, 2, 1, 2, 0},
        {"initial strain without its column", 11, 2, 2, 2, 1, 2, 0},
        {"foundation without its column", 17, 1, 2, 2, 3, 2, 0},
        {"beam load without its columns", 15, 1, 2, 2, 2, 2, 0},
        {"frame mass without its column", 10020, 2, 3, 2, 2, 2, 0},
        {"space frame with plane coordinates", 120, 2, 6, 2, 6, 2, 0},
        {"space frame with three DOFs per node", 120, 3, 3, 2, 6, 2, 0},
        {"space frame in a one-node row", 120, 3, 6, 1, 6, 1, 0},
        {"space frame with five parameters", 120, 3, 6, 2, 5, 2, 0},
        {"triangle in a two-node row", 1036, 2, 2, 2, 3, 2, 0},
        {"triangle without Poisson's ratio", 1036, 2, 2, 3, 2, 3, 0},
        {"plane stress in a one-DOF model", 1036, 2, 1, 3, 3, 3, 0},
        {"six-node triangle in a three-node row", 2036, 2, 1, 3, 0, 3, 0},
        {"eight-node quadrilateral in a four-node row", 1416, 2, 2, 4, 3, 4, 0},
        {"quadrilateral with one DOF per node", 1037, 2, 1, 4, 3, 4, 0},
        {"quadrilateral without Poisson's ratio", 1416, 2, 2, 8, 2, 8, 0},
        // Fitting types run: spare DOFs, km positions and coordinates are allowed.
        {"plane bar in a larger model", 10, 3, 3, 3, 1, 2, 1},
        {"beam reading x only", 15, 2, 3, 2, 3, 2, 1},
    };
    for (const Case& c : cases) {
        OneElement el(c.ndim, c.ndof, c.npe, c.nep, c.code, c.nodes);
        // A preset of 9 makes any write to the matrix visible, including a write of zeros.
        std::fill(el.Ke.begin(), el.Ke.end(), 9.0);
        NoticeRecorder rec;
        EXPECT_EQ(el.run(), c.result) << c.what;
        // A known code that does not fit is not passed on to the hook. The log is not reset inside
        // this loop, so one stray call would also fail the cases after it.
        EXPECT_EQ(hook.calls, 0) << c.what;
        std::vector<Recorded> want;
        // A misfit has its own reason, distinct from the one for a type that nobody knows.
        if (c.result == 0) want.push_back(skipped(1, SKIP_MISFIT));
        EXPECT_EQ(rec.of_shape(5), want) << c.what;
        if (c.result == 0) {
            // The routine never ran: the preset sizes and the buffers are as given.
            EXPECT_EQ(el.ndof_e, c.ndof) << c.what;
            EXPECT_EQ(el.npe_e, c.npe) << c.what;
            EXPECT_EQ(el.Ke, std::vector<double>(el.Ke.size(), 9.0)) << c.what;
            EXPECT_EQ(el.fe, std::vector<double>(el.fe.size(), 0.0)) << c.what;
        } else {
            // Both types that run here have two DOFs at each of two nodes, though their models
            // have three DOFs per node. A new fitting case of another size would need its own
            // expected numbers.
            EXPECT_EQ(el.ndof_e, 2) << c.what;
            EXPECT_EQ(el.npe_e, 2) << c.what;
        }
    }
}

}  // namespace
