// Results of a solved model: every element's stiffness and loads are formed again by
// the element routines (through the dispatcher, exactly as the assembly forms them),
// multiplied with the element's displacements and turned into reactions, section
// forces, stresses and field gradients.  No system matrix is formed.
//
// Sign conventions of the section forces (element axes, s from node 1 to node 2):
//   N  > 0 in tension; Mt by the right-hand rule about the local x axis;
//   Mz > 0 when it puts the fibres on the negative side of local y in tension
//      (Mz = EI v''), My likewise for local z (My = EI w'');
//   Qy = dMz/ds, Qz = dMy/ds.
// The plane frames are the local x-y plane of this scheme.  The beams on a line are
// its local x-z plane with their w along -z and their phi = dw/dx as the rotation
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

// The type that the dispatcher runs for element e: its code, or the automatic choice.
int eltype(const int* et, std::size_t e, int ndim, int ndof, int npe, int nep)
{
    const int code = et[e * 5];
    return code != 0 ? code : findtyp_p(ndim, ndof, npe, nep);
}

// Direction cosines of the line from p to q over the first dims coordinates; false
// when its length is below the length check's limit.
bool direction(const double* p, const double* q, int dims, double c[3])
{
    double d[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < dims; ++i) d[i] = q[i] - p[i];
    const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(L >= 1e-8)) return false;
    for (int i = 0; i < 3; ++i) c[i] = d[i] / L;
    return true;
}

// Local axes of the space frame member along c (rows x, y, z), by the rule of
// elem120_p: local y horizontal, the global y axis for a member along z.
void spaceaxes(const double c[3], double lambda[9])
{
    const double h = std::sqrt(c[1] * c[1] + c[0] * c[0]);
    double a = 0.0, b = 1.0;
    if (h >= 1e-7) {
        a = -c[1] / h;
        b = c[0] / h;
    }
    const double l[9] = {c[0], c[1], c[2], a, b, 0.0, -b * c[2], a * c[2], b * c[0] - a * c[1]};
    for (int i = 0; i < 9; ++i) lambda[i] = l[i];
}

// Section forces of a line element from its end forces F (the forces that the nodes
// exert on the element, in the element's global degrees of freedom).  row holds
// RES_FORCES entries, NaN on entry.  false for a type that is no line element.
bool lineforces(int code, const double* F, const double* p1, const double* p2, double* row)
{
    double c[3];
    double* n1 = row;
    double* n2 = row + 6;
    switch (code) {
    case 10:
    case 11:
    case 110: {
        const int d = code == 110 ? 3 : 2;
        if (!direction(p1, p2, d, c)) return true;
        double a1 = 0.0, a2 = 0.0;
        for (int i = 0; i < d; ++i) {
            a1 += c[i] * F[i];
            a2 += c[i] * F[d + i];
        }
        n1[0] = -a1;
        n2[0] = a2;
        return true;
    }
    case 15:
    case 17:
    case 10015:
        // (w, phi) per node; Q = dM/ds with M = -EI w''.
        n1[2] = -F[0];
        n1[4] = F[1];
        n2[2] = F[2];
        n2[4] = -F[3];
        return true;
    case 20:
    case 10020: {
        if (!direction(p1, p2, 2, c)) return true;
        const double* f[2] = {F, F + 3};
        double* out[2] = {n1, n2};
        for (int k = 0; k < 2; ++k) {
            const double sign = k == 0 ? -1.0 : 1.0;  // node 1 is the negative face
            const double axial = c[0] * f[k][0] + c[1] * f[k][1];
            const double shear = -c[1] * f[k][0] + c[0] * f[k][1];
            out[k][0] = sign * axial;
            out[k][1] = -sign * shear;
            out[k][5] = sign * f[k][2];
        }
        return true;
    }
    case 120: {
        if (!direction(p1, p2, 3, c)) return true;
        double lambda[9];
        spaceaxes(c, lambda);
        for (int k = 0; k < 2; ++k) {
            const double sign = k == 0 ? -1.0 : 1.0;
            const double* f = F + 6 * k;
            double t[3], r[3];
            for (int i = 0; i < 3; ++i) {
                t[i] = lambda[3 * i] * f[0] + lambda[3 * i + 1] * f[1] + lambda[3 * i + 2] * f[2];
                r[i] = lambda[3 * i] * f[3] + lambda[3 * i + 1] * f[4] + lambda[3 * i + 2] * f[5];
            }
            double* o = k == 0 ? n1 : n2;
            o[0] = sign * t[0];
            o[1] = -sign * t[1];
            o[2] = -sign * t[2];
            o[3] = sign * r[0];
            o[4] = -sign * r[1];
            o[5] = sign * r[2];
        }
        return true;
    }
    default:
        return false;
    }
}

