// qmxhost: the modelling tool on the command line. It loads a model file, loads the add-in
// module the way the tool does (its class factory, then PluginInit and RhpPluginSetApplication),
// runs commands against the plug-in interface, and ends the plug-in as the tool does. Texts
// written to the tool's output window are printed as "[pane] text" when they are written.
#include "host_model.h"

#include "RPInterfaces.h"
#include "ui_dump.h"
#include "ui_message_box.h"
#include "ui_script.h"
#include "ui_system.h"
#include "ui_tree.h"
#include "win_clock.h"
#include "win_codepage.h"
#include "win_module.h"
#include "win_registry.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The add-in's configuration, which its script function answers: a function is called through its
// own type (a call through another pointer type is undefined, and clang's sanitizer stops on it).
class QMXConfiguration;

namespace {

enum Exit {
    kExitOk = 0,
    kExitUsage = 1,
    kExitModel = 2,
    kExitAddin = 3,
    kExitPlugin = 4,
    kExitSave = 5,
};

const char kHelp[] =
    "usage: qmxhost [OPTIONS] MODEL [COMMAND...]\n"
    "\n"
    "Loads the model file MODEL and the add-in the way the modelling tool does, connects its\n"
    "plug-in object, runs the commands (those given as arguments, then those of --run), and ends\n"
    "the plug-in. Each COMMAND argument is one command with its arguments, as one line of a --run\n"
    "file: qmxhost m.hostmodel.xml invoke 'helper ProjectName'.\n"
    "\n"
    "options:\n"
    "  --addin LIB        the add-in to load (default: the library the registry names under the\n"
    "                     ProgID RhapQMX.QMXUserPlugin, else librhapqmx.so next to qmxhost, then\n"
    "                     the library path)\n"
    "  --preload LIB      a module the tool has already loaded before the add-in (for example the\n"
    "                     test-execution product's library); may be given more than once\n"
    "  --run FILE|-       read commands from a file or standard input, one a line\n"
    "  --save FILE        write the model (with the add-in's changes) when done\n"
    "  --registry FILE    the registry file (default: the one QMX_REGISTRY names, else none)\n"
    "  --register LIB     register the library (its DllRegisterServer) in the registry and exit\n"
    "  --unregister LIB   unregister the library (its DllUnregisterServer) and exit\n"
    "  --progress         while a command runs, print what the add-in's progress windows show\n"
    "                     (the preparing step, or the search's state, time and goals reached of\n"
    "                     their total) on standard error, every 2 s and when the step or the\n"
    "                     goals reached change:\n"
    "                     qmxhost: progress: 0:12 preparing: Instrumenting source files\n"
    "  -h, --help         print this help and exit 0\n"
    "\n"
    "commands:\n"
    "  invoke             the add-in's menu item (RhpPluginInvokeItem)\n"
    "  helper NAME [ARG]  a helper (InvokeHelper, or InvokeHelperWithArgument with ARG, the rest\n"
    "                     of the line); prints NAME: ANSWER. A NAME with blanks is quoted:\n"
    "                     helper \"Set QMX SilentMode\"\n"
    "  do TEXT            a command for the add-in (doCommand), the rest of the line\n"
    "  property KEY [VALUE]  sets the active project's property KEY to VALUE (the rest of the\n"
    "                     line; \"\" for an empty text); without VALUE prints KEY: VALUE. The\n"
    "                     helper commands QMX_... read QMX.API.Argument1 and QMX.API.Argument2\n"
    "                     and write QMX.API.ReturnValue\n"
    "  copy FROM TO       copies the handle in the project's property FROM (a whole number above\n"
    "                     0, as a QMX_Get... helper writes it) into the property TO; fails when\n"
    "                     FROM holds none\n"
    "  call FUNCTION [ARG]  calls the add-in's exported script function and prints FUNCTION:\n"
    "                     RESULT (a configuration as object or null, done for a function without a\n"
    "                     result): QMXAPIApplyQMXOnRhapConfByName,\n"
    "                     QMXAPIApplyQMXOnRhapConfByNameNoninteractive and\n"
    "                     QMXAPIGetOrCreateComponentConfigForRhapConfByName with a configuration\n"
    "                     name as ARG; QMXAPISetUseOrigOXF, QMXAPISetRemapSD, QMXAPISetStimuliSD\n"
    "                     and QMXAPISetTestContextvsEnvSD without. The functions that take\n"
    "                     components or configurations are reached through their helper commands\n"
    "  saving             the project is being saved (RhpSavingProject)\n"
    "  select PATH        makes the element of that full path name the selected one\n"
    "  activate CONFIG    makes the configuration of that name or full path name active\n"
    "  load MODEL         another model file becomes the active project (ActiveProjectAboutToChange,\n"
    "                     then ActiveProjectHasChanged)\n"
    "  save FILE          writes the model now\n"
    "  testcases FOLDER   selects every goal of the add-in's project tree in turn (its window must\n"
    "                     be open: invoke) and writes what the test case page shows, the goal,\n"
    "                     its status, its test cases and their message sequence as text, to\n"
    "                     FOLDER/GOAL.txt (made when missing); prints testcases: N in FOLDER\n"
    "  ui LINE            one line of the window action script against the host's main window and\n"
    "                     the add-in's windows: dump [WIN] [nogeom], answer ANSWER (the next\n"
    "                     message box's answer), click, type, close, minimise, restore, ...;\n"
    "                     wait TEXT [SECONDS] serves the windows until a visible window shows the\n"
    "                     text (failure after SECONDS, default 10)\n"
    "  quit               runs no further command\n"
    "Lines of a --run file that are empty or begin with '#' are skipped. The first failing command\n"
    "or bad line ends the commands of the command line and of a --run file or pipe (a script\n"
    "stops where it went wrong); the plug-in is still ended and --save still written. Commands\n"
    "typed on a terminal (--run - with standard input a terminal) go on after a failure: the\n"
    "error is printed and the next line read; the exit status is the first failure's. While\n"
    "qmxhost waits for a line of standard input it serves the windows, so a generation started\n"
    "by an earlier command goes on.\n"
    "\n"
    "exit status:\n"
    "  0  success\n"
    "  1  a bad command line, a bad ui line, or a registry file that cannot be read\n"
    "  2  a model file that cannot be read or is invalid (the message names file and line)\n"
    "  3  an add-in that cannot be loaded, or that lacks DllGetClassObject or the plug-in class\n"
    "  4  a plug-in method that answered a failure status, a command that failed (also a property\n"
    "     the model refuses, a copy without a handle, a function the add-in does not export),\n"
    "     or a failed registration\n"
    "  5  a model that could not be saved (the old file is kept)\n"
    "  128+N  interrupted by the signal N: SIGINT (130), SIGTERM (143) or SIGHUP (129) runs no\n"
    "     further command and ends the plug-in as the tool does, which stops a running generation\n"
    "     (its stop request, then its driver program after a short wait) and keeps the previous\n"
    "     results; --save is not written\n"
    "Every failure prints one line to standard error that says what failed and with which file.\n";

// One failure line on standard error.
void report(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// ---- Interrupts ---------------------------------------------------------------------------------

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

// Catches the three signals that ask a program to end, each unless it came ignored (nohup, a
// background job of a shell without job control): a run then ends the way the add-in stops it.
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

std::string hex(RPStatus status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(status));
    return text;
}

// UTF-8 (the command line, a --run file) to the code page the tool works in.
bool toAnsi(const std::string& utf8, std::string* ansi) { return qmxwin::utf8_to_ansi(utf8, ansi); }

std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// ---- Commands -----------------------------------------------------------------------------------

struct Command {
    std::string word;
    std::string first;  // NAME, PATH, CONFIG, MODEL or FILE; the whole TEXT of "do"
    std::string rest;   // a helper's ARG
    bool hasRest = false;
};

// Parses one command line; false with *error set for a bad one.
bool parseCommand(const std::string& line, Command* command, std::string* error) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0, end = line.size();
    while (begin < end && blank(line[begin]))
        ++begin;
    while (end > begin && blank(line[end - 1]))
        --end;
    size_t cut = begin;
    while (cut < end && !blank(line[cut]))
        ++cut;
    command->word = line.substr(begin, cut - begin);
    while (cut < end && blank(line[cut]))
        ++cut;
    std::string arguments = line.substr(cut, end - cut);
    const std::string& w = command->word;
    if (w == "invoke" || w == "saving" || w == "quit") {
        if (!arguments.empty()) {
            *error = "command '" + w + "' takes no argument";
            return false;
        }
        return true;
    }
    if (w != "helper" && w != "do" && w != "select" && w != "activate" && w != "load" &&
        w != "save" && w != "ui" && w != "property" && w != "copy" && w != "call" && w != "testcases") {
        *error = "unknown command '" + w + "'";
        return false;
    }
    if (arguments.empty()) {
        *error = "command '" + w + "' needs an argument";
        return false;
    }
    if (w != "helper" && w != "property" && w != "copy" && w != "call") {
        command->first = arguments;
        return true;
    }
    size_t space = 0;
    if (w == "helper" && arguments[0] == '"') {
        // A helper name with blanks is quoted: helper "Set QMX SilentMode".
        const size_t close = arguments.find('"', 1);
        if (close == std::string::npos || close == 1 ||
            (close + 1 < arguments.size() && !blank(arguments[close + 1]))) {
            *error = "command 'helper': a quoted NAME needs its closing quote";
            return false;
        }
        command->first = arguments.substr(1, close - 1);
        space = close + 1;
    } else {
        while (space < arguments.size() && !blank(arguments[space]))
            ++space;
        command->first = arguments.substr(0, space);
    }
    while (space < arguments.size() && blank(arguments[space]))
        ++space;
    command->hasRest = space < arguments.size();
    command->rest = arguments.substr(space);
    if (w == "copy" && (!command->hasRest || command->rest.find_first_of(" \t") != std::string::npos)) {
        *error = "command 'copy' needs two property names";
        return false;
    }
    // "" stands for an empty value.
    if (w == "property" && command->rest == "\"\"")
        command->rest.clear();
    return true;
}

