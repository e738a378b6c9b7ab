// The model store: one module-wide record, filled at the start of a call and emptied
// at its end.
#include "model/model.h"

#include <cstdint>

#include "model/memory.h"

Model model;

namespace {

// One zero-filled request of a * b entries of the given size.  The entry count is
// formed in 64 bits; a negative dimension or a count that does not fit in size_t
// makes the request fail (nullptr), like a byte size that cannot be represented.
void* request(int a, int b, std::size_t size)
{
    if (a < 0 || b < 0) return nullptr;
    std::uint64_t count = static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b);
    if (count > SIZE_MAX) return nullptr;
    return getmem_p(static_cast<std::size_t>(count), size);
}

template <typename T>
bool obtain(T*& field, int a, int b)
{
    field = static_cast<T*>(request(a, b, sizeof(T)));
    return field != nullptr;
}

}  // namespace

int allocmod_p()
{
    Model& m = model;
    // Each reference is stored as soon as its request returns; the first failure
    // stops the sequence and leaves the later references null.
    if (!obtain(m.xy, m.ndim, m.nnd)) return 0;
    if (!obtain(m.km, m.npe, m.nel)) return 0;
    if (!obtain(m.et, m.nel, 5)) return 0;
    if (!obtain(m.ep, m.nep, m.nel)) return 0;
    if (!obtain(m.bk, m.ndof, m.nnd)) return 0;
    if (!obtain(m.kr, m.nnd, 1)) return 0;
    if (!obtain(m.u, m.ndof, m.nnd)) return 0;
    if (!obtain(m.sc, m.ndof, m.nnd)) return 0;
    if (!obtain(m.sl, m.nnd, 1)) return 0;
    if (!obtain(m.sw, m.nnd, 3)) return 0;
    if (!obtain(m.li, m.ndof, m.nnd)) return 0;
    if (!obtain(m.pu, m.ndof, m.nnd)) return 0;
    return 1;
}

void freemod_p()
{
    Model& m = model;
    freemem_p(m.xy);
    freemem_p(m.km);
    freemem_p(m.et);
    freemem_p(m.ep);
    freemem_p(m.bk);
    freemem_p(m.kr);
    freemem_p(m.u);
    freemem_p(m.sc);
    freemem_p(m.sl);
    freemem_p(m.sw);
    freemem_p(m.li);
    freemem_p(m.pu);
    m.xy = nullptr;
    m.km = nullptr;
    m.et = nullptr;
    m.ep = nullptr;
    m.bk = nullptr;
    m.kr = nullptr;
    m.u = nullptr;
    m.sc = nullptr;
    m.sl = nullptr;
    m.sw = nullptr;
    m.li = nullptr;
    m.pu = nullptr;
}
