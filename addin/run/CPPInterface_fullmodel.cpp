// The full-model source Fullmodel.cpp: the model compiled as one translation unit. The generated
// sources are copied from the code folder into the run's source folder under their relative
// names, and Fullmodel.cpp includes the model's implementation files, the framework's sources, the
// test environment, the scheduler and the main file. debug.txt in the working folder traces the
// classes visited (a developer's aid: the run goes on without it when it cannot be written).
#include "CPPInterface.h"

#include "CPPCode.h"
#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "win_path.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

std::string IncludeLine(const std::string& name) { return "#include \"" + name + "\"\n"; }

// The pieces of a ";"-separated list, trimmed at both ends, empty ones left out.
std::vector<std::string> ListPieces(std::string list) {
    std::vector<std::string> pieces;
    list += ";";
    while (list.find(';') != std::string::npos) {
        std::string piece = SplitAtFirst(list, ";");
        const std::size_t begin = piece.find_first_not_of(" \t");
        if (begin == std::string::npos) continue;
        const std::size_t end = piece.find_last_not_of(" \t");
        pieces.push_back(piece.substr(begin, end - begin + 1));
    }
    return pieces;
}

// A drive name ("C:\..." or "C:/...") or a name from the root.
bool IsAbsoluteName(const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    return name.size() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

const char* const kOxfSources[] = {
    "omreactive.cpp", "omthread.cpp", "os.cpp", "oxf.cpp", "omprotected.cpp", "omstring.cpp",
    "OMOSEventGenerationParams.cpp", "OMTimerManager.cpp", "OMTimerManagerDefaults.cpp", "OXFTimeManagement.cpp",
    "OMMainThread.cpp", "ntos.cpp", "OMThreadManager.cpp", "OMTimeout.cpp", "IOxfTimeout.h", "OMNotifier.cpp",
    "ommemorymanager.cpp", "OMMemoryManagerWrapper.cpp", "OMEvent.cpp", "OXFEvents.cpp", "OMDelay.cpp", "state.cpp",
    "OMHandleCloser.cpp", "OMDefaultInBound.cpp", "OMDefaultOutBound.cpp", "OMDefaultReactivePort.cpp"};

const char* const kSimulationSources[] = {
    "OMAcceptEventAction.cpp", "OMAction.cpp", "OMActivity.cpp", "OMActivityContext.cpp", "OMActivityEdge.cpp",
    "OMActivityFinalNode.cpp", "OMActivityManager.cpp", "OMActivityNode.cpp", "OMCallBehaviorAction.cpp",
    "OMContextualAction.cpp", "OMControlFlow.cpp", "OMControlNode.cpp", "OMDecisionNode.cpp", "OMFlowFinalNode.cpp",
    "OMForkNode.cpp", "OMInitialAction.cpp", "OMJoinNode.cpp", "OMMergeNode.cpp", "OMObjectNode.cpp",
    "OMSendEventAction.cpp", "OMTimeEventAction.cpp"};

}  // namespace

