// Positions in the band with coupled equations: the band storage of bandsolver.h (entry
// (i, j), i <= j, at i*hbw + (j - i)), the size of the band, and the master lookup that
// sends every contribution of a coupled slave to its group's master.
#ifndef TELVORA_EQUATIONS_BAND_H
#define TELVORA_EQUATIONS_BAND_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// The equation that stands for equation i (li in master form, or null when nothing is
// coupled): its master li[i] when i is a coupled slave, i itself otherwise.
inline int mastereq_p(const int* li, int i) { return li != nullptr && li[i] > i ? li[i] : i; }

// Whether two doubles have the same bits (+0 and -0 differ).  A band entry that would be
// written with the bits it holds is left alone, which keeps its cache line clean.
inline bool samebits_p(double a, double b)
{
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Band profile: writes n = ndof*nnd through n_out and returns the half bandwidth.
int calchbw_p(const int* km, const int* et, const int* li, int nel, int npe, int ndof, int nnd,
              int& n_out);

// Band position of the stored entry that receives a contribution to K(i, j).
std::size_t bandpos_p(const int* li, int i, int j, int hbw);

#endif
