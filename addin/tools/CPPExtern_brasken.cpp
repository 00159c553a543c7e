// The start of the source-annotation tool Brasken: its fixed options in front of those the run
// collected, the user's options file, the full-model source last.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXFileUtil.h"
#include "win_path.h"

int CPPExtern::startBrasken(std::string workingFolder) {
    // The run's options were collected first but follow the fixed ones in the file.
    std::string collected;
    collected.swap(options_);
    CopyIncludeFolders();

    const std::string source = qmxwin::path_join(workingFolder, "src");
    AddOption("-D", "_ALLOW_KEYWORD_MACROS");
    AddOption("-D", "OM_NO_RCS_ID");
    AddOption("-D", "_MT");
    AddOption("-D", "_DLL");
    AddOption("-D", "QMX_MODIFICATIONS_TO_OXF");
    AddOption("--pos_output", qmxwin::path_join(workingFolder, "brasken.stmPositions.txt"));
    AddOption("--no_stdarg_builtin");
    AddOption("--force_bool_cast");
    AddOption("--land_lor");
    AddOption("--no_call_conds");
    AddOption("--cpp_output", qmxwin::path_join(source, "brasken.Fullmodel.cpp"));
    AddOption("--gmv_output", qmxwin::path_join(source, "brasken.gmv.cpp"));
    AddOption("--cep_output", qmxwin::path_join(workingFolder, "brasken.cep.txt"));
    AddOption("--ce_files", qmxwin::path_join(workingFolder, "brasken.filelist.txt"));
    AddOption("--error_output", qmxwin::path_join(workingFolder, "Warnings.QMX"));
    options_ += collected;

    // The user's options go before the source, which must stay the last line.
    const std::string userOptions = qmxwin::path_join(GetInstallRoot(), "config", "Brasken_options.QMX");
    if (std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(userOptions, true, 3)) {
        std::string line;
        while (file->ReadString(line)) AddOption(line);
        file->Close();
    }
    AddOption(qmxwin::path_join(source, "Fullmodel.cpp"));

    ToolStart start;
    start.function = "startBrasken";
    start.program = "Brasken.exe";
    start.optionsSwitch = "--options_file";
    start.optionsFile = "invokebrasken.txt";
    start.scriptFile = "invokebrasken.bat";
    start.writeMessage = 25814;
    start.startMessage = 25815;
    start.lineEnd = false;
    return StartTool(start);
}
