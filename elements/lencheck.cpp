// The length check that the two-node line elements share.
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
    elementtexts_p("Element wird nicht verwendet!", model.msgbuf);
    skipel_p(elnum, SKIP_LENGTH);
    return 0;
}
