// The warnings about an analysis: why it gave status 0, and which elements it passed
// over.  Composed from the outcome the analysis left (report/report.h).
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "gateway/gateway.h"
#include "model/memory.h"
#include "report/report.h"

namespace {

#if defined(__GNUC__)
// GCC and Clang check the arguments at each call against the format string; other compilers see an
// empty macro. For append, parameter 2 is the format and parameter 3 the first value.
#define TELVORA_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define TELVORA_PRINTF(f, a)
#endif

// Appends a formatted piece to a warning's text, cut at the end of the buffer.
TELVORA_PRINTF(2, 3) void append(Gwwarning& w, const char* format, ...)
{
    // The new piece goes over the terminating zero of the text so far, so w.text must already be
    // terminated before the first append; gwwarnings_p does this when it hands out the entry.
    const std::size_t used = std::strlen(w.text);
    std::va_list values;
    va_start(values, format);
    // The space passed includes the terminating zero. Once the text is full, one byte is left, and
    // further appends write just the zero again.
    std::vsnprintf(w.text + used, sizeof w.text - used, format, values);
    va_end(values);
}

// What an equation (0-based) is: a degree of freedom of a node, or the coupled group
// for which it stands.
void equation(Gwwarning& w, const AnalysisOutcome& o, int ndof)
{
    // Writes the closing bracket too, so the caller continues directly with the verb. The row is
    // stored 0-based and shown 1-based.
    append(w, "Gleichung %d (", o.row + 1);
    if (o.master >= 0) append(w, "gekoppelte Gruppe von %d Freiheitsgraden, Master: ", o.members);
    // For a coupled equation the master's node and freedom are named, not those of the row itself.
    // Equations count through the freedoms of one node before the next: with ndof = 3, eq = 7
    // gives 7 % 3 + 1 = 2 and 7 / 3 + 1 = 3, freedom 2 of node 3.
    const int eq = o.master >= 0 ? o.master : o.row;
    append(w, "Freiheitsgrad %d von Knoten %d)", eq % ndof + 1, eq / ndof + 1);
}

void notpositive(Gwwarning& w, const AnalysisOutcome& o, int ndof)
{
    w.id = WARN_NOTPOSITIVE;
    // msgtext_p writes from the start of the buffer instead of appending, so it has to come before
    // the first append.
    msgtext_p(w.text, MSG_NOTPOSITIVE);
    // A row of -1, as clearoutcome_p leaves it, means that no equation was recorded. The test of
    // ndof also keeps equation from dividing by zero.
    if (o.row < 0 || ndof <= 0) {
        append(w, ".");
        return;
    }
    append(w, ": der reduzierte Diagonalwert %.6g von ", o.pivot);
    equation(w, o, ndof);
    if (o.reason == 2) {
        append(w, " ist kleiner als %g mal der kleinste bisherige Pivot %.6g. ", PIVOT_RATIO,
               o.smallest);
        append(w,
               "Wahrscheinlich liegen Steifigkeiten um viele Groessenordnungen auseinander "
               "(z. B. gemischte Einheiten), oder das System ist ein Mechanismus.");
    } else {
        append(w, " ist nicht positiv. ");
        append(w,
               "Wahrscheinlich ist das System ein Mechanismus oder es fehlt ein Auflager "
               "(oder Steifigkeiten liegen um viele Groessenordnungen auseinander).");
    }
}

void nomemory(Gwwarning& w, const AnalysisOutcome& o)
{
    w.id = WARN_NOMEMORY;
    if (o.stopped == MSG_NOBAND) {
        // Formed in double because the product can exceed an int: n = 1000000 with hbw = 1000
        // needs 8000000000 bytes, shown as 7629.4 MiB. Each entry of the band takes 8 bytes.
        const double bytes = static_cast<double>(o.n) * static_cast<double>(o.hbw) * 8.0;
        append(w,
               "Kein Speicherplatz fuer die Systemsteifigkeitsmatrix: n = %d Gleichungen mit der "
               "halben Bandweite hbw = %d brauchen %.0f Bytes (%.1f MiB) fuer das Band.",
               o.n, o.hbw, bytes, bytes / 1048576.0);
        // The advice on numbering is added just when the band exceeds what memlimit_p reports;
        // below that, the request failed for another reason.
        if (bytes > static_cast<double>(memlimit_p()))
            append(w,
                   " Das ist mehr, als dieser Rechner einem Speicherblock geben kann; eine "
                   "Nummerierung der Knoten, die in jedem Element nahe beieinander liegt, "
                   "wuerde die Bandweite verkleinern.");
    } else if (o.stopped == MSG_NOCONVLI) {
        msgtext_p(w.text, MSG_NOCONVLI);
        append(w, ".");
    } else {
        append(w, "Kein Speicherplatz fuer die Elementsteifigkeitsbeziehung.");
    }
}

// One text per reason for passing over an element (index = SkipReason).
const char* const SKIPPED[5] = {"", "kuerzer als die Laengengrenze", "mit unbekanntem Elementtyp",
                                "mit einem Elementtyp, der nicht zu den Modelldimensionen passt",
                                "mit entarteter Geometrie"};

void skipped(Gwwarning& w, const AnalysisOutcome& o)
{
    w.id = WARN_SKIPPED;
    long total = 0;
    // Reasons start at 1, so index 0 of skipped, first and SKIPPED stays out of the sum.
    for (int r = 1; r <= 4; ++r) total += o.skipped[r];
    append(
        w,
        total == 1 ? "%ld Element wurde nicht verwendet:" : "%ld Elemente wurden nicht verwendet:",
        total);
    // A blank follows the colon before the first reason; later reasons are set apart by a
    // semicolon.
    const char* sep = " ";
    for (int r = 1; r <= 4; ++r) {
        const int count = o.skipped[r];
        if (count == 0) continue;
        append(w, "%s%d %s (Element%s", sep, count, SKIPPED[r], count == 1 ? "" : "e");
        // The count goes on after the list of numbers is full, so the loop is bounded by
        // OUTCOME_FIRST. With 7 elements, 5 numbers are listed and ", ..." follows.
        const int shown = count < OUTCOME_FIRST ? count : OUTCOME_FIRST;
        for (int i = 0; i < shown; ++i) append(w, "%s%d", i == 0 ? " " : ", ", o.first[r][i]);
        append(w, "%s)", count > shown ? ", ..." : "");
        sep = "; ";
    }
    append(w, ".");
}

}  // namespace

