// Writes the fuzzer's seed corpus: small valid models of every element type, in both
// call forms and with the optional arguments, for telvora, some of them also for
// telvora_renumbered and telvora_results, each checked to end as expected.
//
//   telvora_mkcorpus DIR          writes the seeds into DIR
//   telvora_mkcorpus --check DIR  checks that DIR holds exactly these seeds
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "callcodec.h"
#include "fuzzcall.h"

namespace {

using callcodec::Arg;
using callcodec::Call;

// A real double matrix from its values given row by row.
Arg mat(std::size_t m, std::size_t n, std::initializer_list<double> rows)
{
    Arg a{mxstub_double, m, n, std::vector<double>(m * n, 0.0)};
    std::vector<double> r(rows);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j)
            a.values[j * m + i] = i * n + j < r.size() ? r[i * n + j] : 0.0;
    return a;
}

Arg zeros(std::size_t m, std::size_t n) { return mat(m, n, {}); }
Arg scalar(double v) { return mat(1, 1, {v}); }

struct Seed {
    std::string name;
    Call call;
    double status;  // expected status
};

Call matrixform(std::initializer_list<Arg> args) { return Call{2, std::vector<Arg>(args)}; }

// The same call in the scalar form, the six dimensions taken from the matrix form.
Call scalarform(const Call& c)
{
    const std::vector<Arg>& a = c.args;
    Call s{2, {}};
    for (double d : {double(a[0].n), double(a[4].n), double(a[1].n), double(a[2].n),
                     double(a[1].m), double(a[0].m)})
        s.args.push_back(scalar(d));
    s.args.insert(s.args.end(), a.begin(), a.end());
    return s;
}

// Replaces a matrix argument by the vector of its rows one after another.
Arg rowsvector(const Arg& a)
{
    Arg v{mxstub_double, a.m * a.n, 1, std::vector<double>(a.m * a.n)};
    for (std::size_t i = 0; i < a.m; ++i)
        for (std::size_t j = 0; j < a.n; ++j) v.values[i * a.n + j] = a.values[j * a.m + i];
    return v;
}

