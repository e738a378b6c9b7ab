#include "model/model.h"
// placeholder
Model model;
int allocmod_p() { return 0; }
void freemod_p() {}
