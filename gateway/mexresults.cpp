// Entry point of telvora_results: R = telvora_results(u, <the arguments of telvora>).
// The model's arguments go through the gateway's checks and conversions exactly as in
// a telvora call; u must be the nnd x ndof matrix that telvora returned.  The result
// is one struct of reactions, residual, section forces, stresses and gradients.
//
// As in telvora's entry, every C++ exception is caught here and the host's error
// function is called only after everything has been released.
#include "mex.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include "analysis/results.h"
#include "gateway/gateway.h"
#include "model/memory.h"
#include "model/model.h"

#if defined(_WIN32) && !defined(MATLAB_MEX_FILE)
#define TELVORA_EXPORT __declspec(dllexport)
#else
#define TELVORA_EXPORT
#endif

namespace {

const Gwmodule RESULTS = {"telvora_results", 1};

// The message of a rejected call; module-wide so that it outlives this frame.
Gwerror rejected;

const char* const NOMEMORY = "telvora_results: Nicht genuegend Speicher fuer die Ergebnisse.";
const char* const UNEXPECTED = "Unerwarteter Fehler in telvora_results.";

void describe(const mxArray* a, Gwarg& d)
{
    d.m = mxGetM(a);
    d.n = mxGetN(a);
    d.realdbl = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) ? 1 : 0;
    d.pr = d.realdbl ? mxGetPr(a) : nullptr;
    d.first = d.realdbl && d.m != 0 && d.n != 0 ? mxGetScalar(a) : 0.0;
}

// Copies the displacement argument into the store's u (node-major); 0 with the
// message in rejected when it is not a real nnd x ndof double matrix.
int takeu(const mxArray* a)
{
    Model& md = model;
    const std::size_t nnd = static_cast<std::size_t>(md.nnd);
    const std::size_t ndof = static_cast<std::size_t>(md.ndof);
    if (!(mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a))) {
        std::snprintf(rejected.text, sizeof rejected.text,
                      "Die Verschiebungsmatrix u muss eine reelle, volle double-Matrix sein.");
        return 0;
    }
    if (mxGetM(a) != nnd || mxGetN(a) != ndof) {
        std::snprintf(rejected.text, sizeof rejected.text,
                      "Die Verschiebungsmatrix u hat %.0f x %.0f Eintraege; erwartet wird "
                      "nnd x ndof = %.0f x %.0f, wie telvora sie liefert.",
                      static_cast<double>(mxGetM(a)), static_cast<double>(mxGetN(a)),
                      static_cast<double>(nnd), static_cast<double>(ndof));
        return 0;
    }
    const double* pr = mxGetPr(a);
    for (std::size_t k = 0; k < nnd; ++k)
        for (std::size_t j = 0; j < ndof; ++j) md.u[k * ndof + j] = pr[j * nnd + k];
    return 1;
}

// The struct's fields: name, rows (nodes or elements), columns of the element- or
// node-major array, and the host array's dimensions.
const int NFIELDS = 7;
const char* const FIELDS[NFIELDS] = {"reactions", "residual",      "forces",       "stress",
                                     "nodalstress", "gradient", "nodalgradient"};

}  // namespace

extern "C" TELVORA_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                           const mxArray* prhs[])
{
    const char* error = nullptr;
    double* arrays[NFIELDS] = {};
    mxArray* out = nullptr;
    try {
        Gwarg args[GWARGS] = {};
        // The output count is checked before any argument is looked at.
        const int model_args = nrhs > 0 ? nrhs - 1 : 0;
        const int used = nlhs > 1 ? 0 : model_args < GWARGS ? model_args : GWARGS;
        for (int i = 0; i < used; ++i) describe(prhs[i + 1], args[i]);
        if (!gwconvert_p(nlhs, model_args, args, rejected, RESULTS)) {
            error = rejected.text;
        } else if (!takeu(prhs[0])) {
            error = rejected.text;
        } else {
            Model& md = model;
            const std::size_t nnd = static_cast<std::size_t>(md.nnd);
            const std::size_t nel = static_cast<std::size_t>(md.nel);
            const std::size_t ndof = static_cast<std::size_t>(md.ndof);
            const std::size_t rows[NFIELDS] = {nnd, 1, nel, nel, nnd, nel, nnd};
            const std::size_t cols[NFIELDS] = {ndof, 1, RES_FORCES, RES_STRESS,
                                               RES_NODALSTRESS, 2, 2};
            bool got = true;
            for (int f = 0; f < NFIELDS; ++f) {
                if (f == 1) continue;
                arrays[f] = static_cast<double*>(getmem_p(rows[f] * cols[f], sizeof(double)));
                got = got && arrays[f] != nullptr;
            }
            Results r = {arrays[0], 0.0, arrays[2], arrays[3], arrays[4], arrays[5], arrays[6]};
            if (!got ||
                !results_p(md.ndim, md.ndof, md.npe, md.nep, md.nel, md.nnd, md.xy, md.km,
                           md.et, md.ep, md.kr, md.bk, md.sc, md.sl, md.li, md.pu, md.u, r)) {
                error = NOMEMORY;
            } else {
                out = mxCreateStructMatrix(1, 1, NFIELDS, const_cast<const char**>(FIELDS));
                for (int f = 0; f < NFIELDS; ++f) {
                    mxArray* v;
                    if (f == 3) {
                        const mwSize dims[3] = {static_cast<mwSize>(nel), 3, 9};
                        v = mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL);
                    } else {
                        v = mxCreateDoubleMatrix(static_cast<mwSize>(rows[f]),
                                                 static_cast<mwSize>(cols[f]), mxREAL);
                    }
                    mxSetField(out, 0, FIELDS[f], v);
                    if (f == 1)
                        mxGetPr(v)[0] = r.residual;
                    else
                        gwresult_p(arrays[f], static_cast<int>(rows[f]), static_cast<int>(cols[f]),
                                   mxGetPr(v));
                }
                plhs[0] = out;
                out = nullptr;
            }
        }
    } catch (const std::bad_alloc&) {
        error = NOMEMORY;
    } catch (...) {
        error = UNEXPECTED;
    }
    if (out != nullptr) mxDestroyArray(out);
    for (double* a : arrays) freemem_p(a);
    freemod_p();
    if (error != nullptr) mexErrMsgTxt(error);
}
