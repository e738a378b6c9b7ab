#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstddef>

#include "model/memory.h"
#include "model/model.h"

namespace {

void set_dims(int ndim, int ndof, int npe, int nep, int nel, int nnd)
{
    model.ndim = ndim;
    model.ndof = ndof;
    model.npe = npe;
    model.nep = nep;
    model.nel = nel;
    model.nnd = nnd;
}

// The twelve references in allocation order.
std::array<const void*, 12> refs()
{
    const Model& m = model;
    return {m.xy, m.km, m.et, m.ep, m.bk, m.kr, m.u, m.sc, m.sl, m.sw, m.li, m.pu};
}

template <typename T>
void expect_zero(const T* a, std::size_t count, const char* name)
{
    ASSERT_NE(a, nullptr) << name;
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(a[i], T(0)) << name << "[" << i << "]";
}

}  // namespace

// Every array exists with its full size (the last entry is read, which the
// sanitizer build checks) and is zero.
TEST(ModelStore, AllocatesEveryArrayZeroFilled)
{
    setfailat_p(0);
    const long before = liveblocks_p();
    set_dims(2, 3, 4, 5, 6, 7);
    ASSERT_EQ(allocmod_p(), 1);
    EXPECT_EQ(liveblocks_p(), before + 12);
    const Model& m = model;
    expect_zero(m.xy, 14, "xy");
    expect_zero(m.km, 24, "km");
    expect_zero(m.et, 30, "et");
    expect_zero(m.ep, 30, "ep");
    expect_zero(m.bk, 21, "bk");
    expect_zero(m.kr, 7, "kr");
    expect_zero(m.u, 21, "u");
    expect_zero(m.sc, 21, "sc");
    expect_zero(m.sl, 7, "sl");
    expect_zero(m.sw, 21, "sw");
    expect_zero(m.li, 21, "li");
    expect_zero(m.pu, 21, "pu");
    freemod_p();
    freemod_p();  // a second release finds nothing to do
    EXPECT_EQ(liveblocks_p(), before);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(refs()[i], nullptr) << i;
}

TEST(ModelStore, FailureAtRequestSevenKeepsTheFirstSix)
{
    const long before = liveblocks_p();
    set_dims(2, 2, 2, 1, 3, 4);
    setfailat_p(7);
    EXPECT_EQ(allocmod_p(), 0);
    setfailat_p(0);
    EXPECT_EQ(liveblocks_p(), before + 6);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(refs()[i] != nullptr, i < 6) << "array " << i + 1;
    freemod_p();
    EXPECT_EQ(liveblocks_p(), before);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(refs()[i], nullptr) << i;
}

// Zero dimensions give zero-entry arrays; a negative dimension or an entry count
// whose byte size cannot be represented makes that request fail and stops there.
TEST(ModelStore, DimensionsDecideWhichRequestFails)
{
    struct Case {
        const char* name;
        int ndim, ndof, npe, nep, nel, nnd;
        int result;
        int obtained;  // arrays obtained, in allocation order
    };
    const Case cases[] = {
        {"no elements", 2, 2, 2, 1, 0, 3, 1, 12},
        {"all zero", 0, 0, 0, 0, 0, 0, 1, 12},
        {"negative nel", 2, 2, 2, 1, -1, 3, 0, 1},
        {"negative ndof", 2, -2, 2, 1, 1, 3, 0, 4},
        {"unrepresentable xy", INT_MAX, 1, 2, 1, 1, INT_MAX, 0, 0},
    };
    setfailat_p(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = liveblocks_p();
        set_dims(c.ndim, c.ndof, c.npe, c.nep, c.nel, c.nnd);
        EXPECT_EQ(allocmod_p(), c.result);
        EXPECT_EQ(liveblocks_p(), before + c.obtained);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(refs()[i] != nullptr, i < c.obtained) << i;
        freemod_p();
        EXPECT_EQ(liveblocks_p(), before);
    }
}
