// Results of a solved model beyond its displacements: support reactions, the
// equilibrium residual, section forces of the line elements, stresses of the plane
// elements and gradients of the scalar field, computed from the model and a
// displacement matrix with the element routines of the analysis.
#ifndef TELVORA_ANALYSIS_RESULTS_H
#define TELVORA_ANALYSIS_RESULTS_H

// Columns of the section forces: [N Qy Qz Mt My Mz] at node 1, then the same at node
// 2, in the element's own axes.
const int RES_FORCES = 12;
// Columns of the stresses: sx, sy, txy at each of nine evaluation points; column
// c + 3*g holds component c at point g (the host's nel x 3 x 9 array).
const int RES_STRESS = 27;
// Nodal stress columns: sx, sy, txy, von Mises.
const int RES_NODALSTRESS = 4;

// The arrays that results_p fills, each a matrix in the host's column order (entry
// (i, j) of a matrix of r rows at j*r + i), given by the caller with the noted size;
// entries that do not apply are NaN.
struct Results {
    double* reactions;      // nnd x ndof: K*u - f
    double residual;        // largest free |K*u - f| relative to the largest load
    double* forces;         // nel x RES_FORCES
    double* stress;         // nel x RES_STRESS
    double* nodalstress;    // nnd x RES_NODALSTRESS
    double* gradient;       // nel x 2: dphi/dx, dphi/dy at the centre (type 2036)
    double* nodalgradient;  // nnd x 2
};

// Computes every field of r for the model (the arrays as the gateway stores them: li
// in label form, column order; it serves as work space and is left changed) and the
// displacements u (nnd x ndof, node-major).  1 = done; 0 = a work array could not be
// obtained (r is then incomplete).
int results_p(int ndim, int ndof, int npe, int nep, int nel, int nnd, const double* xy,
              const int* km, const int* et, const double* ep, const int* kr, const double* bk,
              const double* sc, const int* sl, int* li, const double* pu, const double* u,
              Results& r);

#endif
