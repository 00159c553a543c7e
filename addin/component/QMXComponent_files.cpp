// The testing component's own list files: the additional headers and sources lists, read together
// with the include paths and source lists of the code-generation configuration and its component,
// and rewritten when the project has moved.
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>
#include <cctype>

namespace {

// The whole text of a list file, its lines joined with nothing between them; "" when the file
// cannot be opened. False when it cannot be opened.
bool ReadJoinedLines(const std::string& path, std::string& text) {
    text.clear();
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(path, true, 3);
    if (!file)
        return false;
    std::string line;
    while (file->ReadString(line))
        text += line;
    file->Close();
    return true;
}

// True when the collected text already holds the entry as one of its ";"-separated entries
// (ignoring case and the blanks around entries).
bool HoldsEntry(const std::string& collected, const std::string& entry) {
    const std::string wanted = Lower(Trim(entry));
    std::size_t start = 0;
    while (start <= collected.size()) {
        std::size_t end = collected.find(';', start);
        if (end == std::string::npos)
            end = collected.size();
        if (Lower(Trim(collected.substr(start, end - start))) == wanted)
            return true;
        start = end + 1;
    }
    return false;
}

// Replaces every occurrence of the marker by the framework root when the entry begins with it
// (also right behind a leading double quote). True when it did.
bool ReplaceFrameworkRoot(std::string& entry, const std::string& marker, QMX2RhapsodyInterface* facade) {
    const bool leading =
        entry.starts_with(marker) ||
        (entry.starts_with('"') && std::string_view(entry).substr(1).starts_with(marker));
    if (!leading)
        return false;
    ReplaceAll(entry, marker, facade != nullptr ? facade->GetOMROOT() : std::string());
    return true;
}

// Appends the entries of the comma-separated list to the collected text, each made a path: an
// absolute entry (a drive letter's ":" or a leading "/") stays, the framework-root markers are
// replaced in include folders, every other entry goes below the base folder.
void CollectEntries(std::string& collected, std::string list, const std::string& baseFolder,
                    bool includeFolders, QMX2RhapsodyInterface* facade) {
    while (!list.empty()) {
        std::string entry = Trim(SplitAtFirst(list, ","));
        const bool absolute = entry.find(':') != std::string::npos || (!entry.empty() && entry[0] == '/');
        if (!absolute) {
            const bool replaced = includeFolders && (ReplaceFrameworkRoot(entry, "$(OMROOT)", facade) ||
                                                     ReplaceFrameworkRoot(entry, "$OMROOT", facade));
            if (!replaced)
                entry = baseFolder + entry;
        }
        if (HoldsEntry(collected, entry))
            continue;
        if (includeFolders && collected.empty())
            collected = entry;
        else
            collected += "; " + entry;
    }
}

}  // namespace

std::string QMXComponent::GetAdditionalHeadersPath() const {
    return qmxwin::path_join(GetDataFolder(), "Additional.Headers.h");
}

std::string QMXComponent::GetAdditionalSourcesPath() const {
    return qmxwin::path_join(GetDataFolder(), "Additional.Sources.h");
}

std::string QMXComponent::GetAdditionalLibrariesPath() const {
    return qmxwin::path_join(GetDataFolder(), "Additional.Libraries.h");
}

std::string QMXComponent::CollectListAndModel(bool includeFolders) {
    std::string collected;
    ReadJoinedLines(includeFolders ? GetAdditionalHeadersPath() : GetAdditionalSourcesPath(), collected);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade != nullptr) {
        const RPConfigurationPtr configuration = GetRhapsodyConfiguration();
        const RPComponentPtr component = configuration ? facade->GetItsComponent(configuration) : nullptr;
        const std::string configurationList = includeFolders
                                                  ? facade->GetConfigurationIncludePath(configuration)
                                                  : facade->GetConfigurationAdditionalSources(configuration);
        CollectEntries(collected, configurationList, facade->GetConfigurationDirectory(configuration) + "/",
                       includeFolders, facade);
        const std::string componentList = includeFolders ? facade->GetComponentIncludePath(component)
                                                         : facade->GetComponentAdditionalSources(component);
        CollectEntries(collected, componentList, facade->GetComponentDirectory(component) + "/",
                       includeFolders, facade);
    }
    if (collected.starts_with("; "))
        collected.erase(0, 2);
    return collected;
}

std::string QMXComponent::GetIncludeDirectories() { return CollectListAndModel(true); }

std::string QMXComponent::GetAdditionalSources() { return CollectListAndModel(false); }

void QMXComponent::SetWrongPathsInSI(const std::string& oldFolder, const std::string& newFolder) {
    WRONG_PATHS_IN_SI = true;
    const std::string oldLower = Lower(oldFolder);
    std::string errors;
    for (const bool headers : {true, false}) {
        const std::string path = headers ? GetAdditionalHeadersPath() : GetAdditionalSourcesPath();
        std::string text;
        if (!ReadJoinedLines(path, text))
            continue;
        // An empty old folder would be found everywhere: there is nothing to replace then.
        if (!oldLower.empty()) {
            std::string lower = Lower(text);
            std::size_t at = lower.find(oldLower);
            while (at != std::string::npos) {
                text.replace(at, oldFolder.size(), newFolder);
                lower = Lower(text);
                // Searching on behind the inserted text: a new folder that holds the old one is
                // not replaced again.
                at = lower.find(oldLower, at + newFolder.size());
            }
        }
        // The list is replaced only by a completely written new text; otherwise it keeps its
        // old one.
        const std::string temp = path + ".tmp";
        bool written = false;
        if (std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(temp, true, 3)) {
            written = file->WriteString(text);
            written = file->Close() && written;
            written = written && qmxwin::file_rename(temp, path) == 0;
            if (!written)
                qmxwin::file_remove(temp);
        }
        if (!written)
            errors += LoadMessage(headers ? 25625 : 25626, "", "", "", path);
    }
    if (errors.empty())
        return;
    errors += LoadMessage(25627);
    ShowOrLogError(errors, "QMXComponent", "SetWrongPathsInSI", __LINE__, "QMXComponent");
}
