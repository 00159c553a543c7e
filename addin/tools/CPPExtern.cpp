// CPPExtern: options, the options file, the script writer, the hidden run, the shared start steps
// of a tool and the run of xsltproc.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "win_naming.h"
#include "win_path.h"
#include "win_process.h"
#include "ui_system.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace cppextern {

// Null when no interface is set or when it is of another type; callers have to check.
QMX2RhapsodyInterface* Facade() { return dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface()); }

std::string Property(const CPPExtern::Configuration& configuration, const std::string& key) {
    QMX2RhapsodyInterface* facade = Facade();
    if (facade == nullptr || !configuration) return std::string();
    return facade->GetPropertyValue(configuration, key);
}

void LogError(const std::string& text, const char* function, int line) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "CPPExtern",
                                     function, line, "CPPExtern", MessageVisibility::USER, 0));
}

void LogWarning(const std::string& text, const char* function, int line) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::WARNING, MessageCriticality::HIGH, "CPPExtern",
                                     function, line, "CPPExtern", MessageVisibility::USER, 0));
}

// Takes over the file and closes it on both outcomes: fclose stands first in the condition, so a
// short write cannot skip it. Its result counts because buffered text may reach the disk only
// then.
bool WriteAndClose(UniqueFile file, const std::string& text) {
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace cppextern

using namespace cppextern;

namespace {

// Guards g_probe, which is process-wide.
std::mutex g_probeMutex;
CPPExtern::IncludeFolderProbe g_probe;

bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

// ---- Options ----

void CPPExtern::AddOption(const std::string& key, const std::string& value, const std::string& extraValue) {
    if (batchLayout_) {
        // The key may carry several words but the value stays one: key "-a b" with value "c d"
        // adds '-a' 'b' 'c d'.
        std::vector<std::string> words = SplitWords(key);
        if (!value.empty()) words.push_back(value);
        if (words.empty()) return;
        if (!options_.empty()) options_ += ' ';
        options_ += ScriptLine(words);
        return;
    }
    // The check comes before anything is appended, so a refused option leaves no partial lines
    // behind.
    if (HoldsLineEnd(key) || HoldsLineEnd(value) || HoldsLineEnd(extraValue)) {
        refused_.push_back(key);
        return;
    }
    options_ += key + "\n";
    if (!value.empty()) options_ += value + "\n";
    // The key is repeated because each value follows its own key: "-I" with "a" and "b" gives the
    // four lines -I, a, -I, b.
    if (!extraValue.empty()) options_ += key + "\n" + extraValue + "\n";
}

// The layout and the environment kind survive, so the object can collect the options of a next
// program.
void CPPExtern::ClearOptions() {
    options_.clear();
    refused_.clear();
}

bool CPPExtern::WriteFile(const std::string& path) {
    // Every refused key gets its own record. The file is not opened, so one left by an earlier run
    // keeps its old content; callers must stop on false.
    if (!refused_.empty()) {
        for (const std::string& key : refused_)
            LogError(LoadMessage(25891, "", "", "", key, path), "WriteFile", __LINE__);
        return false;
    }
    return WriteAndClose(UniqueFile(FOpenForWriting(path, true, 3)), options_);
}

// ---- Scripts ----

std::string CPPExtern::QuoteWord(const std::string& word) {
    // Inside single quotes the shell treats every character literally except the quote itself,
    // which therefore closes the word, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'. An empty word becomes '' and still counts as an argument.
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string CPPExtern::ScriptLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        line += QuoteWord(w);
    }
    return line;
}

// Only the blank separates; a tab or line end stays part of its word.
std::vector<std::string> CPPExtern::SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to push it.
    if (!word.empty()) words.push_back(word);
    return words;
}

bool CPPExtern::WriteScript(const std::string& path, const std::string& text, int retries) {
    return WriteAndClose(UniqueFile(FOpenForWriting(path, true, retries)), text);
}

// ---- Running ----

