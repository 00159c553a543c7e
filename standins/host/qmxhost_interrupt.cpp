// The stop signals (SIGINT, SIGTERM, SIGHUP) and the end of a run they interrupt: qmxhost ends the
// plug-in the way the tool does when it closes (qmxhost_program.h, qmxhost_tool.h).
#include "qmxhost_program.h"
#include "qmxhost_tool.h"

#include "ui_system.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qmxhost::program {

namespace {

// The first of SIGINT, SIGTERM and SIGHUP that arrived; 0 while none did. The UI thread acts on it
// where the add-in may be called: between commands and while it serves the windows. A handler may
// run on any thread, so the first signal is claimed by one exchange (lock-free, safe in a handler).
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

const char* signalName(int number);

// The first signal asks the add-in to stop (the application's stop, which its waits for programs
// read at once) and lets the UI thread end the plug-in. A second one ends the process at once, with
// a line that says so: the programs of the run go with it (their keepers end their groups), and
// results a run had set aside come back when the project is next opened. Also ignores SIGPIPE
// from then on (sigaction is safe in a handler): the reader of qmxhost's output (a pipe to tee,
// road-job's reader) often gets the same signal and ends, and a write to it must not kill qmxhost
// before the run is stopped and the previous results are back.
extern "C" void onStopSignal(int number) {
    int none = 0;
    if (!g_stopSignal.compare_exchange_strong(none, number)) {
        char line[256] = "qmxhost: ";
        size_t length = 9;
        auto put = [&](const char* text) {
            while (*text != '\0' && length < sizeof line - 1)
                line[length++] = *text++;
        };
        put(signalName(number));
        put(" again: ended at once; results a run had set aside come back when the project is next opened\n");
        ssize_t ignored = ::write(STDERR_FILENO, line, length);
        (void)ignored;
        ::_exit(128 + number);
    }
    qmxui::request_application_stop();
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
        // One signal at a time: a second one arriving inside the handler waits for it to return.
        sigemptyset(&action.sa_mask);
        for (int other : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&action.sa_mask, other);
        ::sigaction(number, &action, nullptr);
    }
}

bool stopRequested() { return g_stopSignal.load() != 0; }

int stopSignal() { return g_stopSignal.load(); }

void Tool::endInterrupted() {
    stopProgress();
    disconnect();
    reportInterrupted();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(128 + g_stopSignal.load());
}

void Tool::reportInterrupted() {
    report(std::string("qmxhost: the run was interrupted (") + signalName(g_stopSignal.load()) +
           "): the add-in ended it; no further command ran and --save was not written");
}

}  // namespace qmxhost::program
