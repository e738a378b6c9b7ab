// The assembly's element buffers are sized by the largest element among the model's
// types, not by the model's ndof * npe.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "elements/elements.h"
#include "equations/equations.h"
#include "model/memory.h"

namespace {

// A chain of nel two-node elements along x in a model of ndim = 2, ndof and npe
// (km rows padded with node 1), each element with its own et row.
struct Chain {
    int ndof, npe, nep, nel, nnd;
    std::vector<double> xy, ep, band, rhs;
    std::vector<int> km, et, li;
    Chain(int ndof_, int npe_, int nep_, const std::vector<std::vector<int>>& rows)
        : ndof(ndof_), npe(npe_), nep(nep_), nel(int(rows.size()))
    {
        nnd = 0;
        for (const auto& r : rows) {
            et.insert(et.end(), {r[0], r[1], 0, 0, 0});
            for (int a = 0; a < npe; ++a) km.push_back(a < r[1] ? r[2 + a] : 1);
            for (int a = 2; a < int(r.size()); ++a) nnd = std::max(nnd, r[a]);
        }
        // A slightly bent chain, so that every element type has a geometry.
        for (int k = 0; k < nnd; ++k)
            xy.insert(xy.end(), {double(k), 0.25 * (k % 2) + 0.5 * (k / 2 % 2)});
        ep.assign(std::size_t(nel) * nep, 0.0);
        for (int e = 0; e < nel; ++e)
            for (int c = 0; c < nep; ++c) ep[std::size_t(e) * nep + c] = c == 2 ? 0.25 : 2.0;
        const int n = nnd * ndof;
        band.assign(std::size_t(n) * n, 0.0);
        rhs.assign(n, 0.0);
        li.assign(n, 0);
    }
    // Bytes of element buffers that assemk_p held: beyond what was held before it,
    // less its one byte per band row and per started 256 KiB of band.
    std::size_t assemble()
    {
        const int n = nnd * ndof;
        resetpeak_p();
        const std::size_t before = heldbytes_p();
        EXPECT_EQ(assemk_p(band.data(), rhs.data(), n, n, nel, nnd, 2, ndof, npe, nep, xy.data(),
                           km.data(), et.data(), ep.data(), li.data()),
                  1);
        const std::size_t stretches = (std::size_t(n) * n * sizeof(double) + (256 << 10) - 1) >> 18;
        return peakbytes_p() - before - std::size_t(n) - stretches;
    }
};

std::size_t buffers(int me) { return std::size_t(me) * (me + 1) * sizeof(double); }

}  // namespace

TEST(ElementBuffers, SizedByTheLargestTypePresent)
{
    // Rows: {code, counted nodes, nodes...}.
    const struct {
        const char* what;
        int ndof, npe, nep;
        std::vector<std::vector<int>> rows;
        int me;
    } cases[] = {
        {"bars in a model of wide km rows", 3, 50, 3, {{10, 2, 1, 2}, {10, 2, 2, 3}}, 4},
        {"bars and a frame member", 3, 50, 4, {{10, 2, 1, 2}, {20, 2, 2, 3}, {10, 2, 3, 4}}, 6},
        {"bar, triangle and quadrilateral",
         2,
         9,
         3,
         {{10, 2, 1, 2}, {1036, 3, 1, 2, 3}, {1037, 4, 1, 2, 3, 4}},
         8},
        {"a type that does not fit adds nothing", 2, 9, 3, {{10, 2, 1, 2}, {20, 2, 2, 3}}, 4},
        {"an unknown code adds nothing", 2, 9, 3, {{10, 2, 1, 2}, {99, 2, 2, 3}}, 4},
        {"code 0 takes the type of the model's sizes",
         2,
         4,
         3,
         {{0, 0, 1, 2, 3, 4}, {10, 2, 4, 5}},
         8},
        {"code 0 without such a type adds nothing",
         2,
         5,
         3,
         {{0, 0, 1, 2, 3, 4, 5}, {10, 2, 4, 5}},
         4},
        {"no element computes", 2, 9, 3, {{99, 2, 1, 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chain model(c.ndof, c.npe, c.nep, c.rows);
        EXPECT_EQ(model.assemble(), buffers(c.me));
    }
}

TEST(ElementBuffers, ResultsAsWithBuffersOfTheModelsSize)
{
    // The user hook may take any element of code 0, so with a hook that computes
    // nothing set the buffers are those of the model: the band is the same.
    Chain small(3, 50, 4, {{10, 2, 1, 2}, {20, 2, 2, 3}, {0, 0, 3, 4}});
    Chain large = small;
    EXPECT_EQ(small.assemble(), buffers(6));
    setuserel_p([](TELVORA_ELEMENT_ARGS) {
        (void)elnum, (void)xy, (void)km, (void)ep, (void)npe, (void)ndim, (void)ndof_e, (void)npe_e,
            (void)nep, (void)Ke, (void)fe, (void)Me;
        return 0;
    });
    EXPECT_EQ(large.assemble(), buffers(150));
    setuserel_p(nullptr);
    EXPECT_EQ(small.band, large.band);
    EXPECT_EQ(small.rhs, large.rhs);
}
