// Assembly of the band system: nodal loads, element matrices and loads, springs.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "elements/elements.h"
#include "equations/band.h"
#include "equations/equations.h"
#include "model/memory.h"
#include "report/report.h"

namespace {

// Equation that receives contributions to equation i: its master (mastereq_p); a
// master outside 0..count-1 is not followed.
inline int target_eq(const int* li, int i, int count)
{
    const int m = mastereq_p(li, i);
    return m < count ? m : i;
}

// Node count that the band profile took for element e: column 2 of its type row
// when column 1 is set, else the whole km row.
inline int profile_nodes(const int* et, std::size_t e, int npe)
{
    const int* row = et + e * 5;
    return row[0] != 0 ? row[1] : npe;
}

// True when the element sizes reported for element e stay inside the element
// buffers, inside the positions the band profile counted and on existing nodes.
bool element_fits(int ndof_e, int npe_e, int ndof, int npe, int nnd, std::size_t e,
                  const int* km, const int* et)
{
    if (ndof_e < 0 || ndof_e > ndof || npe_e < 0 || npe_e > npe) return false;
    if (npe_e > profile_nodes(et, e, npe)) return false;
    const int* row = km + e * static_cast<std::size_t>(npe);
    for (int a = 0; a < npe_e; ++a)
        if (row[a] < 1 || row[a] > nnd) return false;
    return true;
}

// Adds the element entry for equations (i, j), i != j or i == j, at its band position.
// When two different equations of one coupled group meet, the upper-triangle entry
// stands for both K(i, j) and K(j, i) of the symmetric matrix, and both land on the
// group's diagonal.
// With plain set, no equation of the element is a coupled slave: the entry lands at
// its own position (i <= j), the same position bandpos_p gives.
inline void addentry(double* band, const int* li, int i, int j, int hbw, double v, bool plain)
{
    if (plain) {
        band[static_cast<std::size_t>(i) * static_cast<std::size_t>(hbw) +
             static_cast<std::size_t>(j - i)] += v;
        return;
    }
    const std::size_t pos = bandpos_p(li, i, j, hbw);
    if (i != j && mastereq_p(li, i) == mastereq_p(li, j)) v = v + v;
    band[pos] += v;
}

// The band is faulted in by stretches of this many bytes, each at the first write into
// it: one request for a stretch (prefault_p) costs less than a page fault per page
// (1.4 against 1.7 us a page on the virtual machines of 2026-12).
constexpr std::size_t STRETCH = std::size_t(256) << 10;

// The first write into row t of a band of the given bytes (w doubles a row): the
// stretches the row lies in are faulted in when the first row reaches them (their
// flags in stretched), then the row is written with zeros.
void firstwrite(double* band, std::size_t bytes, std::size_t w, std::size_t t,
                unsigned char* stretched)
{
    const std::size_t a = t * w * sizeof(double);
    const std::size_t b = a + w * sizeof(double);
    for (std::size_t k = a / STRETCH; k * STRETCH < b; ++k) {
        if (stretched[k]) continue;
        stretched[k] = 1;
        const std::size_t from = k * STRETCH;
        const std::size_t length = bytes - from < STRETCH ? bytes - from : STRETCH;
        prefault_p(reinterpret_cast<unsigned char*>(band) + from, length);
    }
    zero_p(band + t * w, static_cast<long>(w));
}

}  // namespace

void zero_p(double* a, long count)
{
    for (long i = 0; i < count; ++i) a[i] = 0.0;
}

void copybk_p(const double* bk, double* rhs, int count, const int* li)
{
    for (int i = 0; i < count; ++i) rhs[i] = bk[i];
    // A load given on a coupled slave acts on the whole group, i.e. on its master.
    if (!li) return;
    for (int i = 0; i < count; ++i) {
        int t = target_eq(li, i, count);
        if (t != i) {
            rhs[t] += rhs[i];
            rhs[i] = 0.0;
        }
    }
}

void addsc_p(double* band, int hbw, const double* sc, int nnd, int ndof, const int* li)
{
    const int n = static_cast<int>(static_cast<std::int64_t>(nnd) * ndof);
    for (int i = 0; i < n; ++i) {
        int t = target_eq(li, i, n);
        band[static_cast<std::size_t>(t) * static_cast<std::size_t>(hbw)] += sc[i];
    }
}

double springs_p(double* band, int hbw, const double* sc, int nnd, int ndof, const int* li)
{
    const int n = static_cast<int>(static_cast<std::int64_t>(nnd) * ndof);
    bool coupled = false;
    for (int i = 0; li != nullptr && i < n && !coupled; ++i) coupled = li[i] > i;
    if (coupled || n <= 0) {
        const double D = meandiag_p(band, hbw, n);
        addsc_p(band, hbw, sc, nnd, ndof, li);
        return D;
    }
    // Each spring lands on its own equation, after the sum has read it; a diagonal that
    // the spring leaves as it is (a spring of +0) is not written.
    const std::size_t w = static_cast<std::size_t>(hbw);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double& d = band[static_cast<std::size_t>(i) * w];
        const double before = d;
        sum += std::fabs(before);
        const double after = before + sc[i];
        if (!samebits_p(after, before)) d = after;
    }
    return sum / n;
}