bool CPPInterface::createSourcecodeFile(QMXConfiguration* configuration, std::string sourceFolder,
                                        std::string fullModelPath, bool includeMainFile) {
    const char* function = "createSourcecodeFile";
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (configuration == nullptr || facade == nullptr) return false;
    SourceInterface* sourceModel = configuration->GetSourceInterface();
    const RPConfigurationPtr rhapsodyConfiguration = configuration->GetRhapsodyConfiguration();
    std::string codeFolder = sourceModel != nullptr ? sourceModel->GetCodeDirectory() : std::string();
    // No code folder at all is an empty one (not the file system's root).
    const bool noCodeFolder = codeFolder.empty();
    if (!noCodeFolder && codeFolder.back() != '/') codeFolder += "/";
    if (sourceFolder.empty() || sourceFolder.back() != '/') sourceFolder += "/";

    std::error_code ec;
    if (noCodeFolder ||
        std::filesystem::directory_iterator(codeFolder, ec) == std::filesystem::directory_iterator()) {
        LogError(LoadMessage(25820, "", "", "", codeFolder), function, __LINE__);
        return false;
    }
    std::unique_ptr<QMXTextFile> full = OpenStdioFileForWriting(fullModelPath, false, 3);
    if (!full) {
        LogError(LoadMessage(25821, "", "", "", fullModelPath), function, __LINE__);
        return false;
    }
    auto property = [&](const char* key) { return facade->GetPropertyValue(rhapsodyConfiguration, key); };
    // Every copy stays inside the working folder: a name that is absolute, or whose normal form
    // climbs out of the code folder (and so out of the source folder), is refused and logged.
    auto copyable = [&](const std::string& name) {
        if (name.empty()) return false;
        if (!IsAbsoluteName(name) && CPPCode::IsInsideSourceFolder(name)) return true;
        LogError("The file '" + name + "' lies outside the code folder and is not copied.", function, __LINE__);
        return false;
    };
    auto copy = [&](const std::string& name) {
        return copyable(name) && CopyFileCreatingFolder(codeFolder + name, sourceFolder + name);
    };

    // The head: settings of the compiler, access to private members, the user definitions.
    const std::string environment = property("CPP_CG.Configuration.Environment");
    const std::string ideVersion = property("CPP_CG.MSVC.IDEVersion");
    if (environment == "MSVC" &&
        (ideVersion == "VC9" || ideVersion == "VC10" || ideVersion == "VC11" || ideVersion == "VC15"))
        full->WriteString("#define _SECURE_SCL 0\n");
    full->WriteString("// allow to call private and protected operations\n#define private public\n"
                      "#define protected public\n\n");
    full->WriteString("#define __declspec( dllimport )\n\n");
    const std::string userDefinitions =
        IncludeLine(qmxwin::path_join(GetQMXApp()->GetInstallDir(), "LangCppOXF", "includeQMX", "userdefs.h"));
    full->WriteString(userDefinitions);
    full->WriteString("namespace std {};\nusing namespace std;\n");
    full->WriteString(userDefinitions);
    full->WriteString(IncludeLine("omvex.h"));

    std::unique_ptr<QMXTextFile> debug =
        OpenStdioFileForWriting(qmxwin::path_join(CPPExtern::GetWorkingFolder(), "debug.txt"), false, 3);
    auto trace = [&](const std::string& text) {
        if (debug) debug->WriteString(text);
    };
    const std::string mainFile = facade->GetMainFileName(rhapsodyConfiguration);
    const std::string mainImplementation = mainFile + ".cpp";

    // Classes: each implementation file once; the main file comes at the end.
    std::vector<std::string> included;
    auto isIncluded = [&](const std::string& name) {
        return std::find(included.begin(), included.end(), name) != included.end();
    };
    bool flowPorts = false;
    bool proxyPorts = false;
    std::vector<CppClass*> classes;
    configuration->GetClasses(classes, false);
    for (CppClass* entity : classes) {
        if (entity == nullptr) continue;
        trace("Class: " + entity->GetQualifiedName() + "\n" + entity->file + "\n" + codeFolder + "\n");
        if (!entity->inModelCode) {
            trace("NOT IN PATH\n\n");
            continue;
        }
        const std::string implementation = entity->GetSourceFileName(true);
        if (implementation == mainImplementation) continue;
        if (implementation.find("FlowInterface.cpp") != std::string::npos) flowPorts = true;
        for (const char* proxy : {"ProxyOperationInterface.cpp", "ProxyReceptionInterface.cpp",
                                  "ProxyAttributeInterface.cpp", "ProxyFlowPropertyInterface.cpp"})
            if (implementation.find(proxy) != std::string::npos) proxyPorts = true;
        trace("OK\n\n");
        if (isIncluded(implementation)) continue;
        included.push_back(implementation);
        // Neither its folder is created nor its files copied, and it is not included.
        if (!copyable(implementation)) continue;
        std::string folder = NormalizePathSeparators(implementation, "/");
        const std::size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
        if (!folder.empty() && !CreateFolderPath(sourceFolder + folder)) {
            ShowError("Error: Could not create directory " + sourceFolder + folder + ".", function, __LINE__);
            return false;
        }
        if (copy(implementation)) full->WriteString(IncludeLine(implementation));
        copy(entity->GetSourceFileName(false));
    }
    if (flowPorts) {
        copy("FlowPortInterfaces.h");
        copy("FlowPortInterfaces.cpp");
    }
    if (proxyPorts) {
        copy("ProxyPortInterfaces.h");
        copy("ProxyPortInterfaces.cpp");
    }
    for (const char* header : {"ProbatronControl.h", "modcov_instr_header.h"})
        if (IsPlainFilePath(codeFolder + header)) copy(header);
    if (debug) debug->Close();
    debug.reset();

    // Packages: their files are included whether or not the copy succeeded.
    const RPComponentPtr component = facade->GetItsComponent(rhapsodyConfiguration);
    for (const RPModelElementPtr& package : facade->GetScopePackages(rhapsodyConfiguration)) {
        const std::string implementation = facade->GetElementFileName(component, package, 0);
        if (isIncluded(implementation)) continue;
        included.push_back(implementation);
        copy(implementation);
        full->WriteString(IncludeLine(implementation));
        copy(facade->GetElementFileName(component, package, 1));  // its header
    }

    for (const char* name : kOxfSources) full->WriteString(IncludeLine(std::string("oxf/") + name));
    for (const char* name : kSimulationSources) full->WriteString(IncludeLine(std::string("simulation/") + name));
    if (facade->GetInstrumentationMode(rhapsodyConfiguration) != "none") {
        full->WriteString(IncludeLine("aom/aomitem.cpp"));
        full->WriteString(IncludeLine("aom/aombrk.h"));
        full->WriteString(IncludeLine("aom/aomcalls.h"));
    }
    full->WriteString(IncludeLine("ovs.QMXEnv.cpp"));
    full->WriteString(IncludeLine("QMXschedule.cpp"));

    copy(mainImplementation);
    copy(mainFile + ".h");
    included.push_back(mainImplementation);
    if (includeMainFile) full->WriteString(IncludeLine(mainImplementation));
    full->WriteString("OMQueue< const IOxfEvent *> ::OMQueue(bool shouldGrow, int initSize) : m_myQueue(initSize) { }\n\n");
    full->WriteString(IncludeLine("stubConstants_uml.h"));

    // Additional sources are only included; the component's files are copied too, unless they are
    // named absolutely or would leave the code or source folder.
    auto* qmxComponent = dynamic_cast<QMXComponent*>(configuration->GetComponent());
    if (qmxComponent != nullptr)
        for (const std::string& name : ListPieces(qmxComponent->GetAdditionalSources()))
            full->WriteString(IncludeLine(name));
    for (const std::string& name : ListPieces(component ? facade->GetComponentFileNames(component) : std::string())) {
        if (!IsAbsoluteName(name)) {
            if (CPPCode::IsInsideSourceFolder(name))
                copy(name);
            else
                LogError("The component file '" + name + "' lies outside the code folder and is not copied.",
                         function, __LINE__);
        }
        if (name.size() > 4 && name.find(".cpp") == name.size() - 4) full->WriteString(IncludeLine(name));
    }
    return full->Close();
}
