// Applicability of a configuration for test generation, and the facade's changes to the model
// (sequence diagrams, additional sources).
#include "QMX2RhapsodyInterface_internal.h"

#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "win_naming.h"
#include "win_path.h"

#include <cctype>
#include <unordered_set>

using namespace qmxfacade;

// ---- Applicability -----------------------------------------------------------------------------------

namespace {

// The caller passes its own __LINE__, so the log entry points at the check that failed and not at
// this helper. The text in etc goes into the loaded message: the configuration's path, or the
// script's path for 26014.
void ReportApplicability(int id, const std::string& etc, int line) {
    AddMessageToLog(CreateLogMessage(LoadMessage(id, "", "", "", etc), MessageSeverity::ERROR,
                                     MessageCriticality::MEDIUM, kModule, "CheckQMXApplicability",
                                     line, kSourceFile, MessageVisibility::USER, 0));
}

}  // namespace

// Accepts a C++ configuration whose environment is Cygwin, or MSVC with a listed IDE version and
// the framework's build script in place. Each refusal logs an error before false is returned.
bool QMX2RhapsodyInterface::CheckQMXApplicability(RPConfigurationPtr configuration) {
    RPModelElementPtr element = RPQuery<IRPModelElement>(configuration);
    bool ok = true;
    // A wrong language only clears ok, so control still runs to the end: a non-C++ configuration
    // gets 26013 and then 26012.
    if (Lower(GetComponentLanguage(configuration)) != "c++") {
        ReportApplicability(26013, GetFullPathName(element), __LINE__);
        ok = false;
    }
    const std::string environment =
        GetPropertyValue(element, "CPP_CG.Configuration.Environment");
    if (ok && environment == "MSVC") {
        const std::string version = GetPropertyValue(element, "CPP_CG.MSVC.IDEVersion");
        if (version == "VC9" || version == "VC10" || version == "VC11" || version == "VC15") {
            // The framework's build script for the compiler; batch files are shell scripts here.
            const std::string script = qmxwin::path_join(
                GetOMROOT() + "/etc", qmxwin::script_name("msvcmake.bat"));
            // Returning from inside this test keeps the general message 26012 from following the
            // more exact 26014.
            if (!FileOrFolderExists(script)) {
                ReportApplicability(26014, script, __LINE__);
                return false;
            }
            return true;
        }
    } else if (ok && environment == "Cygwin") {
        return true;
    }
    // Reached for a wrong language, for another environment, and for MSVC with a version outside
    // the list, such as "VC12".
    ReportApplicability(26012, GetFullPathName(element), __LINE__);
    return false;
}

bool QMX2RhapsodyInterface::CheckQMXApplicabilityByName(const std::string& configurationName) {
    auto configuration = Query<IRPConfiguration>(FindConfigurationByName(configurationName));
    if (!configuration)
        return false;
    return CheckQMXApplicability(configuration);
}

bool QMX2RhapsodyInterface::IsValidPathName(const std::string& path) {
    // The loop alone would accept "A::", because nothing is left to test once "A" is split off.
    // The test for a trailing ':' refuses it.
    if (path.empty() || path.back() == ':')
        return false;
    std::string rest = path;
    while (!rest.empty()) {
        const std::string part = SplitAtFirst(rest, "::");
        // An empty part comes from a leading or doubled separator, as in "::A" or "A::::B".
        if (part.empty())
            return false;
        // isalpha and isalnum are undefined for negative values, so the character is made unsigned
        // first. A single colon, as in "A:B", stays inside the part and fails the character test
        // below.
        unsigned char first = static_cast<unsigned char>(part[0]);
        if (!std::isalpha(first) && first != '_')
            return false;
        for (char c : part) {
            unsigned char u = static_cast<unsigned char>(c);
            if (!std::isalnum(u) && u != '_')
                return false;
        }
    }
    return true;
}

// ---- Model changes -----------------------------------------------------------------------------------

namespace {

// An element that is not a unit, or whose flag cannot be read, counts as writable.
bool IsReadOnlyUnit(const RPModelElementPtr& element) {
    auto unit = Query<IRPUnit>(element);
    int readOnly = 0;
    return unit && RPSucceeded(unit->isReadOnly(&readOnly)) && readOnly != 0;
}

}  // namespace

