// Entry point of telvora_results: R = telvora_results(u, <the arguments of telvora>).
// The model's arguments go through the gateway's checks and conversions exactly as in
// a telvora call; u must be the nnd x ndof matrix that telvora returned.  The result
// is one struct of reactions, residual, section forces, stresses and gradients;
// gateway/mexentry.cpp does the rest of the host's side.
#include "gateway/mexentry.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include "analysis/results.h"
#include "gateway/gateway.h"
#include "model/model.h"

namespace {

const Gwmodule RESULTS = {"telvora_results", 1};

// The struct's fields, in this order.
const int NFIELDS = 7;
const char* FIELDS[NFIELDS] = {"reactions",   "residual", "forces",       "stress",
                               "nodalstress", "gradient", "nodalgradient"};

int nomemory(Gwerror& err)
{
    err.id = ERR_NOMEMORY;
    std::snprintf(err.text, sizeof err.text, "Nicht genuegend Speicher fuer die Ergebnisse.");
    return 0;
}

// Copies the displacement argument into the store's u (node-major); 0 with the
// message in err when it is not a real nnd x ndof double matrix.
int takeu(const mxArray* a, Gwerror& err)
{
    Model& md = model;
    const std::size_t nnd = static_cast<std::size_t>(md.nnd);
    const std::size_t ndof = static_cast<std::size_t>(md.ndof);
    Gwarg d;
    mexdescribe_p(a, d);
    if (!d.realdbl) {
        err.id = ERR_BADCLASS;
        std::snprintf(err.text, sizeof err.text,
                      "Die Verschiebungsmatrix u muss eine reelle, volle double-Matrix sein.");
        return 0;
    }
    if (d.m != nnd || d.n != ndof) {
        err.id = ERR_BADSIZE;
        std::snprintf(err.text, sizeof err.text,
                      "Die Verschiebungsmatrix u hat %.0f x %.0f Eintraege; erwartet wird "
                      "nnd x ndof = %.0f x %.0f, wie telvora sie liefert.",
                      static_cast<double>(d.m), static_cast<double>(d.n), static_cast<double>(nnd),
                      static_cast<double>(ndof));
        return 0;
    }
    for (std::size_t k = 0; k < nnd; ++k)
        for (std::size_t j = 0; j < ndof; ++j) md.u[k * ndof + j] = d.pr[j * nnd + k];
    return 1;
}

// A new struct with every field as an uninitialised double array of its size
// (rows x cols; the stresses rows x 3 x 9); the fields' data in data.
mxArray* makestruct(const std::size_t rows[], const std::size_t cols[], double* data[])
{
    mxArray* out = mxCreateStructMatrix(1, 1, NFIELDS, FIELDS);
    try {
        for (int f = 0; f < NFIELDS; ++f) {
            mxArray* v;
            if (f == 3) {
                const mwSize dims[3] = {static_cast<mwSize>(rows[f]), 3, 9};
                v = mxCreateUninitNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL);
            } else {
                v = mxCreateUninitNumericMatrix(static_cast<mwSize>(rows[f]),
                                                static_cast<mwSize>(cols[f]), mxDOUBLE_CLASS,
                                                mxREAL);
            }
            mxSetField(out, 0, FIELDS[f], v);
            data[f] = mxGetPr(v);
        }
    } catch (...) {
        mxDestroyArray(out);
        throw;
    }
    return out;
}

int evaluate(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], Gwerror& err)
{
    // The output count is checked before any argument is looked at.
    Gwarg args[GWARGS] = {};
    const int given = nrhs > 0 ? nrhs - 1 : 0;
    const int used = nlhs > 1 ? 0 : given < GWARGS ? given : GWARGS;
    for (int i = 0; i < used; ++i) mexdescribe_p(prhs[i + 1], args[i]);
    if (!gwconvert_p(nlhs, given, args, err, RESULTS)) return 0;
    if (!takeu(prhs[0], err)) return 0;

    const Model& md = model;
    const std::size_t nnd = static_cast<std::size_t>(md.nnd);
    const std::size_t nel = static_cast<std::size_t>(md.nel);
    const std::size_t rows[NFIELDS] = {nnd, 1, nel, nel, nnd, nel, nnd};
    const std::size_t cols[NFIELDS] = {
        static_cast<std::size_t>(md.ndof), 1, RES_FORCES, RES_STRESS, RES_NODALSTRESS, 2, 2};
    double* data[NFIELDS];
    mxArray* out = nullptr;
    try {
        out = makestruct(rows, cols, data);
    } catch (const std::bad_alloc&) {
        return nomemory(err);
    }
    Results r = {data[0], 0.0, data[2], data[3], data[4], data[5], data[6]};
    if (!results_p(md.ndim, md.ndof, md.npe, md.nep, md.nel, md.nnd, md.xy, md.km, md.et, md.ep,
                   md.kr, md.bk, md.sc, md.sl, md.li, md.pu, md.u, r)) {
        mxDestroyArray(out);
        return nomemory(err);
    }
    data[1][0] = r.residual;
    plhs[0] = out;
    return 1;
}

}  // namespace

extern "C" TELVORA_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                           const mxArray* prhs[])
{
    mexrun_p(evaluate, nlhs, plhs, nrhs, prhs, RESULTS);
}
