// The source parser: the aggregated model source Tovari.all.cpp that it reads, and its start.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "win_path.h"

#include <unordered_set>

using namespace cppextern;

namespace {

// These are the MSVC kinds that ProbeIncludeFolder can return. A kind added to its table must be
// added here too, or the parser source loses both the _SECURE_SCL line and NET.cpp.
bool IsMsvcKind(const std::string& kind) {
    return kind == "NET" || kind == "NET10" || kind == "NET11" || kind == "NET15";
}

std::string IncludeLine(const std::string& path) { return "#include \"" + path + "\"\n"; }

// Throws the text exception of an element in the scope that is not available; a failed interface
// query other than "not supported" (or a missing element) throws the host's error.
void CheckUnit(QMX2RhapsodyInterface& facade, const RPModelElementPtr& element) {
    RPStatus status = RP_S_OK;
    std::shared_ptr<IRPUnit> unit = RPQuery<IRPUnit>(element, &status);
    // A null unit without a failed status becomes RP_E_POINTER, while a failed query keeps its own
    // status. RP_E_NOINTERFACE passes on to the next test and counts as an unresolved unit.
    if (!unit && status != RP_E_NOINTERFACE)
        throw RPComError(RPFailed(status) ? status : RP_E_POINTER);
    // This throws a std::string, the test above an RPComError, so a caller has to handle both
    // types.
    if (!unit || facade.IsUnresolvedUnit(element))
        throw std::string("Unresolved unit " + facade.GetName(element) + " in scope of configuration");
}

}  // namespace

// False means only that the file could not be opened. A missing facade, a failed query and an
// unresolved unit leave by exception.
bool CPPExtern::createTovariSourcecodeFile(Configuration configuration, const std::string& path) {
    QMX2RhapsodyInterface* facade = Facade();
    if (facade == nullptr)
        throw RPComError(RP_E_POINTER);
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(path, false, 3);
    if (!file)
        return false;
    const std::string probe = GetIncludeFolder(configuration);
    // Takes the part before the bar, so "NET10|C:\inc" gives "NET10". An empty probe gives an
    // empty kind, and then neither the define nor a platform file is written.
    const std::string kind = probe.substr(0, probe.find('|'));
    std::string text;
    // The define has to precede the first include, because the MSVC library headers evaluate it
    // while they are being read.
    if (IsMsvcKind(kind))
        text += "#define _SECURE_SCL 0\n";
    text += IncludeLine(qmxwin::path_join(GetInstallRoot(), "LangCppOXF", "includeQMX", "userdefs.h"));
    text += "namespace std {};\n";
    text += "using namespace std;\n";
    text += IncludeLine("omvex.h");
    const std::string codeFolder = facade->GetConfigurationDirectory(configuration);
    text += IncludeLine(qmxwin::path_join(codeFolder, facade->GetMainFileName(configuration) + ".cpp"));
    // What has been written so far stays in the file when an unresolved unit ends the walk.
    struct Flush {
        // References, so lines added after this point are written too. The object is declared
        // after the file and the text and is therefore destroyed before them, on return as well as
        // on a throw.
        QMXTextFile& file;
        std::string& text;
        ~Flush() {
            file.WriteString(text);
            file.Close();
        }
    } flush{*file, text};

    RPComponentPtr component = facade->GetItsComponent(configuration);
    const QMXElementList packages = facade->GetScopePackages(configuration);
    // All packages are checked before any element is included: an unresolved package leaves just
    // the fixed lines in the file, an unresolved class also leaves the includes of the classes
    // before it.
    for (const RPModelElementPtr& package : packages)
        CheckUnit(*facade, package);
    QMXElementList classes = facade->GetScopeClasses(configuration);
    if (facade->GeneratesCodeForActors(configuration))
        facade->GetScopeActors(configuration, classes);
    // A file is tried once: one that was not generated is not looked for again.
    std::unordered_set<std::string> considered;
    auto include = [&](const RPModelElementPtr& element) {
        const std::string file = qmxwin::path_join(codeFolder, facade->GetElementFileName(component, element, 0));
        // The path is recorded before the file is looked for, so two elements that share a file
        // give one include line.
        if (considered.insert(file).second && IsPlainFilePath(file))
            text += IncludeLine(file);
    };
    for (const RPModelElementPtr& element : classes) {
        CheckUnit(*facade, element);
        include(element);
    }
    for (const RPModelElementPtr& package : packages)
        include(package);
    // The platform file comes last, behind every include of the model.
    if (IsMsvcKind(kind))
        text += IncludeLine("NET.cpp");
    else if (kind == "Cygwin")
        text += IncludeLine("Cygwin.cpp");
    return true;
}

// The options are collected in the order in which they are added, with the source behind all the
// switches. Here the environment is compared by its name, not by the kind that
// createTovariSourcecodeFile takes from the probe.
int CPPExtern::startTovari(std::string source, std::string& environment) {
    CopyIncludeFolders();
    const std::string working = GetWorkingFolder();
    AddOption("-D", "RHAPQMX");
    AddOption("-D", "QMX_MODIFICATIONS_TO_OXF");
    if (environment == "Cygwin")
        AddOption("-D", "CYGWIN");
    AddOption("--error_output", qmxwin::path_join(working, "Warnings.QMX"));
    AddOption("--exceptions");
    AddOption("--tdef_params");
    // This applies to every environment other than Cygwin, an empty one included.
    if (environment != "Cygwin")
        AddOption("--no_class_name_injection");
    AddOption("--template_info_file", qmxwin::path_join(working, "info.ti"));
    AddOption(source);
    ToolStart start;
    start.function = "startTovari";
    start.program = "Tovari.exe";
    start.optionsSwitch = "--options_file";
    start.optionsFile = "invokeTovari.txt";
    start.scriptFile = "invokeTovari.bat";
    start.writeMessage = 25816;
    start.startMessage = 25817;
    start.lineEnd = false;
    return StartTool(start);
}
