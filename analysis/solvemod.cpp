#include "analysis/analysis.h"
// placeholder
int solvemod_p(int, int, int, int, int, int, const double*, const int*, const int*, const double*, const int*, const double*, const double*, const int*, const double*, int*, const double*, double*) { return 0; }
