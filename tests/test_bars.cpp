// Bar elements (types 10, 11, 110), and what all two-node line elements share: the
// length check and stiffness matrices that are symmetric and free of rigid-body
// forces.  (Types that do not fit the model: tests/test_dispatch.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elementrun.h"
#include "elements/elements.h"
#include "model/model.h"
#include "notices.h"

namespace {

// One call of an element routine for element elnum of a model whose element rows
// all connect nodes 1 and 2 and carry the parameters ep.  The buffers are sized
// from the model's ndof and npe, as the assembly sizes them, and prefilled.
struct LineRun {
    int result = -1, ndof_e = 0, npe_e = 0;
    std::vector<double> Ke, fe, Me;
    int m() const { return ndof_e * npe_e; }
    double K(int p, int q) const { return Ke[p * m() + q]; }
};

LineRun runline(Routine routine, int ndim, const std::vector<double>& xy,
                const std::vector<double>& ep, int ndof, int npe = 2, bool withMe = false,
                int elnum = 1, double fill = 0.0, int nep = -1)
{
    if (nep < 0) nep = static_cast<int>(ep.size());
    std::vector<int> km(elnum * npe, 1);
    std::vector<double> eprows;
    for (int e = 0; e < elnum; ++e) {
        if (npe >= 2) km[e * npe + 1] = 2;
        eprows.insert(eprows.end(), ep.begin(), ep.begin() + nep);
    }
    LineRun run;
    const int cap = ndof * npe;
    run.Ke.assign(cap * cap, fill);
    run.fe.assign(cap, fill);
    run.Me.assign(cap * cap, fill);
    run.ndof_e = ndof;
    run.npe_e = npe;
    run.result =
        runcode(routine, elnum, xy.data(), km.data(), eprows.data(), npe, ndim, run.ndof_e,
                run.npe_e, nep, run.Ke.data(), run.fe.data(), withMe ? run.Me.data() : nullptr);
    return run;
}

struct Entry {
    int row, col;
    double value;
};

}  // namespace

TEST(BarsPlane, Type10StatedEntriesUseXAndYOnly)
{
    // The bar (0,0)-(3,4), k = 5, given with two and with three coordinates per node.
    const std::vector<double> xy2 = {0, 0, 3, 4}, xy3 = {0, 0, 5, 3, 4, -7};
    const Entry upper[] = {{0, 0, 0.36},  {0, 1, 0.48},  {0, 2, -0.36}, {0, 3, -0.48},
                           {1, 1, 0.64},  {1, 2, -0.48}, {1, 3, -0.64}, {2, 2, 0.36},
                           {2, 3, 0.48},  {3, 3, 0.64}};
    for (int ndim : {2, 3}) {
        SCOPED_TRACE(ndim);
        LineRun r = runline(10, ndim, ndim == 2 ? xy2 : xy3, {5}, 2);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.ndof_e, 2);
        EXPECT_EQ(r.npe_e, 2);
        for (const Entry& e : upper) EXPECT_NEAR(r.K(e.row, e.col), e.value, 1e-15);
        for (int p = 1; p < 4; ++p)
            for (int q = 0; q < p; ++q) EXPECT_EQ(r.K(p, q), 0.0);
        for (double f : r.fe) EXPECT_EQ(f, 0.0);
    }
}

TEST(BarsPlane, Type11InitialStrainLoadsFollowTheNodes)
{
    // eps0 = 0.001 on the bar (0,0)-(3,4), k = 5: N0 = 0.005.  Numbered the other way
    // round, the bar has the same stiffness and the same load at each node.
    LineRun fwd = runline(11, 2, {0, 0, 3, 4}, {5, 0.001}, 2);
    LineRun rev = runline(11, 2, {3, 4, 0, 0}, {5, 0.001}, 2);
    LineRun plain = runline(10, 2, {0, 0, 3, 4}, {5}, 2);
    ASSERT_EQ(fwd.result, 1);
    ASSERT_EQ(rev.result, 1);
    const double expected[4] = {-0.003, -0.004, 0.003, 0.004};
    for (int p = 0; p < 4; ++p) {
        EXPECT_NEAR(fwd.fe[p], expected[p], 1e-15);
        EXPECT_NEAR(rev.fe[(p + 2) % 4], expected[p], 1e-15);
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(fwd.Ke[i], plain.Ke[i]);
        EXPECT_NEAR(rev.Ke[i], plain.Ke[i], 1e-15);
    }
}