// ---- The application the plug-in holds -----------------------------------------------------------

// The tool keeps one application object while the active project changes; this one answers for
// the model loaded last.
class ToolApplication final : public IRPApplication {
public:
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (out == nullptr)
            return RP_E_POINTER;
        out->reset();
        if (iid == IRPApplication::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self.lock(),
                                         static_cast<void*>(static_cast<IRPApplication*>(this)));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }
    RPStatus activeProject(std::shared_ptr<IRPProject>* project) override {
        return get()->activeProject(project);
    }
    RPStatus version(std::string* text) override { return get()->version(text); }
    RPStatus buildNo(std::string* text) override { return get()->buildNo(text); }
    RPStatus language(std::string* text) override { return get()->language(text); }
    RPStatus generate() override { return get()->generate(); }
    RPStatus regenerate() override { return get()->regenerate(); }
    RPStatus make() override { return get()->make(); }
    RPStatus setComponent(const std::string& path) override { return get()->setComponent(path); }
    RPStatus setConfiguration(const std::string& name) override {
        return get()->setConfiguration(name);
    }
    RPStatus getSelectedElement(RPModelElementPtr* element) override {
        return get()->getSelectedElement(element);
    }
    RPStatus highLightElement(const RPModelElementPtr& element) override {
        return get()->highLightElement(element);
    }
    RPStatus getOMROOT(std::string* folder) override { return get()->getOMROOT(folder); }
    RPStatus writeToOutputWindow(const std::string& pane, const std::string& text) override {
        return get()->writeToOutputWindow(pane, text);
    }
    RPStatus clearOutputWindow(const std::string& pane) override {
        return get()->clearOutputWindow(pane);
    }

    // The model's application the calls go to; the plug-in's threads may call while "load"
    // swaps it.
    void set(RPApplicationPtr application) {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = std::move(application);
    }
    RPApplicationPtr get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }

    std::weak_ptr<ToolApplication> self;

private:
    mutable std::mutex mutex_;
    RPApplicationPtr current_;
};

// ---- The windows ---------------------------------------------------------------------------------

