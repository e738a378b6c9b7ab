// Whole analyses of plane-stress, scalar-field and space-frame models through the
// analysis driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "modelarrays.h"

namespace {

// A model held in vectors whose elements all have the parameter row eprow.
std::vector<double> eachelement(const std::vector<double>& eprow, std::size_t nel)
{
    std::vector<double> ep;
    for (std::size_t e = 0; e < nel; ++e) ep.insert(ep.end(), eprow.begin(), eprow.end());
    return ep;
}

struct SolidModel : ModelArrays {
    SolidModel(int ndim_, int ndof_, int npe_, int nep_, std::vector<double> xy_,
               const std::vector<int>& km_, const std::vector<double>& eprow)
        : ModelArrays(ndim_, ndof_, npe_, nep_, std::move(xy_), km_,
                      eachelement(eprow, km_.size() / static_cast<std::size_t>(npe_)))
    {
    }
};

// A distorted 2 x 2 patch of the square [0,2]^2: nine corner nodes, the interior
// one moved off the grid and the edge ones moved along the edges.
const double corner_xy[9][2] = {{0, 0},  {0.9, 0},     {2, 0},    {0, 1.1}, {1.15, 0.85},
                                {2, 0.95}, {0, 2},     {1.05, 2}, {2, 2}};

// Builds the nodes and km rows of a patch mesh from corner lists (0-based corner
// ids): for quadratic elements the midside nodes of the listed edges are added
// once per edge, at the edge midpoints.
struct PatchMesh {
    std::vector<double> xy;
    std::vector<int> km;
    std::map<std::pair<int, int>, int> mids;

    PatchMesh()
    {
        for (const auto& c : corner_xy) xy.insert(xy.end(), {c[0], c[1]});
    }
    int mid(int a, int b)
    {
        const std::pair<int, int> key(std::min(a, b), std::max(a, b));
        auto it = mids.find(key);
        if (it != mids.end()) return it->second;
        xy.push_back((corner_xy[a][0] + corner_xy[b][0]) / 2);
        xy.push_back((corner_xy[a][1] + corner_xy[b][1]) / 2);
        const int node = int(xy.size()) / 2;
        mids[key] = node;
        return node;
    }
    void add(const std::vector<int>& corners, const std::vector<std::pair<int, int>>& edges)
    {
        for (int c : corners) km.push_back(c + 1);
        for (const auto& e : edges) km.push_back(mid(corners[e.first], corners[e.second]));
    }
};

bool onboundary(double x, double y)
{
    return x == 0 || x == 2 || y == 0 || y == 2;
}

}  // namespace

TEST(SolidsEndToEnd, PatchTestReproducesTheLinearField)
{
    // Displacements prescribed on the boundary from a linear field (non-zero at
    // every boundary node); the interior nodes must follow it.  Half of the
    // elements are numbered clockwise.
    auto field = [](double x, double y, double* u) {
        u[0] = 1e-2 + 2e-3 * x + 1e-3 * y;
        u[1] = -2e-2 + 5e-4 * x - 1.5e-3 * y;
    };
    const std::vector<std::pair<int, int>> none, quadedges = {{0, 1}, {2, 3}, {0, 2}, {1, 3}},
                                                 triedges = {{0, 1}, {1, 2}, {2, 0}};
    const struct {
        const char* name;
        int npe;
    } kinds[] = {{"1036", 3}, {"1037", 4}, {"1416", 8}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        PatchMesh mesh;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int A = 3 * j + i, B = A + 1, C = A + 4, D = A + 3;
                const bool cw = (i + j) % 2 == 1;
                if (k.npe == 3) {
                    mesh.add(cw ? std::vector<int>{A, C, B} : std::vector<int>{A, B, C}, none);
                    mesh.add(cw ? std::vector<int>{A, D, C} : std::vector<int>{A, C, D}, none);
                } else {
                    // Rows of the natural square: C B D A runs 1, 3, 4, 2 counter-clockwise.
                    const std::vector<int> c = cw ? std::vector<int>{C, D, B, A}
                                                  : std::vector<int>{C, B, D, A};
                    mesh.add(c, k.npe == 8 ? quadedges : none);
                }
            }
        SolidModel m(2, 2, k.npe, 3, mesh.xy, mesh.km, {0.5, 1000, 0.3});
        int interior = 0;
        for (int n = 0; n < m.nnd; ++n) {
            const double x = m.xy[2 * n], y = m.xy[2 * n + 1];
            if (onboundary(x, y))
                field(x, y, &m.pu[2 * n]);
            else
                ++interior;
        }
        ASSERT_GT(interior, 0);
        ASSERT_EQ(m.solve(), 1);
        for (int n = 0; n < m.nnd; ++n) {
            double exact[2];
            field(m.xy[2 * n], m.xy[2 * n + 1], exact);
            EXPECT_NEAR(m.u[2 * n], exact[0], 1e-13) << "node " << n + 1;
            EXPECT_NEAR(m.u[2 * n + 1], exact[1], 1e-13) << "node " << n + 1;
        }
    }
}

