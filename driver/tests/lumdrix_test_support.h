// Shared parts of the driver's tests: a job folder with the files and folders a run names, the
// fake engine's log and script, and runs of the driver in this process and as a child process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumdrix_test {

std::string read_file(const std::filesystem::path& path);
std::vector<std::string> read_lines(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// A fresh folder holding a.cpp, itf.txt, goals.txt, result.txt and the folders work and fw; the
// fake engine logs to log.txt and reads script.txt (set through the environment). The process's
// current folder is the job folder while the object lives.
class JobFolder {
public:
    JobFolder();
    ~JobFolder();
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;

    std::filesystem::path path(const std::string& name) const { return root_ / name; }
    std::string str(const std::string& name) const { return path(name).string(); }
    void script(const std::string& text) const { write_file(path("script.txt"), text); }
    // The fake engine's log, one call a line.
    std::vector<std::string> log() const { return read_lines(path("log.txt")); }

    // The options of a complete exploration, with the engine in the given folder.
    std::vector<std::string> sse_args(const std::string& engine_dir) const;
    // The options of an environment action.
    std::vector<std::string> env_args(const std::string& action, const std::string& engine_dir) const;

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

struct RunResult {
    int status = -1;  // the exit status, or 128 + the signal
    std::string out;
    std::string err;
};

// Runs the driver's start-up in this process with these arguments.
RunResult run_in_process(const std::vector<std::string>& args);

// Runs the program Lumdrix as a child in the folder; when on_started is given, calls it with the
// child's id once the fake engine's log holds the line wait_for.
RunResult run_child(const std::vector<std::string>& args, const std::filesystem::path& folder,
                    const std::string& wait_for = "", void (*on_started)(int pid) = nullptr);

}  // namespace lumdrix_test
