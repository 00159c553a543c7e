/*
 * Gives each test a scratch job folder and two ways to run the program on it: inside the test
 * process, or as a forked child. A JobFolder fills a temporary directory, points the QMX and
 * FAKE_SARNOL environment variables into it and makes it the current directory, so it has to exist
 * before a run starts. Its argument builders produce the command lines that the run functions
 * accept. Both run functions return the exit status with the captured output and error text.
 * Environment and current directory belong to the whole process, so two JobFolders alive at once
 * would interfere.
 */
#include "lumdrix_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "lumdrix_app.h"

namespace fs = std::filesystem;

namespace lumdrix_test {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> read_lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

JobFolder::JobFolder() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/lumdrix_test_XXXXXX";
    root_ = mkdtemp(pattern);
    for (const char* name : {"a.cpp", "itf.txt", "goals.txt", "result.txt", "trace.txt"})
        write_file(root_ / name, "x\n");
    fs::create_directory(root_ / "work");
    fs::create_directory(root_ / "fw");
    // The tool stand-ins record the inputs they are given instead of checking them against the
    // prepared output's record (QMX_PREPARE_INPUTS): these tests make the run's inputs as they go.
    setenv("QMX_PREPARE_INPUTS", (root_ / "records").c_str(), 1);
    setenv("FAKE_SARNOL_LOG", str("log.txt").c_str(), 1);
    setenv("FAKE_SARNOL_SCRIPT", str("script.txt").c_str(), 1);
    previous_ = fs::current_path();
    fs::current_path(root_);
}

JobFolder::~JobFolder() {
    unsetenv("QMX_PREPARE_INPUTS");
    // Step out before deleting, or the process would be left in a directory that no longer exists.
    fs::current_path(previous_);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::vector<std::string> JobFolder::sse_args(const std::string& engine_dir) const {
    return {"-do",      "sse",           "-fullfile",  str("a.cpp"),      "-installdir", engine_dir,
            "-workdir", str("work"),     "-fwdir",     str("fw"),         "-errfile",    str("e.txt"),
            "-warnfile", str("w.txt"),   "-ovsfile",   str("p.ovs"),      "-itfinfile",  str("itf.txt"),
            "-goalsfile", str("goals.txt"), "-resultfile", str("result.txt")};
}

std::vector<std::string> JobFolder::env_args(const std::string& action, const std::string& engine_dir) const {
    return {"-do",      action,        "-fullfile", str("a.cpp"),   "-installdir", engine_dir,
            "-workdir", str("work"),   "-fwdir",    str("fw"),      "-errfile",    str("e.txt"),
            "-warnfile", str("w.txt"), "-ovsfile",  str("p.ovs"),   "-itfinfile",  str("itf.txt"),
            "-tracefile", str("trace.txt"), "-resultfile", str("result.txt")};
}

namespace {

std::string slurp(std::FILE* f) {
    std::string text;
    // The writer left the position at the end of its output; without the rewind nothing would be
    // read back.
    std::rewind(f);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    // Closing a tmpfile stream also deletes its file, so the caller must not use the stream again.
    std::fclose(f);
    return text;
}

}  // namespace

RunResult run_in_process(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RunResult result;
    CLumdrixApp app;
    result.status = app.InitInstance(args, out, err);
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

RunResult run_child(const std::vector<std::string>& args, const fs::path& folder, const std::string& wait_for,
                    void (*on_started)(int pid)) {
    const std::string out_path = (folder / "child.out").string();
    const std::string err_path = (folder / "child.err").string();
    std::vector<std::string> argv_text{LUMDRIX_EXE};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // These pointers refer into argv_text, which must not grow or be changed until execv has run.
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dir = folder.string();
    const pid_t pid = fork();
    if (pid == 0) {
        // The codes 120 to 122 tell a failed chdir, open or exec apart from the program's own
        // status. _exit skips the atexit handlers and stream flushing inherited from the test
        // process.
        if (chdir(dir.c_str()) != 0) _exit(120);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(121);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(122);
    }
    RunResult result;
    if (pid < 0) return result;
    if (on_started != nullptr) {
        // The log is reread on each pass, and a file that does not exist yet just counts as no
        // match. When the wait runs out, on_started is called anyway.
        const char* log = std::getenv("FAKE_SARNOL_LOG");
        for (int i = 0; i < 3000; ++i) {  // at most 30 s
            bool seen = false;
            if (log != nullptr)
                for (const std::string& line : read_lines(log)) seen = seen || line == wait_for;
            if (seen) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        on_started(pid);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported the way a shell does it: signal 9 gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

}  // namespace lumdrix_test
