// Results of a solved model: every element's stiffness and loads are formed again by
// the element routines (through the dispatcher, exactly as the assembly forms them)
// and multiplied with the element's displacements into the reactions; the local
// equations of the line elements give their section forces, the strain matrices of
// the plane elements their stresses, the shape gradients of the field its gradient.
// No system matrix is formed.
//
// Sign conventions of the section forces (element axes, s from node 1 to node 2):
//   N  > 0 in tension; Mt by the right-hand rule about the local x axis;
//   Mz > 0 when it puts the fibres on the negative side of local y in tension
//      (Mz = EI v''), My likewise for local z (My = EI w'');
//   Qy = dMz/ds, Qz = dMy/ds.
// The plane frames are the local x-y plane of this scheme.  The beams on a line are
// its local x-z plane with their w along -z and their phi = dw/ds as the rotation
// about local y: M = -EI w'' is My, and Q = dM/ds is Qz.
#include "analysis/results.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "analysis/analysis.h"
#include "elements/elements.h"
#include "model/memory.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

void fill(double* a, std::size_t count, double v)
{
    for (std::size_t i = 0; i < count; ++i) a[i] = v;
}

// Which element-wise rows the loop wrote, one byte per element: so that each output
// entry is written once (NaN only where nothing else went).
const unsigned char WROTE_FORCES = 1;    // the forces' row
const unsigned char WROTE_STRESS = 2;    // all of the stresses' row
const unsigned char WROTE_STRESS3 = 4;   // the stresses' first point
const unsigned char WROTE_GRADIENT = 8;  // the gradient's row

// NaN into the entries of column col (els entries) of the elements whose flags have
// none of mask; written = the number of those that have.
void nanrest(double* col, std::size_t els, const unsigned char* flags, unsigned char mask,
             std::size_t written)
{
    if (written == els) return;
    if (written == 0) {
        fill(col, els, NaN);
        return;
    }
    for (std::size_t e = 0; e < els; ++e)
        if ((flags[e] & mask) == 0) col[e] = NaN;
}

// Where each local end force of a line element goes among the columns [N Qy Qz Mt My
// Mz] of node 1, and its sign there (the cut at node 1 faces backwards); node 2 takes
// column + 6 and the opposite sign.  Per family, in the order of its local DOFs.
struct Section {
    int column;
    double sign;
};
const Section BAR[1] = {{0, -1}};
// w, phi: the local x-z plane with w along -z and phi about local y.
const Section BEAM[2] = {{2, -1}, {4, 1}};
// u, v, phi: the local x-y plane.
const Section FRAME[3] = {{0, -1}, {1, 1}, {5, -1}};
// u, v, w, rx, ry, rz.
const Section SPACE[6] = {{0, -1}, {1, 1}, {2, 1}, {3, -1}, {4, 1}, {5, -1}};

// A line element (every two-node type) from its global element displacements ue:
// its section forces into row (RES_FORCES entries, NaN on entry), and ku = Ke ue and
// fe, its element loads, in its global DOFs (Ke = T^T k T, fe = T^T f).  false when
// the length check passes it over.
bool lineelement(const ElementType& t, const double* ex, const double* ey, const double* ez,
                 const double* par, const double* ue, double* row, double* ku, double* fe)
{
    LineLocal loc;
    if (!linelocal_p(t.code, ex, ey, ez, par, loc)) return false;
    const int nloc = 2 * loc.nl;
    double ul[12], F[12];
    matmul_p(loc.T, ue, ul, nloc, loc.me, 1);
    matmul_p(loc.k, ul, F, nloc, nloc, 1);
    for (int q = 0; q < loc.me; ++q) {
        double a = 0.0, b = 0.0;
        for (int p = 0; p < nloc; ++p) {
            a += loc.T[p * loc.me + q] * F[p];
            b += loc.T[p * loc.me + q] * loc.f[p];
        }
        ku[q] = a;
        fe[q] = b;
    }
    const Section* map = loc.nl == 1 ? BAR : loc.nl == 2 ? BEAM : loc.nl == 3 ? FRAME : SPACE;
    for (int node = 0; node < 2; ++node) {
        for (int d = 0; d < loc.nl; ++d) {
            const int p = node * loc.nl + d;
            const double sign = node == 0 ? map[d].sign : -map[d].sign;
            row[6 * node + map[d].column] = sign * (F[p] - loc.f[p]);
        }
    }
    return true;
}

