// The system include folders of a configuration's compiler environment: getIncludes.sh sources the
// environment's set-up script (the host framework's msvcmake.sh for the MSVC kinds, the working
// folder's cygvars.sh for Cygwin) and records the INCLUDE variable in includes.txt.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXAccessors.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "ui_system.h"
#include "win_clock.h"
#include "win_naming.h"
#include "win_path.h"

using namespace cppextern;

namespace {

struct MsvcKind {
    const char* ideVersion;
    const char* kind;
};
constexpr MsvcKind kMsvcKinds[] = {{"VC9", "NET"}, {"VC10", "NET10"}, {"VC11", "NET11"}, {"VC15", "NET15"}};

// Opens the file for reading and closes it at once; true when it opened.
bool Look(const std::string& path) { return UniqueFile(FOpenForReading(path, true, 0)) != nullptr; }

}  // namespace

std::string CPPExtern::ProbeIncludeFolder(Configuration configuration) {
    const char* function = "GetIncludeFolder";
    const std::string environment = Property(configuration, "CPP_CG.Configuration.Environment");
    const std::string working = GetWorkingFolder();
    std::string kind;
    std::string setupFolder = qmxwin::path_join(GetFrameworkRoot(), "etc");

    if (!CreateFolderPath(working)) {
        ShowOrLogError(LoadMessage(25836, "", "", "", working), "CPPExtern", function, __LINE__, "CPPExtern");
        return std::string();
    }
    const std::string script = qmxwin::path_join(working, qmxwin::script_name("getIncludes.bat"));
    UniqueFile scriptFile(FOpenForWriting(script, false, 5));
    if (!scriptFile) {
        LogError(LoadMessage(25806, "", "", "", working), function, __LINE__);
        return std::string();
    }

    std::string setupName;
    std::string versionWord;
    bool setupFound = false;
    if (environment == "MSVC") {
        const std::string ideVersion = Property(configuration, "CPP_CG.MSVC.IDEVersion");
        for (const MsvcKind& k : kMsvcKinds) {
            if (ideVersion != k.ideVersion) continue;
            setupName = qmxwin::script_name("msvcmake.bat");
            setupFound = OpenStdioFileForReading(qmxwin::path_join(setupFolder, setupName), false, 3) != nullptr;
            kind = k.kind;
            versionWord = k.ideVersion;
            break;
        }
    } else if (environment == "Cygwin") {
        if (GetCygwinPathText().empty()) SetCygwinPathText(getCygwinPath());
        if (GetCygwinPathText().empty()) return std::string();  // 25850 is reported
        if (!createCygvarsBatchFile(configuration)) {
            // After the application's stop its script did not run or was ended: nothing failed.
            if (!qmxui::application_stop_requested()) LogError(LoadMessage(25849), function, __LINE__);
            return std::string();
        }
        setupFolder = working;
        setupName = qmxwin::script_name("cygvars.bat");
        setupFound = OpenStdioFileForReading(qmxwin::path_join(setupFolder, setupName), false, 3) != nullptr;
        kind = "Cygwin";
    }
    if (kind.empty()) {
        LogError(LoadMessage(25841), function, __LINE__);
        return std::string();
    }
    if (!setupFound) {
        LogError(LoadMessage(25842, "", "", "", setupFolder, setupName), function, __LINE__);
        return std::string();
    }

    std::string cpu = Property(configuration, "CPP_CG.MSVC.CPU");
    if (cpu.empty()) cpu = "x86";
    const std::string includes = qmxwin::path_join(working, "includes.txt");
    const std::string done = qmxwin::path_join(working, "includes.ok.txt");
    const std::string setup = qmxwin::path_join(setupFolder, setupName);
    // dash ignores arguments after ".": the set-up script's arguments are set first.
    const std::string call = kind == "Cygwin"
                                 ? ". " + QuoteWord(setup) + " >" + QuoteWord(includes)
                                 : "set -- nmake setEnv " + QuoteWord(cpu) + " " + versionWord + "; . " +
                                       QuoteWord(setup) + " >" + QuoteWord(includes);
    const std::string text = ":\n"
                             "QMX_INCLUDE_OLD=$INCLUDE\n"
                             "QMX_PATH_OLD=$PATH\n"
                             "INCLUDE=; export INCLUDE\n" +
                             call + "\n" +
                             // printf, not echo: dash's echo reads backslashes in the value as
                             // escapes ("\c" ends the line), and Windows folders hold them.
                             "printf '%s\\n' \"INCLUDE=$INCLUDE \" >>" + QuoteWord(includes) + "\n" +
                             "echo ok >" + QuoteWord(done) + "\n" +
                             "INCLUDE=$QMX_INCLUDE_OLD\n"
                             "PATH=$QMX_PATH_OLD\n";
    if (!WriteAndClose(std::move(scriptFile), text)) {
        LogError(LoadMessage(25806, "", "", "", working), function, __LINE__);
        return std::string();
    }

    // Results of an earlier run must never stand for this one's.
    DeleteFilePath(includes);
    DeleteFilePath(done);
    RunAndWait(script);  // a script that does not start is not reported: the files tell
    // After the application's stop the script did not run, or was ended: its files never come.
    if (qmxui::application_stop_requested()) return std::string();

    qmxwin::clock_sleep_ms(200);
    for (int look = 0; look < 10 && !Look(done); ++look)
        if (look < 9) qmxwin::clock_sleep_ms(200);
    for (int look = 0; look < 10 && !Look(includes); ++look) qmxwin::clock_sleep_ms(1000);

    std::unique_ptr<QMXTextFile> result = OpenStdioFileForReading(includes, false, 3);
    if (!result) return std::string();
    std::string path;
    std::string line;
    while (result->ReadString(line))
        if (line.compare(0, 8, "INCLUDE=") == 0) path = line.substr(8);
    result.reset();
    if (!path.empty() && path.back() == ' ') path.pop_back();
    return kind + "|" + path;
}
