// The model store: the one module-wide record that holds a model for one call.
#ifndef TELVORA_MODEL_MODEL_H
#define TELVORA_MODEL_MODEL_H

struct Model {
    // Dimensions, set by the gateway before allocmod_p.
    int ndim;   // coordinates per node
    int ndof;   // degrees of freedom per node
    int npe;    // node positions per element row
    int nep;    // parameters per element
    int nel;    // number of elements
    int nnd;    // number of nodes

    // Model arrays, zero-filled, node-major unless noted (null when not allocated).
    double* xy;  // nnd x ndim coordinates
    int* km;     // nel x npe node numbers, 1-based
    int* et;     // nel x 5 element type rows
    double* ep;  // nel x nep element parameters
    double* bk;  // nnd x ndof nodal loads
    int* kr;     // nnd boundary codes
    double* u;   // nnd x ndof displacements (result)
    double* sc;  // nnd x ndof spring stiffnesses
    int* sl;     // nnd skew-support flags
    double* sw;  // nnd x 3 angles, column order
    int* li;     // nnd x ndof coupling labels, column order
    double* pu;  // nnd x ndof prescribed displacements

    // System sizes and times, written by the analysis driver.
    int n;
    int hbw;
    double t0;
    double t_assembly;
    double t_solve;

    // The one buffer in which progress and message lines are composed.
    char msgbuf[160];
};

extern Model model;

// Obtains the twelve model arrays, zero-filled; 1 when all were obtained, 0 when one was not.
int allocmod_p();

// Releases every model array that exists and sets all twelve references to null.
void freemod_p();

#endif
