// mexFunction through the stand-in host: output count, both call forms, the class
// facts it passes on, and the release of the model on every error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mex.h"
#include "mexcall.h"
#include "model/memory.h"
#include "model/model.h"

namespace {

// The plane truss of five bars on four nodes with a spring, two prescribed and one
// coupled pair of displacements (all matrices in column order).
void truss(Call& c)
{
    c.arg(4, 2, {0, 1, 1, 0, 0, 0, 1, 1});                // xy
    c.arg(5, 2, {1, 2, 3, 4, 1, 2, 3, 4, 1, 3});          // km
    c.arg(5, 1, {100, 100, 100, 100, 150});               // ep
    c.arg(4, 2, {1, 0, 0, 1, 1, 0, 0, 0});                // kr
    c.arg(4, 2, {0, 0, 10, 0, 0, 0, -5, 0});              // bk
    c.arg(4, 2, {0, 0, 0, 0, 0, 0, 50, 0});               // sc
    c.arg(4, 2, {0, 0, 1, 0, 0, 1, 0, 0});                // li
    c.arg(4, 2, {0, 0.02, 0, 0, 0, 0, 0, 0.01});          // pu
}

const std::vector<double> TRUSS_U = {0, 0.02, 0.036517439772, 0,
                                     0, 0.036517439772, -0.016179072274, 0.01};

bool storeempty()
{
    const Model& m = model;
    return !m.xy && !m.km && !m.et && !m.ep && !m.bk && !m.kr && !m.u && !m.sc && !m.sl &&
           !m.sw && !m.li && !m.pu;
}

class GatewayEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        setfailat_p(0);
        mxstub_failcreate(0);
        blocks = liveblocks_p();
        arrays = mxstub_live();
    }
    void TearDown() override
    {
        setfailat_p(0);
        mxstub_failcreate(0);
        EXPECT_TRUE(storeempty());
        EXPECT_EQ(liveblocks_p(), blocks);
        EXPECT_EQ(mxstub_live(), arrays);
    }
    long blocks = 0, arrays = 0;
};

TEST_F(GatewayEntry, OnlyTwoOutputsAreServedAndNothingIsCreatedOtherwise)
{
    for (int nlhs : {0, 1, 3}) {
        Call c;
        truss(c);
        long before = mxstub_live();
        c.run(nlhs);
        EXPECT_TRUE(c.raised) << nlhs;
        EXPECT_EQ(c.error, "Zwei Ausgabewerte werden von telvora erzeugt.");
        EXPECT_EQ(c.id, "telvora:outputs");
        EXPECT_EQ(mxstub_live(), before);
    }
}

TEST_F(GatewayEntry, BothCallFormsReturnStatusAndDisplacements)
{
    Call matrix;
    truss(matrix);
    matrix.run(2);
    ASSERT_FALSE(matrix.raised) << matrix.error;

    Call scalar;
    for (double d : {2, 2, 2, 1, 5, 4}) scalar.scalar(d);
    truss(scalar);
    scalar.run(2);
    ASSERT_FALSE(scalar.raised) << scalar.error;

    for (Call* c : {&matrix, &scalar}) {
        ASSERT_EQ(mxGetM(c->out[0]), 1u);
        ASSERT_EQ(mxGetN(c->out[0]), 1u);
        EXPECT_EQ(c->result(0)[0], 1.0);
        ASSERT_EQ(mxGetM(c->out[1]), 4u);
        ASSERT_EQ(mxGetN(c->out[1]), 2u);
        std::vector<double> u = c->result(1);
        for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], TRUSS_U[i], 1e-11) << i;
    }
}

// Errors at every stage of the call, each leaving the store empty and no outputs.
TEST_F(GatewayEntry, EveryErrorReleasesTheModelFirst)
{
    struct Case {
        const char* what;
        void (*build)(Call&);
        long failat;  // allocation request that fails, 0 = none
        const char* message;
        const char* id;
    };
    const Case cases[] = {
        {"too few arguments", [](Call& c) { c.scalar(2); }, 0,
         "Nicht genuegend Eingabewerte fuer telvora.", "telvora:inputs"},
        {"no memory for the model", truss, 5,
         "telvora: Nicht genuegend Speicher fuer FEM-Modell.", "telvora:noMemory"},
        {"bad kr after the required matrices",
         [](Call& c) {
             truss(c);
             mxDestroyArray(c.in[3]);
             c.in[3] = mxstub_create(mxstub_double, 4, 3, nullptr);
         },
         0, "Falsche Dimension der Randbedingungsmatrix kr.", "telvora:badSize"},
        {"ep of two pages: the host's number of dimensions reaches the checks",
         [](Call& c) {
             truss(c);
             mxDestroyArray(c.in[2]);
             const mwSize dims[3] = {5, 1, 2};
             const std::vector<double> v(10, 100.0);
             c.in[2] = mxstub_create_nd(mxstub_double, 3, dims, v.data());
         },
         0, "Die Elementparametermatrix ep darf hoechstens zwei Dimensionen haben.",
         "telvora:badSize"},
        {"sw of another class, the last argument",
         [](Call& c) {
             truss(c);
             c.arg(5, 5, {});                          // et
             c.arg(4, 1, {});                          // sl
             c.arg(4, 3, {}, mxstub_int32);            // sw
         },
         0, "Die Matrix der Schraeglagerwinkel sw muss eine reelle, volle double-Matrix sein.",
         "telvora:badClass"},
        {"contradiction found after all conversions",
         [](Call& c) {
             truss(c);
             mxGetPr(c.in[7])[0] = 0.5;  // pu on degree of freedom 1 of node 1, fixed
         },
         0,
         "Freiheitsgrad 1 von Knoten 1 ist in kr festgehalten und hat in pu eine "
         "vorgeschriebene Verschiebung.",
         "telvora:contradiction"},
    };
    for (const Case& k : cases) {
        Call c;
        k.build(c);
        setfailat_p(k.failat);
        long before = mxstub_live();
        c.run(2);
        setfailat_p(0);
        EXPECT_TRUE(c.raised) << k.what;
        EXPECT_EQ(c.error, k.message) << k.what;
        EXPECT_EQ(c.id, k.id) << k.what;
        EXPECT_TRUE(storeempty()) << k.what;
        EXPECT_EQ(liveblocks_p(), blocks) << k.what;
        EXPECT_EQ(mxstub_live(), before) << k.what;
    }
}

