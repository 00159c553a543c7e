// Starting a program with posix_spawn and waiting for it with waitpid.
#include "win_process.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qmxwin {

namespace {
ProcessRecorder* recorder = nullptr;
DocumentRecorder* documents = nullptr;
}

ProcessStart run_program_and_wait(const std::string& program, const std::vector<std::string>& argv) {
    ProcessStart result;
    if (recorder != nullptr) {
        recorder->starts.push_back({program, argv});
        if (recorder->failStart) return result;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return result;
    // Only the standard three descriptors reach the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    result.started = true;
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

bool open_document(const std::string& path) {
    if (documents != nullptr) {
        documents->opened.push_back(path);
        return !documents->fail;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0'))
        return true;
    const ProcessStart r = run_program_and_wait("/usr/bin/xdg-open", {"xdg-open", path});
    return r.started && r.exitStatus == 0;
}

ScopedDocumentRecorder::ScopedDocumentRecorder(DocumentRecorder* r) : previous_(documents) {
    documents = r;
}
ScopedDocumentRecorder::~ScopedDocumentRecorder() { documents = previous_; }

ScopedProcessRecorder::ScopedProcessRecorder(ProcessRecorder* r) : previous_(recorder) { recorder = r; }
ScopedProcessRecorder::~ScopedProcessRecorder() { recorder = previous_; }

}  // namespace qmxwin
