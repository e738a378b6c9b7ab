// Plane flexural elements: beams on a line (w, phi per node, x of each node only) and
// plane frame members (u_x, u_y, phi per node).  The beams write the whole 4 x 4 Ke,
// the frame members its upper triangle; Me is written whole and only when the
// caller gives it.
#include <cmath>

#include "elements/elements.h"

namespace {

// Load and mass factors, used as multipliers.
const double c20 = 0.05;
const double c60 = 1.0 / 60;
const double cm60 = -1.0 / 60;
const double c420 = 1.0 / 420;

// The beam types differ only in the foundation, the load and the mass matrix.
enum BeamKind { plainbeam, foundationbeam, massbeam };

// The beam of length L in its own axis, from node 1 to node 2 (phi = dw/ds): the
// full stiffness K (4 x 4), for the loaded kinds the span load f, for the mass kind
// the mass matrix M when M is given.
void beamaxis(BeamKind kind, double L, const double* ep, double* Ke, double* f, double* M)
{
    const double EI = ep[0];
    const double L2 = L * L;
    const double e = EI / (L2 * L);
    auto K = [Ke](int p, int q) -> double& { return Ke[p * 4 + q]; };
    if (kind == foundationbeam) {
        const double F = L * ep[3] * c420;
        K(0, 0) = K(2, 2) = 12 * e + 156 * F;
        K(0, 1) = K(1, 0) = L * (6 * e + 22 * F);
        K(0, 2) = K(2, 0) = 54 * F - 12 * e;
        K(0, 3) = K(3, 0) = L * (6 * e - 13 * F);
        K(1, 1) = K(3, 3) = 4 * L2 * (e + F);
        K(1, 2) = K(2, 1) = L * (13 * F - 6 * e);
        K(1, 3) = K(3, 1) = L2 * (2 * e - 3 * F);
        K(2, 3) = K(3, 2) = -L * (6 * e + 22 * F);
    } else {
        K(0, 0) = K(2, 2) = 12 * e;
        K(0, 2) = K(2, 0) = -12 * e;
        K(0, 1) = K(1, 0) = K(0, 3) = K(3, 0) = 6 * e * L;
        K(1, 2) = K(2, 1) = K(2, 3) = K(3, 2) = -6 * e * L;
        K(1, 1) = K(3, 3) = 4 * e * L2;
        K(1, 3) = K(3, 1) = 2 * e * L2;
    }

    if (kind != massbeam) {
        const double q1 = ep[1], q2 = ep[2];
        f[0] = c20 * L * (7 * q1 + 3 * q2);
        f[1] = L2 * (3 * q1 + 2 * q2) * c60;
        f[2] = c20 * L * (3 * q1 + 7 * q2);
        f[3] = L2 * (2 * q1 + 3 * q2) * cm60;
    } else if (M != nullptr) {
        const double r = L * ep[1] * c420;
        auto m = [M](int p, int q) -> double& { return M[p * 4 + q]; };
        m(0, 0) = m(2, 2) = 156 * r;
        m(0, 1) = m(1, 0) = 22 * L * r;
        m(0, 2) = m(2, 0) = 54 * r;
        m(0, 3) = m(3, 0) = -13 * L * r;
        m(1, 1) = m(3, 3) = 4 * L2 * r;
        m(1, 2) = m(2, 1) = 13 * L * r;
        m(1, 3) = m(3, 1) = -3 * L2 * r;
        m(2, 3) = m(3, 2) = -22 * L * r;
    }
}

// T M T for a 4 x 4 matrix M with T = diag(1, -1, 1, -1): the entries that couple a
// displacement with a rotation change sign.
void turnaround(double* M)
{
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q)
            if ((p + q) % 2 == 1) M[p * 4 + q] = -M[p * 4 + q];
}

int beam(int elnum, const double* ex, const double* ep, double* Ke, double* fe, double* Me,
         BeamKind kind)
{
    const double x1 = ex[0], x2 = ex[1];
    const double L = std::fabs(x2 - x1);
    if (!lencheck_p(elnum, L)) return 0;
    beamaxis(kind, L, ep, Ke, fe, Me);

    // The matrices are those of the beam's own axis, on which phi = dw/ds.  When
    // node 2 lies at the smaller x, s runs against x and the global rotation dw/dx
    // is -phi: T = diag(1, -1, 1, -1) turns the element into the global sense
    // (Ke := T Ke T, fe := T fe, Me := T Me T).
    if (x2 < x1) {
        turnaround(Ke);
        if (kind != massbeam) {
            fe[1] = -fe[1];
            fe[3] = -fe[3];
        } else if (Me != nullptr) {
            turnaround(Me);
        }
    }
    return 1;
}

