// What the parts of the program qmxhost share: its exit statuses, its failure line, and the stop
// signal that ends a run (qmxhost_interrupt.cpp).
#pragma once

#include <cstdio>
#include <string>

namespace qmxhost::program {

enum Exit {
    kExitOk = 0,
    kExitUsage = 1,
    kExitModel = 2,
    kExitAddin = 3,
    kExitPlugin = 4,
    kExitSave = 5,
};

// One failure line on standard error.
inline void report(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Catches the three signals that ask a program to end, each unless it came ignored (nohup, a
// background job of a shell without job control): a run then ends the way the add-in stops it.
void catchStopSignals();

// Whether one of SIGINT, SIGTERM and SIGHUP arrived. The UI thread acts on it where the add-in may
// be called: between commands and while it serves the windows.
bool stopRequested();

// The first of those signals that arrived; 0 while none did.
int stopSignal();

}  // namespace qmxhost::program
