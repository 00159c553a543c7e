// Small operations of the generation driver that no step of a run calls: a line after the
// constructor notifications of a class's generated files, and the code names of classes.
#include "CPPInterface.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXTextUtil.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>

namespace {

// The class part of the qualified name of a member definition that the line opens, "::" written
// as "@": for "Pkg::A::A(int x) :" it is "Pkg@A". A definition starts in the line's first column
// and holds "::" and "(" but no ";" (its "{" may follow on a later line). Empty for other lines.
std::string DefinitionClass(const std::string& line) {
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line.find("::") == std::string::npos ||
        line.find('(') == std::string::npos || line.find(';') != std::string::npos)
        return "";
    std::string name = Trim(line.substr(0, line.find('(')), " \t");
    const std::size_t blank = name.find_last_of(" \t*&");
    if (blank != std::string::npos) name = name.substr(blank + 1);
    const std::size_t last = name.rfind("::");
    if (last == std::string::npos) return "";
    name = name.substr(0, last);
    ReplaceAll(name, "::", "@");
    return name;
}

}  // namespace

bool CPPInterface::InsertLineAfterConstructorNotify(RPModelElementPtr classElement, const std::string& line) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr || configuration_ == nullptr || !classElement) return false;
    const RPConfigurationPtr rhapsodyConfiguration = configuration_->GetRhapsodyConfiguration();
    const RPComponentPtr component = facade->GetItsComponent(rhapsodyConfiguration);
    if (!component) return false;
    const std::string folder = facade->GetConfigurationDirectory(rhapsodyConfiguration);
    const std::string codeName = GetClassCodeName(classElement);
    bool done = true;
    // The header, then the source file.
    for (int header : {1, 0}) {
        const std::string file = qmxwin::path_join(folder, facade->GetElementFileName(component, classElement, header));
        const std::string copy = file + ".tmp";
        if (qmxwin::file_copy(file, copy) != 0) {
            done = false;
            continue;
        }
        std::unique_ptr<QMXTextFile> in = OpenStdioFileForReading(copy, false, 3);
        std::unique_ptr<QMXTextFile> out = in ? OpenStdioFileForWriting(file, false, 3) : nullptr;
        if (!in || !out) {
            qmxwin::file_remove(copy);
            done = false;
            continue;
        }
        // The constructor's notification is its first line that carries both markers, on the
        // opening line or after it.
        std::string text;
        bool inClassMember = false;
        bool written = true;
        while (in->ReadString(text)) {
            written = out->WriteString(text + "\n") && written;
            const std::string opened = DefinitionClass(text);
            if (!opened.empty()) inClassMember = opened == codeName;
            if (inClassMember && text.find("NOTIFY_") != std::string::npos &&
                text.find("_CONSTRUCTOR") != std::string::npos) {
                written = out->WriteString(line + "\n") && written;
                inClassMember = false;
            }
        }
        in->Close();
        in.reset();
        if (out->Close() && written) {
            qmxwin::file_remove(copy);
        } else {
            // A file written half is no file: the copy goes back in its place.
            out.reset();
            qmxwin::file_rename(copy, file);
            done = false;
        }
    }
    return done;
}

std::string CPPInterface::GetClassCodeName(RPModelElementPtr element) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr || !element) return "";
    std::string rest = facade->GetFullPathName(element);
    std::string path;
    std::string name;
    bool inPackages = true;
    while (!rest.empty()) {
        const std::string segment = SplitAtFirst(rest, "::");
        path += (path.empty() ? "" : "::") + segment;
        if (inPackages && facade->FindElementByKey("Package|" + path)) {
            name += (name.empty() ? "" : "@") + segment;
            continue;
        }
        inPackages = false;
        if (!facade->FindElementByKey("Class|" + path)) break;
        name += (name.empty() ? "" : "@") + segment;
    }
    const RPModelElementPtr owner = facade->GetOwner(element);
    const std::string ownerKind = owner ? facade->GetMetaClass(owner) : std::string();
    if (ownerKind != "Class" && ownerKind != "Package") name += "_C";
    return name;
}

std::string CPPInterface::CodeNameToPath(std::string name) {
    ReplaceAll(name, "@", "::");
    ReplaceAll(name, "_C:", ":");
    ReplaceAll(name, "_C[", "[");
    if (name.ends_with("_C")) name.resize(name.size() - 2);
    return name;
}

bool CPPInterface::IsOwnedByNonPackage(RPModelElementPtr element) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr || !element) return false;
    RPModelElementPtr owner = facade->GetOwner(element);
    while (owner && facade->GetMetaClass(owner) == "Object") owner = facade->GetOwner(owner);
    return owner && facade->GetMetaClass(owner) != "Package";
}

int CPPInterface::CountChar(const std::string& text, char c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}