int frame(int elnum, const double* ex, const double* ey, const double* ep, double* Ke, double* fe,
          double* Me, bool withmass)
{
    const double EI = ep[0], EA = ep[1];
    const double dx = ex[1] - ex[0];
    const double dy = ey[1] - ey[0];
    const double L = std::sqrt(dx * dx + dy * dy);
    if (!lencheck_p(elnum, L)) return 0;
    const double cx = dx / L, cy = dy / L;
    const double L2 = L * L;

    // xx, xy and yy carry the axial term, the other five are pure bending.
    double xx, xy_, yy, bc, bs, b4, b2;
    if (EI != 0) {
        // e*g is EA/L in the factored form e = EI/L^3, g = EA L^2/EI.
        const double e = EI / (L2 * L);
        const double g = EA * L2 / EI;
        xx = e * (g * cx * cx + 12 * cy * cy);
        xy_ = e * cx * cy * (g - 12);
        yy = e * (g * cy * cy + 12 * cx * cx);
        bs = 6 * L * cy * e;
        bc = 6 * L * cx * e;
        b4 = 4 * L2 * e;
        b2 = 2 * L2 * e;
    } else {
        // Without bending stiffness g is infinite and e*g would be 0*inf: the
        // member is a bar.
        const double a = EA / L;
        xx = a * cx * cx;
        xy_ = a * cx * cy;
        yy = a * cy * cy;
        bs = bc = b4 = b2 = 0.0;
    }
    auto K = [Ke](int p, int q) -> double& { return Ke[p * 6 + q]; };
    K(0, 0) = xx;  K(0, 1) = xy_;  K(0, 2) = -bs;  K(0, 3) = -xx;  K(0, 4) = -xy_; K(0, 5) = -bs;
                   K(1, 1) = yy;   K(1, 2) = bc;   K(1, 3) = -xy_; K(1, 4) = -yy;  K(1, 5) = bc;
                                   K(2, 2) = b4;   K(2, 3) = bs;   K(2, 4) = -bc;  K(2, 5) = b2;
                                                   K(3, 3) = xx;   K(3, 4) = xy_;  K(3, 5) = bs;
                                                                   K(4, 4) = yy;   K(4, 5) = -bc;
                                                                                   K(5, 5) = b4;

    if (!withmass) {
        // The transverse load acts along (-cy, cx), the axis turned by +90 degrees.
        const double q1 = ep[2], q2 = ep[3];
        const double H = c20 * L * (7 * q1 + 3 * q2);
        const double J = c20 * L * (3 * q1 + 7 * q2);
        fe[0] = -cy * H;
        fe[1] = cx * H;
        fe[2] = L2 * (3 * q1 + 2 * q2) * c60;
        fe[3] = -cy * J;
        fe[4] = cx * J;
        fe[5] = L2 * (2 * q1 + 3 * q2) * cm60;
    } else if (Me != nullptr) {
        // The local consistent mass matrix turned into the global directions.
        const double F = L * ep[2] * c420;
        auto M = [Me](int p, int q) -> double& { return Me[p * 6 + q]; };
        M(0, 0) = M(3, 3) = F * (140 * cx * cx + 156 * cy * cy);
        M(1, 1) = M(4, 4) = F * (156 * cx * cx + 140 * cy * cy);
        M(2, 2) = M(5, 5) = 4 * F * L2;
        M(0, 1) = M(1, 0) = M(3, 4) = M(4, 3) = -16 * F * cx * cy;
        M(0, 4) = M(4, 0) = M(1, 3) = M(3, 1) = 16 * F * cx * cy;
        M(0, 3) = M(3, 0) = F * (70 * cx * cx + 54 * cy * cy);
        M(1, 4) = M(4, 1) = F * (54 * cx * cx + 70 * cy * cy);
        M(0, 2) = M(2, 0) = -22 * F * L * cy;
        M(3, 5) = M(5, 3) = 22 * F * L * cy;
        M(0, 5) = M(5, 0) = 13 * F * L * cy;
        M(2, 3) = M(3, 2) = -13 * F * L * cy;
        M(1, 2) = M(2, 1) = 22 * F * L * cx;
        M(4, 5) = M(5, 4) = -22 * F * L * cx;
        M(1, 5) = M(5, 1) = -13 * F * L * cx;
        M(2, 4) = M(4, 2) = 13 * F * L * cx;
        M(2, 5) = M(5, 2) = -3 * F * L2;
    }
    return 1;
}

BeamKind kindof(int code)
{
    return code == 17 ? foundationbeam : code == 10015 ? massbeam : plainbeam;
}

}  // namespace

// ELEM15_P  Beam with a linearly varying transverse load (type 15).
//   Input:  ex  x of node 1 and node 2 [length]; L = |x2 - x1|
//           ep  EI: bending stiffness [force length^2]; q1, q2: load at node 1 and
//               node 2, varying linearly between them [force/length]
//   Output: Ke  4 x 4 (w1, phi1, w2, phi2), both triangles; phi = dw/dx
//           fe  the consistent nodal loads of the span load [force, force length]
//   Result: 0 when L < 1e-8 (length message).
int elem15_p(TELVORA_ELEMENT_MATH)
{
    (void)ey, (void)ez;
    return beam(elnum, ex, ep, Ke, fe, Me, plainbeam);
}

