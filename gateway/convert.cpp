// Checks and conversions of the gateway: from the arguments of one call to the model
// store.  The checks run in a fixed order and the first failing one decides the
// message; on every rejection the store is released before returning.
#include "gateway/gateway.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/memory.h"
#include "model/model.h"

namespace {

typedef unsigned long long u64;

// The German name of each matrix argument, as it appears in the messages.
const char* const NAME_XY = "Koordinatenmatrix xy";
const char* const NAME_KM = "Koinzidenzmatrix km";
const char* const NAME_EP = "Elementparametermatrix ep";
const char* const NAME_KR = "Randbedingungsmatrix kr";
const char* const NAME_BK = "Belastungsmatrix bk";
const char* const NAME_SC = "Federsteifigkeitsmatrix sc";
const char* const NAME_LI = "Matrix der identischen Verschiebungen li";
const char* const NAME_PU = "Matrix der vorgeschriebenen Verschiebungen pu";
const char* const NAME_ET = "Matrix der Elementtypen et";
const char* const NAME_SL = "Matrix der Schraeglager sl";
const char* const NAME_SW = "Matrix der Schraeglagerwinkel sw";

const char* const DIMNAME[6] = {"ndim", "ndof", "npe", "nep", "nel", "nnd"};

// The model matrices by their position counted from xy.
const char* const MATNAME[11] = {NAME_XY, NAME_KM, NAME_EP, NAME_KR, NAME_BK, NAME_SC,
                                 NAME_LI, NAME_PU, NAME_ET, NAME_SL, NAME_SW};

// Every refusal ends here: the identifier is set (the text already is) and the store
// is released.
GwCheck refuse(Gwerror& err, const char* id)
{
    err.id = id;
    freemod_p();
    return GW_REFUSED;
}

GwCheck fail(Gwerror& err, const char* id, const char* text)
{
    std::snprintf(err.text, sizeof err.text, "%s", text);
    return refuse(err, id);
}

GwCheck failname(Gwerror& err, const char* id, const char* before, const char* name,
                 const char* after)
{
    std::snprintf(err.text, sizeof err.text, "%s%s%s", before, name, after);
    return refuse(err, id);
}

// A refusal whose text is composed from a format.
GwCheck refusef(Gwerror& err, const char* id, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(err.text, sizeof err.text, format, ap);
    va_end(ap);
    return refuse(err, id);
}

// The messages shared by several arguments.
GwCheck notdouble(Gwerror& err, const char* name)
{
    return failname(err, ERR_BADCLASS, "Die ", name, " muss eine reelle, volle double-Matrix sein.");
}
GwCheck tooshort(Gwerror& err, const char* name)
{
    return failname(err, ERR_BADSIZE, "Anzahl der Elemente der ", name, " ist zu klein.");
}
GwCheck badvalue(Gwerror& err, const char* name)
{
    return failname(err, ERR_BADVALUE, "Ungueltiger Zahlenwert in der ", name, ".");
}
// The messages that name the module.
GwCheck nomemory(Gwerror& err, const Gwmodule& module)
{
    gwnomemory_p(err, module);
    return refuse(err, ERR_NOMEMORY);
}
GwCheck toolarge(Gwerror& err, const char* module)
{
    return failname(err, ERR_BADSIZE, "Die Modelldimensionen sind zu gross fuer ", module, ".");
}

// m x n holds exactly want entries (without forming a product that could wrap).
bool holds(std::size_t m, std::size_t n, u64 want)
{
    if (m == 0 || n == 0) return want == 0;
    return static_cast<u64>(m) <= want / n && static_cast<u64>(m) * n == want;
}

// m x n holds at least want entries.
bool holdsatleast(std::size_t m, std::size_t n, u64 want)
{
    if (m == 0 || n == 0) return want == 0;
    return static_cast<u64>(m) >= (want + n - 1) / n;
}

// The integer conversion of a matrix entry: add 0.1 and truncate toward zero.  false
// when the result is no 32-bit int (not a number, infinite or out of range).
bool toint(double x, int& out)
{
    double s = x + 0.1;
    if (!(s > -2147483649.0 && s < 2147483648.0)) return false;
    out = static_cast<int>(s);
    return true;
}

// A scalar-form dimension: the value truncated toward zero, without the 0.1.
bool todim(double x, int& out)
{
    if (!(x > -1.0 && x < 2147483648.0)) return false;
    out = static_cast<int>(x);
    return true;
}

// Which doubles a conversion refuses: none, NaN and +-Inf, or +-Inf only (in pu a NaN
// prescribes nothing).
enum Finite { ANYVALUE, FINITE, NOTINFINITE };

bool allowed(double x, Finite rule)
{
    if (rule == FINITE) return std::isfinite(x);
    if (rule == NOTINFINITE) return !std::isinf(x);
    return true;
}

// A value refused by its rule; row is 1-based (the node or element).
GwCheck notfinite(Gwerror& err, std::size_t row, const char* name)
{
    return refusef(err, ERR_BADVALUE, "Nicht endlicher Zahlenwert in Zeile %ld der %s.",
                   static_cast<long>(row), name);
}

// An optional argument given as a 0 x 0 double matrix counts as not given.
bool empty(const Gwarg& a) { return a.realdbl && a.m == 0 && a.n == 0; }

// The generic conversion of a matrix argument into a model array of rows x cols
// entries: ints when ia is given, doubles into da otherwise, each double checked by
// rule.  keeporder keeps the host's column order for a matrix (the coupling labels).
GwCheck convert(const Gwarg& a, const char* name, int rows, int cols, double* da, int* ia,
                bool keeporder, Gwerror& err, Finite rule = ANYVALUE)
{
    if (!a.realdbl) return notdouble(err, name);
    u64 total = static_cast<u64>(rows) * static_cast<u64>(cols);
    if (!holds(a.m, a.n, total))
        return failname(err, ERR_BADSIZE, "Anzahl der Elemente der ", name,
                        " ist nicht korrekt.");
    bool vector = a.m == 1 || a.n == 1;
    if (!vector && a.n != static_cast<std::size_t>(cols))
        return failname(err, ERR_BADSIZE, "Falsche Spaltenanzahl der ", name, ".");
    bool transpose = !vector && !keeporder;
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
        for (std::size_t q = 0; q < static_cast<std::size_t>(cols); ++q) {
            std::size_t to = r * cols + q;
            std::size_t from = transpose ? q * rows + r : to;
            if (ia == nullptr) {
                if (!allowed(a.pr[from], rule)) return notfinite(err, r + 1, name);
                da[to] = a.pr[from];
            } else if (!toint(a.pr[from], ia[to])) {
                return badvalue(err, name);
            }
        }
    }
    return GW_PASSED;
}

