// The modelling tool that qmxhost plays. It holds the model file loaded last behind one application
// object, loads the add-in module the way the tool does (its class factory, then PluginInit and
// RhpPluginSetApplication), runs commands against the plug-in interface, and ends the plug-in as
// the tool does. Texts written to the tool's output window are printed as "[pane] text" when they
// are written. On the UI thread only; the host's main window is the thread's main window from the
// tool's construction, before the plug-in is initialised, so that the add-in records it.
#pragma once

#include "host_model.h"
#include "qmxhost_command_line.h"
#include "qmxhost_progress.h"
#include "qmxhost_windows.h"

#include "RPInterfaces.h"
#include "ui_tree.h"

#include <atomic>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace qmxhost::program {

class ToolApplication;

class Tool {
public:
    Tool();
    ~Tool();

    // Loads a model file; false after reporting why.
    bool loadModel(const std::string& path);

    // Loads the modules and creates and connects the plug-in object; an exit status.
    int connect(const std::vector<std::string>& preloads, const std::string& addin);

    // Runs one command, then serves the windows (the add-in's posted and cross-thread calls); an
    // exit status. *quit is set by "quit". `where` names the command's source for messages.
    int run(const Command& c, bool* quit, const std::string& where);

    // From now on prints what the add-in's progress windows show (qmxhost_progress.h); read at
    // each host call the add-in makes on the UI thread and at a timer tick of the main window.
    void startProgress();
    void stopProgress();

    // Ends the plug-in as the tool does; an exit status. A stop signal from here on waits for the
    // end.
    int disconnect();

    int save(const std::string& path);

    // Ends the session after a stop signal, on the UI thread while a command serves the windows:
    // the plug-in is ended as the tool ends it, which has a running generation stop through its own
    // stop request, gives the driver program the bounded wait and then kills it, and puts the
    // previous results back; then the process ends at once with 128 + the signal, without going
    // back into the command (whose objects the plug-in's end has taken down).
    [[noreturn]] void endInterrupted();

    // The line that says that a stop signal ended the run.
    static void reportInterrupted();

private:
    int runCommand(const Command& c, bool* quit, const std::string& where);
    // The plug-in's menu item; fails when the add-in reported an error and opened no window.
    int invoke(const std::string& where);
    bool check(const char* method, RPStatus status);
    int textFails(const std::string& text);

    // The host's windows (qmxhost_tool_ui.cpp).

    // One line of the action script against the host's main window; "wait" serves the windows
    // until a visible window shows a text.
    int ui(const std::string& line, const std::string& where);
    int wait(const std::string& arguments, const std::string& where);
    // Selects every goal of the project tree (its leaves) the way a user clicks it, and writes
    // what the test case page then shows to FOLDER/GOAL.txt.
    int testCases(const std::string& folder, const std::string& where);
    // The paths of the tree's leaves below the item and its next siblings ("A/B/C", labels
    // without their counts).
    static void collectLeaves(const qmxui::TreeControl& tree, qmxui::TreeItem item, const std::string& above,
                              std::vector<std::string>* leaves);

    // The plug-in's helpers, the project's properties and the add-in's script functions.

    int helper(const Command& c);
    // The active project; null after reporting that there is none.
    std::shared_ptr<IRPProject> activeProject(const std::string& where);
    int property(const Command& c, const std::string& where);
    // A handle is the decimal text of a 32-bit number above 0.
    static bool isHandle(const std::string& text);
    int copy(const Command& c, const std::string& where);
    // The script functions a command line can call: those that take a configuration name or
    // nothing. What a function answers decides how its result prints.
    enum class Signature { NameToNumber, NameToObject, Number, Nothing };
    int call(const Command& c, const std::string& where);

    std::shared_ptr<ToolApplication> application_;
    void* addinModule_ = nullptr;
    std::shared_ptr<qmxhost::HostModel> model_;
    std::vector<std::shared_ptr<qmxhost::HostModel>> retired_;
    std::string modelPath_;
    std::string addin_;
    std::shared_ptr<IRPInternalOEMPlugin> plugin_;
    HostResponder responder_;
    std::unique_ptr<HostMainWindow> mainWindow_;
    ProgressPrinter progress_;
    // The error records ("ERROR: ...") the add-in has written to the output window so far (a
    // worker's lines may be written from its thread).
    std::atomic<int> errorRecords_{0};
    // Set while a script function runs: a stop signal then waits for its answer (the add-in ends
    // the run it started by itself on the application's stop).
    bool inCall_ = false;
};

// Runs the commands of the command line, then (with `input`) the lines of the --run file or, for
// "-", of standard input, until "quit", a stop signal or, unless typed on a terminal, the first
// failure; `status` is the session's status so far. The session's status: its first failure's.
int runCommands(Tool& tool, int status, const std::vector<Command>& commands, const std::string& runFile,
                std::istream* input);

// The add-in by default: the registered one, beside this program, in the build tree's add-in
// folder, else by name through the library path.
std::string defaultAddin();

// Binds the library's registration export and calls it, as a registration tool does; an exit
// status.
int registration(const std::string& library, bool registering);

}  // namespace qmxhost::program
