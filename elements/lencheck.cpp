#include "elements/elements.h"
// placeholder
int lencheck_p(int, double) { return 0; }
