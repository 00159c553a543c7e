// qmxhost's command line: the help text, the options and the commands (qmxhost_command_line.h).
#include "qmxhost_command_line.h"

#include "qmxhost_program.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qmxhost::program {

namespace {

// Turns the program's argument vector into an Options value, and turns one text line into a
// Command. parseArguments walks the arguments once, storing option values and taking the first
// non-option as the model; it hands each later one to parseCommand, so a command given as an
// argument follows the same grammar as a script line. parseCommand only splits and checks the
// text: it runs nothing and reports nothing, leaving its message in *error. parseArguments passes
// such messages to usage, which reports them and yields the exit status. Nothing is shared between
// calls. The help text is kept by hand beside the option and command names compared below, so a
// new name belongs in both.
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

}  // namespace

// Cuts the line into word, first and rest. "helper Foo a  b " gives word "helper", first "Foo" and
// rest "a  b": outer blanks go, inner ones stay. Fields that a command does not use are not reset,
// so the caller must pass a fresh Command. On failure the word may already be filled in.
bool parseCommand(const std::string& line, Command* command, std::string* error) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0, end = line.size();
    while (begin < end && blank(line[begin]))
        ++begin;
    // Stopping at begin keeps a line of blanks from running below zero. Such a line gives an empty
    // word and ends as an unknown command.
    while (end > begin && blank(line[end - 1]))
        --end;
    size_t cut = begin;
    while (cut < end && !blank(line[cut]))
        ++cut;
    command->word = line.substr(begin, cut - begin);
    while (cut < end && blank(line[cut]))
        ++cut;
    // Both ends are free of blanks from here on: the loop above skipped the leading ones and end
    // was trimmed earlier. The later steps rely on this.
    std::string arguments = line.substr(cut, end - cut);
    const std::string& w = command->word;
    if (w == "invoke" || w == "saving" || w == "quit") {
        if (!arguments.empty()) {
            *error = "command '" + w + "' takes no argument";
            return false;
        }
        // first and rest keep the values the caller passed in, and hasRest stays false in a fresh
        // Command.
        return true;
    }
    // A new command word must be added here or it is refused. Unless it is also named in the test
    // after the empty-argument check, it receives the whole remainder as one text.
    if (w != "helper" && w != "do" && w != "select" && w != "activate" && w != "load" &&
        w != "save" && w != "ui" && w != "property" && w != "copy" && w != "call" && w != "testcases") {
        *error = "unknown command '" + w + "'";
        return false;
    }
    // Also guards the read of arguments[0] in the quote test below.
    if (arguments.empty()) {
        *error = "command '" + w + "' needs an argument";
        return false;
    }
    // These commands keep blanks and quotes as typed, so "load my model.xml" needs no quoting and
    // gives first "my model.xml". A ui line likewise passes through with its own quotes intact.
    if (w != "helper" && w != "property" && w != "copy" && w != "call") {
        command->first = arguments;
        return true;
    }
    // Index in arguments just past the first operand; both branches below leave it there for the
    // shared split of the rest.
    size_t space = 0;
    if (w == "helper" && arguments[0] == '"') {
        // A helper name with blanks is quoted: helper "Set QMX SilentMode".
        const size_t close = arguments.find('"', 1);
        // Three forms are refused: no second quote, an empty name (the second quote at index 1),
        // and text stuck to the closing quote, as in "A"b. There is no escape, so a name cannot
        // contain a quote.
        if (close == std::string::npos || close == 1 ||
            (close + 1 < arguments.size() && !blank(arguments[close + 1]))) {
            *error = "command 'helper': a quoted NAME needs its closing quote";
            return false;
        }
        // For "Set QMX SilentMode" on, the closing quote is at index 19, so 18 characters are
        // taken from index 1 and space becomes 20, the blank before "on".
        command->first = arguments.substr(1, close - 1);
        space = close + 1;
    } else {
        while (space < arguments.size() && !blank(arguments[space]))
            ++space;
        command->first = arguments.substr(0, space);
    }
    while (space < arguments.size() && blank(arguments[space]))
        ++space;
    // Decided before rest can be emptied below. So property KEY "" ends with hasRest true and an
    // empty rest, which sets an empty text, while property KEY alone has hasRest false, which
    // reads the value.
    command->hasRest = space < arguments.size();
    // With nothing left, space equals the size, for which substr returns an empty string rather
    // than throwing.
    command->rest = arguments.substr(space);
    // A blank inside rest means a third word: "copy A B C" has rest "B C" and is refused.
    if (w == "copy" && (!command->hasRest || command->rest.find_first_of(" \t") != std::string::npos)) {
        *error = "command 'copy' needs two property names";
        return false;
    }
    // "" stands for an empty value.
    if (w == "property" && command->rest == "\"\"")
        command->rest.clear();
    return true;
}

// *exit is written only when the result is false; on true the caller must not read it. A missing
// model is no error here: modelPath just stays empty, since registering a library needs none.
bool parseArguments(const std::vector<std::string>& args, Options* options, int* exit) {
    Options& o = *options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options may stand anywhere: no command begins with '-'.
        if (a.size() > 1 && a[0] == '-') {
            // Acts as soon as it is reached, so the order counts: --help before an unknown option
            // prints the help, after it the unknown option is reported instead.
            if (a == "-h" || a == "--help") {
                std::fputs(kHelp, stdout);
                *exit = kExitOk;
                return false;
            }
            // Handled ahead of the value check because it takes no value; otherwise it would
            // swallow the model name that follows.
            if (a == "--progress") {
                o.progress = true;
                continue;
            }
            // Comes before the value check, so an unknown last option is reported as unknown and
            // not as lacking a value. It also means that the final else of the chain below can
            // only be --save.
            if (a != "--addin" && a != "--preload" && a != "--run" && a != "--save" &&
                a != "--registry" && a != "--register" && a != "--unregister") {
                *exit = usage("unknown option '" + a + "'");
                return false;
            }
            if (i + 1 >= args.size()) {
                *exit = usage("option '" + a + "' needs a value");
                return false;
            }
            // Advancing i here keeps the loop from reading the value as a model or command. The
            // value is taken whatever it looks like, which lets "--run -" through, but also makes
            // "--addin --help" name a library called --help.
            const std::string& value = args[++i];
            // Repeating an option replaces its earlier value, except --preload, which collects its
            // values in the order given.
            if (a == "--addin")
                o.addin = value;
            else if (a == "--preload")
                o.preloads.push_back(value);
            else if (a == "--run")
                o.runFile = value;
            else if (a == "--registry")
                o.registryFile = value;
            else if (a == "--register")
                o.registerLib = value;
            else if (a == "--unregister")
                o.unregisterLib = value;
            else
                o.savePath = value;
        } else if (o.modelPath.empty()) {
            o.modelPath = a;
        } else {
            // Made anew for each argument, as parseCommand leaves unused fields alone.
            Command command;
            std::string error;
            // Every command argument is parsed before this function returns true, so a misspelt
            // last command stops the program before the first one has run.
            if (!parseCommand(a, &command, &error)) {
                *exit = usage(error);
                return false;
            }
            o.commands.push_back(command);
        }
    }
    return true;
}

// Returns the status as well as reporting, so that a caller can do both in one statement. It adds
// the program's name itself, so messages passed in must come without it.
int usage(const std::string& message) {
    report("qmxhost: " + message + " (qmxhost --help shows the usage)");
    return kExitUsage;
}

}  // namespace qmxhost::program
