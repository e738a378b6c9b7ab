// The host side shared by every MEX module of the project (telvora and the modules
// beside it): compiled into each module, never into the core library, so that the
// library and its tests need no host.
//
// A module's entry point hands its work to mexrun_p, which attaches the library's
// printer to the host's printing and its interrupt poll to the host's interrupt flag,
// runs the work with every C++ exception caught,
// releases the model store and only then raises the error of a refused call (with its
// identifier) or issues the warnings the work left behind.  The host's error and
// warning functions may unwind the stack past the entry, so they are called only when
// the store is empty and no object with a destructor is alive.
#ifndef TELVORA_GATEWAY_MEXENTRY_H
#define TELVORA_GATEWAY_MEXENTRY_H

#include "gateway/gateway.h"
#include "mex.h"

// The work of one call of a module: makes the outputs and returns 1, or returns 0 for
// a refused call with err holding the message and its identifier.  It may throw.
using MexWork = int (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], Gwerror& err);

// Runs one call of module (see above).  Running out of memory anywhere becomes the
// error ERR_NOMEMORY (gwnomemory_p), any other exception ERR_INTERNAL.
void mexrun_p(MexWork work, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[],
              const Gwmodule& module = GWTELVORA);

// Describes a host array for the checks and conversions of gateway/convert.cpp.
void mexdescribe_p(const mxArray* a, Gwarg& d);

// Describes the arguments that a call can use (at most GWARGS); none when the number
// of outputs is not 2, which is checked before any argument is looked at.
void mexdescribeall_p(int nlhs, int nrhs, const mxArray* prhs[], Gwarg args[GWARGS]);

// Leaves a warning (identifier and text, both copied) for mexrun_p to issue after the
// call; at most MEXWARNINGS per call, further ones are dropped.
const int MEXWARNINGS = 8;
void mexwarn_p(const char* id, const char* text);

// After an analysis: 0 with err set (ERR_INTERRUPTED) when the host's interrupt stopped
// it; otherwise leaves the warnings about it (gwwarnings_p, a model of ndof degrees of
// freedom per node) for mexrun_p and returns 1.
int mexoutcome_p(int ndof, Gwerror& err);

// The two outputs of an analysis in the host's layout: the status as a 1 x 1 matrix
// and the store's u as an nnd x ndof matrix in column order.
void mexanalysis_p(int status, mxArray* plhs[]);

// A Windows build outside MATLAB's mex (which exports the entry itself) marks the entry
// point of each module for export from its DLL.
#if defined(_WIN32) && !defined(MATLAB_MEX_FILE)
#define TELVORA_EXPORT __declspec(dllexport)
#else
#define TELVORA_EXPORT
#endif

// 1 when the host has an interrupt (Ctrl-C) pending, which it then takes as handled:
// the call ends with ERR_INTERRUPTED instead.  A host without an interrupt flag (the
// MEX stand-in of the tests) never has one.  mexrun_p hands it to the library's poll.
int mexinterrupted_p();

#endif
