// Whole analyses of bar, beam and frame models through the analysis driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "modelarrays.h"

namespace {

// Two-node elements of a model held in vectors.
struct LineModel : ModelArrays {
    LineModel(int ndim_, int ndof_, int nep_, std::vector<double> xy_, std::vector<int> km_,
              std::vector<double> ep_)
        : ModelArrays(ndim_, ndof_, 2, nep_, std::move(xy_), std::move(km_), std::move(ep_))
    {
    }
};

}  // namespace

TEST(LinesEndToEnd, PlaneTrussWithSpringCouplingAndPrescribedDisplacements)
{
    // The unit square with one diagonal, all elements typed automatically (bars).
    LineModel t(2, 2, 1, {0, 0, 1, 0, 1, 1, 0, 1}, {1, 2, 2, 3, 3, 4, 4, 1, 1, 3},
                {100, 100, 100, 100, 150});
    t.kr = {12, 0, 0, 1};
    t.bk[2 * 2 + 0] = 10;
    t.bk[2 * 2 + 1] = -5;
    t.sc[2 * 2 + 1] = 50;
    t.pu[1 * 2 + 0] = 0.02;
    t.pu[3 * 2 + 1] = 0.01;
    // DOF 2 of node 2 and DOF 1 of node 3 move together (labels at j*nnd + k).
    t.li[1 * 4 + 1] = 1;
    t.li[0 * 4 + 2] = 1;
    ASSERT_EQ(t.solve(), 1);
    const double expected[8] = {0, 0, 0.02, 0.036517439772, 0.036517439772, -0.016179072274,
                                0, 0.01};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(t.u[i], expected[i], 1e-9) << i;
}

TEST(LinesEndToEnd, ContinuousBeamNumberedAgainstXGivesTheSameDisplacements)
{
    // x = 0, 1, 2.5, 4; simple supports at nodes 1 and 2, clamped at node 4; a point
    // load and a moment at node 3.  Element loads: uniform, falling through zero and
    // rising.  Numbered against x, an element carries q1 at its first node.
    const std::vector<double> xy = {0, 1, 2.5, 4};
    const struct {
        const char* name;
        int nep;  // 3: type 15, 4: type 17 (automatic choice)
        double kf;
    } types[] = {{"15", 3, 0}, {"17", 4, 2.5}};
    for (const auto& ty : types) {
        SCOPED_TRACE(ty.name);
        auto params = [&](std::vector<std::vector<double>> rows) {
            std::vector<double> ep;
            for (std::vector<double>& r : rows) {
                r.resize(ty.nep, ty.kf);
                ep.insert(ep.end(), r.begin(), r.end());
            }
            return ep;
        };
        LineModel fwd(1, 2, ty.nep, xy, {1, 2, 2, 3, 3, 4},
                      params({{2, 2, 2}, {3, 1, -1}, {1.5, 0, 3}}));
        LineModel rev(1, 2, ty.nep, xy, {2, 1, 2, 3, 4, 3},
                      params({{2, 2, 2}, {3, 1, -1}, {1.5, 3, 0}}));
        for (LineModel* m : {&fwd, &rev}) {
            m->kr = {1, 1, 0, 12};
            m->bk[2 * 2 + 0] = -1;
            m->bk[2 * 2 + 1] = 0.5;
            ASSERT_EQ(m->solve(), 1);
        }
        double scale = 0;
        for (double v : fwd.u) scale = std::max(scale, std::fabs(v));
        ASSERT_GT(scale, 0.01);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(rev.u[i], fwd.u[i], 1e-12 * scale) << i;
    }
}

TEST(LinesEndToEnd, CantileverTipMatchesBeamTheory)
{
    // Two elements of length 1 clamped at the first node (x or y = 0), EI = 1, a unit
    // tip load (P L^3/3EI, P L^2/2EI) or a unit uniform load (q L^4/8EI, q L^3/6EI),
    // transverse to the axis (c, s), i.e. along (-s, c).
    const struct {
        const char* name;
        int type;
        double c, s;
        std::vector<int> km;
        bool uniform;
        double deflection, rotation;
    } cases[] = {
        {"beam", 15, 1, 0, {1, 2, 2, 3}, false, 8.0 / 3, 2},
        {"beam numbered against x", 15, 1, 0, {2, 1, 3, 2}, false, 8.0 / 3, 2},
        {"beam, uniform load", 15, 1, 0, {1, 2, 2, 3}, true, 2, 4.0 / 3},
        {"frame along x", 20, 1, 0, {1, 2, 2, 3}, false, 8.0 / 3, 2},
        {"frame inclined", 20, 0.6, 0.8, {1, 2, 2, 3}, false, 8.0 / 3, 2},
        {"frame along y, uniform load", 20, 0, 1, {1, 2, 2, 3}, true, 2, 4.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool frame = c.type == 20;
        std::vector<double> xy;
        for (int n = 0; n < 3; ++n) {
            xy.push_back(n * c.c);
            if (frame) xy.push_back(n * c.s);
        }
        const double q = c.uniform ? 1 : 0;
        const std::vector<double> row =
            frame ? std::vector<double>{1, 1000, q, q} : std::vector<double>{1, q, q};
        std::vector<double> ep = row;
        ep.insert(ep.end(), row.begin(), row.end());
        LineModel m(frame ? 2 : 1, frame ? 3 : 2, int(row.size()), xy, c.km, ep);
        // Typed by code; the node count of column 2 sizes the band.
        m.et = {c.type, 2, 0, 0, 0, c.type, 2, 0, 0, 0};
        m.kr[0] = frame ? 123 : 12;
        const int tip = 2 * m.ndof;
        if (!c.uniform) {
            if (frame) {
                m.bk[tip + 0] = -c.s;
                m.bk[tip + 1] = c.c;
            } else {
                m.bk[tip] = 1;
            }
        }
        ASSERT_EQ(m.solve(), 1);
        if (frame) {
            EXPECT_NEAR(m.u[tip + 0], -c.s * c.deflection, 1e-12);
            EXPECT_NEAR(m.u[tip + 1], c.c * c.deflection, 1e-12);
            EXPECT_NEAR(m.u[tip + 2], c.rotation, 1e-12);
        } else {
            EXPECT_NEAR(m.u[tip + 0], c.deflection, 1e-12);
            EXPECT_NEAR(m.u[tip + 1], c.rotation, 1e-12);
        }
    }
}
