/*
 * Checks the two conversions of coupling data, which both work in place on one array. convli_p
 * takes labels stored node by node for one DOF number after another and leaves, for each equation
 * k * ndof + j, the index of its master or 0. restli_p takes that result and rebuilds labels in
 * the first layout, numbered from 1. A slow reference conversion supplies the expected masters for
 * random labels, and forced allocation failures show that the array must then stay as given.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "model/memory.h"
#include "notices.h"

namespace {

using Ints = std::vector<int>;

// The straightforward conversion: transpose, then let every labelled equation, from
// the top down, take each lower equation that still carries its label.
Ints reference_master(const Ints& labels, int nnd, int ndof)
{
    const int t = nnd * ndof;
    Ints w(t), li(t, 0);
    for (int k = 0; k < nnd; ++k)
        for (int j = 0; j < ndof; ++j) w[k * ndof + j] = labels[j * nnd + k];
    // The highest equation of a group becomes its master, so equation 0 can never be one and 0 is
    // free to mean no master. Labels {5, 0, 5, 7, 0, 7} with 3 nodes and 2 DOFs transpose to {5,
    // 7, 0, 0, 5, 7}, which gives li[1] = 5 and li[0] = 4.
    for (int i = t - 1; i >= 1; --i) {
        if (w[i] == 0) continue;
        for (int k = i - 1; k >= 0; --k) {
            if (w[k] == w[i]) {
                li[k] = i;
                // Without clearing the label, this slave would later act as a master itself, and
                // lower members would be redirected to it instead of the top equation.
                w[k] = 0;
            }
        }
    }
    return li;
}

}  // namespace

TEST(CouplingLabels, ExamplesThereAndBack)
{
    struct Case {
        const char* name;
        int nnd, ndof;
        Ints labels, master, restored;
    };
    // The restored numbers need not be the original labels: 5 and 7 come back as 1 and 2, and a
    // label used once comes back as 0.
    const Case cases[] = {
        {"two groups", 3, 2, {5, 0, 5, 7, 0, 7}, {4, 5, 0, 0, 0, 0}, {1, 0, 1, 2, 0, 2}},
        {"three members", 3, 2, {9, 9, 0, 0, 0, 9}, {5, 0, 5, 0, 0, 0}, {1, 1, 0, 0, 0, 1}},
        {"label used once", 3, 2, {0, 3, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"across dof numbers", 2, 2, {0, -4, -4, 0}, {0, 2, 0, 0}, {0, 1, 1, 0}},
        {"sign tells groups apart", 4, 1, {3, -3, 3, -3}, {2, 3, 0, 0}, {1, 2, 1, 2}},
        {"extreme labels", 2, 1, {INT_MIN, INT_MIN}, {1, 0}, {1, 1}},
        {"no coupling", 2, 2, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ints li = c.labels;
        ASSERT_EQ(convli_p(li.data(), c.nnd, c.ndof), 1);
        EXPECT_EQ(li, c.master);
        ASSERT_EQ(restli_p(li.data(), c.nnd, c.ndof), 1);
        EXPECT_EQ(li, c.restored);
    }
}

TEST(CouplingLabels, NoCouplingNeedsNoWorkArray)
{
    Ints li(6, 0);
    setfailat_p(0);
    EXPECT_EQ(convli_p(li.data(), 3, 2), 1);
    EXPECT_EQ(restli_p(li.data(), 3, 2), 1);
    EXPECT_EQ(convli_p(nullptr, 0, 2), 1);
    EXPECT_EQ(requests_p(), 0);
}

// The fast conversion gives exactly the straightforward master form, and the way
// back keeps the grouping (groups of one vanish).
TEST(CouplingLabels, MatchesStraightforwardConversionOnRandomLabels)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        const int nnd = 1 + static_cast<int>(rng() % 40);
        const int ndof = 1 + static_cast<int>(rng() % 6);
        const int t = nnd * ndof;
        // A small range gives a few large groups, a large one many labels used once; a density of
        // 0 leaves every label zero.
        const int range = 1 + static_cast<int>(rng() % (t + 1));
        const unsigned density = rng() % 101;
        Ints labels(t);
        for (int& v : labels)
            v = rng() % 100 < density ? static_cast<int>(rng() % (2 * range + 1)) - range : 0;
        // INT_MAX lies outside the random range, so it forms a group of one that has to vanish.
        if (round % 10 == 0) labels[rng() % t] = INT_MAX;

        Ints li = labels;
        ASSERT_EQ(convli_p(li.data(), nnd, ndof), 1);
        ASSERT_EQ(li, reference_master(labels, nnd, ndof)) << "round " << round;

        ASSERT_EQ(restli_p(li.data(), nnd, ndof), 1);
        std::map<int, int> size;
        for (int v : labels) ++size[v];
        for (int a = 0; a < t; ++a) {
            const bool coupled = labels[a] != 0 && size[labels[a]] > 1;
            ASSERT_EQ(li[a] != 0, coupled) << "round " << round << " entry " << a;
            // Only equality between pairs is compared, since restli_p may renumber the groups.
            for (int b = 0; b < a && coupled; ++b) {
                if (li[b] == 0) continue;
                ASSERT_EQ(li[a] == li[b], labels[a] == labels[b]);
            }
        }
    }
}

TEST(CouplingLabels, WorkArrayNotObtained)
{
    const Ints labels = {5, 0, 5, 7, 0, 7};
    const Ints master = {4, 5, 0, 0, 0, 0};
    const long before = liveblocks_p();
    {
        NoticeRecorder rec;
        Ints li = labels;
        setfailat_p(1);
        EXPECT_EQ(convli_p(li.data(), 3, 2), 0);
        setfailat_p(0);
        EXPECT_EQ(li, labels);
        EXPECT_EQ(rec.all(), std::vector<Recorded>{failure(404)});
    }
    {
        NoticeRecorder rec;
        Ints li = master;
        setfailat_p(1);
        EXPECT_EQ(restli_p(li.data(), 3, 2), 0);
        setfailat_p(0);
        EXPECT_EQ(li, master);
        EXPECT_EQ(rec.all(), std::vector<Recorded>{failure(405)});
    }
    EXPECT_EQ(liveblocks_p(), before);
}
