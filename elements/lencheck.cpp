// Checks shared by the two-node line elements: the element length and whether the
// element fits the model's element buffers and arrays.
#include <cstdio>

#include "elements/elements.h"
#include "model/model.h"
#include "report/report.h"

int lencheck_p(int elnum, double L)
{
    // Written so that a length that is not a number fails as well.
    if (L >= 1e-8) return 1;
    std::snprintf(model.msgbuf, sizeof model.msgbuf, "Element%6ld hat die L\xe4" "nge%12.6g",
                  static_cast<long>(elnum), L);
    msg_p("Element wird nicht verwendet!", model.msgbuf);
    skipel_p(elnum, SKIP_LENGTH);
    return 0;
}

int linefit_p(int ndof, int npe, int ndim, int nep, int ndof_need, int npe_need,
              int ndim_need, int nep_need)
{
    // The buffers hold (ndof*npe)^2 and ndof*npe doubles, the element reads the
    // first npe_need entries of its km row, ndim_need coordinates per node and
    // nep_need parameters of its ep row.
    return ndof >= ndof_need && npe >= npe_need && ndim >= ndim_need && nep >= nep_need;
}