// Returns 1 when the diagrams are gone or there was nothing to delete, 0 when the host fails to
// delete, -1 for a read-only package and -2 for a read-only diagram. An empty name means the
// diagrams of the package and of its sub-packages.
int QMX2RhapsodyInterface::DeleteSequenceDiagrams(const std::string& name,
                                                  const std::string& packagePath) {
    auto package = Query<IRPPackage>(FindElementByKey("Package|" + packagePath));
    if (!package)
        return 1;
    if (IsReadOnlyUnit(RPQuery<IRPModelElement>(package)))
        return -1;
    if (!name.empty()) {
        RPModelElementPtr diagram =
            FindElementByKey("SequenceDiagram|" + packagePath + "::" + name);
        if (!diagram)
            return 1;
        if (IsReadOnlyUnit(diagram))
            return -2;
        return RPSucceeded(diagram->deleteFromProject()) ? 1 : 0;
    }
    RPCollectionPtr diagrams;
    if (RPFailed(package->getSequenceDiagrams(&diagrams)))
        diagrams.reset();
    // The value 1 doubles as the sign to go on. After the first refusal or failure the remaining
    // items are passed over, but diagrams deleted before it stay deleted.
    int result = 1;
    ForEachItem(diagrams, [&](const RPUnknownPtr& item) {
        if (result != 1 || !Query<IRPSequenceDiagram>(item))
            return;
        auto diagram = RPQuery<IRPModelElement>(item);
        if (IsReadOnlyUnit(diagram))
            result = -2;
        else if (RPFailed(diagram->deleteFromProject()))
            result = 0;
    });
    if (result != 1)
        return result;
    RPCollectionPtr packages;
    if (RPFailed(package->getPackages(&packages)))
        packages.reset();
    ForEachItem(packages, [&](const RPUnknownPtr& item) {
        if (result != 1)
            return;
        // The sub-package is looked up again by its full path, so its own read-only test runs too
        // and a -1 from it ends the whole deletion.
        if (auto sub = Query<IRPPackage>(item))
            result = DeleteSequenceDiagrams("", GetFullPathName(RPQuery<IRPModelElement>(sub)));
    });
    return result;
}

// Appends the names, separated by '|', that are not listed yet. With "a.cpp, b.cpp" present,
// "b.cpp|c.cpp" gives "a.cpp, b.cpp,c.cpp,".
bool QMX2RhapsodyInterface::AddConfigurationAdditionalSources(RPConfigurationPtr configuration,
                                                              const std::string& names) {
    if (!configuration)
        return true;
    std::string sources = GetConfigurationAdditionalSources(configuration);
    // The listed entries, split at "," and trimmed of blanks.
    std::unordered_set<std::string> listed;
    {
        std::string rest = sources;
        while (!rest.empty()) {
            std::string entry = SplitAtFirst(rest, ",");
            std::size_t b = entry.find_first_not_of(" \t");
            std::size_t e = entry.find_last_not_of(" \t");
            if (b != std::string::npos)
                listed.insert(entry.substr(b, e - b + 1));
        }
    }
    if (!sources.empty())
        sources += ",";
    std::string rest = names;
    bool more = !rest.empty();
    while (more) {
        more = rest.find('|') != std::string::npos;
        std::string name = SplitAtFirst(rest, "|");
        // The insert also records the new name, so a name given twice in the same call is added
        // once.
        if (name.empty() || !listed.insert(name).second)
            continue;
        sources += name + ",";
    }
    configuration->setAdditionalSources(sources);
    return true;
}

// Looks for the nearest element on the path that can be found, starting with the full path, and
// tests its unit. If that does not show it to be read-only, the project's state decides.
bool QMX2RhapsodyInterface::IsElementReadOnly(const std::string& metaClass,
                                              const std::string& path) {
    std::string current = path;
    RPModelElementPtr found = FindElementByKey(metaClass + "|" + current);
    while (!found && !current.empty()) {
        std::size_t k = current.rfind(':');
        // Drops the last part with both colons of its separator: in "A::B::C" the last ':' is at
        // 5, and cutting to length 4 leaves "A::B".
        if (k == std::string::npos)
            current.clear();
        else
            current.resize(k == 0 ? 0 : k - 1);
        found = FindElementByKey(metaClass + "|" + current);
    }
    if (found && IsReadOnlyUnit(found))
        return true;
    return IsProjectReadOnly();
}

// Moves a diagram out of the way by giving it a free name. The results have the same meaning as in
// DeleteSequenceDiagrams, and a missing package or diagram counts as success.
int QMX2RhapsodyInterface::RenameExistingSequenceDiagram(const std::string& name,
                                                         const std::string& packagePath) {
    RPModelElementPtr package = FindElementByKey("Package|" + packagePath);
    if (!package)
        return 1;
    if (IsReadOnlyUnit(package))
        return -1;
    if (name.empty())
        return 1;
    const std::string prefix = "SequenceDiagram|" + packagePath + "::";
    RPModelElementPtr diagram = FindElementByKey(prefix + name);
    if (!diagram)
        return 1;
    if (IsReadOnlyUnit(diagram))
        return -2;
    std::string free;
    // Counts up from 0 to the first unused name: if "Seq_0" exists and "Seq_1" does not, "Seq"
    // becomes "Seq_1".
    for (unsigned long n = 0;; ++n) {
        free = name + "_" + std::to_string(n);
        if (!FindElementByKey(prefix + free))
            break;
    }
    return RPSucceeded(diagram->setName(free)) ? 1 : 0;
}
