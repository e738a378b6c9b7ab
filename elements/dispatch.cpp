#include "elements/elements.h"
// placeholder
int userel_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
int elemk_p(int, const double*, const int*, const int*, const double*, int, int, int&, int&, int, double*, double*, double*) { return 0; }
int findtyp_p(int, int, int, int) { return 0; }
