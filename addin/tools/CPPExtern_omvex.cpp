// The start of the exploration driver Lumdrix: its parameters file invoke.txt, its one-line script
// invoke.sh, and the wait for its end (on the run's worker thread).
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "win_naming.h"
#include "win_path.h"

#include <cerrno>
#include <unistd.h>

using namespace cppextern;

namespace {
// The driver program that a run of this process waits for.
qmxwin::RunningProgram& RunningDriver() {
    static qmxwin::RunningProgram running;
    return running;
}
}  // namespace

bool CPPExtern::StopDriver() { return RunningDriver().terminate(); }

int CPPExtern::startOmvex(std::string workingFolder) {
    const std::string install = GetInstallRoot();
    const std::string source = qmxwin::path_join(workingFolder, "src");
    const std::string work = workingFolder + "/";
    // The run's own items were collected first but follow the fixed ones in the file.
    std::string collected;
    collected.swap(options_);

    AddOption("installdir", qmxwin::path_join(install, "install") + "/");
    AddOption("fwdir", qmxwin::path_join(install, "LangCppOXF") + "/");
    AddOption("fullfile", qmxwin::path_join(source, "stub.Fullmodel.cpp"));
    AddOption("workdir", work);
    AddOption("compswitch", "--template_info_file", qmxwin::path_join(workingFolder, "info.ti"));
    AddOption("tracetypeinfo");
    AddOption("coverage");
    AddOption("itfinfile", qmxwin::path_join(workingFolder, "ProvidedInterface.QMX"));
    AddOption("itfoutfile", qmxwin::path_join(workingFolder, "RequiredInterface.QMX"));
    AddOption("goalsfile", work + "Goals.QMX");
    AddOption("errfile", work + "Errors.QMX");
    AddOption("warnfile", work + "Warnings.QMX");
    AddOption("ovsfile", qmxwin::path_join(source, "ovs.QMX"));
    AddOption("resultfile", work + "TestVectors.QMX");
    AddOption("dumperrors");
    AddOption("fastgoalcheck");
    AddOption("sourcelineinfo");
    AddOption("shortcircuit");
    AddOption("stopfile", work + "stop.QMX");
    AddOption("solvedgoalsfile", work + "SGinfo");
    AddOption("do", "sse");
    options_ += collected;

    const std::string userOptions = qmxwin::path_join(install, "config", "Lumdrix_options.QMX");
    if (std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(userOptions, true, 3)) {
        std::string line;
        while (file->ReadString(line)) AddOption(line);
        file->Close();
    }
    AddOption("END");

    const std::string parameters = work + "invoke.txt";
    if (!WriteFile(parameters)) {
        LogError(LoadMessage(25808, "", "", "", parameters), "startOmvex", __LINE__);
        return -1;
    }
    ClearOptions();

    const std::string script = work + qmxwin::script_name("invoke.bat");
    const std::string driver = qmxwin::path_join(install, "install", qmxwin::program_name("Lumdrix.exe"));
    const std::string line = ScriptLine({driver, "-paramsfile", parameters});
    if (!WriteScript(script, line)) {
        LogError(LoadMessage(25808, "", "", "", script), "startOmvex", __LINE__);
        return -1;
    }
    // The script's shell would start and then fail to find the driver, which a caller could not
    // tell from a driver that ran: a driver that is not there is a start that failed.
    errno = 0;
    const int started = ::access(driver.c_str(), X_OK) == 0 ? RunAndWait(script, &RunningDriver()) : 0;
    if (started == 0) {
        const int error = errno;
        if (EndedByStop(error)) return 0;
        LogError(LoadMessage(25809, "", "", "", IntToString(error)), "startOmvex", __LINE__);
        return 0;
    }
    return started;
}