// Boundary codes: one decimal code per node, a digit j for each degree of freedom j
// whose value is exactly 1.
GwCheck convkr(const Gwarg& a, Gwerror& err)
{
    Model& md = model;
    if (!a.realdbl) return notdouble(err, NAME_KR);
    u64 total = static_cast<u64>(md.nnd) * static_cast<u64>(md.ndof);
    bool vector = a.m == 1 || a.n == 1;
    if (vector) {
        if (!holdsatleast(a.m, a.n, total)) return tooshort(err, NAME_KR);
    } else if (a.n != static_cast<std::size_t>(md.ndof) ||
               a.m != static_cast<std::size_t>(md.nnd)) {
        return fail(err, ERR_BADSIZE, "Falsche Dimension der Randbedingungsmatrix kr.");
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(md.nnd); ++k) {
        int code = 0;
        for (std::size_t j = 0; j < static_cast<std::size_t>(md.ndof); ++j) {
            double v = vector ? a.pr[k * md.ndof + j] : a.pr[j * md.nnd + k];
            if (v == 1.0) code = code * 10 + static_cast<int>(j + 1);
        }
        md.kr[k] = code;
    }
    return GW_PASSED;
}

// Every node number that an element uses lies in 1..nnd; a typed element names no
// more nodes than a row of km holds.
GwCheck checknodes(Gwerror& err)
{
    const Model& md = model;
    for (int e = 0; e < md.nel; ++e) {
        const int* row = md.et + static_cast<std::size_t>(e) * 5;
        int f = row[0] != 0 ? row[1] : md.npe;
        if (f > md.npe) {
            std::snprintf(err.text, sizeof err.text,
                          "Knotenanzahl von Element %ld in der Matrix der Elementtypen et ist "
                          "groesser als die Spaltenanzahl der Koinzidenzmatrix km.",
                          static_cast<long>(e + 1));
            return refuse(err, ERR_BADVALUE);
        }
        for (int p = 0; p < f; ++p) {
            int node = md.km[static_cast<std::size_t>(e) * md.npe + p];
            if (node < 1 || node > md.nnd) {
                std::snprintf(err.text, sizeof err.text,
                              "Knotennummer %ld in Element %ld der Koinzidenzmatrix km liegt "
                              "nicht zwischen 1 und %ld.",
                              static_cast<long>(node), static_cast<long>(e + 1),
                              static_cast<long>(md.nnd));
                return refuse(err, ERR_BADVALUE);
            }
        }
    }
    return GW_PASSED;
}

