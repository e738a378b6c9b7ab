#include "elements/elements.h"
// placeholder
int elem15_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
int elem17_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
int elem10015_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
int elem20_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
int elem10020_p(TELVORA_ELEMENT_ARGS) { (void)elnum; (void)xy; (void)km; (void)ep; (void)npe; (void)ndim; (void)ndof_e; (void)npe_e; (void)nep; (void)Ke; (void)fe; (void)Me; return 0; }
