// One call of a module (telvora, telvora_renumbered or telvora_results) through its entry and the
// MEX stand-in, with every promise of a call checked: it ends in an error message, or in status 0
// or 1 with the analysis's notifications to match; nothing stays allocated, the store is empty, the
// same call made again (with another kernel of the band solver, and in the scalar form when it was
// made in the matrix form) gives the same outcome bit for bit, and a known model made next still
// gives its own result.  telvora_renumbered also gives the outcome of telvora on the same call: bit
// for bit when it kept the node order, u to rounding (see RENUMBERTOL) when both solved it in
// different orders. telvora_results ends in an error or in one struct with every field of its size.
// A broken promise prints what was broken and aborts, which the fuzzer reports as a finding.
#ifndef TELVORA_FUZZ_FUZZCALL_H
#define TELVORA_FUZZ_FUZZCALL_H

#include <cstddef>
#include <string>
#include <vector>

#include "callcodec.h"

struct Outcome {
    bool raised = false;
    std::string text;          // the error message when raised
    double status = -1;        // the first output otherwise
    std::size_t m = 0, n = 0;  // size of the second output
    std::vector<double> u;     // its values, column order (telvora_results: the values of
                               // every field one after another, m = nnd, n = nel)
    bool renumbered = false;   // telvora_renumbered solved in another node order
};

// Makes the call and its repetitions, checking each and comparing them, then the
// known model; aborts on any fault.
Outcome runchecked(const callcodec::Call& call);

// Size in bytes of the model arrays and element buffers that a call declares (0 when
// it declares none).  Calls that declare more than MODELBYTES get no memory: their
// first request fails, as on a smaller machine, instead of filling gigabytes of an
// empty model (and of the sanitizer's shadow of it).
double declaredbytes(const callcodec::Call& call);
const double MODELBYTES = 64.0 * 1024 * 1024;

// u of telvora_renumbered and telvora agree to RENUMBERTOL x max|u|; where they do not
// (ill-conditioned models), the equilibrium residual of telvora_renumbered's u stays
// below RESIDUALSLACK times that of telvora's, or below RESIDUALFLOOR.
const double RENUMBERTOL = 1e-7;
const double RESIDUALSLACK = 100;
const double RESIDUALFLOOR = 1e-9;

#endif
