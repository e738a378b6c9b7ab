// Element dispatcher: chooses the element routine from the type code or from the
// model's dimensions, and the user-element hook.
#include <cstddef>

#include "elements/elements.h"
#include "report/report.h"

namespace {

using ElementRoutine = int (*)(TELVORA_ELEMENT_ARGS);

// What the dispatcher knows of each type: its routine, the sizes it reports, how
// many coordinates per node and how many parameters it reads.
struct ElementType {
    int code;
    ElementRoutine routine;
    int ndof_e;
    int npe_e;
    int coords;
    int params;
};

const ElementType types[] = {
    {10, elem10_p, 2, 2, 2, 1},       {11, elem11_p, 2, 2, 2, 2},
    {15, elem15_p, 2, 2, 1, 3},       {17, elem17_p, 2, 2, 1, 4},
    {10015, elem10015_p, 2, 2, 1, 2}, {20, elem20_p, 3, 2, 2, 4},
    {10020, elem10020_p, 3, 2, 2, 3}, {110, elem110_p, 3, 2, 3, 1},
    {120, elem120_p, 6, 2, 3, 6},     {1036, elem1036_p, 2, 3, 2, 3},
    {1037, elem1037_p, 2, 4, 2, 3},   {1416, elem1416_p, 2, 8, 2, 3},
    {2036, elem2036_p, 1, 6, 2, 0},
};

const ElementType* find_type(int code)
{
    for (const ElementType& t : types)
        if (t.code == code) return &t;
    return nullptr;
}

UserElementRoutine user_routine = nullptr;

}  // namespace

void setuserel_p(UserElementRoutine routine) { user_routine = routine; }

int userel_p(TELVORA_ELEMENT_ARGS)
{
    if (user_routine)
        return user_routine(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me);
    return 0;
}

int findtyp_p(int ndim, int ndof, int npe, int nep)
{
    static const int table[][5] = {
        {1, 2, 2, 2, 10015}, {1, 2, 2, 3, 15},   {1, 2, 2, 4, 17},   {2, 1, 6, 0, 2036},
        {2, 2, 2, 1, 10},    {2, 2, 2, 2, 11},   {2, 2, 3, 3, 1036}, {2, 2, 4, 3, 1037},
        {2, 2, 8, 3, 1416},  {2, 3, 2, 3, 10020}, {2, 3, 2, 4, 20},  {3, 3, 2, 1, 110},
        {3, 6, 2, 6, 120},
    };
    for (const auto& r : table)
        if (r[0] == ndim && r[1] == ndof && r[2] == npe && r[3] == nep) return r[4];
    return 0;
}

int elemk_p(int elnum, const double* xy, const int* km, const int* et, const double* ep,
            int npe, int ndim, int& ndof_e, int& npe_e, int nep, double* Ke, double* fe,
            double* Me)
{
    const int* row = et + static_cast<std::size_t>(elnum - 1) * 5;
    int code = row[0];
    // The model's sizes, as preset by the caller.
    const int ndof = ndof_e;
    const int npe_model = npe_e;
    // Node positions that the band profile counted for this element.
    const int counted = row[0] != 0 ? row[1] : npe;

    for (int pass = 0; pass < 2; ++pass) {
        if (const ElementType* t = find_type(code)) {
            // A type that would reach past the element buffers, the counted km
            // positions, the coordinates of xy or the element's ep row is refused
            // before it runs.
            if (t->ndof_e > ndof || t->npe_e > npe_model || t->npe_e > counted ||
                t->coords > ndim || t->params > nep) {
                skipel_p(elnum, SKIP_MISFIT);
                return 0;
            }
            return t->routine(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me);
        }
        if (userel_p(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me) != 0)
            return 1;
        if (code == 0) {
            code = findtyp_p(ndim, ndof_e, npe_e, nep);
            if (code == 0) break;
        }
    }
    skipel_p(elnum, SKIP_UNKNOWN_TYPE);
    return 0;
}
