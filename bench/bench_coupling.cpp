// Time of convli_p (coupling labels to master form) and restli_p (back) on models with
// many coupled degrees of freedom.  Each case is rebuilt before every run; the best of
// the runs is reported.
//
// Usage: bench_coupling [--reps=N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    int nnd;
    int ndof;
    int coupled;  // labelled equations
    int group;    // equations per group
};

const Case cases[] = {
    {"pairs", 100000, 2, 100000, 2},       // 1e5 coupled equations in 5e4 pairs
    {"groups of 10", 100000, 2, 100000, 10},
    {"one group", 100000, 2, 100000, 100000},
    {"pairs in 1e6", 500000, 2, 100000, 2},  // 1e6 equations, 1e5 of them coupled
    {"pairs, 1e6 coupled", 500000, 2, 1000000, 2},
};

// Labels in column order: the coupled equations are spread over the model at random,
// and the groups get random labels (positive and negative).
std::vector<int> labels(const Case& c, unsigned seed)
{
    const std::size_t t = static_cast<std::size_t>(c.nnd) * c.ndof;
    std::vector<std::size_t> eqs(t);
    for (std::size_t i = 0; i < t; ++i) eqs[i] = i;
    std::srand(seed);
    for (std::size_t i = 0; i < static_cast<std::size_t>(c.coupled); ++i) {
        std::size_t j = i + static_cast<std::size_t>(std::rand()) % (t - i);
        std::swap(eqs[i], eqs[j]);
    }
    std::vector<int> li(t, 0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(c.coupled); ++i) {
        const int g = static_cast<int>(i / static_cast<std::size_t>(c.group));
        const int label = (g % 2 ? -1 : 1) * (1 + (g * 7919) % 1000003);
        li[eqs[i]] = label;
    }
    return li;
}

double seconds(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv)
{
    int reps = 10;
    for (int a = 1; a < argc; ++a)
        if (std::strncmp(argv[a], "--reps=", 7) == 0) reps = std::max(1, std::atoi(argv[a] + 7));

    std::printf("Best of %d runs; times in ms.\n", reps);
    std::printf("%-20s %8s %9s %9s | %9s %9s\n", "case", "nnd", "equations", "coupled", "convli",
                "restli");
    for (const Case& c : cases) {
        const std::vector<int> original = labels(c, 12345);
        double tc = 1e30, tr = 1e30;
        for (int r = 0; r < reps; ++r) {
            std::vector<int> li = original;
            Clock::time_point t0 = Clock::now();
            if (!convli_p(li.data(), c.nnd, c.ndof)) return std::puts("convli_p failed"), 1;
            tc = std::min(tc, seconds(t0));
            t0 = Clock::now();
            if (!restli_p(li.data(), c.nnd, c.ndof)) return std::puts("restli_p failed"), 1;
            tr = std::min(tr, seconds(t0));
        }
        std::printf("%-20s %8d %9lld %9d | %9.3f %9.3f\n", c.name, c.nnd,
                    static_cast<long long>(c.nnd) * c.ndof, c.coupled, 1e3 * tc, 1e3 * tr);
    }
    return 0;
}
