// Boundary conditions: imposing values with the mean diagonal, codes, prescribed
// values, coupled groups and springs on imposed equations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "equations/equations.h"

namespace {

using Vec = std::vector<double>;

// Three equations, hbw = 2: rows (4, -2), (4, -2), (2, 0), right-hand side (0, 0, 1).
const Vec three_band = {4, -2, 4, -2, 2, 0};
const Vec three_rhs = {0, 0, 1};

// The bits of each entry, so that +0 and -0 differ.
std::vector<std::uint64_t> bits(const Vec& v)
{
    std::vector<std::uint64_t> b(v.size());
    if (!v.empty()) std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
    return b;
}

Vec solve(Vec band, Vec rhs, int n, int hbw)
{
    Vec u(n, 0.0);
    EXPECT_EQ(decomp_p(band.data(), n, hbw, 1e-8), 1);
    subst_p(band.data(), rhs.data(), u.data(), n, hbw, 1);
    return u;
}

TEST(BoundaryImpose, MeanDiagonal)
{
    EXPECT_EQ(meandiag_p(three_band.data(), 2, 3), 10.0 / 3);
    const Vec negative = {-3, 9, 1, 9};
    EXPECT_EQ(meandiag_p(negative.data(), 2, 2), 2.0);
    EXPECT_EQ(meandiag_p(three_band.data(), 2, 0), 0.0);  // no division by zero
}

TEST(BoundaryImpose, ThreeEquationExample)
{
    struct Case {
        int eq;
        double value;
        Vec band, rhs, u;
    };
    const double D = 10.0 / 3;
    const Case cases[] = {
        {0, 0.5, {D, 0, 4, -2, 2, 0}, {5.0 / 3, 1, 1}, {0.5, 1, 1.5}},
        {2, 2.0, {4, -2, 4, 0, D, 0}, {0, 4, 20.0 / 3}, {2.0 / 3, 4.0 / 3, 2}},
    };
    for (const Case& c : cases) {
        Vec band = three_band, rhs = three_rhs;
        fixdof_p(band.data(), rhs.data(), 2, c.eq, c.value, 3, D);
        EXPECT_EQ(band, c.band) << c.eq;
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(rhs[i], c.rhs[i]) << c.eq << ":" << i;
        const Vec u = solve(band, rhs, 3, 2);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[i], c.u[i], 1e-14) << c.eq << ":" << i;
    }
    // applybc_p takes the same D from the band itself.
    Vec band = three_band, rhs = three_rhs;
    const int kr[3] = {0, 0, 0}, li[3] = {0, 0, 0};
    const double pu[3] = {0.5, 0, 0};
    applybc_p(band.data(), rhs.data(), 2, kr, 3, 1, li, pu);
    EXPECT_EQ(band, cases[0].band);
}

TEST(BoundaryImpose, CodeDigitsReachOnlyTheirNode)
{
    // Two nodes with ndof = 2: a full 4 x 4 band of distinct entries.
    const Vec band0 = {11, 12, 13, 14, 22, 23, 24, 0, 33, 34, 0, 0, 44, 0, 0, 0};
    const Vec rhs0 = {1, 2, 3, 4};
    const double D = 5.5;
    struct Case {
        int kr1, kr2;
        std::vector<int> fixed;  // equations that end up imposed with 0
    };
    const Case cases[] = {
        {0, 12, {3, 2}},  // highest digit first
        {0, 21, {2, 3}},
        {3, 3, {}},       // digit above ndof: not node 2's first equation
        {0, 10, {2}},     // digit 0: not node 1's last equation
        {20, 0, {1}},
        {0, -12, {}},
        {1, 2, {0, 3}},
    };
    for (const Case& c : cases) {
        Vec band = band0, rhs = rhs0, want_band = band0, want_rhs = rhs0;
        const int kr[2] = {c.kr1, c.kr2};
        imposebc_p(band.data(), rhs.data(), 4, kr, 2, 2, nullptr, nullptr, D);
        for (int eq : c.fixed) fixdof_p(want_band.data(), want_rhs.data(), 4, eq, 0.0, 4, D);
        EXPECT_EQ(band, want_band) << c.kr1 << " " << c.kr2;
        EXPECT_EQ(rhs, want_rhs) << c.kr1 << " " << c.kr2;
    }
}

TEST(BoundaryImpose, PrescribedValuesAndTheirOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double D = 10.0 / 3;
    struct Case {
        const char* what;
        Vec pu;
        std::vector<int> kr;
        Vec band, rhs;
    };
    const Case cases[] = {
        {"zero of either sign and NaN prescribe nothing", {0.0, -0.0, nan}, {0, 0, 0},
         three_band, three_rhs},
        // The code comes second: the DOF ends at 0, the neighbour keeps the correction.
        {"prescribed and fixed", {0.5, 0, 0}, {1, 0, 0}, {D, 0, 4, -2, 2, 0}, {0, 1, 1}},
        {"prescribed on the last equation", {0, 0, 2}, {0, 0, 0}, {4, -2, 4, 0, D, 0},
         {0, 4, 20.0 / 3}},
    };
    for (const Case& c : cases) {
        Vec band = three_band, rhs = three_rhs;
        imposebc_p(band.data(), rhs.data(), 2, c.kr.data(), 3, 1, nullptr, c.pu.data(), D);
        EXPECT_EQ(band, c.band) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(rhs[i], c.rhs[i]) << c.what << ":" << i;
    }
}

