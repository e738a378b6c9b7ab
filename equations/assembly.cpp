#include "equations/equations.h"
// placeholder
int assemk_p(double*, double*, int, int, int, int, int, int, int, int, const double*, const int*, const int*, const double*, const int*) { return 1; }
void copybk_p(const double* bk, double* rhs, int count, const int*) { for (int i = 0; i < count; ++i) rhs[i] = bk[i]; }
void addsc_p(double*, int, const double*, int, int, const int*) {}
void zero_p(double* a, long count) { for (long i = 0; i < count; ++i) a[i] = 0.0; }
