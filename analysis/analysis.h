// Analysis control and equation numbering: the driver, coupled degrees of freedom
// and the band profile.
#ifndef TELVORA_ANALYSIS_ANALYSIS_H
#define TELVORA_ANALYSIS_ANALYSIS_H

#include <cstddef>

#include "equations/band.h"

// The least admissible ratio of a reduced pivot to the smallest one before it.
constexpr double PIVOT_RATIO = 1e-8;

// The model of one analysis: the six dimensions and the arrays in the forms of the
// model store (model/model.h), each set by its name.
struct ModelView {
    int ndim, ndof, npe, nep, nel, nnd;
    const double* xy;  // nnd x ndim coordinates
    const int* km;     // nel x npe node numbers, 1-based
    const int* et;     // nel x 5 element type rows
    const double* ep;  // nel x nep element parameters
    const int* kr;     // nnd boundary codes
    const double* bk;  // nnd x ndof nodal loads
    const double* sc;  // nnd x ndof spring stiffnesses
    const int* sl;     // nnd skew-support flags
    const double* sw;  // nnd x 3 skew angles, column order
    int* li;           // nnd x ndof coupling labels, column order; changed during the call
    const double* pu;  // nnd x ndof prescribed displacements
    double* u;         // nnd x ndof displacements, written on success
};

// The view of the model in the store.
ModelView storeview_p();

// Runs one linear static analysis; 1 when u holds the displacements, 0 when it stopped.
int solvemod_p(const ModelView& m);

// The conditions of the assembled band system (li in master form): the skew supports of
// a plane model, then the springs and the supports, prescribed values and coupled
// slaves, all imposed with the mean diagonal D taken before the springs.
void conditions_p(double* band, double* rhs, const ModelView& m, int hbw);

// Coupling labels (column order) to master form (node-major) and back; 0 = no memory.
int convli_p(int* li, int nnd, int ndof);
int restli_p(int* li, int nnd, int ndof);

// The band profile (calchbw_p) and positions (bandpos_p): equations/band.h.

#endif
