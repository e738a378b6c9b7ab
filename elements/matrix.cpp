#include "elements/elements.h"
// placeholder
void gauss9_p(double*, double*, double*) {}
void shape4_p(double, double, double*, double*) {}
void shape8_p(double, double, double*, double*) {}
void matmul_p(const double*, const double*, double*, int, int, int) {}
