// System equations: assembly, boundary conditions, skew supports, band solver.
#ifndef TELVORA_EQUATIONS_EQUATIONS_H
#define TELVORA_EQUATIONS_EQUATIONS_H

#include "equations/bandsolver.h"

// Assembly, into a band that holds zeros (as getmem_p gives it).  assemk_p returns 0
// when the element buffers are not obtained (after the notification (400, 410)) or when
// the host's interrupt stopped it (stop_p() answers 1).
int assemk_p(double* band, double* rhs, int n, int hbw, int nel, int nnd, int ndim,
             int ndof, int npe, int nep, const double* xy, const int* km, const int* et,
             const double* ep, const int* li);
// Copies count nodal loads into rhs; a load on a coupled slave (li in master form,
// may be null) is moved to its master.
void copybk_p(const double* bk, double* rhs, int count, const int* li);
// Adds the springs to the band diagonal; a spring on a coupled slave (li in master
// form, may be null) acts on its master.
void addsc_p(double* band, int hbw, const double* sc, int nnd, int ndof, const int* li);
// The mean diagonal of the nnd*ndof equations (meandiag_p), then the springs added
// (addsc_p); returns the mean.  One pass over the diagonal where no equation is a
// coupled slave.
double springs_p(double* band, int hbw, const double* sc, int nnd, int ndof, const int* li);
void zero_p(double* a, long count);

// Boundary conditions.
double meandiag_p(const double* band, int hbw, int count);
void fixdof_p(double* band, double* rhs, int hbw, int eq, double value, int n, double D);
// Takes D from the band, then imposes prescribed values, codes and slaves.
void applybc_p(double* band, double* rhs, int hbw, const int* kr, int nnd, int ndof,
               const int* li, const double* pu);
// The same with a D taken by the caller.
void imposebc_p(double* band, double* rhs, int hbw, const int* kr, int nnd, int ndof,
                const int* li, const double* pu, double D);

// Skew supports (plane models).
void rotsk_p(double* band, double* rhs, int hbw, int nnd, int ndof, const int* sl,
             const double* sw);
void rotback_p(double* u, int nnd, int ndof, const int* sl, const double* sw);

// Band solver: equations/bandsolver.h.

#endif
