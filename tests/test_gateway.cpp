// The gateway's checks and conversions over plain matrix descriptions: messages and
// their order, the call forms, the vector forms and the integer conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gateway/gateway.h"
#include "model/memory.h"
#include "model/model.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// One argument: rows, columns and the values in column order.
struct Arg {
    std::size_t m, n;
    std::vector<double> v;
    int realdbl = 1;
    int ndims = 2;
};

// An m x n argument written row by row, as a matrix is read.
Arg rows(std::size_t m, std::size_t n, std::vector<double> byrow)
{
    Arg a{m, n, std::vector<double>(m * n, 0.0)};
    for (std::size_t r = 0; r < m; ++r)
        for (std::size_t q = 0; q < n; ++q) a.v[q * m + r] = byrow[r * n + q];
    return a;
}
Arg zeros(std::size_t m, std::size_t n) { return Arg{m, n, std::vector<double>(m * n, 0.0)}; }
Arg scalar(double x) { return Arg{1, 1, {x}}; }
Arg column(std::vector<double> v) { return Arg{v.size(), 1, v}; }
Arg row(std::vector<double> v) { return Arg{1, v.size(), v}; }

// Positions of the model matrices counted from xy.
enum { XY, KM, EP, KR, BK, SC, LI, PU, ET, SL, SW };

// Four nodes, three plane bars (1,2), (2,3), (3,4) with two parameters, all eleven
// matrices: ndim = 2, ndof = 2, npe = 2, nep = 2, nel = 3, nnd = 4.
std::vector<Arg> model4()
{
    return {rows(4, 2, {0, 0, 1, 0, 1, 1, 0, 1}),
            rows(3, 2, {1, 2, 2, 3, 3, 4}),
            rows(3, 2, {100, 0, 100, 0, 100, 0}),
            rows(4, 2, {1, 1, 0, 0, 0, 0, 1, 0}),
            rows(4, 2, {0, 0, 0, 0, 10, -5, 0, 0}),
            zeros(4, 2), zeros(4, 2), zeros(4, 2), zeros(3, 5), zeros(4, 1), zeros(4, 3)};
}

// The same in the scalar form.
std::vector<Arg> scalar4()
{
    std::vector<Arg> a = {scalar(2), scalar(2), scalar(2), scalar(2), scalar(3), scalar(4)};
    for (Arg& m : model4()) a.push_back(m);
    return a;
}

class GatewayConvert : public ::testing::Test {
protected:
    void SetUp() override
    {
        setfailat_p(0);
        blocks = liveblocks_p();
    }
    void TearDown() override
    {
        setfailat_p(0);
        freemod_p();
        EXPECT_EQ(liveblocks_p(), blocks);
    }
    // Runs the checks; "" when the call is accepted, else the message.
    std::string call(const std::vector<Arg>& args, int nlhs = 2)
    {
        Gwarg d[GWARGS] = {};
        for (std::size_t i = 0; i < args.size() && i < GWARGS; ++i) {
            const Arg& a = args[i];
            d[i] = Gwarg{a.m, a.n, a.v.data(), a.v.empty() ? 0.0 : a.v[0], a.realdbl, a.ndims};
        }
        freemod_p();  // each call starts with an empty store, as the entry leaves it
        Gwerror err;
        int ok = gwconvert_p(nlhs, static_cast<int>(args.size()), d, err);
        id = ok || err.id == nullptr ? "" : err.id;
        if (ok) return "";
        EXPECT_EQ(model.xy, nullptr) << "store not released after: " << err.text;
        return err.text;
    }
    // Runs a call that must be accepted.
    void accept(const std::vector<Arg>& args)
    {
        std::string msg = call(args);
        ASSERT_EQ(msg, "");
    }
    long blocks = 0;
    std::string id;  // identifier of the last refusal
};

template <typename T>
std::vector<T> array(const T* p, std::size_t n)
{
    return std::vector<T>(p, p + n);
}

TEST_F(GatewayConvert, OutputCountAndTooFewArguments)
{
    const std::string two = "Zwei Ausgabewerte werden von telvora erzeugt.";
    EXPECT_EQ(call(model4(), 0), two);
    EXPECT_EQ(call(model4(), 1), two);
    EXPECT_EQ(call(model4(), 3), two);
    EXPECT_EQ(call({}, 1), two);  // before any argument is read

    const std::string few = "Nicht genuegend Eingabewerte fuer telvora.";
    std::vector<Arg> s = scalar4();
    s.resize(10);
    EXPECT_EQ(call(s), few);
    std::vector<Arg> m = model4();
    m.resize(4);
    EXPECT_EQ(call(m), few);
    EXPECT_EQ(call({}), few);
    // A 1 x 1 first argument always selects the scalar form.
    EXPECT_EQ(call({scalar(0), rows(1, 2, {1, 1}), zeros(1, 1), zeros(1, 1), zeros(1, 1)}), few);
}