TEST(BoundaryImpose, ConditionsOnACoupledGroupActOnItsMaster)
{
    // Equation 0 is a slave of equation 2: as assembled, its row is empty.
    const Vec band0 = {0, 0, 4, -2, 2, 0};
    const Vec rhs0 = {0, 0, 1};
    const std::vector<int> li = {2, 0, 0};
    const double D = 2.0;
    struct Case {
        const char* what;
        Vec pu;
        std::vector<int> kr;
        Vec rhs;
    };
    const Case cases[] = {
        {"value on the slave moves the group", {0.5, 0, 0}, {0, 0, 0}, {0, 1, 1}},
        // The last one processed sets the value, the corrections stay the first one's.
        {"two values in one group", {0.5, 0, 2}, {0, 0, 0}, {0, 1, 4}},
        {"code on the slave fixes the group", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec band = band0, rhs = rhs0;
        imposebc_p(band.data(), rhs.data(), 2, c.kr.data(), 3, 1, li.data(), c.pu.data(), D);
        EXPECT_EQ(band, (Vec{D, 0, 4, 0, D, 0})) << c.what;
        EXPECT_EQ(rhs, c.rhs) << c.what;
    }
}

TEST(BoundaryImpose, SpringsDoNotMoveImposedEquations)
{
    // Five equations, hbw = 3: 0 prescribed 0.25, 1 free, 2 fixed, 3 a slave of 4.
    // The assembled band has nothing in the slave's row; it went to equation 4.
    const Vec band0 = {4, -1, 0, 4, -1, 0, 4, 0, -1, 0, 0, 0, 3, 0, 0};
    const Vec rhs0 = {0, 1, 0, 0, 1};
    const std::vector<int> li = {0, 0, 0, 4, 0}, kr = {0, 0, 1, 0, 0};
    const Vec pu = {0.25, 0, 0, 0, 0};
    const Vec sc = {7, 0, 5, 3, 2};

    // As the driver runs it: D, springs, conditions.
    Vec band = band0, rhs = rhs0;
    const double D = meandiag_p(band.data(), 3, 5);
    addsc_p(band.data(), 3, sc.data(), 5, 1, li.data());
    imposebc_p(band.data(), rhs.data(), 3, kr.data(), 5, 1, li.data(), pu.data(), D);
    const Vec u = solve(band, rhs, 5, 3);
    EXPECT_DOUBLE_EQ(u[0], 0.25);  // not D*v/(D + s) = 0.075
    EXPECT_EQ(u[2], 0.0);

    // The same conditions imposed first, then only the springs of free equations
    // (the slave's on its master): every displacement is bit for bit the same.
    Vec ref_band = band0, ref_rhs = rhs0;
    applybc_p(ref_band.data(), ref_rhs.data(), 3, kr.data(), 5, 1, li.data(), pu.data());
    const Vec free_sc = {0, 0, 0, 3, 2};
    addsc_p(ref_band.data(), 3, free_sc.data(), 5, 1, li.data());
    EXPECT_EQ(u, solve(ref_band, ref_rhs, 5, 3));
    EXPECT_EQ(ref_band[12], 3.0 + 3.0 + 2.0);
}

// springs_p gives the mean diagonal and the band of meandiag_p followed by addsc_p, bit
// for bit: diagonals of -0 that a spring of +0 turns into +0, springs of -0, a coupled
// slave whose spring reaches its master after the mean has read the master.
TEST(BoundaryImpose, SpringsInOnePassAsInTwo)
{
    const double z = -0.0;
    // Four equations, hbw = 2.
    const Vec band0 = {z, 7, 3, z, z, 1, 2, 5};
    struct Case {
        const char* what;
        std::vector<int> li;  // master form, empty = null
        Vec sc;
    } cases[] = {
        {"no coupling, springs +0 and -0", {}, {0, z, 1.5, 0}},
        {"labels without a slave", {0, 0, 0, 0}, {0, 0, z, 2}},
        {"equation 0 a slave of 2", {2, 0, 0, 0}, {4, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const int* li = c.li.empty() ? nullptr : c.li.data();
        Vec two = band0, one = band0;
        const double D2 = meandiag_p(two.data(), 2, 4);
        addsc_p(two.data(), 2, c.sc.data(), 4, 1, li);
        const double D1 = springs_p(one.data(), 2, c.sc.data(), 4, 1, li);
        EXPECT_EQ(bits({D1}), bits({D2})) << c.what;
        EXPECT_EQ(bits(one), bits(two)) << c.what;
    }
}

// A fixed equation's row and column are cleared to +0 also where they held -0, and the
// right-hand side takes value * entry off every neighbour as before (-0 - -0 = +0).
TEST(BoundaryImpose, FixedRowAndColumnBecomePlusZero)
{
    const double z = -0.0;
    // Three equations, hbw = 3, equation 1 fixed at 0.
    Vec band = {4, z, 1, 4, z, z, 4, 0, 0};
    Vec rhs = {z, 2, 3};
    fixdof_p(band.data(), rhs.data(), 3, 1, 0.0, 3, 8.0);
    EXPECT_EQ(bits(band), bits({4, 0, 1, 8, 0, 0, 4, 0, 0}));
    EXPECT_EQ(bits(rhs), bits({0, 0, 3}));
}

}  // namespace
