// Renumbering of the nodes for a narrow band.
//
// The graph has one vertex per set of nodes that coupled degrees of freedom join (the
// band merges them, so they are numbered next to each other, their master last) and an
// edge between two vertices whose nodes meet in an element that the band profile
// counts.  Each connected part gets two orders: reverse Cuthill-McKee from a
// pseudo-peripheral vertex, and a numbering level by level of a level structure
// combined from both ends of the pseudo-diameter, each level no wider than needed
// (after Gibbs, Poole and Stockmeyer).  The narrower of the two is kept, and the parts
// follow each other in the order of their lowest node.  Time and memory are linear in
// the size of the graph, but for the sorting by degree of the levels in which the
// numbering by levels must start anew (n log n at most; the searches of most meshes
// need none) and of the short lists of one vertex's new neighbours (by insertion).
#include "analysis/renumber.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/analysis.h"
#include "equations/band.h"
#include "model/memory.h"
#include "report/report.h"

namespace {

typedef std::size_t sz;

// The work blocks of one routine, all released together.
struct Blocks {
    void* held[40];
    int count;
    bool failed;
};

template <typename T>
T* take(Blocks& b, sz count)
{
    void* block = b.failed || b.count == 40 ? nullptr : getmem_p(count, sizeof(T));
    if (block == nullptr) {
        b.failed = true;
        return nullptr;
    }
    b.held[b.count++] = block;
    return static_cast<T*>(block);
}

void release(Blocks& b)
{
    for (int i = 0; i < b.count; ++i) freemem_p(b.held[i]);
    b.count = 0;
}

// The number of km positions that the band profile counts for element e.
int counted(const int* et, int e, int npe)
{
    const int* type = et + static_cast<sz>(e) * 5;
    int f = type[0] != 0 ? type[1] : npe;
    if (f > npe) f = npe;
    return f < 0 ? 0 : f;
}

// The graph of the nodes: vertex of each node, the nodes of each vertex (ascending) and
// each vertex's neighbours.
struct Graph {
    int nv;
    int* vid;      // nnd: vertex of each node
    sz* memstart;  // nv + 1; null when every vertex is one node
    int* members;  // nnd
    sz* adjstart;  // nv + 1
    int* adj;
    sz adjroom;  // entries of adj obtained (adjstart[nv] of them are used)
    int* spare;  // a block of sparesize entries that the graph no longer needs
    sz sparesize;
};

int degree(const Graph& g, int v) { return static_cast<int>(g.adjstart[v + 1] - g.adjstart[v]); }
int weight(const Graph& g, int v)
{
    return g.memstart == nullptr ? 1 : static_cast<int>(g.memstart[v + 1] - g.memstart[v]);
}

// A hint that the entry at p is soon read and written (none where the compiler has no
// such hint).
inline void soon(const int* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
}

int findroot(int* parent, int k)
{
    while (parent[k] != k) {
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

// Builds the graph; mf is li in master form, nullptr when nothing is coupled (each
// node is then a vertex of its own).  The vertices are numbered in the order of the
// elements, so that the searches of the ordering walk memory close to where they are.
// spread: the largest difference of the node numbers that an element counts (over
// the elements that count two nodes or more).  0 = a block was not obtained.
int buildgraph(const int* km, const int* et, const int* mf, int nel, int npe, int ndof, int nnd,
               Blocks& keep, Graph& g, long long& spread)
{
    Blocks work = {};
    const sz nodes = static_cast<sz>(nnd);
    const sz t = nodes * static_cast<sz>(ndof);
    g.vid = take<int>(keep, nodes);
    g.members = take<int>(keep, nodes);
    g.memstart = nullptr;
    if (keep.failed) return 0;

    // Nodes joined by a coupled group form one vertex; first numbering: in the order of
    // the lowest node.
    bool joined = false;  // without any group, node k is vertex k
    int* newid = g.vid;   // new number + 1 of each vertex, 0 while it has none
    g.nv = nnd;
    if (mf != nullptr) {
        int* parent = take<int>(work, nodes);
        int* first = take<int>(work, nodes);
        if (work.failed) return release(work), 0;
        for (int k = 0; k < nnd; ++k) parent[k] = k;
        for (sz i = 0; i < t; ++i) {
            if (static_cast<sz>(mf[i]) <= i || mf[i] < 0) continue;
            int a = findroot(parent, static_cast<int>(i / ndof));
            int b = findroot(parent, mf[i] / ndof);
            if (a != b) parent[a < b ? b : a] = a < b ? a : b;
            joined = joined || a != b;
        }
        if (joined) {
            g.nv = 0;
            for (int k = 0; k < nnd; ++k) first[k] = -1;
            for (int k = 0; k < nnd; ++k) {
                int r = findroot(parent, k);
                if (first[r] < 0) first[r] = g.nv++;
                g.vid[k] = first[r];
            }
            newid = parent;  // reused
            for (int k = 0; k < g.nv; ++k) newid[k] = 0;
        }
    }
    const sz nv = static_cast<sz>(g.nv);

    // The vertex at each km position that the band profile counts, -1 elsewhere
    // (elements with fewer than two counted nodes join nothing), and the number of
    // neighbour entries of each vertex with repetitions.  New numbers in the order in
    // which the elements first name the vertices (a mesh lists its elements close to
    // each other far more often than its nodes), the vertices of no element after them.
    const sz row = npe > 0 ? static_cast<sz>(npe) : 0;
    const int ne = nel > 0 ? nel : 0;
    const sz cells = static_cast<sz>(ne) * row;
    int* ev = take<int>(keep, cells + nv);  // then the stamps of the vertices
    g.adjstart = take<sz>(keep, nv + 1);
    if (work.failed || keep.failed) return release(work), 0;
    int next = 0;
    spread = 0;
    const int ahead = 12;  // elements whose scattered nodes are asked for in advance
    for (int e = 0; e < ne; ++e) {
        if (!joined && e + ahead < ne) {
            const int* later = km + static_cast<sz>(e + ahead) * row;
            for (sz p = 0; p < row; ++p)
                if (later[p] >= 1 && later[p] <= nnd) soon(newid + later[p] - 1);
        }
        const int f = counted(et, e, npe);
        const int* nodesof = km + static_cast<sz>(e) * row;
        int* at = ev + static_cast<sz>(e) * row;
        for (sz p = 0; p < row; ++p) at[p] = -1;
        if (f < 2) continue;
        int lo = nnd, hi = 1;
        sz valid = 0;
        for (int p = 0; p < f; ++p) {
            const int node = nodesof[p];
            lo = std::min(lo, node);
            hi = std::max(hi, node);
            if (node < 1 || node > nnd) continue;
            // Without a branch on whether the vertex is new, which cannot be foreseen:
            // the lookups of an element's scattered nodes then overlap.
            const int v = joined ? g.vid[node - 1] : node - 1;
            const int known = newid[v];
            next += known == 0;
            const int id = known == 0 ? next : known;
            newid[v] = id;
            at[p] = id - 1;
            ++valid;
        }
        spread = std::max(spread, static_cast<long long>(hi) - lo);
        for (int p = 0; p < f; ++p)
            if (at[p] >= 0) g.adjstart[at[p]] += valid - 1;
    }
    if (joined) {
        for (sz v = 0; v < nv; ++v)
            if (newid[v] == 0) newid[v] = ++next;
        g.memstart = take<sz>(keep, nv + 1);
        if (keep.failed) return release(work), 0;
        for (int k = 0; k < nnd; ++k) g.vid[k] = newid[g.vid[k]] - 1;
        for (int k = 0; k < nnd; ++k) ++g.memstart[g.vid[k] + 1];
        for (sz v = 0; v < nv; ++v) g.memstart[v + 1] += g.memstart[v];
        int* place = newid;  // reused: the next free place of each vertex
        for (sz v = 0; v < nv; ++v) place[v] = static_cast<int>(g.memstart[v]);
        for (int k = 0; k < nnd; ++k) g.members[place[g.vid[k]]++] = k;
    } else {
        // One node per vertex: newid is vid.
        for (int k = 0; k < nnd; ++k) {
            if (g.vid[k] == 0) g.vid[k] = ++next;
            g.members[--g.vid[k]] = k;
        }
    }

    // Neighbours: the other vertices of each element written to the end of each of its
    // vertices' room for all repetitions, backwards (so that each vertex lists its
    // elements in ascending order, their vertices in km order), then every vertex's
    // list kept with each neighbour once, in its first place, all moved to the front.
    sz* end = g.adjstart;  // counts, then the end of each vertex's room
    for (sz v = 1; v < nv; ++v) end[v] += end[v - 1];
    end[nv] = nv > 0 ? end[nv - 1] : 0;
    g.adjroom = end[nv];
    g.adj = take<int>(keep, g.adjroom);
    if (keep.failed) return release(work), 0;
    int* stamp = ev + cells;
    g.spare = ev;
    g.sparesize = cells + nv;
    for (sz e = static_cast<sz>(ne); e-- > 0;) {
        const int* verts = ev + e * row;
        for (sz self = row; self-- > 0;) {
            const int v = verts[self];
            if (v < 0) continue;
            sz place = end[v];
            for (sz p = row; p-- > 0;)
                if (verts[p] >= 0 && p != self) g.adj[--place] = verts[p];
            end[v] = place;
        }
    }
    for (sz v = 0; v < nv; ++v) stamp[v] = -1;
    sz at = 0;
    for (int v = 0; v < g.nv; ++v) {
        const sz from = end[v], to = end[v + 1];
        g.adjstart[v] = at;
        for (sz i = from; i < to; ++i) {
            const int w = g.adj[i];
            if (w == v || stamp[w] == v) continue;
            stamp[w] = v;
            g.adj[at++] = w;
        }
    }
    g.adjstart[nv] = at;
    release(work);
    return 1;
}

// Work arrays of the ordering, nv entries each unless noted; the level arrays and marks
// hold -1 / 0 outside the part being ordered, except lev, which is -2 on the vertices
// of the parts already ordered.
struct Work {
    int* la;     // levels from one end
    int* lb;     // levels from the other end
    int* lc;     // levels from the chosen other end
    int* qa;     // breadth-first lists
    int* qb;     // also the places in the part while it is numbered by levels
    int* lev;    // combined levels
    int* mark;
    int* cnt1;   // nv + 1: counts per level
    int* cnt2;   // nv + 1
    int* cnt3;   // nv + 1
    int* cand;   // an order being built
    int* aux;    // unassigned parts, level buckets
    int* aux2;   // nv + 1
    int* start;  // first new node position of each vertex; the next level's vertices
                 // while a part is numbered by levels
};

// Breadth-first search from root; lev must be -1 on the root's part.  Fills list in
// search order, returns its length and in widest the number of vertices on the widest
// level (the levels follow each other in list).
int bfs(const Graph& g, int root, int* lev, int* list, int& widest)
{
    int count = 0;
    list[count++] = root;
    lev[root] = 0;
    widest = 1;
    int end = 1;  // end of the level that the vertices being searched reach
    for (int h = 0; h < count; ++h) {
        if (h == end) {
            widest = std::max(widest, count - end);
            end = count;
        }
        int x = list[h];
        for (sz i = g.adjstart[x]; i < g.adjstart[x + 1]; ++i) {
            int w = g.adj[i];
            if (lev[w] >= 0) continue;
            lev[w] = lev[x] + 1;
            list[count++] = w;
        }
    }
    return count;
}

// Sorts out[from, count) by ascending degree, then number: by insertion (there are
// few), each by a key looked up once as long as they fit in a short list.
void sortrun(const Graph& g, int* out, int from, int count)
{
    const int added = count - from;
    if (added < 2) return;
    long long key[32];
    if (added <= 32) {
        for (int i = 0; i < added; ++i) {
            const int v = out[from + i];
            const long long kv = static_cast<long long>(degree(g, v)) << 32 | v;
            int j = i;
            for (; j > 0 && key[j - 1] > kv; --j) key[j] = key[j - 1];
            key[j] = kv;
        }
        for (int i = 0; i < added; ++i) out[from + i] = static_cast<int>(key[i] & 0x7fffffff);
        return;
    }
    for (int i = from + 1; i < count; ++i) {
        int x = out[i], dx = degree(g, x);
        int j = i;
        for (; j > from && (degree(g, out[j - 1]) > dx ||
                            (degree(g, out[j - 1]) == dx && out[j - 1] > x));
             --j)
            out[j] = out[j - 1];
        out[j] = x;
    }
}

// Appends to out, from position count on, the unmarked neighbours of x, sorted by
// degree, and marks them.
int appendnext(const Graph& g, int x, int* mark, int* out, int count)
{
    int from = count;
    for (sz i = g.adjstart[x]; i < g.adjstart[x + 1]; ++i) {
        int w = g.adj[i];
        if (mark[w]) continue;
        mark[w] = 1;
        out[count++] = w;
    }
    sortrun(g, out, from, count);
    return count;
}

void reverse(int* order, int count) { std::reverse(order, order + count); }

// Sets the entries of a at the count vertices of part to value: in one sweep over the
// array when the part is the whole graph.
void setpart(const Graph& g, int* a, const int* part, int count, int value)
{
    if (count == g.nv) {
        std::fill(a, a + count, value);
        return;
    }
    for (int i = 0; i < count; ++i) a[part[i]] = value;
}

// Half bandwidth, in nodes, of the part in order[0, count) numbered from 0; once it
// reaches limit, some width not below limit.  (Without coupled groups the orderings
// find their widths as they go.)
int partwidth(const Graph& g, const int* order, int count, int* start, int limit)
{
    int width = 0;
    int at = 0;
    for (int i = 0; i < count; ++i) {
        start[order[i]] = at;
        at += weight(g, order[i]);
    }
    for (int i = 0; i < count && width < limit; ++i) {
        int v = order[i];
        int last = start[v] + weight(g, v) - 1;
        width = std::max(width, last - start[v]);
        for (sz k = g.adjstart[v]; k < g.adjstart[v + 1]; ++k) {
            int w = g.adj[k];
            if (start[w] > start[v]) width = std::max(width, start[w] + weight(g, w) - 1 - start[v]);
        }
    }
    return width;
}

// Cuthill-McKee order of the part from root into out, reversed.  Returns its half
// bandwidth in vertices: a vertex's first neighbour in the order is the one that added
// it (any earlier one would have), so the widest distance is that from a vertex to the
// last it added; reversing keeps every distance.
int rcm(const Graph& g, int root, int count, Work& w, int* out)
{
    int n = 0, width = 0;
    out[n++] = root;
    w.mark[root] = 1;
    for (int h = 0; h < n; ++h) {
        n = appendnext(g, out[h], w.mark, out, n);
        width = std::max(width, n - 1 - h);
    }
    setpart(g, w.mark, out, count, 0);
    reverse(out, count);
    return width;
}

// The largest of the counts cnt[0..k], which are zero again afterwards.
int levelwidth(int* cnt, int k)
{
    int width = 0;
    for (int l = 0; l <= k; ++l) {
        width = std::max(width, cnt[l]);
        cnt[l] = 0;
    }
    return width;
}

// Combines the level structures la (from r) and lb (from s, both of depth k) of the
// part into w.lev: a vertex on the same level in both keeps it; every connected set of
// the others takes its levels from the one structure that widens the levels less, the
// largest sets first (ties to the structure whose widest level, widthr from r or widths
// from s, is narrower).  Returns the number of vertices on the widest level.
int combine(const Graph& g, const int* part, int count, int k, Work& w, int widthr, int widths)
{
    int* fixedcount = w.cnt1;
    int nparts = 0;
    int* ubuf = w.aux;
    int* ustart = w.aux2;
    for (int i = 0; i < count; ++i) {
        int v = part[i];
        int a = w.la[v], b = k - w.lb[v];
        w.lev[v] = a == b ? a : -1;
        if (a == b) ++fixedcount[a];
    }
    // The sets of unassigned vertices that must take their levels from one structure:
    // connected through edges whose ends would be more than one level apart if each end
    // took its level from a different structure.
    auto conflict = [&](int x, int y) {
        return std::abs(w.la[x] - (k - w.lb[y])) > 1 || std::abs((k - w.lb[x]) - w.la[y]) > 1;
    };
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        int v = part[i];
        if (w.lev[v] >= 0 || w.mark[v]) continue;
        ustart[nparts++] = filled;
        int from = filled;
        ubuf[filled++] = v;
        w.mark[v] = 1;
        for (int h = from; h < filled; ++h) {
            int x = ubuf[h];
            for (sz e = g.adjstart[x]; e < g.adjstart[x + 1]; ++e) {
                int y = g.adj[e];
                if (w.lev[y] >= 0 || w.mark[y] || !conflict(x, y)) continue;
                w.mark[y] = 1;
                ubuf[filled++] = y;
            }
        }
    }
    ustart[nparts] = filled;
    for (int i = 0; i < filled; ++i) w.mark[ubuf[i]] = 0;
    if (nparts == 0) return levelwidth(fixedcount, k);
    bool preferr = widthr <= widths;

    // The sets by size, largest first (cand holds the set numbers).
    int* sets = w.cand;
    for (int c = 0; c < nparts; ++c) sets[c] = c;
    std::sort(sets, sets + nparts, [&](int a, int b) {
        int sa = ustart[a + 1] - ustart[a], sb = ustart[b + 1] - ustart[b];
        return sa != sb ? sa > sb : a < b;
    });
    int* byr = w.cnt2;
    int* bys = w.cnt3;
    for (int c = 0; c < nparts; ++c) {
        const int* set = ubuf + ustart[sets[c]];
        int size = ustart[sets[c] + 1] - ustart[sets[c]];
        int h = 0, l = 0;
        for (int i = 0; i < size; ++i) {
            int v = set[i];
            ++byr[w.la[v]];
            ++bys[k - w.lb[v]];
        }
        for (int i = 0; i < size; ++i) {
            int v = set[i];
            h = std::max(h, fixedcount[w.la[v]] + byr[w.la[v]]);
            l = std::max(l, fixedcount[k - w.lb[v]] + bys[k - w.lb[v]]);
        }
        bool fromr = h < l || (h == l && preferr);
        for (int i = 0; i < size; ++i) {
            int v = set[i];
            byr[w.la[v]] = 0;
            bys[k - w.lb[v]] = 0;
        }
        for (int i = 0; i < size; ++i) {
            int v = set[i];
            w.lev[v] = fromr ? w.la[v] : k - w.lb[v];
            ++fixedcount[w.lev[v]];
        }
    }
    return levelwidth(fixedcount, k);
}

// Numbers the part level by level of w.lev (levels 0..k, root on level 0) into out,
// reversed: each level is searched breadth first from the vertices that the level
// before reached (a vertex not reached starts anew, lowest degree first), and the
// next level is seeded with the neighbours of this one in their order.  Returns the
// half bandwidth in vertices: each vertex, when it is searched, meets all that are
// placed before it (w.mark holds their places + 1).
int bylevels(const Graph& g, int root, const int* part, int count, int k, Work& w, int* out)
{
    // The part's vertices by level, in the part's order; a level in which the search
    // must start anew is sorted by ascending degree (then that order) when it first
    // must, which the searches of most meshes never need.
    int* lstart = w.cnt1;
    for (int i = 0; i < count; ++i) ++lstart[w.lev[part[i]] + 1];
    for (int l = 0; l < k + 1; ++l) lstart[l + 1] += lstart[l];
    int* bucket = w.aux;   // the levels' vertices, once the search must start anew
    int* lnext = w.cnt2;   // then a scan pointer into each level's
    int* sorted = w.cnt3;  // 1 = the level is sorted
    int* rank = w.qb;      // place of each vertex in part
    bool ranked = false;

    int* mark = w.mark;
    int* seeds = w.start;       // the next level's vertices, in their order
    const int taken = INT_MAX;  // the mark of a vertex taken but not yet placed
    int n = 0, nseeds = 0, width = 0;
    out[n++] = root;
    mark[root] = 1;
    for (int l = 0; l <= k; ++l) {
        for (int i = 0; i < nseeds; ++i) {
            out[n] = seeds[i];
            mark[seeds[i]] = ++n;
        }
        nseeds = 0;
        int placed = n - lstart[l];  // vertices of level l placed so far
        const int total = lstart[l + 1] - lstart[l];
        for (int h = lstart[l]; h < lstart[l + 1]; ++h) {
            if (h == n) {
                // No vertex searched so far reaches the rest: the lowest degree first.
                if (!ranked) {
                    for (int j = 0; j <= k; ++j) lnext[j] = lstart[j];
                    for (int i = 0; i < count; ++i) {
                        rank[part[i]] = i;
                        bucket[lnext[w.lev[part[i]]]++] = part[i];
                    }
                    for (int j = 0; j <= k; ++j) lnext[j] = lstart[j];
                    ranked = true;
                }
                if (!sorted[l]) {
                    std::sort(bucket + lstart[l], bucket + lstart[l + 1], [&](int a, int b) {
                        const int da = degree(g, a), db = degree(g, b);
                        return da != db ? da < db : rank[a] < rank[b];
                    });
                    sorted[l] = 1;
                }
                while (mark[bucket[lnext[l]]]) ++lnext[l];
                const int v = bucket[lnext[l]];
                out[n] = v;
                mark[v] = ++n;
                ++placed;
            }
            const int x = out[h];
            const int from = n, seedfrom = nseeds;
            for (sz i = g.adjstart[x]; i < g.adjstart[x + 1]; ++i) {
                const int y = g.adj[i];
                const int m = mark[y];
                if (m != 0) {
                    if (m <= h) width = std::max(width, h + 1 - m);
                    continue;
                }
                if (w.lev[y] == l && placed < total) {
                    mark[y] = taken;
                    out[n++] = y;
                } else if (w.lev[y] == l + 1) {
                    mark[y] = taken;
                    seeds[nseeds++] = y;
                }
            }
            sortrun(g, out, from, n);
            for (int i = from; i < n; ++i) mark[out[i]] = i + 1;
            placed += n - from;
            sortrun(g, seeds, seedfrom, nseeds);
        }
    }
    setpart(g, mark, out, count, 0);
    for (int l = 0; l <= k + 1; ++l) lstart[l] = 0;
    for (int l = 0; l <= k; ++l) lnext[l] = sorted[l] = 0;
    reverse(out, count);
    return width;
}

// Orders the part that holds vertex first into out; returns its vertex count and in
// width the part's half bandwidth in nodes.  w.lev is -2 on the part afterwards (its
// vertices are placed), the other level arrays are -1 again unless the part holds the
// last remaining vertices.
int orderpart(const Graph& g, int first, int remaining, Work& w, int* out, int& width)
{
    int* la = w.la;
    int* lb = w.lb;
    int* qa = w.qa;
    int* qb = w.qb;
    int widtha = 0, widthb = 0;  // widest levels of la and of the end's search
    int count = bfs(g, first, la, qa, widtha);
    if (count == 1) {
        out[0] = first;
        la[first] = -1;
        w.lev[first] = -2;
        width = weight(g, first) - 1;
        return 1;
    }
    // A pseudo-peripheral vertex r: from the end of the search, the vertices of lowest
    // degree on its last level, as long as the search from one of them reaches deeper.
    // Those that do not are the other ends of pseudo-diameters.
    const int most = 3;
    int ends[most];
    int nends = 0;
    int r = first;
    int depth = la[qa[count - 1]];
    int* spare = w.lc;
    int widthspare = 0;
    int chosen = -1, narrowest = count + 1;
    int combined = -1;  // the end whose combined levels w.lev holds
    for (int round = 0; round < 16; ++round) {
        nends = 0;
        for (int i = count - 1; i >= 0 && la[qa[i]] == depth; --i) {
            int c = qa[i];
            int at = nends < most ? nends++ : most;
            while (at > 0 && (degree(g, ends[at - 1]) > degree(g, c) ||
                              (degree(g, ends[at - 1]) == degree(g, c) && ends[at - 1] > c))) {
                if (at < most) ends[at] = ends[at - 1];
                --at;
            }
            if (at < most) ends[at] = c;
        }
        // Each end that reaches no deeper is combined with r at once; the levels of the
        // end whose combined structure has the narrowest widest level are kept.
        int deeper = -1;
        Work v = w;
        v.la = la;
        v.qa = qa;
        v.qb = qb;
        for (int e = 0; e < nends && deeper < 0; ++e) {
            bfs(g, ends[e], lb, qb, widthb);
            if (lb[qb[count - 1]] > depth) {
                deeper = ends[e];
                break;
            }
            v.lb = lb;
            int levels = combine(g, qa, count, depth, v, widtha, widthb);
            combined = ends[e];
            int* drop = lb;
            if (levels < narrowest) {
                narrowest = levels;
                chosen = ends[e];
                drop = spare;
                std::swap(lb, spare);
                widthspare = widthb;
            }
            setpart(g, drop, qa, count, -1);
        }
        if (deeper < 0) break;
        std::swap(la, lb);
        std::swap(qa, qb);
        widtha = widthb;
        setpart(g, lb, qb, count, -1);
        setpart(g, spare, qb, count, -1);
        r = deeper;
        depth = la[qa[count - 1]];
        chosen = combined = -1;  // the ends of a deeper search are still to be found
        narrowest = count + 1;
    }

    width = rcm(g, r, count, w, out);
    if (g.memstart != nullptr) width = partwidth(g, out, count, w.start, INT_MAX);
    if (chosen >= 0) {
        Work v = w;
        v.la = la;
        v.lb = spare;
        v.qa = qa;
        v.qb = qb;
        if (combined != chosen) combine(g, qa, count, depth, v, widtha, widthspare);
        int levelled = bylevels(g, r, qa, count, depth, v, w.cand);
        if (g.memstart != nullptr) levelled = partwidth(g, w.cand, count, w.start, width);
        if (levelled < width) {
            width = levelled;
            std::memcpy(out, w.cand, static_cast<sz>(count) * sizeof(int));
        }
    }
    if (count == remaining) return count;
    for (int i = 0; i < count; ++i) {
        la[qa[i]] = -1;
        lb[qa[i]] = -1;
        spare[qa[i]] = -1;
        w.lev[qa[i]] = -2;
    }
    return count;
}

// newof for a vertex order of the whole graph.
void assignnodes(const Graph& g, const int* order, int* newof)
{
    if (g.memstart == nullptr) {
        for (int i = 0; i < g.nv; ++i) newof[g.members[order[i]]] = i;
        return;
    }
    int next = 0;
    for (int i = 0; i < g.nv; ++i) {
        int v = order[i];
        for (sz m = g.memstart[v]; m < g.memstart[v + 1]; ++m) newof[g.members[m]] = next++;
    }
}

// km with every counted node number renumbered.
void permkm(const int* km, const int* et, int nel, int npe, int nnd, const int* newof, int* out)
{
    const sz row = npe > 0 ? static_cast<sz>(npe) : 0;
    for (int e = 0; e < nel; ++e) {
        int f = counted(et, e, npe);
        for (int p = 0; p < npe; ++p) {
            sz at = static_cast<sz>(e) * row + p;
            int node = km[at];
            out[at] = p < f && node >= 1 && node <= nnd ? newof[node - 1] + 1 : node;
        }
    }
}

// A node-major array of cols entries per node, rows moved to their new places.
template <typename T>
void permrows(const T* src, int nnd, int cols, const int* newof, T* dst)
{
    const sz c = static_cast<sz>(cols);
    for (int k = 0; k < nnd; ++k)
        for (sz j = 0; j < c; ++j) dst[static_cast<sz>(newof[k]) * c + j] = src[k * c + j];
}

// An array in column order (nnd rows, cols columns), rows moved to their new places.
template <typename T>
void permcols(const T* src, int nnd, int cols, const int* newof, T* dst)
{
    const sz nodes = static_cast<sz>(nnd);
    for (sz j = 0; j < static_cast<sz>(cols); ++j)
        for (int k = 0; k < nnd; ++k) dst[j * nodes + newof[k]] = src[j * nodes + k];
}

// The half bandwidth that calchbw_p gives for the coupled model with node k + 1
// renumbered newof[k] + 1 (as numbered when newof is null); li in label form, mf room
// for its master form.  (Without coupling, renumber_p takes both half bandwidths from
// the spreads of the elements' node numbers.)  -1 = no memory.
int numberedhbw(const int* km, const int* et, const int* li, int nel, int npe, int ndof,
                int nnd, const int* newof, int* mf)
{
    const sz t = static_cast<sz>(nnd) * static_cast<sz>(ndof);
    const sz row = npe > 0 ? static_cast<sz>(npe) : 0;
    Blocks b = {};
    const int* numbered = km;
    if (newof != nullptr) {
        int* km2 = take<int>(b, static_cast<sz>(nel > 0 ? nel : 0) * row);
        if (b.failed) return -1;
        permkm(km, et, nel, npe, nnd, newof, km2);
        permcols(li, nnd, ndof, newof, mf);
        numbered = km2;
    } else {
        std::memcpy(mf, li, t * sizeof(int));
    }
    int hbw = -1;
    int n = 0;
    if (convli_p(mf, nnd, ndof) == 1) hbw = calchbw_p(numbered, et, mf, nel, npe, ndof, nnd, n);
    release(b);
    return hbw;
}

// A failed pivot test of the renumbered analysis names its equation, and the master of
// its coupled group, in the caller's numbering: the equation of the same degree of
// freedom, and the group's highest equation there.  li is the renumbered model's
// master form, in which the analysis stopped.
void userequations(const int* li, int nnd, int ndof, const int* newof)
{
    AnalysisOutcome& o = outcome_p();
    if (o.stopped != 403 || o.row < 0) return;
    int row = -1, master = -1;
    const sz c = static_cast<sz>(ndof);
    for (int k = 0; k < nnd; ++k) {
        for (sz j = 0; j < c; ++j) {
            const sz renumbered = static_cast<sz>(newof[k]) * c + j;
            const int user = static_cast<int>(static_cast<sz>(k) * c + j);
            if (renumbered == static_cast<sz>(o.row)) row = user;
            if (o.master >= 0 &&
                (renumbered == static_cast<sz>(o.master) || li[renumbered] == o.master))
                master = std::max(master, user);
        }
    }
    o.row = row;
    if (o.master >= 0) o.master = master;
}

}  // namespace

int renumber_p(const int* km, const int* et, const int* li, int nel, int npe, int ndof,
               int nnd, int* newof, int& hbwuser, int& hbwnew)
{
    for (int k = 0; k < nnd; ++k) newof[k] = k;
    hbwuser = 0;
    hbwnew = 0;
    if (nnd <= 0 || ndof <= 0) {
        hbwuser = hbwnew = ndof > 0 ? ndof : 0;
        return 1;
    }
    const sz nodes = static_cast<sz>(nnd);
    const sz t = nodes * static_cast<sz>(ndof);
    bool coupled = false;
    for (sz i = 0; i < t && !coupled; ++i) coupled = li[i] != 0;
    // With coupling, the master form of li, for both half bandwidths and the graph.
    // Without, the user's half bandwidth is ndof times one more than the largest
    // spread of the node numbers of an element.
    Blocks forms = {};
    int* mf = nullptr;
    int user = 0;
    if (coupled) {
        mf = take<int>(forms, t);
        if (forms.failed) return 0;
        user = numberedhbw(km, et, li, nel, npe, ndof, nnd, nullptr, mf);
        if (user < 0) return release(forms), 0;
    }
    Blocks keep = {};

    Graph g = {};
    long long spread = 0;
    if (!buildgraph(km, et, mf, nel, npe, ndof, nnd, keep, g, spread))
        return release(keep), release(forms), 0;
    if (!coupled) user = static_cast<int>(static_cast<long long>(ndof) * (spread + 1));
    const sz nv = static_cast<sz>(g.nv);
    // The work arrays that need no zeros go where the graph's building left memory
    // already touched (the vertex rows, the stamps, the neighbour room not used), as
    // far as it holds them: fresh memory is costly at its first touch.
    Work w = {};
    int* order = nullptr;
    int* room[] = {g.spare, g.adj + g.adjstart[nv]};
    sz left[] = {g.sparesize, g.adjroom - g.adjstart[nv]};
    int** lists[] = {&w.la, &w.lb, &w.lc, &w.lev, &w.qa, &w.qb, &w.cand, &w.aux, &w.start, &order};
    for (int** l : lists) {
        int r = left[0] >= nv ? 0 : 1;
        if (left[r] >= nv) {
            *l = room[r];
            room[r] += nv;
            left[r] -= nv;
        } else {
            *l = take<int>(keep, nv);
        }
    }
    w.mark = take<int>(keep, nv);
    int** counts[] = {&w.cnt1, &w.cnt2, &w.cnt3, &w.aux2};
    for (int** c : counts) *c = take<int>(keep, nv + 1);
    if (keep.failed) return release(keep), release(forms), 0;
    for (sz v = 0; v < nv; ++v) w.la[v] = w.lb[v] = w.lc[v] = w.lev[v] = -1;

    // The parts one after another, in the order of their lowest node.
    int placed = 0, widest = 0;
    for (int k = 0; k < nnd && placed < g.nv; ++k) {
        int v = g.vid[k];
        if (w.lev[v] == -2) continue;
        int width = 0;
        placed += orderpart(g, v, g.nv - placed, w, order + placed, width);
        widest = std::max(widest, width);
    }
    assignnodes(g, order, newof);

    // The new numbering's half bandwidth exactly as the analysis will compute it: without
    // coupling the widest spread of an element's nodes is that of the graph's edges.
    release(keep);
    int renumbered = coupled ? numberedhbw(km, et, li, nel, npe, ndof, nnd, newof, mf)
                             : ndof * (widest + 1);
    release(forms);
    if (renumbered < 0) {
        for (int k = 0; k < nnd; ++k) newof[k] = k;
        return 0;
    }
    hbwuser = user;
    if (renumbered >= user) {
        for (int k = 0; k < nnd; ++k) newof[k] = k;
        hbwnew = user;
    } else {
        hbwnew = renumbered;
    }
    return 1;
}

int solverenum_p(const ModelView& m, Printer print, int& hbwuser, int& hbwnew)
{
    hbwuser = hbwnew = 0;
    const int nnd = m.nnd, ndof = m.ndof;
    const sz nodes = nnd > 0 ? static_cast<sz>(nnd) : 0;
    const sz t = nodes * static_cast<sz>(ndof > 0 ? ndof : 0);
    Blocks b = {};
    int* newof = take<int>(b, nodes);
    bool renumbered = false;
    if (newof != nullptr &&
        renumber_p(m.km, m.et, m.li, m.nel, m.npe, ndof, nnd, newof, hbwuser, hbwnew)) {
        if (print != nullptr) {
            char line[96];
            std::snprintf(line, sizeof line,
                          "Halbe Bandweite vor/nach Umnummerierung: %6ld /%6ld\n\n",
                          static_cast<long>(hbwuser), static_cast<long>(hbwnew));
            print(line);
        }
        renumbered = hbwnew < hbwuser;
    }
    if (!renumbered) {
        release(b);
        return solvemod_p(m);
    }

    // The renumbered copies of every node-indexed array and of km.
    ModelView r = m;
    const sz cols = m.ndim > 0 ? static_cast<sz>(m.ndim) : 0;
    double* xy = take<double>(b, nodes * cols);
    int* km = take<int>(b, static_cast<sz>(m.nel > 0 ? m.nel : 0) * static_cast<sz>(m.npe > 0 ? m.npe : 0));
    int* kr = take<int>(b, nodes);
    double* bk = take<double>(b, t);
    double* sc = take<double>(b, t);
    int* sl = take<int>(b, nodes);
    double* sw = take<double>(b, nodes * 3);
    int* li = take<int>(b, t);
    double* pu = take<double>(b, t);
    double* u = take<double>(b, t);
    if (b.failed) {
        release(b);
        return solvemod_p(m);
    }
    permrows(m.xy, nnd, m.ndim, newof, xy);
    permkm(m.km, m.et, m.nel, m.npe, nnd, newof, km);
    permrows(m.kr, nnd, 1, newof, kr);
    permrows(m.bk, nnd, ndof, newof, bk);
    if (m.sc != nullptr) permrows(m.sc, nnd, ndof, newof, sc);
    if (m.sl != nullptr) permrows(m.sl, nnd, 1, newof, sl);
    if (m.sw != nullptr) permcols(m.sw, nnd, 3, newof, sw);
    permcols(m.li, nnd, ndof, newof, li);
    if (m.pu != nullptr) permrows(m.pu, nnd, ndof, newof, pu);
    r.xy = xy;
    r.km = km;
    r.kr = kr;
    r.bk = bk;
    r.sc = sc;
    r.sl = sl;
    r.sw = sw;
    r.li = li;
    r.pu = pu;
    r.u = u;

    const int status = solvemod_p(r);
    if (status == 0) userequations(li, nnd, ndof, newof);
    const sz c = static_cast<sz>(ndof);
    for (int k = 0; k < nnd; ++k)
        for (sz j = 0; j < c; ++j) m.u[k * c + j] = u[static_cast<sz>(newof[k]) * c + j];
    release(b);
    return status;
}
