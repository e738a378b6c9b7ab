// A small MEX host for the module's tests.  It loads the module DLL by name, resolves
// mexFunction and calls it as a host does, with arrays made by the MEX stand-in
// (tests/mexstub), and prints what came back: the status, the displacements with their
// bit patterns (so that two builds can be compared bit for bit), the error identifier and
// message of a rejected call, and how many arrays are still alive afterwards.
//
//   telvora_mexhost CASE...   CASE is truss (a plane truss that solves), frame (a larger
//                             plane frame that solves) or badkr (a call rejected for the
//                             size of its boundary-condition matrix)
//
// The Linux build of this host calls the linked-in entry point instead of loading it.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "mex.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using Entry = void (*)(int, mxArray*[], int, const mxArray*[]);

const int MAXARGS = 8;

// One argument: m x n values in column order.
struct Arg {
    mwSize m, n;
    const double* values;
};

// The plane truss: nodes (0,0), (1,0), (1,1), (0,1); bars 1-2, 2-3, 3-4, 4-1 with axial
// stiffness 100 and 1-3 with 150; node 1 fixed, node 4 fixed in x; load (10, -5) and a
// spring of 50 in y at node 3; u = 0.02 prescribed in x at node 2 and 0.01 in y at node 4;
// y of node 2 coupled with x of node 3.
const double XY[] = {0, 1, 1, 0, 0, 0, 1, 1};
const double KM[] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 3};
const double EP[] = {100, 100, 100, 100, 150};
const double KR[] = {1, 0, 0, 1, 1, 0, 0, 0};
const double BK[] = {0, 0, 10, 0, 0, 0, -5, 0};
const double SC[] = {0, 0, 0, 0, 0, 0, 50, 0};
const double LI[] = {0, 0, 1, 0, 0, 1, 0, 0};
const double PU[] = {0, 0.02, 0, 0, 0, 0, 0, 0.01};

const Arg TRUSS[] = {{4, 2, XY}, {5, 2, KM}, {5, 1, EP}, {4, 2, KR},
                     {4, 2, BK}, {4, 2, SC}, {4, 2, LI}, {4, 2, PU}};
// The same call with a 3 x 2 boundary-condition matrix for the four nodes.
const Arg BADKR[] = {{4, 2, XY}, {5, 2, KM}, {5, 1, EP}, {3, 2, KR},
                     {4, 2, BK}, {4, 2, SC}, {4, 2, LI}, {4, 2, PU}};

// A plane frame of two bays (4 wide) and six storeys (3 high) with fixed feet, members of
// type 20 chosen from the dimensions: the columns at x = 0 carry a wind load growing from
// 1.5 to 2.5, the beams a gravity load from -12 to -8, the floors horizontal loads.  Its 63
// equations in a band of 12 go through many tiles of the band solver.
const int BAYS = 2, STOREYS = 6;
const int FNODES = (BAYS + 1) * (STOREYS + 1);
const int FELEMS = STOREYS * ((BAYS + 1) + BAYS);
double fxy[FNODES * 2], fkm[FELEMS * 2], fep[FELEMS * 4], fkr[FNODES * 3], fbk[FNODES * 3];

// Fills the frame's matrices (column order) and returns its arguments.
const Arg* frame()
{
    for (int k = 0; k < FNODES; ++k) {
        int storey = k / (BAYS + 1), column = k % (BAYS + 1);
        fxy[k] = 4.0 * column;
        fxy[FNODES + k] = 3.0 * storey;
        for (int j = 0; j < 3; ++j) fkr[j * FNODES + k] = storey == 0 ? 1.0 : 0.0;
        if (storey > 0 && column == 0) fbk[k] = 5.0 * storey;
    }
    int e = 0;
    auto member = [&e](int a, int b, double ei, double ea, double q1, double q2) {
        fkm[e] = a;
        fkm[FELEMS + e] = b;
        const double p[4] = {ei, ea, q1, q2};
        for (int j = 0; j < 4; ++j) fep[j * FELEMS + e] = p[j];
        ++e;
    };
    for (int s = 0; s < STOREYS; ++s) {
        int below = s * (BAYS + 1) + 1, above = below + BAYS + 1;
        for (int c = 0; c <= BAYS; ++c)
            member(below + c, above + c, 2.1e4, 4.2e6, c == 0 ? 1.5 : 0.0, c == 0 ? 2.5 : 0.0);
        for (int c = 0; c < BAYS; ++c) member(above + c, above + c + 1, 3.5e4, 6.0e6, -12.0, -8.0);
    }
    static const Arg args[] = {{FNODES, 2, fxy}, {FELEMS, 2, fkm}, {FELEMS, 4, fep},
                               {FNODES, 3, fkr}, {FNODES, 3, fbk}};
    return args;
}

std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void print_matrix(const char* name, const mxArray* a)
{
    mwSize m = mxGetM(a), n = mxGetN(a);
    std::printf("%s %lu x %lu\n", name, static_cast<unsigned long>(m),
                static_cast<unsigned long>(n));
    const double* pr = mxGetPr(a);
    for (mwSize r = 0; r < m; ++r)
        for (mwSize q = 0; q < n; ++q) {
            double v = pr[q * m + r];
            std::printf("%s(%lu,%lu) = %.12f  0x%016" PRIx64 "\n", name,
                        static_cast<unsigned long>(r + 1), static_cast<unsigned long>(q + 1), v,
                        bits(v));
        }
}

// Calls the entry with two outputs and the arguments, prints the outcome and releases
// every array the call made.
void call(Entry entry, const Arg* args, int nargs)
{
    mxArray* in[MAXARGS] = {};
    for (int i = 0; i < nargs; ++i) {
        in[i] = mxCreateDoubleMatrix(args[i].m, args[i].n, mxREAL);
        std::memcpy(mxGetPr(in[i]), args[i].values, args[i].m * args[i].n * sizeof(double));
    }
    mxArray* out[2] = {nullptr, nullptr};
    try {
        entry(2, out, nargs, const_cast<const mxArray**>(in));
        print_matrix("status", out[0]);
        print_matrix("u", out[1]);
    } catch (const mexstub_error& e) {
        std::printf("error %s: %s\n", e.id(), e.what());
    }
    for (mxArray* a : out) mxDestroyArray(a);
    for (int i = 0; i < nargs; ++i) mxDestroyArray(in[i]);
    std::printf("arrays left: %ld\n\n", mxstub_live());
}

}  // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(TELVORA_MODULE);
    if (module == nullptr) {
        std::printf("cannot load %s (error %lu)\n", TELVORA_MODULE, GetLastError());
        return 2;
    }
    // GetProcAddress hands out a generic function pointer; mexFunction has this type.
    Entry entry = reinterpret_cast<Entry>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "mexFunction")));
    if (entry == nullptr) {
        std::printf("no mexFunction in %s\n", TELVORA_MODULE);
        return 2;
    }
#else
    Entry entry = mexFunction;
#endif
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "truss") == 0) {
            call(entry, TRUSS, MAXARGS);
        } else if (std::strcmp(argv[i], "frame") == 0) {
            call(entry, frame(), 5);
        } else if (std::strcmp(argv[i], "badkr") == 0) {
            call(entry, BADKR, MAXARGS);
        } else {
            std::printf("unknown case %s\n", argv[i]);
            return 2;
        }
    }
    std::fflush(stdout);
    return 0;
}
