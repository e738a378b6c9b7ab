// What the interrupt poll costs: the factorisation and the substitution of the same
// bands without a poll (as in the C++ tests) and with one that reads a flag the way the
// Octave host's does (as in the module), side by side in one run.  Prints the processor.
//
//   bench_interrupt [repeats]    (default 5; the best time of each is shown)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "equations/bandsolver.h"
#include "report/report.h"

namespace {

volatile int hostflag = 0;  // never set: the poll is asked and answers 0
int hostpoll() { return hostflag; }

std::string processor()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 10, "model name") == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

std::vector<double> spdband(std::size_t n, std::size_t w)
{
    std::vector<double> band(n * w, 0.0);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < w && r + c < n; ++c)
            band[r * w + c] =
                c == 0 ? 2.0 * static_cast<double>(w) + 1.0 : -0.5 - 0.0625 * ((r + c) % 5);
    return band;
}

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    std::printf("processor: %s\n", processor().c_str());
    std::printf("%6s %8s | %12s %12s %7s | %12s %12s %7s\n", "hbw", "n", "decomp none",
                "decomp poll", "ratio", "subst none", "subst poll", "ratio");
    const std::size_t widths[] = {4, 24, 100, 300, 900};
    for (std::size_t w : widths) {
        // About 2e9 multiplications, and at most 400 MB of band.
        const std::size_t n =
            std::max<std::size_t>(4 * w, std::min<std::size_t>(2000000000 / (w * w), 50000000 / w));
        const std::vector<double> k = spdband(n, w);
        std::vector<double> rhs(n, 1.0), u(n);
        double best[2][2] = {{1e30, 1e30}, {1e30, 1e30}};  // [poll][decomp, subst]
        for (int rep = 0; rep < repeats; ++rep)
            for (int poll = 0; poll < 2; ++poll) {
                setinterrupt_p(poll ? hostpoll : nullptr);
                clearstop_p();
                std::vector<double> band = k;
                auto t0 = std::chrono::steady_clock::now();
                if (decomp_p(band.data(), static_cast<int>(n), static_cast<int>(w), 1e-8) != 1)
                    return 1;
                best[poll][0] = std::min(best[poll][0], seconds(t0));
                t0 = std::chrono::steady_clock::now();
                for (int s = 0; s < 10; ++s)
                    subst_p(band.data(), rhs.data(), u.data(), static_cast<int>(n),
                            static_cast<int>(w), 1);
                best[poll][1] = std::min(best[poll][1], seconds(t0) / 10);
            }
        setinterrupt_p(nullptr);
        std::printf("%6zu %8zu | %12.4f %12.4f %7.3f | %12.5f %12.5f %7.3f\n", w, n, best[0][0],
                    best[1][0], best[1][0] / best[0][0], best[0][1], best[1][1],
                    best[1][1] / best[0][1]);
    }
    return 0;
}
