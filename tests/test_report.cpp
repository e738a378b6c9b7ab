/*
 * Checks the report module's output byte for byte, its message catalogue and its observer hook.
 * Phase reports take their numbers from the global model, so a test fills that first and then
 * prints by code, once to captured standard output and once through a host printer. The printer,
 * the observer and the collected text are global too, so each test that installs a hook clears it
 * again before going on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/model.h"
#include "notices.h"
#include "report/report.h"

namespace {

// Padded to 39 characters (28 + 11), the length of "Aufbau der System-Steifigkeitsbeziehung", so
// both timing lines have their colon in the same column.
const std::string T425 = "Loesen des Gleichungssystems" + std::string(11, ' ');

std::string printed(int code)
{
    testing::internal::CaptureStdout();
    phase_p(code);
    return testing::internal::GetCapturedStdout();
}

std::string collected;
void collect(const char* text) { collected += text; }

// The report of a code as a printer set by a host receives it; the standard output
// then gets nothing.
std::string printedthrough(int code, std::string& onstdout)
{
    // The collector appends, since one report may arrive in several pieces; without clearing, the
    // previous case's text would lead this one.
    collected.clear();
    setprinter_p(collect);
    onstdout = printed(code);
    // Null restores standard output, which the next case's direct printing relies on.
    setprinter_p(nullptr);
    return collected;
}

}  // namespace

TEST(ReportPhases, PrintExactBytes)
{
    struct Case {
        int code;
        int n, hbw;
        double t_assembly, t_solve;
        std::string out;
    };
    // Counts are padded to six places, yet 1234567 needs seven and widens the line instead of
    // being cut. Times take eight places with one decimal, so 0.04 prints as 0.0. Codes without a
    // report print nothing, even with a filled model.
    const Case cases[] = {
        {10, 120, 18, 0, 0,
         "System-Steifigkeitsmatrix:\n"
         "Zeilen/Spalten-Anzahl    n =   120\n"
         "Halbe Bandweite:       hbw =    18\n\n"},
        {10, 1234567, 18, 0, 0,
         "System-Steifigkeitsmatrix:\n"
         "Zeilen/Spalten-Anzahl    n =1234567\n"
         "Halbe Bandweite:       hbw =    18\n\n"},
        {20, 0, 0, 0, 0, "Aufbau der System-Steifigkeitsbeziehung ...\n"},
        {30, 0, 0, 1.5, 0, "Aufbau der System-Steifigkeitsbeziehung:     1.5 Sekunden\n\n"},
        {40, 0, 0, 0, 0, T425 + " ...\n"},
        {50, 0, 0, 0, 12.0, T425 + ":    12.0 Sekunden\n\n"},
        {50, 0, 0, 0, 0.04, T425 + ":     0.0 Sekunden\n\n"},
        {0, 1, 1, 1, 1, ""},
        {11, 1, 1, 1, 1, ""},
        {60, 1, 1, 1, 1, ""},
        {1000, 1, 1, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        model.n = c.n;
        model.hbw = c.hbw;
        model.t_assembly = c.t_assembly;
        model.t_solve = c.t_solve;
        EXPECT_EQ(printed(c.code), c.out);
        std::string onstdout;
        EXPECT_EQ(printedthrough(c.code, onstdout), c.out);
        EXPECT_EQ(onstdout, "");
    }
}

TEST(ReportCatalogue, TextsInWindows1252)
{
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {400, "Sorry!"},
        {401, "Kein Speicherplatz f\xfc" "r Systemsteifigkeitsbeziehung"},
        {402, "Fehler beim Aufbau der Systemsteifigkeitsbeziehung"},
        {403, "Systemsteifigkeitsmatrix ist nicht positiv definit"},
        {404, "Kein Speicherplatz (Funktion convli_p)"},
        {405, "Kein Speicherplatz (Funktion restli_p)"},
        {410, "Kein Speicherplatz f\xfc" "r Elementsteifigkeitsbeziehung"},
        {420, "System-Steifigkeitsmatrix:"},
        {421, "Zeilen/Spalten-Anzahl    n ="},
        {422, "Halbe Bandweite:       hbw ="},
        {423, "Aufbau der System-Steifigkeitsbeziehung"},
        {424, "Sekunden"},
        {425, "Loesen des Gleichungssystems           "},
    };
    for (const Case& c : cases) {
        char buf[64];
        EXPECT_EQ(msgtext_p(buf, c.id), buf);
        EXPECT_STREQ(buf, c.text) << c.id;
    }
}

// 410 is the longest text: 51 bytes and the zero, nothing beyond.  An unknown id
// writes nothing.
TEST(ReportCatalogue, CopiesTheTextAndNothingElse)
{
    char buf[60];
    std::memset(buf, 'x', sizeof buf);
    msgtext_p(buf, 410);
    EXPECT_EQ(std::strlen(buf), 51u);
    // Text fills indices 0 to 50 and the zero sits at 51, so 52 is the first byte that must stay
    // untouched.
    EXPECT_EQ(buf[52], 'x');

    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(msgtext_p(buf, 999), buf);
    for (char ch : buf) EXPECT_EQ(ch, 'x');
}

TEST(ReportHook, ObserverSeesEveryShapeWithItsValues)
{
    // Static, because a lambda passed as a plain function pointer cannot capture a local.
    static const int* seen_ref = nullptr;
    int hbw = 18;
    {
        NoticeRecorder rec;
        msg_p(10, 3, 4);
        failure_p(401);
        elementtexts_p("caption", "text");
        sizes_p(120, &hbw);
        // The last record holds 18, the value behind the pointer; the pointer itself is compared
        // further down.
        const std::vector<Recorded> want = {
            progress(10, 3, 4), failure(401), Recorded{3, 0, 0, 0, "caption", "text"},
            Recorded{4, 120, 18, 1, "", ""}};
        EXPECT_EQ(rec.all(), want);
    }
    setobserver_p([](const Notice& n) { seen_ref = n.ref; });
    sizes_p(120, &hbw);
    setobserver_p(nullptr);
    EXPECT_EQ(seen_ref, &hbw);

    // Without an observer the hook does nothing.
    seen_ref = nullptr;
    sizes_p(120, &hbw);
    EXPECT_EQ(seen_ref, nullptr);
}
