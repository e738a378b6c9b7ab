// A small stand-in for the MEX host interface, so that tests can call mexFunction
// without a host.  It offers the few operations the entry uses, with the meaning the
// entry relies on, plus helpers for tests to make and release arrays of any class.
//
// An mxArray here holds rows, columns, a class and its raw data.  The data block has
// exactly the size of the class's entries (4 bytes per int32, 1 per logical, 2 per
// char, the stored values only for sparse), so that reading a non-double array as
// doubles runs past its end and is caught by AddressSanitizer.
#ifndef TELVORA_TESTS_MEXSTUB_MEX_H
#define TELVORA_TESTS_MEXSTUB_MEX_H

#include <cstddef>
#include <stdexcept>
#include <string>

// Export/import decoration for a build of the stand-in as a shared library.
#ifndef MEXSTUB_API
#define MEXSTUB_API
#endif

typedef struct mxArray_tag mxArray;
typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;
typedef enum { mxDOUBLE_CLASS = 6 } mxClassID;

extern "C" {

// Rows and columns of an array; with more than two dimensions, the columns are the
// product of all dimensions after the first.
MEXSTUB_API mwSize mxGetM(const mxArray* a);
MEXSTUB_API mwSize mxGetN(const mxArray* a);
// Number of dimensions: 2 for a matrix, more for an array made by mxstub_create_nd.
MEXSTUB_API mwSize mxGetNumberOfDimensions(const mxArray* a);
// Start of the array's (real) data; never null, whatever the class.
MEXSTUB_API double* mxGetPr(const mxArray* a);
// Value of the first entry as a double (0 for an empty array).
MEXSTUB_API double mxGetScalar(const mxArray* a);
// Class facts: a sparse double is double; a complex array is complex even when its
// imaginary part is zero.
MEXSTUB_API bool mxIsDouble(const mxArray* a);
MEXSTUB_API bool mxIsComplex(const mxArray* a);
MEXSTUB_API bool mxIsSparse(const mxArray* a);
// A new zero-filled double matrix of m x n (real when c is mxREAL).
MEXSTUB_API mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity c);
// A new zero-filled array of ndim dimensions dims[0] x dims[1] x ...; only real
// doubles here.  mxGetM gives dims[0], mxGetN the product of the others.
MEXSTUB_API mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID c,
                                          mxComplexity x);
// The same, and an m x n double matrix, whose entries the caller is to set (here they
// are zero all the same).
MEXSTUB_API mxArray* mxCreateUninitNumericArray(mwSize ndim, const mwSize* dims, mxClassID c,
                                                mxComplexity x);
MEXSTUB_API mxArray* mxCreateUninitNumericMatrix(mwSize m, mwSize n, mxClassID c,
                                                 mxComplexity x);
// The dimensions of an array (two for a matrix).
MEXSTUB_API const mwSize* mxGetDimensions(const mxArray* a);
// A new m x n struct array with the named fields, all empty (null) until set.
MEXSTUB_API mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** names);
// Sets field name of struct element i to value, which the struct then owns; a name the
// struct does not have is ignored.  mxGetField gives the value, or null.
MEXSTUB_API void mxSetField(mxArray* s, mwIndex i, const char* name, mxArray* value);
MEXSTUB_API mxArray* mxGetField(const mxArray* s, mwIndex i, const char* name);
// Releases an array and everything a struct holds.
MEXSTUB_API void mxDestroyArray(mxArray* a);
// Ends the call: throws mexstub_error carrying the text; never returns.
MEXSTUB_API void mexErrMsgTxt(const char* text);
// The same with an identifier and a printf format for the text.
MEXSTUB_API void mexErrMsgIdAndTxt(const char* id, const char* format, ...);
// A warning: recorded (identifier and formatted text) and the call goes on.
MEXSTUB_API void mexWarnMsgIdAndTxt(const char* id, const char* format, ...);
// The host's printing: formats the text, writes it to the standard output (flushed)
// and records it.
MEXSTUB_API int mexPrintf(const char* format, ...);

// The module's entry point, defined by the module.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

}  // extern "C"

// What mexErrMsgTxt and mexErrMsgIdAndTxt throw: the text and the identifier ("" for
// mexErrMsgTxt).
class mexstub_error : public std::runtime_error {
public:
    explicit mexstub_error(const char* text, const char* id = "")
        : std::runtime_error(text), id_(id)
    {
    }
    const char* id() const { return id_.c_str(); }

private:
    std::string id_;
};

// Classes that tests can create.
enum mxstub_kind {
    mxstub_double,  // real, full double
    mxstub_single,
    mxstub_int32,
    mxstub_logical,
    mxstub_char,
    mxstub_sparse,   // sparse double
    mxstub_complex,  // full double with an imaginary part
    mxstub_cell,
    mxstub_struct
};

// A new m x n array of the kind; values (m*n doubles in column order, or null for
// zeros) are converted to the kind's entries.  A sparse array stores only its first
// value, a cell or struct array no values at all.
MEXSTUB_API mxArray* mxstub_create(mxstub_kind kind, mwSize m, mwSize n, const double* values);

// The same for an array of ndims dimensions dims[0] x dims[1] x ...
MEXSTUB_API mxArray* mxstub_create_nd(mxstub_kind kind, mwSize ndims, const mwSize* dims,
                                      const double* values);

// Number of arrays created and not yet destroyed.
MEXSTUB_API long mxstub_live();

// The k-th mxCreateDoubleMatrix from now on (1-based) throws std::bad_alloc, as a host
// may when it runs out of memory; k <= 0 switches this off.
MEXSTUB_API void mxstub_failcreate(long k);

// Like mxstub_failcreate, but what is thrown is an exception of no standard type.
MEXSTUB_API void mxstub_throwcreate(long k);

// Number of mexErrMsgTxt and mexErrMsgIdAndTxt calls so far.
MEXSTUB_API long mxstub_errors();

// Everything mexPrintf printed since the last mxstub_clear.
MEXSTUB_API const char* mxstub_printed();
// Number of warnings since the last mxstub_clear, and the identifier and text of the
// i-th (0-based).
MEXSTUB_API long mxstub_warnings();
MEXSTUB_API const char* mxstub_warnid(long i);
MEXSTUB_API const char* mxstub_warntext(long i);
// Forgets what was printed and warned.
MEXSTUB_API void mxstub_clear();

#endif