int CPPExtern::RunAndWait(const std::string& script, qmxwin::RunningProgram* running) {
    // A script that is missing or unreadable is a start that failed, as for a missing batch file.
    const int fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info {};
    // Opening a folder for reading can succeed, so the type is checked as well; anything but a
    // regular file is reported as EISDIR.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular) {
        errno = EISDIR;
        return 0;
    }
    // After the application's stop nothing starts; a program that runs when it comes is ended
    // (with everything it started): the waits of a run end at once, without its results.
    if (qmxui::application_stop_requested()) {
        // This value is what lets EndedByStop tell a stop from a failed start.
        errno = EINTR;
        return 0;
    }
    qmxwin::RunningProgram own;
    // A caller that passes its own handle can end the program from elsewhere while this call
    // waits.
    qmxwin::RunningProgram* program = running != nullptr ? running : &own;
    qmxwin::ProcessStart start;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int startError = 0;  // errno belongs to each thread: the waiter's is handed over
    bool stopped = false;  // the stop ended the program: what it wrote is not whole
    // The blocking wait gets its own thread so that this one can keep looking for the stop. The
    // thread works on this function's locals by reference, so the function must not return before
    // the join.
    std::thread waiter([&] {
        errno = 0;
        qmxwin::ProcessStart result = qmxwin::run_hidden_and_wait(qmxwin::kScriptShell, {"sh", script}, program);
        const int error = errno;
        // Taken only after the program has ended; the polling loop is not held up while it runs.
        std::lock_guard<std::mutex> lock(mutex);
        start = result;
        startError = error;
        done = true;
        ended.notify_all();
    });
    {
        // The wait releases the lock between looks. After a stop, terminate is tried at each look
        // until the waiter reports the end, and stopped is set only if terminate returned true.
        std::unique_lock<std::mutex> lock(mutex);
        // The stop is a flag: looked at every few milliseconds of real time while the program runs.
        while (!ended.wait_for(lock, std::chrono::milliseconds(kStopPollMs), [&] { return done; }))
            if (qmxui::application_stop_requested() && program->terminate()) stopped = true;
    }
    waiter.join();
    if (!start.started) {
        // ECHILD fills in when the start failed without an error number, so a caller that gets 0
        // does not find errno at 0.
        errno = startError != 0 ? startError : ECHILD;
        return 0;
    }
    if (stopped) {
        errno = EINTR;
        return 0;
    }
    return 1;
}

// EINTR alone can have other causes, so the stop flag must be set too.
bool CPPExtern::EndedByStop(int error) { return error == EINTR && qmxui::application_stop_requested(); }

// Works on the options the caller has already added, then goes through options file, script and
// run in that order; each step names a file the next one needs, so a failure ends the sequence.
int CPPExtern::StartTool(const ToolStart& start) {
    const std::string working = GetWorkingFolder();
    const char* function = start.function.c_str();
    if (!start.userOptionsFile.empty()) {
        const std::string userOptions = qmxwin::path_join(GetInstallRoot(), "config", start.userOptionsFile);
        // The user's lines land behind the options already collected. A missing file is skipped.
        if (std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(userOptions, true, 3)) {
            std::string line;
            while (file->ReadString(line)) AddOption(line);
        }
    }
    const std::string optionsPath = qmxwin::path_join(working, start.optionsFile);
    if (!WriteFile(optionsPath)) {
        if (start.optionsWriteTextBefore.empty())
            LogError(LoadMessage(start.writeMessage, "", "", "", optionsPath), function, __LINE__);
        else
            LogError(start.optionsWriteTextBefore + optionsPath + start.optionsWriteTextAfter, function, __LINE__);
        return start.writeFailure;
    }
    // Reached only after a successful write: a failed one keeps the options, while a later script
    // or start failure finds them already gone.
    ClearOptions();
    const std::string scriptPath = qmxwin::path_join(working, qmxwin::script_name(start.scriptFile));
    // For "Tovari.exe" with "invokeTovari.txt" the line calls the program in R/install with the
    // switch and the full path of the options file, each as one quoted word.
    std::string line = ScriptLine({qmxwin::path_join(GetInstallRoot(), "install", qmxwin::program_name(start.program)),
                                   start.optionsSwitch, optionsPath});
    if (start.lineEnd) line += '\n';
    if (!WriteScript(scriptPath, line)) {
        LogError(LoadMessage(start.writeMessage, "", "", "", scriptPath), function, __LINE__);
        return start.writeFailure;
    }
    errno = 0;
    const int started = RunAndWait(scriptPath);
    if (started == 0) {
        // Saved at once, because the calls that build the log record may change errno.
        const int error = errno;
        // A stop by the application is no failure, so it returns 0 without a record.
        if (EndedByStop(error)) return 0;
        LogError(LoadMessage(start.startMessage, "", "", "", IntToString(error)), function, __LINE__);
        return 0;
    }
    return started;
}

