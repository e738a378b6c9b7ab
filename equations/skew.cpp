#include "equations/equations.h"
// placeholder
void rotsk_p(double*, double*, int, int, int, const int*, const double*) {}
void rotback_p(double*, int, int, const int*, const double*) {}
