#include "report/report.h"
// placeholder
void phase_p(int) {}
void report_p(int) {}
char* msgtext_p(char* buffer, int) { return buffer; }
void msg_p(int, int, int) {}
void msg_p(int, int) {}
void msg_p(const char*, const char*) {}
void msg_p(int, int*, int) {}
void setobserver_p(NoticeObserver) {}