// Fills out from the front and returns the number of entries used, at most max. One analysis gives
// up to two warnings: first the skipped elements, then the reason it stopped. Both can occur
// together, because elements may be passed over before a later step fails.
int gwwarnings_p(int ndof, Gwwarning* out, int max)
{
    const AnalysisOutcome& o = outcome_p();
    int count = 0;
    // An interrupted analysis gives no warnings, even if elements had already been counted as
    // skipped.
    if (o.interrupted) return 0;
    auto next = [&]() -> Gwwarning* {
        // When out is full the caller gets nullptr and drops its warning. Otherwise the entry is
        // reset here, since append needs a terminated text to find its end.
        if (count >= max) return nullptr;
        Gwwarning* w = out + count++;
        w->id = nullptr;
        w->text[0] = '\0';
        return w;
    };
    const bool anyskipped = o.skipped[1] + o.skipped[2] + o.skipped[3] + o.skipped[4] > 0;
    if (anyskipped) {
        if (Gwwarning* w = next()) skipped(*w, o);
    }
    if (o.stopped == MSG_NOTPOSITIVE) {
        if (Gwwarning* w = next()) notpositive(*w, o, ndof);
    } else if (o.stopped == MSG_NOTFINITE) {
        if (Gwwarning* w = next()) {
            w->id = WARN_NOTFINITE;
            append(*w,
                   "Die Verschiebungen sind nicht endlich: Lasten oder vorgeschriebene "
                   "Verschiebungen sind fuer die Steifigkeiten so gross, dass die Rechnung den "
                   "Zahlenbereich verlaesst (Einheiten pruefen).");
        }
    } else if (o.stopped != 0) {
        // Any other nonzero id is reported as a lack of memory; nomemory chooses the text from the
        // same id.
        if (Gwwarning* w = next()) nomemory(*w, o);
    }
    return count;
}
