// Plane flexural elements.
//   Beams on a line, DOFs w, phi per node (x of each node only):
//     type 15     linearly varying transverse load   ep: EI, q1, q2
//     type 17     the same on an elastic foundation  ep: EI, q1, q2, kf
//     type 10015  no load, consistent mass matrix    ep: EI, mu
//   Plane frame members, DOFs u_x, u_y, phi per node:
//     type 20     axial stiffness and transverse load  ep: EI, EA, q1, q2
//     type 10020  no load, consistent mass matrix      ep: EI, EA, mu
// The beams write the whole 4 x 4 Ke, the frame members its upper triangle; Me is
// written whole and only when the caller gives it.
#include <cmath>
#include <cstddef>

#include "elements/elements.h"

namespace {

// Load and mass factors, used as multipliers.
const double c20 = 0.05;
const double c60 = 1.0 / 60;
const double cm60 = -1.0 / 60;
const double c420 = 1.0 / 420;

// The beam types differ only in the foundation, the load and the mass matrix.
enum BeamKind { plainbeam, foundationbeam, massbeam };

int beam(TELVORA_ELEMENT_ARGS, BeamKind kind)
{
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 2;
    npe_e = 2;
    const int nep_need = kind == plainbeam ? 3 : kind == foundationbeam ? 4 : 2;
    if (!linefit_p(ndof, npe_model, ndim, nep, 2, 2, 1, nep_need)) return 0;

    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * npe;
    const double* par = ep + static_cast<std::size_t>(elnum - 1) * nep;
    const double x1 = xy[static_cast<std::size_t>(nodes[0] - 1) * ndim];
    const double x2 = xy[static_cast<std::size_t>(nodes[1] - 1) * ndim];
    const double EI = par[0];

    const double L = std::fabs(x2 - x1);
    if (!lencheck_p(elnum, L)) return 0;
    const double L2 = L * L;
    const double e = EI / (L2 * L);

    auto K = [Ke](int p, int q) -> double& { return Ke[p * 4 + q]; };
    if (kind == foundationbeam) {
        const double f = L * par[3] * c420;
        K(0, 0) = K(2, 2) = 12 * e + 156 * f;
        K(0, 1) = K(1, 0) = L * (6 * e + 22 * f);
        K(0, 2) = K(2, 0) = 54 * f - 12 * e;
        K(0, 3) = K(3, 0) = L * (6 * e - 13 * f);
        K(1, 1) = K(3, 3) = 4 * L2 * (e + f);
        K(1, 2) = K(2, 1) = L * (13 * f - 6 * e);
        K(1, 3) = K(3, 1) = L2 * (2 * e - 3 * f);
        K(2, 3) = K(3, 2) = -L * (6 * e + 22 * f);
    } else {
        K(0, 0) = K(2, 2) = 12 * e;
        K(0, 2) = K(2, 0) = -12 * e;
        K(0, 1) = K(1, 0) = K(0, 3) = K(3, 0) = 6 * e * L;
        K(1, 2) = K(2, 1) = K(2, 3) = K(3, 2) = -6 * e * L;
        K(1, 1) = K(3, 3) = 4 * e * L2;
        K(1, 3) = K(3, 1) = 2 * e * L2;
    }

    if (kind != massbeam) {
        const double q1 = par[1], q2 = par[2];
        fe[0] = c20 * L * (7 * q1 + 3 * q2);
        fe[1] = L2 * (3 * q1 + 2 * q2) * c60;
        fe[2] = c20 * L * (3 * q1 + 7 * q2);
        fe[3] = L2 * (2 * q1 + 3 * q2) * cm60;
    } else if (Me != nullptr) {
        const double r = L * par[1] * c420;
        auto M = [Me](int p, int q) -> double& { return Me[p * 4 + q]; };
        M(0, 0) = M(2, 2) = 156 * r;
        M(0, 1) = M(1, 0) = 22 * L * r;
        M(0, 2) = M(2, 0) = 54 * r;
        M(0, 3) = M(3, 0) = -13 * L * r;
        M(1, 1) = M(3, 3) = 4 * L2 * r;
        M(1, 2) = M(2, 1) = 13 * L * r;
        M(1, 3) = M(3, 1) = -3 * L2 * r;
        M(2, 3) = M(3, 2) = -22 * L * r;
    }

    // The matrices above are those of the beam's own axis, from node 1 to node 2,
    // on which phi = dw/ds.  When node 2 lies at the smaller x, s runs against x and
    // the global rotation dw/dx is -phi: T = diag(1, -1, 1, -1) turns the element
    // into the global sense (Ke := T Ke T, fe := T fe, Me := T Me T).
    if (x2 < x1) {
        for (int p = 0; p < 4; ++p)
            for (int q = 0; q < 4; ++q)
                if ((p + q) % 2 == 1) K(p, q) = -K(p, q);
        if (kind != massbeam) {
            fe[1] = -fe[1];
            fe[3] = -fe[3];
        } else if (Me != nullptr) {
            for (int p = 0; p < 4; ++p)
                for (int q = 0; q < 4; ++q)
                    if ((p + q) % 2 == 1) Me[p * 4 + q] = -Me[p * 4 + q];
        }
    }
    return 1;
}

int frame(TELVORA_ELEMENT_ARGS, bool withmass)
{
    const int ndof = ndof_e, npe_model = npe_e;
    ndof_e = 3;
    npe_e = 2;
    if (!linefit_p(ndof, npe_model, ndim, nep, 3, 2, 2, withmass ? 3 : 4)) return 0;

    const int* nodes = km + static_cast<std::size_t>(elnum - 1) * npe;
    const double* par = ep + static_cast<std::size_t>(elnum - 1) * nep;
    const double* p1 = xy + static_cast<std::size_t>(nodes[0] - 1) * ndim;
    const double* p2 = xy + static_cast<std::size_t>(nodes[1] - 1) * ndim;
    const double EI = par[0], EA = par[1];

    const double dx = p2[0] - p1[0];
    const double dy = p2[1] - p1[1];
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
        const double q1 = par[2], q2 = par[3];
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
        const double F = L * par[2] * c420;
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

}  // namespace

int elem15_p(TELVORA_ELEMENT_ARGS)
{
    return beam(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me, plainbeam);
}

int elem17_p(TELVORA_ELEMENT_ARGS)
{
    return beam(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me, foundationbeam);
}

int elem10015_p(TELVORA_ELEMENT_ARGS)
{
    return beam(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me, massbeam);
}

int elem20_p(TELVORA_ELEMENT_ARGS)
{
    return frame(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me, false);
}

int elem10020_p(TELVORA_ELEMENT_ARGS)
{
    return frame(elnum, xy, km, ep, npe, ndim, ndof_e, npe_e, nep, Ke, fe, Me, true);
}
