// Progress reports through the printer hook, the message catalogue and the notification hook.
#include "report/report.h"

#include <cstdio>
#include <cstring>

#include "model/model.h"

namespace {

struct Entry {
    int id;
    const char* text;
};

// The catalogue, in Windows-1252.  Trailing blanks belong to the texts.
const Entry catalogue[] = {
    {MSG_SORRY, "Sorry!"},
    {MSG_NOBAND,
     "Kein Speicherplatz f\xfc"
     "r Systemsteifigkeitsbeziehung"},
    {MSG_ASSEMBLY, "Fehler beim Aufbau der Systemsteifigkeitsbeziehung"},
    {MSG_NOTPOSITIVE, "Systemsteifigkeitsmatrix ist nicht positiv definit"},
    {MSG_NOCONVLI, "Kein Speicherplatz (Funktion convli_p)"},
    {MSG_NORESTLI, "Kein Speicherplatz (Funktion restli_p)"},
    {MSG_NOTFINITE, "Verschiebungen nicht endlich (Zahlenueberlauf)"},
    {MSG_NOELEMENT,
     "Kein Speicherplatz f\xfc"
     "r Elementsteifigkeitsbeziehung"},
    {MSG_SYSTEM, "System-Steifigkeitsmatrix:"},
    {MSG_ROWS, "Zeilen/Spalten-Anzahl    n ="},
    {MSG_HBW, "Halbe Bandweite:       hbw ="},
    {MSG_BUILDING, "Aufbau der System-Steifigkeitsbeziehung"},
    {MSG_SECONDS, "Sekunden"},
    {MSG_SOLVING, "Loesen des Gleichungssystems           "},
};

NoticeObserver observer = nullptr;

// A pipe to the host is fully buffered: show each piece when it is printed.
void printstdout(const char* text)
{
    // fputs applies no format, so a percent sign in a text is printed as it stands.
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Never null, because setprinter_p puts the default in place of nullptr; the printing routines
// therefore call it without a test.
Printer printer = printstdout;

AnalysisOutcome outcome = {};
InterruptPoll interruptpoll = nullptr;
// Once set, this stays 1 until clearstop_p, so each loop that asks later also ends.
int stopped = 0;
int countdown = STOP_EVERY;

void notify(const Notice& notice)
{
    if (observer != nullptr) observer(notice);
}

// Writes the catalogue text of id into msgbuf and appends a formatted long.
void label_with_long(int id, const char* format, long value)
{
    // Both label routines overwrite the one shared buffer, so a line must be printed before the
    // next is composed.
    char* buf = model.msgbuf;
    msgtext_p(buf, id);
    std::size_t used = std::strlen(buf);
    // Continues at the terminating zero of the label and is cut at the end of msgbuf. For MSG_ROWS
    // and n = 1200 the number is padded to six places, which aligns it with the hbw line.
    std::snprintf(buf + used, sizeof model.msgbuf - used, format, value);
}

// Writes "<text id>:%8.1f <text 424>\n\n" of seconds into msgbuf.
void label_with_seconds(int id, double seconds)
{
    char* buf = model.msgbuf;
    char unit[64];
    msgtext_p(buf, id);
    msgtext_p(unit, MSG_SECONDS);
    std::size_t used = std::strlen(buf);
    std::snprintf(buf + used, sizeof model.msgbuf - used, ":%8.1f %s\n\n", seconds, unit);
}

void print_msgbuf() { printer(model.msgbuf); }

void print_text(int id, const char* tail)
{
    char text[64];
    // msgtext_p leaves the buffer alone for an unknown id; the empty text then prints nothing
    // instead of uninitialised characters.
    text[0] = '\0';
    msgtext_p(text, id);
    printer(text);
    printer(tail);
}

}  // namespace

void phase_p(int code) { report_p(code); }

void report_p(int code)
{
    switch (code) {
    case PHASE_SIZES:
        print_text(MSG_SYSTEM, "\n");
        label_with_long(MSG_ROWS, "%6ld\n", static_cast<long>(model.n));
        print_msgbuf();
        label_with_long(MSG_HBW, "%6ld\n\n", static_cast<long>(model.hbw));
        print_msgbuf();
        break;
    case PHASE_ASSEMBLY: print_text(MSG_BUILDING, " ...\n"); break;
    case PHASE_ASSEMBLED:
        label_with_seconds(MSG_BUILDING, model.t_assembly);
        print_msgbuf();
        break;
    case PHASE_SOLVING: print_text(MSG_SOLVING, " ...\n"); break;
    case PHASE_SOLVED:
        label_with_seconds(MSG_SOLVING, model.t_solve);
        print_msgbuf();
        break;
    default: break;  // no report for this code
    }
}

char* msgtext_p(char* buffer, int id)
{
    if (buffer == nullptr) return buffer;
    for (const Entry& e : catalogue) {
        if (e.id == id) {
            // The length plus 1 copies the terminating zero as well.
            std::memcpy(buffer, e.text, std::strlen(e.text) + 1);
            break;
        }
    }
    return buffer;
}

void msg_p(int code, int value1, int value2)
{
    notify(Notice{SHAPE_PROGRESS, code, value1, value2, nullptr, nullptr, nullptr});
}

void failure_p(int message_id)
{
    notify(Notice{SHAPE_FAILURE, MSG_SORRY, message_id, 0, nullptr, nullptr, nullptr});
}

void elementtexts_p(const char* caption, const char* text)
{
    notify(Notice{SHAPE_TEXTS, 0, 0, 0, nullptr, caption, text});
}

void sizes_p(int n, int* hbw)
{
    // The observer gets hbw both as a value, 0 when there is no reference, and as the pointer
    // itself, so it can tell the two cases apart.
    notify(Notice{SHAPE_SIZES, n, hbw != nullptr ? *hbw : 0, 1, hbw, nullptr, nullptr});
}

void skipel_p(int elnum, int reason)
{
    // A reason outside 1 to 4 has no counter and would index past the arrays; it is still
    // announced to the observer.
    if (reason >= 1 && reason <= 4) {
        int& count = outcome.skipped[reason];
        // Before it is raised, the count is also the index of the next free place. The sixth
        // element of a reason is counted but its number is not kept.
        if (count < OUTCOME_FIRST) outcome.first[reason][count] = elnum;
        ++count;
    }
    notify(Notice{SHAPE_SKIPPED, elnum, reason, 0, nullptr, nullptr, nullptr});
}

AnalysisOutcome& outcome_p() { return outcome; }

void clearoutcome_p()
{
    outcome = AnalysisOutcome{};
    // Zero is a valid equation, so -1 has to mark "no failed row" and "not coupled" after the
    // record is zeroed.
    outcome.row = -1;
    outcome.master = -1;
}

void setinterrupt_p(InterruptPoll poll) { interruptpoll = poll; }

int stop_p()
{
    // After the first answer of 1 the poll is not asked again, so a request to stop cannot be lost
    // if the host reports it just once.
    if (!stopped && interruptpoll != nullptr && interruptpoll() != 0) stopped = 1;
    return stopped;
}

int stopsoon_p()
{
    // Between polls the known state is returned, so a stop found by stop_p is seen here at once.
    // Starting from 256, the first 255 calls just count down and the 256th asks the poll.
    if (--countdown > 0) return stopped;
    countdown = STOP_EVERY;
    return stop_p();
}

void clearstop_p()
{
    // Without this reset, a stop from one analysis would end the next one at its first question.
    stopped = 0;
    countdown = STOP_EVERY;
}

void setobserver_p(NoticeObserver obs) { observer = obs; }

void setprinter_p(Printer p) { printer = p != nullptr ? p : printstdout; }