// The user of a host without one: answers queued by "ui answer" come first; without one, the
// question is logged and takes its default answer, as a headless run does.
class HostResponder final : public qmxui::ScriptedResponder {
public:
    qmxui::Answer answer(const qmxui::MessageBoxRequest& request) override {
        if (pending() > 0)
            return ScriptedResponder::answer(request);
        return headless_.answer(request);
    }
    void window_shown(const qmxui::Window& window) override { headless_.window_shown(window); }

private:
    qmxui::HeadlessResponder headless_;
};

// Whether the window (visible) or a visible window inside or over it shows the text.
bool showsText(const qmxui::Window& window, const std::string& text) {
    if (!window.alive() || !window.visible())
        return false;
    if (window.describe().find(text) != std::string::npos)
        return true;
    for (const qmxui::Window* owned : window.owned())
        if (showsText(*owned, text))
            return true;
    return false;
}

// The host's main window: the thread's main window, under which the add-in's windows live.
class HostMainWindow final : public qmxui::Window {
public:
    HostMainWindow() { set_text("Rhapsody"); }
    const char* kind() const override { return "host"; }
    void on_timer(int timer_id) override {
        if (timer_id == kProgressTimer && onProgress)
            onProgress();
        if (timer_id == kStopTimer && stopRequested() && onStop)
            onStop();
    }
    static constexpr int kProgressTimer = 1;
    static constexpr int kStopTimer = 2;
    std::function<void()> onProgress;
    std::function<void()> onStop;
};

// ---- What the add-in's windows show ----------------------------------------------------------------

// The controls of the add-in's windows that a user reads (ids of its dialog templates): the
// preparing window's step, the progress window's status line, time bar and goal tree; the main
// frame's project tree (in the splitter) and page sheet; the test case page with its goal, status,
// test cases and message sequence.
enum AddinControl {
    kPreparingStep = 2147,
    kProgressStatus = 2065,
    kProgressTime = 2070,
    kProgressGoals = 2095,
    kFrameSplitter = 59648,
    kFrameTree = 59648,
    kFrameSheet = 0,
    kTestCasePage = 2004,
    kPageObjective = 2025,
    kPageStatus = 2023,
    kPageTestCases = 2024,
    kPageSequence = 2093,
};

// The top visible top-level window that has a child of that id (the add-in's windows need not be
// owned by the host's: the preparing window has no owner).
qmxui::Window* showing(int childId) {
    for (qmxui::Window* window : qmxui::Window::stacking_order())
        if (window->visible() && window->child(childId) != nullptr)
            return window;
    return nullptr;
}

// A text without carriage returns and without blanks at its ends.
std::string plain(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    const size_t begin = out.find_first_not_of(" \t\n");
    if (begin == std::string::npos)
        return "";
    return out.substr(begin, out.find_last_not_of(" \t\n") - begin + 1);
}

// A tree item's label without the counts the tree shows after three blanks.
std::string itemLabel(const std::string& text) { return text.substr(0, text.find("   ")); }

// One progress line from what the add-in's progress windows show; "" when none is shown. UI thread.
std::string progressLine() {
    if (qmxui::Window* preparing = showing(kPreparingStep))
        return "preparing: " + plain(preparing->child(kPreparingStep)->text());
    qmxui::Window* progress = showing(kProgressStatus);
    if (progress == nullptr)
        return "";
    // The status line's last line, without the turning mark the window animates it with.
    std::string status = plain(progress->child(kProgressStatus)->text());
    status = status.substr(status.find_last_of('\n') + 1);
    const size_t mark = status.find_last_of(' ');
    if (mark != std::string::npos &&
        status.find_first_not_of("-/|\\", mark + 1) == std::string::npos)
        status = plain(status.substr(0, mark));
    std::vector<std::string> details;
    if (qmxui::Window* time = progress->child(kProgressTime))
        details.push_back("search time " + time->content());
    // The goal tree's root shows the goals reached of their total first: "NAME   3/17  0/0  0/0".
    if (auto* tree = dynamic_cast<qmxui::TreeControl*>(progress->child(kProgressGoals))) {
        const std::string root = tree->item_text(tree->root_item());
        const size_t counts = root.find("   ");
        const size_t slash = root.find('/', counts == std::string::npos ? root.size() : counts);
        if (counts != std::string::npos && slash != std::string::npos) {
            const std::string reached = plain(root.substr(counts, slash - counts));
            const std::string total = root.substr(slash + 1, root.find(' ', slash) - slash - 1);
            details.push_back("goals reached " + reached + " of " + total);
        }
    }
    std::string line = status;
    for (size_t k = 0; k < details.size(); ++k)
        line += (k == 0 ? " (" : ", ") + details[k];
    return details.empty() ? line : line + ")";
}

// ---- The tool -----------------------------------------------------------------------------------

class Tool {
public:
    // Loads a model file; false after reporting why.
    bool loadModel(const std::string& path) {
        std::string error;
        auto model = qmxhost::HostModel::load(path, &error);
        if (!model) {
            report(error);
            return false;
        }
        model->hooks().onEnter = [this](const std::string&) { readProgress(false); };
        model->hooks().onOutput = [](const std::string& pane, const std::string& text) {
            std::printf("[%s] %s\n", qmxwin::ansi_to_utf8(pane.c_str()).c_str(),
                        qmxwin::ansi_to_utf8(text.c_str()).c_str());
            std::fflush(stdout);
            // The add-in's error and warning records ("ERROR: ...", "WARNING: ...") also go to
            // stderr, where a script that drives the tool looks for why a call failed or what a
            // run used in place of a setting.
            const std::size_t start = text.find_first_not_of("\r\n");
            if (start != std::string::npos &&
                (text.compare(start, 6, "ERROR:") == 0 || text.compare(start, 8, "WARNING:") == 0))
                report(qmxwin::ansi_to_utf8(text.c_str() + start));
        };
        if (model_)
            retired_.push_back(model_);  // the add-in may still hold its elements
        model_ = model;
        modelPath_ = path;
        application_->set(model_->application());
        return true;
    }

