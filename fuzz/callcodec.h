// The byte form of one call of a module, shared by the fuzzer and the seed
// generator: the fuzzer decodes whatever bytes it is given, the generator encodes
// valid models so that mutations start from calls that reach the analysis.
//
// Layout:
//   byte 0        requested outputs: {2, 1, 3, 0}[b & 3]; the module called:
//                 (b >> 2) % MODULES (telvora, telvora_renumbered, telvora_results)
//   byte 1        number of arguments, b % 21
//   per argument  class byte, rows byte, columns byte, then the rows*columns values
//
//   class byte    b & 15: 0..7 real full double, 8.. single, int32, logical, char,
//                 sparse, complex, cell, struct
//   size byte     b < 0xF0: b % 40; else one of the large sizes of bigsize below.
//                 An argument of more than MAXENTRIES values keeps its rows and gets
//                 no columns (stays empty), so that no call needs much memory.
//   value         one tag byte:
//                 0x00..0xBF  the integer tag - 32
//                 0xC0..0xCF  an element type code (known ones and a few unknown)
//                 0xD0..0xEF  a special value (NaN, infinities, -0, extremes, limits
//                             of the integer conversion)
//                 0xF0..0xFE  the next two bytes as a little-endian int16
//                 0xFF        the next eight bytes as a double
//   Missing bytes at the end read as zero.
#ifndef TELVORA_FUZZ_CALLCODEC_H
#define TELVORA_FUZZ_CALLCODEC_H

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "mex.h"

