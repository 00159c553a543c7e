// Fuzz target: the driver's parameters files (lumdrix_options.h).
//
// The input is a parameters file; each "@SELF" in it becomes the file's own path, so that files
// that include themselves are reached. It is read with read_params_file, then check_options runs,
// all in an empty folder; the current folder is the caller's again after each input (libFuzzer
// reads and writes its corpus by relative paths). Checked: the reader ends (an inclusion cycle is refused, not followed),
// a second reading gives the same options and messages, every message is a line of text, and
// check_options adds messages exactly when it fails. Inputs that name device or process files
// are skipped: reading those is not what a parameters file does.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "lumdrix_options.h"

namespace {

struct Reading {
    std::vector<std::string> errors;
    std::string summary;
    bool checked = false;
    std::size_t parse_errors = 0;
};

Reading read_once(const std::string& path) {
    Reading r;
    DriverOptions options;
    MyCmdLine cmdline(options);
    if (!cmdline.read_params_file(path)) fuzz_finding("the parameters file does not open", path);
    r.parse_errors = cmdline.errors().size();
    r.checked = cmdline.check_options();
    r.errors = cmdline.errors();
    r.summary = options.action + "|" + options.fullFile + "|" + options.installDir + "|" + options.resultFile + "|" +
                std::to_string(options.depthLimit) + "|" + std::to_string(options.timeout) + "|" +
                std::to_string(options.incDirs.size()) + "|" + std::to_string(options.compSwitches.size());
    return r;
}

char g_folder[] = "/tmp/fuzz_params_XXXXXX";
char g_input[sizeof g_folder + 16] = {};

void remove_work_folder() {
    std::remove(g_input);
    rmdir(g_folder);
}

// An empty folder of this process, removed at its end.
const char* work_folder() {
    static const bool made = [] {
        if (mkdtemp(g_folder) == nullptr) abort();
        std::snprintf(g_input, sizeof g_input, "%s/invoke.txt", g_folder);
        std::atexit(remove_work_folder);
        return true;
    }();
    (void)made;
    return g_folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* skipped : {"dev/", "proc/", "sys/", "/dev", "/proc", "/sys"})
        if (text.find(skipped) != std::string::npos) return 0;
    // The folder to return to: libFuzzer's corpus folders may be relative to it.
    const int caller_folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (caller_folder < 0) abort();
    if (chdir(work_folder()) != 0) abort();
    const std::string path = g_input;
    for (std::size_t at = text.find("@SELF"); at != std::string::npos; at = text.find("@SELF", at + path.size()))
        text.replace(at, 5, path);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) abort();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) abort();
    std::fclose(f);
    const Reading a = read_once(path);
    const Reading b = read_once(path);
    if (a.errors != b.errors || a.summary != b.summary || a.checked != b.checked)
        fuzz_finding("a second reading differs", a.summary + " / " + b.summary);
    for (const std::string& message : a.errors)
        if (message.empty()) fuzz_finding("an empty message", "");
    if (a.checked != (a.errors.size() == a.parse_errors)) fuzz_finding("check_options and its messages disagree", "");
    if (fchdir(caller_folder) != 0) abort();
    close(caller_folder);
    return 0;
}
