// Beams on a line (types 15, 17, 10015) and plane frame members (20, 10020).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/elements.h"
#include "elementrun.h"

namespace {

// One call of an element routine for element 1 = nodes (1, 2) with buffers sized
// for the element and prefilled with zeros; Me only when asked for.
struct FlexRun {
    int result = -1, ndof_e = 0, npe_e = 0;
    std::vector<double> Ke, fe, Me;
    int m() const { return ndof_e * npe_e; }
    double K(int p, int q) const { return Ke[p * m() + q]; }
    double M(int p, int q) const { return Me[p * m() + q]; }
};

FlexRun runflex(Routine routine, int ndim, const std::vector<double>& xy,
                const std::vector<double>& ep, int ndof, bool withMe = false)
{
    const int km[2] = {1, 2};
    FlexRun run;
    const int m = 2 * ndof;
    run.Ke.assign(m * m, 0.0);
    run.fe.assign(m, 0.0);
    run.Me.assign(m * m, 0.0);
    run.ndof_e = ndof;
    run.npe_e = 2;
    run.result = runcode(routine, 1, xy.data(), km, ep.data(), 2, ndim, run.ndof_e, run.npe_e,
                         static_cast<int>(ep.size()), run.Ke.data(), run.fe.data(),
                         withMe ? run.Me.data() : nullptr);
    return run;
}

FlexRun beam(Routine routine, double x1, double x2, const std::vector<double>& ep,
             bool withMe = false)
{
    return runflex(routine, 1, {x1, x2}, ep, 2, withMe);
}

FlexRun member(Routine routine, double x1, double y1, double x2, double y2,
               const std::vector<double>& ep, bool withMe = false)
{
    return runflex(routine, 2, {x1, y1, x2, y2}, ep, 3, withMe);
}

// The consistent cubic matrix (in units of L*mu/420 with L = 1) of both the beam's
// mass and its foundation.
const double cubic[4][4] = {
    {156, 22, 54, -13}, {22, 4, 13, -3}, {54, 13, 156, -22}, {-13, -3, -22, 4}};

}  // namespace

TEST(BeamsLine, Type15StatedEntries)
{
    // L = 2, EI = 8: e = 1.
    const double expected[4][4] = {
        {12, 12, -12, 12}, {12, 16, -12, 8}, {-12, -12, 12, -12}, {12, 8, -12, 16}};
    FlexRun r = beam(15, 1, 3, {8, 0, 0});
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.ndof_e, 2);
    EXPECT_EQ(r.npe_e, 2);
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q) EXPECT_EQ(r.K(p, q), expected[p][q]) << p << "," << q;
    for (double f : r.fe) EXPECT_EQ(f, 0.0);
}

TEST(BeamsLine, ConsistentLoadsOfTypes15And17)
{
    const struct {
        const char* name;
        double L, q1, q2;
        double fe[4];
    } cases[] = {
        // q L/2, q L^2/12, q L/2, -q L^2/12
        {"uniform", 2, 3, 3, {3, 1, 3, -1}},
        // 3 q L/20, q L^2/30, 7 q L/20, -q L^2/20
        {"rising", 2, 0, 6, {1.8, 0.8, 4.2, -1.2}},
        {"falling", 2, 6, 0, {4.2, 1.2, 1.8, -0.8}},
    };
    for (const auto& c : cases) {
        for (Routine routine : {15, 17}) {
            SCOPED_TRACE(std::string(c.name) + (routine == 15 ? " 15" : " 17"));
            FlexRun r = beam(routine, 0, c.L, {5, c.q1, c.q2, 7});
            ASSERT_EQ(r.result, 1);
            for (int p = 0; p < 4; ++p) EXPECT_NEAR(r.fe[p], c.fe[p], 1e-14);
        }
    }
}

