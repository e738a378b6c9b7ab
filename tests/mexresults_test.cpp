// The entry of telvora_results through the stand-in host: the struct and the layout of
// its fields, the refusals of wrong calls, and that nothing outlives a call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/results.h"
#include "mex.h"
#include "mexcall.h"
#include "model/memory.h"

namespace {

// The plane truss with spring, prescribed and coupled displacements (column order),
// after its displacement matrix u.
const std::vector<double> U = {0, 0.02,           0.036517439772,  0,
                               0, 0.036517439772, -0.016179072274, 0.01};
// Puts u in front of the model arguments, so every model matrix sits one place further back than
// in a call of telvora: kr is in[4]. Other values of um and un give u a wrong shape; 2 x 4 keeps
// the same eight numbers and changes just the dimensions.
void truss(Call& c, std::size_t um = 4, std::size_t un = 2)
{
    std::vector<double> u = U;
    u.resize(um * un, 0.0);
    c.arg(um, un, u);
    c.arg(4, 2, {0, 1, 1, 0, 0, 0, 1, 1});
    c.arg(5, 2, {1, 2, 3, 4, 1, 2, 3, 4, 1, 3});
    c.arg(5, 1, {100, 100, 100, 100, 150});
    c.arg(4, 2, {1, 0, 0, 1, 1, 0, 0, 0});
    c.arg(4, 2, {0, 0, 10, 0, 0, 0, -5, 0});
    c.arg(4, 2, {0, 0, 0, 0, 0, 0, 50, 0});
    c.arg(4, 2, {0, 0, 1, 0, 0, 1, 0, 0});
    c.arg(4, 2, {0, 0.02, 0, 0, 0, 0, 0, 0.01});
}

}  // namespace

TEST(MexResults, StructFieldsInTheHostsLayout)
{
    // Taken before the inner block, whose end destroys the Call with its arguments and outputs;
    // the counts after the block therefore cover everything the call created.
    const long before = mxstub_live();
    {
        // The same model evaluated directly (in the host's layout already).
        std::vector<double> xy = {0, 0, 1, 0, 1, 1, 0, 1}, ep = {100, 100, 100, 100, 150};
        // bk and sc run node by node here: the load (10, -5) of node 3 is at indices 4 and 5,
        // while column order in truss has it at 2 and 6.
        std::vector<double> bk = {0, 0, 0, 0, 10, -5, 0, 0}, sc = {0, 0, 0, 0, 0, 50, 0, 0};
        std::vector<double> pu = {0, 0, 0.02, 0, 0, 0, 0, 0.01}, u(8);
        // kr is packed to one number per node, the held directions as digits: node 1 with both
        // held gives 12, node 4 with the first alone gives 1.
        std::vector<int> km = {1, 2, 2, 3, 3, 4, 4, 1, 1, 3}, et(25, 0), kr = {12, 0, 0, 1};
        std::vector<int> sl(4, 0), li = {0, 0, 1, 0, 0, 1, 0, 0};
        // Turns the column order of U into node order, so U[6], the second displacement of node 3,
        // lands in u[5].
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j) u[k * 2 + j] = U[j * 4 + k];
        std::vector<double> react(8), forces(5 * 12), stress(5 * 27), ns(16), gr(10), ng(8);
        // Filled by position, so the order must follow the members of Results; the 0 is the
        // residual, the one result held as a number and not through a pointer.
        Results r = {react.data(), 0,         forces.data(), stress.data(),
                     ns.data(),    gr.data(), ng.data()};
        ASSERT_EQ(results_p(2, 2, 2, 1, 5, 4, xy.data(), km.data(), et.data(), ep.data(), kr.data(),
                            bk.data(), sc.data(), sl.data(), li.data(), pu.data(), u.data(), r),
                  1);

        Call c;
        truss(c);
        c.run(1);
        ASSERT_FALSE(c.raised) << c.error;
        // The products of the dimensions equal the sizes of the buffers above, for example 5 * 3 *
        // 9 = 135 = 5 * 27 for stress. The residual has no buffer, which its null pointer marks.
        const struct {
            const char* name;
            std::vector<mwSize> dims;
            const std::vector<double>* want;
        } fields[] = {{"reactions", {4, 2}, &react}, {"residual", {1, 1}, nullptr},
                      {"forces", {5, 12}, &forces},  {"stress", {5, 3, 9}, &stress},
                      {"nodalstress", {4, 4}, &ns},  {"gradient", {5, 2}, &gr},
                      {"nodalgradient", {4, 2}, &ng}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.name);
            const mxArray* v = mxGetField(c.out[0], 0, f.name);
            ASSERT_NE(v, nullptr);
            std::size_t count = 1;
            for (std::size_t d = 0; d < f.dims.size(); ++d) {
                EXPECT_EQ(mxGetDimensions(v)[d], f.dims[d]);
                count *= f.dims[d];
            }
            const double* p = mxGetPr(v);
            if (f.want == nullptr) {
                EXPECT_EQ(p[0], r.residual);
                continue;
            }
            for (std::size_t i = 0; i < count; ++i) {
                const double want = (*f.want)[i];
                // Exact equality is wanted, as both sides come from the same evaluation. NaN
                // differs from itself, so a NaN on both sides has to be accepted separately.
                EXPECT_TRUE(p[i] == want || (std::isnan(p[i]) && std::isnan(want))) << i;
            }
        }
        // The reactions of the spring and the support are there.
        EXPECT_NEAR(mxGetPr(mxGetField(c.out[0], 0, "reactions"))[6], -50 * U[6], 1e-9);
    }
    EXPECT_EQ(mxstub_live(), before);
    EXPECT_EQ(liveblocks_p(), 0);
}

