// The analysis driver: one linear static analysis from the model arrays to the
// displacements u, in a fixed order of steps.
#include "analysis/analysis.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "equations/equations.h"
#include "model/memory.h"
#include "model/model.h"
#include "report/report.h"

namespace {

// Processor time in seconds.
double stamp() { return static_cast<double>(std::clock()) / static_cast<double>(CLOCKS_PER_SEC); }

// Ends a failed analysis: the failure notification, then the band system is released.
int stop(int message, double* band, double* rhs)
{
    failure_p(message);
    outcome_p().stopped = message;
    freemem_p(band);
    freemem_p(rhs);
    return 0;
}

// Ends an analysis that the host's interrupt stopped: no notification, the band system
// is released.
int interrupted(double* band, double* rhs)
{
    outcome_p().interrupted = 1;
    freemem_p(band);
    freemem_p(rhs);
    return 0;
}

// Keeps the failed pivot test in the outcome, with the coupled group of its equation
// (li in master form).
void notpositive(const DecompFailure& why, const int* li, int n)
{
    AnalysisOutcome& o = outcome_p();
    o.row = why.row;
    o.reason = why.reason;
    o.pivot = why.pivot;
    o.smallest = why.smallest;
    if (why.row < 0 || why.row >= n) return;
    const int master = mastereq_p(li, why.row);
    // A group's master is its highest equation, so equation 0 is never one (and its
    // slaves' value 0 is that of every uncoupled equation).
    int members = 1;
    if (master > 0)
        for (int i = 0; i < master; ++i)
            if (li[i] == master) ++members;
    if (members > 1) {
        o.master = master;
        o.members = members;
    }
}

// 1 when the n displacements are all finite; otherwise u is cleared and 0 returned.
int allfinite(double* u, int n)
{
    for (int i = 0; i < n; ++i) {
        if (std::isfinite(u[i])) continue;
        for (int k = 0; k < n; ++k) u[k] = 0.0;
        return 0;
    }
    return 1;
}

// The band of rows x width doubles, zero-filled; null when it is not obtained or when it
// is larger than the memory a block may have (touching it could end the whole process).
double* getband(std::size_t rows, std::size_t width)
{
    const std::uint64_t entries = static_cast<std::uint64_t>(rows) * width;
    if (entries > memlimit_p() / sizeof(double)) return nullptr;
    return static_cast<double*>(getmem_p(static_cast<std::size_t>(entries), sizeof(double)));
}

// The displacements from the factorised band: the substitution, each coupled slave's
// value from its master (in the frame the solver used), the skew back-rotation.  0 when
// the host's interrupt stopped the substitution; u is then all zero.
int displacements(const double* band, const double* rhs, const ModelView& m, int n, int hbw)
{
    double* u = m.u;
    subst_p(band, rhs, u, n, hbw, 1);
    if (stop_p()) {
        for (int i = 0; i < n; ++i) u[i] = 0.0;  // a part of a solution is none
        return 0;
    }
    for (int i = 0; i < n; ++i) u[i] = u[mastereq_p(m.li, i)];
    if (m.ndim == 2) rotback_p(u, m.nnd, m.ndof, m.sl, m.sw);
    return 1;
}

}  // namespace

ModelView storeview_p()
{
    const Model& md = model;
    return ModelView{md.ndim, md.ndof, md.npe, md.nep, md.nel, md.nnd, md.xy, md.km, md.et,
                     md.ep,   md.kr,   md.bk,  md.sc,  md.sl,  md.sw,  md.li, md.pu, md.u};
}

void conditions_p(double* band, double* rhs, const ModelView& m, int hbw)
{
    if (m.ndim == 2) rotsk_p(band, rhs, hbw, m.nnd, m.ndof, m.sl, m.sw);
    // D is taken before the springs are added, and the springs before the conditions
    // are imposed: an imposed equation keeps exactly its value.
    const double D = springs_p(band, hbw, m.sc, m.nnd, m.ndof, m.li);
    imposebc_p(band, rhs, hbw, m.kr, m.nnd, m.ndof, m.li, m.pu, D);
}

int solvemod_p(const ModelView& m)
{
    const int ndim = m.ndim, ndof = m.ndof, npe = m.npe, nep = m.nep, nel = m.nel, nnd = m.nnd;
    const double *xy = m.xy, *ep = m.ep, *bk = m.bk;
    const int *km = m.km, *et = m.et;
    int* li = m.li;
    clearoutcome_p();
    clearstop_p();
    // Labels to master form; convli_p has notified a failure itself.
    if (convli_p(li, nnd, ndof) == 0) {
        outcome_p().stopped = MSG_NOCONVLI;
        return 0;
    }

    int n = 0;
    model.hbw = calchbw_p(km, et, li, nel, npe, ndof, nnd, n);
    model.n = n;
    const int hbw = model.hbw;
    outcome_p().n = n;
    outcome_p().hbw = hbw;
    phase_p(PHASE_SIZES);

    // A model without equations prints its phases but has nothing to assemble or solve.
    const bool empty = n <= 0 || hbw <= 0;
    const std::size_t rows = n > 0 ? static_cast<std::size_t>(n) : 0;
    const std::size_t width = hbw > 0 ? static_cast<std::size_t>(hbw) : 0;

    double* band = getband(rows, width);
    double* rhs = static_cast<double*>(getmem_p(rows, sizeof(double)));
    if (band == nullptr || rhs == nullptr) return stop(MSG_NOBAND, band, rhs);

    // A nodal load given on a coupled slave goes to its master.
    if (!empty) copybk_p(bk, rhs, n, li);
    sizes_p(n, &model.hbw);

    phase_p(PHASE_ASSEMBLY);
    model.t0 = stamp();
    if (!empty &&
        assemk_p(band, rhs, n, hbw, nel, nnd, ndim, ndof, npe, nep, xy, km, et, ep, li) == 0)
        return stop_p() ? interrupted(band, rhs) : stop(MSG_ASSEMBLY, band, rhs);
    model.t_assembly = stamp() - model.t0;
    phase_p(PHASE_ASSEMBLED);

    if (!empty) conditions_p(band, rhs, m, hbw);

    phase_p(PHASE_SOLVING);
    model.t0 = stamp();
    DecompFailure why{};
    if (!empty && decomp_p(band, n, hbw, PIVOT_RATIO, &why) == 0) {
        if (stop_p()) return interrupted(band, rhs);
        notpositive(why, li, n);
        return stop(MSG_NOTPOSITIVE, band, rhs);
    }
    model.t_solve = stamp() - model.t0;
    phase_p(PHASE_SOLVED);

    if (!empty && !displacements(band, rhs, m, n, hbw)) return interrupted(band, rhs);
    // Loads far beyond the stiffnesses overflow the doubles: that is no solution.
    if (!empty && !allfinite(m.u, n)) return stop(MSG_NOTFINITE, band, rhs);

    restli_p(li, nnd, ndof);  // a failure here does not change the outcome
    freemem_p(band);
    freemem_p(rhs);
    return 1;
}
