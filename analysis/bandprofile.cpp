/*
 * Takes the half bandwidth as ndof and the equation count as ndof * nnd.
 */
#include "analysis/analysis.h"
// placeholder
int calchbw_p(const int*, const int*, const int*, int, int, int ndof, int nnd, int& n_out) { n_out = ndof * nnd; return ndof; }
std::size_t bandpos_p(const int*, int, int, int) { return 0; }
