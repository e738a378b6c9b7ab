// The entry point of telvora: the host calls it with the outputs it wants and the
// arguments of the call.  It checks and converts the arguments (gateway/convert.cpp),
// runs the analysis and builds the two results; gateway/mexentry.cpp does the rest of
// the host's side (errors, warnings, printing, releasing the store).
#include "gateway/mexentry.h"

#include "analysis/analysis.h"
#include "gateway/gateway.h"
#include "model/model.h"

namespace {

int analyse(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], Gwerror& err)
{
    Gwarg args[GWARGS] = {};
    mexdescribeall_p(nlhs, nrhs, prhs, args);
    if (!gwconvert_p(nlhs, nrhs, args, err)) return 0;
    int status = solvemod_p(storeview_p());
    // Interrupted: an error instead of the outputs.  Otherwise warnings say why the
    // status is 0 and which elements were passed over; the outputs are as always.
    if (!mexoutcome_p(model.ndof, err)) return 0;
    mexanalysis_p(status, plhs);
    return 1;
}

}  // namespace

extern "C" TELVORA_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                           const mxArray* prhs[])
{
    mexrun_p(analyse, nlhs, plhs, nrhs, prhs);
}
