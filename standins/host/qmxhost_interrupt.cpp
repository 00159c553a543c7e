// The stop signals (SIGINT, SIGTERM, SIGHUP) and the end of a run they interrupt: qmxhost ends the
// plug-in the way the tool does when it closes (qmxhost_program.h, qmxhost_tool.h).
#include "qmxhost_program.h"
#include "qmxhost_tool.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qmxhost::program {

namespace {

// The first of SIGINT, SIGTERM and SIGHUP that arrived; 0 while none did. The UI thread acts on it
// where the add-in may be called: between commands and while it serves the windows.
volatile std::sig_atomic_t g_stopSignal = 0;

// Also ignores SIGPIPE from then on (sigaction is safe in a handler): the reader of qmxhost's output
// (a pipe to tee, road-job's reader) often gets the same signal and ends, and a write to it must not
// kill qmxhost before the run is stopped and the previous results are back.
extern "C" void onStopSignal(int number) {
    if (g_stopSignal == 0)
        g_stopSignal = number;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

const char* signalName(int number) {
    switch (number) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

}  // namespace

void catchStopSignals() {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

bool stopRequested() { return g_stopSignal != 0; }

int stopSignal() { return g_stopSignal; }

void Tool::endInterrupted() {
    stopProgress();
    disconnect();
    reportInterrupted();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(128 + g_stopSignal);
}

void Tool::reportInterrupted() {
    report(std::string("qmxhost: the run was interrupted (") + signalName(g_stopSignal) +
           "): the add-in ended it; no further command ran and --save was not written");
}

}  // namespace qmxhost::program
