// The host side shared by every MEX module (see mexentry.h).
#include "gateway/mexentry.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "model/model.h"
#include "report/report.h"

// The host's interrupt flag, chosen when the module is built for its host.  Neither is
// part of the MEX interface proper, so each is declared here, the one place that
// knows of it.
#if defined(TELVORA_HOST_OCTAVE)
#include <csignal>
// Octave's flag: > 0 while a Ctrl-C is pending (exported by liboctave).
extern "C" std::sig_atomic_t octave_interrupt_state;
#elif defined(MATLAB_MEX_FILE)
// MATLAB's flag, from its utility library libut.
extern "C" bool utIsInterruptPending(void);
extern "C" bool utSetInterruptPending(bool);
#endif

namespace {

// The error and the warnings of the current call; module-wide so that they outlive
// the frame that the host's error function may unwind.
Gwerror error;
Gwwarning warnings[MEXWARNINGS];
int nwarnings = 0;

void hostprint(const char* text) { mexPrintf("%s", text); }

void seterror(const char* id, const char* text)
{
    error.id = id;
    std::snprintf(error.text, sizeof error.text, "%s", text);
}

}  // namespace

int mexinterrupted_p()
{
#if defined(TELVORA_HOST_OCTAVE)
    if (octave_interrupt_state <= 0) return 0;
    octave_interrupt_state = 0;
    return 1;
#elif defined(MATLAB_MEX_FILE)
    if (!utIsInterruptPending()) return 0;
    utSetInterruptPending(false);
    return 1;
#else
    return 0;
#endif
}

void mexdescribe_p(const mxArray* a, Gwarg& d)
{
    d.m = mxGetM(a);
    d.n = mxGetN(a);
    d.ndims = static_cast<int>(mxGetNumberOfDimensions(a));
    d.realdbl = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) ? 1 : 0;
    d.pr = d.realdbl ? mxGetPr(a) : nullptr;
    d.first = d.realdbl && d.m != 0 && d.n != 0 ? mxGetScalar(a) : 0.0;
}

void mexdescribeall_p(int nlhs, int nrhs, const mxArray* prhs[], Gwarg args[GWARGS])
{
    int used = nlhs != 2 ? 0 : nrhs < GWARGS ? nrhs : GWARGS;
    for (int i = 0; i < used; ++i) mexdescribe_p(prhs[i], args[i]);
}

void mexwarn_p(const char* id, const char* text)
{
    if (nwarnings >= MEXWARNINGS) return;
    Gwwarning& w = warnings[nwarnings++];
    w.id = id;
    std::snprintf(w.text, sizeof w.text, "%s", text);
}

int mexoutcome_p(int ndof, Gwerror& err)
{
    if (outcome_p().interrupted) {
        err.id = ERR_INTERRUPTED;
        std::snprintf(err.text, sizeof err.text, "%s", "Die Berechnung wurde abgebrochen.");
        return 0;
    }
    Gwwarning found[MEXWARNINGS];
    int count = gwwarnings_p(ndof, found, MEXWARNINGS - nwarnings);
    for (int i = 0; i < count; ++i) mexwarn_p(found[i].id, found[i].text);
    return 1;
}

void mexanalysis_p(int status, mxArray* plhs[])
{
    const Model& md = model;
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(plhs[0])[0] = status == 1 ? 1.0 : 0.0;
    plhs[1] =
        mxCreateDoubleMatrix(static_cast<mwSize>(md.nnd), static_cast<mwSize>(md.ndof), mxREAL);
    gwresult_p(md.u, md.nnd, md.ndof, mxGetPr(plhs[1]));
}

void mexrun_p(MexWork work, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[],
              const Gwmodule& module)
{
    bool refused = false;
    nwarnings = 0;
    setprinter_p(hostprint);
    setinterrupt_p(mexinterrupted_p);
    try {
        error.text[0] = '\0';
        error.id = nullptr;
        refused = work(nlhs, plhs, nrhs, prhs, error) == 0;
    } catch (const std::bad_alloc&) {
        gwnomemory_p(error, module);
        refused = true;
    } catch (...) {
        seterror(ERR_INTERNAL, "Unerwarteter Fehler in telvora.");
        refused = true;
    }
    freemod_p();
    setprinter_p(nullptr);
    setinterrupt_p(nullptr);
    if (refused) {
        nwarnings = 0;
        mexErrMsgIdAndTxt(error.id != nullptr ? error.id : ERR_INTERNAL, "%s", error.text);
        return;
    }
    // A warning turned into an error by the user ends the call here, as it should.
    int count = nwarnings;
    nwarnings = 0;
    for (int i = 0; i < count; ++i) mexWarnMsgIdAndTxt(warnings[i].id, "%s", warnings[i].text);
}
