// Local equations of the line elements, for section forces from a solution.
#include "elements/elements.h"

int linelocal_p(int code, const double* ex, const double* ey, const double* ez, const double* ep,
                LineLocal& out)
{
    switch (code) {
    case 10:
    case 11:
    case 110: return barlocal_p(code, ex, ey, ez, ep, out);
    case 15:
    case 17:
    case 10015: return beamlocal_p(code, ex, ep, out);
    case 20:
    case 10020: return framelocal_p(code, ex, ey, ep, out);
    case 120: return frame3local_p(ex, ey, ez, ep, out);
    default: return 0;
    }
}
