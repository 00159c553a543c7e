// Starting a program with posix_spawn and waiting for it with waitpid.
#include "win_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace qmxwin {

namespace {
ProcessRecorder* recorder = nullptr;

// Starts the program (looked up along PATH when searchPath) with the null-ended argument vector;
// only the standard three descriptors reach the child, all three on /dev/null when hidden. False
// when it could not be started, errno then telling why (posix_spawn answers the error instead of
// setting errno).
bool spawn_child(const char* program, const std::vector<char*>& args, bool searchPath, pid_t* pid,
                 bool hidden = false, bool ownGroup = false) {
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    if (hidden) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const int rc = searchPath ? posix_spawnp(pid, program, &actions, &attributes, args.data(), environ)
                              : posix_spawn(pid, program, &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) errno = rc;
    return rc == 0;
}
}  // namespace

struct RunningProgramAccess {
    static void set(RunningProgram* running, pid_t group) {
        std::lock_guard<std::mutex> lock(running->mutex_);
        running->group_ = group;
    }
};

bool RunningProgram::terminate() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (group_ <= 0) return false;
    // The group's leader is not collected before the record is cleared: its id (the group's) is
    // still ours here.
    return ::kill(-group_, SIGKILL) == 0;
}

bool RunningProgram::running() {
    std::lock_guard<std::mutex> lock(mutex_);
    return group_ > 0;
}

static ProcessStart start_and_wait(const std::string& program, const std::vector<std::string>& argv,
                                   bool hidden, RunningProgram* running = nullptr) {
    ProcessStart result;
    if (recorder != nullptr) {
        recorder->starts.push_back({program, argv, hidden});
        if (recorder->failStart) return result;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    if (!spawn_child(program.c_str(), args, false, &pid, hidden, running != nullptr)) return result;
    result.started = true;
    if (running != nullptr) {
        RunningProgramAccess::set(running, pid);
        // Waits for the end without collecting it, so that terminate never signals an id that
        // has been given to another process; then forgets the group and collects.
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        RunningProgramAccess::set(running, 0);
    }
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

ProcessStart run_program_and_wait(const std::string& program, const std::vector<std::string>& argv) {
    return start_and_wait(program, argv, false);
}

ProcessStart run_hidden_and_wait(const std::string& program, const std::vector<std::string>& argv) {
    return start_and_wait(program, argv, true);
}

ProcessStart run_hidden_and_wait(const std::string& program, const std::vector<std::string>& argv,
                                 RunningProgram* running) {
    return start_and_wait(program, argv, true, running);
}

bool open_document(const std::string& path) {
    // A relative path that begins with "-" would reach the viewer as an option.
    std::string argument = !path.empty() && path[0] == '-' ? "./" + path : path;
    if (recorder != nullptr) {
        recorder->documents.push_back(argument);
        return !recorder->failOpen;
    }
    std::string viewer = "xdg-open";
    std::vector<char*> args{viewer.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (!spawn_child(viewer.c_str(), args, true, &pid)) return false;
    // Not waited for: a thread of its own collects the viewer's end.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

ScopedProcessRecorder::ScopedProcessRecorder(ProcessRecorder* r) : previous_(recorder) { recorder = r; }
ScopedProcessRecorder::~ScopedProcessRecorder() { recorder = previous_; }

}  // namespace qmxwin
