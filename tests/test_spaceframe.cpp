// Space frame member (type 120): the local stiffness and the local axes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elementrun.h"
#include "elements/elements.h"
#include "model/model.h"
#include "notices.h"

namespace {

// E, G, Iy, Iz, It, A: EA = 26, EIy = 10, EIz = 14, GIt = 33.
const std::vector<double> params = {2, 3, 5, 7, 11, 13};

struct FrameRun {
    int result = -1, ndof_e = 0, npe_e = 0;
    std::vector<double> Ke, fe;
    double K(int p, int q) const { return Ke[p * 12 + q]; }
};

FrameRun runframe(const std::vector<double>& xy, int elnum = 1, double fill = 0.0)
{
    FrameRun r;
    std::vector<int> km(2 * elnum, 1);
    std::vector<double> ep;
    for (int e = 0; e < elnum; ++e) {
        km[2 * e + 1] = 2;
        ep.insert(ep.end(), params.begin(), params.end());
    }
    r.Ke.assign(144, fill);
    r.fe.assign(12, fill);
    r.ndof_e = 6;
    r.npe_e = 2;
    r.result = runcode(120, elnum, xy.data(), km.data(), ep.data(), 2, 3, r.ndof_e, r.npe_e, 6,
                       r.Ke.data(), r.fe.data(), nullptr);
    return r;
}

// The local stiffness of a member of length L with the parameters above.
void localk(double L, double k[12][12])
{
    const double EA = 26, EIy = 10, EIz = 14, GIt = 33;
    const double a = EA / L, t = GIt / L;
    const double z3 = 12 * EIz / (L * L * L), z2 = 6 * EIz / (L * L), z1 = 2 * EIz / L;
    const double y3 = 12 * EIy / (L * L * L), y2 = 6 * EIy / (L * L), y1 = 2 * EIy / L;
    const struct {
        int p, q;
        double v;
    } upper[] = {
        {1, 1, a},      {1, 7, -a},     {7, 7, a},        {4, 4, t},       {4, 10, -t},
        {10, 10, t},    {2, 2, z3},     {2, 6, z2},       {2, 8, -z3},     {2, 12, z2},
        {6, 6, 2 * z1}, {6, 8, -z2},    {6, 12, z1},      {8, 8, z3},      {8, 12, -z2},
        {12, 12, 2 * z1}, {3, 3, y3},   {3, 5, -y2},      {3, 9, -y3},     {3, 11, -y2},
        {5, 5, 2 * y1}, {5, 9, y2},     {5, 11, y1},      {9, 9, y3},      {9, 11, y2},
        {11, 11, 2 * y1},
    };
    for (int p = 0; p < 12; ++p)
        for (int q = 0; q < 12; ++q) k[p][q] = 0;
    for (const auto& e : upper) k[e.p - 1][e.q - 1] = k[e.q - 1][e.p - 1] = e.v;
}

}  // namespace

TEST(SolidsSpaceFrame, MemberAlongXIsTheLocalStiffness)
{
    FrameRun r = runframe({1, 1, 1, 3, 1, 1}, 1, 9.5);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.ndof_e, 6);
    EXPECT_EQ(r.npe_e, 2);
    double k[12][12];
    localk(2, k);
    // Spot values: EA/L = 13, 12 EIz/L^3 = 21, -6 EIy/L^2 = -15, GIt/L = 16.5.
    EXPECT_EQ(k[0][0], 13);
    EXPECT_EQ(k[1][5], 21);
    EXPECT_EQ(k[2][4], -15);
    EXPECT_EQ(k[3][9], -16.5);
    for (int p = 0; p < 12; ++p)
        for (int q = 0; q < 12; ++q) EXPECT_DOUBLE_EQ(r.K(p, q), k[p][q]) << p << " " << q;
    for (double f : r.fe) EXPECT_EQ(f, 9.5);
}