    // Loads the modules and creates and connects the plug-in object; an exit status.
    int connect(const std::vector<std::string>& preloads, const std::string& addin) {
        for (const auto& module : preloads) {
            std::string error;
            void* handle = qmxwin::load_module(module, error);
            if (handle == nullptr) {
                report(module + ": cannot be loaded: " + error);
                return kExitAddin;
            }
            // A stand-in of a product the tool has loaded reaches the model through the tool's
            // application object, as the real product does.
            using AttachFunction = void (*)(IRPApplication*);
            if (auto attach = reinterpret_cast<AttachFunction>(
                    qmxwin::module_function(handle, "ProbatronStandIn_Attach")))
                attach(application_.get());
        }
        std::string error;
        void* module = qmxwin::load_module(addin, error);
        if (module == nullptr) {
            report(addin + ": cannot be loaded: " + error);
            return kExitAddin;
        }
        addin_ = addin;
        addinModule_ = module;
        auto getClassObject = reinterpret_cast<RPGetClassObjectFunction>(
            qmxwin::module_function(module, kRPGetClassObjectExport));
        if (getClassObject == nullptr) {
            report(addin + ": no " + kRPGetClassObjectExport);
            return kExitAddin;
        }
        std::shared_ptr<void> raw;
        RPStatus status = getClassObject(kRPQMXUserPluginCLSID, IRPClassFactory::IID, &raw);
        if (RPFailed(status) || !raw) {
            report(addin + ": no plug-in class (" + kRPGetClassObjectExport + " answered " +
                   hex(status) + ")");
            return kExitAddin;
        }
        auto factory = std::static_pointer_cast<IRPClassFactory>(raw);
        status = factory->CreateInstance(IRPInternalOEMPlugin::IID, &raw);
        if (RPFailed(status) || !raw) {
            report(addin + ": the class factory made no plug-in object (" + hex(status) + ")");
            return kExitAddin;
        }
        plugin_ = std::static_pointer_cast<IRPInternalOEMPlugin>(raw);
        int result = 0;
        if (!check("PluginInit", plugin_->PluginInit(&result)))
            return kExitPlugin;
        RPApplicationPtr application = application_;
        if (!check("RhpPluginSetApplication",
                   plugin_->RhpPluginSetApplication(application, &result)))
            return kExitPlugin;
        return kExitOk;
    }

    // Runs one command, then serves the windows (the add-in's posted and cross-thread calls); an
    // exit status. *quit is set by "quit". `where` names the command's source for messages.
    int run(const Command& c, bool* quit, const std::string& where) {
        setProgressCommand(c.word + (c.first.empty() ? "" : " " + c.first) + (c.hasRest ? " " + c.rest : ""));
        int status = runCommand(c, quit, where);
        qmxui::pump();
        setProgressCommand("");
        return status;
    }

    void setProgressCommand(std::string text) {
        std::lock_guard<std::mutex> lock(progress_.mutex);
        progress_.command = std::move(text);
    }

    // A progress reading without the search time, which changes every second: what a line is
    // printed at once for when it changes.
    static std::string progressStep(std::string state) {
        const size_t time = state.find("search time ");
        if (time != std::string::npos)
            state.erase(time, state.find_first_of(",)", time) - time);
        return state;
    }

    int runCommand(const Command& c, bool* quit, const std::string& where) {
        int result = 0;
        if (c.word == "quit") {
            *quit = true;
            return kExitOk;
        }
        if (c.word == "invoke")
            return check("RhpPluginInvokeItem", plugin_->RhpPluginInvokeItem(&result)) ? kExitOk
                                                                                        : kExitPlugin;
        if (c.word == "saving")
            return check("RhpSavingProject", plugin_->RhpSavingProject(&result)) ? kExitOk
                                                                                  : kExitPlugin;
        if (c.word == "helper")
            return helper(c);
        if (c.word == "do") {
            std::string text;
            if (!toAnsi(c.first, &text))
                return textFails(c.first);
            return check("doCommand", plugin_->doCommand(qmxwin::ansi_to_utf16(text.c_str())))
                       ? kExitOk
                       : kExitPlugin;
        }
        if (c.word == "select" || c.word == "activate") {
            std::string path;
            if (!toAnsi(c.first, &path))
                return textFails(c.first);
            auto element = c.word == "select" ? model_->find(path) : model_->findConfiguration(path);
            if (!element) {
                report(modelPath_ + ": " + c.word + ": no " +
                       (c.word == "select" ? "element '" : "configuration '") + c.first + "'");
                return kExitPlugin;
            }
            if (c.word == "select")
                model_->setSelected(element);
            else
                model_->setActiveConfiguration(element);
            return kExitOk;
        }
        if (c.word == "load") {
            if (!check("ActiveProjectAboutToChange", plugin_->ActiveProjectAboutToChange(&result)))
                return kExitPlugin;
            if (!loadModel(c.first))
                return kExitModel;
            return check("ActiveProjectHasChanged", plugin_->ActiveProjectHasChanged(&result))
                       ? kExitOk
                       : kExitPlugin;
        }
        if (c.word == "ui")
            return ui(c.first, where);
        if (c.word == "property")
            return property(c, where);
        if (c.word == "copy")
            return copy(c, where);
        if (c.word == "call")
            return call(c, where);
        if (c.word == "testcases")
            return testCases(c.first, where);
        return save(c.first);  // "save"
    }

    // From now on prints what the add-in's progress windows show, with the time since the start,
    // on standard error: every 2 s, and at once when the step or the goals reached change (a run
    // that ends between two lines still shows its last count). The windows are read on the UI
    // thread only (at each host call the add-in makes there and at a timer tick while the windows
    // are served); a thread of its own prints the last reading, so that the time goes on while
    // the UI thread runs a long step.
    void startProgress() {
        progress_.start = qmxwin::clock_now_ms();
        mainWindow_->onProgress = [this] { readProgress(true); };
        qmxui::set_timer(*mainWindow_, HostMainWindow::kProgressTimer, 500);
        progress_.printer = std::thread([this] {
            std::unique_lock<std::mutex> lock(progress_.mutex);
            for (;;) {
                progress_.wake.wait_for(lock, std::chrono::seconds(2),
                                        [this] { return progress_.stop || progress_.changed; });
                if (progress_.stop)
                    break;
                progress_.changed = false;
                const std::string& state = progress_.state.empty() ? progress_.command : progress_.state;
                if (state.empty())
                    continue;
                const std::int64_t seconds = (qmxwin::clock_now_ms() - progress_.start) / 1000;
                std::fprintf(stderr, "qmxhost: progress: %lld:%02lld %s\n", static_cast<long long>(seconds / 60),
                             static_cast<long long>(seconds % 60), state.c_str());
                std::fflush(stderr);
            }
        });
    }

