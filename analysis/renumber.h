// Renumbering of the nodes: an order that reduces the half bandwidth, and the analysis
// of the model in that order with the displacements returned in the user's numbering.
#ifndef TELVORA_ANALYSIS_RENUMBER_H
#define TELVORA_ANALYSIS_RENUMBER_H

#include "analysis/analysis.h"
#include "report/report.h"

// A node order for the band: newof[k] is the new 0-based number of node k + 1 of the
// user.  The graph joins the nodes of every element that the band profile counts
// (calchbw_p) and merges the nodes whose degrees of freedom li couples (label form,
// column order; read only); its parts are numbered one after another, each by reverse
// Cuthill-McKee from a pseudo-peripheral node or by a level structure combined from
// both ends of a pseudo-diameter, whichever is narrower.  Writes the half bandwidth
// of the user's numbering and of the new one; when the new one is not narrower,
// newof is the identity and hbwnew = hbwuser.  1 = done, 0 = a work array was not
// obtained (newof is then the identity and both widths are 0).
int renumber_p(const int* km, const int* et, const int* li, int nel, int npe, int ndof,
               int nnd, int* newof, int& hbwuser, int& hbwnew);

// The analysis of solvemod_p on the model m renumbered by renumber_p; m.u (nnd x ndof,
// node-major) comes back in the user's numbering.  Before the analysis's own progress
// lines, print (unless nullptr) receives one line with the half bandwidths of both
// numberings, which are also written through hbwuser and hbwnew.  When the user's numbering is kept, this is solvemod_p on the arrays as
// given; so it is, without the line, when renumber_p or the renumbered copies find no
// memory.  A failed pivot test is left in the outcome (outcome_p) with its equation
// and its group's master in the user's numbering.
int solverenum_p(const ModelView& m, Printer print, int& hbwuser, int& hbwnew);

#endif
