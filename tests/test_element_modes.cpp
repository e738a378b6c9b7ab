// Properties every element type shares: a symmetric stiffness matrix that gives no
// forces for the rigid-body motions of its DOFs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "elements/elements.h"
#include "elementrun.h"

namespace {

// A rigid-body mode: the element DOF values of a node at coordinates (x, y, z).
using Mode = std::function<void(const double* c, double* dofs)>;

struct TypeCase {
    const char* name;
    Routine routine;
    int ndim, ndof, nep;
    bool full;  // writes both triangles of Ke
    std::vector<double> xy;  // one row per node of the element, in km order
    std::vector<double> ep;
    std::vector<Mode> modes;
};

// Translations along each DOF of a node with k translational DOFs.
std::vector<Mode> translations(int k)
{
    std::vector<Mode> modes;
    for (int d = 0; d < k; ++d) modes.push_back([d](const double*, double* u) { u[d] = 1; });
    return modes;
}

std::vector<Mode> plus(std::vector<Mode> a, const std::vector<Mode>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Infinitesimal rotation about z in the plane: u = -y, v = x (and phi = 1 for a
// frame node, at DOF 2).
Mode planerotation(bool withphi)
{
    return [withphi](const double* c, double* u) {
        u[0] = -c[1];
        u[1] = c[0];
        if (withphi) u[2] = 1;
    };
}

// Rotation about the global axis a in space: u = e_a x r, and for a space frame
// node the rotation DOFs theta = e_a.
Mode spacerotation(int a, bool withtheta)
{
    return [a, withtheta](const double* c, double* u) {
        const double w[3] = {a == 0 ? 1.0 : 0.0, a == 1 ? 1.0 : 0.0, a == 2 ? 1.0 : 0.0};
        u[0] = w[1] * c[2] - w[2] * c[1];
        u[1] = w[2] * c[0] - w[0] * c[2];
        u[2] = w[0] * c[1] - w[1] * c[0];
        if (withtheta)
            for (int i = 0; i < 3; ++i) u[3 + i] = w[i];
    };
}

// Beam on a line: w constant, and w = x with phi = dw/dx = 1.
const std::vector<Mode> beammodes = {[](const double*, double* u) { u[0] = 1; },
                                     [](const double* c, double* u) {
                                         u[0] = c[0];
                                         u[1] = 1;
                                     }};

std::vector<TypeCase> alltypes()
{
    const std::vector<double> bar2 = {0.3, -0.4, 2.2, 1.1};
    const std::vector<double> line3 = {0.3, -0.4, 0.7, 2.2, 1.1, -1.3};
    const std::vector<double> tri = {0.3, -0.2, 2.1, 0.4, 0.8, 1.7};
    const std::vector<double> quad4 = {2.2, 1.9, 2.0, -0.1, 0.1, 1.5, -0.2, 0.0};
    std::vector<double> quad8 = quad4;
    quad8.insert(quad8.end(), {2.15, 0.9, -0.05, 0.8, 1.1, 1.75, 0.9, 0.05});
    std::vector<double> tri6 = tri;
    tri6.insert(tri6.end(), {1.2, 0.1, 1.45, 1.05, 0.55, 0.75});
    const std::vector<Mode> plane = plus(translations(2), {planerotation(false)});
    const std::vector<Mode> frame = plus(translations(2), {planerotation(true)});
    std::vector<Mode> space = translations(3), spaceframe = translations(3);
    for (int a = 0; a < 3; ++a) {
        space.push_back(spacerotation(a, false));
        spaceframe.push_back(spacerotation(a, true));
    }
    return {
        {"10", 10, 2, 2, 1, false, bar2, {5}, plane},
        {"11", 11, 2, 2, 2, false, bar2, {5, 1e-3}, plane},
        {"110", 110, 3, 3, 1, false, line3, {5}, space},
        {"15", 15, 1, 2, 3, true, {0.4, 2.1}, {3, 1, 2}, beammodes},
        {"17 numbered against x", 17, 1, 2, 4, true, {2.1, 0.4}, {3, 1, 2, 0}, beammodes},
        {"10015 numbered against x", 10015, 1, 2, 2, true, {2.1, 0.4}, {3, 7}, beammodes},
        {"20", 20, 2, 3, 4, false, bar2, {3, 400, 1, 2}, frame},
        {"10020", 10020, 2, 3, 3, false, bar2, {3, 400, 7}, frame},
        {"120", 120, 3, 6, 6, true, line3, {2, 3, 5, 7, 11, 13}, spaceframe},
        {"1036", 1036, 2, 2, 3, false, tri, {0.5, 70, 0.3}, plane},
        {"1037", 1037, 2, 2, 3, true, quad4, {0.5, 70, 0.3}, plane},
        {"1416", 1416, 2, 2, 3, true, quad8, {0.5, 70, 0.3}, plane},
        {"2036", 2036, 2, 1, 0, false, tri6, {}, {[](const double*, double* u) { u[0] = 1; }}},
    };
}

}  // namespace

TEST(SolidsElementModes, EveryTypeIsSymmetricAndFreeOfRigidBodyForces)
{
    for (const TypeCase& t : alltypes()) {
        SCOPED_TRACE(t.name);
        const int npe = int(t.xy.size()) / t.ndim, m = t.ndof * npe;
        std::vector<int> km(npe);
        for (int i = 0; i < npe; ++i) km[i] = i + 1;
        std::vector<double> Ke(m * m, 0.0), fe(m, 0.0);
        int ndof_e = t.ndof, npe_e = npe;
        ASSERT_EQ(runcode(t.routine, 1, t.xy.data(), km.data(), t.ep.data(), npe, t.ndim, ndof_e, npe_e,
                            t.nep, Ke.data(), fe.data(), nullptr),
                  1);
        ASSERT_EQ(ndof_e, t.ndof);
        ASSERT_EQ(npe_e, npe);
        double scale = 0;
        for (double v : Ke) scale = std::max(scale, std::fabs(v));
        ASSERT_GT(scale, 0.0);
        // The matrix the assembly sees: the upper triangle, mirrored.
        std::vector<double> S(Ke);
        for (int p = 0; p < m; ++p)
            for (int q = 0; q < p; ++q) {
                if (t.full) {
                    EXPECT_NEAR(Ke[p * m + q], Ke[q * m + p], 1e-13 * scale);
                }
                S[p * m + q] = Ke[q * m + p];
            }
        for (std::size_t k = 0; k < t.modes.size(); ++k) {
            std::vector<double> mode(m, 0.0);
            double size = 0;
            for (int a = 0; a < npe; ++a) {
                double c[3] = {0, 0, 0};
                for (int d = 0; d < t.ndim; ++d) c[d] = t.xy[a * t.ndim + d];
                t.modes[k](c, &mode[a * t.ndof]);
            }
            for (double v : mode) size = std::max(size, std::fabs(v));
            for (int p = 0; p < m; ++p) {
                double f = 0;
                for (int q = 0; q < m; ++q) f += S[p * m + q] * mode[q];
                EXPECT_NEAR(f, 0.0, 1e-12 * scale * size) << "mode " << k << " row " << p;
            }
        }
    }
}