// The library's type that the dispatcher runs for element e, or null when it runs
// none (a code it does not know, or a type that does not fit the model).
const ElementType* runtype(const int* et, std::size_t e, int ndim, int ndof, int npe, int nep)
{
    const int code = et[e * 5];
    if (code == 0) return eltype_p(findtyp_p(ndim, ndof, npe, nep));  // fits by its sizes
    if (elsize_p(static_cast<int>(e + 1), et, ndim, ndof, npe, nep) == 0) return nullptr;
    return eltype_p(code);
}

// Lagrange weight of the one-dimensional Gauss point a (0: -s, 1: 0, 2: +s) at t.
double gaussweight(int a, double t, double s)
{
    const double p[3] = {-s, 0.0, s};
    double w = 1.0;
    for (int b = 0; b < 3; ++b)
        if (b != a) w *= (t - p[b]) / (p[a] - p[b]);
    return w;
}

// Weights that extrapolate the nine Gauss-point values of a quadrilateral to its
// nodes: the tensor-product quadratic through the points, taken at each node's
// natural coordinates.  Row a (node), column g (point, in the rule's order).
struct Extrapolation {
    double w[8][9];
};
Extrapolation extrapolation()
{
    static const double nxi[8] = {1, 1, -1, -1, 1, -1, 0, 0};
    static const double neta[8] = {1, -1, 1, -1, 0, 0, 1, -1};
    double gxi[9], geta[9], gw[9];
    gauss9_p(gxi, geta, gw);
    const double s = std::sqrt(0.6);
    Extrapolation x;
    for (int a = 0; a < 8; ++a)
        for (int g = 0; g < 9; ++g) {
            const int i = gxi[g] < 0.0 ? 0 : gxi[g] > 0.0 ? 2 : 1;
            const int j = geta[g] < 0.0 ? 0 : geta[g] > 0.0 ? 2 : 1;
            x.w[a][g] = gaussweight(i, nxi[a], s) * gaussweight(j, neta[a], s);
        }
    return x;
}

// A quadrilateral of n nodes (types 1037, 1416): the stresses at its nine Gauss points
// into srow (RES_STRESS entries), extrapolated to its nodes into nodal (3 per node),
// and ku = Ke ue, the sum over the points of w |det J| t B^T sigma.  false when the
// element routine passes it over as degenerate.
bool quadelement(int n, const double* ex, const double* ey, const double* par, const double* ue,
                 double* srow, double* nodal, double* ku)
{
    double dNdx[9 * 8], dNdy[9 * 8], wdet[9], D[9];
    if (!quadpoints_p(n, ex, ey, dNdx, dNdy, wdet)) return false;
    const double t = par[0];
    planed_p(par[1], par[2], D);
    for (int p = 0; p < 2 * n; ++p) ku[p] = 0.0;
    for (int g = 0; g < 9; ++g) {
        const double* dx = dNdx + g * n;
        const double* dy = dNdy + g * n;
        double eps[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < n; ++i) {
            eps[0] += dx[i] * ue[2 * i];
            eps[1] += dy[i] * ue[2 * i + 1];
            eps[2] += dy[i] * ue[2 * i] + dx[i] * ue[2 * i + 1];
        }
        double* sg = srow + 3 * g;
        matmul_p(D, eps, sg, 3, 3, 1);
        const double c = wdet[g] * t;
        for (int i = 0; i < n; ++i) {
            ku[2 * i] += c * (dx[i] * sg[0] + dy[i] * sg[2]);
            ku[2 * i + 1] += c * (dy[i] * sg[1] + dx[i] * sg[2]);
        }
    }
    static const Extrapolation X = extrapolation();
    for (int a = 0; a < n; ++a) {
        double v[3] = {0.0, 0.0, 0.0};
        for (int g = 0; g < 9; ++g)
            for (int c = 0; c < 3; ++c) v[c] += X.w[a][g] * srow[3 * g + c];
        for (int c = 0; c < 3; ++c) nodal[3 * a + c] = v[c];
    }
    return true;
}

