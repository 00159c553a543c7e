// The include options of the C++ tools and the framework include folders.
//
// The installation holds the framework include folder of each compiler-environment kind scrambled:
// byte i of an installed file is byte i of the header combined by exclusive or with byte i modulo
// 16 of the framework key. Each run of the source parser and the source-annotation tool copies the
// folder of its kind into the working folder, descrambling it on the way.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "ui_message_box.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>
#include <dirent.h>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace cppextern;

namespace {

// Builds the "-I" options of a run and fills the include folder that one of them names.
// AddIncludeOptions stores the environment kind in environmentKind_, and CopyIncludeFolders reads
// it from there, so the options must be built before the copy. Both look the kind up in the same
// table, which keeps the folder named in the option and the folder filled by the copy the same.
// The copy walks the installed tree recursively, recreates links as links and descrambles file
// contents; a file or link that fails is logged as a warning and the rest is still copied.
constexpr std::size_t kKeySize = 16;

// One row per environment kind. includeFolder names the folder both under LangCppOXF in the
// installation and in the working folder; osconfig is relative to LangCppOXF.
struct KindFolders {
    const char* kind;
    const char* includeFolder;
    const char* osconfig;
};
constexpr KindFolders kKinds[] = {
    {"NET", "includeNET", "osconfig/win32"},     {"NET10", "includeNET10", "osconfig/win32"},
    {"NET11", "includeNET11", "osconfig/win32"}, {"NET15", "includeNET15", "osconfig/win32"},
    {"Cygwin", "includeCygwin", "osconfig/Cygwin"},
};

// The comparison is exact, including case. For an unknown kind the result is null:
// AddIncludeOptions then leaves out the kind's folder and falls back to osconfig/win32, and
// CopyIncludeFolders copies nothing.
const KindFolders* FoldersOf(const std::string& kind) {
    for (const KindFolders& k : kKinds)
        if (kind == k.kind) return &k;
    return nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One entry of a ";"-list as a folder: white space and double quotes around it removed, and the
// separators at its end (a lone "/" stays the root).
std::string CleanFolderEntry(std::string entry) {
    auto trimRight = [&](auto pred) {
        while (!entry.empty() && pred(entry.back())) entry.pop_back();
    };
    auto trimLeft = [&](auto pred) {
        std::size_t n = 0;
        while (n < entry.size() && pred(entry[n])) ++n;
        entry.erase(0, n);
    };
    // The order matters: outer blanks hide the quotes, and the quotes hide trailing separators.
    // With blanks around it, "C:\inc\" in quotes loses first the blanks, then the quotes, then the
    // last backslash, leaving C:\inc.
    trimRight(IsBlank);
    trimLeft(IsBlank);
    trimLeft([](char c) { return c == '"'; });
    trimRight([](char c) { return c == '"'; });
    trimRight(IsBlank);
    while (entry.size() > 1 && (entry.back() == '\\' || entry.back() == '/')) entry.pop_back();
    // The loop above stops at one character, so a lone backslash is still here; emptied, it is
    // dropped by FolderEntries.
    if (entry == "\\") entry.clear();
    return entry;
}

// Splits at semicolons and keeps order and duplicates, but drops entries that are empty after
// cleaning: "a;;b/;" gives "a" and "b".
std::vector<std::string> FolderEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::string rest = list;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        entries.push_back(CleanFolderEntry(rest.substr(0, semicolon)));
        rest = semicolon == std::string::npos ? std::string() : rest.substr(semicolon + 1);
    }
    entries.erase(std::remove(entries.begin(), entries.end(), std::string()), entries.end());
    return entries;
}

bool FolderExists(const std::string& folder) { return PathExists(qmxwin::path_join(folder, "*.*")); }

}  // namespace

const char* CPPExtern::DefaultFrameworkKey() { return "RhapQMX:LangOXF1"; }

std::string CPPExtern::FrameworkKeyPath() {
    return qmxwin::path_join(GetInstallRoot(), "config", "framework.key");
}

// Falls back to the built-in key when the file cannot be opened or does not hold exactly 16 bytes.
// Only the second case sets wrongSize, so an absent key file counts as normal.
std::string CPPExtern::GetFrameworkKey(bool* wrongSize) {
    if (wrongSize != nullptr) *wrongSize = false;
    if (UniqueFile file{qmxwin::file_open(FrameworkKeyPath(), "rb")}) {
        // The spare byte exposes a file that is too long: 16 characters and a line end read as 17
        // bytes, which is not kKeySize.
        char buffer[kKeySize + 1];
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n == kKeySize) return std::string(buffer, kKeySize);
        if (wrongSize != nullptr) *wrongSize = true;
    }
    return DefaultFrameworkKey();
}