// ---- Folders ----

std::string CPPExtern::GetWorkingFolder() {
    QMX2RhapsodyInterface* facade = Facade();
    // Without a facade the name is empty and the folder becomes "_QMX.tmp" in the project folder.
    const std::string name = facade != nullptr ? facade->GetProjectName() : std::string();
    return qmxwin::path_join(GetQMXApp()->GetProjectDir(), name + "_QMX.tmp");
}

std::string CPPExtern::GetInstallRoot() { return GetQMXApp()->GetInstallDir(); }

std::string CPPExtern::GetFrameworkRoot() {
    QMX2RhapsodyInterface* facade = Facade();
    return facade != nullptr ? facade->GetOMROOT() : std::string();
}

// ---- xsltproc ----

int CPPExtern::RunXsltproc(const std::string& document, const std::string& output, const std::string& styleSheet,
                           const std::string& extraArguments) {
    // Only the output path has its backslashes turned; the style sheet and document are passed as
    // given.
    std::string target = output;
    for (char& c : target)
        if (c == '\\') c = '/';
    std::string program = qmxwin::path_join(GetInstallRoot(), "install", qmxwin::program_name("xsltproc.exe"));
    if (!IsPlainFilePath(program)) program = "/usr/bin/xsltproc";

    CPPExtern runner;
    // In batch layout the collected options text is itself the script's command line, so no
    // options file is needed.
    runner.SetBatchLayout(true);
    // The path goes in as a value, not as a key, since a key would be split at its blanks.
    runner.AddOption("", program);
    // The host's code page is UTF-8: the paths are passed as they are.
    runner.AddOption("-o", target);
    // xsltproc reads options only before the style sheet; after the document it would take them
    // for further documents to transform into the same output.
    if (!extraArguments.empty()) runner.AddOption(extraArguments);
    // The order is fixed by xsltproc's command line: the style sheet first, then the document.
    runner.AddOption("", styleSheet);
    runner.AddOption("", document);

    const std::string script = qmxwin::path_join(GetWorkingFolder(), qmxwin::script_name("invokeXslt.bat"));
    if (!WriteScript(script, runner.GetOptionsText())) {
        // A leftover script of an earlier run must not run in its place.
        LogError(LoadMessage(25025, "", "", "", script), "RunXsltproc", __LINE__);
        return 0;
    }
    // Unlike StartTool, a failed start is not logged here; the caller gets 0 and errno.
    return RunAndWait(script);
}

// ---- The include-folder probe's test hook ----

void CPPExtern::SetIncludeFolderProbe(IncludeFolderProbe probe) {
    std::lock_guard<std::mutex> lock(g_probeMutex);
    g_probe = std::move(probe);
}

std::string CPPExtern::GetIncludeFolder(Configuration configuration) {
    IncludeFolderProbe probe;
    {
        // The probe is copied under the lock but called after its release, so a slow probe blocks
        // nobody and one that calls SetIncludeFolderProbe does not deadlock.
        std::lock_guard<std::mutex> lock(g_probeMutex);
        probe = g_probe;
    }
    if (probe) return probe(std::move(configuration));
    return ProbeIncludeFolder(std::move(configuration));
}
