// Reactions, section forces, stresses and gradients of solved models, against closed
// forms and equilibrium.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/results.h"
#include "model/memory.h"
#include "modelarrays.h"

namespace {

// One model in the forms the driver takes (node-major; li in label form, column
// order; kr as boundary codes), solved and then evaluated.
struct Model : ModelArrays {
    // Results in the host's column order, as results_p fills them.
    std::vector<double> reactions, forces, stress, nodalstress, gradient, nodalgradient;
    double residual = 0.0;

    Model(int ndim_, int ndof_, int npe_, int nep_, std::vector<double> xy_, std::vector<int> km_,
          std::vector<double> ep_)
        : ModelArrays(ndim_, ndof_, npe_, nep_, std::move(xy_), std::move(km_), std::move(ep_))
    {
    }
    // Results of the displacements in u.
    int evaluate()
    {
        reactions.assign(nnd * ndof, -1.0);
        forces.assign(nel * RES_FORCES, -1.0);
        stress.assign(nel * RES_STRESS, -1.0);
        nodalstress.assign(nnd * RES_NODALSTRESS, -1.0);
        gradient.assign(nel * 2, -1.0);
        nodalgradient.assign(nnd * 2, -1.0);
        Results r = {reactions.data(),    0.0,
                     forces.data(),       stress.data(),
                     nodalstress.data(),  gradient.data(),
                     nodalgradient.data()};
        std::vector<int> labels = li;
        int done = results_p(ndim, ndof, npe, nep, nel, nnd, xy.data(), km.data(), et.data(),
                             ep.data(), kr.data(), bk.data(), sc.data(), sl.data(), labels.data(),
                             pu.data(), u.data(), r);
        residual = r.residual;
        return done;
    }
    void run()
    {
        ASSERT_EQ(solve(), 1);
        ASSERT_EQ(evaluate(), 1);
    }
    double R(int node, int dof) const { return reactions[dof * nnd + node - 1]; }
    double force(int el, int col) const { return forces[col * nel + el - 1]; }
    double sigma(int el, int c, int g) const { return stress[(c + 3 * g) * nel + el - 1]; }
    double nodal(int node, int c) const { return nodalstress[c * nnd + node - 1]; }
    // Sum of the reactions plus the nodal loads in one degree of freedom.
    double balance(int dof) const
    {
        double s = 0.0;
        for (int k = 0; k < nnd; ++k) s += reactions[dof * nnd + k] + bk[k * ndof + dof];
        return s;
    }
};

// Columns of a forces row.
enum { N1 = 0, QY1, QZ1, MT1, MY1, MZ1, N2, QY2, QZ2, MT2, MY2, MZ2 };

}  // namespace

TEST(Results, DeterminateTrussByTheMethodOfJoints)
{
    // Triangle (0,0)-(4,0)-(2,3): pin at 1, roller (y) at 2, load (6, -12) at 3.
    // Joints: N12 = 7, N13 = -sqrt(13)/2, N23 = -3.5 sqrt(13); reactions (-6, 1.5)
    // and (0, 10.5).  A zero-length bar 4 (3 to 3) is passed over.
    Model t(2, 2, 2, 1, {0, 0, 4, 0, 2, 3}, {1, 2, 2, 3, 1, 3, 3, 3}, {5, 7, 11, 13});
    t.kr = {12, 2, 0};
    t.bk[2 * 2] = 6;
    t.bk[2 * 2 + 1] = -12;
    t.run();
    const double s13 = std::sqrt(13.0);
    const double N[3] = {7.0, -3.5 * s13, -0.5 * s13};
    for (int e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(t.force(e, N1), N[e - 1], 1e-12);
        EXPECT_NEAR(t.force(e, N2), N[e - 1], 1e-12);
        for (int c : {QY1, QZ1, MT1, MY1, MZ1, QY2, QZ2, MT2, MY2, MZ2})
            EXPECT_TRUE(std::isnan(t.force(e, c))) << c;
    }
    for (int c = 0; c < RES_FORCES; ++c) EXPECT_TRUE(std::isnan(t.force(4, c))) << c;
    const double R[3][2] = {{-6, 1.5}, {0, 10.5}, {0, 0}};
    for (int k = 1; k <= 3; ++k)
        for (int d = 0; d < 2; ++d) EXPECT_NEAR(t.R(k, d), R[k - 1][d], 1e-12) << k << d;
    EXPECT_LT(t.residual, 1e-14);
    for (double v : t.stress) EXPECT_TRUE(std::isnan(v));
    for (double v : t.nodalstress) EXPECT_TRUE(std::isnan(v));
    for (double v : t.gradient) EXPECT_TRUE(std::isnan(v));
    for (double v : t.nodalgradient) EXPECT_TRUE(std::isnan(v));
}