    void stopProgress() {
        if (!progress_.printer.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(progress_.mutex);
            progress_.stop = true;
        }
        progress_.wake.notify_all();
        progress_.printer.join();
        qmxui::kill_timer(*mainWindow_, HostMainWindow::kProgressTimer);
    }

    // Takes what the progress windows show now (on the UI thread; a host call reads at most
    // every 200 ms).
    void readProgress(bool tick) {
        // The add-in's worker threads enter here too; only the UI thread, which starts and joins
        // the printer, may look at it.
        if (!qmxui::on_ui_thread() || !progress_.printer.joinable())
            return;
        const std::int64_t now = qmxwin::clock_now_ms();
        if (!tick && now - progress_.lastRead < 200)
            return;
        progress_.lastRead = now;
        std::string state = progressLine();
        std::lock_guard<std::mutex> lock(progress_.mutex);
        if (!state.empty() && progressStep(state) != progressStep(progress_.state)) {
            progress_.changed = true;
            progress_.wake.notify_all();
        }
        progress_.state = std::move(state);
    }

    // Ends the plug-in as the tool does; an exit status. A stop signal from here on waits for the
    // end.
    int disconnect() {
        mainWindow_->onStop = nullptr;
        if (!plugin_)
            return kExitOk;
        int result = 0;
        int status = kExitOk;
        if (!check("RhpPluginCleanup", plugin_->RhpPluginCleanup(&result)))
            status = kExitPlugin;
        if (!check("RhpPluginFinalCleanup", plugin_->RhpPluginFinalCleanup(&result)) &&
            status == kExitOk)
            status = kExitPlugin;
        plugin_.reset();
        return status;
    }

    int save(const std::string& path) {
        std::string error;
        if (!model_->save(path, &error)) {
            report(error + " (the old file is kept)");
            return kExitSave;
        }
        return kExitOk;
    }

    // Ends the session after a stop signal, on the UI thread while a command serves the windows:
    // the plug-in is ended as the tool ends it, which has a running generation stop through its own
    // stop request, gives the driver program the bounded wait and then kills it, and puts the
    // previous results back; then the process ends at once with 128 + the signal, without going
    // back into the command (whose objects the plug-in's end has taken down).
    [[noreturn]] void endInterrupted() {
        stopProgress();
        disconnect();
        reportInterrupted();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(128 + g_stopSignal);
    }

    static void reportInterrupted() {
        report(std::string("qmxhost: the run was interrupted (") + signalName(g_stopSignal) +
               "): the add-in ended it; no further command ran and --save was not written");
    }

    Tool() {
        application_ = std::make_shared<ToolApplication>();
        application_->self = application_;
        mainWindow_ = std::make_unique<HostMainWindow>();
        mainWindow_->move(qmxui::Rect{0, 0, 1280, 1024});
        qmxui::set_thread_main_window(mainWindow_.get());
        qmxui::set_responder(&responder_);
        mainWindow_->onStop = [this] { endInterrupted(); };
        qmxui::set_timer(*mainWindow_, HostMainWindow::kStopTimer, 100);
    }
    ~Tool() {
        stopProgress();
        qmxui::set_responder(nullptr);
        qmxui::set_thread_main_window(nullptr);
    }

private:
    bool check(const char* method, RPStatus status) {
        if (RPFailed(status)) {
            report(addin_ + ": " + method + " answered " + hex(status));
            return false;
        }
        return true;
    }
    int textFails(const std::string& text) {
        report(modelPath_ + ": text '" + text + "' cannot be held by the code page");
        return kExitPlugin;
    }

    // One line of the action script against the host's main window; "wait" serves the windows
    // until a visible window shows a text.
    int ui(const std::string& line, const std::string& where) {
        std::string rest = line;
        if (rest.compare(0, 4, "wait") == 0 && (rest.size() == 4 || rest[4] == ' ' || rest[4] == '\t'))
            return wait(rest.substr(4), where);
        qmxui::ScriptOptions options;
        options.responder = &responder_;
        qmxui::ScriptResult result = qmxui::run_script(*mainWindow_, line, options);
        std::fputs(result.output.c_str(), stdout);
        std::fflush(stdout);
        for (const auto& error : result.errors)
            report(where + ": ui: " + error);
        return result.ok() ? kExitOk : kExitUsage;
    }

