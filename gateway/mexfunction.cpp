// The module's entry point: the host calls it with the outputs it wants and the
// arguments of the call.  It describes the arguments for the checks and conversions
// (gateway/convert.cpp), runs the analysis and builds the two results.
//
// Nothing may escape into the host: every C++ exception is caught here, and the
// host's error function is called only outside the try block, when the model has
// been released and no object with a destructor is alive (the host may unwind the
// stack past this frame).
#include "mex.h"

#include <new>

#include "analysis/analysis.h"
#include "gateway/gateway.h"
#include "model/model.h"

// A Windows build outside MATLAB's mex (which exports the entry itself) marks it for
// export from the DLL.
#if defined(_WIN32) && !defined(MATLAB_MEX_FILE)
#define TELVORA_EXPORT __declspec(dllexport)
#else
#define TELVORA_EXPORT
#endif

namespace {

// The message of a rejected call; module-wide so that it outlives this frame.
Gwerror rejected;

const char* const NOMEMORY = "telvora: Nicht genuegend Speicher fuer FEM-Modell.";
const char* const UNEXPECTED = "Unerwarteter Fehler in telvora.";

void describe(const mxArray* a, Gwarg& d)
{
    d.m = mxGetM(a);
    d.n = mxGetN(a);
    d.ndims = static_cast<int>(mxGetNumberOfDimensions(a));
    d.realdbl = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) ? 1 : 0;
    d.pr = d.realdbl ? mxGetPr(a) : nullptr;
    d.first = d.realdbl && d.m != 0 && d.n != 0 ? mxGetScalar(a) : 0.0;
}

}  // namespace

extern "C" TELVORA_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                           const mxArray* prhs[])
{
    const char* error = nullptr;
    try {
        Gwarg args[GWARGS] = {};
        // The output count is checked before any argument is looked at.
        int used = nlhs != 2 ? 0 : nrhs < GWARGS ? nrhs : GWARGS;
        for (int i = 0; i < used; ++i) describe(prhs[i], args[i]);
        if (!gwconvert_p(nlhs, nrhs, args, rejected)) {
            error = rejected.text;
        } else {
            Model& md = model;
            int status =
                solvemod_p(md.ndim, md.ndof, md.npe, md.nep, md.nel, md.nnd, md.xy, md.km, md.et,
                           md.ep, md.kr, md.bk, md.sc, md.sl, md.sw, md.li, md.pu, md.u);
            plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
            mxGetPr(plhs[0])[0] = status == 1 ? 1.0 : 0.0;
            plhs[1] = mxCreateDoubleMatrix(static_cast<mwSize>(md.nnd),
                                           static_cast<mwSize>(md.ndof), mxREAL);
            gwresult_p(md.u, md.nnd, md.ndof, mxGetPr(plhs[1]));
        }
    } catch (const std::bad_alloc&) {
        error = NOMEMORY;
    } catch (...) {
        error = UNEXPECTED;
    }
    freemod_p();
    if (error != nullptr) mexErrMsgTxt(error);
}