TEST(Results, BarForcesIncludeTheInitialStrainAndSpaceBarsCarryTheirShare)
{
    // Type 11 held at both ends: N = k (eps - eps0) = -k eps0.  With one end free to
    // slide along the bar it is free of force.
    for (int held : {1, 0}) {
        SCOPED_TRACE(held);
        Model t(2, 2, 2, 2, {0, 0, 3, 4}, {1, 2}, {10, 0.002});
        t.kr = {12, held ? 12 : 0};
        if (!held) {
            t.sl = {0, 1};
            t.sw = {0, 53.13010235415598, 0, 0, 0, 0};  // the bar's own direction
        }
        t.run();
        EXPECT_NEAR(t.force(1, N1), held ? -0.02 : 0.0, 1e-9);
        EXPECT_NEAR(t.force(1, N2), held ? -0.02 : 0.0, 1e-9);
    }
    // Tripod of space bars from three pins on the unit circle to the apex (0, 0, 2),
    // loaded by 6 downwards: every leg carries N = -6 sqrt(5) / (3 * 2).
    const double c3 = std::sqrt(0.75);
    Model s(3, 3, 2, 1, {1, 0, 0, -0.5, c3, 0, -0.5, -c3, 0, 0, 0, 2}, {1, 4, 2, 4, 4, 3},
            {30, 40, 50});
    s.kr = {123, 123, 123, 0};
    s.bk[3 * 3 + 2] = -6;
    s.run();
    for (int e = 1; e <= 3; ++e) {
        EXPECT_NEAR(s.force(e, N1), -std::sqrt(5.0), 1e-12) << e;
        EXPECT_NEAR(s.force(e, N2), -std::sqrt(5.0), 1e-12) << e;
    }
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(s.balance(d), 0.0, 1e-12) << d;
}

TEST(Results, BeamsUnderALinearlyVaryingLoad)
{
    // Two elements over L = 4, load rising from q0 = 2 to q1 = 8 along +w (node at
    // mid-span, load 5 there).  Simply supported: Q(0) = L(2q0+q1)/6, Q(L) =
    // -L(q0+2q1)/6, M(L/2) = (q0+q1) L^2/16.  Clamped: M(0) = -L^2 (3q0+2q1)/60,
    // M(L) = -L^2 (2q0+3q1)/60, Q(0) = L(7q0+3q1)/20, Q(L) = -L(3q0+7q1)/20.  The
    // beam on elastic foundation with kf = 0 (type 17) gives the same, and so does the
    // mirror image numbered against x (nodes at x = L, L/2, 0), along s from node 1.
    const double L = 4, q0 = 2, q1 = 8, qm = 5;
    for (int nep : {3, 4}) {
        for (double dir : {1.0, -1.0}) {
            for (bool clamped : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "nep " << nep << " dir " << dir << " clamped " << clamped);
                std::vector<double> ep = {3, q0, qm, 3, qm, q1};
                if (nep == 4) ep = {3, q0, qm, 0, 3, qm, q1, 0};
                const double x0 = dir > 0 ? 0 : L;
                Model t(1, 2, 2, nep, {x0, x0 + dir * L / 2, x0 + dir * L}, {1, 2, 2, 3}, ep);
                t.kr = {clamped ? 12 : 1, 0, clamped ? 12 : 1};
                t.run();
                if (!clamped) {
                    EXPECT_NEAR(t.force(1, QZ1), L * (2 * q0 + q1) / 6, 1e-12);
                    EXPECT_NEAR(t.force(2, QZ2), -L * (q0 + 2 * q1) / 6, 1e-12);
                    EXPECT_NEAR(t.force(1, MY1), 0.0, 1e-12);
                    EXPECT_NEAR(t.force(2, MY2), 0.0, 1e-12);
                    EXPECT_NEAR(t.force(1, MY2), (q0 + q1) * L * L / 16, 1e-12);
                } else {
                    EXPECT_NEAR(t.force(1, MY1), -L * L * (3 * q0 + 2 * q1) / 60, 1e-12);
                    EXPECT_NEAR(t.force(2, MY2), -L * L * (2 * q0 + 3 * q1) / 60, 1e-12);
                    EXPECT_NEAR(t.force(1, QZ1), L * (7 * q0 + 3 * q1) / 20, 1e-12);
                    EXPECT_NEAR(t.force(2, QZ2), -L * (3 * q0 + 7 * q1) / 20, 1e-12);
                }
                // Continuity at the inner node, and the supports carry the load.
                EXPECT_NEAR(t.force(1, MY2), t.force(2, MY1), 1e-12);
                EXPECT_NEAR(t.force(1, QZ2), t.force(2, QZ1), 1e-12);
                EXPECT_NEAR(t.R(1, 0) + t.R(3, 0), -(q0 + q1) * L / 2, 1e-12);
                EXPECT_LT(t.residual, 1e-14);
                for (int c : {N1, QY1, MT1, MZ1, N2, QY2, MT2, MZ2})
                    EXPECT_TRUE(std::isnan(t.force(1, c))) << c;
            }
        }
    }
}