// Returns false only if the user answers No to the question about missing folders; the options
// have been added by then in either case. Without ask, missing additional folders are skipped
// silently.
bool CPPExtern::AddIncludeOptions(Configuration configuration, const std::string& additionalIncludes, bool ask) {
    std::string answer = GetIncludeFolder(configuration);
    // The answer has the form kind|folders: "Cygwin|/a;/b" gives the kind "Cygwin" and the list
    // "/a;/b". Without a bar the whole text is the kind and the list is empty.
    const std::size_t bar = answer.find('|');
    environmentKind_ = answer.substr(0, bar);
    const std::string systemFolders = bar == std::string::npos ? std::string() : answer.substr(bar + 1);

    std::string missing;
    for (const std::string& folder : FolderEntries(additionalIncludes)) {
        if (FolderExists(folder))
            AddOption("-I", folder);
        else if (ask)
            missing += LoadMessage(25837, "", "", "", folder);
    }
    const std::string root = GetInstallRoot();
    const std::string frameworkRoot = qmxwin::path_join(root, "LangCppOXF") + "/";
    AddOption("-I", qmxwin::path_join(GetWorkingFolder(), "src") + "/");
    AddOption("-I", qmxwin::path_join(frameworkRoot, "includeQMX"));
    const KindFolders* kind = FoldersOf(environmentKind_);
    // This folder gets its content from CopyIncludeFolders, so the option is added without testing
    // that the folder exists.
    if (kind != nullptr) AddOption("-I", qmxwin::path_join(GetWorkingFolder(), kind->includeFolder));
    AddOption("-I", frameworkRoot);
    AddOption("-I", qmxwin::path_join(frameworkRoot, "aom"));
    AddOption("-I", qmxwin::path_join(frameworkRoot, "oxf"));
    AddOption("-I", qmxwin::path_join(frameworkRoot, kind != nullptr ? kind->osconfig : "osconfig/win32"));
    for (const std::string& folder : FolderEntries(systemFolders))
        if (FolderExists(folder)) AddOption("-I", folder);
    AddOption("-I", qmxwin::path_join(GetFrameworkRoot(), "Profiles"));

    if (!missing.empty() && ask) {
        qmxui::MessageBoxRequest request;
        request.text = missing + LoadMessage(25838);
        request.buttons = qmxui::Buttons::YesNo;
        request.icon = qmxui::Icon::Question;
        request.default_answer = qmxui::Answer::Yes;
        // Any answer other than No continues the run.
        return qmxui::message_box(request) != qmxui::Answer::No;
    }
    return true;
}

int CPPExtern::CopyIncludeFolders() {
    if (const KindFolders* kind = FoldersOf(environmentKind_)) {
        // A key file of another size (a line end an editor added, say) descrambles every copy
        // wrongly: the copy goes on with the built-in key, but says so once.
        bool wrongSize = false;
        // Called only for the flag; CopySingleFile fetches the key again for itself. Testing here
        // gives one warning per run instead of one per file.
        GetFrameworkKey(&wrongSize);
        if (wrongSize)
            LogWarning(LoadMessage(25892, "", "", "", FrameworkKeyPath()), "CopyIncludeFolders", __LINE__);
        CopyFolder(qmxwin::path_join(GetInstallRoot(), "LangCppOXF", kind->includeFolder),
                   qmxwin::path_join(GetWorkingFolder(), kind->includeFolder), true);
    }
    return 1;
}

// Creates the target first, so a source that cannot be opened still leaves an empty target folder.
// Files already in the target that have no counterpart in the source stay. The result is 0 in
// every case; failures show only in the log.
int CPPExtern::CopyFolder(const std::string& source, const std::string& target, bool descramble) {
    CreateFolderPath(target);
    DIR* dir = ::opendir(source.c_str());
    if (dir == nullptr) return 0;
    // The names are collected and the directory closed before anything is copied, so that the
    // recursion does not hold one open directory per level.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes copies and warnings come in the same order each
    // time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string from = qmxwin::path_join(source, name);
        const std::string to = qmxwin::path_join(target, name);
        struct stat info {};
        // lstat looks at the link itself: with stat, a link to a parent folder would be entered
        // and copied without end. An entry that cannot be examined goes to CopySingleFile.
        const bool known = ::lstat(from.c_str(), &info) == 0;
        if (known && S_ISLNK(info.st_mode))
            CopyLink(from, to);
        else if (known && S_ISDIR(info.st_mode))
            CopyFolder(from, to, descramble);
        else
            CopySingleFile(from, to, descramble);
    }
    return 0;
}

// Recreates the link with its text unchanged, so a relative link resolves from its new place in
// the target tree.
int CPPExtern::CopyLink(const std::string& source, const std::string& target) {
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlink(source.c_str(), text.data(), text.size());
    if (n < 0) {
        LogWarning(LoadMessage(25027, "", "", "", source), "CopyLink", __LINE__);
        return 1;
    }
    // readlink adds no terminating null; its result is the length of the text.
    text.resize(static_cast<std::size_t>(n));
    // What stands under the name in the target is replaced, as a copied file replaces it.
    ::unlink(target.c_str());
    if (::symlink(text.c_str(), target.c_str()) != 0) {
        LogWarning(LoadMessage(25025, "", "", "", target), "CopyLink", __LINE__);
        return 1;
    }
    return 0;
}

int CPPExtern::CopySingleFile(const std::string& source, const std::string& target, bool descramble) {
    UniqueFile in{qmxwin::file_open(source, "rb")};
    if (!in) {
        std::fprintf(stderr, "\nError opening %s for reading\n", source.c_str());
        LogWarning(LoadMessage(25027, "", "", "", source), "CopySingleFile", __LINE__);
        return 1;
    }
    struct stat info {};
    const std::size_t size = ::fstat(fileno(in.get()), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    UniqueFile out{qmxwin::file_open(target, "wb")};
    if (!out) {
        std::fprintf(stderr, "\nError opening %s for writing\n", target.c_str());
        LogWarning(LoadMessage(25025, "", "", "", target), "CopySingleFile", __LINE__);
        return 1;
    }
    std::string bytes(size, '\0');
    // Cuts the buffer to what was really read, so a short read leaves no null bytes at the end of
    // the copy.
    bytes.resize(std::fread(bytes.data(), 1, size, in.get()));
    if (descramble) {
        const std::string key = GetFrameworkKey();
        // The key position restarts with each file and wraps after 16 bytes: byte 18 uses key byte
        // 2. Applying the same exclusive or twice gives the original byte back, so scrambling and
        // descrambling are one operation.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % kKeySize]);
    }
    if (!WriteAndClose(std::move(out), bytes)) {
        LogWarning(LoadMessage(25025, "", "", "", target), "CopySingleFile", __LINE__);
        return 1;
    }
    return 0;
}
