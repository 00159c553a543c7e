// Starting a program and waiting for it: the platform's CreateProcess and WaitForSingleObject,
// over posix_spawn and waitpid. The program is started directly with its argument vector: no shell
// ever reads a command line, so no argument is interpreted. The child inherits the standard input,
// output and error and no other descriptor.
//
// Tests install a ProcessRecorder: it records every start and can make a start fail, in which case
// nothing is started.
#pragma once

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qmxwin {

struct ProcessStart {
    bool started = false;   // false: the program could not be started (missing, not executable)
    int exitStatus = -1;    // the exit status after a normal end; -1 for a signal or no start
};

// Starts program (a path; no search along PATH) with argv, argv[0] included, and waits for its end
// without a time limit. When it could not be started, errno tells why.
ProcessStart run_program_and_wait(const std::string& program, const std::vector<std::string>& argv);

// The hidden start: as run_program_and_wait, but the child's standard input, output and error are
// /dev/null, so that nothing of it reaches the host's console.
ProcessStart run_hidden_and_wait(const std::string& program, const std::vector<std::string>& argv);

// A program that another thread may have to stop before it ends by itself. A start given one
// runs the program in a process group of its own and records it while it runs, so that
// `terminate` reaches the program and everything it started (a script's shell and the program
// the script runs) and never a process that has already been collected.
class RunningProgram {
public:
    // Kills the running program's process group; false when none runs.
    bool terminate();
    // Whether a program runs now (or is being started).
    bool running();

private:
    friend struct RunningProgramAccess;
    std::mutex mutex_;
    pid_t group_ = 0;
    bool terminated_ = false;  // terminate came for the program being started or running
};

// The hidden start of a program that `running` can stop meanwhile.
ProcessStart run_hidden_and_wait(const std::string& program, const std::vector<std::string>& argv,
                                 RunningProgram* running);

// Opens a document in the desktop's viewer for its kind (xdg-open), the path handed over as one
// argument, shown normally and not waited for. True when the viewer was started.
bool open_document(const std::string& path);

// Test hook: what was started and opened, and switches that make every start or open fail. With a
// recorder installed, open_document only records the path: no viewer is started.
class ProcessRecorder {
public:
    struct Start {
        std::string program;
        std::vector<std::string> argv;
        bool hidden = false;  // started by run_hidden_and_wait
    };
    std::vector<Start> starts;
    std::vector<std::string> documents;
    bool failStart = false;
    bool failOpen = false;
};

// Installs a recorder (not owned) for the lifetime of the guard, then restores the previous one.
// With a recorder installed, starts are still made unless failStart is set.
class ScopedProcessRecorder {
public:
    explicit ScopedProcessRecorder(ProcessRecorder* recorder);
    ~ScopedProcessRecorder();
    ScopedProcessRecorder(const ScopedProcessRecorder&) = delete;
    ScopedProcessRecorder& operator=(const ScopedProcessRecorder&) = delete;

private:
    ProcessRecorder* previous_;
};

}  // namespace qmxwin