    int wait(const std::string& arguments, const std::string& where) {
        size_t at = arguments.find_first_not_of(" \t");
        if (at == std::string::npos) {
            report(where + ": ui: wait needs a text");
            return kExitUsage;
        }
        std::string text;
        size_t end;
        if (arguments[at] == '"') {
            end = arguments.find('"', at + 1);
            if (end == std::string::npos) {
                report(where + ": ui: wait: the text's closing quote is missing");
                return kExitUsage;
            }
            text = arguments.substr(at + 1, end - at - 1);
            ++end;
        } else {
            end = arguments.find_first_of(" \t", at);
            text = arguments.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
        long seconds = 10;
        if (end != std::string::npos) {
            size_t number = arguments.find_first_not_of(" \t", end);
            if (number != std::string::npos) {
                char* stop = nullptr;
                seconds = std::strtol(arguments.c_str() + number, &stop, 10);
                if (stop == arguments.c_str() + number || *stop != '\0' || seconds < 0) {
                    report(where + ": ui: wait: SECONDS must be a whole number: " + arguments.substr(number));
                    return kExitUsage;
                }
            }
        }
        if (qmxui::run_until([&] { return showsText(*mainWindow_, text); }, seconds * 1000))
            return kExitOk;
        report(where + ": ui: wait: no visible window showed '" + text + "' within " +
               std::to_string(seconds) + " seconds");
        return kExitPlugin;
    }

    // ---- The test cases as the add-in's pages show them ----

    // Selects every goal of the project tree (its leaves) the way a user clicks it, and writes
    // what the test case page then shows to FOLDER/GOAL.txt.
    int testCases(const std::string& folder, const std::string& where) {
        qmxui::Window* frame = showing(kFrameSplitter);
        qmxui::Window* splitter = frame != nullptr ? frame->child(kFrameSplitter) : nullptr;
        auto* tree = splitter != nullptr ? dynamic_cast<qmxui::TreeControl*>(splitter->child(kFrameTree)) : nullptr;
        if (tree == nullptr) {
            report(where + ": testcases: the add-in's project tree is not open (invoke opens it)");
            return kExitPlugin;
        }
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder)) {
            report(where + ": testcases: cannot make the folder " + folder + ": " +
                   (error ? error.message() : std::string("not a folder")));
            return kExitPlugin;
        }
        std::vector<std::string> leaves;
        collectLeaves(*tree, tree->root_item(), "", &leaves);
        int written = 0;
        for (const std::string& path : leaves) {
            qmxui::ScriptOptions options;
            options.responder = &responder_;
            const qmxui::ScriptResult selected = qmxui::run_script(
                *mainWindow_, "tree-select 0/" + std::to_string(kFrameSplitter) + "/" +
                                  std::to_string(kFrameTree) + " \"" + path + "\"", options);
            qmxui::pump();
            qmxui::Window* sheet = splitter->child(kFrameSheet);
            qmxui::Window* page = sheet != nullptr ? sheet->child(kTestCasePage) : nullptr;
            if (!selected.ok() || page == nullptr || !page->visible() || page->child(kPageSequence) == nullptr)
                continue;  // not a goal, or the page refused the change
            auto text = [page](int id) { return plain(page->child(id) ? page->child(id)->text() : ""); };
            const std::string objective = text(kPageObjective);
            // The objective's second line names the goal: "State Activation\n  P::C::Chart::ROOT.s\n ...".
            const size_t second = objective.find('\n');
            std::string goal = plain(objective.substr(second == std::string::npos ? 0 : second + 1));
            goal = goal.substr(0, goal.find('\n'));
            // The file is named after the goal: "P::C::Chart::ROOT.s" gives "P.C.Chart.ROOT.s.txt".
            std::string name, from = goal.empty() ? itemLabel(path.substr(path.find_last_of('/') + 1)) : goal;
            for (size_t k = 0; k < from.size(); ++k) {
                const char ch = from[k];
                if (ch == ':' && k + 1 < from.size() && from[k + 1] == ':') {
                    name += '.';
                    ++k;
                } else {
                    name += std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' ? ch : '_';
                }
            }
            std::filesystem::path file = std::filesystem::path(folder) / (name + ".txt");
            for (int k = 2; std::filesystem::exists(file); ++k)
                file = std::filesystem::path(folder) / (name + "." + std::to_string(k) + ".txt");
            std::ofstream out(file, std::ios::binary);
            out << objective << "\n" << text(kPageStatus) << "\n" << text(kPageTestCases) << "\n\n";
            const std::string sequence = text(kPageSequence);
            out << (sequence.empty() ? "(no message sequence)" : sequence) << "\n";
            out.close();
            if (!out) {
                report(where + ": testcases: cannot write " + file.string());
                return kExitPlugin;
            }
            ++written;
        }
        std::printf("testcases: %d in %s\n", written, folder.c_str());
        std::fflush(stdout);
        return kExitOk;
    }

    // The paths of the tree's leaves below the item and its next siblings ("A/B/C", labels
    // without their counts).
    static void collectLeaves(const qmxui::TreeControl& tree, qmxui::TreeItem item, const std::string& above,
                              std::vector<std::string>* leaves) {
        for (; item != nullptr; item = tree.next_sibling(item)) {
            const std::string path = (above.empty() ? "" : above + "/") + itemLabel(tree.item_text(item));
            if (qmxui::TreeItem child = tree.first_child(item))
                collectLeaves(tree, child, path, leaves);
            else
                leaves->push_back(path);
        }
    }

    int helper(const Command& c) {
        std::string name, argument;
        if (!toAnsi(c.first, &name))
            return textFails(c.first);
        if (!toAnsi(c.rest, &argument))
            return textFails(c.rest);
        std::u16string answer;
        std::u16string wideName = qmxwin::ansi_to_utf16(name.c_str());
        RPStatus status =
            c.hasRest ? plugin_->InvokeHelperWithArgument(
                            wideName, qmxwin::ansi_to_utf16(argument.c_str()), &answer)
                      : plugin_->InvokeHelper(wideName, &answer);
        std::printf("%s: %s\n", c.first.c_str(), toUtf8(answer).c_str());
        std::fflush(stdout);
        return check(c.hasRest ? "InvokeHelperWithArgument" : "InvokeHelper", status)
                   ? kExitOk
                   : kExitPlugin;
    }

    // ---- The project's properties and the add-in's script functions ----

    // The active project; null after reporting that there is none.
    std::shared_ptr<IRPProject> activeProject(const std::string& where) {
        auto project = model_->project();
        if (!project)
            report(where + ": the model has no active project");
        return project;
    }

    int property(const Command& c, const std::string& where) {
        std::string key, value;
        if (!toAnsi(c.first, &key))
            return textFails(c.first);
        if (!toAnsi(c.rest, &value))
            return textFails(c.rest);
        auto project = activeProject(where);
        if (!project)
            return kExitPlugin;
        if (!c.hasRest) {
            std::string current;
            if (RPFailed(project->getPropertyValue(key, &current)))
                current.clear();  // an unset property reads as an empty text
            std::printf("%s: %s\n", c.first.c_str(), qmxwin::ansi_to_utf8(current.c_str()).c_str());
            std::fflush(stdout);
            return kExitOk;
        }
        RPStatus status = project->setPropertyValue(key, value);
        if (RPFailed(status)) {
            report(where + ": property " + c.first + ": the model refused the value (" + hex(status) + ")");
            return kExitPlugin;
        }
        return kExitOk;
    }

    // A handle is the decimal text of a 32-bit number above 0.
    static bool isHandle(const std::string& text) {
        if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long long value = std::stoll(text);
        return value > 0 && value <= 2147483647LL;
    }

    int copy(const Command& c, const std::string& where) {
        std::string from, to, value;
        if (!toAnsi(c.first, &from))
            return textFails(c.first);
        if (!toAnsi(c.rest, &to))
            return textFails(c.rest);
        auto project = activeProject(where);
        if (!project)
            return kExitPlugin;
        if (RPFailed(project->getPropertyValue(from, &value)))
            value.clear();
        if (!isHandle(value)) {
            report(where + ": copy: " + c.first + " holds no handle ('" +
                   qmxwin::ansi_to_utf8(value.c_str()) + "')");
            return kExitPlugin;
        }
        RPStatus status = project->setPropertyValue(to, value);
        if (RPFailed(status)) {
            report(where + ": copy: the model refused the value of " + c.rest + " (" + hex(status) + ")");
            return kExitPlugin;
        }
        return kExitOk;
    }

    // The script functions a command line can call: those that take a configuration name or
    // nothing. What a function answers decides how its result prints.
    enum class Signature { NameToNumber, NameToObject, Number, Nothing };

    int call(const Command& c, const std::string& where) {
        struct Known {
            const char* name;
            Signature signature;
        };
        static const Known kKnown[] = {
            {"QMXAPIApplyQMXOnRhapConfByName", Signature::NameToNumber},
            {"QMXAPIApplyQMXOnRhapConfByNameNoninteractive", Signature::NameToNumber},
            {"QMXAPIGetOrCreateComponentConfigForRhapConfByName", Signature::NameToObject},
            {"QMXAPISetUseOrigOXF", Signature::Number},
            {"QMXAPISetRemapSD", Signature::Nothing},
            {"QMXAPISetStimuliSD", Signature::Nothing},
            {"QMXAPISetTestContextvsEnvSD", Signature::Nothing},
        };
        void* function = addinModule_ ? qmxwin::module_function(addinModule_, c.first.c_str()) : nullptr;
        if (function == nullptr) {
            report(addin_ + ": no export " + c.first);
            return kExitPlugin;
        }
        const Known* known = nullptr;
        for (const Known& k : kKnown)
            if (c.first == k.name)
                known = &k;
        if (known == nullptr) {
            report(where + ": call: " + c.first +
                   " takes components or configurations: use its helper command with handles");
            return kExitPlugin;
        }
        const bool takesName =
            known->signature == Signature::NameToNumber || known->signature == Signature::NameToObject;
        if (takesName != c.hasRest) {
            report(where + ": call: " + c.first +
                   (takesName ? " needs a configuration name" : " takes no argument"));
            return kExitUsage;
        }
        std::string name;
        if (!toAnsi(c.rest, &name))
            return textFails(c.rest);
        std::string result;
        switch (known->signature) {
        case Signature::NameToNumber:
            result = std::to_string(reinterpret_cast<int (*)(const char*)>(function)(name.c_str()));
            break;
        case Signature::NameToObject:
            result = reinterpret_cast<QMXConfiguration* (*)(const char*)>(function)(name.c_str()) ? "object"
                                                                                                  : "null";
            break;
        case Signature::Number:
            result = std::to_string(reinterpret_cast<int (*)()>(function)());
            break;
        case Signature::Nothing:
            reinterpret_cast<void (*)()>(function)();
            result = "done";
            break;
        }
        std::printf("%s: %s\n", c.first.c_str(), result.c_str());
        std::fflush(stdout);
        return kExitOk;
    }

    std::shared_ptr<ToolApplication> application_;
    void* addinModule_ = nullptr;
    std::shared_ptr<qmxhost::HostModel> model_;
    std::vector<std::shared_ptr<qmxhost::HostModel>> retired_;
    std::string modelPath_;
    std::string addin_;
    std::shared_ptr<IRPInternalOEMPlugin> plugin_;
    HostResponder responder_;
    std::unique_ptr<HostMainWindow> mainWindow_;
    struct Progress {
        std::mutex mutex;
        std::condition_variable wake;
        std::thread printer;
        std::string state;    // the last reading; "" while no progress window shows
        std::string command;  // the command that runs, shown while no progress window shows
        bool stop = false;
        bool changed = false;  // a reading whose step or goals reached differ: printed at once
        std::int64_t start = 0;
        std::int64_t lastRead = 0;  // UI thread only
    } progress_;
};

