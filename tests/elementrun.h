// Runs one element of model arrays through the dispatcher with an explicit type code,
// as the assembly would: et column 1 holds the code, column 2 the km row length.
#ifndef TELVORA_TESTS_ELEMENTRUN_H
#define TELVORA_TESTS_ELEMENTRUN_H

#include <cstddef>
#include <vector>

#include "elements/elements.h"

// An element type, named by its code.
using Routine = int;

inline int runcode(int code, TELVORA_ELEMENT_ARGS)
{
    std::vector<int> et(static_cast<std::size_t>(elnum) * 5, 0);
    et[static_cast<std::size_t>(elnum - 1) * 5] = code;
    et[static_cast<std::size_t>(elnum - 1) * 5 + 1] = npe;
    return elemk_p(elnum, xy, km, et.data(), ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me);
}

#endif
