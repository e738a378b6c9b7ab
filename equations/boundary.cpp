#include "equations/equations.h"
// placeholder
double meandiag_p(const double*, int, int) { return 0.0; }
void fixdof_p(double*, double*, int, int, double, int, double) {}
void applybc_p(double*, double*, int, const int*, int, int, const int*, const double*) {}
void imposebc_p(double*, double*, int, const int*, int, int, const int*, const double*, double) {}