// Plane-stress stresses s = D*eps (per unit thickness) from the strains.
void planesigma(double E, double nu, const double eps[3], double* s)
{
    const double h = E / (1.0 - nu * nu);
    s[0] = h * (eps[0] + nu * eps[1]);
    s[1] = h * (nu * eps[0] + eps[1]);
    s[2] = h * (1.0 - nu) * 0.5 * eps[2];
}

// Strains of a node-wise displacement field (u, v per node) from the x and y
// derivatives of the n shape functions.
void strains(int n, const double* dx, const double* dy, const double* ue, double eps[3])
{
    eps[0] = eps[1] = eps[2] = 0.0;
    for (int i = 0; i < n; ++i) {
        eps[0] += dx[i] * ue[2 * i];
        eps[1] += dy[i] * ue[2 * i + 1];
        eps[2] += dy[i] * ue[2 * i] + dx[i] * ue[2 * i + 1];
    }
}

// x and y derivatives of the three linear area coordinates of a triangle (corners p),
// signed doubled area in *delta.
void areagrad(const double* const p[3], double gx[3], double gy[3], double* delta)
{
    const double X21 = p[1][0] - p[0][0], X31 = p[2][0] - p[0][0];
    const double Y21 = p[1][1] - p[0][1], Y31 = p[2][1] - p[0][1];
    const double d = X21 * Y31 - Y21 * X31;
    *delta = d;
    for (int i = 0; i < 3; ++i) {
        const double* a = p[(i + 1) % 3];
        const double* b = p[(i + 2) % 3];
        gx[i] = (a[1] - b[1]) / d;
        gy[i] = (b[0] - a[0]) / d;
    }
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

// Stresses of a plane element at its evaluation points (srow, RES_STRESS entries, NaN
// on entry) and at its nodes (nodal, npe_e x 3).  false for a type that is no plane
// element.
bool planestress(int code, const double* const* p, const double* par, const double* ue,
                 double* srow, double* nodal)
{
    const double E = par[1], nu = par[2];
    if (code == 1036) {
        double gx[3], gy[3], delta;
        areagrad(p, gx, gy, &delta);
        double eps[3];
        strains(3, gx, gy, ue, eps);
        planesigma(E, nu, eps, srow);
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) nodal[3 * a + c] = srow[c];
        return true;
    }
    if (code != 1037 && code != 1416) return false;

    const int n = code == 1037 ? 4 : 8;
    double gxi[9], geta[9], gw[9];
    gauss9_p(gxi, geta, gw);
    for (int g = 0; g < 9; ++g) {
        double dxi[8], deta[8];
        if (n == 4)
            shape4_p(gxi[g], geta[g], dxi, deta);
        else
            shape8_p(gxi[g], geta[g], dxi, deta);
        double Xxi = 0, Xeta = 0, Yxi = 0, Yeta = 0;
        for (int i = 0; i < n; ++i) {
            Xxi += dxi[i] * p[i][0];
            Xeta += deta[i] * p[i][0];
            Yxi += dxi[i] * p[i][1];
            Yeta += deta[i] * p[i][1];
        }
        const double det = Xxi * Yeta - Xeta * Yxi;
        double dx[8], dy[8];
        for (int i = 0; i < n; ++i) {
            dx[i] = (Yeta * dxi[i] - Yxi * deta[i]) / det;
            dy[i] = (Xxi * deta[i] - Xeta * dxi[i]) / det;
        }
        double eps[3];
        strains(n, dx, dy, ue, eps);
        planesigma(E, nu, eps, srow + 3 * g);
    }

    // Nodal values extrapolated from the nine points: the tensor-product quadratic
    // through them, taken at the node's natural coordinates.
    static const double nxi[8] = {1, 1, -1, -1, 1, -1, 0, 0};
    static const double neta[8] = {1, -1, 1, -1, 0, 0, 1, -1};
    const double s = std::sqrt(0.6);
    for (int a = 0; a < n; ++a) {
        double v[3] = {0.0, 0.0, 0.0};
        for (int g = 0; g < 9; ++g) {
            const int i = gxi[g] < 0.0 ? 0 : gxi[g] > 0.0 ? 2 : 1;
            const int j = geta[g] < 0.0 ? 0 : geta[g] > 0.0 ? 2 : 1;
            const double w = gaussweight(i, nxi[a], s) * gaussweight(j, neta[a], s);
            for (int c = 0; c < 3; ++c) v[c] += w * srow[3 * g + c];
        }
        for (int c = 0; c < 3; ++c) nodal[3 * a + c] = v[c];
    }
    return true;
}

