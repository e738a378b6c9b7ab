// The stand-in for the MEX host interface (see mex.h).
#include "mex.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>
#include <string>
#include <vector>

// Implements the host's array, error and printing calls on plain heap objects and a few global
// records that tests can query. Every array comes from make and ends in mxDestroyArray, which
// keeps the live count exact. The host's own numeric creators pass through mxCreateDoubleMatrix,
// where an armed failure can strike, while arrays built by tests bypass it. Errors leave as C++
// exceptions; warnings and printed text pile up until mxstub_clear. The state is shared by all
// tests of a process and has no locking.
struct mxArray_tag {
    mxstub_kind kind;
    mwSize m, n;
    mwSize nd;                 // number of dimensions
    std::vector<double> data;  // raw storage, sized to the kind's entries (rounded up)
    std::vector<double> imag;  // imaginary part of a complex array
    std::vector<mwSize> dims;  // every dimension (at least m and n)
    std::vector<std::string> fields;  // a struct's field names
    std::vector<mxArray*> values;     // and its values, field by field per element
};

namespace {

long live = 0;
long failcreate = 0;
bool oddthrow = false;  // throw a non-standard exception instead of std::bad_alloc
// Counts requests since the last mxstub_failcreate, not since the program started.
long creates = 0;
long errors = 0;
std::string printed;
std::vector<std::string> warnids, warntexts;

// Formats in two passes, the first just measuring the length. That pass uses up ap, so the second
// needs the copy. For "abc" the length is 3 and the buffer size passed is 4, the terminator
// falling on the string's own. A formatting error yields an empty string.
std::string format(const char* fmt, va_list ap)
{
    va_list again;
    va_copy(again, ap);
    int len = std::vsnprintf(nullptr, 0, fmt, ap);
    std::string out(len > 0 ? static_cast<std::size_t>(len) : 0, '\0');
    if (len > 0) std::vsnprintf(&out[0], out.size() + 1, fmt, again);
    va_end(again);
    return out;
}

std::size_t entrysize(mxstub_kind kind)
{
    switch (kind) {
        case mxstub_single:
        case mxstub_int32:
            return 4;
        case mxstub_logical:
            return 1;
        case mxstub_char:
            return 2;
        default:
            return 8;
    }
}

// Number of entries that the kind stores for an m x n array.
std::size_t stored(mxstub_kind kind, mwSize m, mwSize n)
{
    // A sparse array holds one value whatever its shape, even for 0 x 0.
    if (kind == mxstub_sparse) return 1;
    if (kind == mxstub_cell || kind == mxstub_struct) return 0;
    return m * n;
}

mxArray* make(mxstub_kind kind, mwSize m, mwSize n)
{
    mxArray* a = new mxArray_tag;
    a->kind = kind;
    a->m = m;
    a->n = n;
    a->nd = 2;
    // Storage comes in whole doubles: five int32 entries take 20 bytes and get 3 doubles.
    std::size_t bytes = stored(kind, m, n) * entrysize(kind);
    // At least one entry, so that mxGetPr never gives null (as the host does).
    a->data.assign(bytes == 0 ? 1 : (bytes + 7) / 8, 0.0);
    if (kind == mxstub_complex) a->imag.assign(m * n, 0.0);
    a->dims = {m, n};
    ++live;
    return a;
}

// Writes entry i in the kind's own width. Copying bytes with memcpy avoids accessing the double
// storage through a pointer of another type.
void put(mxArray* a, std::size_t i, double v)
{
    unsigned char* raw = reinterpret_cast<unsigned char*>(a->data.data());
    switch (a->kind) {
        case mxstub_single: {
            float f = static_cast<float>(v);
            std::memcpy(raw + 4 * i, &f, 4);
            break;
        }
        case mxstub_int32: {
            std::int32_t k =
                v > -2147483649.0 && v < 2147483648.0 ? static_cast<std::int32_t>(v) : 0;
            std::memcpy(raw + 4 * i, &k, 4);
            break;
        }
        case mxstub_logical:
            raw[i] = v != 0.0 ? 1 : 0;
            break;
        case mxstub_char: {
            std::uint16_t c = v >= 0.0 && v < 65536.0 ? static_cast<std::uint16_t>(v) : 0;
            std::memcpy(raw + 2 * i, &c, 2);
            break;
        }
        default:
            a->data[i] = v;
            break;
    }
}

double get(const mxArray* a, std::size_t i)
{
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(a->data.data());
    switch (a->kind) {
        case mxstub_single: {
            float f;
            std::memcpy(&f, raw + 4 * i, 4);
            return f;
        }
        case mxstub_int32: {
            std::int32_t k;
            std::memcpy(&k, raw + 4 * i, 4);
            return k;
        }
        case mxstub_logical:
            return raw[i];
        case mxstub_char: {
            std::uint16_t c;
            std::memcpy(&c, raw + 2 * i, 2);
            return c;
        }
        default:
            return a->data[i];
    }
}

}  // namespace

