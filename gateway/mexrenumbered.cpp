// The entry point of telvora_renumbered: the call of telvora, checked and converted
// the same way (gateway/convert.cpp), analysed with the nodes renumbered for a narrow
// band (analysis/renumber.cpp), u returned in the caller's numbering.
#include "gateway/mexentry.h"

#include "analysis/renumber.h"
#include "gateway/gateway.h"
#include "model/model.h"

namespace {

void hostline(const char* text) { mexPrintf("%s", text); }

int analyse(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], Gwerror& err)
{
    Gwarg args[GWARGS] = {};
    mexdescribeall_p(nlhs, nrhs, prhs, args);
    if (!gwconvert_p(nlhs, nrhs, args, err)) return 0;
    int hbwuser = 0, hbwnew = 0;
    const int status = solverenum_p(storeview_p(), hostline, hbwuser, hbwnew);
    // Interrupted: an error instead of the outputs; otherwise the warnings of telvora,
    // naming nodes and equations in the caller's numbering.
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
