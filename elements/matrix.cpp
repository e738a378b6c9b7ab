// Numerical helpers of the isoparametric elements: the 3 x 3 Gauss rule, the
// shape-function derivatives of the four- and eight-node quadrilaterals in the
// natural coordinates, and the dense matrix product used by the element routines.
//
// Natural-square node positions (xi, eta): 1 (+1,+1), 2 (+1,-1), 3 (-1,+1),
// 4 (-1,-1); midside nodes 5 (+1,0), 6 (-1,0), 7 (0,+1), 8 (0,-1).
#include <cmath>
#include <cstddef>

#include "elements/elements.h"

void gauss9_p(double* xi, double* eta, double* weight)
{
    const double s = std::sqrt(0.6);
    // Centre, the four edge points, then the four corners; weights are products
    // of the one-dimensional weights 8/9 and 5/9.
    const double c = 64.0 / 81.0, e = 40.0 / 81.0, k = 25.0 / 81.0;
    const double px[9] = {0, 0, s, 0, -s, s, s, -s, -s};
    const double py[9] = {0, s, 0, -s, 0, s, -s, -s, s};
    const double pw[9] = {c, e, e, e, e, k, k, k, k};
    for (int g = 0; g < 9; ++g) {
        xi[g] = px[g];
        eta[g] = py[g];
        weight[g] = pw[g];
    }
}

void shape4_p(double xi, double eta, double* dxi, double* deta)
{
    dxi[0] = (eta + 1.0) * 0.25;
    dxi[1] = (1.0 - eta) * 0.25;
    dxi[2] = (eta + 1.0) * (-0.25);
    dxi[3] = (1.0 - eta) * (-0.25);
    deta[0] = (xi + 1.0) * 0.25;
    deta[1] = (xi + 1.0) * (-0.25);
    deta[2] = (1.0 - xi) * 0.25;
    deta[3] = (1.0 - xi) * (-0.25);
}

void shape8_p(double xi, double eta, double* dxi, double* deta)
{
    dxi[0] = (eta + 1.0) * (2.0 * xi + eta) * 0.25;
    dxi[1] = (1.0 - eta) * (2.0 * xi - eta) * 0.25;
    dxi[2] = (eta + 1.0) * (2.0 * xi - eta) * 0.25;
    dxi[3] = (1.0 - eta) * (2.0 * xi + eta) * 0.25;
    dxi[4] = (1.0 - eta * eta) * 0.5;
    dxi[5] = (1.0 - eta * eta) * (-0.5);
    dxi[6] = -(eta + 1.0) * xi;
    dxi[7] = -(1.0 - eta) * xi;
    deta[0] = (xi + 1.0) * (xi + 2.0 * eta) * 0.25;
    deta[1] = (xi + 1.0) * (2.0 * eta - xi) * 0.25;
    deta[2] = (1.0 - xi) * (2.0 * eta - xi) * 0.25;
    deta[3] = (1.0 - xi) * (xi + 2.0 * eta) * 0.25;
    deta[4] = -(xi + 1.0) * eta;
    deta[5] = -(1.0 - xi) * eta;
    deta[6] = (1.0 - xi * xi) * 0.5;
    deta[7] = (1.0 - xi * xi) * (-0.5);
}

void matmul_p(const double* A, const double* B, double* P, int rows, int inner, int cols)
{
    if (rows <= 0 || cols <= 0) return;
    const std::size_t nc = static_cast<std::size_t>(cols);
    const std::size_t ni = inner > 0 ? static_cast<std::size_t>(inner) : 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i) {
        for (std::size_t j = 0; j < nc; ++j) {
            double sum = 0.0;
            for (std::size_t k = 0; k < ni; ++k) sum += A[i * ni + k] * B[k * nc + j];
            P[i * nc + j] = sum;
        }
    }
}