TEST(MexResults, WrongCallsAreRefusedAndLeaveNothing)
{
    const long before = mxstub_live();
    struct Case {
        const char* what;
        int nlhs;
        void (*make)(Call&);
        const char* id;
        const char* message;
    } cases[] = {
        {"two outputs", 2, [](Call& c) { truss(c); }, "telvora:outputs",
         "Ein Ausgabewert wird von telvora_results erzeugt."},
        {"no argument", 1, [](Call&) {}, "telvora:inputs",
         "Nicht genuegend Eingabewerte fuer telvora_results."},
        {"u alone", 1, [](Call& c) { c.arg(4, 2, U); }, "telvora:inputs",
         "Nicht genuegend Eingabewerte fuer telvora_results."},
        {"u transposed", 1, [](Call& c) { truss(c, 2, 4); }, "telvora:badSize",
         "Die Verschiebungsmatrix u hat 2 x 4 Eintraege; erwartet wird nnd x ndof = 4 x 2, "
         "wie telvora sie liefert."},
        {"u of another class", 1,
         [](Call& c) {
             truss(c);
             // The old array must be destroyed by hand: once its slot is overwritten, the
             // destructor of Call no longer reaches it and the live count would stay too high.
             mxDestroyArray(c.in[0]);
             c.in[0] = mxstub_create(mxstub_int32, 4, 2, U.data());
         },
         "telvora:badClass",
         "Die Verschiebungsmatrix u muss eine reelle, volle double-Matrix sein."},
        {"a model argument", 1,
         [](Call& c) {
             truss(c);
             mxDestroyArray(c.in[4]);
             c.in[4] = mxstub_create(mxstub_double, 3, 2, nullptr);
         },
         "telvora:badSize", "Falsche Dimension der Randbedingungsmatrix kr."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        {
            Call c;
            k.make(c);
            c.run(k.nlhs);
            EXPECT_TRUE(c.raised);
            EXPECT_EQ(c.error, k.message);
            EXPECT_EQ(c.id, k.id);
            // A refused call must leave the output slot untouched, still null from the
            // construction of Call.
            EXPECT_EQ(c.out[0], nullptr);
        }
        EXPECT_EQ(mxstub_live(), before);
        EXPECT_EQ(liveblocks_p(), 0);
    }
    // The host running out of memory at any of its arrays.
    for (long k = 1; k <= 7; ++k) {
        // k counts the double arrays requested, and each of the seven result fields is one. The
        // struct itself is made without passing that counter, so it does not shift k.
        SCOPED_TRACE(k);
        {
            Call c;
            truss(c);
            // The failure arrives as std::bad_alloc, but Call::run catches mexstub_error alone.
            // The test thus passes only if the module turns the exception into an error of the
            // call.
            mxstub_failcreate(k);
            c.run(1);
            mxstub_failcreate(0);
            EXPECT_TRUE(c.raised);
            EXPECT_EQ(c.error, "Nicht genuegend Speicher fuer die Ergebnisse.");
            EXPECT_EQ(c.id, "telvora:noMemory");
        }
        // With k = 4 three field arrays exist when the fourth fails; they must be gone as well.
        EXPECT_EQ(mxstub_live(), before);
        EXPECT_EQ(liveblocks_p(), 0);
    }
}
