#include "analysis/analysis.h"
// placeholder
int convli_p(int*, int, int) { return 1; }
int restli_p(int*, int, int) { return 1; }