// What the entry learns from the host about an argument's class reaches the checks.
TEST_F(GatewayEntry, ArgumentsOfOtherClassesAreRefused)
{
    for (mxstub_kind k : {mxstub_single, mxstub_int32, mxstub_logical, mxstub_char,
                          mxstub_sparse, mxstub_complex, mxstub_cell, mxstub_struct}) {
        Call matrix;
        truss(matrix);
        mxDestroyArray(matrix.in[1]);
        matrix.in[1] = mxstub_create(k, 5, 2, std::vector<double>(10, 1.0).data());
        matrix.run(2);
        EXPECT_EQ(matrix.error,
                  "Die Koinzidenzmatrix km muss eine reelle, volle double-Matrix sein.")
            << k;

        Call scalar;
        scalar.scalar(2).arg(1, 1, {2}, k);
        for (double d : {2, 1, 5, 4}) scalar.scalar(d);
        truss(scalar);
        scalar.run(2);
        EXPECT_EQ(scalar.error, "Die Modelldimension ndof muss ein reeller double-Wert sein.")
            << k;
    }
}

// No exception escapes into the host: running out of memory for the results, or any
// other exception, becomes an error of the call with the model released.
TEST_F(GatewayEntry, ExceptionsBecomeErrors)
{
    struct Case {
        void (*arm)(long);
        long k;
        const char* message;
        const char* id;
    };
    const Case cases[] = {
        {mxstub_failcreate, 1, "telvora: Nicht genuegend Speicher fuer FEM-Modell.",
         "telvora:noMemory"},
        {mxstub_failcreate, 2, "telvora: Nicht genuegend Speicher fuer FEM-Modell.",
         "telvora:noMemory"},
        {mxstub_throwcreate, 2, "Unerwarteter Fehler in telvora.", "telvora:internal"},
    };
    for (const Case& k : cases) {
        Call c;
        truss(c);
        k.arm(k.k);
        c.run(2);
        mxstub_failcreate(0);
        EXPECT_TRUE(c.raised) << k.k;
        EXPECT_EQ(c.error, k.message) << k.k;
        EXPECT_EQ(c.id, k.id) << k.k;
        EXPECT_TRUE(storeempty());
        EXPECT_EQ(liveblocks_p(), blocks);
    }
}

// The progress lines reach the host's printing, exactly as the library composes them,
// and the C standard output only through it.
TEST_F(GatewayEntry, ProgressLinesGoThroughTheHostsPrinting)
{
    Call c;
    truss(c);
    mxstub_clear();
    testing::internal::CaptureStdout();
    c.run(2);
    std::string onstdout = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(c.raised) << c.error;
    const std::string lines =
        "System-Steifigkeitsmatrix:\n"
        "Zeilen/Spalten-Anzahl    n =     8\n"
        "Halbe Bandweite:       hbw =     8\n\n"
        "Aufbau der System-Steifigkeitsbeziehung ...\n"
        "Aufbau der System-Steifigkeitsbeziehung:     0.0 Sekunden\n\n"
        "Loesen des Gleichungssystems            ...\n"
        "Loesen des Gleichungssystems           :     0.0 Sekunden\n\n";
    EXPECT_EQ(mxstub_printed(), lines);
    EXPECT_EQ(onstdout, lines);  // the stand-in's own echo, nothing besides
}

// An analysis that stops still returns its outputs; the host gets one warning with the
// reason, and none for an analysis that succeeds.
TEST_F(GatewayEntry, StatusZeroComesWithAWarning)
{
    for (bool held : {true, false}) {
        Call c;
        truss(c);
        if (!held)  // no supports, nothing prescribed: the truss can move as a whole
            for (int arg : {3, 7}) std::fill(mxGetPr(c.in[arg]), mxGetPr(c.in[arg]) + 8, 0.0);
        mxstub_clear();
        testing::internal::CaptureStdout();
        c.run(2);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(c.raised) << c.error;
        EXPECT_EQ(c.result(0)[0], held ? 1.0 : 0.0);
        ASSERT_EQ(mxstub_warnings(), held ? 0 : 1);
        if (!held) {
            EXPECT_STREQ(mxstub_warnid(0), "telvora:notPositiveDefinite");
            EXPECT_EQ(std::string(mxstub_warntext(0)).find("Systemsteifigkeitsmatrix ist nicht "
                                                           "positiv definit: "),
                      0u);
            EXPECT_EQ(c.result(1), std::vector<double>(8, 0.0));
        }
    }
}

TEST_F(GatewayEntry, CallAfterAnErrorWorksNormally)
{
    {
        Call bad;
        truss(bad);
        mxDestroyArray(bad.in[2]);
        bad.in[2] = mxstub_create(mxstub_double, 4, 1, nullptr);
        bad.run(2);
        EXPECT_EQ(bad.error, "Anzahl der Elemente der Elementparametermatrix ep ist nicht korrekt.");
    }
    Call good;
    truss(good);
    good.run(2);
    ASSERT_FALSE(good.raised) << good.error;
    EXPECT_EQ(good.result(0)[0], 1.0);
}

}  // namespace
