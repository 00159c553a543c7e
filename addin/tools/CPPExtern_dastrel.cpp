// The start of the source-rewriting tool Dastrel and the post-processing of its output.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "win_file.h"
#include "win_path.h"

using cppextern::LogError;
using cppextern::Property;

// Runs the rewriting tool on the annotated model and then edits the tool's output in place. The
// options collect in member state through AddOption, and StartTool starts the tool with them. Only
// a result of 1 leads on to PostProcessDastrelFullModel, which copies the output line by line and
// turns each line containing "extern template" into a comment. The input is the file startBrasken
// names as its --cpp_output, so that tool must have run in the same working folder before.
int CPPExtern::startDastrel(std::string workingFolder, Configuration configuration) {
    const std::string source = qmxwin::path_join(workingFolder, "src");
    if (Property(configuration, "CPP_CG.Configuration.Environment") == "Cygwin")
        AddOption("--edg_base_dir", workingFolder);
    AddOption("--config_xml", qmxwin::path_join(workingFolder, "tmp", "targetconfig.xml"));
    AddOption("--only_remove_pv");
    AddOption("--template_info_file", qmxwin::path_join(workingFolder, "info.ti"));
    AddOption("--error_output", qmxwin::path_join(workingFolder, "Warnings.QMX"));
    AddOption("--cpp_output", qmxwin::path_join(source, "dastrel.Fullmodel.cpp"));
    // The user's options go before the source, which must stay the last line.
    const std::string userOptions = qmxwin::path_join(GetInstallRoot(), "config", "dastrel_options.QMX");
    if (std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(userOptions, true, 3)) {
        std::string line;
        while (file->ReadString(line)) AddOption(line);
        file->Close();
    }
    AddOption(qmxwin::path_join(source, "brasken.Fullmodel.cpp"));

    ToolStart start;
    start.function = "startDastrel";
    start.program = "Dastrel.exe";
    start.optionsSwitch = "--options_file";
    start.optionsFile = "invokeDastrelper.txt";
    start.scriptFile = "invokeDastrelper.bat";
    start.writeMessage = 25812;
    start.startMessage = 25813;
    start.lineEnd = true;
    start.writeFailure = -1;
    const int started = StartTool(start);
    // Any other result goes back to the caller unchanged, and the output file is left untouched.
    if (started != 1) return started;
    PostProcessDastrelFullModel();
    return 1;
}

bool CPPExtern::PostProcessDastrelFullModel() {
    const char* function = "PostProcessDastrelFullModel";
    const std::string output = qmxwin::path_join(GetWorkingFolder(), "src", "dastrel.Fullmodel.cpp");
    const std::string moved = output + ".tmp";
    // A copy left by an earlier run is removed first, so that the rename finds its name free.
    qmxwin::file_remove(moved);
    if (qmxwin::file_rename(output, moved) != 0) {
        LogError(LoadMessage(25801, "", "", "", output, moved), function, __LINE__);
        return false;
    }
    // From here on the tool's output is under the ".tmp" name: every failure puts it back, so that
    // it is never lost.
    auto putBack = [&] {
        qmxwin::file_rename(moved, output);
        return false;
    };
    std::unique_ptr<QMXTextFile> in = OpenStdioFileForReading(moved, false, 3);
    if (!in) {
        LogError(LoadMessage(25802, "", "", "", moved), function, __LINE__);
        return putBack();
    }
    std::unique_ptr<QMXTextFile> out = OpenStdioFileForWriting(output, false, 3);
    if (!out) {
        in->Close();
        return putBack();
    }
    bool written = true;
    std::string line;
    while (written && in->ReadString(line)) {
        // The text may stand anywhere in the line: "  extern template class A<int>;" becomes "//
        // extern template class A<int>;".
        if (line.find("extern template") != std::string::npos) written = out->WriteString("//");
        // After a failed write nothing more is written, and the loop ends at its next test.
        written = written && out->WriteString(line) && out->WriteString("\n");
    }
    in->Close();
    // Close stands first in the condition so that the file is closed even after a failed write,
    // before it is removed.
    if (!out->Close() || !written) {
        qmxwin::file_remove(output);
        return putBack();
    }
    // The moved original goes only once the new file is completely written and closed.
    qmxwin::file_remove(moved);
    return true;
}