TEST(BarsSpace, Type110StatedEntries)
{
    // (0,0,0)-(1,2,2), k = 3: L = 3, d = (1,2,2)/3.
    const double xx = 1.0 / 9, yy = 4.0 / 9, xy = 2.0 / 9;
    const double T[3][3] = {{xx, xy, xy}, {xy, yy, yy}, {xy, yy, yy}};
    LineRun r = runline(110, 3, {0, 0, 0, 1, 2, 2}, {3}, 3);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.ndof_e, 3);
    EXPECT_EQ(r.npe_e, 2);
    for (int p = 0; p < 6; ++p)
        for (int q = 0; q < 6; ++q) {
            const double sign = (p < 3) == (q < 3) ? 1.0 : -1.0;
            const double expected = q >= p ? sign * T[p % 3][q % 3] : 0.0;
            EXPECT_NEAR(r.K(p, q), expected, 1e-15) << p << "," << q;
        }
    for (double f : r.fe) EXPECT_EQ(f, 0.0);
}

TEST(LineLengthCheck, RefusesShortAndNanLengthsWithTheMessage)
{
    const struct {
        int elnum;
        double L;
        int result;
        const char* text;  // null: accepted, no notification
    } cases[] = {
        {7, 0.0, 0, "Element     7 hat die L\xe4nge           0"},
        {123456, 5e-9, 0, "Element123456 hat die L\xe4nge       5e-09"},
        {3, std::nextafter(1e-8, 0.0), 0, "Element     3 hat die L\xe4nge       1e-08"},
        {12, std::nan(""), 0, "Element    12 hat die L\xe4nge         nan"},
        {3, 1e-8, 1, nullptr},
        {3, 2.5, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.L);
        NoticeRecorder rec;
        std::snprintf(model.msgbuf, sizeof model.msgbuf, "untouched");
        EXPECT_EQ(lencheck_p(c.elnum, c.L), c.result);
        if (c.text == nullptr) {
            EXPECT_TRUE(rec.all().empty());
            EXPECT_STREQ(model.msgbuf, "untouched");
        } else {
            EXPECT_STREQ(model.msgbuf, c.text);
            EXPECT_EQ(rec.all(), (std::vector<Recorded>{
                                     Recorded{3, 0, 0, 0, "Element wird nicht verwendet!", c.text},
                                     skipped(c.elnum, SKIP_LENGTH)}));
        }
    }
}

namespace {

// Every line element routine with the model dimensions that it is chosen for.
struct LineType {
    const char* name;
    Routine routine;
    int ndim, ndof, nep;
    bool beam;  // length along x only
};
const LineType line_types[] = {
    {"10", 10, 2, 2, 1, false}, {"11", 11, 2, 2, 2, false},       {"110", 110, 3, 3, 1, false},
    {"15", 15, 1, 2, 3, true},  {"17", 17, 1, 2, 4, true},        {"10015", 10015, 1, 2, 2, true},
    {"20", 20, 2, 3, 4, false}, {"10020", 10020, 2, 3, 3, false},
};

}  // namespace

TEST(LineLengthCheck, EveryLineTypeLeavesItsBuffersWhenRefused)
{
    const std::vector<double> ep = {2, 3, 4, 5};
    const double nan = std::nan("");
    for (const LineType& t : line_types) {
        // Coincident nodes (a beam's nodes differ only off its line, in y) and a NaN
        // coordinate; three coordinates per node, of which each type reads its own.
        const std::vector<double> geometries[2] = {
            {1, 2, 3, 1, t.beam ? 5.0 : 2.0, 3}, {0, 0, 0, nan, 1, 1}};
        for (int g = 0; g < 2; ++g) {
            SCOPED_TRACE(std::string(t.name) + " geometry " + std::to_string(g));
            NoticeRecorder rec;
            LineRun r = runline(t.routine, 3, geometries[g], ep, t.ndof, 2, true, 7, 9.5, t.nep);
            EXPECT_EQ(r.result, 0);
            EXPECT_EQ(r.ndof_e, t.ndof);
            EXPECT_EQ(r.npe_e, 2);
            for (double v : r.Ke) EXPECT_EQ(v, 9.5);
            for (double v : r.fe) EXPECT_EQ(v, 9.5);
            for (double v : r.Me) EXPECT_EQ(v, 9.5);
            ASSERT_EQ(rec.of_shape(3).size(), 1u);
            EXPECT_EQ(rec.of_shape(3)[0].text1, "Element wird nicht verwendet!");
            const char* text = g == 0 ? "Element     7 hat die L\xe4nge           0"
                                      : "Element     7 hat die L\xe4nge         nan";
            EXPECT_EQ(rec.of_shape(3)[0].text2, text);
            EXPECT_EQ(rec.of_shape(5), std::vector<Recorded>{skipped(7, SKIP_LENGTH)});
        }
    }
}