// The library the registry names for the add-in's ProgID (its current version, that version's
// class, the class's in-process server); "" when it names none.
std::string registeredAddin() {
    using qmxwin::RegistryRoot;
    const std::string independent = "RhapQMX.QMXUserPlugin";
    std::string progId, clsid, library;
    if (qmxwin::registry_read_value(RegistryRoot::ClassesRoot, independent + "\\CurVer", "", &progId) != 0)
        progId = independent;
    if (qmxwin::registry_read_value(RegistryRoot::ClassesRoot, progId + "\\CLSID", "", &clsid) != 0 ||
        qmxwin::registry_read_value(RegistryRoot::ClassesRoot, "CLSID\\" + clsid + "\\InprocServer32", "",
                                    &library) != 0)
        return "";
    return library;
}

// The add-in by default: the registered one, beside this program, in the build tree's add-in
// folder, else by name through the library path.
std::string defaultAddin() {
    std::string registered = registeredAddin();
    if (!registered.empty())
        return registered;
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto folder = self.parent_path();
        for (auto candidate : {folder / "librhapqmx.so", folder / "../../addin/librhapqmx.so"})
            if (std::filesystem::exists(candidate, error))
                return candidate.lexically_normal().string();
    }
    return "librhapqmx.so";
}

// Binds the library's registration export and calls it, as a registration tool does.
int registration(const std::string& library, bool registering) {
    std::string error;
    void* module = qmxwin::load_module(library, error);
    if (module == nullptr) {
        report(library + ": cannot be loaded: " + error);
        return kExitAddin;
    }
    const char* name = registering ? kRPRegisterServerExport : kRPUnregisterServerExport;
    auto function = reinterpret_cast<RPRegisterServerFunction>(qmxwin::module_function(module, name));
    if (function == nullptr) {
        report(library + ": no " + name);
        return kExitAddin;
    }
    RPStatus status = function();
    if (RPFailed(status)) {
        report(library + ": " + name + " answered " + hex(status));
        return kExitPlugin;
    }
    return kExitOk;
}