TEST(Results, BeamOnElasticFoundationBalancesLoadReactionsAndFoundation)
{
    // A free-ended beam on foundation, propped at node 1 only, with element loads
    // and a point load: sum of reactions + loads = kf * integral of w, w cubic in
    // each element (integral L/2 (w1 + w2) + L^2/12 (phi1 - phi2)).
    const double kf = 50;
    Model t(1, 2, 2, 4, {0, 1, 2.5, 4}, {1, 2, 2, 3, 3, 4},
            {100, 1, 2, kf, 100, 2, 2, kf, 100, -1, 3, kf});
    t.kr = {1, 0, 0, 0};
    t.bk[2 * 2] = 5;
    t.run();
    double load = 5 + 0.5 * (1 + 2) * 1 + 0.5 * (2 + 2) * 1.5 + 0.5 * (-1 + 3) * 1.5;
    double wint = 0;
    for (int e = 0; e < 3; ++e) {
        const int a = t.km[2 * e] - 1, b = t.km[2 * e + 1] - 1;
        const double Le = t.xy[b] - t.xy[a];
        wint +=
            Le / 2 * (t.u[2 * a] + t.u[2 * b]) + Le * Le / 12 * (t.u[2 * a + 1] - t.u[2 * b + 1]);
    }
    double reactions = 0;
    for (int k = 1; k <= 4; ++k) reactions += t.R(k, 0);
    EXPECT_NEAR(reactions + load, kf * wint, 1e-10);
    EXPECT_GT(std::fabs(kf * wint), 1.0);
    for (int k = 2; k <= 4; ++k) EXPECT_NEAR(t.R(k, 0), 0.0, 1e-10) << k;
    // The moment is zero at the free end and at the prop.
    EXPECT_NEAR(t.force(1, MY1), 0.0, 1e-10);
    EXPECT_NEAR(t.force(3, MY2), 0.0, 1e-10);
}