// Gradient of the quadratic field of a six-node triangle at the area coordinates L.
void fieldgrad(const double gx[3], const double gy[3], const double* phi, const double L[3],
               double g[2])
{
    g[0] = g[1] = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double f = 4.0 * L[k] - 1.0;
        g[0] += phi[k] * f * gx[k];
        g[1] += phi[k] * f * gy[k];
    }
    // Midside nodes 4, 5, 6 between corners (1, 2), (2, 3), (3, 1).
    for (int k = 0; k < 3; ++k) {
        const int i = k, j = (k + 1) % 3;
        g[0] += phi[3 + k] * 4.0 * (L[i] * gx[j] + L[j] * gx[i]);
        g[1] += phi[3 + k] * 4.0 * (L[i] * gy[j] + L[j] * gy[i]);
    }
}

}  // namespace

int results_p(int ndim, int ndof, int npe, int nep, int nel, int nnd, const double* xy,
              const int* km, const int* et, const double* ep, const int* kr,
              const double* bk, const double* sc, const int* sl, int* li,
              const double* pu, const double* u, Results& r)
{
    const std::size_t nodes = nnd > 0 ? static_cast<std::size_t>(nnd) : 0;
    const std::size_t dofs = ndof > 0 ? static_cast<std::size_t>(ndof) : 0;
    const std::size_t els = nel > 0 ? static_cast<std::size_t>(nel) : 0;
    const std::size_t n = nodes * dofs;
    const std::size_t m = dofs * (npe > 0 ? static_cast<std::size_t>(npe) : 0);

    fill(r.forces, els * RES_FORCES, NaN);
    fill(r.stress, els * RES_STRESS, NaN);
    fill(r.gradient, els * 2, NaN);
    fill(r.nodalstress, nodes * RES_NODALSTRESS, 0.0);
    fill(r.nodalgradient, nodes * 2, 0.0);
    r.residual = NaN;

    // K*u and f = nodal plus element loads, kept apart for the residual.
    double* Ku = static_cast<double*>(getmem_p(n, sizeof(double)));
    double* f = static_cast<double*>(getmem_p(n, sizeof(double)));
    double* Ke = static_cast<double*>(getmem_p(m * m, sizeof(double)));
    double* fe = static_cast<double*>(getmem_p(m, sizeof(double)));
    double* work = static_cast<double*>(getmem_p(2 * m, sizeof(double)));
    int* count = static_cast<int*>(getmem_p(2 * nodes, sizeof(int)));
    const bool got = Ku && f && Ke && fe && work && count && convli_p(li, nnd, ndof) != 0;
    if (!got) {
        freemem_p(Ku);
        freemem_p(f);
        freemem_p(Ke);
        freemem_p(fe);
        freemem_p(work);
        freemem_p(count);
        return 0;
    }
    double* ue = work;
    double* F = work + m;
    int* scount = count;
    int* gcount = count + nodes;

    for (std::size_t i = 0; i < n; ++i) f[i] = bk[i];

    for (std::size_t e = 0; e < els; ++e) {
        for (std::size_t p = 0; p < m * m; ++p) Ke[p] = 0.0;
        for (std::size_t p = 0; p < m; ++p) fe[p] = 0.0;
        int ndof_e = ndof, npe_e = npe;
        const int done = elemk_p(static_cast<int>(e + 1), xy, km, et, ep, npe, ndim, ndof_e,
                                 npe_e, nep, Ke, fe);
        if (done == 0 || ndof_e < 1 || ndof_e > ndof || npe_e < 1 || npe_e > npe) continue;
        const int* row = km + e * static_cast<std::size_t>(npe);
        bool inside = true;
        for (int a = 0; a < npe_e; ++a) inside = inside && row[a] >= 1 && row[a] <= nnd;
        if (!inside) continue;

        // The element matrix as the assembly reads it: its upper triangle.
        const std::size_t me = static_cast<std::size_t>(ndof_e) * static_cast<std::size_t>(npe_e);
        for (std::size_t p = 0; p < me; ++p) {
            const std::size_t base = static_cast<std::size_t>(row[p / ndof_e] - 1) * dofs;
            ue[p] = u[base + p % ndof_e];
        }
        for (std::size_t p = 0; p < me; ++p) {
            double s = 0.0;
            for (std::size_t q = 0; q < me; ++q)
                s += (q >= p ? Ke[p * me + q] : Ke[q * me + p]) * ue[q];
            const std::size_t eq = static_cast<std::size_t>(row[p / ndof_e] - 1) * dofs + p % ndof_e;
            Ku[eq] += s;
            f[eq] += fe[p];
            F[p] = s - fe[p];
        }

        // Types of this library have at most eight nodes.
        if (npe_e > 8) continue;
        const int code = eltype(et, e, ndim, ndof, npe, nep);
        const double* p[8];
        double nodal[8 * 3];
        for (int a = 0; a < npe_e; ++a)
            p[a] = xy + static_cast<std::size_t>(row[a] - 1) * static_cast<std::size_t>(ndim);
        const double* par = ep + e * static_cast<std::size_t>(nep);
        if (lineforces(code, F, p[0], p[1], r.forces + e * RES_FORCES)) continue;
        if (planestress(code, p, par, ue, r.stress + e * RES_STRESS, nodal)) {
            for (int a = 0; a < npe_e; ++a) {
                const std::size_t k = static_cast<std::size_t>(row[a] - 1);
                for (int c = 0; c < 3; ++c) r.nodalstress[k * RES_NODALSTRESS + c] += nodal[3 * a + c];
                ++scount[k];
            }
            continue;
        }
        if (code == 2036) {
            double gx[3], gy[3], delta;
            areagrad(p, gx, gy, &delta);
            static const double centre[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
            fieldgrad(gx, gy, ue, centre, r.gradient + e * 2);
            static const double at[6][3] = {{1, 0, 0},     {0, 1, 0},     {0, 0, 1},
                                            {0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
            for (int a = 0; a < 6; ++a) {
                double g[2];
                fieldgrad(gx, gy, ue, at[a], g);
                const std::size_t k = static_cast<std::size_t>(row[a] - 1);
                r.nodalgradient[2 * k] += g[0];
                r.nodalgradient[2 * k + 1] += g[1];
                ++gcount[k];
            }
        }
    }

    // Averages at the nodes; NaN at nodes of no such element.
    for (std::size_t k = 0; k < nodes; ++k) {
        double* s = r.nodalstress + k * RES_NODALSTRESS;
        if (scount[k] == 0) {
            fill(s, RES_NODALSTRESS, NaN);
        } else {
            for (int c = 0; c < 3; ++c) s[c] /= scount[k];
            s[3] = std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3.0 * s[2] * s[2]);
        }
        double* g = r.nodalgradient + 2 * k;
        if (gcount[k] == 0) {
            g[0] = g[1] = NaN;
        } else {
            g[0] /= gcount[k];
            g[1] /= gcount[k];
        }
    }

    // Reactions, and the residual over the degrees of freedom that nothing holds.
    double largef = 0.0, larger = 0.0, largefree = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double R = Ku[i] - f[i];
        r.reactions[i] = R;
        largef = std::fmax(largef, std::fabs(f[i]));
        larger = std::fmax(larger, std::fabs(R));
    }
    // Every member of a coupled group is marked in li: the slaves hold their master,
    // the masters (0 in master form) become -1.
    for (std::size_t i = 0; i < n; ++i)
        if (li[i] > static_cast<int>(i)) li[li[i]] = -1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = i / dofs, j = i % dofs;
        bool held = li[i] != 0 || sc[i] != 0.0 ||
                    (pu[i] != 0.0 && pu[i] == pu[i]) || (ndim == 2 && sl[k] == 1 && j < 2);
        for (int b = kr[k]; b > 0 && !held; b /= 10) held = static_cast<std::size_t>(b % 10) == j + 1;
        if (!held) largefree = std::fmax(largefree, std::fabs(r.reactions[i]));
    }
    const double scale = largef > 0.0 ? largef : larger;
    r.residual = scale > 0.0 ? largefree / scale : 0.0;

    freemem_p(Ku);
    freemem_p(f);
    freemem_p(Ke);
    freemem_p(fe);
    freemem_p(work);
    freemem_p(count);
    return 1;
}