extern "C" {

mwSize mxGetM(const mxArray* a)
{
    return a->m;
}
mwSize mxGetN(const mxArray* a)
{
    return a->n;
}

mwSize mxGetNumberOfDimensions(const mxArray* a)
{
    return a->nd;
}

double* mxGetPr(const mxArray* a)
{
    // For kinds other than double the pointer still leads to the raw, narrower entries; nothing is
    // converted.
    return const_cast<double*>(a->data.data());
}

double mxGetScalar(const mxArray* a)
{
    // Both tests are needed: a cell or struct stores nothing although m * n may be positive, and
    // an empty sparse array has a stored slot although m * n is 0.
    if (stored(a->kind, a->m, a->n) == 0 || a->m * a->n == 0) return 0.0;
    return get(a, 0);
}

bool mxIsDouble(const mxArray* a)
{
    return a->kind == mxstub_double || a->kind == mxstub_sparse || a->kind == mxstub_complex;
}
bool mxIsComplex(const mxArray* a)
{
    return a->kind == mxstub_complex;
}
bool mxIsSparse(const mxArray* a)
{
    return a->kind == mxstub_sparse;
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity c)
{
    ++creates;
    // Equality makes the failure strike once: with failcreate = 2 the first request succeeds, the
    // second throws and the third succeeds again. The throw comes before make, so the live count
    // is not touched.
    if (failcreate > 0 && creates == failcreate) {
        if (oddthrow) throw 42;
        throw std::bad_alloc();
    }
    return make(c == mxCOMPLEX ? mxstub_complex : mxstub_double, m, n);
}

mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID, mxComplexity x)
{
    mwSize n = 1;
    // Everything after the first dimension folds into the columns: 5 x 3 x 9 becomes m = 5 and n =
    // 27, while dims keeps all three.
    for (mwSize i = 1; i < ndim; ++i) n *= dims[i];
    mxArray* a = mxCreateDoubleMatrix(ndim > 0 ? dims[0] : 0, n, x);
    if (ndim > 2) {
        a->nd = ndim;
        a->dims.assign(dims, dims + ndim);
    }
    return a;
}

mxArray* mxCreateUninitNumericArray(mwSize ndim, const mwSize* dims, mxClassID c,
                                    mxComplexity x)
{
    return mxCreateNumericArray(ndim, dims, c, x);
}

mxArray* mxCreateUninitNumericMatrix(mwSize m, mwSize n, mxClassID, mxComplexity x)
{
    return mxCreateDoubleMatrix(m, n, x);
}

const mwSize* mxGetDimensions(const mxArray* a)
{
    return a->dims.data();
}

mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** names)
{
    // Calls make directly, so creating a struct neither counts as a request nor fails when a
    // failure is armed.
    mxArray* a = make(mxstub_struct, m, n);
    for (int f = 0; f < nfields; ++f) a->fields.push_back(names[f]);
    a->values.assign(m * n * a->fields.size(), nullptr);
    return a;
}