// ELEM17_P  Beam on an elastic foundation (type 17).
//   Input:  ex  x of node 1 and node 2 [length]
//           ep  EI, q1, q2 as type 15; kf: foundation modulus [force/length^2]
//   Output: Ke  4 x 4 bending plus consistent foundation stiffness, both triangles
//           fe  as type 15
//   Result: 0 when L < 1e-8 (length message).
int elem17_p(TELVORA_ELEMENT_MATH)
{
    (void)ey, (void)ez;
    return beam(elnum, ex, ep, Ke, fe, Me, foundationbeam);
}

// ELEM10015_P  Beam with its consistent mass matrix (type 10015).
//   Input:  ex  x of node 1 and node 2 [length]
//           ep  EI [force length^2]; mu: mass per length [mass/length]
//   Output: Ke  as type 15; fe untouched
//           Me  4 x 4 consistent mass matrix, when given
//   Result: 0 when L < 1e-8 (length message).
int elem10015_p(TELVORA_ELEMENT_MATH)
{
    (void)ey, (void)ez;
    return beam(elnum, ex, ep, Ke, fe, Me, massbeam);
}

// ELEM20_P  Plane frame member with a linearly varying transverse load (type 20).
//   Input:  ex, ey  x and y of node 1 and node 2 [length]
//           ep      EI: bending stiffness [force length^2]; EA: axial stiffness
//                   [force]; q1, q2: load across the member, along the axis turned
//                   by +90 degrees, at node 1 and node 2 [force/length]
//   Output: Ke      6 x 6 (u1, v1, phi1, u2, v2, phi2) in global axes, upper
//                   triangle
//           fe      consistent nodal loads in global axes
//   Result: 0 when the member is shorter than 1e-8 (length message).
int elem20_p(TELVORA_ELEMENT_MATH)
{
    (void)ez;
    return frame(elnum, ex, ey, ep, Ke, fe, Me, false);
}

// ELEM10020_P  Plane frame member with its consistent mass matrix (type 10020).
//   Input:  ex, ey  x and y of node 1 and node 2 [length]
//           ep      EI, EA as type 20; mu: mass per length [mass/length]
//   Output: Ke      as type 20; fe untouched
//           Me      6 x 6 consistent mass matrix in global axes, when given
//   Result: 0 when the member is shorter than 1e-8 (length message).
int elem10020_p(TELVORA_ELEMENT_MATH)
{
    (void)ez;
    return frame(elnum, ex, ey, ep, Ke, fe, Me, true);
}

int beamlocal_p(int code, const double* ex, const double* ep, LineLocal& out)
{
    const double L = std::fabs(ex[1] - ex[0]);
    if (!(L >= 1e-8)) return 0;
    out = LineLocal{};
    out.nl = 2;
    out.me = 4;
    out.L = L;
    beamaxis(kindof(code), L, ep, out.k, out.f, nullptr);
    // phi along s is -phi along x when node 2 lies at the smaller x.
    const double s = ex[1] < ex[0] ? -1.0 : 1.0;
    const double t[4] = {1.0, s, 1.0, s};
    for (int p = 0; p < 4; ++p) out.T[p * 4 + p] = t[p];
    return 1;
}

int framelocal_p(int code, const double* ex, const double* ey, const double* ep, LineLocal& out)
{
    const double EI = ep[0], EA = ep[1];
    const double dx = ex[1] - ex[0];
    const double dy = ey[1] - ey[0];
    const double L = std::sqrt(dx * dx + dy * dy);
    if (!(L >= 1e-8)) return 0;
    const double cx = dx / L, cy = dy / L;
    out = LineLocal{};
    out.nl = 3;
    out.me = 6;
    out.L = L;
    // Per node: u along the axis, v across it, phi.
    for (int n = 0; n < 2; ++n) {
        double* T = out.T + 3 * n * 6 + 3 * n;
        T[0] = cx;
        T[1] = cy;
        T[6] = -cy;
        T[7] = cx;
        T[14] = 1.0;
    }
    const double L2 = L * L;
    const double e = EI / (L2 * L);
    const double a = EA / L;
    const double v[6][6] = {
        {a, 0, 0, -a, 0, 0},
        {0, 12 * e, 6 * L * e, 0, -12 * e, 6 * L * e},
        {0, 6 * L * e, 4 * L2 * e, 0, -6 * L * e, 2 * L2 * e},
        {-a, 0, 0, a, 0, 0},
        {0, -12 * e, -6 * L * e, 0, 12 * e, -6 * L * e},
        {0, 6 * L * e, 2 * L2 * e, 0, -6 * L * e, 4 * L2 * e},
    };
    for (int p = 0; p < 6; ++p)
        for (int q = 0; q < 6; ++q) out.k[p * 6 + q] = v[p][q];
    if (code == 20) {
        const double q1 = ep[2], q2 = ep[3];
        out.f[1] = c20 * L * (7 * q1 + 3 * q2);
        out.f[2] = L2 * (3 * q1 + 2 * q2) * c60;
        out.f[4] = c20 * L * (3 * q1 + 7 * q2);
        out.f[5] = L2 * (2 * q1 + 3 * q2) * cm60;
    }
    return 1;
}
