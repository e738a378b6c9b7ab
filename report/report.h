// Progress reports, the message catalogue and the notification hook.
#ifndef TELVORA_REPORT_REPORT_H
#define TELVORA_REPORT_REPORT_H

// Prints the progress report of a phase code (10, 20, 30, 40, 50) through the printer.
void phase_p(int code);
void report_p(int code);

// The printer of the progress reports: it receives each piece of a report, a text
// without any format to apply.  The default writes to the C standard output and
// flushes it; a MEX entry sets the host's own printing, so that the host's window,
// its output capture and its diary see the lines.
using Printer = void (*)(const char* text);

// Sets the printer; nullptr restores the default.
void setprinter_p(Printer printer);

// Copies the catalogue text of id, with its terminating zero, into buffer (at least
// 52 characters) and returns buffer; an unknown id leaves buffer untouched.
char* msgtext_p(char* buffer, int id);

// Ids of the message catalogue.
enum MessageId {
    MSG_SORRY = 400,        // the caption of every failure
    MSG_NOBAND = 401,       // no memory for the band system
    MSG_ASSEMBLY = 402,     // the assembly failed
    MSG_NOTPOSITIVE = 403,  // a pivot test failed
    MSG_NOCONVLI = 404,     // no memory in convli_p
    MSG_NORESTLI = 405,     // no memory in restli_p
    MSG_NOTFINITE = 406,    // the displacements came out non-finite (overflow)
    MSG_NOELEMENT = 410,    // no memory for the element buffers
    MSG_SYSTEM = 420,       // the lines of the progress reports
    MSG_ROWS = 421,
    MSG_HBW = 422,
    MSG_BUILDING = 423,
    MSG_SECONDS = 424,
    MSG_SOLVING = 425
};

// The phases of an analysis that phase_p reports.
enum Phase {
    PHASE_SIZES = 10,      // n and hbw
    PHASE_ASSEMBLY = 20,   // the assembly starts
    PHASE_ASSEMBLED = 30,  // and took t_assembly
    PHASE_SOLVING = 40,    // the factorisation starts
    PHASE_SOLVED = 50      // and took t_solve
};

// Codes of the progress events (the first value of msg_p).
enum NoteCode {
    NOTE_ASSEMBLY = 0,      // the assembly starts
    NOTE_ENTRY = 1,         // decomp_p or subst_p starts
    NOTE_PAIR = 10,         // (10, A, B): an element's node pair A, B added
    NOTE_LOADS = 20,        // (20, A, B): the element loads of node A added
    NOTE_FACTOR_ROW = 50,   // (50, r, 0): row r of the factor finished
    NOTE_FORWARD_ROW = 60,  // (60, r, 0): row r of the forward substitution
    NOTE_BACK_ROW = 70,     // (70, r, 0): row r of the back substitution
    NOTE_DONE = 1000        // the routine ends
};

// The notification hook: one routine per kind of announcement.  It has no effect in
// the module; an observer set by a test or a host sees every notification with its
// values (the shape of a Notice tells the kinds apart).
void msg_p(int code, int value1, int value2);                // progress event (shape 1)
void failure_p(int message_id);                              // failure (400, id) (shape 2)
void elementtexts_p(const char* caption, const char* text);  // element passed over (shape 3)
void sizes_p(int n, int* hbw);                               // n and hbw, once (shape 4)

// Why the assembly passed over an element.
enum SkipReason {
    SKIP_LENGTH = 1,        // a line element shorter than the length limit
    SKIP_UNKNOWN_TYPE = 2,  // a type code that no routine (nor the user hook) handles
    SKIP_MISFIT = 3,        // a type that does not fit the model's dimensions
    SKIP_DEGENERATE = 4     // a plane element without a usable geometry
};
// Element elnum (1-based) passed over for reason: shape 5, a = elnum, b = reason.  The
// element is also counted in the outcome of the analysis.
void skipel_p(int elnum, int reason);

// What an analysis leaves for its caller to tell the user (the MEX entry turns it into
// warnings).  solvemod_p clears it when it starts.
const int OUTCOME_FIRST = 5;  // element numbers kept per reason
struct AnalysisOutcome {
    int stopped;      // catalogue id of the failure that stopped the analysis, 0 = none
    int interrupted;  // 1 = stopped because the host's interrupt poll answered 1
    int n, hbw;       // size of the band system
    // Failed pivot test (stopped = 403): the 0-based equation, the reason (1 = reduced
    // diagonal not positive, 2 = below the ratio times the smallest pivot so far), the
    // reduced diagonal and that smallest pivot; master is the equation that stands for
    // the equation's coupled group (itself when it is a master), -1 when not coupled,
    // and members the number of equations in that group.
    int row, reason;
    double pivot, smallest;
    int master, members;
    // Elements passed over, counted per SkipReason (index 1..4), with the first
    // OUTCOME_FIRST element numbers of each.
    int skipped[5];
    int first[5][OUTCOME_FIRST];
};
AnalysisOutcome& outcome_p();
void clearoutcome_p();

// The host's interrupt: a function that answers 1 when the user asked to stop (Ctrl-C).
// The long loops of the analysis ask it and end early when it answers 1; the results
// of an analysis that ran to its end do not depend on it, bit for bit.
using InterruptPoll = int (*)();

// Sets the poll; nullptr (the default) for none: never interrupted.
void setinterrupt_p(InterruptPoll poll);

// 1 when the analysis is to stop: the poll answered 1 since clearstop_p.  stop_p asks
// the poll on every call (for steps of some weight: an element, a block of rows);
// stopsoon_p only on every STOP_EVERY-th call (for light steps: a row of a narrow band).
const int STOP_EVERY = 256;
int stop_p();
int stopsoon_p();
void clearstop_p();

// The kinds of notification, told apart by Notice::shape.
enum NoticeShape {
    SHAPE_PROGRESS = 1,  // msg_p
    SHAPE_FAILURE = 2,   // failure_p
    SHAPE_TEXTS = 3,     // elementtexts_p
    SHAPE_SIZES = 4,     // sizes_p
    SHAPE_SKIPPED = 5    // skipel_p
};

struct Notice {
    int shape;          // a NoticeShape
    int a, b, c;        // the int values (shape 4: a = n, b = *hbw, c = 1;
                        // shape 5: a = element, b = reason)
    const int* ref;     // shape 4: the reference to hbw
    const char* text1;  // shape 3: caption
    const char* text2;  // shape 3: message
};
using NoticeObserver = void (*)(const Notice&);

// Sets the observer that receives every notification; nullptr (the default) for none.
void setobserver_p(NoticeObserver observer);

#endif