// A skew support needs the node's second degree of freedom, which plane models with a
// single degree of freedom per node do not have.
GwCheck checkskew(Gwerror& err)
{
    const Model& md = model;
    if (md.ndim != 2 || md.ndof >= 2) return GW_PASSED;
    for (int k = 0; k < md.nnd; ++k) {
        if (md.sl[k] == 1) {
            std::snprintf(err.text, sizeof err.text,
                          "Schraeglager an Knoten %ld erfordert mindestens 2 Freiheitsgrade "
                          "pro Knoten.",
                          static_cast<long>(k + 1));
            return refuse(err, ERR_CONTRADICTION);
        }
    }
    return GW_PASSED;
}

// Contradictory conditions: a degree of freedom (or a coupled group) fixed by kr and
// prescribed in pu, or prescribed with two different values; in a plane model a
// coupling label at a node with a skew support, or a value prescribed in the direction
// the support suppresses (its second degree of freedom).  Reports the first such
// degree of freedom in equation order.
GwCheck checkconditions(Gwerror& err, const Gwmodule& module)
{
    const Model& md = model;
    const int nnd = md.nnd, ndof = md.ndof;
    const std::size_t t = static_cast<std::size_t>(nnd) * static_cast<std::size_t>(ndof);
    auto fixed = [&](std::size_t i) {
        int digit = static_cast<int>(i % ndof) + 1;
        for (int b = md.kr[i / ndof]; b > 0; b /= 10)
            if (b % 10 == digit) return true;
        return false;
    };
    auto prescribed = [&](std::size_t i) {
        double v = md.pu[i];
        return v != 0.0 && v == v;  // 0 of either sign and NaN prescribe nothing
    };
    auto label = [&](std::size_t i) { return md.li[(i % ndof) * nnd + i / ndof]; };
    // The flags of a plane model with two or more degrees of freedom (checkskew has
    // refused flags where a node has only one).
    const bool skewed = md.ndim == 2 && ndof >= 2;
    auto skew = [&](std::size_t i) { return skewed && md.sl[i / ndof] == 1; };

    std::size_t best = t;  // first contradictory equation
    int kind = 0;
    bool anyprescribed = false, anylabel = false;
    for (std::size_t i = 0; i < t; ++i) {
        const bool p = prescribed(i), l = label(i) != 0;
        anyprescribed = anyprescribed || p;
        anylabel = anylabel || l;
        if (best != t) continue;
        int found = 0;
        if (l && skew(i))
            found = 4;
        else if (p && fixed(i))
            found = 1;
        else if (p && skew(i) && i % ndof == 1)
            found = 5;
        if (found != 0) {
            best = i;
            kind = found;
        }
    }

    if (anyprescribed && anylabel) {
        int* w = static_cast<int*>(getmem_p(t, sizeof(int)));
        if (w == nullptr) return nomemory(err, module);
        std::size_t cnt = 0;
        for (std::size_t i = 0; i < t; ++i)
            if (label(i) != 0) w[cnt++] = static_cast<int>(i);
        // Members of one group next to each other, each group in equation order.
        std::sort(w, w + cnt, [&](int a, int b) {
            int la = label(a), lb = label(b);
            return la != lb ? la < lb : a < b;
        });
        for (std::size_t s = 0; s < cnt;) {
            std::size_t e = s;
            bool groupfixed = false;
            while (e < cnt && label(w[e]) == label(w[s])) {
                if (fixed(w[e])) groupfixed = true;
                ++e;
            }
            bool have = false;
            double value = 0.0;
            for (std::size_t g = s; g < e; ++g) {
                std::size_t i = static_cast<std::size_t>(w[g]);
                if (!prescribed(i) || fixed(i)) continue;  // fixed and prescribed: seen above
                int found = 0;
                if (groupfixed)
                    found = 2;
                else if (have && md.pu[i] != value)
                    found = 3;
                else if (!have) {
                    have = true;
                    value = md.pu[i];
                }
                if (found != 0) {
                    if (i < best) {
                        best = i;
                        kind = found;
                    }
                    break;
                }
            }
            s = e;
        }
        freemem_p(w);
    }

    if (kind == 0) return GW_PASSED;
    long node = static_cast<long>(best / ndof) + 1;
    long dof = static_cast<long>(best % ndof) + 1;
    if (kind == 1)
        std::snprintf(err.text, sizeof err.text,
                      "Freiheitsgrad %ld von Knoten %ld ist in kr festgehalten und hat in pu "
                      "eine vorgeschriebene Verschiebung.",
                      dof, node);
    else if (kind == 2)
        std::snprintf(err.text, sizeof err.text,
                      "Freiheitsgrad %ld von Knoten %ld hat in pu eine vorgeschriebene "
                      "Verschiebung, ist aber ueber li mit einem in kr festgehaltenen "
                      "Freiheitsgrad gekoppelt.",
                      dof, node);
    else if (kind == 3)
        std::snprintf(err.text, sizeof err.text,
                      "Freiheitsgrad %ld von Knoten %ld hat in pu eine andere vorgeschriebene "
                      "Verschiebung als ein ueber li mit ihm gekoppelter Freiheitsgrad.",
                      dof, node);
    else if (kind == 4)
        std::snprintf(err.text, sizeof err.text,
                      "Freiheitsgrad %ld von Knoten %ld ist ueber li gekoppelt, der Knoten hat "
                      "aber ein Schraeglager.",
                      dof, node);
    else
        std::snprintf(err.text, sizeof err.text,
                      "Freiheitsgrad %ld von Knoten %ld ist durch das Schraeglager festgehalten "
                      "und hat in pu eine vorgeschriebene Verschiebung.",
                      dof, node);
    return refuse(err, ERR_CONTRADICTION);
}