// The constant stress of a triangle 1036 (per unit thickness) into srow[0..2] and
// nodal (3 per node); untouched for a degenerate one.
void tristress(const double* ex, const double* ey, const double* par, const double* ue,
               double* srow, double* nodal)
{
    double D[9], B[3 * 6], area, eps[3];
    if (!tri3b_p(ex, ey, B, &area)) return;
    planed_p(par[1], par[2], D);
    matmul_p(B, ue, eps, 3, 6, 1);
    matmul_p(D, eps, srow, 3, 3, 1);
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) nodal[3 * a + c] = srow[c];
}

// Gradient of the six-node field phi at the point (s, r) of the triangle; false
// (g untouched) for a degenerate one.
bool fieldgrad(const double* ex, const double* ey, const double* phi, double s, double r,
               double g[2])
{
    double dNdx[6], dNdy[6];
    if (!tri6grad_p(ex, ey, s, r, dNdx, dNdy)) return false;
    g[0] = g[1] = 0.0;
    for (int a = 0; a < 6; ++a) {
        g[0] += dNdx[a] * phi[a];
        g[1] += dNdy[a] * phi[a];
    }
    return true;
}

}  // namespace

int results_p(int ndim, int ndof, int npe, int nep, int nel, int nnd, const double* xy,
              const int* km, const int* et, const double* ep, const int* kr, const double* bk,
              const double* sc, const int* sl, int* li, const double* pu, const double* u,
              Results& r)
{
    const std::size_t nodes = nnd > 0 ? static_cast<std::size_t>(nnd) : 0;
    const std::size_t dofs = ndof > 0 ? static_cast<std::size_t>(ndof) : 0;
    const std::size_t els = nel > 0 ? static_cast<std::size_t>(nel) : 0;
    const std::size_t n = nodes * dofs;
    const std::size_t m = dofs * (npe > 0 ? static_cast<std::size_t>(npe) : 0);

    fill(r.nodalstress, nodes * RES_NODALSTRESS, 0.0);
    fill(r.nodalgradient, nodes * 2, 0.0);
    r.residual = NaN;

    // K*u and f = nodal plus element loads (node-major), kept apart for the residual.
    double* Ku = static_cast<double*>(getmem_p(n, sizeof(double)));
    double* f = static_cast<double*>(getmem_p(n, sizeof(double)));
    double* Ke = static_cast<double*>(getmem_p(m * m, sizeof(double)));
    double* fe = static_cast<double*>(getmem_p(m, sizeof(double)));
    double* ue = static_cast<double*>(getmem_p(m, sizeof(double)));
    int* count = static_cast<int*>(getmem_p(2 * nodes, sizeof(int)));
    unsigned char* wrote = static_cast<unsigned char*>(getmem_p(els, 1));
    auto release = [&]() {
        freemem_p(Ku);
        freemem_p(f);
        freemem_p(Ke);
        freemem_p(fe);
        freemem_p(ue);
        freemem_p(count);
        freemem_p(wrote);
    };
    const bool got = Ku && f && Ke && fe && ue && count && wrote && convli_p(li, nnd, ndof) != 0;
    if (!got) {
        release();
        return 0;
    }
    int* scount = count;
    int* gcount = count + nodes;
    // Column c of an element-wise (node-wise) result.
    auto ecol = [&](double* a, int c) { return a + static_cast<std::size_t>(c) * els; };
    auto ncol = [&](double* a, int c) { return a + static_cast<std::size_t>(c) * nodes; };
    // Equation of DOF p of an element with nd DOFs per node and the node row.
    auto eqof = [&](const int* row, int p, int nd) {
        return static_cast<std::size_t>(row[p / nd] - 1) * dofs + static_cast<std::size_t>(p % nd);
    };

    for (std::size_t i = 0; i < n; ++i) f[i] = bk[i];

    for (std::size_t e = 0; e < els; ++e) {
        const int elnum = static_cast<int>(e + 1);
        const int* row = km + e * static_cast<std::size_t>(npe);
        const double* par = ep + e * static_cast<std::size_t>(nep);
        const ElementType* t = runtype(et, e, ndim, ndof, npe, nep);
        double ex[8], ey[8], ez[8], out[RES_STRESS], nodal[8 * 3], ku[16], fl[16];
        fill(out, RES_FORCES, NaN);  // the quadrilaterals write all of theirs
        const bool quad = t != nullptr && (t->code == 1037 || t->code == 1416);
        if (t != nullptr && (t->npe == 2 || quad)) {
            // Line elements and quadrilaterals: K_e u_e from their local equations or
            // their Gauss points, without forming K_e.
            gathel_p(*t, elnum, xy, km, npe, ndim, ex, ey, ez);
            const int me = t->ndof * t->npe;
            for (int p = 0; p < me; ++p) ue[p] = u[eqof(row, p, t->ndof)];
            if (quad) {
                if (!quadelement(t->npe, ex, ey, par, ue, out, nodal, ku)) continue;
                for (int p = 0; p < me; ++p) fl[p] = 0.0;
            } else if (!lineelement(*t, ex, ey, ez, par, ue, out, ku, fl)) {
                continue;
            }
            for (int p = 0; p < me; ++p) {
                Ku[eqof(row, p, t->ndof)] += ku[p];
                f[eqof(row, p, t->ndof)] += fl[p];
            }
            if (quad) {
                for (int c = 0; c < RES_STRESS; ++c) ecol(r.stress, c)[e] = out[c];
                wrote[e] = WROTE_STRESS;
                for (int a = 0; a < t->npe; ++a) {
                    const std::size_t k = static_cast<std::size_t>(row[a] - 1);
                    for (int c = 0; c < 3; ++c) ncol(r.nodalstress, c)[k] += nodal[3 * a + c];
                    ++scount[k];
                }
            } else {
                for (int c = 0; c < RES_FORCES; ++c) ecol(r.forces, c)[e] = out[c];
                wrote[e] = WROTE_FORCES;
            }
            continue;
        }

        // Every other element through the dispatcher, as the assembly forms it.
        for (std::size_t p = 0; p < m * m; ++p) Ke[p] = 0.0;
        for (std::size_t p = 0; p < m; ++p) fe[p] = 0.0;
        int ndof_e = ndof, npe_e = npe;
        const int done = elemk_p(elnum, xy, km, et, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe);
        if (done == 0 || ndof_e < 1 || ndof_e > ndof || npe_e < 1 || npe_e > npe) continue;
        bool inside = true;
        for (int a = 0; a < npe_e; ++a) inside = inside && row[a] >= 1 && row[a] <= nnd;
        if (!inside) continue;

        // The element matrix as the assembly reads it: its upper triangle.
        const int me = ndof_e * npe_e;
        for (int p = 0; p < me; ++p) ue[p] = u[eqof(row, p, ndof_e)];
        for (int p = 0; p < me; ++p) {
            double sum = 0.0;
            for (int q = 0; q < me; ++q) sum += (q >= p ? Ke[p * me + q] : Ke[q * me + p]) * ue[q];
            Ku[eqof(row, p, ndof_e)] += sum;
            f[eqof(row, p, ndof_e)] += fe[p];
        }
        if (t == nullptr) continue;  // a type of the user hook: its reactions only
        gathel_p(*t, elnum, xy, km, npe, ndim, ex, ey, ez);
        if (t->code == 1036) {
            tristress(ex, ey, par, ue, out, nodal);
            for (int c = 0; c < 3; ++c) ecol(r.stress, c)[e] = out[c];
            wrote[e] = WROTE_STRESS3;
            for (int a = 0; a < 3; ++a) {
                const std::size_t k = static_cast<std::size_t>(row[a] - 1);
                for (int c = 0; c < 3; ++c) ncol(r.nodalstress, c)[k] += nodal[3 * a + c];
                ++scount[k];
            }
        } else if (t->code == 2036 && fieldgrad(ex, ey, ue, 1.0 / 3.0, 1.0 / 3.0, out)) {
            ecol(r.gradient, 0)[e] = out[0];
            ecol(r.gradient, 1)[e] = out[1];
            wrote[e] = WROTE_GRADIENT;
            // The corners, then the midside nodes of edges 1-2, 2-3, 3-1.
            static const double at[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
            for (int a = 0; a < 6; ++a) {
                double g[2] = {NaN, NaN};  // the centre passed, so every point does
                fieldgrad(ex, ey, ue, at[a][0], at[a][1], g);
                const std::size_t k = static_cast<std::size_t>(row[a] - 1);
                ncol(r.nodalgradient, 0)[k] += g[0];
                ncol(r.nodalgradient, 1)[k] += g[1];
                ++gcount[k];
            }
        }
    }

    // NaN wherever an element's rows were not written.
    std::size_t nwrote[16] = {};
    for (std::size_t e = 0; e < els; ++e) ++nwrote[wrote[e]];
    for (int c = 0; c < RES_FORCES; ++c)
        nanrest(ecol(r.forces, c), els, wrote, WROTE_FORCES, nwrote[WROTE_FORCES]);
    for (int c = 0; c < RES_STRESS; ++c) {
        const bool first = c < 3;
        nanrest(ecol(r.stress, c), els, wrote, first ? WROTE_STRESS | WROTE_STRESS3 : WROTE_STRESS,
                nwrote[WROTE_STRESS] + (first ? nwrote[WROTE_STRESS3] : 0));
    }
    for (int c = 0; c < 2; ++c)
        nanrest(ecol(r.gradient, c), els, wrote, WROTE_GRADIENT, nwrote[WROTE_GRADIENT]);

    // Averages at the nodes; NaN at nodes of no such element.
    double* sx = ncol(r.nodalstress, 0);
    double* sy = ncol(r.nodalstress, 1);
    double* txy = ncol(r.nodalstress, 2);
    double* mises = ncol(r.nodalstress, 3);
    double* gx = ncol(r.nodalgradient, 0);
    double* gy = ncol(r.nodalgradient, 1);
    for (std::size_t k = 0; k < nodes; ++k) {
        if (scount[k] == 0) {
            sx[k] = sy[k] = txy[k] = mises[k] = NaN;
        } else {
            sx[k] /= scount[k];
            sy[k] /= scount[k];
            txy[k] /= scount[k];
            const double a = sx[k], b = sy[k], c = txy[k];
            mises[k] = std::sqrt(a * a - a * b + b * b + 3.0 * c * c);
        }
        if (gcount[k] == 0) {
            gx[k] = gy[k] = NaN;
        } else {
            gx[k] /= gcount[k];
            gy[k] /= gcount[k];
        }
    }

    // Reactions, and the residual over the degrees of freedom that nothing holds.
    double largef = 0.0, larger = 0.0, largefree = 0.0;
    // Every member of a coupled group is marked in li: the slaves hold their master,
    // the masters (0 in master form) become -1.
    for (std::size_t i = 0; i < n; ++i)
        if (li[i] > static_cast<int>(i)) li[li[i]] = -1;
    for (std::size_t k = 0; k < nodes; ++k) {
        for (std::size_t j = 0; j < dofs; ++j) {
            const std::size_t i = k * dofs + j;
            const double R = Ku[i] - f[i];
            ncol(r.reactions, static_cast<int>(j))[k] = R;
            largef = std::fmax(largef, std::fabs(f[i]));
            larger = std::fmax(larger, std::fabs(R));
            bool held = li[i] != 0 || sc[i] != 0.0 || (pu[i] != 0.0 && pu[i] == pu[i]) ||
                        (ndim == 2 && sl[k] == 1 && j < 2);
            for (int b = kr[k]; b > 0 && !held; b /= 10)
                held = static_cast<std::size_t>(b % 10) == j + 1;
            if (!held) largefree = std::fmax(largefree, std::fabs(R));
        }
    }
    const double scale = largef > 0.0 ? largef : larger;
    r.residual = scale > 0.0 ? largefree / scale : 0.0;

    release();
    return 1;
}
