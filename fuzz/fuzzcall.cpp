// Checked calls of the module (see fuzzcall.h).
#include "fuzzcall.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "equations/equations.h"
#include "model/memory.h"
#include "model/model.h"
#include "report/report.h"

// The entry points of the modules, each compiled under its own name (cmake/fuzz.cmake).
extern "C" {
void fuzzentry_telvora(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void fuzzentry_telvora_renumbered(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void fuzzentry_telvora_results(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
}

namespace {

using Entry = void (*)(int, mxArray**, int, const mxArray**);
const Entry ENTRIES[callcodec::MODULES] = {fuzzentry_telvora, fuzzentry_telvora_renumbered,
                                           fuzzentry_telvora_results};

// The fields of telvora_results' struct: name, rows (0 nnd, 1 nel, 2 one), columns
// (-1 ndof) and the pages of a third dimension (0 for none).
struct Field {
    const char* name;
    int rows, cols, pages;
};
const Field FIELDS[] = {{"reactions", 0, -1, 0},   {"residual", 2, 1, 0},    {"forces", 1, 12, 0},
                        {"stress", 1, 3, 9},       {"nodalstress", 0, 4, 0}, {"gradient", 1, 2, 0},
                        {"nodalgradient", 0, 2, 0}};

// Failure notifications (400, id) of the running call, in order.
std::vector<int> failures;

void observe(const Notice& n)
{
    if (n.shape == 2 && n.a == 400) failures.push_back(n.b);
}

[[noreturn]] void broken(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "telvora fuzz: %s %s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

bool storeempty()
{
    const Model& m = model;
    return !m.xy && !m.km && !m.et && !m.ep && !m.bk && !m.kr && !m.u && !m.sc && !m.sl &&
           !m.sw && !m.li && !m.pu;
}

// Values as the host would hold them in an array of the kind: integer and character
// arrays cannot hold what lies outside their range.
double storable(mxstub_kind kind, double v)
{
    if (kind == mxstub_int32) {
        if (!(v == v)) return 0;
        if (v < -2147483648.0) return -2147483648.0;
        if (v > 2147483647.0) return 2147483647.0;
        return std::trunc(v);
    }
    if (kind == mxstub_char) {
        if (!(v >= 0)) return 0;
        if (v > 65535) return 65535;
        return std::trunc(v);
    }
    return v;
}

// A message is one line of printable text (Windows-1252 letters allowed).
bool readable(const std::string& s)
{
    if (s.empty() || s.size() >= 240) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// Checks the struct of telvora_results and appends the values of its fields to o.u.
void takestruct(const mxArray* r, Outcome& o)
{
    const std::size_t counts[3] = {static_cast<std::size_t>(model.nnd),
                                   static_cast<std::size_t>(model.nel), 1};
    for (const Field& f : FIELDS) {
        const mxArray* v = mxGetField(r, 0, f.name);
        if (!v) broken("a field of the results is missing", f.name);
        const std::size_t want[3] = {
            counts[f.rows],
            f.cols < 0 ? static_cast<std::size_t>(model.ndof) : static_cast<std::size_t>(f.cols),
            static_cast<std::size_t>(f.pages)};
        const std::size_t nd = mxGetNumberOfDimensions(v);
        const mwSize* dims = mxGetDimensions(v);
        if (nd != (f.pages ? 3u : 2u) || dims[0] != want[0] || dims[1] != want[1] ||
            (f.pages && dims[2] != want[2]))
            broken("a field of the results has the wrong size", f.name);
        const double* p = mxGetPr(v);
        o.u.insert(o.u.end(), p, p + mxGetM(v) * mxGetN(v));
    }
}

Outcome runonce(const callcodec::Call& call)
{
    std::vector<mxArray*> in;
    for (const callcodec::Arg& a : call.args) {
        std::vector<double> v(a.values);
        for (double& x : v) x = storable(a.kind, x);
        in.push_back(mxstub_create(a.kind, a.m, a.n, v.empty() ? nullptr : v.data()));
    }
    mxArray* out[4] = {nullptr, nullptr, nullptr, nullptr};
    const bool results = call.module == callcodec::RESULTS;

    const long blocks = liveblocks_p();
    const long arrays = mxstub_live();
    setfailat_p(declaredbytes(call) > MODELBYTES ? 1 : 0);
    failures.clear();
    mxstub_clear();
    setobserver_p(observe);

    Outcome o;
    try {
        ENTRIES[call.module](call.nlhs, out, static_cast<int>(in.size()),
                             const_cast<const mxArray**>(in.data()));
    } catch (const mexstub_error& e) {
        o.raised = true;
        o.text = e.what();
    } catch (...) {
        broken("an exception other than the host's error left mexFunction");
    }
    setobserver_p(nullptr);
    setfailat_p(0);

    if (!storeempty()) broken("model arrays left in the store");
    if (liveblocks_p() != blocks) broken("blocks left allocated");

    // The first checks of a call come before any argument is read; telvora_results
    // takes u before the model's arguments.
    const std::size_t given = call.args.size() - (results && !call.args.empty() ? 1 : 0);
    const callcodec::Arg* first = given > 0 ? &call.args[call.args.size() - given] : nullptr;
    const bool scalarform = first && first->m == 1 && first->n == 1;
    if (results ? call.nlhs > 1 : call.nlhs != 2) {
        if (o.text != (results ? "Ein Ausgabewert wird von telvora_results erzeugt."
                               : "Zwei Ausgabewerte werden von telvora erzeugt."))
            broken("the output count was not checked first", o.text);
    } else if (given < (scalarform ? 11u : 5u)) {
        if (o.text != (results ? "Nicht genuegend Eingabewerte fuer telvora_results."
                               : "Nicht genuegend Eingabewerte fuer telvora."))
            broken("the argument count was not checked second", o.text);
    }

    if (o.raised) {
        if (!readable(o.text)) broken("unreadable error message", o.text);
        if (o.text.find("Unerwarteter Fehler") != std::string::npos)
            broken("unexpected exception inside");
        if (mxstub_live() != arrays) broken("outputs created by a call that raised an error");
        if (!failures.empty()) broken("an error raised after the analysis had run");
    } else if (results) {
        if (call.nlhs > 1 || !out[0] || out[1]) broken("not exactly one output");
        takestruct(out[0], o);
        o.m = static_cast<std::size_t>(model.nnd);
        o.n = static_cast<std::size_t>(model.nel);
        mxDestroyArray(out[0]);
        if (mxstub_live() != arrays) broken("more outputs than the struct");
    } else {
        if (call.nlhs != 2) broken("outputs served to a call that did not ask for two");
        if (!out[0] || !out[1]) broken("an output is missing");
        if (mxGetM(out[0]) != 1 || mxGetN(out[0]) != 1) broken("status is not 1 x 1");
        o.status = mxGetPr(out[0])[0];
        o.m = mxGetM(out[1]);
        o.n = mxGetN(out[1]);
        if (o.m != static_cast<std::size_t>(model.nnd) || o.n != static_cast<std::size_t>(model.ndof))
            broken("u is not nnd x ndof");
        const double* u = mxGetPr(out[1]);
        o.u.assign(u, u + o.m * o.n);

        if (o.status == 0.0) {
            for (double x : o.u)
                if (!(x == 0.0 && !std::signbit(x))) broken("status 0 with a non-zero u");
            const int last = failures.empty() ? 0 : failures.back();
            if (last != 401 && last != 402 && last != 403 && last != 404 && last != 406)
                broken("status 0 without the notification of a stopped analysis");
            if (last == 402 && (failures.size() < 2 || failures[failures.size() - 2] != 410))
                broken("(400, 402) without (400, 410) before it");
        } else if (o.status == 1.0) {
            for (int id : failures)
                if (id != 405) broken("status 1 after a failure notification");
        } else {
            broken("status neither 0 nor 1");
        }
        mxDestroyArray(out[0]);
        mxDestroyArray(out[1]);
        if (mxstub_live() != arrays) broken("more outputs than the two results");
        // telvora_renumbered names the half bandwidths of both numberings.
        long before = 0, after = 0;
        const char* line = std::strstr(mxstub_printed(), "Umnummerierung:");
        o.renumbered = line &&
                       std::sscanf(line, "Umnummerierung: %ld /%ld", &before, &after) == 2 &&
                       after < before;
    }
    for (mxArray* a : in) mxDestroyArray(a);
    return o;
}

bool samebits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

double declaredbytes(const callcodec::Call& call)
{
    std::vector<callcodec::Arg> a(call.args);
    if (call.module == callcodec::RESULTS && !a.empty()) a.erase(a.begin());
    double ndim, ndof, npe, nep, nel, nnd;
    if (a.size() >= 11 && a[0].m == 1 && a[0].n == 1) {
        double d[6];
        for (int i = 0; i < 6; ++i) {
            if (a[i].kind != mxstub_double || a[i].values.empty()) return 0;
            double v = a[i].values[0];
            if (!(v > -1.0 && v < 2147483648.0)) return 0;
            d[i] = std::trunc(v);
        }
        ndim = d[0], ndof = d[1], npe = d[2], nep = d[3], nel = d[4], nnd = d[5];
    } else if (a.size() >= 5) {
        // Empty arguments can have any number of rows or columns.
        nnd = double(a[0].m), ndim = double(a[0].n), nel = double(a[1].m);
        npe = double(a[1].n), nep = double(a[2].n), ndof = double(a[4].n);
    } else {
        return 0;
    }
    const double m = ndof * npe;  // element buffers: m x m and m doubles
    return 8 * (nnd * ndim + nel * nep + 5 * nnd * ndof + 3 * nnd + m * m + m) +
           4 * (nel * npe + 5 * nel + 2 * nnd + nnd * ndof);
}

namespace {

bool same(const Outcome& a, const Outcome& b)
{
    return a.raised == b.raised && a.text == b.text && (a.raised || a.status == b.status) &&
           a.m == b.m && a.n == b.n && samebits(a.u, b.u);
}

// A plane truss with a spring, prescribed and coupled displacements.
callcodec::Call truss()
{
    auto arg = [](std::size_t m, std::size_t n, std::vector<double> v) {
        return callcodec::Arg{mxstub_double, m, n, v};
    };
    return callcodec::Call{2,
                           {arg(4, 2, {0, 1, 1, 0, 0, 0, 1, 1}),
                            arg(5, 2, {1, 2, 3, 4, 1, 2, 3, 4, 1, 3}),
                            arg(5, 1, {100, 100, 100, 100, 150}),
                            arg(4, 2, {1, 0, 0, 1, 1, 0, 0, 0}),
                            arg(4, 2, {0, 0, 10, 0, 0, 0, -5, 0}),
                            arg(4, 2, {0, 0, 0, 0, 0, 0, 50, 0}),
                            arg(4, 2, {0, 0, 1, 0, 0, 1, 0, 0}),
                            arg(4, 2, {0, 0.02, 0, 0, 0, 0, 0, 0.01})}};
}

// One of the band solver's kernels (BAND_PLAIN .. kBandKernels), fixed by the call.
int kernelfor(const callcodec::Call& call)
{
    std::uint64_t h = call.args.size();
    for (const callcodec::Arg& a : call.args) {
        h = h * 31 + a.m * 7 + a.n;
        for (double v : a.values) {
            std::uint64_t b;
            std::memcpy(&b, &v, sizeof b);
            h = h * 31 + b;
        }
    }
    return BAND_PLAIN + static_cast<int>(h % kBandKernels);
}

// The same call in the scalar form, for a matrix-form call whose dimensions the
// scalar form can state; false for any other call.
bool asscalarform(const callcodec::Call& call, callcodec::Call& out)
{
    const std::size_t u = call.module == callcodec::RESULTS ? 1 : 0;
    if (call.args.size() < u) return false;
    const std::vector<callcodec::Arg> a(call.args.begin() + static_cast<long>(u), call.args.end());
    if (call.nlhs != (u ? 1 : 2) || a.size() < 5 || a.size() > 11 || (a[0].m == 1 && a[0].n == 1))
        return false;
    const std::size_t dims[6] = {a[0].n, a[4].n, a[1].n, a[2].n, a[1].m, a[0].m};
    out.nlhs = call.nlhs;
    out.module = call.module;
    out.args.assign(call.args.begin(), call.args.begin() + static_cast<long>(u));
    for (std::size_t d : dims) {
        if (d > 2147483647u) return false;
        out.args.push_back(callcodec::Arg{mxstub_double, 1, 1, {static_cast<double>(d)}});
    }
    out.args.insert(out.args.end(), a.begin(), a.end());
    return true;
}

// The equilibrium residual of the model of a telvora call at the u of its outcome,
// from telvora_results.
double residualof(const Outcome& o, const callcodec::Call& call)
{
    callcodec::Call c{1, {callcodec::Arg{mxstub_double, o.m, o.n, o.u}}, callcodec::RESULTS};
    c.args.insert(c.args.end(), call.args.begin(), call.args.end());
    const Outcome r = runonce(c);
    if (r.raised) broken("telvora_results refuses a model that telvora solved", r.text);
    return r.u[o.m * o.n];
}

// telvora_renumbered against telvora on the same call: the same refusal, the same
// outcome bit for bit in the same order, u close to telvora's when both solved it.
void comparerenumbered(const Outcome& r, const callcodec::Call& call)
{
    callcodec::Call plain = call;
    plain.module = callcodec::TELVORA;
    const Outcome t = runonce(plain);
    if (r.raised || t.raised) {
        if (r.raised != t.raised || r.text != t.text)
            broken("telvora_renumbered refuses otherwise than telvora", r.text + " | " + t.text);
        return;
    }
    if (!r.renumbered) {
        if (!same(r, t)) broken("telvora_renumbered in the same order ends otherwise than telvora");
        return;
    }
    if (r.m != t.m || r.n != t.n) broken("telvora_renumbered gives u of another size");
    if (r.status != 1.0 || t.status != 1.0) return;  // pivot tests see another order
    // Loads near the largest double overflow in either order: only finite u compare.
    double big = 0;
    for (std::size_t i = 0; i < t.u.size(); ++i) {
        if (!std::isfinite(t.u[i]) || !std::isfinite(r.u[i])) return;
        big = std::fmax(big, std::fabs(t.u[i]));
    }
    std::size_t i = 0;
    while (i < t.u.size() && std::fabs(r.u[i] - t.u[i]) <= RENUMBERTOL * big) ++i;
    if (i == t.u.size()) return;
    // Beyond that, an ill-conditioned model: renumbering changes the rounding of its
    // solution, but either u must hold the model in equilibrium as well as the other.
    const double rr = residualof(r, call), rt = residualof(t, call);
    if (!(rr <= RESIDUALSLACK * rt || rr <= RESIDUALFLOOR)) {
        char values[160];
        std::snprintf(values, sizeof values, "%.17g / %.17g, residual %.3g / %.3g", r.u[i], t.u[i],
                      rr, rt);
        broken("telvora_renumbered's u departs from telvora's", values);
    }
}

}  // namespace

Outcome runchecked(const callcodec::Call& call)
{
    static const callcodec::Call known = truss();
    static const Outcome reference = runonce(known);
    if (reference.raised || reference.status != 1.0) broken("the known model is not solved");

    // Made again with another kernel of the band solver: every kernel gives the same bits.
    Outcome first = runonce(call);
    setbandkernel_p(kernelfor(call));
    const Outcome again = runonce(call);
    setbandkernel_p(0);
    if (!same(first, again))
        broken("the same call gave another outcome the second time", first.text);
    // Both call forms of one model end alike.
    callcodec::Call scalar;
    if (asscalarform(call, scalar) && !same(first, runonce(scalar)))
        broken("the scalar form of the call ends otherwise", first.text);
    if (call.module == callcodec::RENUMBERED) comparerenumbered(first, call);
    // Nothing of a call carries over into the next one.
    if (!same(reference, runonce(known))) broken("a call changed the outcome of the next one");
    return first;
}