// Fixes the six dimensions of the scalar form from arguments 1 to 6.
GwCheck scalardims(const Gwarg* args, int dims[6], Gwerror& err)
{
    for (int i = 0; i < 6; ++i) {
        const Gwarg& a = args[i];
        if (!a.realdbl)
            return failname(err, ERR_BADCLASS, "Die Modelldimension ", DIMNAME[i],
                            " muss ein reeller double-Wert sein.");
        if (a.m == 0 || a.n == 0 || !todim(a.first, dims[i]))
            return failname(err, ERR_BADVALUE, "Ungueltiger Wert der Modelldimension ",
                            DIMNAME[i], ".");
    }
    return GW_PASSED;
}

// Fixes the six dimensions of the matrix form from the sizes of xy, km, ep and bk.
GwCheck matrixdims(const Gwarg* args, int dims[6], Gwerror& err, const char* name)
{
    const std::size_t sizes[6] = {args[0].n, args[4].n, args[1].n, args[2].n, args[1].m, args[0].m};
    for (int i = 0; i < 6; ++i) {
        if (sizes[i] > static_cast<std::size_t>(INT_MAX)) return toolarge(err, name);
        dims[i] = static_cast<int>(sizes[i]);
    }
    return GW_PASSED;
}

}  // namespace

void gwnomemory_p(Gwerror& err, const Gwmodule& module)
{
    std::snprintf(err.text, sizeof err.text, "%s: Nicht genuegend Speicher fuer FEM-Modell.",
                  module.name);
    err.id = ERR_NOMEMORY;
}