TEST(SolidsSpaceFrame, LocalAxesFollowTheHorizontalRule)
{
    // Ke must be T^T k T with T built from the local x axis (node 1 to node 2), the
    // expected local y axis and z = x cross y.
    const struct {
        const char* name;
        std::vector<double> xy;
        double y[3];
    } cases[] = {
        {"along y", {0, 0, 0, 0, 2, 0}, {-1, 0, 0}},
        {"vertical upwards", {0, 0, 0, 0, 0, 2}, {0, 1, 0}},
        {"vertical downwards", {0, 0, 2, 0, 0, 0}, {0, 1, 0}},
        {"inclined", {1, 2, 0, 1.6, 2.8, 0.4 * std::sqrt(19.0)}, {-0.8, 0.6, 0}},
        {"horizontal part just below 1e-7", {0, 0, 0, 0, 0.99e-7 * 2, 2}, {0, 1, 0}},
        {"horizontal part just above 1e-7", {0, 0, 0, 0, 1.01e-7 * 2, 2}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRun r = runframe(c.xy);
        ASSERT_EQ(r.result, 1);
        const double d[3] = {c.xy[3] - c.xy[0], c.xy[4] - c.xy[1], c.xy[5] - c.xy[2]};
        const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double x[3] = {d[0] / L, d[1] / L, d[2] / L};
        const double* y = c.y;
        const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                             x[0] * y[1] - x[1] * y[0]};
        const double* axes[3] = {x, y, z};
        double T[12][12] = {}, k[12][12];
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) T[3 * b + i][3 * b + j] = axes[i][j];
        localk(L, k);
        for (int p = 0; p < 12; ++p)
            for (int q = 0; q < 12; ++q) {
                double v = 0;
                for (int a = 0; a < 12; ++a)
                    for (int b = 0; b < 12; ++b) v += T[a][p] * k[a][b] * T[b][q];
                EXPECT_NEAR(r.K(p, q), v, 1e-12 * 30) << p << " " << q;
            }
    }
}

TEST(SolidsSpaceFrame, CoincidentNodesAreReported)
{
    NoticeRecorder rec;
    FrameRun r = runframe({1, 2, 3, 1, 2, 3}, 12, 9.5);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.ndof_e, 6);
    EXPECT_EQ(r.npe_e, 2);
    for (double v : r.Ke) EXPECT_EQ(v, 9.5);
    for (double v : r.fe) EXPECT_EQ(v, 9.5);
    const char* text = "Element    12 hat die L\xe4nge           0";
    EXPECT_STREQ(model.msgbuf, text);
    EXPECT_EQ(rec.all(),
              (std::vector<Recorded>{Recorded{3, 0, 0, 0, "Element wird nicht verwendet!", text},
                                     skipped(12, SKIP_LENGTH)}));
}

TEST(SolidsSpaceFrame, SameBitsAsTheGeneralProducts)
{
    // The transformation leaves out the products with the zeros of T's block
    // structure; the matrix must be that of the general products bit for bit: in
    // general position, along and against each axis (zeros of either sign in the
    // rotation), vertical, with zero and negative stiffnesses, and with parameters
    // that overflow or are not numbers.
    const double nan = std::nan(""), huge = 1e300;
    const std::vector<double> general = {0.3, -0.4, 0.7, 2.2, 1.1, -1.3};
    const struct {
        const char* what;
        std::vector<double> xyz, ep;
    } cases[] = {
        {"general position", general, params},
        {"along x", {0, 0, 0, 3, 0, 0}, params},
        {"against y", {0, 2, 0, -0.0, -1, 0}, params},
        {"vertical, downwards", {1, 1, 4, 1, 1, -0.0}, params},
        {"zero and negative stiffnesses", general, {2, -3, 0, 7, 0, -13}},
        {"overflowing stiffness", general, {huge, huge, huge, 7, 11, huge}},
        {"parameter not a number", general, {2, 3, nan, 7, 11, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double ex[2] = {c.xyz[0], c.xyz[3]}, ey[2] = {c.xyz[1], c.xyz[4]},
                     ez[2] = {c.xyz[2], c.xyz[5]};
        std::vector<double> Ke(144, 0.0), ref(144, 7.0);
        ASSERT_EQ(elem120_p(1, ex, ey, ez, c.ep.data(), Ke.data(), nullptr, nullptr), 1);
        frame3gen_p(ex, ey, ez, c.ep.data(), ref.data());
        EXPECT_EQ(std::memcmp(Ke.data(), ref.data(), Ke.size() * sizeof(double)), 0);
    }
}