TEST(SolidsEndToEnd, QuadraticTrianglesSolveThePoissonProblemExactly)
{
    // The elements solve laplace(phi) = 1; phi = (x^2 + y^2)/4 + 1 is quadratic, so
    // with its boundary values the nodal values are exact, whatever the orientation.
    auto phi = [](double x, double y) { return (x * x + y * y) / 4 + 1; };
    PatchMesh mesh;
    const std::vector<std::pair<int, int>> edges = {{0, 1}, {1, 2}, {2, 0}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int A = 3 * j + i, B = A + 1, C = A + 4, D = A + 3;
            const bool cw = i == 1;
            mesh.add(cw ? std::vector<int>{A, C, B} : std::vector<int>{A, B, C}, edges);
            mesh.add(cw ? std::vector<int>{A, D, C} : std::vector<int>{A, C, D}, edges);
        }
    SolidModel m(2, 1, 6, 0, mesh.xy, mesh.km, {});
    for (int n = 0; n < m.nnd; ++n)
        if (onboundary(m.xy[2 * n], m.xy[2 * n + 1])) m.pu[n] = phi(m.xy[2 * n], m.xy[2 * n + 1]);
    ASSERT_EQ(m.solve(), 1);
    for (int n = 0; n < m.nnd; ++n)
        EXPECT_NEAR(m.u[n], phi(m.xy[2 * n], m.xy[2 * n + 1]), 1e-12) << "node " << n + 1;
}

TEST(SolidsEndToEnd, SpaceFrameCantileverMatchesBeamTheory)
{
    // Two members of length 1.5 (L = 3) clamped at node 1; E, G, Iy, Iz, It, A give
    // EA = 26, EIy = 10, EIz = 14, GIt = 33.  A unit tip force along the local y
    // axis bends in the x-y plane (PL^3/3EIz, rotation PL^2/2EIz about z), along
    // local z in the x-z plane (PL^3/3EIy, rotation -PL^2/2EIy about y); a unit
    // torque twists (L/GIt) and a unit axial force stretches (L/EA).
    const double L = 3, EA = 26, EIy = 10, EIz = 14, GIt = 33;
    const double s5 = std::sqrt(5.0);
    const struct {
        const char* name;
        double x[3], y[3];  // local axes
    } axes[] = {
        {"along x", {1, 0, 0}, {0, 1, 0}},
        {"inclined", {1.0 / 3, 2.0 / 3, 2.0 / 3}, {-2 / s5, 1 / s5, 0}},
        {"vertical", {0, 0, 1}, {0, 1, 0}},
    };
    for (const auto& a : axes) {
        const double* x = a.x;
        const double* y = a.y;
        const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                             x[0] * y[1] - x[1] * y[0]};
        // Load (force or moment along an axis) -> tip displacement and rotation.
        const struct {
            const char* name;
            bool moment;
            const double* dir;
            const double* dispdir;
            double disp;
            const double* rotdir;
            double rot;
        } loads[] = {
            {"force along y", false, y, y, L * L * L / (3 * EIz), z, L * L / (2 * EIz)},
            {"force along z", false, z, z, L * L * L / (3 * EIy), y, -L * L / (2 * EIy)},
            {"torque", true, x, x, 0, x, L / GIt},
            {"axial force", false, x, x, L / EA, x, 0},
        };
        for (const auto& ld : loads) {
            SCOPED_TRACE(std::string(a.name) + ", " + ld.name);
            std::vector<double> xyz;
            for (int n = 0; n < 3; ++n)
                for (int d = 0; d < 3; ++d) xyz.push_back(1.5 * n * x[d]);
            SolidModel m(3, 6, 2, 6, xyz, {1, 2, 2, 3}, {2, 3, 5, 7, 11, 13});
            m.kr[0] = 123456;
            for (int d = 0; d < 3; ++d) m.bk[12 + (ld.moment ? 3 : 0) + d] = ld.dir[d];
            ASSERT_EQ(m.solve(), 1);
            for (int d = 0; d < 3; ++d) {
                EXPECT_NEAR(m.u[12 + d], ld.disp * ld.dispdir[d], 1e-12) << d;
                EXPECT_NEAR(m.u[15 + d], ld.rot * ld.rotdir[d], 1e-12) << d;
            }
        }
    }
}
