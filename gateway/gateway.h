// The gateway between the host's call and the model store: checks the arguments of a
// call, fixes the six model dimensions, fills the store, and lays the displacements out
// for the host.  Everything here works on plain matrix descriptions; only the entry
// point (gateway/mexfunction.cpp) talks to the host.
#ifndef TELVORA_GATEWAY_GATEWAY_H
#define TELVORA_GATEWAY_GATEWAY_H

#include <cstddef>

// One argument of the call, as the host passes it.
struct Gwarg {
    std::size_t m;     // rows
    std::size_t n;     // columns
    const double* pr;  // the m*n doubles in column order; read only when realdbl is 1
    double first;      // value of the first entry (read for the scalar-form dimensions)
    int realdbl;       // 1 = a real, full double matrix; 0 = any other class
    int ndims;         // number of dimensions as the host counts them (2 for a matrix;
                       // 0 is taken as 2); with more, n is the product of all but the first
};

// Argument positions that a call can use; arguments beyond the last are ignored.
const int GWARGS = 17;

// Error identifiers of a rejected call, one per kind of refusal, so that a caller can
// catch one kind.
constexpr const char* ERR_OUTPUTS = "telvora:outputs";              // a wrong output count
constexpr const char* ERR_INPUTS = "telvora:inputs";                // an argument missing
constexpr const char* ERR_BADCLASS = "telvora:badClass";            // not a real, full double
constexpr const char* ERR_BADSIZE = "telvora:badSize";              // wrong size or shape
constexpr const char* ERR_BADVALUE = "telvora:badValue";            // a value out of range
constexpr const char* ERR_CONTRADICTION = "telvora:contradiction";  // conditions in conflict
constexpr const char* ERR_NOMEMORY = "telvora:noMemory";            // no memory for the model
constexpr const char* ERR_INTERNAL = "telvora:internal";            // anything unforeseen

// Message text and error identifier of a rejected call.
struct Gwerror {
    char text[240];
    const char* id;  // one of the ERR_ identifiers; nullptr while nothing is rejected
};

// The error of an analysis that the host's interrupt (Ctrl-C) stopped.
constexpr const char* ERR_INTERRUPTED = "telvora:interrupted";

// Warning identifiers: why an analysis gave status 0, and elements it passed over.
constexpr const char* WARN_NOTPOSITIVE = "telvora:notPositiveDefinite";  // failed pivot test
constexpr const char* WARN_NOMEMORY = "telvora:noMemory";        // no memory inside the analysis
constexpr const char* WARN_SKIPPED = "telvora:elementsSkipped";  // elements passed over
constexpr const char* WARN_NOTFINITE = "telvora:notFinite";      // displacements beyond the doubles

// A warning for the user: its identifier and its text.
struct Gwwarning {
    const char* id;
    char text[480];
};

// The warnings about the last analysis (outcome_p() of report/report.h) of a model with
// ndof degrees of freedom per node, into out (room for max); returns their number.  An
// analysis that the interrupt stopped gives none.
int gwwarnings_p(int ndof, Gwwarning* out, int max);

// The module on whose behalf a call is checked: its name in the messages and the
// number of outputs it makes.  telvora makes exactly two; a module with one output
// also takes a call with none (the host's ans).
struct Gwmodule {
    const char* name;
    int outputs;
};
const Gwmodule GWTELVORA = {"telvora", 2};

// The one message of a call of module for which memory ran out, with ERR_NOMEMORY:
// "<name>: Nicht genuegend Speicher fuer FEM-Modell.".
void gwnomemory_p(Gwerror& err, const Gwmodule& module);

// The outcome of a check of the call: passed, or refused (then the message and its
// identifier are set and the store is released, in one place of gateway/convert.cpp).
enum GwCheck { GW_REFUSED = 0, GW_PASSED = 1 };

// Checks the call (nlhs outputs, nrhs inputs, of which the first min(nrhs, GWARGS)
// are described in args), sets the six dimensions, allocates the store and converts
// every argument into its model array.  GW_PASSED = the store holds the model, ready for
// the analysis; GW_REFUSED = the call is rejected, err holds the message and its
// identifier and the store is empty again.  A companion module passes the model's arguments after
// its own leading ones, and its name and output count.
GwCheck gwconvert_p(int nlhs, int nrhs, const Gwarg* args, Gwerror& err,
                    const Gwmodule& module = GWTELVORA);

// Writes u (nnd x ndof, node-major) into out (nnd*ndof doubles) in column order.
void gwresult_p(const double* u, int nnd, int ndof, double* out);

#endif
