// Element library: the element table and dispatcher, the element routines and the
// pieces of their mechanics that other parts reuse.
//
// The dispatcher gathers an element's data from the model arrays (its nodes, their
// coordinates, its parameter row) and hands them to the element routine of its type,
// which is a function of coordinates and parameters only.
#ifndef TELVORA_ELEMENTS_ELEMENTS_H
#define TELVORA_ELEMENTS_ELEMENTS_H

#include <cstdint>

// ---------------------------------------------------------------------------------
// Element routines
//
// Every routine of the library has the same arguments:
//   elnum   element number (1-based), used only in the messages of its checks
//   ex, ey, ez
//           coordinates of the element's nodes, in the order of its km row
//           (npe entries of the type each; a type reads as many of x, y, z as its
//           ndim, the others may be null)
//   ep      the element's parameters (nep entries of the type)
//   Ke      out: stiffness matrix, me x me row-major with me = ndof * npe of the
//           type; the caller clears it.  Which triangle is written, per routine.
//   fe      out: element loads (me entries; cleared by the caller, left zero by
//           types without loads)
//   Me      out, optional: consistent mass matrix (me x me, full), only types 10015
//           and 10020; null when not wanted
// Result: 1 = computed; 0 = element passed over (announced by the routine, nothing
// written).  Units are consistent ones of the user's choice (length, force).
#define TELVORA_ELEMENT_MATH                                                                       \
    int elnum, const double *ex, const double *ey, const double *ez, const double *ep, double *Ke, \
        double *fe, double *Me
using ElementRoutine = int (*)(TELVORA_ELEMENT_MATH);

// Bars: axial force only.
int elem10_p(TELVORA_ELEMENT_MATH);   // plane bar            ep: k
int elem11_p(TELVORA_ELEMENT_MATH);   // with initial strain  ep: k, eps0
int elem110_p(TELVORA_ELEMENT_MATH);  // space bar            ep: k
// Beams on a line (w, phi) and plane frame members (u_x, u_y, phi).
int elem15_p(TELVORA_ELEMENT_MATH);     // linearly varying load  ep: EI, q1, q2
int elem17_p(TELVORA_ELEMENT_MATH);     // on elastic foundation  ep: EI, q1, q2, kf
int elem10015_p(TELVORA_ELEMENT_MATH);  // with mass matrix       ep: EI, mu
int elem20_p(TELVORA_ELEMENT_MATH);     // frame member with load ep: EI, EA, q1, q2
int elem10020_p(TELVORA_ELEMENT_MATH);  // with mass matrix       ep: EI, EA, mu
// Space frame member.
int elem120_p(TELVORA_ELEMENT_MATH);  // ep: E, G, Iy, Iz, It, A
// Triangles.
int elem1036_p(TELVORA_ELEMENT_MATH);  // constant-strain plane stress  ep: t, E, nu
int elem2036_p(TELVORA_ELEMENT_MATH);  // six-node scalar field, no parameters
// Isoparametric plane-stress quadrilaterals.
int elem1037_p(TELVORA_ELEMENT_MATH);  // four nodes   ep: t, E, nu
int elem1416_p(TELVORA_ELEMENT_MATH);  // eight nodes  ep: t, E, nu

// ---------------------------------------------------------------------------------
// The element table: the one home of every type's sizes.
struct ElementType {
    int code;  // type code (column 1 of et)
    int ndim;  // coordinates read per node (x; x, y; x, y, z)
    int ndof;  // degrees of freedom per node (ndof_e)
    int npe;   // nodes (npe_e), the first entries of the km row
    int nep;   // parameters read from the ep row
    ElementRoutine routine;
};

// The library's type of this code; null for a code the library does not know.
const ElementType* eltype_p(int code);

// Type code for a model of these dimensions (the type whose table row has exactly
// these four sizes), 0 when there is none.
int findtyp_p(int ndim, int ndof, int npe, int nep);

// Coordinates of the element's nodes as the routines take them: for each of the
// first t.npe entries of element elnum's km row, x, y, z of that node (as far as
// t.ndim goes, the rest 0) into ex, ey, ez (t.npe entries each).  The model must
// fit the type (t.ndim <= ndim, t.npe <= npe).
void gathel_p(const ElementType& t, int elnum, const double* xy, const int* km, int npe, int ndim,
              double* ex, double* ey, double* ez);

// Dispatcher: element elnum of the model arrays.  The type comes from column 1 of
// the element's et row (0: the user hook, then findtyp_p of the model's sizes).
// ndof_e, npe_e: in the model's ndof and npe, out the element's sizes.  Ke, fe, Me
// as for the routines, sized for the model.  A type that does not fit the model
// (sizes or coordinates beyond the model's, parameters beyond nep, or more nodes
// than et column 2 counted) is passed over untouched, as is a code that nothing
// handles; every element passed over is announced with skipel_p.
int elemk_p(int elnum, const double* xy, const int* km, const int* et, const double* ep,
            int npe, int ndim, int& ndof_e, int& npe_e, int nep, double* Ke, double* fe,
            double* Me = nullptr);

// The most DOFs (ndof_e * npe_e) that elemk_p can report for element elnum of a model
// of these sizes: those of its library type when that fits, of the type findtyp_p
// selects for code 0, the model's ndof * npe where the user hook can take the
// element, 0 for an element that nothing computes.  Sizes the element buffers.
std::uint64_t elsize_p(int elnum, const int* et, int ndim, int ndof, int npe, int nep);

