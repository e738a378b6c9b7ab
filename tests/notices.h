// Records the notifications of the hook while a test runs.
#ifndef TELVORA_TESTS_NOTICES_H
#define TELVORA_TESTS_NOTICES_H

#include <string>
#include <vector>

#include "report/report.h"

// Copies each notice from the hook into one list, for tests to compare with entries built by the
// helpers at the end. A recorder clears the list and installs the callback, and its destructor
// removes it. Recorders share both, so two must not overlap: the end of one stops the other.
struct Recorded {
    int shape;  // 1 progress, 2 failure, 3 texts, 4 sizes, 5 element passed over
    int a, b, c;
    std::string text1, text2;
    bool operator==(const Recorded& o) const
    {
        return shape == o.shape && a == o.a && b == o.b && c == o.c && text1 == o.text1 &&
               text2 == o.text2;
    }
};

inline std::vector<Recorded>& recorded_notices()
{
    static std::vector<Recorded> notices;
    return notices;
}

inline void record_notice(const Notice& n)
{
    // A null text becomes an empty string, because std::string cannot be built from null.
    recorded_notices().push_back(Recorded{n.shape, n.a, n.b, n.c, n.text1 ? n.text1 : "",
                                          n.text2 ? n.text2 : ""});
}

// Starts recording on construction, stops on destruction.
struct NoticeRecorder {
    NoticeRecorder()
    {
        recorded_notices().clear();
        setobserver_p(record_notice);
    }
    ~NoticeRecorder() { setobserver_p(nullptr); }
    // Refers to the shared list, so the next recorder empties it.
    const std::vector<Recorded>& all() const { return recorded_notices(); }
    // Only the notifications of one shape.
    std::vector<Recorded> of_shape(int shape) const
    {
        std::vector<Recorded> out;
        for (const Recorded& r : recorded_notices())
            if (r.shape == shape) out.push_back(r);
        return out;
    }
};

inline Recorded progress(int code, int a, int b) { return Recorded{1, code, a, b, "", ""}; }
// The message goes in b: failure(410) is {2, 400, 410, 0}.
inline Recorded failure(int message) { return Recorded{2, 400, message, 0, "", ""}; }
inline Recorded skipped(int elnum, int reason) { return Recorded{5, elnum, reason, 0, "", ""}; }

#endif
