// Helpers of the isoparametric elements: the dense product, the 3 x 3 Gauss rule
// and the shape-function derivatives of the natural square.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/elements.h"

TEST(SolidsMatmul, ProductsAndEmptyDimensions)
{
    const double A[6] = {1, 2, 3, 4, 5, 6};
    const double B[6] = {1, 0, 0, 1, 1, 1};
    const struct {
        const char* name;
        int rows, inner, cols;
        std::vector<double> expected;  // P after the call, prefilled with 7
    } cases[] = {
        {"2x3 times 3x2", 2, 3, 2, {4, 5, 10, 11, 7, 7}},
        {"1x3 times 3x2", 1, 3, 2, {4, 5, 7, 7, 7, 7}},
        {"2x2 times 2x3", 2, 2, 3, {3, 2, 2, 7, 4, 4}},
        {"inner 0 writes zeros", 2, 0, 2, {0, 0, 0, 0, 7, 7}},
        {"negative inner writes zeros", 1, -3, 2, {0, 0, 7, 7, 7, 7}},
        {"rows 0 writes nothing", 0, 3, 2, {7, 7, 7, 7, 7, 7}},
        {"cols 0 writes nothing", 2, 3, 0, {7, 7, 7, 7, 7, 7}},
        {"negative rows writes nothing", -1, 3, 2, {7, 7, 7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> P(6, 7.0);
        matmul_p(A, B, P.data(), c.rows, c.inner, c.cols);
        EXPECT_EQ(P, c.expected);
    }
}

TEST(SolidsGauss, RuleIsExactToDegreeFiveInEachDirection)
{
    double xi[9], eta[9], w[9];
    gauss9_p(xi, eta, w);
    // The centre comes first, then the edge points, then the corners.
    EXPECT_EQ(xi[0], 0.0);
    EXPECT_EQ(eta[0], 0.0);
    EXPECT_DOUBLE_EQ(w[0], 64.0 / 81.0);
    EXPECT_DOUBLE_EQ(xi[5], std::sqrt(0.6));
    EXPECT_DOUBLE_EQ(eta[8], std::sqrt(0.6));
    EXPECT_DOUBLE_EQ(w[8], 25.0 / 81.0);
    // Integral of xi^a eta^b over the square: 4/((a+1)(b+1)) for even a, b.
    auto exact = [](int a, int b) {
        if (a % 2 || b % 2) return 0.0;
        return 4.0 / ((a + 1) * (b + 1));
    };
    for (int a = 0; a <= 5; ++a) {
        for (int b = 0; b <= 5; ++b) {
            double sum = 0;
            for (int g = 0; g < 9; ++g) sum += w[g] * std::pow(xi[g], a) * std::pow(eta[g], b);
            EXPECT_NEAR(sum, exact(a, b), 1e-14) << a << " " << b;
        }
    }
}

namespace {

// Natural positions of the eight nodes and the shape functions themselves.
const double node_xi[8] = {1, 1, -1, -1, 1, -1, 0, 0};
const double node_eta[8] = {1, -1, 1, -1, 0, 0, 1, -1};

double N4(int i, double x, double y)
{
    return (1 + x * node_xi[i]) * (1 + y * node_eta[i]) / 4;
}

double N8(int i, double x, double y)
{
    if (i < 4) return N4(i, x, y) * (x * node_xi[i] + y * node_eta[i] - 1);
    if (node_eta[i] == 0) return (1 + x * node_xi[i]) * (1 - y * y) / 2;
    return (1 - x * x) * (1 + y * node_eta[i]) / 2;
}

}  // namespace

TEST(SolidsShape, DerivativesMatchTheShapeFunctionsOfTheNaturalSquare)
{
    // Central differences of N_i (which are 1 at their own node and 0 at the
    // others) at points inside and on the square.
    const double points[][2] = {{0, 0}, {0.3, -0.7}, {-0.9, 0.2}, {1, 1}, {-1, 0.5}};
    const double h = 1e-5;
    const struct {
        const char* name;
        int n;
        void (*shape)(double, double, double*, double*);
        double (*N)(int, double, double);
    } kinds[] = {{"shape4", 4, shape4_p, N4}, {"shape8", 8, shape8_p, N8}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        for (int i = 0; i < k.n; ++i)
            for (int j = 0; j < k.n; ++j)
                ASSERT_NEAR(k.N(i, node_xi[j], node_eta[j]), i == j ? 1.0 : 0.0, 1e-15);
        for (const auto& p : points) {
            double dxi[8], deta[8];
            k.shape(p[0], p[1], dxi, deta);
            double sxi = 0, seta = 0;
            for (int i = 0; i < k.n; ++i) {
                const double fx = (k.N(i, p[0] + h, p[1]) - k.N(i, p[0] - h, p[1])) / (2 * h);
                const double fy = (k.N(i, p[0], p[1] + h) - k.N(i, p[0], p[1] - h)) / (2 * h);
                EXPECT_NEAR(dxi[i], fx, 1e-9) << "node " << i + 1;
                EXPECT_NEAR(deta[i], fy, 1e-9) << "node " << i + 1;
                sxi += dxi[i];
                seta += deta[i];
            }
            // The functions sum to one everywhere.
            EXPECT_NEAR(sxi, 0.0, 1e-15);
            EXPECT_NEAR(seta, 0.0, 1e-15);
        }
    }
}