// User-element hook: sees the model arrays (the contract of elemk_p without et) for
// types this library does not know; handles nothing in the module.
#define TELVORA_ELEMENT_ARGS                                                                      \
    int elnum, const double *xy, const int *km, const double *ep, int npe, int ndim, int &ndof_e, \
        int &npe_e, int nep, double *Ke, double *fe, double *Me
int userel_p(TELVORA_ELEMENT_ARGS);
// Test seam of the hook: userel_p delegates to this routine when one is set.
using UserElementRoutine = int (*)(TELVORA_ELEMENT_ARGS);
void setuserel_p(UserElementRoutine routine);

// Length check of the two-node line elements: 1 when L >= 1e-8, otherwise writes
// the length message into the model's msgbuf, announces the element as passed over
// and returns 0.
int lencheck_p(int elnum, double L);

// ---------------------------------------------------------------------------------
// Pieces of the mechanics, for results computed from a solution.

// Local equations of a line element (types 10, 11, 110, 15, 17, 10015, 20, 10020,
// 120): with ue the element's global DOFs (in the order of Ke), the local DOFs are
// ul = T ue and the end forces in the element's axes are k ul - f.
//   local DOFs per node nl: bars 1 (u along the axis); beams 2 (w, phi along the
//   beam from node 1 to node 2, phi = dw/ds); plane frames 3 (u along the axis,
//   v across it turned by +90 degrees, phi); space frame 6 (u, v, w, rx, ry, rz in
//   the local axes of elem120_p).
struct LineLocal {
    int nl;             // local DOFs per node; 2*nl local DOFs in all
    int me;             // global element DOFs (columns of T)
    double L;           // length
    double T[12 * 12];  // 2nl x me, row-major
    double k[12 * 12];  // 2nl x 2nl, full, row-major
    double f[12];       // 2nl: element loads in local DOFs (initial strain, span load)
};
// 1 = filled; 0 = not a line type, or L fails the length check (no message).
int linelocal_p(int code, const double* ex, const double* ey, const double* ez, const double* ep,
                LineLocal& out);
// Its parts, one per family, with the same contract.
int barlocal_p(int code, const double* ex, const double* ey, const double* ez, const double* ep,
               LineLocal& out);
int beamlocal_p(int code, const double* ex, const double* ep, LineLocal& out);
int framelocal_p(int code, const double* ex, const double* ey, const double* ep, LineLocal& out);
int frame3local_p(const double* ex, const double* ey, const double* ez, const double* ep,
                  LineLocal& out);

// Plane-stress elasticity matrix D (3 x 3 row-major, strains ex, ey, gxy) of
// modulus E and Poisson's ratio nu.
void planed_p(double E, double nu, double* D);

// Strain-displacement matrix of a quadrilateral with n = 4 or 8 nodes at the natural
// point (xi, eta): B (3 x 2n, row-major, columns u1, v1, u2, ...) and the Jacobian
// determinant det (signed).  Result 0 when det is 0 or not finite (B not written).
int quadb_p(int n, const double* ex, const double* ey, double xi, double eta, double* B,
            double* det);

// Stiffness of a quadrilateral with n = 4 or 8 nodes (Ke 2n x 2n, both triangles),
// formed as defined, with the general products B = H G, Ds B and Bt (Ds B) at every
// Gauss point and no check of the geometry.  elem1037_p and elem1416_p give the same
// bits; they fall back on it where a factor is not finite.
void quadgen_p(int n, const double* ex, const double* ey, const double* ep, double* Ke);

// Stiffness of a space frame member (Ke 12 x 12) formed as defined, T^T (k T) with the
// general 12 x 12 products and no length check; elem120_p gives the same bits and
// falls back on it where a factor is not finite.
void frame3gen_p(const double* ex, const double* ey, const double* ez, const double* ep,
                 double* Ke);

// The shape-function gradients of a quadrilateral with n = 4 or 8 nodes at its nine
// Gauss points, in the rule's order: dNdx, dNdy (9 x n, row g for point g) and the
// weight times |det J| of each point (wdet[9]), so that its stiffness is the sum over
// the points of wdet t B^T D B.  Result 0, nothing written, for an element that
// elem1037_p and elem1416_p pass over as degenerate.
int quadpoints_p(int n, const double* ex, const double* ey, double* dNdx, double* dNdy,
                 double* wdet);

// Strain-displacement matrix of the constant-strain triangle (3 x 6, columns
// u1, v1, u2, v2, u3, v3) and its signed area.  Result 0 for a zero or non-finite
// area (B not written).
int tri3b_p(const double* ex, const double* ey, double* B, double* area);

// Gradient of the six quadratic shape functions of type 2036 at the point of area
// coordinates (1 - s - r, s, r) (corner 1 at s = r = 0, corner 2 at s = 1, corner 3
// at r = 1): dNdx[6], dNdy[6].  Result 0 for a zero or non-finite area.
int tri6grad_p(const double* ex, const double* ey, double s, double r, double* dNdx, double* dNdy);

// ---------------------------------------------------------------------------------
// Numerical helpers.
void gauss9_p(double* xi, double* eta, double* weight);
void shape4_p(double xi, double eta, double* dxi, double* deta);
void shape8_p(double xi, double eta, double* dxi, double* deta);
void matmul_p(const double* A, const double* B, double* P, int rows, int inner, int cols);

#endif