// The lines of standard input. While no whole line has arrived, the windows are served (the add-in's
// posted calls, a worker's sends and the timers), so that a generation goes on while the user
// types or thinks.
class InputLines {
public:
    // The next line without its line end; false at the end of the input (a last line without a
    // line end is still a line).
    bool next(std::string* line) {
        for (;;) {
            if (stopRequested())
                return false;
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                *line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            if (ended_) {
                if (buffer_.empty())
                    return false;
                line->swap(buffer_);
                buffer_.clear();
                return true;
            }
            qmxui::pump();
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            const int n = ::poll(&ready, 1, kServePeriodMs);
            if (n < 0 && errno != EINTR) {
                ended_ = true;
            } else if (n > 0) {
                char chunk[4096];
                const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
                if (got > 0)
                    buffer_.append(chunk, static_cast<size_t>(got));
                else if (got == 0 || (errno != EINTR && errno != EAGAIN))
                    ended_ = true;
            }
        }
    }

private:
    static constexpr int kServePeriodMs = 10;
    std::string buffer_;
    bool ended_ = false;
};

int usage(const std::string& message) {
    report("qmxhost: " + message + " (qmxhost --help shows the usage)");
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string addin, runFile, savePath, modelPath, registryFile, registerLib, unregisterLib;
    std::vector<std::string> preloads;
    std::vector<Command> commands;
    bool progress = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options may stand anywhere: no command begins with '-'.
        if (a.size() > 1 && a[0] == '-') {
            if (a == "-h" || a == "--help") {
                std::fputs(kHelp, stdout);
                return kExitOk;
            }
            if (a == "--progress") {
                progress = true;
                continue;
            }
            if (a != "--addin" && a != "--preload" && a != "--run" && a != "--save" &&
                a != "--registry" && a != "--register" && a != "--unregister")
                return usage("unknown option '" + a + "'");
            if (i + 1 >= args.size())
                return usage("option '" + a + "' needs a value");
            const std::string& value = args[++i];
            if (a == "--addin")
                addin = value;
            else if (a == "--preload")
                preloads.push_back(value);
            else if (a == "--run")
                runFile = value;
            else if (a == "--registry")
                registryFile = value;
            else if (a == "--register")
                registerLib = value;
            else if (a == "--unregister")
                unregisterLib = value;
            else
                savePath = value;
        } else if (modelPath.empty()) {
            modelPath = a;
        } else {
            Command command;
            std::string error;
            if (!parseCommand(a, &command, &error))
                return usage(error);
            commands.push_back(command);
        }
    }
    if (!registryFile.empty()) {
        // The add-in keeps its own copy of the platform layer: the environment reaches both.
        std::error_code ignored;
        const std::string absolute = std::filesystem::absolute(registryFile, ignored).string();
        ::setenv("QMX_REGISTRY", absolute.c_str(), 1);
        qmxwin::set_registry_file(absolute);
    }
    {
        std::string error;
        if (!qmxwin::registry_check(&error)) {
            report(error);
            return kExitUsage;
        }
    }
    if (!registerLib.empty() || !unregisterLib.empty()) {
        int status = kExitOk;
        if (!registerLib.empty())
            status = registration(registerLib, true);
        if (status == kExitOk && !unregisterLib.empty())
            status = registration(unregisterLib, false);
        return status;
    }
    if (modelPath.empty())
        return usage("no model file");

    std::ifstream runStream;
    std::istream* input = nullptr;
    if (runFile == "-") {
        input = &std::cin;
    } else if (!runFile.empty()) {
        runStream.open(runFile);
        if (!runStream)
            return usage(runFile + ": cannot be read");
        input = &runStream;
    }

    // The host's main thread is the UI thread; its main window is the thread's main window before
    // the plug-in is initialised, so that the add-in records it.
    qmxui::WindowSystemScope windows;
    catchStopSignals();
    Tool tool;
    if (!tool.loadModel(modelPath))
        return kExitModel;
    int status = tool.connect(preloads, addin.empty() ? defaultAddin() : addin);
    if (status == kExitAddin)
        return status;
    if (progress)
        tool.startProgress();
    bool quit = false;
    for (size_t k = 0; status == kExitOk && !quit && !stopRequested() && k < commands.size(); ++k)
        status = tool.run(commands[k], &quit, "command line:" + std::to_string(k + 1));
    if (input) {
        // Commands typed on a terminal go on after a bad one: the error is reported and the next
        // line read; the session's status is still the first failure's. From a file or a pipe the
        // first failure ends the commands.
        const bool typed = runFile == "-" && ::isatty(STDIN_FILENO);
        const std::string source = runFile == "-" ? std::string("standard input") : runFile;
        InputLines lines;
        std::string line;
        auto nextLine = [&] { return runFile == "-" ? lines.next(&line) : static_cast<bool>(std::getline(*input, line)); };
        for (int number = 1; (status == kExitOk || typed) && !quit && !stopRequested() && nextLine(); ++number) {
            size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            Command command;
            std::string error;
            int result = kExitOk;
            if (!parseCommand(line, &command, &error)) {
                report(source + ":" + std::to_string(number) + ": " + error);
                result = kExitUsage;
            } else {
                result = tool.run(command, &quit, source + ":" + std::to_string(number));
            }
            if (status == kExitOk)
                status = result;
        }
    }
    tool.stopProgress();
    int ended = tool.disconnect();
    if (stopRequested()) {
        Tool::reportInterrupted();
        return 128 + g_stopSignal;
    }
    if (status == kExitOk)
        status = ended;
    if (!savePath.empty()) {
        int saved = tool.save(savePath);
        if (status == kExitOk)
            status = saved;
    }
    return status;
}