void mxSetField(mxArray* s, mwIndex i, const char* name, mxArray* value)
{
    for (std::size_t f = 0; f < s->fields.size(); ++f) {
        if (s->fields[f] != name) continue;
        // The values of one element lie together: with 7 fields, field 2 of element 1 is slot 9.
        // The index i is not checked and must be below m * n.
        mxArray*& slot = s->values[i * s->fields.size() + f];
        // The former value is released first, so value must not be the array this slot already
        // holds.
        mxDestroyArray(slot);
        slot = value;
    }
}

mxArray* mxGetField(const mxArray* s, mwIndex i, const char* name)
{
    for (std::size_t f = 0; f < s->fields.size(); ++f)
        if (s->fields[f] == name) return s->values[i * s->fields.size() + f];
    return nullptr;
}

void mxDestroyArray(mxArray* a)
{
    if (a == nullptr) return;
    // Field values go down with their struct, so a caller must not destroy them separately. Fields
    // never set are null and return at the test above.
    for (mxArray* v : a->values) mxDestroyArray(v);
    --live;
    delete a;
}

void mexErrMsgTxt(const char* text)
{
    ++errors;
    throw mexstub_error(text);
}

void mexErrMsgIdAndTxt(const char* id, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = format(fmt, ap);
    va_end(ap);
    ++errors;
    // The exception copies both strings, so it stays valid after text is destroyed on the way out.
    throw mexstub_error(text.c_str(), id);
}

void mexWarnMsgIdAndTxt(const char* id, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // Text and identifier go into separate lists; one push to each per warning keeps index i the
    // same in both.
    warntexts.push_back(format(fmt, ap));
    va_end(ap);
    warnids.push_back(id);
}

int mexPrintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = format(fmt, ap);
    va_end(ap);
    printed += text;
    // The finished text is written as it is, so a percent sign in it is not taken as a format
    // again.
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return static_cast<int>(text.size());
}

}  // extern "C"

mxArray* mxstub_create(mxstub_kind kind, mwSize m, mwSize n, const double* values)
{
    mxArray* a = make(kind, m, n);
    // values must hold this many doubles: m * n for the numeric kinds, one for sparse, none for
    // cell and struct.
    std::size_t count = stored(kind, m, n);
    if (values != nullptr)
        for (std::size_t i = 0; i < count; ++i) put(a, i, values[i]);
    return a;
}

mxArray* mxstub_create_nd(mxstub_kind kind, mwSize ndims, const mwSize* dims,
                          const double* values)
{
    mwSize n = 1;
    for (mwSize i = 1; i < ndims; ++i) n *= dims[i];
    // dims[0] is read without a check, so ndims must be at least 1. Dimensions 5 x 1 x 2 give m =
    // 5 and n = 2.
    mxArray* a = mxstub_create(kind, dims[0], n, values);
    a->nd = ndims;
    a->dims.assign(dims, dims + ndims);
    return a;
}

long mxstub_live()
{
    return live;
}

void mxstub_failcreate(long k)
{
    failcreate = k;
    // Restarting the count makes k relative to this call, however many arrays were requested
    // before.
    creates = 0;
    oddthrow = false;
}

void mxstub_throwcreate(long k)
{
    mxstub_failcreate(k);
    // Must follow the call above, which resets the flag.
    oddthrow = true;
}

long mxstub_errors()
{
    return errors;
}

const char* mxstub_printed()
{
    // The pointer is good only until the next mexPrintf or mxstub_clear changes the string.
    return printed.c_str();
}

long mxstub_warnings()
{
    return static_cast<long>(warnids.size());
}

const char* mxstub_warnid(long i)
{
    return warnids[static_cast<std::size_t>(i)].c_str();
}

const char* mxstub_warntext(long i)
{
    return warntexts[static_cast<std::size_t>(i)].c_str();
}

void mxstub_clear()
{
    // The error count, the live count and an armed failure are left as they are.
    printed.clear();
    warnids.clear();
    warntexts.clear();
}
