// The arrays of one whole analysis held in vectors, in the forms the driver takes:
// node-major, li in label form (column order), kr as boundary codes.  Everything but
// the coordinates, the incidences and the parameters starts zero; a test sets what its
// model needs and calls solve().
#ifndef TELVORA_TESTS_MODELARRAYS_H
#define TELVORA_TESTS_MODELARRAYS_H

#include <utility>
#include <vector>

#include "analysis/analysis.h"

// The view of a model whose dimensions and arrays are members of these names (vectors
// of the forms the driver takes), with its displacements in u.
template <class Vectors>
ModelView vectorview(Vectors& m, double* u)
{
    ModelView v = {};
    v.ndim = m.ndim;
    v.ndof = m.ndof;
    v.npe = m.npe;
    v.nep = m.nep;
    v.nel = m.nel;
    v.nnd = m.nnd;
    v.xy = m.xy.data();
    v.km = m.km.data();
    v.et = m.et.data();
    v.ep = m.ep.data();
    v.kr = m.kr.data();
    v.bk = m.bk.data();
    v.sc = m.sc.data();
    v.sl = m.sl.data();
    v.sw = m.sw.data();
    v.li = m.li.data();
    v.pu = m.pu.data();
    v.u = u;
    return v;
}

struct ModelArrays {
    int ndim, ndof, npe, nep, nel, nnd;
    std::vector<double> xy, ep, bk, sc, sw, pu, u;
    std::vector<int> km, et, kr, sl, li;

    ModelArrays(int ndim_, int ndof_, int npe_, int nep_, std::vector<double> xy_,
                std::vector<int> km_, std::vector<double> ep_)
        : ndim(ndim_),
          ndof(ndof_),
          npe(npe_),
          nep(nep_),
          nel(int(km_.size()) / npe_),
          nnd(int(xy_.size()) / ndim_),
          xy(std::move(xy_)),
          ep(std::move(ep_)),
          km(std::move(km_))
    {
        if (ep.empty()) ep.push_back(0.0);  // never read when nep = 0
        et.assign(nel * 5, 0);
        kr.assign(nnd, 0);
        sl.assign(nnd, 0);
        sw.assign(nnd * 3, 0.0);
        li.assign(nnd * ndof, 0);
        bk.assign(nnd * ndof, 0.0);
        sc.assign(nnd * ndof, 0.0);
        pu.assign(nnd * ndof, 0.0);
        u.assign(nnd * ndof, 0.0);
    }

    ModelView view() { return vectorview(*this, u.data()); }

    int solve() { return solvemod_p(view()); }
};

#endif
