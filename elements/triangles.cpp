#include "elements/elements.h"
// placeholder
int elem1036_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
int elem2036_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
