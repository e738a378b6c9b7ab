// Coupled degrees of freedom: the user's group labels (column order) and the master
// form (node-major) that the band profile, the assembly and the boundary conditions read.
//
// Master form: every member of a group other than its highest equation holds that
// highest equation's number; the highest member and every uncoupled equation hold 0.
#include "analysis/analysis.h"

#include <algorithm>
#include <cstdint>

#include "model/memory.h"
#include "report/report.h"

namespace {

// Number of equations, 0 for an empty or ill-dimensioned model.
std::size_t equations(int nnd, int ndof)
{
    if (nnd <= 0 || ndof <= 0) return 0;
    return static_cast<std::size_t>(nnd) * static_cast<std::size_t>(ndof);
}

// Sort key of one labelled equation: the label in the high half (biased so that
// negative labels order below positive ones), the equation number in the low half.
std::uint64_t key(int label, std::size_t eq)
{
    std::uint64_t biased = static_cast<std::uint32_t>(label) ^ 0x80000000u;
    return (biased << 32) | static_cast<std::uint64_t>(eq);
}

int label_of(std::uint64_t k)
{
    return static_cast<int>(static_cast<std::uint32_t>(k >> 32) ^ 0x80000000u);
}
int eq_of(std::uint64_t k) { return static_cast<int>(static_cast<std::uint32_t>(k)); }

// Stable radix sort of the keys by their label half, eight bits a pass; tmp has
// room for count keys.  A pass in which every key has the same byte is skipped.
// Keys filled in ascending equation order stay ascending within each label.
// Returns the array that holds the sorted keys (keys or tmp).
std::uint64_t* sort_by_label(std::uint64_t* keys, std::uint64_t* tmp, std::size_t count)
{
    std::size_t hist[4][256] = {};
    for (std::size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) ++hist[b][(keys[i] >> (32 + 8 * b)) & 0xff];
    for (int b = 0; b < 4; ++b) {
        std::size_t* h = hist[b];
        if (h[(keys[0] >> (32 + 8 * b)) & 0xff] == count) continue;
        std::size_t start = 0;
        for (int v = 0; v < 256; ++v) {
            std::size_t c = h[v];
            h[v] = start;
            start += c;
        }
        for (std::size_t i = 0; i < count; ++i) tmp[h[(keys[i] >> (32 + 8 * b)) & 0xff]++] = keys[i];
        std::uint64_t* swap = keys;
        keys = tmp;
        tmp = swap;
    }
    return keys;
}

}  // namespace

int convli_p(int* li, int nnd, int ndof)
{
    std::size_t t = equations(nnd, ndof);
    std::size_t labelled = 0;
    for (std::size_t i = 0; i < t; ++i)
        if (li[i] != 0) ++labelled;
    if (labelled == 0) return 1;  // no coupling: all zero is already the master form

    // One work block: the keys and the radix sort's second buffer.
    auto* work = static_cast<std::uint64_t*>(getmem_p(2 * labelled, sizeof(std::uint64_t)));
    if (work == nullptr) {
        failure_p(MSG_NOCONVLI);
        return 0;
    }

    // Collect (label, equation) of every labelled entry in ascending equation order,
    // then clear li.
    const std::size_t nodes = static_cast<std::size_t>(nnd);
    const std::size_t dofs = static_cast<std::size_t>(ndof);
    std::size_t c = 0;
    for (std::size_t k = 0; k < nodes; ++k) {
        for (std::size_t j = 0; j < dofs; ++j) {
            int label = li[j * nodes + k];
            if (label != 0) work[c++] = key(label, k * dofs + j);
        }
    }
    std::fill(li, li + t, 0);

    // Within each group the last (highest) equation is the master; the others point to it.
    const std::uint64_t* keys = sort_by_label(work, work + labelled, labelled);
    std::size_t first = 0;
    while (first < labelled) {
        int label = label_of(keys[first]);
        std::size_t last = first;
        while (last + 1 < labelled && label_of(keys[last + 1]) == label) ++last;
        int master = eq_of(keys[last]);
        for (std::size_t m = first; m < last; ++m) li[eq_of(keys[m])] = master;
        first = last + 1;
    }

    freemem_p(work);
    return 1;
}

int restli_p(int* li, int nnd, int ndof)
{
    std::size_t t = equations(nnd, ndof);
    bool any = false;
    for (std::size_t i = 0; i < t && !any; ++i) any = li[i] != 0;
    if (!any) return 1;

    auto* w = static_cast<int*>(getmem_p(t, sizeof(int)));
    if (w == nullptr) {
        failure_p(MSG_NORESTLI);
        return 0;
    }

    // Groups get the labels 1, 2, 3, ... in the order of their lowest equation.
    int next = 1;
    for (std::size_t i = 0; i < t; ++i) {
        if (static_cast<std::int64_t>(li[i]) > static_cast<std::int64_t>(i)) {
            std::size_t m = static_cast<std::size_t>(li[i]);
            if (w[m] != 0) {
                w[i] = w[m];
            } else {
                w[m] = next;
                w[i] = next;
                ++next;
            }
        }
    }

    // Back to column order.
    const std::size_t nodes = static_cast<std::size_t>(nnd);
    const std::size_t dofs = static_cast<std::size_t>(ndof);
    for (std::size_t j = 0; j < dofs; ++j)
        for (std::size_t k = 0; k < nodes; ++k) li[j * nodes + k] = w[k * dofs + j];

    freemem_p(w);
    return 1;
}
