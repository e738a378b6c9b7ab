// Skew supports: the in-band transformation against a dense rotation of the whole
// system, the stated angle values, flags that are not 1 and models without a
// second degree of freedom.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "equations/equations.h"

namespace {

using Vec = std::vector<double>;

// Three nodes, neighbours coupled (hbw = 2*ndof), distinct entries.
struct Plane {
    int nnd = 3, ndof, n, hbw;
    Vec dense, band, rhs;
    explicit Plane(int ndof_) : ndof(ndof_), n(3 * ndof_), hbw(2 * ndof_)
    {
        dense.assign(n * n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j)
                if (j / ndof - i / ndof <= 1)
                    dense[i * n + j] = dense[j * n + i] = i == j ? 10.0 + i : 1.0 + 0.1 * i - 0.3 * j;
        band.assign(n * hbw, 0.0);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < hbw && i + k < n; ++k) band[i * hbw + k] = dense[i * n + i + k];
        for (int i = 0; i < n; ++i) rhs.push_back(1.0 + i * (i % 2 ? -0.5 : 2.0));
    }
};

double radians(double degrees) { return 3.141592654 * degrees * (1.0 / 180); }

TEST(SkewSupport, BandTransformMatchesDenseRotation)
{
    struct Case {
        int ndof;
        std::vector<int> sl;
        Vec sw;  // nnd x 3, column order: the angles first
    };
    const Case cases[] = {
        {2, {0, 1, 0}, {0, 30, 0, 9, 9, 9, 9, 9, 9}},
        {2, {1, 1, 1}, {30, 90, -45, 0, 0, 0, 0, 0, 0}},  // neighbours both turned
        {3, {1, 0, 1}, {30, 0, 120, 0, 0, 0, 0, 0, 0}},   // frame nodes keep rotation
        {2, {2, 0, -1}, {30, 30, 30, 0, 0, 0, 0, 0, 0}},  // no flag of 1: untouched
    };
    for (const Case& c : cases) {
        Plane p(c.ndof);
        const int n = p.n;
        double D = 0.0;
        for (int i = 0; i < n; ++i) D += std::fabs(p.dense[i * n + i]);
        D /= n;

        // Dense oracle: T^T K T and T^T f, then the suppressed equations.
        Vec T(n * n, 0.0);
        for (int i = 0; i < n; ++i) T[i * n + i] = 1.0;
        for (int k = 0; k < p.nnd; ++k) {
            if (c.sl[k] != 1) continue;
            const double a = radians(c.sw[k]), co = std::cos(a), si = std::sin(a);
            const int ex = k * c.ndof, ey = ex + 1;
            T[ex * n + ex] = co, T[ex * n + ey] = -si, T[ey * n + ex] = si, T[ey * n + ey] = co;
        }
        Vec K(n * n, 0.0), f(n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int r = 0; r < n; ++r)
                    for (int q = 0; q < n; ++q) K[i * n + j] += T[r * n + i] * p.dense[r * n + q] * T[q * n + j];
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < n; ++r) f[i] += T[r * n + i] * p.rhs[r];
        for (int k = 0; k < p.nnd; ++k) {
            if (c.sl[k] != 1) continue;
            const int ey = k * c.ndof + 1;
            for (int j = 0; j < n; ++j) K[ey * n + j] = K[j * n + ey] = 0.0;
            K[ey * n + ey] = D;
            f[ey] = 0.0;
        }

        const Vec before = p.band;
        rotsk_p(p.band.data(), p.rhs.data(), p.hbw, p.nnd, c.ndof, c.sl.data(), c.sw.data());
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < p.hbw; ++k) {
                const double want = i + k < n ? K[i * n + i + k] : 0.0;
                EXPECT_NEAR(p.band[i * p.hbw + k], want, 1e-12) << "ndof " << c.ndof << " (" << i << ", " << i + k << ")";
            }
            EXPECT_NEAR(p.rhs[i], f[i], 1e-12) << "ndof " << c.ndof << " rhs " << i;
        }
        if (c.sl == std::vector<int>{2, 0, -1}) {
            EXPECT_EQ(p.band, before);
        }
    }
}

TEST(SkewSupport, StatedAngleValues)
{
    struct Case {
        double angle, c, s;
    };
    const Case cases[] = {
        {0, 1.0, 0.0},
        {90, -2.0510342851533115e-10, 1.0},
        {30, 0.86602540375025, 0.50000000005921},
    };
    for (const Case& c : cases) {
        // One node: the load turns into the sliding direction, the other is held.
        Vec band = {6, 2, 4, 0}, rhs = {3, -1};
        const int sl[1] = {1};
        const double sw[3] = {c.angle, 0, 0};
        rotsk_p(band.data(), rhs.data(), 2, 1, 2, sl, sw);
        EXPECT_NEAR(rhs[0], c.c * 3 - c.s, 1e-13) << c.angle;
        EXPECT_EQ(rhs[1], 0.0);
        EXPECT_EQ(band[1], 0.0);
        EXPECT_EQ(band[2], 5.0);  // D from the diagonal before the transformation

        Vec u = {2, 7};
        rotback_p(u.data(), 1, 2, sl, sw);
        EXPECT_NEAR(u[0], 2 * c.c, 1e-14) << c.angle;
        EXPECT_NEAR(u[1], 2 * c.s, 1e-14) << c.angle;
    }
    // Angle 0: the node's first row and right-hand side keep their values exactly.
    Vec band = {6, 2, 4, 0}, rhs = {3, -1}, u = {2, 7};
    const int sl[1] = {1};
    const double sw[3] = {0, 0, 0};
    rotsk_p(band.data(), rhs.data(), 2, 1, 2, sl, sw);
    rotback_p(u.data(), 1, 2, sl, sw);
    EXPECT_EQ(band, (Vec{6, 0, 5, 0}));
    EXPECT_EQ(rhs, (Vec{3, 0}));
    EXPECT_EQ(u, (Vec{2, 0}));
}

TEST(SkewSupport, SingleDofModelsIgnoreTheFlags)
{
    Vec band = {4, -1, 4, -1, 4, 0}, rhs = {1, 2, 3}, u = {1, 2, 3};
    const int sl[3] = {1, 1, 1};
    const double sw[9] = {30, 30, 30, 0, 0, 0, 0, 0, 0};
    rotsk_p(band.data(), rhs.data(), 2, 3, 1, sl, sw);
    rotback_p(u.data(), 3, 1, sl, sw);
    EXPECT_EQ(band, (Vec{4, -1, 4, -1, 4, 0}));
    EXPECT_EQ(rhs, (Vec{1, 2, 3}));
    EXPECT_EQ(u, (Vec{1, 2, 3}));
}

}  // namespace
