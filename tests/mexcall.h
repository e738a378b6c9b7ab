// One call of a module's mexFunction through the stand-in host of tests/mexstub: its
// arguments, its outputs and the error it raised.  Every array is destroyed with it.
#ifndef TELVORA_TESTS_MEXCALL_H
#define TELVORA_TESTS_MEXCALL_H

#include <string>
#include <vector>

#include "mex.h"

struct Call {
    std::vector<mxArray*> in;
    mxArray* out[3] = {nullptr, nullptr, nullptr};
    bool raised = false;
    std::string error, id;

    ~Call()
    {
        for (mxArray* a : in) mxDestroyArray(a);
        for (mxArray* a : out) mxDestroyArray(a);
    }
    Call& arg(std::size_t m, std::size_t n, std::vector<double> v, mxstub_kind k = mxstub_double)
    {
        in.push_back(mxstub_create(k, m, n, v.empty() ? nullptr : v.data()));
        return *this;
    }
    Call& scalar(double v) { return arg(1, 1, {v}); }
    void run(int nlhs)
    {
        try {
            mexFunction(nlhs, out, static_cast<int>(in.size()),
                        const_cast<const mxArray**>(in.data()));
        } catch (const mexstub_error& e) {
            raised = true;
            error = e.what();
            id = e.id();
        }
    }
    std::vector<double> result(int i) const
    {
        const double* p = mxGetPr(out[i]);
        return std::vector<double>(p, p + mxGetM(out[i]) * mxGetN(out[i]));
    }
};

#endif