GwCheck gwconvert_p(int nlhs, int nrhs, const Gwarg* args, Gwerror& err, const Gwmodule& module)
{
    err.text[0] = '\0';
    err.id = nullptr;
    const char* name = module.name;
    if (module.outputs == 2 && nlhs != 2)
        return failname(err, ERR_OUTPUTS, "Zwei Ausgabewerte werden von ", name, " erzeugt.");
    if (module.outputs == 1 && nlhs > 1)
        return failname(err, ERR_OUTPUTS, "Ein Ausgabewert wird von ", name, " erzeugt.");

    // The call form: a 1 x 1 first argument means six leading dimensions.
    bool scalarform = nrhs >= 1 && args[0].m == 1 && args[0].n == 1;
    int base = scalarform ? 6 : 0;
    if (nrhs < base + 5)
        return failname(err, ERR_INPUTS, "Nicht genuegend Eingabewerte fuer ", name, ".");
    // Sizes of arrays with more dimensions than rows and columns say nothing.
    for (int i = 0; i < nrhs && i < base + 11; ++i)
        if (args[i].ndims > 2)
            return refusef(err, ERR_BADSIZE, "Die %s%s darf hoechstens zwei Dimensionen haben.",
                           i < base ? "Modelldimension " : "",
                           i < base ? DIMNAME[i] : MATNAME[i - base]);
    int dims[6];
    if (!(scalarform ? scalardims(args, dims, err) : matrixdims(args, dims, err, name)))
        return GW_REFUSED;
    const int ndim = dims[0], ndof = dims[1], npe = dims[2], nep = dims[3], nel = dims[4],
              nnd = dims[5];

    // The boundary code has one decimal digit per degree of freedom.
    if (ndof > 9) return fail(err, ERR_BADSIZE, "Mehr als 9 Freiheitsgrade pro Knoten sind nicht moeglich.");
    // Every array size and every equation number must fit in 32 bits.
    const u64 products[6] = {static_cast<u64>(nnd) * ndim, static_cast<u64>(nnd) * ndof,
                             static_cast<u64>(nnd) * 3,    static_cast<u64>(nel) * npe,
                             static_cast<u64>(nel) * nep,  static_cast<u64>(nel) * 5};
    for (u64 p : products)
        if (p > static_cast<u64>(INT_MAX)) return toolarge(err, name);

    Model& md = model;
    md.ndim = ndim;
    md.ndof = ndof;
    md.npe = npe;
    md.nep = nep;
    md.nel = nel;
    md.nnd = nnd;
    if (!allocmod_p()) return nomemory(err, module);

    const Gwarg* a = args + base;
    auto present = [&](int pos) { return nrhs > base + pos; };  // pos 0-based from xy
    // sc, li, pu and et given as [] are not given; sl and sw only both or neither.
    auto given = [&](int pos) { return present(pos) && !empty(a[pos]); };

    if (!convert(a[0], NAME_XY, nnd, ndim, md.xy, nullptr, false, err, FINITE)) return GW_REFUSED;
    if (!convert(a[1], NAME_KM, nel, npe, nullptr, md.km, false, err)) return GW_REFUSED;
    if (!convert(a[2], NAME_EP, nel, nep, md.ep, nullptr, false, err, FINITE)) return GW_REFUSED;
    if (!convert(a[4], NAME_BK, nnd, ndof, md.bk, nullptr, false, err, FINITE)) return GW_REFUSED;
    if (!convkr(a[3], err)) return GW_REFUSED;
    if (given(5) && !convert(a[5], NAME_SC, nnd, ndof, md.sc, nullptr, false, err, FINITE))
        return GW_REFUSED;
    if (given(6) && !convert(a[6], NAME_LI, nnd, ndof, nullptr, md.li, true, err))
        return GW_REFUSED;
    if (given(7) &&
        !convert(a[7], NAME_PU, nnd, ndof, md.pu, nullptr, false, err, NOTINFINITE))
        return GW_REFUSED;
    if (given(8) && !convert(a[8], NAME_ET, nel, 5, nullptr, md.et, false, err)) return GW_REFUSED;
    if (!checknodes(err)) return GW_REFUSED;

    if (present(9) && (!present(10) || given(9) != given(10)))
        return fail(err, ERR_INPUTS, "Ein Input-Parameter fehlt.");
    if (given(9)) {
        const Gwarg& s = a[9];
        if (!s.realdbl) return notdouble(err, NAME_SL);
        if (!holdsatleast(s.m, s.n, static_cast<u64>(nnd))) return tooshort(err, NAME_SL);
        for (int k = 0; k < nnd; ++k)
            if (!toint(s.pr[k], md.sl[k])) return badvalue(err, NAME_SL);
        if (!checkskew(err)) return GW_REFUSED;
    }
    if (given(10)) {
        const Gwarg& s = a[10];
        if (!s.realdbl) return notdouble(err, NAME_SW);
        u64 count = static_cast<u64>(nnd) * 3;
        if (!holdsatleast(s.m, s.n, count)) return tooshort(err, NAME_SW);
        // The angles (the first nnd values) are read; the other columns are carried.
        for (std::size_t i = 0; i < count; ++i) {
            if (i < static_cast<std::size_t>(nnd) && !std::isfinite(s.pr[i]))
                return notfinite(err, i + 1, NAME_SW);
            md.sw[i] = s.pr[i];
        }
    }
    if (!checkconditions(err, module)) return GW_REFUSED;
    return GW_PASSED;
}

void gwresult_p(const double* u, int nnd, int ndof, double* out)
{
    for (std::size_t k = 0; k < static_cast<std::size_t>(nnd); ++k)
        for (std::size_t j = 0; j < static_cast<std::size_t>(ndof); ++j)
            out[j * nnd + k] = u[k * ndof + j];
}