TEST(Results, PortalFrameUnderASwayLoad)
{
    // Fixed bases at (0,0) and (b,0), rigid corners at height h, load H along +x at
    // the left corner; all members nearly inextensible.  Slope deflection with
    // c = EIc/h, g = EIb/b: base moment Hh/2 (c+3g)/(c+6g), top moment Hh/2 3g/(c+6g).
    // The columns run upwards, so their local y points to -x: the base (tension
    // outside, on the -x face) has Mz < 0, the top (tension inside) Mz > 0; the beam
    // (local y up) is in tension at the bottom at the left corner.
    const double h = 3, b = 6, H = 10, EIc = 2, EIb = 5, EA = 1e6;
    Model t(2, 3, 2, 4, {0, 0, 0, h, b, h, b, 0}, {1, 2, 2, 3, 4, 3},
            {EIc, EA, 0, 0, EIb, EA, 0, 0, EIc, EA, 0, 0});
    t.kr = {123, 0, 0, 123};
    t.bk[1 * 3] = H;
    t.run();
    const double c = EIc / h, g = EIb / b;
    const double Mbase = H * h / 2 * (c + 3 * g) / (c + 6 * g);
    const double Mtop = H * h / 2 * 3 * g / (c + 6 * g);
    const double tol = 1e-4;  // the members stretch a little
    for (int col : {1, 3}) {
        SCOPED_TRACE(col);
        EXPECT_NEAR(t.force(col, MZ1), -Mbase, tol);
        EXPECT_NEAR(t.force(col, MZ2), Mtop, tol);
        EXPECT_NEAR(t.force(col, QY1), H / 2, tol);
        EXPECT_NEAR(t.force(col, QY2), H / 2, tol);
    }
    // Windward column in tension, leeward in compression, beam pushed by H/2.
    EXPECT_NEAR(t.force(1, N1), 2 * Mtop / b, tol);
    EXPECT_NEAR(t.force(3, N2), -2 * Mtop / b, tol);
    EXPECT_NEAR(t.force(2, N1), -H / 2, tol);
    EXPECT_NEAR(t.force(2, MZ1), Mtop, tol);
    EXPECT_NEAR(t.force(2, MZ2), -Mtop, tol);
    EXPECT_NEAR(t.force(2, QY1), -2 * Mtop / b, tol);
    // Base reactions: the moments that the supports exert on the frame.
    EXPECT_NEAR(t.R(1, 2), Mbase, tol);
    EXPECT_NEAR(t.R(1, 0) + t.R(4, 0), -H, 1e-9);
    for (int c2 : {QZ1, MT1, MY1}) EXPECT_TRUE(std::isnan(t.force(1, c2)));
}