TEST(BeamsLine, Type17AddsTheFoundation)
{
    // kf = 0 is exactly the beam of type 15.
    FlexRun plain = beam(15, 0.5, 2.25, {3.5, 1.5, -2});
    FlexRun none = beam(17, 0.5, 2.25, {3.5, 1.5, -2, 0});
    ASSERT_EQ(none.result, 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(none.Ke[i], plain.Ke[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(none.fe[i], plain.fe[i]);
    // Without bending stiffness only the foundation is left: L = 1, kf = 420.
    FlexRun soil = beam(17, 0, 1, {0, 0, 0, 420});
    ASSERT_EQ(soil.result, 1);
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q) EXPECT_NEAR(soil.K(p, q), cubic[p][q], 1e-12);
}

TEST(BeamsLine, Type10015MassMatrixAndBeamStiffness)
{
    FlexRun r = beam(10015, 0, 1, {8, 420}, true);
    FlexRun plain = beam(15, 0, 1, {8, 0, 0});
    ASSERT_EQ(r.result, 1);
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q) {
            EXPECT_NEAR(r.M(p, q), cubic[p][q], 1e-12);
            EXPECT_EQ(r.K(p, q), plain.K(p, q));
        }
    for (double f : r.fe) EXPECT_EQ(f, 0.0);
    // Without Me the static part is the same.
    FlexRun nomass = beam(10015, 0, 1, {8, 420});
    EXPECT_EQ(nomass.result, 1);
    EXPECT_EQ(nomass.Ke, r.Ke);
}

TEST(BeamsLine, ReversedBeamIsTheForwardBeamInTheGlobalSense)
{
    // Node 1 at the larger x: Ke = T Ke T, fe = T fe, Me = T Me T with
    // T = diag(1, -1, 1, -1), Ke, fe and Me those of the forward beam of the same
    // length with q1 at node 1 and q2 at node 2.
    const double T[4] = {1, -1, 1, -1};
    const struct {
        const char* name;
        Routine routine;
        std::vector<double> ep;
    } cases[] = {
        {"15", 15, {8, 1, 4}},
        {"17", 17, {8, 1, 4, 5}},
        {"10015", 10015, {8, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlexRun fwd = beam(c.routine, 1, 3, c.ep, true);
        FlexRun rev = beam(c.routine, 3, 1, c.ep, true);
        ASSERT_EQ(rev.result, 1);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(rev.fe[p], T[p] * fwd.fe[p]);
            for (int q = 0; q < 4; ++q) {
                EXPECT_EQ(rev.K(p, q), T[p] * fwd.K(p, q) * T[q]);
                EXPECT_EQ(rev.M(p, q), T[p] * fwd.M(p, q) * T[q]);
            }
        }
    }
}

TEST(FramesPlane, AxisAlignedMembers)
{
    // EI = 6, EA = 30, L = 2, uniform q = 3: EA/L = 15, 12 EI/L^3 = 9, 6 EI/L^2 = 9,
    // 4 EI/L = 12, 2 EI/L = 6; q L/2 = 3, q L^2/12 = 1.
    const struct {
        const char* name;
        double x2, y2;
        std::vector<std::vector<double>> upper;  // {row, col, value}
        double fe[6];
    } cases[] = {
        {"along x", 2, 0,
         {{0, 0, 15}, {0, 1, 0}, {1, 1, 9}, {1, 2, 9}, {2, 2, 12}, {2, 5, 6},
          {0, 3, -15}, {1, 4, -9}, {4, 5, -9}, {3, 3, 15}, {5, 5, 12}},
         {0, 3, 1, 0, 3, -1}},
        {"along y", 0, 2,
         {{0, 0, 9}, {0, 1, 0}, {1, 1, 15}, {0, 2, -9}, {1, 2, 0}, {2, 2, 12}, {2, 5, 6},
          {0, 3, -9}, {1, 4, -15}, {3, 5, 9}, {4, 4, 15}},
         {-3, 0, 1, -3, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlexRun r = member(20, 0, 0, c.x2, c.y2, {6, 30, 3, 3});
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.ndof_e, 3);
        EXPECT_EQ(r.npe_e, 2);
        for (const std::vector<double>& e : c.upper)
            EXPECT_NEAR(r.K(int(e[0]), int(e[1])), e[2], 1e-13) << e[0] << "," << e[1];
        for (int p = 0; p < 6; ++p) EXPECT_NEAR(r.fe[p], c.fe[p], 1e-14);
        // Only the upper triangle is written.
        for (int p = 1; p < 6; ++p)
            for (int q = 0; q < p; ++q) EXPECT_EQ(r.K(p, q), 0.0);
    }
}

TEST(FramesPlane, InclinedMemberIsTheRotatedLocalMember)
{
    // (1,1)-(4,5): L = 5, c = 0.6, s = 0.8.  Ke, fe and Me against R^T k R, R^T f and
    // R^T m R of the local member (axial u, transverse v, rotation).
    const double L = 5, c = 0.6, s = 0.8, EI = 7, EA = 300, mu = 2, q1 = 1.5, q2 = -0.5;
    const double a = EA / L, b = EI / (L * L * L);
    const double k[6][6] = {
        {a, 0, 0, -a, 0, 0},
        {0, 12 * b, 6 * b * L, 0, -12 * b, 6 * b * L},
        {0, 6 * b * L, 4 * b * L * L, 0, -6 * b * L, 2 * b * L * L},
        {-a, 0, 0, a, 0, 0},
        {0, -12 * b, -6 * b * L, 0, 12 * b, -6 * b * L},
        {0, 6 * b * L, 2 * b * L * L, 0, -6 * b * L, 4 * b * L * L}};
    const double F = L * mu / 420;
    const double mloc[6][6] = {
        {140 * F, 0, 0, 70 * F, 0, 0},
        {0, 156 * F, 22 * L * F, 0, 54 * F, -13 * L * F},
        {0, 22 * L * F, 4 * L * L * F, 0, 13 * L * F, -3 * L * L * F},
        {70 * F, 0, 0, 140 * F, 0, 0},
        {0, 54 * F, 13 * L * F, 0, 156 * F, -22 * L * F},
        {0, -13 * L * F, -3 * L * L * F, 0, -22 * L * F, 4 * L * L * F}};
    // Consistent loads of the linearly varying transverse load, local directions.
    const double floc[6] = {0, L * (7 * q1 + 3 * q2) / 20, L * L * (3 * q1 + 2 * q2) / 60,
                            0, L * (3 * q1 + 7 * q2) / 20, -L * L * (2 * q1 + 3 * q2) / 60};
    double R[6][6] = {};
    for (int n = 0; n < 2; ++n) {
        const int o = 3 * n;
        R[o][o] = c;
        R[o][o + 1] = s;
        R[o + 1][o] = -s;
        R[o + 1][o + 1] = c;
        R[o + 2][o + 2] = 1;
    }
    auto rotated = [&R](const double loc[6][6], int p, int q) {
        double sum = 0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) sum += R[i][p] * loc[i][j] * R[j][q];
        return sum;
    };

    FlexRun stiff = member(20, 1, 1, 4, 5, {EI, EA, q1, q2});
    FlexRun mass = member(10020, 1, 1, 4, 5, {EI, EA, mu}, true);
    ASSERT_EQ(stiff.result, 1);
    ASSERT_EQ(mass.result, 1);
    for (int p = 0; p < 6; ++p) {
        double f = 0;
        for (int i = 0; i < 6; ++i) f += R[i][p] * floc[i];
        EXPECT_NEAR(stiff.fe[p], f, 1e-13);
        EXPECT_EQ(mass.fe[p], 0.0);
        for (int q = 0; q < 6; ++q) {
            if (q >= p) {
                EXPECT_NEAR(stiff.K(p, q), rotated(k, p, q), 1e-12) << p << "," << q;
                EXPECT_EQ(mass.K(p, q), stiff.K(p, q));
            }
            EXPECT_NEAR(mass.M(p, q), rotated(mloc, p, q), 1e-13) << p << "," << q;
        }
    }
    // Without Me the member is computed all the same.
    FlexRun nomass = member(10020, 1, 1, 4, 5, {EI, EA, mu});
    EXPECT_EQ(nomass.result, 1);
    EXPECT_EQ(nomass.Ke, mass.Ke);
}

TEST(FramesPlane, MemberWithoutBendingStiffnessIsABar)
{
    // EI = 0: the axial entries EA/L, every bending entry an exact zero.
    for (Routine routine : {20, 10020}) {
        for (bool inclined : {false, true}) {
            SCOPED_TRACE(std::string(routine == 20 ? "20" : "10020") +
                         (inclined ? " inclined" : " along x"));
            const double x2 = inclined ? 3 : 5, y2 = inclined ? -4 : 0;
            FlexRun r = member(routine, 0, 0, x2, y2, {0, 10, 0, 0});
            FlexRun bar = runflex(10, 2, {0, 0, x2, y2}, {10}, 2);
            ASSERT_EQ(r.result, 1);
            for (int p = 0; p < 6; ++p)
                for (int q = p; q < 6; ++q) {
                    const double v = r.K(p, q);
                    if (p % 3 == 2 || q % 3 == 2) {
                        EXPECT_EQ(v, 0.0);
                    } else {
                        const int pb = p / 3 * 2 + p % 3, qb = q / 3 * 2 + q % 3;
                        EXPECT_NEAR(v, bar.K(pb, qb), 1e-15) << p << "," << q;
                    }
                }
            if (!inclined) {
                EXPECT_EQ(r.K(0, 0), 2.0);
            }
        }
    }
}

TEST(FramesPlane, StoredFactorsAndTheFactoredAxialTermGiveTheirOwnRounding)
{
    // The load and mass factors are multipliers (0.05, 1/60, 1/420) and the axial
    // stiffness of a frame member is e*g; the plain quotients (L*(...)/20, /60,
    // /420, EA/L) differ from these values in the last bit.
    const std::vector<double> FlexRun::*const Ke = &FlexRun::Ke;
    const std::vector<double> FlexRun::*const fe = &FlexRun::fe;
    const std::vector<double> FlexRun::*const Me = &FlexRun::Me;
    const struct {
        const char* name;
        FlexRun run;
        const std::vector<double> FlexRun::*array;
        int index;
        double value;
    } cases[] = {
        {"frame axial e*g", member(20, 0, 0, 1.3, 0, {3, 13, 7, 1}), Ke, 0,
         9.9999999999999982},
        {"frame load 0.05", member(20, 0, 0, 1.3, 0, {3, 13, 7, 1}), fe, 1,
         3.3799999999999999},
        {"beam load 0.05", beam(15, 0, 3, {2, 7, 1}), fe, 0, 7.8000000000000007},
        {"beam load 1/60", beam(15, 0, 3, {2, 7, 1}), fe, 1, 3.4499999999999997},
        {"beam mass 1/420", beam(10015, 0, 3, {2, 5}, true), Me, 0, 5.5714285714285721},
        {"frame mass 1/420", member(10020, 0, 0, 1.3, 0, {3, 13, 5}, true), Me, 0,
         2.166666666666667},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.run.result, 1) << c.name;
        EXPECT_EQ((c.run.*c.array)[c.index], c.value) << c.name;
    }
}