std::vector<Seed> seeds()
{
    std::vector<Seed> s;

    // Plane bars (10): four nodes, five bars, a spring, two prescribed and one
    // coupled pair of displacements.
    const Call truss = matrixform({mat(4, 2, {0, 0, 1, 0, 1, 1, 0, 1}),
                                   mat(5, 2, {1, 2, 2, 3, 3, 4, 4, 1, 1, 3}),
                                   mat(5, 1, {100, 100, 100, 100, 150}),
                                   mat(4, 2, {1, 1, 0, 0, 0, 0, 1, 0}),
                                   mat(4, 2, {0, 0, 0, 0, 10, -5, 0, 0}),
                                   mat(4, 2, {0, 0, 0, 0, 0, 50, 0, 0}),
                                   mat(4, 2, {0, 0, 0, 1, 1, 0, 0, 0}),
                                   mat(4, 2, {0, 0, 0.02, 0, 0, 0, 0, 0.01})});
    s.push_back({"bar10-truss", truss, 1});
    s.push_back({"bar10-truss-scalarform", scalarform(truss), 1});
    {
        Call plain = truss;
        plain.args.resize(5);
        s.push_back({"bar10-plain", plain, 1});
        Call sf = scalarform(plain);
        sf.args[6] = rowsvector(sf.args[6]);  // xy as one column, node by node
        sf.args[9] = rowsvector(sf.args[9]);  // kr as a vector
        s.push_back({"bar10-vectors-scalarform", sf, 1});
        Call loose = plain;
        loose.args[3] = zeros(4, 2);  // no supports: a mechanism
        s.push_back({"bar10-mechanism", loose, 0});
    }
    // Skew roller at node 2 of a triangle of bars.
    s.push_back({"bar10-skew",
                 matrixform({mat(3, 2, {0, 0, 2, 0, 1, 1}), mat(3, 2, {1, 2, 2, 3, 1, 3}),
                             mat(3, 1, {100, 100, 100}), mat(3, 2, {1, 1, 0, 0, 0, 0}),
                             mat(3, 2, {0, 0, 0, 0, 5, -10}), zeros(3, 2), zeros(3, 2),
                             zeros(3, 2), zeros(3, 5), mat(3, 1, {0, 1, 0}),
                             mat(3, 3, {0, 0, 0, 30, 0, 0, 0, 0, 0})}),
                 1});
    // Plane bars with an initial strain (11), typed through et.
    s.push_back({"bar11-prestrain",
                 matrixform({mat(3, 2, {0, 0, 1, 0, 0.5, 1}), mat(3, 2, {1, 2, 2, 3, 1, 3}),
                             mat(3, 2, {200, 0.001, 150, 0, 150, -0.002}),
                             mat(3, 2, {1, 1, 0, 1, 0, 0}), mat(3, 2, {0, 0, 0, 0, 3, -4}),
                             zeros(3, 2), zeros(3, 2), zeros(3, 2),
                             mat(3, 5, {11, 2, 0, 0, 0, 11, 2, 0, 0, 0, 11, 2, 0, 0, 0})}),
                 1});
    // Space bars (110): a tripod over three fixed nodes.
    s.push_back({"bar110-tripod",
                 matrixform({mat(4, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.3, 0.3, 1}),
                             mat(3, 2, {1, 4, 2, 4, 3, 4}), mat(3, 1, {100, 120, 140}),
                             mat(4, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}),
                             mat(4, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, -10})}),
                 1});
    // Beams on a line (15): two spans, linearly varying load, simply supported ends.
    const Call beam = matrixform({mat(3, 1, {0, 1, 2.5}), mat(2, 2, {1, 2, 2, 3}),
                                  mat(2, 3, {1000, -1, -2, 800, -2, 0}),
                                  mat(3, 2, {1, 0, 0, 0, 1, 0}), mat(3, 2, {0, 0, -5, 0, 0, 0})});
    s.push_back({"beam15-twospans", beam, 1});
    s.push_back({"beam15-scalarform", scalarform(beam), 1});
    // Beam on an elastic foundation (17), one end clamped.
    s.push_back({"beam17-foundation",
                 matrixform({mat(4, 1, {0, 1, 2, 3}), mat(3, 2, {1, 2, 2, 3, 3, 4}),
                             mat(3, 4, {500, -1, -1, 50, 500, -1, 0, 50, 500, 0, 0, 50}),
                             mat(4, 2, {1, 1, 0, 0, 0, 0, 0, 0}), zeros(4, 2)}),
                 1});
    // Beam with a mass matrix (10015): cantilever with a tip load and a spring.
    s.push_back({"beam10015-cantilever",
                 matrixform({mat(3, 1, {0, 2, 4}), mat(2, 2, {1, 2, 2, 3}),
                             mat(2, 2, {2000, 1, 2000, 1}), mat(3, 2, {1, 1, 0, 0, 0, 0}),
                             mat(3, 2, {0, 0, 0, 0, -3, 1}), mat(3, 2, {0, 0, 10, 0, 0, 0})}),
                 1});
    // Plane frames (20): a portal, clamped feet, sway load and a load on the beam.
    const Call portal =
        matrixform({mat(4, 2, {0, 0, 0, 3, 4, 3, 4, 0}), mat(3, 2, {1, 2, 2, 3, 3, 4}),
                    mat(3, 4, {5000, 1e5, 0, 0, 8000, 1e5, -2, -2, 5000, 1e5, 0, 0}),
                    mat(4, 3, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}),
                    mat(4, 3, {0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0})});
    s.push_back({"frame20-portal", portal, 1});
    {
        Call sf = scalarform(portal);
        sf.args[10] = rowsvector(sf.args[10]);  // bk as a vector, node by node
        s.push_back({"frame20-vectors-scalarform", sf, 1});
    }
    // Plane frames with a mass matrix (10020): the portal with coupled rotations.
    s.push_back({"frame10020-portal",
                 matrixform({mat(4, 2, {0, 0, 0, 3, 4, 3, 4, 0}), mat(3, 2, {1, 2, 2, 3, 3, 4}),
                             mat(3, 3, {5000, 1e5, 2, 8000, 1e5, 3, 5000, 1e5, 2}),
                             mat(4, 3, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0}),
                             mat(4, 3, {0, 0, 0, 10, -5, 0, 0, 0, 0, 0, 0, 0}), zeros(4, 3),
                             mat(4, 3, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0})}),
                 1});
    // Space frame (120): a bent cantilever with a vertical member at its tip.
    s.push_back({"spaceframe120-cantilever",
                 matrixform({mat(4, 3, {0, 0, 0, 2, 0, 0, 2, 1.5, 0, 2, 1.5, 1}),
                             mat(3, 2, {1, 2, 2, 3, 3, 4}),
                             mat(3, 6,
                                 {2e5, 8e4, 2, 3, 1, 10, 2e5, 8e4, 2, 3, 1, 10, 2e5, 8e4, 1, 1, 1, 5}),
                             mat(4, 6, {1, 1, 1, 1, 1, 1}),
                             mat(4, 6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 2, 1,
                                        -3, 0.5, 0, 0})}),
                 1});
    // Constant-strain triangles (1036): a square plate of two triangles.
    s.push_back({"tri1036-plate",
                 matrixform({mat(4, 2, {0, 0, 1, 0, 1, 1, 0, 1}), mat(2, 3, {1, 2, 3, 1, 3, 4}),
                             mat(2, 3, {0.1, 2e4, 0.3, 0.1, 2e4, 0.3}),
                             mat(4, 2, {1, 1, 0, 0, 0, 0, 1, 0}),
                             mat(4, 2, {0, 0, 5, 0, 5, -1, 0, 0})}),
                 1});
    // Six-node triangles for a scalar field (2036): a square of two triangles, the
    // field held on the lower edge; no parameters (ep has no columns).
    const Call field = matrixform(
        {mat(9, 2, {0, 0, 0.5, 0, 1, 0, 0, 0.5, 0.5, 0.5, 1, 0.5, 0, 1, 0.5, 1, 1, 1}),
         mat(2, 6, {1, 3, 9, 2, 6, 5, 1, 9, 7, 5, 8, 4}), zeros(2, 0),
         mat(9, 1, {1, 1, 1, 0, 0, 0, 0, 0, 0}), zeros(9, 1)});
    s.push_back({"tri2036-field", field, 1});
    s.push_back({"tri2036-scalarform", scalarform(field), 1});
    // Four-node quadrilaterals (1037): two side by side, corners by rows of the
    // natural square.
    s.push_back({"quad1037-strip",
                 matrixform({mat(6, 2, {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1}),
                             mat(2, 4, {5, 2, 4, 1, 6, 3, 5, 2}),
                             mat(2, 3, {0.2, 1e4, 0.25, 0.2, 1e4, 0.25}),
                             mat(6, 2, {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),
                             mat(6, 2, {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, -1})}),
                 1});
    // Eight-node quadrilateral (1416) on the unit square.
    s.push_back({"quad1416-square",
                 matrixform({mat(8, 2, {1, 1, 1, 0, 0, 1, 0, 0, 1, 0.5, 0, 0.5, 0.5, 1, 0.5, 0}),
                             mat(1, 8, {1, 2, 3, 4, 5, 6, 7, 8}), mat(1, 3, {0.1, 3e4, 0.2}),
                             mat(8, 2, {0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0}),
                             mat(8, 2, {1, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})}),
                 1});
    // Mixed types through et: a frame member, a triangle and two bars in one model.
    s.push_back({"mixed-frame-triangle-bars",
                 matrixform({mat(4, 2, {0, 0, 1, 0, 1, 1, 0, 1}),
                             mat(4, 3, {1, 2, 0, 2, 3, 4, 1, 4, 0, 1, 3, 0}),
                             mat(4, 4, {100, 1e4, 0, 0, 0.1, 1e4, 0.3, 0, 500, 0, 0, 0, 500, 0, 0, 0}),
                             mat(4, 3, {1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1}),
                             mat(4, 3, {0, 0, 0, 0, -2, 0, 3, 0, 0, 0, 0, 0}), zeros(4, 3),
                             zeros(4, 3), zeros(4, 3),
                             mat(4, 5, {20, 2, 0, 0, 0, 1036, 3, 0, 0, 0, 10, 2, 0, 0, 0, 10, 2,
                                        0, 0, 0})}),
                 1});
    // A strip of bars numbered from both ends at once: renumbering narrows its band.
    s.push_back({"bar10-strip-twoends",
                 matrixform({mat(6, 2, {0, 0, 0, 1, 1, 0, 2, 1, 2, 0, 1, 1}),
                             mat(9, 2, {1, 2, 1, 3, 2, 3, 2, 6, 3, 6, 3, 5, 6, 5, 5, 4, 6, 4}),
                             mat(9, 1, {100, 100, 100, 100, 100, 100, 100, 100, 100}),
                             mat(6, 2, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                             mat(6, 2, {0, 0, 0, 0, 0, 0, 0, -3, 2, 0, 0, 0})}),
                 1});

    // telvora_renumbered on models whose numbering it narrows or keeps, in both forms.
    const auto find = [&s](const std::string& name) {
        for (const Seed& x : s)
            if (x.name == name) return x;
        return Seed{};
    };
    for (const char* name :
         {"bar10-strip-twoends", "bar10-truss", "bar10-skew", "frame10020-portal", "tri2036-field",
          "tri2036-scalarform", "quad1037-strip", "mixed-frame-triangle-bars", "bar10-mechanism"}) {
        Seed r = find(name);
        r.name = std::string("renumbered-") + name;
        r.call.module = callcodec::RENUMBERED;
        s.push_back(r);
    }
    // telvora_results on one model of every element type, with a u of the size that
    // telvora gives but values of its own, so that the seeds do not change with the
    // rounding of the analysis.
    for (const char* name :
         {"bar10-truss", "bar11-prestrain", "bar110-tripod", "beam15-scalarform",
          "beam17-foundation", "beam10015-cantilever", "frame20-portal", "frame10020-portal",
          "spaceframe120-cantilever", "tri1036-plate", "tri2036-field", "quad1037-strip",
          "quad1416-square", "mixed-frame-triangle-bars"}) {
        Seed r = find(name);
        const Outcome o = runchecked(r.call);
        r.name = std::string("results-") + name;
        r.call.nlhs = 1;
        r.call.module = callcodec::RESULTS;
        Arg u{mxstub_double, o.m, o.n, std::vector<double>(o.m * o.n)};
        for (std::size_t i = 0; i < u.values.size(); ++i)
            u.values[i] = 0.001 * double(i % 7) - 0.003;
        r.call.args.insert(r.call.args.begin(), u);
        s.push_back(r);
    }
    return s;
}

bool readfile(const std::string& path, std::vector<std::uint8_t>& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: telvora_mkcorpus [--check] DIR\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    if (!std::freopen("/dev/null", "w", stdout)) return 2;

    int bad = 0;
    for (const Seed& seed : seeds()) {
        std::vector<std::uint8_t> bytes;
        if (!callcodec::encode(seed.call, bytes)) {
            std::fprintf(stderr, "%s: cannot be encoded\n", seed.name.c_str());
            ++bad;
            continue;
        }
        // What the fuzzer will see: the decoded bytes, made as a checked call.
        callcodec::Call decoded;
        callcodec::decode(bytes.data(), bytes.size(), decoded);
        Outcome o = runchecked(decoded);
        // telvora_results has no status.
        if (o.raised || (seed.call.module != callcodec::RESULTS && o.status != seed.status)) {
            std::fprintf(stderr, "%s: %s%s, expected status %g\n", seed.name.c_str(),
                         o.raised ? "error " : "status ",
                         o.raised ? o.text.c_str() : std::to_string(o.status).c_str(),
                         seed.status);
            ++bad;
        }
        const std::string path = dir + "/" + seed.name;
        if (check) {
            std::vector<std::uint8_t> stored;
            if (!readfile(path, stored) || stored != bytes) {
                std::fprintf(stderr, "%s: missing or different; run telvora_mkcorpus %s\n",
                             path.c_str(), dir.c_str());
                ++bad;
            }
        } else {
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!f) {
                std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
                ++bad;
            }
        }
    }
    return bad == 0 ? 0 : 1;
}
