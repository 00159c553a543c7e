// qmxhost: the modelling tool on the command line. It loads a model file, loads the add-in
// module the way the tool does (its class factory, then PluginInit and RhpPluginSetApplication),
// runs commands against the plug-in interface, and ends the plug-in as the tool does. Texts
// written to the tool's output window are printed as "[pane] text" when they are written.
//
// The program's parts: its command line (qmxhost_command_line), the tool it plays and the commands
// run against the add-in (qmxhost_tool, qmxhost_tool_ui, qmxhost_script), the stop signals
// (qmxhost_interrupt), the host's windows (qmxhost_windows) and the progress printer
// (qmxhost_progress).
#include "qmxhost_command_line.h"
#include "qmxhost_program.h"
#include "qmxhost_tool.h"

#include "ui_system.h"
#include "win_registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace qmxhost::program;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    int exitStatus = kExitOk;
    if (!parseArguments(args, &options, &exitStatus))
        return exitStatus;
    if (!options.registryFile.empty()) {
        // The add-in keeps its own copy of the platform layer: the environment reaches both.
        std::error_code ignored;
        const std::string absolute = std::filesystem::absolute(options.registryFile, ignored).string();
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
    if (!options.registerLib.empty() || !options.unregisterLib.empty()) {
        int status = kExitOk;
        if (!options.registerLib.empty())
            status = registration(options.registerLib, true);
        if (status == kExitOk && !options.unregisterLib.empty())
            status = registration(options.unregisterLib, false);
        return status;
    }
    if (options.modelPath.empty())
        return usage("no model file");

    std::ifstream runStream;
    std::istream* input = nullptr;
    if (options.runFile == "-") {
        input = &std::cin;
    } else if (!options.runFile.empty()) {
        runStream.open(options.runFile);
        if (!runStream)
            return usage(options.runFile + ": cannot be read");
        input = &runStream;
    }

    // The host's main thread is the UI thread; its main window is the thread's main window before
    // the plug-in is initialised, so that the add-in records it.
    qmxui::WindowSystemScope windows;
    catchStopSignals();
    Tool tool;
    if (!tool.loadModel(options.modelPath))
        return kExitModel;
    int status = tool.connect(options.preloads, options.addin.empty() ? defaultAddin() : options.addin);
    if (status == kExitAddin)
        return status;
    if (options.progress)
        tool.startProgress();
    status = runCommands(tool, status, options.commands, options.runFile, input);
    tool.stopProgress();
    int ended = tool.disconnect();
    if (stopRequested()) {
        Tool::reportInterrupted();
        return 128 + stopSignal();
    }
    if (status == kExitOk)
        status = ended;
    if (!options.savePath.empty()) {
        int saved = tool.save(options.savePath);
        if (status == kExitOk)
            status = saved;
    }
    return status;
}
