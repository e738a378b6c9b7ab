#include "equations/equations.h"
// placeholder
int decomp_p(double*, int, int, double) { return 0; }
void subst_p(const double*, const double*, double*, int, int, int) {}