int assemk_p(double* band, double* rhs, int n, int hbw, int nel, int nnd, int ndim,
             int ndof, int npe, int nep, const double* xy, const int* km, const int* et,
             const double* ep, const int* li)
{
    // Buffers for the largest element among the model's types.  The entry counts are
    // formed in 64 bits; a count that size_t cannot hold (or a negative dimension) is
    // requested as SIZE_MAX, which getmem_p refuses like any unrepresentable size.
    std::uint64_t m64 = 0;
    for (int e = 0; e < nel; ++e) {
        const std::uint64_t me = elsize_p(e + 1, et, ndim, ndof, npe, nep);
        if (me > m64) m64 = me;
    }
    const bool m_fits = ndof >= 0 && npe >= 0 && m64 <= SIZE_MAX;
    const bool mm_fits = m_fits && (m64 == 0 || m64 <= SIZE_MAX / m64);
    const std::size_t m = m_fits ? static_cast<std::size_t>(m64) : 0;
    double* Ke = static_cast<double*>(getmem_p(mm_fits ? m * m : SIZE_MAX, sizeof(double)));
    double* fe = static_cast<double*>(getmem_p(m_fits ? m : SIZE_MAX, sizeof(double)));
    // One flag per band row (set when the first element reaches the row) and one per
    // stretch of the band (firstwrite).
    const std::size_t rows = n > 0 ? static_cast<std::size_t>(n) : 0;
    const std::size_t bytes = rows * static_cast<std::size_t>(hbw > 0 ? hbw : 0) * sizeof(double);
    const std::size_t stretches = (bytes + STRETCH - 1) / STRETCH;
    unsigned char* reached = static_cast<unsigned char*>(getmem_p(rows + stretches, 1));
    auto release = [&]() {
        freemem_p(Ke);
        freemem_p(fe);
        freemem_p(reached);
    };
    if (!Ke || !fe || !reached) {
        failure_p(MSG_NOELEMENT);
        release();
        return 0;
    }

    // The band comes zero-filled from getmem_p.  A row is written with zeros once more
    // only when the first element reaches it, so that the first access to each of its
    // pages is a write (a page first read would be faulted in twice: as the shared zero
    // page, then as its own); stretches of the band that no element reaches are never
    // touched.
    const std::size_t w = static_cast<std::size_t>(hbw);
    msg_p(NOTE_ASSEMBLY, 0, 0);

    for (int e = 0; e < nel; ++e) {
        // The host's interrupt ends the assembly; the caller tells it from a failure.
        if (stopsoon_p()) {
            release();
            return 0;
        }
        const std::size_t es = static_cast<std::size_t>(e);
        for (std::size_t r = 0; r < m; ++r) zero_p(Ke + r * m, static_cast<long>(m));
        zero_p(fe, static_cast<long>(m));
        int ndof_e = ndof;
        int npe_e = npe;
        const int used = elemk_p(e + 1, xy, km, et, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe);

        // Sizes that would reach past the buffers, the band profile or the nodes
        // are never scattered; the element adds nothing.  An element the dispatcher
        // passed over has been announced there already.
        if (!element_fits(ndof_e, npe_e, ndof, npe, nnd, es, km, et) ||
            static_cast<std::size_t>(ndof_e) * static_cast<std::size_t>(npe_e) > m) {
            if (used) skipel_p(e + 1, SKIP_MISFIT);
            continue;
        }

        const std::size_t me = static_cast<std::size_t>(ndof_e) * static_cast<std::size_t>(npe_e);
        const int* row = km + es * static_cast<std::size_t>(npe);
        // Every entry of the element lands in the row of one of its equations' masters.
        // plain: no equation of the element is a coupled slave.
        bool plain = true;
        for (int a = 0; a < npe_e; ++a) {
            const int baseA = static_cast<int>(static_cast<std::int64_t>(row[a] - 1) * ndof);
            for (int j = 0; j < ndof_e; ++j) {
                plain = plain && li[baseA + j] <= baseA + j;
                const int t = target_eq(li, baseA + j, n);
                if (reached[t]) continue;
                reached[t] = 1;
                firstwrite(band, bytes, w, static_cast<std::size_t>(t), reached + rows);
            }
        }
        for (int a = 0; a < npe_e; ++a) {
            const int A = row[a];
            const int baseA = static_cast<int>(static_cast<std::int64_t>(A - 1) * ndof);
            const std::size_t pa = static_cast<std::size_t>(a) * static_cast<std::size_t>(ndof_e);
            int B = A;
            for (int b = a; b < npe_e; ++b) {
                B = row[b];
                const int baseB = static_cast<int>(static_cast<std::int64_t>(B - 1) * ndof);
                const std::size_t pb = static_cast<std::size_t>(b) * static_cast<std::size_t>(ndof_e);
                if (b == a || B == A) {
                    // The node's own block (also a node named twice): upper triangle.
                    for (int j = 0; j < ndof_e; ++j)
                        for (int k = j; k < ndof_e; ++k)
                            addentry(band, li, baseA + j, baseA + k, hbw,
                                     Ke[(pa + j) * me + pa + k], plain);
                } else if (B > A) {
                    for (int j = 0; j < ndof_e; ++j)
                        for (int k = 0; k < ndof_e; ++k)
                            addentry(band, li, baseA + j, baseB + k, hbw,
                                     Ke[(pa + j) * me + pb + k], plain);
                } else {
                    // B's equations are the rows: the block is read transposed.
                    for (int j = 0; j < ndof_e; ++j)
                        for (int k = 0; k < ndof_e; ++k)
                            addentry(band, li, baseB + j, baseA + k, hbw,
                                     Ke[(pa + k) * me + pb + j], plain);
                }
                msg_p(NOTE_PAIR, A, B);
            }
            for (int j = 0; j < ndof_e; ++j) {
                const int t = target_eq(li, baseA + j, n);
                rhs[t] += fe[pa + j];
            }
            msg_p(NOTE_LOADS, A, B);
        }
    }

    msg_p(NOTE_DONE, 0, 0);
    release();
    return 1;
}