TEST_F(GatewayConvert, BothFormsFillTheStoreNodeMajor)
{
    for (const std::vector<Arg>& args : {model4(), scalar4()}) {
        accept(args);
        const Model& md = model;
        EXPECT_EQ(md.ndim, 2);
        EXPECT_EQ(md.ndof, 2);
        EXPECT_EQ(md.npe, 2);
        EXPECT_EQ(md.nep, 2);
        EXPECT_EQ(md.nel, 3);
        EXPECT_EQ(md.nnd, 4);
        EXPECT_EQ(array(md.xy, 8), (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
        EXPECT_EQ(array(md.km, 6), (std::vector<int>{1, 2, 2, 3, 3, 4}));
        EXPECT_EQ(array(md.ep, 6), (std::vector<double>{100, 0, 100, 0, 100, 0}));
        EXPECT_EQ(array(md.kr, 4), (std::vector<int>{12, 0, 0, 1}));
        EXPECT_EQ(array(md.bk, 8), (std::vector<double>{0, 0, 0, 0, 10, -5, 0, 0}));
    }
    // The optional matrices are taken in the node-major form too.
    std::vector<Arg> a = model4();
    a[SC] = rows(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    a[PU] = rows(4, 2, {0, 0, 0.5, 0, 0, 0, 0, 0.25});
    a[ET] = rows(3, 5, {10, 2, 7, 8, 9, 0, 0, 0, 0, 0, 11, 2, 0, 0, 0});
    a[SL] = column({0, 1, 2, 0});
    a[SW] = rows(4, 3, {0, 1, 2, 30, 3, 4, 0, 5, 6, 0, 7, 8});
    accept(a);
    EXPECT_EQ(array(model.sc, 8), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(array(model.pu, 8), (std::vector<double>{0, 0, 0.5, 0, 0, 0, 0, 0.25}));
    EXPECT_EQ(array(model.et, 15),
              (std::vector<int>{10, 2, 7, 8, 9, 0, 0, 0, 0, 0, 11, 2, 0, 0, 0}));
    EXPECT_EQ(array(model.sl, 4), (std::vector<int>{0, 1, 2, 0}));
    // sw keeps the host's column order: the angle of node k at position k - 1.
    EXPECT_EQ(array(model.sw, 12), (std::vector<double>{0, 30, 0, 0, 1, 3, 5, 7, 2, 4, 6, 8}));
}

// Each matrix argument: a wrong number of entries, then the right number in the
// wrong number of columns (in the scalar form, where sizes do not fix dimensions).
TEST_F(GatewayConvert, CountAndColumnMessagesOfEveryMatrix)
{
    struct Case {
        int pos;
        std::size_t m, n;  // a wrong shape
        const char* message;
    };
    const Case cases[] = {
        {XY, 5, 2, "Anzahl der Elemente der Koordinatenmatrix xy ist nicht korrekt."},
        {XY, 2, 4, "Falsche Spaltenanzahl der Koordinatenmatrix xy."},
        {KM, 3, 3, "Anzahl der Elemente der Koinzidenzmatrix km ist nicht korrekt."},
        {KM, 2, 3, "Falsche Spaltenanzahl der Koinzidenzmatrix km."},
        {EP, 2, 2, "Anzahl der Elemente der Elementparametermatrix ep ist nicht korrekt."},
        {EP, 2, 3, "Falsche Spaltenanzahl der Elementparametermatrix ep."},
        {BK, 4, 3, "Anzahl der Elemente der Belastungsmatrix bk ist nicht korrekt."},
        {BK, 2, 4, "Falsche Spaltenanzahl der Belastungsmatrix bk."},
        {SC, 1, 7, "Anzahl der Elemente der Federsteifigkeitsmatrix sc ist nicht korrekt."},
        {SC, 2, 4, "Falsche Spaltenanzahl der Federsteifigkeitsmatrix sc."},
        {LI, 3, 2,
         "Anzahl der Elemente der Matrix der identischen Verschiebungen li ist nicht korrekt."},
        {LI, 2, 4, "Falsche Spaltenanzahl der Matrix der identischen Verschiebungen li."},
        {PU, 9, 1,
         "Anzahl der Elemente der Matrix der vorgeschriebenen Verschiebungen pu ist nicht "
         "korrekt."},
        {PU, 2, 4, "Falsche Spaltenanzahl der Matrix der vorgeschriebenen Verschiebungen pu."},
        {ET, 3, 4, "Anzahl der Elemente der Matrix der Elementtypen et ist nicht korrekt."},
        {ET, 5, 3, "Falsche Spaltenanzahl der Matrix der Elementtypen et."},
    };
    for (const Case& c : cases) {
        std::vector<Arg> a = scalar4();
        a[6 + c.pos] = zeros(c.m, c.n);
        EXPECT_EQ(call(a), c.message) << c.pos << ": " << c.m << " x " << c.n;
    }
    // In the matrix form the rows of ep and bk must match km and xy.
    std::vector<Arg> a = model4();
    a[EP] = zeros(2, 2);
    EXPECT_EQ(call(a), "Anzahl der Elemente der Elementparametermatrix ep ist nicht korrekt.");
    a = model4();
    a[BK] = zeros(3, 2);
    EXPECT_EQ(call(a), "Anzahl der Elemente der Belastungsmatrix bk ist nicht korrekt.");
}

TEST_F(GatewayConvert, VectorsAreReadRowByRowExceptLi)
{
    // Scalar form, three nodes: xy as a column x1, y1, x2, ... is read node by node.
    std::vector<Arg> a = {scalar(2), scalar(2), scalar(2), scalar(1), scalar(2), scalar(3),
                          column({0, 0, 1, 0, 2, 0}),
                          row({1, 2, 2, 3}),
                          column({5, 6}),
                          zeros(3, 2),
                          zeros(3, 2),
                          zeros(3, 2),
                          rows(3, 2, {1, 0, 1, 0, 0, 0}),  // li, matrix
                          zeros(3, 2),
                          row({10, 2, 0, 0, 0, 11, 2, 0, 0, 0})};
    accept(a);
    EXPECT_EQ(array(model.xy, 6), (std::vector<double>{0, 0, 1, 0, 2, 0}));
    EXPECT_EQ(array(model.km, 4), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(array(model.et, 10), (std::vector<int>{10, 2, 0, 0, 0, 11, 2, 0, 0, 0}));
    // li keeps the column order, as a matrix and as a vector.
    EXPECT_EQ(array(model.li, 6), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    a[12] = row({1, 1, 0, 0, 0, 0});
    accept(a);
    EXPECT_EQ(array(model.li, 6), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    // The same three nodes as a 2 x 3 matrix have the right count, wrong columns.
    a[6] = rows(2, 3, {0, 0, 1, 0, 2, 0});
    EXPECT_EQ(call(a), "Falsche Spaltenanzahl der Koordinatenmatrix xy.");
}

TEST_F(GatewayConvert, BoundaryCodesFoldTheExactOnes)
{
    // Three nodes with three degrees of freedom: one bar (1,2) and a free node 3.
    auto model3 = [](Arg kr) {
        return std::vector<Arg>{rows(3, 3, {0, 0, 0, 1, 0, 0, 2, 0, 0}), rows(1, 2, {1, 2}),
                                rows(1, 1, {1}), kr, zeros(3, 3)};
    };
    struct Case {
        Arg kr;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {rows(3, 3, {1, 0, 1, 0, 0, 0, 1, 1, 1}), {13, 0, 123}},
        {row({1, 0, 1, 0, 0, 0, 1, 1, 1}), {13, 0, 123}},
        {column({1, 0, 1, 0, 0, 0, 1, 1, 1, 1}), {13, 0, 123}},  // longer: the rest unused
        {rows(3, 3, {2, 0.5, -1, 1 - 1e-12, 1 + 1e-12, 1, 0, 0, 0}), {0, 3, 0}},
    };
    for (const Case& c : cases) {
        accept(model3(c.kr));
        EXPECT_EQ(array(model.kr, 3), c.codes);
    }
    EXPECT_EQ(call(model3(zeros(3, 2))), "Falsche Dimension der Randbedingungsmatrix kr.");
    EXPECT_EQ(call(model3(zeros(2, 3))), "Falsche Dimension der Randbedingungsmatrix kr.");
    EXPECT_EQ(call(model3(row({1, 0, 1, 0, 0, 0, 1, 1}))),
              "Anzahl der Elemente der Randbedingungsmatrix kr ist zu klein.");

    // Nine degrees of freedom: the largest code (scalar form, one node, no elements).
    std::vector<Arg> nine = {scalar(1), scalar(9), scalar(2), scalar(0), scalar(0), scalar(1),
                             zeros(1, 1), zeros(0, 2), zeros(0, 0),
                             row(std::vector<double>(9, 1)), zeros(1, 9)};
    accept(nine);
    EXPECT_EQ(model.kr[0], 123456789);
}

TEST_F(GatewayConvert, IntegerConversionAddsATenthAndTruncates)
{
    // Through li, which takes any integer: 3, 2.95, 2.85, -1, -2 and values near the
    // ends of the 32-bit range.
    std::vector<Arg> a = model4();
    a[LI] = column({3, 2.95, 2.85, -1, -2, 2147483647.0, -2147483648.5, -0.5});
    accept(a);
    EXPECT_EQ(array(model.li, 8),
              (std::vector<int>{3, 3, 2, 0, -1, 2147483647, -2147483648, 0}));

    // km: 2.95 and 3.0 both name node 3; an unused position of a typed element may
    // hold -1, which becomes 0.
    a = {rows(3, 2, {0, 0, 1, 0, 2, 0}), rows(1, 3, {2.95, 3.0, -1}), zeros(1, 1), zeros(3, 2),
         zeros(3, 2), zeros(3, 2), zeros(3, 2), zeros(3, 2), row({10, 2, 0, 0, 0})};
    accept(a);
    EXPECT_EQ(array(model.km, 3), (std::vector<int>{3, 3, 0}));

    // Values without a 32-bit integer, in each integer matrix.
    struct Case {
        int pos;
        double bad;
        const char* message;
    };
    const Case cases[] = {
        {KM, NaN, "Ungueltiger Zahlenwert in der Koinzidenzmatrix km."},
        {LI, Inf, "Ungueltiger Zahlenwert in der Matrix der identischen Verschiebungen li."},
        {LI, 2147483648.0, "Ungueltiger Zahlenwert in der Matrix der identischen Verschiebungen li."},
        {LI, -2147483649.5, "Ungueltiger Zahlenwert in der Matrix der identischen Verschiebungen li."},
        {ET, -Inf, "Ungueltiger Zahlenwert in der Matrix der Elementtypen et."},
        {SL, NaN, "Ungueltiger Zahlenwert in der Matrix der Schraeglager sl."},
    };
    for (const Case& c : cases) {
        a = model4();
        a[c.pos].v.back() = c.bad;
        EXPECT_EQ(call(a), c.message) << c.pos << " " << c.bad;
    }
}

TEST_F(GatewayConvert, ScalarFormDimensions)
{
    // Truncated without the tenth: 2.9999 gives 2, -0.5 gives 0.
    std::vector<Arg> a = scalar4();
    a[0] = scalar(2.9999);
    a[1] = Arg{2, 2, {2.7, 9, 9, 9}};  // the first entry counts
    accept(a);
    EXPECT_EQ(model.ndim, 2);
    EXPECT_EQ(model.ndof, 2);
    a = {scalar(2), scalar(2), scalar(2), scalar(-0.5), scalar(0), scalar(0),
         zeros(0, 2), zeros(0, 2), zeros(0, 0), zeros(0, 2), zeros(0, 2)};
    accept(a);  // an empty model
    EXPECT_EQ(model.nep, 0);

    struct Case {
        int pos;
        Arg value;
        const char* message;
    };
    Arg notdouble = scalar(2);
    notdouble.realdbl = 0;
    const Case cases[] = {
        {0, scalar(-1), "Ungueltiger Wert der Modelldimension ndim."},
        {1, scalar(NaN), "Ungueltiger Wert der Modelldimension ndof."},
        {2, scalar(Inf), "Ungueltiger Wert der Modelldimension npe."},
        {3, scalar(2147483648.0), "Ungueltiger Wert der Modelldimension nep."},
        {4, zeros(0, 1), "Ungueltiger Wert der Modelldimension nel."},
        {5, notdouble, "Die Modelldimension nnd muss ein reeller double-Wert sein."},
        {1, scalar(10), "Mehr als 9 Freiheitsgrade pro Knoten sind nicht moeglich."},
        {5, scalar(1073741824.0), "Die Modelldimensionen sind zu gross fuer telvora."},
    };
    for (const Case& c : cases) {
        a = scalar4();
        a[c.pos] = c.value;
        EXPECT_EQ(call(a), c.message) << c.pos;
    }
    // Products of dimensions that each fit: nel * nep.
    a = scalar4();
    a[3] = scalar(65536);
    a[4] = scalar(65536);
    EXPECT_EQ(call(a), "Die Modelldimensionen sind zu gross fuer telvora.");
}

TEST_F(GatewayConvert, SkewArgumentsComeInPairs)
{
    // Matrix form with sl and sw: accepted; scalar form with sl only: refused.
    accept(model4());
    std::vector<Arg> a = scalar4();
    a.pop_back();
    EXPECT_EQ(call(a), "Ein Input-Parameter fehlt.");
    // sl and sw shorter than the model needs; only their first values are read.
    a = model4();
    a[SL] = zeros(1, 3);
    EXPECT_EQ(call(a), "Anzahl der Elemente der Matrix der Schraeglager sl ist zu klein.");
    a = model4();
    a[SW] = zeros(11, 1);
    EXPECT_EQ(call(a), "Anzahl der Elemente der Matrix der Schraeglagerwinkel sw ist zu klein.");
    a = model4();
    a[SL] = zeros(5, 5);
    a[SW] = column(std::vector<double>(20, 7));
    accept(a);
    EXPECT_EQ(model.sw[11], 7);
}

TEST_F(GatewayConvert, ArgumentsMustBeRealFullDoubleMatrices)
{
    struct Case {
        int pos;
        const char* message;
    };
    const Case cases[] = {
        {XY, "Die Koordinatenmatrix xy muss eine reelle, volle double-Matrix sein."},
        {KM, "Die Koinzidenzmatrix km muss eine reelle, volle double-Matrix sein."},
        {EP, "Die Elementparametermatrix ep muss eine reelle, volle double-Matrix sein."},
        {KR, "Die Randbedingungsmatrix kr muss eine reelle, volle double-Matrix sein."},
        {BK, "Die Belastungsmatrix bk muss eine reelle, volle double-Matrix sein."},
        {SC, "Die Federsteifigkeitsmatrix sc muss eine reelle, volle double-Matrix sein."},
        {LI,
         "Die Matrix der identischen Verschiebungen li muss eine reelle, volle double-Matrix "
         "sein."},
        {PU,
         "Die Matrix der vorgeschriebenen Verschiebungen pu muss eine reelle, volle "
         "double-Matrix sein."},
        {ET, "Die Matrix der Elementtypen et muss eine reelle, volle double-Matrix sein."},
        {SL, "Die Matrix der Schraeglager sl muss eine reelle, volle double-Matrix sein."},
        {SW, "Die Matrix der Schraeglagerwinkel sw muss eine reelle, volle double-Matrix sein."},
    };
    for (const Case& c : cases) {
        std::vector<Arg> a = model4();
        a[c.pos].realdbl = 0;
        a[c.pos].v.clear();  // nothing may be read from it
        EXPECT_EQ(call(a), c.message) << c.pos;
    }
}

TEST_F(GatewayConvert, NodesOfEveryElementLieInTheModel)
{
    struct Case {
        std::vector<double> km;  // three rows of two, by rows
        std::vector<double> et;  // three rows of five, by rows
        const char* message;     // nullptr: accepted
    };
    const std::vector<double> auto3(15, 0.0);
    const Case cases[] = {
        {{1, 2, 2, 0, 3, 4}, auto3,
         "Knotennummer 0 in Element 2 der Koinzidenzmatrix km liegt nicht zwischen 1 und 4."},
        {{1, 2, 2, 3, 3, 5}, auto3,
         "Knotennummer 5 in Element 3 der Koinzidenzmatrix km liegt nicht zwischen 1 und 4."},
        // A typed element uses only its own number of nodes.
        {{1, 2, 2, 0, 3, 4}, {0, 0, 0, 0, 0, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr},
        {{1, 2, 9, 3, 3, 4}, {0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr},
        {{1, 2, 2, 3, 3, 4}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 3, 0, 0, 0},
         "Knotenanzahl von Element 3 in der Matrix der Elementtypen et ist groesser als die "
         "Spaltenanzahl der Koinzidenzmatrix km."},
    };
    for (const Case& c : cases) {
        std::vector<Arg> a = model4();
        a[KM] = rows(3, 2, c.km);
        a[ET] = rows(3, 5, c.et);
        if (c.message == nullptr)
            accept(a);
        else
            EXPECT_EQ(call(a), c.message);
    }
}

TEST_F(GatewayConvert, SkewSupportNeedsTwoDegreesOfFreedomInPlaneModels)
{
    // Three nodes with one degree of freedom each and no elements; a flag at node 2.
    auto model = [](double ndim, double flag) {
        return std::vector<Arg>{scalar(ndim), scalar(1), scalar(2), scalar(0), scalar(0),
                                scalar(3), zeros(3, static_cast<std::size_t>(ndim)),
                                zeros(0, 2), zeros(0, 0), zeros(3, 1), zeros(3, 1),
                                zeros(3, 1), zeros(3, 1), zeros(3, 1), zeros(0, 5),
                                column({0, flag, 0}), zeros(3, 3)};
    };
    EXPECT_EQ(call(model(2, 1)),
              "Schraeglager an Knoten 2 erfordert mindestens 2 Freiheitsgrade pro Knoten.");
    accept(model(2, 2));  // only a flag of 1 is a skew support
    accept(model(3, 1));  // skew supports count only in plane models
}

TEST_F(GatewayConvert, ContradictoryConditionsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<double> kr, pu, li;  // 4 x 2 each, by rows
        const char* message;             // nullptr: accepted
    };
    const std::vector<double> none(8, 0.0);
    const std::vector<double> kr0 = {1, 1, 0, 0, 0, 0, 1, 0};  // node 1 both, node 4 u_x
    const Case cases[] = {
        {"fixed and prescribed", kr0, {0, 0, 0, 0, 0, 0, 0.5, 0}, none,
         "Freiheitsgrad 1 von Knoten 4 ist in kr festgehalten und hat in pu eine "
         "vorgeschriebene Verschiebung."},
        {"prescribed where another member of the group is fixed", kr0,
         {0, 0, 0, 0.5, 0, 0, 0, 0}, {0, 0, 0, 3, 0, 0, 3, 0},
         "Freiheitsgrad 2 von Knoten 2 hat in pu eine vorgeschriebene Verschiebung, ist aber "
         "ueber li mit einem in kr festgehaltenen Freiheitsgrad gekoppelt."},
        {"two values in one group", kr0, {0, 0, 0.5, 0, 0, 0.25, 0, 0}, {0, 0, 7, 0, 0, 7, 0, 0},
         "Freiheitsgrad 2 von Knoten 3 hat in pu eine andere vorgeschriebene Verschiebung als "
         "ein ueber li mit ihm gekoppelter Freiheitsgrad."},
        {"the first in node order is named", kr0, {0, 0, 0, 0.5, 0.5, 0.25, 0.5, 0},
         {0, 0, 0, 0, 9, 9, 0, 0},
         "Freiheitsgrad 2 von Knoten 3 hat in pu eine andere vorgeschriebene Verschiebung als "
         "ein ueber li mit ihm gekoppelter Freiheitsgrad."},
        {"the same value twice", kr0, {0, 0, 0.5, 0, 0, 0.5, 0, 0}, {0, 0, 7, 0, 0, 7, 0, 0},
         nullptr},
        {"labels of other groups", kr0, {0, 0, 0.5, 0, 0, 0.25, 0, 0}, {0, 0, 7, 0, 0, 8, 0, 0},
         nullptr},
        {"zero of either sign and NaN prescribe nothing", kr0, {-0.0, NaN, 0, 0, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0, 0, 1}, nullptr},
        {"a fixed group without prescribed values", kr0, none, {1, 0, 1, 0, 0, 0, 1, 1}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<Arg> a = model4();
        a[KR] = rows(4, 2, c.kr);
        a[PU] = rows(4, 2, c.pu);
        a[LI] = rows(4, 2, c.li);
        if (c.message == nullptr) {
            EXPECT_EQ(call(a), "") << c.what;
        } else {
            EXPECT_EQ(call(a), c.message) << c.what;
        }
    }
}

TEST_F(GatewayConvert, FirstFailingCheckDecides)
{
    // bk is converted before kr, xy before both; kr before sc.
    std::vector<Arg> a = model4();
    a[KR] = zeros(3, 3);
    a[SC] = zeros(2, 2);
    EXPECT_EQ(call(a), "Falsche Dimension der Randbedingungsmatrix kr.");
    a[BK] = zeros(1, 3);
    EXPECT_EQ(call(a), "Anzahl der Elemente der Belastungsmatrix bk ist nicht korrekt.");
    a[0].realdbl = 0;
    EXPECT_EQ(call(a), "Die Koordinatenmatrix xy muss eine reelle, volle double-Matrix sein.");
    // The node check follows the conversion of et, the skew pair follows it.
    a = scalar4();
    a[6 + KM].v[0] = 7;
    a.pop_back();
    EXPECT_EQ(call(a),
              "Knotennummer 7 in Element 1 der Koinzidenzmatrix km liegt nicht zwischen 1 und 4.");
}

TEST_F(GatewayConvert, NoMemoryForTheModelOrTheConditionCheck)
{
    for (long k = 1; k <= 12; ++k) {
        setfailat_p(k);
        EXPECT_EQ(call(model4()), "telvora: Nicht genuegend Speicher fuer FEM-Modell.") << k;
    }
    // The thirteenth request is the work array of the group check.
    std::vector<Arg> a = model4();
    a[PU] = rows(4, 2, {0, 0, 0.5, 0, 0, 0, 0, 0});
    a[LI] = rows(4, 2, {0, 0, 1, 0, 1, 0, 0, 0});
    setfailat_p(13);
    EXPECT_EQ(call(a), "telvora: Nicht genuegend Speicher fuer FEM-Modell.");
}

TEST_F(GatewayConvert, NonFiniteNumbersAreRefusedNamingTheRow)
{
    struct Case {
        int pos;
        Arg value;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {XY, rows(4, 2, {0, 0, 1, 0, 1, NaN, 0, 1}),
         "Nicht endlicher Zahlenwert in Zeile 3 der Koordinatenmatrix xy."},
        {EP, rows(3, 2, {100, 0, 100, Inf, 100, 0}),
         "Nicht endlicher Zahlenwert in Zeile 2 der Elementparametermatrix ep."},
        {BK, rows(4, 2, {0, 0, 0, 0, 10, -5, -Inf, 0}),
         "Nicht endlicher Zahlenwert in Zeile 4 der Belastungsmatrix bk."},
        // A vector is read node by node: its fifth value belongs to node 3.
        {SC, row({0, 0, 0, 0, NaN, -5, 0, 0}),
         "Nicht endlicher Zahlenwert in Zeile 3 der Federsteifigkeitsmatrix sc."},
        {SC, rows(4, 2, {NaN, 0, 0, 0, 0, 0, 0, 0}),
         "Nicht endlicher Zahlenwert in Zeile 1 der Federsteifigkeitsmatrix sc."},
        {PU, rows(4, 2, {0, 0, 0, -Inf, 0, 0, 0, 0}),
         "Nicht endlicher Zahlenwert in Zeile 2 der Matrix der vorgeschriebenen Verschiebungen "
         "pu."},
        {PU, rows(4, 2, {0, 0, NaN, NaN, 0, 0, 0, 0}), nullptr},  // NaN prescribes nothing
        {SW, rows(4, 3, {0, 0, 0, 0, 0, 0, Inf, 0, 0, 0, 0, 0}),
         "Nicht endlicher Zahlenwert in Zeile 3 der Matrix der Schraeglagerwinkel sw."},
        {SW, rows(4, 3, {0, NaN, Inf, 0, 0, 0, 0, 0, 0, 0, 0, 0}), nullptr},  // not read
    };
    for (const Case& c : cases) {
        std::vector<Arg> a = model4();
        a[c.pos] = c.value;
        if (c.message == nullptr) {
            EXPECT_EQ(call(a), "") << c.pos;
            continue;
        }
        EXPECT_EQ(call(a), c.message) << c.pos;
        EXPECT_EQ(id, "telvora:badValue") << c.pos;
    }
    // A NaN in pu leaves the degree of freedom free: nothing is prescribed.
    std::vector<Arg> a = model4();
    a[PU] = rows(4, 2, {0, 0, NaN, 0, 0, 0, 0, 0});
    accept(a);
    EXPECT_TRUE(std::isnan(model.pu[2]));
}

TEST_F(GatewayConvert, ArraysOfMoreThanTwoDimensionsAreRefused)
{
    const char* const names[11] = {
        "Koordinatenmatrix xy", "Koinzidenzmatrix km", "Elementparametermatrix ep",
        "Randbedingungsmatrix kr", "Belastungsmatrix bk", "Federsteifigkeitsmatrix sc",
        "Matrix der identischen Verschiebungen li",
        "Matrix der vorgeschriebenen Verschiebungen pu", "Matrix der Elementtypen et",
        "Matrix der Schraeglager sl", "Matrix der Schraeglagerwinkel sw"};
    // ep of three elements with a second page of three values reads as 3 x 2 and
    // would change the element type; every argument is refused by its name instead.
    for (int pos = XY; pos <= SW; ++pos) {
        std::vector<Arg> a = model4();
        a[pos].ndims = 3;
        EXPECT_EQ(call(a), std::string("Die ") + names[pos] +
                               " darf hoechstens zwei Dimensionen haben.")
            << pos;
        EXPECT_EQ(id, "telvora:badSize");
    }
    // Before the dimensions are taken from the sizes: bk of 4 x 2 x 5 would have ten
    // degrees of freedom.
    std::vector<Arg> a = model4();
    a[BK] = zeros(4, 10);
    a[BK].ndims = 3;
    EXPECT_EQ(call(a), "Die Belastungsmatrix bk darf hoechstens zwei Dimensionen haben.");
    a = scalar4();
    a[4].ndims = 3;
    EXPECT_EQ(call(a), "Die Modelldimension nel darf hoechstens zwei Dimensionen haben.");
    a = scalar4();
    a[6 + SW].ndims = 4;
    EXPECT_EQ(call(a),
              "Die Matrix der Schraeglagerwinkel sw darf hoechstens zwei Dimensionen haben.");
}

TEST_F(GatewayConvert, EmptyOptionalArgumentsCountAsNotGiven)
{
    // The full call with sl and sw, and each of sc, li, pu, et as [] in turn.
    std::vector<Arg> full = model4();
    full[SC] = rows(4, 2, {0, 0, 0, 0, 0, 7, 0, 0});
    full[LI] = rows(4, 2, {0, 0, 0, 1, 1, 0, 0, 0});
    full[PU] = rows(4, 2, {0, 0, 0.5, 0, 0, 0, 0, 0});
    full[ET] = rows(3, 5, {10, 2, 0, 0, 0, 10, 2, 0, 0, 0, 10, 2, 0, 0, 0});
    full[SL] = column({0, 0, 0, 1});
    full[SW] = rows(4, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0});
    for (int pos : {SC, LI, PU, ET}) {
        std::vector<Arg> a = full;
        a[pos] = zeros(0, 0);
        accept(a);
        EXPECT_EQ(array(model.sc, 8)[5], pos == SC ? 0 : 7) << pos;
        EXPECT_EQ(array(model.li, 8)[2], pos == LI ? 0 : 1) << pos;
        EXPECT_EQ(array(model.pu, 8)[2], pos == PU ? 0 : 0.5) << pos;
        EXPECT_EQ(array(model.et, 15)[10], pos == ET ? 0 : 10) << pos;
        EXPECT_EQ(model.sl[3], 1) << pos;  // the later arguments are still read
        EXPECT_EQ(model.sw[3], 30) << pos;
    }
    // sl and sw both [] are not given; one of them [] with the other given is refused.
    std::vector<Arg> a = full;
    a[LI] = zeros(0, 0);
    a[SL] = zeros(0, 0);
    a[SW] = zeros(0, 0);
    accept(a);
    EXPECT_EQ(array(model.sl, 4), (std::vector<int>(4, 0)));
    EXPECT_EQ(array(model.sw, 12), (std::vector<double>(12, 0.0)));
    a = full;
    a[SL] = zeros(0, 0);
    EXPECT_EQ(call(a), "Ein Input-Parameter fehlt.");
    a = full;
    a[SW] = zeros(0, 0);
    EXPECT_EQ(call(a), "Ein Input-Parameter fehlt.");
    // Only a 0 x 0 double counts as not given; the required arguments keep their
    // messages.
    a = full;
    a[PU] = zeros(0, 2);
    EXPECT_EQ(call(a),
              "Anzahl der Elemente der Matrix der vorgeschriebenen Verschiebungen pu ist nicht "
              "korrekt.");
    a = full;
    a[SC] = zeros(0, 0);
    a[SC].realdbl = 0;
    EXPECT_EQ(call(a), "Die Federsteifigkeitsmatrix sc muss eine reelle, volle double-Matrix sein.");
    a = scalar4();
    a[6 + BK] = zeros(0, 0);
    EXPECT_EQ(call(a), "Anzahl der Elemente der Belastungsmatrix bk ist nicht korrekt.");
    a = scalar4();
    a[6 + KR] = zeros(0, 0);
    EXPECT_EQ(call(a), "Falsche Dimension der Randbedingungsmatrix kr.");
}

TEST_F(GatewayConvert, SkewSupportRefusesCouplingAndAValueInItsSuppressedDirection)
{
    // model4 with a skew support at node 3 (sl = 1, 30 degrees).
    struct Case {
        const char* what;
        std::vector<double> li, pu;  // 4 x 2 each, by rows
        double flag, ndim;
        const char* message;  // nullptr: accepted
    };
    const std::vector<double> none(8, 0.0);
    const Case cases[] = {
        {"label on the sliding direction", {0, 0, 0, 5, 5, 0, 0, 0}, none, 1, 2,
         "Freiheitsgrad 1 von Knoten 3 ist ueber li gekoppelt, der Knoten hat aber ein "
         "Schraeglager."},
        {"label on the suppressed direction", {0, 0, 0, 5, 0, 5, 0, 0}, none, 1, 2,
         "Freiheitsgrad 2 von Knoten 3 ist ueber li gekoppelt, der Knoten hat aber ein "
         "Schraeglager."},
        {"value on the suppressed direction", none, {0, 0, 0, 0, 0, 0.01, 0, 0}, 1, 2,
         "Freiheitsgrad 2 von Knoten 3 ist durch das Schraeglager festgehalten und hat in pu "
         "eine vorgeschriebene Verschiebung."},
        {"an earlier contradiction is named first", none, {0, 0.5, 0, 0, 0, 0.01, 0, 0}, 1, 2,
         "Freiheitsgrad 2 von Knoten 1 ist in kr festgehalten und hat in pu eine "
         "vorgeschriebene Verschiebung."},
        {"value on the sliding direction", none, {0, 0, 0, 0, 0.01, 0, 0, 0}, 1, 2, nullptr},
        {"NaN on the suppressed direction", none, {0, 0, 0, 0, 0, NaN, 0, 0}, 1, 2, nullptr},
        {"flag 2 is no skew support", {0, 0, 0, 5, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0.01, 0, 0}, 2,
         2, nullptr},
        {"flags of a space model are ignored", {0, 0, 0, 5, 5, 0, 0, 0},
         {0, 0, 0, 0, 0, 0.01, 0, 0}, 1, 3, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<Arg> a = model4();
        if (c.ndim == 3) a[XY] = zeros(4, 3);
        a[LI] = rows(4, 2, c.li);
        a[PU] = rows(4, 2, c.pu);
        a[SL] = column({0, 0, c.flag, 0});
        a[SW] = rows(4, 3, {0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0});
        if (c.message == nullptr) {
            EXPECT_EQ(call(a), "") << c.what;
        } else {
            EXPECT_EQ(call(a), c.message) << c.what;
            EXPECT_EQ(id, "telvora:contradiction") << c.what;
        }
    }
    // A plane frame: a label on the rotation of a skew-supported node is refused too.
    std::vector<Arg> f = {rows(2, 2, {0, 0, 1, 0}), rows(1, 2, {1, 2}), rows(1, 4, {1, 1, 0, 0}),
                          zeros(2, 3), zeros(2, 3), zeros(2, 3), rows(2, 3, {0, 0, 0, 0, 0, 4}),
                          zeros(2, 3), zeros(1, 5), column({0, 1}), zeros(2, 3)};
    EXPECT_EQ(call(f), "Freiheitsgrad 3 von Knoten 2 ist ueber li gekoppelt, der Knoten hat "
                       "aber ein Schraeglager.");
}

TEST_F(GatewayConvert, ResultIsLaidOutInColumnOrder)
{
    const double u[6] = {1, 2, 3, 4, 5, 6};  // three nodes, two degrees of freedom
    double out[6] = {};
    gwresult_p(u, 3, 2, out);
    EXPECT_EQ(array(out, 6), (std::vector<double>{1, 3, 5, 2, 4, 6}));
}

}  // namespace
