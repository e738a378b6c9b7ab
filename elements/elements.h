// Element library: the dispatcher, the element routines and their helpers.
//
// Every element routine follows one contract: element number (1-based), xy, km, ep,
// npe, ndim, ndof_e and npe_e (in: the model's values; out: the element's), nep,
// Ke (m x m, row-major, cleared by the caller), fe (m, cleared), and an optional
// mass matrix Me (null when not wanted).  Result 1 = computed, 0 = not used.
#ifndef TELVORA_ELEMENTS_ELEMENTS_H
#define TELVORA_ELEMENTS_ELEMENTS_H

#define TELVORA_ELEMENT_ARGS                                                          \
    int elnum, const double *xy, const int *km, const double *ep, int npe, int ndim, \
        int &ndof_e, int &npe_e, int nep, double *Ke, double *fe, double *Me

// Dispatcher: chooses the routine from column 1 of the element's et row.
int elemk_p(int elnum, const double* xy, const int* km, const int* et, const double* ep,
            int npe, int ndim, int& ndof_e, int& npe_e, int nep, double* Ke, double* fe,
            double* Me = nullptr);
// Type code for a model of these dimensions, 0 when there is none.
int findtyp_p(int ndim, int ndof, int npe, int nep);
// Hook for element types this library does not know; handles nothing.
int userel_p(TELVORA_ELEMENT_ARGS);

// Length check of the two-node line elements: 1 when L >= 1e-8, otherwise writes
// the length message into the model's msgbuf, notifies and returns 0.
int lencheck_p(int elnum, double L);
// 1 when a line element with ndof_need DOFs per node, npe_need nodes, ndim_need
// coordinates and nep_need parameters fits a model of ndof, npe, ndim and nep;
// a line element that does not fit is not used (result 0, no message).
int linefit_p(int ndof, int npe, int ndim, int nep, int ndof_need, int npe_need,
              int ndim_need, int nep_need);

// Bars.
int elem10_p(TELVORA_ELEMENT_ARGS);
int elem11_p(TELVORA_ELEMENT_ARGS);
int elem110_p(TELVORA_ELEMENT_ARGS);
// Beams and plane frames.
int elem15_p(TELVORA_ELEMENT_ARGS);
int elem17_p(TELVORA_ELEMENT_ARGS);
int elem10015_p(TELVORA_ELEMENT_ARGS);
int elem20_p(TELVORA_ELEMENT_ARGS);
int elem10020_p(TELVORA_ELEMENT_ARGS);
// Space frame.
int elem120_p(TELVORA_ELEMENT_ARGS);
// Triangles.
int elem1036_p(TELVORA_ELEMENT_ARGS);
int elem2036_p(TELVORA_ELEMENT_ARGS);
// Quadrilaterals.
int elem1037_p(TELVORA_ELEMENT_ARGS);
int elem1416_p(TELVORA_ELEMENT_ARGS);

// Helpers.
void gauss9_p(double* xi, double* eta, double* weight);
void shape4_p(double xi, double eta, double* dxi, double* deta);
void shape8_p(double xi, double eta, double* dxi, double* deta);
void matmul_p(const double* A, const double* B, double* P, int rows, int inner, int cols);

// Test seam of the user-element hook: userel_p delegates to this routine when one
// is set.  Null (the default) in the module, where userel_p handles nothing.
using UserElementRoutine = int (*)(TELVORA_ELEMENT_ARGS);
void setuserel_p(UserElementRoutine routine);

#endif
