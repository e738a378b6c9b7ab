// The entry point of telvora: the host calls it with the outputs it wants and the
// arguments of the call.  It checks and converts the arguments (gateway/convert.cpp),
// runs the analysis and builds the two results; gateway/mexentry.cpp does the rest of
// the host's side (errors, warnings, printing, releasing the store).
#include "gateway/mexentry.h"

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

int analyse(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], Gwerror& err)
{
    Gwarg args[GWARGS] = {};
    mexdescribeall_p(nlhs, nrhs, prhs, args);
    if (!gwconvert_p(nlhs, nrhs, args, err)) return 0;
    Model& md = model;
    int status = solvemod_p(storeview_p());
    // Interrupted: an error instead of the outputs.  Otherwise warnings say why the
    // status is 0 and which elements were passed over; the outputs are as always.
    if (!mexoutcome_p(md.ndof, err)) return 0;
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(plhs[0])[0] = status == 1 ? 1.0 : 0.0;
    plhs[1] =
        mxCreateDoubleMatrix(static_cast<mwSize>(md.nnd), static_cast<mwSize>(md.ndof), mxREAL);
    gwresult_p(md.u, md.nnd, md.ndof, mxGetPr(plhs[1]));
    return 1;
}

}  // namespace

extern "C" TELVORA_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                           const mxArray* prhs[])
{
    mexrun_p(analyse, nlhs, plhs, nrhs, prhs);
}
