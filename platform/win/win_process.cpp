// Starting a program with posix_spawn and waiting for it with waitpid.
#include "win_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qmxwin {

namespace {
ProcessRecorder* recorder = nullptr;

// Starts the program (looked up along PATH when searchPath) with the null-ended argument vector;
// only the standard three descriptors reach the child, all three on /dev/null when hidden. False
// when it could not be started, errno then telling why (posix_spawn answers the error instead of
// setting errno).
// A group of 0 leaves the child in this process's group; -1 makes it a group of its own; any
// other joins that group.
bool spawn_child(const char* program, const std::vector<char*>& args, bool searchPath, pid_t* pid,
                 bool hidden = false, pid_t group = 0) {
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    if (group != 0) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, group < 0 ? 0 : group);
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

// The keeper of a running program's process group: a child of this process that leads the group
// the program then joins, and waits on a socket whose other end only this process holds. Told
// "done" when the program has ended, it leaves; finding the socket closed without that, this
// process has ended in whatever way (SIGKILL included), and it kills the group, so that nothing
// this process started outlives it. It exists before the program does, so no moment leaves the program
// unguarded. The terminal's signals do not end it. Answers its id, or -1 (errno set) when it
// could not be made.
pid_t start_group_keeper(int* doneWriter) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
    const pid_t keeper = ::fork();
    if (keeper < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        errno = error;
        return -1;
    }
    if (keeper == 0) {
        // Only async-signal-safe calls from here: the parent may have other threads.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
            ::sigaction(signal, &ignore, nullptr);
        ::setpgid(0, 0);
        const int reader = fds[0];
        if (reader > 0) ::close_range(0, static_cast<unsigned>(reader) - 1, 0);
        ::close_range(static_cast<unsigned>(reader) + 1, ~0U, 0);
        char word = 0;
        ssize_t got;
        do {
            got = ::read(reader, &word, 1);
        } while (got < 0 && errno == EINTR);
        // Closed without a word: this process has ended.
        if (got <= 0) ::kill(0, SIGKILL);
        ::_exit(0);
    }
    // Both sides set the group, so that it exists whichever runs first.
    ::setpgid(keeper, keeper);
    ::close(fds[0]);
    *doneWriter = fds[1];
    return keeper;
}

// Tells the keeper that the program has ended and collects it (a keeper that terminate killed
// with the group hears nothing, and no SIGPIPE comes of it).
void end_group_keeper(pid_t keeper, int doneWriter) {
    const char done = 'd';
    ssize_t put;
    do {
        put = ::send(doneWriter, &done, 1, MSG_NOSIGNAL);
    } while (put < 0 && errno == EINTR);
    ::close(doneWriter);
    int status = 0;
    while (::waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
    }
}
}  // namespace

// The group is recorded from the keeper's start, before the program joins it: a terminate that
// comes while the program is being started kills the keeper, and the start then kills the group
// again once the program is in it, so that no stop is lost to the moment of the start.
struct RunningProgramAccess {
    static void begin(RunningProgram* running, pid_t group) {
        std::lock_guard<std::mutex> lock(running->mutex_);
        running->group_ = group;
        running->terminated_ = false;
    }
    static void joined(RunningProgram* running) {
        std::lock_guard<std::mutex> lock(running->mutex_);
        if (running->terminated_ && running->group_ > 0) ::kill(-running->group_, SIGKILL);
    }
    static void end(RunningProgram* running) {
        std::lock_guard<std::mutex> lock(running->mutex_);
        running->group_ = 0;
        running->terminated_ = false;
    }
};

bool RunningProgram::terminate() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (group_ <= 0) return false;
    terminated_ = true;
    // The group's leader (its keeper) is not collected before the record is cleared: its id (the
    // group's) is still ours here.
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
    // A program that may have to be stopped runs in the group of its keeper.
    int doneWriter = -1;
    const pid_t keeper = running != nullptr ? start_group_keeper(&doneWriter) : 0;
    if (keeper < 0) return result;
    if (running != nullptr) RunningProgramAccess::begin(running, keeper);
    if (!spawn_child(program.c_str(), args, false, &pid, hidden, keeper)) {
        const int error = errno;
        if (running != nullptr) {
            RunningProgramAccess::end(running);
            end_group_keeper(keeper, doneWriter);
        }
        errno = error;
        return result;
    }
    result.started = true;
    if (running != nullptr) {
        RunningProgramAccess::joined(running);
        // Waits for the end without collecting it; then forgets the group, and only then lets
        // the keeper (the group's leader) go: terminate never signals an id that has been given
        // to another process.
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        RunningProgramAccess::end(running);
        end_group_keeper(keeper, doneWriter);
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