TEST(LineElements, StiffnessIsSymmetricAndFreeOfRigidBodyForces)
{
    // Arbitrary geometry; the beams also numbered against x.
    const std::vector<double> ep = {2.7, 11.0, 0.0, 0.0};
    const double a[3] = {0.3, -0.2, 0.5}, b[3] = {2.1, 1.4, -0.7};
    for (const LineType& t : line_types) {
        if (t.routine == 17) continue;  // the foundation resists rigid motion
        for (bool reversed : {false, true}) {
            if (reversed && !t.beam) continue;
            SCOPED_TRACE(std::string(t.name) + (reversed ? " reversed" : ""));
            const double* p1 = reversed ? b : a;
            const double* p2 = reversed ? a : b;
            const int ndim = t.beam ? 1 : t.ndim;
            std::vector<double> xy(p1, p1 + ndim);
            xy.insert(xy.end(), p2, p2 + ndim);
            LineRun r = runline(t.routine, ndim, xy, ep, t.ndof, 2, false, 1, 0.0, t.nep);
            ASSERT_EQ(r.result, 1);
            const int m = r.m(), nd = t.ndof;
            std::vector<double> K(m * m);
            double scale = 0;
            for (int p = 0; p < m; ++p)
                for (int q = 0; q < m; ++q) {
                    K[p * m + q] = q >= p ? r.K(p, q) : r.K(q, p);
                    scale = std::fmax(scale, std::fabs(K[p * m + q]));
                }
            // The beams write both triangles.
            if (t.beam) {
                for (int p = 0; p < m; ++p)
                    for (int q = 0; q < p; ++q) EXPECT_NEAR(r.K(p, q), r.K(q, p), 1e-14 * scale);
            }
            // Rigid-body modes: translations along each axis of the DOFs, and the
            // rotations about each axis (a frame's or beam's rotation DOF turns along).
            std::vector<std::vector<double>> modes;
            const double* x[2] = {p1, p2};
            if (t.beam) {
                modes.push_back({1, 0, 1, 0});
                modes.push_back({x[0][0], 1, x[1][0], 1});
            } else {
                const int nt = t.ndim;  // translational DOFs per node
                for (int d = 0; d < nt; ++d) {
                    std::vector<double> mode(m, 0.0);
                    for (int n = 0; n < 2; ++n) mode[n * nd + d] = 1;
                    modes.push_back(mode);
                }
                for (int axis = (nt == 2 ? 2 : 0); axis < 3; ++axis) {
                    // u = w x r with w the unit vector of the axis.
                    std::vector<double> mode(m, 0.0);
                    for (int n = 0; n < 2; ++n) {
                        const double* r3 = x[n];
                        double u[3] = {0, 0, 0};
                        if (axis == 0) {
                            u[1] = -r3[2];
                            u[2] = r3[1];
                        } else if (axis == 1) {
                            u[0] = r3[2];
                            u[2] = -r3[0];
                        } else {
                            u[0] = -r3[1];
                            u[1] = r3[0];
                        }
                        for (int d = 0; d < nt; ++d) mode[n * nd + d] = u[d];
                        if (nd > nt) mode[n * nd + 2] = 1;  // frame rotation
                    }
                    modes.push_back(mode);
                }
            }
            for (const std::vector<double>& mode : modes)
                for (int p = 0; p < m; ++p) {
                    double force = 0;
                    for (int q = 0; q < m; ++q) force += K[p * m + q] * mode[q];
                    EXPECT_NEAR(force, 0.0, 1e-13 * scale) << "row " << p;
                }
        }
    }
}
