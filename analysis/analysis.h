// Analysis control and equation numbering: the driver, coupled degrees of freedom
// and the band profile.
#ifndef TELVORA_ANALYSIS_ANALYSIS_H
#define TELVORA_ANALYSIS_ANALYSIS_H

#include <cstddef>

// The least admissible ratio of a reduced pivot to the smallest one before it.
constexpr double PIVOT_RATIO = 1e-8;

// Runs one linear static analysis; 1 when u holds the displacements, 0 when it stopped.
int solvemod_p(int ndim, int ndof, int npe, int nep, int nel, int nnd,
               const double* xy, const int* km, const int* et, const double* ep,
               const int* kr, const double* bk, const double* sc, const int* sl,
               const double* sw, int* li, const double* pu, double* u);

// Coupling labels (column order) to master form (node-major) and back; 0 = no memory.
int convli_p(int* li, int nnd, int ndof);
int restli_p(int* li, int nnd, int ndof);

// Band profile: writes n = ndof*nnd through n_out and returns the half bandwidth.
int calchbw_p(const int* km, const int* et, const int* li, int nel, int npe, int ndof,
              int nnd, int& n_out);

// Band position of the stored entry that receives a contribution to K(i, j).
std::size_t bandpos_p(const int* li, int i, int j, int hbw);

#endif