namespace callcodec {

const std::size_t MAXENTRIES = 256;

// The modules, in the order of the first byte.
enum Module { TELVORA = 0, RENUMBERED = 1, RESULTS = 2 };
const int MODULES = 3;

struct Arg {
    mxstub_kind kind;
    std::size_t m, n;
    std::vector<double> values;  // m*n values in column order
};

struct Call {
    int nlhs;
    std::vector<Arg> args;
    int module = TELVORA;
};

inline const int* nlhstable()
{
    static const int t[4] = {2, 1, 3, 0};
    return t;
}

inline std::size_t bigsize(int i)
{
    static const std::size_t t[16] = {64,
                                      100,
                                      1000,
                                      65536,
                                      2147483647u,
                                      2147483648u,
                                      std::size_t(4294967295u),
                                      std::size_t(4294967295u) + 2,
                                      std::size_t(1) << (sizeof(std::size_t) > 4 ? 40 : 31),
                                      std::numeric_limits<std::size_t>::max() / 2,
                                      std::numeric_limits<std::size_t>::max(),
                                      715827882u,   // 3 * this stays below 2^31
                                      1073741824u,  // 2^30
                                      46341,        // its square passes 2^31
                                      200000,
                                      3};
    return t[i & 15];
}

inline const double* typecodes()
{
    static const double t[16] = {10,  11,   15,   17,   10015, 20, 10020, 110,
                                 120, 1036, 2036, 1037, 1416,  99, 100015, -10};
    return t;
}

inline const double* specials()
{
    static const double t[32] = {std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 -0.0,
                                 0.5,
                                 -0.5,
                                 0.1,
                                 0.25,
                                 2.95,
                                 2.85,
                                 -0.9,
                                 0.99999999999999989,
                                 1.0000000000000002,
                                 1e-8,
                                 1e-9,
                                 1e-300,
                                 4.9406564584124654e-324,
                                 2.2250738585072014e-308,
                                 1e300,
                                 -1e300,
                                 DBL_MAX,
                                 -DBL_MAX,
                                 2147483647.0,
                                 2147483647.85,
                                 2147483648.0,
                                 -2147483648.0,
                                 -2147483649.0,
                                 4294967296.0,
                                 1e10,
                                 1e-3,
                                 3.141592654};
    return t;
}

inline mxstub_kind kindof(int b)
{
    static const mxstub_kind other[8] = {mxstub_single,  mxstub_int32,   mxstub_logical,
                                         mxstub_char,    mxstub_sparse,  mxstub_complex,
                                         mxstub_cell,    mxstub_struct};
    b &= 15;
    return b < 8 ? mxstub_double : other[b - 8];
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    int byte() { return p_ < end_ ? *p_++ : 0; }
    void bytes(void* out, std::size_t count)
    {
        unsigned char* o = static_cast<unsigned char*>(out);
        for (std::size_t i = 0; i < count; ++i) o[i] = static_cast<unsigned char>(byte());
    }
    bool done() const { return p_ >= end_; }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

inline std::size_t readsize(Reader& r)
{
    int b = r.byte();
    return b < 0xF0 ? static_cast<std::size_t>(b % 40) : bigsize(b - 0xF0);
}

inline double readvalue(Reader& r)
{
    int t = r.byte();
    if (t < 0xC0) return t - 32;
    if (t < 0xD0) return typecodes()[t - 0xC0];
    if (t < 0xF0) return specials()[t - 0xD0];
    if (t < 0xFF) {
        unsigned char b[2];
        r.bytes(b, 2);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    }
    double v;
    r.bytes(&v, sizeof v);
    return v;
}

inline bool toobig(std::size_t m, std::size_t n)
{
    return m != 0 && n != 0 && (m > MAXENTRIES || n > MAXENTRIES / m);
}

inline void decode(const std::uint8_t* data, std::size_t size, Call& call)
{
    Reader r(data, size);
    const int first = r.byte();
    call.nlhs = nlhstable()[first & 3];
    call.module = (first >> 2) % MODULES;
    int nrhs = r.byte() % 21;
    call.args.clear();
    for (int i = 0; i < nrhs; ++i) {
        Arg a;
        a.kind = kindof(r.byte());
        a.m = readsize(r);
        a.n = readsize(r);
        if (toobig(a.m, a.n)) a.n = 0;
        a.values.resize(a.m * a.n);
        for (double& v : a.values) v = readvalue(r);
        call.args.push_back(a);
    }
}

// Encoding, for the seed generator.

inline bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void putvalue(std::vector<std::uint8_t>& out, double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
        if (v >= -32 && v <= 159) {
            out.push_back(static_cast<std::uint8_t>(static_cast<int>(v) + 32));
            return;
        }
        for (int i = 0; i < 16; ++i)
            if (typecodes()[i] == v) {
                out.push_back(static_cast<std::uint8_t>(0xC0 + i));
                return;
            }
    }
    for (int i = 0; i < 32; ++i)
        if (samebits(specials()[i], v)) {
            out.push_back(static_cast<std::uint8_t>(0xD0 + i));
            return;
        }
    if (v == std::trunc(v) && v >= -32768 && v <= 32767 && !(v == 0 && std::signbit(v))) {
        std::uint16_t k = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        out.push_back(0xF0);
        out.push_back(static_cast<std::uint8_t>(k & 0xFF));
        out.push_back(static_cast<std::uint8_t>(k >> 8));
        return;
    }
    out.push_back(0xFF);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), b, b + sizeof v);
}

// Sizes below 40 only; returns false for an argument the layout cannot hold.
inline bool encode(const Call& call, std::vector<std::uint8_t>& out)
{
    out.clear();
    int sel = -1;
    for (int i = 0; i < 4; ++i)
        if (nlhstable()[i] == call.nlhs) sel = i;
    if (sel < 0 || call.args.size() > 20 || call.module < 0 || call.module >= MODULES) return false;
    out.push_back(static_cast<std::uint8_t>(sel | call.module << 2));
    out.push_back(static_cast<std::uint8_t>(call.args.size()));
    for (const Arg& a : call.args) {
        int k = -1;
        for (int b = 0; b < 16; ++b)
            if (kindof(b) == a.kind) {
                k = b;
                break;
            }
        if (k < 0 || a.m >= 40 || a.n >= 40 || toobig(a.m, a.n) || a.values.size() != a.m * a.n)
            return false;
        out.push_back(static_cast<std::uint8_t>(k));
        out.push_back(static_cast<std::uint8_t>(a.m));
        out.push_back(static_cast<std::uint8_t>(a.n));
        for (double v : a.values) putvalue(out, v);
    }
    return true;
}

}  // namespace callcodec

#endif