TEST(Results, SpaceFrameCantileverInBothPlanesAndTorsion)
{
    // Cantilever of length 2 clamped at node 1, tip loads given in the member's local
    // axes: axial Px, transverse Py and Pz, torque T.  Closed forms: N = Px, Mt = T;
    // Mz = Py (L - s) and My = Pz (L - s) (a load along +y puts the root's -y face in
    // tension), so Qy = dMz/ds = -Py and Qz = -Pz.
    const double L = 2, Px = 3, Py = 5, Pz = -7, T = 11;
    struct Orientation {
        const char* name;
        double end[3];
        double ax[3][3];  // local x, y, z in global components
    } cases[] = {
        {"along x", {L, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"along y", {0, L, 0}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
        {"vertical", {0, 0, L}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    };
    for (const Orientation& o : cases) {
        SCOPED_TRACE(o.name);
        Model t(3, 6, 2, 6, {0, 0, 0, o.end[0], o.end[1], o.end[2]}, {1, 2},
                {200, 80, 3, 5, 7, 11});
        t.kr = {123456, 0};
        for (int i = 0; i < 3; ++i) {
            t.bk[6 + i] = Px * o.ax[0][i] + Py * o.ax[1][i] + Pz * o.ax[2][i];
            t.bk[9 + i] = T * o.ax[0][i];
        }
        t.run();
        const double root[6] = {Px, -Py, -Pz, T, Pz * L, Py * L};
        const double tip[6] = {Px, -Py, -Pz, T, 0, 0};
        for (int c = 0; c < 6; ++c) {
            EXPECT_NEAR(t.force(1, c), root[c], 1e-9) << c;
            EXPECT_NEAR(t.force(1, 6 + c), tip[c], 1e-9) << c;
        }
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(t.balance(d), 0.0, 1e-9) << d;
        EXPECT_LT(t.residual, 1e-12);
    }
}

namespace {

// A plane mesh on [0, 2] x [0, 1] of 2 x 2 cells with the inner corner moved to
// (1.1, 0.4): four-node quadrilaterals (npe 4), eight-node ones (npe 8, midside nodes
// on the straight edges) or two triangles per cell (npe 3).  Nodes on the boundary
// are marked.
struct PlaneMesh {
    std::vector<double> xy;
    std::vector<int> km;
    std::vector<bool> boundary;
};
PlaneMesh planemesh(int npe, int nx = 2, int ny = 2, double W = 2, double H = 1,
                    bool distort = true)
{
    // Grid points (i, j), i = 0..2nx, j = 0..2ny; corners at even i and j.
    const int gi = 2 * nx + 1, gj = 2 * ny + 1;
    auto corner = [&](int i, int j, double& x, double& y) {
        x = W * i / (2.0 * nx);
        y = H * j / (2.0 * ny);
        if (distort && i == nx && j == ny && nx == 2 && ny == 2) {
            x = 1.1;
            y = 0.4;
        }
    };
    std::vector<int> id(gi * gj, 0);
    PlaneMesh m;
    auto node = [&](int i, int j) {
        int& k = id[j * gi + i];
        if (k == 0) {
            double x, y;
            if (i % 2 == 0 && j % 2 == 0) {
                corner(i, j, x, y);
            } else {
                // A midside point: halfway between its two corners.
                double x0, y0, x1, y1;
                const int i0 = i % 2 ? i - 1 : i, i1 = i % 2 ? i + 1 : i;
                const int j0 = j % 2 ? j - 1 : j, j1 = j % 2 ? j + 1 : j;
                corner(i0, j0, x0, y0);
                corner(i1, j1, x1, y1);
                x = 0.5 * (x0 + x1);
                y = 0.5 * (y0 + y1);
            }
            m.xy.push_back(x);
            m.xy.push_back(y);
            m.boundary.push_back(i == 0 || j == 0 || i == gi - 1 || j == gj - 1);
            k = static_cast<int>(m.boundary.size());
        }
        return k;
    };
    for (int cy = 0; cy < ny; ++cy) {
        for (int cx = 0; cx < nx; ++cx) {
            const int i0 = 2 * cx, i1 = i0 + 2, j0 = 2 * cy, j1 = j0 + 2;
            // Corners by the rows of the natural square: 1 (+,+), 2 (+,-), 3 (-,+), 4 (-,-).
            const int c1 = node(i1, j1), c2 = node(i1, j0), c3 = node(i0, j1), c4 = node(i0, j0);
            if (npe == 3) {
                m.km.insert(m.km.end(), {c4, c2, c1, c4, c1, c3});
            } else if (npe == 4) {
                m.km.insert(m.km.end(), {c1, c2, c3, c4});
            } else {
                m.km.insert(m.km.end(), {c1, c2, c3, c4, node(i1, j0 + 1), node(i0, j0 + 1),
                                         node(i0 + 1, j1), node(i0 + 1, j0)});
            }
        }
    }
    return m;
}

}  // namespace

TEST(Results, UniformStressPatchIsExactForEveryPlaneElement)
{
    // Boundary displacements of the linear field u = 1e-3 (1 + 2x + 0.5y),
    // v = 1e-3 (2 - 0.3x + 1.5y): strains (2, 1.5, 0.2) e-3, and with E = 200,
    // nu = 0.3 the stresses (sx, sy, txy) = 200/0.91 (2.45, 2.1, 0.07) e-3 everywhere,
    // whatever the thickness (0.5).
    const double E = 200, nu = 0.3;
    const double h = E / (1 - nu * nu);
    const double sx = h * (2 + nu * 1.5) * 1e-3, sy = h * (nu * 2 + 1.5) * 1e-3;
    const double txy = h * (1 - nu) / 2 * 0.2e-3;
    const double mises = std::sqrt(sx * sx - sx * sy + sy * sy + 3 * txy * txy);
    for (int npe : {3, 4, 8}) {
        SCOPED_TRACE(npe);
        PlaneMesh mesh = planemesh(npe);
        const int nel = static_cast<int>(mesh.km.size()) / npe;
        std::vector<double> ep;
        for (int e = 0; e < nel; ++e) ep.insert(ep.end(), {0.5, E, nu});
        Model t(2, 2, npe, 3, mesh.xy, mesh.km, ep);
        for (int k = 0; k < t.nnd; ++k) {
            if (!mesh.boundary[k]) continue;
            const double x = t.xy[2 * k], y = t.xy[2 * k + 1];
            t.pu[2 * k] = 1e-3 * (1 + 2 * x + 0.5 * y);
            t.pu[2 * k + 1] = 1e-3 * (2 - 0.3 * x + 1.5 * y);
        }
        t.run();
        const int points = npe == 3 ? 1 : 9;
        for (int e = 0; e < nel; ++e) {
            for (int g = 0; g < 9; ++g) {
                const double want[3] = {sx, sy, txy};
                for (int c = 0; c < 3; ++c) {
                    const double s = t.sigma(e + 1, c, g);
                    if (g < points)
                        EXPECT_NEAR(s, want[c], 1e-12) << e << " " << c << " " << g;
                    else
                        EXPECT_TRUE(std::isnan(s)) << e << " " << c << " " << g;
                }
            }
            for (int c = 0; c < RES_FORCES; ++c) EXPECT_TRUE(std::isnan(t.force(e + 1, c)));
        }
        const double want[4] = {sx, sy, txy, mises};
        for (int k = 0; k < t.nnd; ++k)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(t.nodal(k + 1, c), want[c], 1e-12) << k << " " << c;
        // No loads: the boundary reactions balance each other.
        EXPECT_NEAR(t.balance(0), 0.0, 1e-12);
        EXPECT_NEAR(t.balance(1), 0.0, 1e-12);
        for (int k = 0; k < t.nnd; ++k) {
            if (mesh.boundary[k]) continue;
            EXPECT_NEAR(std::hypot(t.R(k + 1, 0), t.R(k + 1, 1)), 0, 1e-12) << k;
        }
    }
}

TEST(Results, CantileverPlateApproachesBeamTheory)
{
    // A plate 10 x 1, thickness 0.1, nu = 0, clamped at x = 0, with a tip load of 1
    // downwards.  Beam theory at mid-span: sx = M c / I = 5 * 0.5 / (0.1 / 12) = 300
    // in the top fibre, in tension under the hogging moment.  The nodal stress at the
    // top node of mid-span approaches it as the mesh (10 x 2 elements) is refined twice.
    for (int npe : {4, 8}) {
        SCOPED_TRACE(npe);
        double last = 1e9;
        for (int refine : {1, 2, 4}) {
            const int nx = 10 * refine, ny = 2 * refine;
            PlaneMesh mesh = planemesh(npe, nx, ny, 10, 1, false);
            const int nel = static_cast<int>(mesh.km.size()) / npe;
            std::vector<double> ep;
            for (int e = 0; e < nel; ++e) ep.insert(ep.end(), {0.1, 1000, 0});
            Model t(2, 2, npe, 3, mesh.xy, mesh.km, ep);
            std::vector<int> tip;
            int top = -1;
            for (int k = 0; k < t.nnd; ++k) {
                const double x = t.xy[2 * k], y = t.xy[2 * k + 1];
                if (x == 0) t.kr[k] = 12;
                if (x == 10) tip.push_back(k);
                if (std::fabs(x - 5) < 1e-12 && y == 1) top = k;
            }
            for (int k : tip) t.bk[2 * k + 1] = -1.0 / tip.size();
            t.run();
            const double err = std::fabs(t.nodal(top + 1, 0) - 300.0) / 300.0;
            // The bilinear element converges about like h^2; the quadratic one is
            // almost exact for the linear moment already.
            EXPECT_LT(err, npe == 4 ? last / 2.5 : 1e-4) << refine;
            last = err;
            EXPECT_NEAR(t.balance(1), 0.0, 1e-9);
            EXPECT_LT(t.residual, 1e-8);  // the free nodes are in equilibrium
        }
        EXPECT_LT(last, 0.04);
    }
}

TEST(Results, LinearFieldHasItsConstantGradient)
{
    // Two six-node triangles on the unit square, the second numbered clockwise, with
    // the nodal values of phi = 3 - 2x + 5y: the gradient (-2, 5) in both, at the
    // centres and at every node.
    const std::vector<double> xy = {0, 0, 1,   0,   1,   1,   0, 1, 0.5,
                                    0, 1, 0.5, 0.5, 0.5, 0.5, 1, 0, 0.5};
    Model t(2, 1, 6, 0, xy, {1, 2, 3, 5, 6, 7, 1, 4, 3, 9, 8, 7}, {});
    for (int k = 0; k < t.nnd; ++k) t.u[k] = 3 - 2 * t.xy[2 * k] + 5 * t.xy[2 * k + 1];
    ASSERT_EQ(t.evaluate(), 1);
    for (int e = 0; e < 2; ++e) {
        EXPECT_NEAR(t.gradient[e], -2.0, 1e-12) << e;
        EXPECT_NEAR(t.gradient[2 + e], 5.0, 1e-12) << e;
    }
    for (int k = 0; k < t.nnd; ++k) {
        EXPECT_NEAR(t.nodalgradient[k], -2.0, 1e-12) << k;
        EXPECT_NEAR(t.nodalgradient[t.nnd + k], 5.0, 1e-12) << k;
        EXPECT_TRUE(std::isnan(t.nodal(k + 1, 0)));
    }
    for (double v : t.stress) EXPECT_TRUE(std::isnan(v));
    for (double v : t.forces) EXPECT_TRUE(std::isnan(v));
}

TEST(Results, PassedOverElementsAreNaNAndAddNothing)
{
    // Two unit squares side by side on a clamped edge, pulled at the far edge; a third
    // element whose corners collapse onto one edge (degenerate) and a fourth of a type
    // that does not fit the model (a space frame in a plane model) are passed over by
    // the analysis: their rows are NaN and the reactions are those of the two squares.
    const std::vector<double> xy = {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1};
    const std::vector<int> good = {5, 2, 4, 1, 6, 3, 5, 2};
    std::vector<int> km = good;
    km.insert(km.end(), {2, 2, 5, 5, 3, 6, 0, 0});
    auto run = [&](const std::vector<int>& k, int nel) {
        std::vector<double> ep;
        for (int e = 0; e < nel; ++e) ep.insert(ep.end(), {0.1, 100, 0.3});
        Model t(2, 2, 4, 3, xy, k, ep);
        if (nel == 4) t.et = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 2, 0, 0, 0};
        t.kr = {12, 0, 0, 12, 0, 0};
        t.bk[2 * 2] = 3;
        t.bk[5 * 2] = 3;
        t.run();
        return t;
    };
    Model both = run(good, 2);
    Model all = run(km, 4);
    for (int e : {3, 4}) {
        for (int c = 0; c < RES_STRESS; ++c) EXPECT_TRUE(std::isnan(all.stress[c * 4 + e - 1]));
        for (int c = 0; c < RES_FORCES; ++c) EXPECT_TRUE(std::isnan(all.force(e, c)));
    }
    for (std::size_t i = 0; i < both.reactions.size(); ++i)
        EXPECT_NEAR(all.reactions[i], both.reactions[i], 1e-12) << i;
    EXPECT_NEAR(all.R(1, 0) + all.R(4, 0), -6.0, 1e-12);
    EXPECT_FALSE(std::isnan(all.sigma(1, 0, 0)));
}

TEST(Results, EveryFailedRequestIsReportedAndReleased)
{
    // Each of the work blocks (and the coupling's) failing in turn: the result is 0
    // and nothing is left held.
    Model t(2, 2, 2, 1, {0, 0, 1, 0, 1, 1}, {1, 2, 2, 3, 1, 3}, {1, 1, 1});
    t.kr = {12, 2, 0};
    t.li[0 * 3 + 2] = 1;
    t.li[1 * 3 + 1] = 1;
    t.bk[2 * 2] = 1;
    ASSERT_EQ(t.solve(), 1);
    int failed = 0;
    for (long k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        setfailat_p(k);
        const int done = t.evaluate();
        setfailat_p(0);
        EXPECT_EQ(liveblocks_p(), 0);
        if (done == 0) ++failed;
    }
    EXPECT_GE(failed, 7);  // six blocks of its own and the coupling's
    EXPECT_EQ(t.evaluate(), 1);
}
