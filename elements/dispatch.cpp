// Element dispatcher: the element table, the automatic type selection, gathering an
// element's data from the model arrays, and the user-element hook.
#include <cstddef>
#include <cstdint>

#include "elements/elements.h"
#include "report/report.h"

namespace {

// The library's types with their sizes: coordinates read per node, DOFs per node,
// nodes, parameters.  The automatic selection picks the row whose sizes are the
// model's; an explicit code needs a model at least as large.
const ElementType types[] = {
    {10, 2, 2, 2, 1, elem10_p},       {11, 2, 2, 2, 2, elem11_p},
    {15, 1, 2, 2, 3, elem15_p},       {17, 1, 2, 2, 4, elem17_p},
    {10015, 1, 2, 2, 2, elem10015_p}, {20, 2, 3, 2, 4, elem20_p},
    {10020, 2, 3, 2, 3, elem10020_p}, {110, 3, 3, 2, 1, elem110_p},
    {120, 3, 6, 2, 6, elem120_p},     {1036, 2, 2, 3, 3, elem1036_p},
    {1037, 2, 2, 4, 3, elem1037_p},   {1416, 2, 2, 8, 3, elem1416_p},
    {2036, 2, 1, 6, 0, elem2036_p},
};

// The most nodes of any type: the size of the gathered coordinate arrays.
constexpr int maxnodes = 8;

UserElementRoutine user_routine = nullptr;

// True when a model of these sizes can hold the type: element buffers, the counted
// km positions, the coordinates of xy and the element's ep row.
bool fits(const ElementType& t, int ndim, int ndof, int npe, int nep, int counted)
{
    return t.ndof <= ndof && t.npe <= npe && t.npe <= counted && t.ndim <= ndim && t.nep <= nep;
}

// Node positions that the band profile counted for an element of this et row.
int counted_nodes(const int* row, int npe) { return row[0] != 0 ? row[1] : npe; }

}  // namespace

const ElementType* eltype_p(int code)
{
    for (const ElementType& t : types)
        if (t.code == code) return &t;
    return nullptr;
}

int findtyp_p(int ndim, int ndof, int npe, int nep)
{
    for (const ElementType& t : types)
        if (t.ndim == ndim && t.ndof == ndof && t.npe == npe && t.nep == nep) return t.code;
    return 0;
}

void gathel_p(const ElementType& t, int elnum, const double* xy, const int* km, int npe, int ndim,
              double* ex, double* ey, double* ez)
{
    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * static_cast<std::size_t>(npe);
    double* out[3] = {ex, ey, ez};
    for (int a = 0; a < t.npe; ++a) {
        const double* p =
            xy + static_cast<std::size_t>(nodes[a] - 1) * static_cast<std::size_t>(ndim);
        for (int c = 0; c < 3; ++c)
            if (out[c] != nullptr) out[c][a] = c < t.ndim ? p[c] : 0.0;
    }
}

void setuserel_p(UserElementRoutine routine) { user_routine = routine; }

int userel_p(TELVORA_ELEMENT_ARGS)
{
    if (user_routine)
        return user_routine(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me);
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
    const int counted = counted_nodes(row, npe);

    for (int pass = 0; pass < 2; ++pass) {
        if (const ElementType* t = eltype_p(code)) {
            // A type that would reach past the element buffers, the counted km
            // positions, the coordinates of xy or the element's ep row is refused
            // before anything is read.
            if (!fits(*t, ndim, ndof, npe_model, nep, counted)) {
                skipel_p(elnum, SKIP_MISFIT);
                return 0;
            }
            ndof_e = t->ndof;
            npe_e = t->npe;
            double ex[maxnodes], ey[maxnodes], ez[maxnodes];
            gathel_p(*t, elnum, xy, km, npe, ndim, ex, ey, ez);
            const double* par =
                ep + static_cast<std::size_t>(elnum - 1) * static_cast<std::size_t>(nep);
            return t->routine(elnum, ex, ey, ez, par, Ke, fe, Me);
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

std::uint64_t elsize_p(int elnum, const int* et, int ndim, int ndof, int npe, int nep)
{
    const int* row = et + static_cast<std::size_t>(elnum - 1) * 5;
    const int code = row[0];
    if (const ElementType* t = eltype_p(code))
        return fits(*t, ndim, ndof, npe, nep, counted_nodes(row, npe))
                   ? static_cast<std::uint64_t>(t->ndof) * static_cast<std::uint64_t>(t->npe)
                   : 0;
    // Other codes reach the user hook, which may report up to the model's sizes; code
    // 0 may also select the type of the model's sizes.
    std::uint64_t most = 0;
    if (user_routine != nullptr || (code == 0 && findtyp_p(ndim, ndof, npe, nep) != 0))
        most = static_cast<std::uint64_t>(ndof < 0 ? 0 : ndof) *
               static_cast<std::uint64_t>(npe < 0 ? 0 : npe);
    return most;
}
