#include "QMXFileUtil.h"

#include "QMXErrorHandler.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_clock.h"
#include "win_file.h"
#include "win_path.h"

#include <cerrno>
#include <dirent.h>
#include <vector>
#include <fnmatch.h>
#include <sys/stat.h>

namespace {

constexpr std::int64_t kRetryWaitMs = 500;

void AddErrorText(const std::string& text) {
    if (QMXErrorHandler* handler = GetErrorHandler()) handler->AddError(text);
}

// Loads the text with the path as "%ETC" and the error number in place of the first "%EC". The
// number goes in before the path, so that a path that itself contains "%EC" is shown unchanged.
std::string PathErrorText(int id, const std::string& path, int error) {
    std::string text = LoadMessage(id, "", "", "", "%ETC");  // every placeholder but "%ETC" filled
    const auto pos = text.find("%EC");
    if (pos != std::string::npos) text.replace(pos, 3, IntToString(error));
    ReplaceAll(text, "%ETC", path);
    return text;
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The entries of a folder other than "." and "..", in the file system's order; empty when the
// folder cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// A folder entry that is a folder itself; a symbolic link never counts as a folder.
bool IsRealFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// How an opening helper opens its file; null with errno set on failure.
using OpenFn = std::FILE* (*)(const std::string& path);

std::FILE* OpenRead(const std::string& path) { return qmxwin::file_open(path, "r"); }
std::FILE* OpenWrite(const std::string& path) { return qmxwin::file_open(path, "w"); }
std::FILE* OpenAppend(const std::string& path) {
    std::FILE* f = qmxwin::file_open_update(path);
    if (f != nullptr) std::fseek(f, 0, SEEK_END);
    return f;
}

// Asks Retry or Cancel with the text of that id; true for Retry.
bool AskRetry(const std::string& path, int id) {
    qmxui::MessageBoxRequest question;
    question.text = LoadMessage(id, "", "", "", path);
    question.buttons = qmxui::Buttons::RetryCancel;
    question.icon = qmxui::Icon::Warning;
    // Without a user, a Retry default would ask forever.
    question.default_answer = qmxui::Answer::Cancel;
    return qmxui::message_box(question) == qmxui::Answer::Retry;
}

// The shared opening loop: create the folder (when asked), try, retry 500 ms apart (not after the
// application's stop), then ask.
// message_id(errno of the last attempt) gives the text of the question.
std::FILE* OpenWithRetries(const std::string& path, bool silent, int retries, bool create_folder,
                           OpenFn open, int (*message_id)(int error)) {
    if (create_folder) CreateFolderPath(qmxwin::path_folder(path));
    for (;;) {
        errno = 0;
        if (std::FILE* f = open(path)) return f;
        const int error = errno;
        // After the application's stop nobody waits for a file that is not there yet: what a
        // stopped program did not write, it never will.
        if (retries >= 1 && !qmxui::application_stop_requested()) {
            qmxwin::clock_sleep_ms(kRetryWaitMs);
            --retries;
            continue;
        }
        if (silent) return nullptr;
        if (!AskRetry(path, message_id(error))) return nullptr;
    }
}

int ReadMessage(int) { return 25027; }
int AppendMessage(int) { return 25026; }
int WriteMessage(int) { return 25025; }
int WriteObjectMessage(int error) { return error == EACCES || error == EPERM ? 25024 : 25025; }

std::unique_ptr<QMXTextFile> Wrap(std::FILE* f, const std::string& path) {
    return f ? std::make_unique<QMXTextFile>(f, path) : nullptr;
}

bool ReadLimitedLine(std::FILE* file, std::string& line, std::size_t max_chars) {
    line.clear();
    if (file == nullptr) return false;
    int c = EOF;
    bool any = false;
    while (line.size() < max_chars && (c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (c == '\n' || c == EOF) {
        // The line ended (LF or the end of the file): a CR right before it is part of the end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return any;
    }
    // A line of exactly the maximum length: take its end too, so that it gives no empty line. A
    // CR LF or a CR at the end of the file right behind the line is that end, and the line keeps
    // a CR of its own; a LF alone ends it, and a CR of its own before that LF belongs to the end.
    c = std::getc(file);
    if (c == '\r') {
        const int next = std::getc(file);
        if (next != '\n' && next != EOF) {
            std::ungetc(next, file);
            std::ungetc(c, file);
        }
    } else if (c == '\n' || c == EOF) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
    } else {
        std::ungetc(c, file);
    }
    return any;
}

}  // namespace

// ---- QMXTextFile ----

QMXTextFile::QMXTextFile(std::FILE* stream, std::string path) : stream_(stream), path_(std::move(path)) {}

QMXTextFile::~QMXTextFile() { Close(); }

bool QMXTextFile::ReadString(std::string& line) {
    line.clear();
    if (stream_ == nullptr) return false;
    int c;
    bool any = false;
    while ((c = std::getc(stream_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

bool QMXTextFile::WriteString(std::string_view text) {
    if (stream_ == nullptr) return false;
    return std::fwrite(text.data(), 1, text.size(), stream_) == text.size();
}

void QMXTextFile::SeekToBegin() {
    if (stream_ != nullptr) std::fseek(stream_, 0, SEEK_SET);
}

void QMXTextFile::SeekToEnd() {
    if (stream_ != nullptr) std::fseek(stream_, 0, SEEK_END);
}

void QMXTextFile::Flush() {
    if (stream_ != nullptr) std::fflush(stream_);
}

bool QMXTextFile::Close() {
    if (stream_ == nullptr) return true;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed;
}

// ---- Paths and folders ----

bool PathExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    if (path.back() == '/') {
        // A folder given with its separator exists when the folder does, also when it is empty.
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (::lstat(path.c_str(), &st) == 0) return true;
    const std::string name = qmxwin::path_file_name(path);
    if (!HasWildcard(name)) return false;

    std::string folder = qmxwin::path_folder(path);
    if (folder.empty()) folder = path.front() == '/' ? "/" : ".";
    const std::string pattern = name == "*.*" ? "*" : name;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        if (::fnmatch(pattern.c_str(), e->d_name, 0) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool CreateFolderPath(const std::string& path) {
    if (PathExists(path)) return true;
    std::string parent = path;
    SplitAtLastChar(parent, '/');
    if (parent.empty()) {
        if (path.empty() || path.front() != '/') return false;
        parent = "/";  // an absolute path below the root
    }
    if (!CreateFolderPath(parent)) return false;
    if (PathExists(path)) return true;
    return qmxwin::folder_create(path) == 0 || IsRealFolder(path);
}

bool CopyFolder(const std::string& source, const std::string& target) {
    if (!CreateFolderPath(target)) {
        AddErrorText(LoadMessage(25022, "", "", "", target));
        return false;
    }
    bool result = true;
    for (const std::string& name : FolderEntries(source)) {
        const std::string from = qmxwin::path_join(source, name);
        const std::string to = qmxwin::path_join(target, name);
        if (IsRealFolder(from)) {
            if (!CopyFolder(from, to)) return false;
            continue;
        }
        if (int error = qmxwin::file_copy(from, to)) {
            result = false;
            AddErrorText(PathErrorText(25023, from, error));
        }
    }
    return result;
}

bool DeleteFolderContents(const std::string& folder) {
    // A link in place of the folder is never followed: it goes itself, what it names stays.
    if (IsSymbolicLink(folder)) {
        if (int error = qmxwin::file_remove(folder)) {
            AddErrorText(PathErrorText(25021, folder, error));
            return false;
        }
        return true;
    }
    bool result = true;
    for (const std::string& name : FolderEntries(folder)) {
        const std::string path = qmxwin::path_join(folder, name);
        if (IsRealFolder(path)) {
            DeleteFolderContents(path);
            if (int error = qmxwin::folder_remove(path)) {
                result = false;
                AddErrorText(PathErrorText(25020, path, error));
            }
            continue;
        }
        if (int error = qmxwin::file_remove(path)) {
            result = false;
            AddErrorText(PathErrorText(25021, path, error));
        }
    }
    return result;
}

bool AskRetryWriting(const std::string& path, int error) { return AskRetry(path, WriteObjectMessage(error)); }

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool RemoveFolderTree(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (S_ISDIR(st.st_mode)) {
        DeleteFolderContents(folder);
        if (int error = qmxwin::folder_remove(folder)) {
            AddErrorText(PathErrorText(25020, folder, error));
            return false;
        }
        return true;
    }
    // A link (to a folder or not) or a file: only this entry goes.
    if (int error = qmxwin::file_remove(folder)) {
        AddErrorText(PathErrorText(25021, folder, error));
        return false;
    }
    return true;
}

bool RemoveFolderTreeWhole(const std::string& folder) {
    if (!IsRealFolder(folder))
        return RemoveFolderTree(folder);  // missing, a link or a file: gone in one step
    int error = 0;
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = folder + ".deleting" + (n > 0 ? IntToString(n) : std::string());
        error = qmxwin::folder_rename(folder, aside);
        if (error == 0) {
            RemoveFolderTree(aside);
            return true;
        }
        if (error != EEXIST && error != ENOTEMPTY)
            break;  // only a taken name is worth another one
    }
    AddErrorText(PathErrorText(25020, folder, error));
    return false;
}

std::string DtdPathBeside(const std::string& document) {
    const std::string name = qmxwin::path_file_name(document);
    std::string stem = name;
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.resize(dot);
    std::string dtd = stem + ".dtd";
    if (dtd == name)
        dtd = name + ".dtd";
    return qmxwin::path_join(qmxwin::path_folder(document), dtd);
}

bool CopyFileCreatingFolder(const std::string& source, const std::string& target) {
    CreateFolderPath(qmxwin::path_folder(target));
    return qmxwin::file_copy(source, target) == 0;
}

// ---- Opening helpers ----

std::FILE* FOpenForReading(const std::string& path, bool silent, int retries) {
    return OpenWithRetries(path, silent, retries, true, OpenRead, ReadMessage);
}

std::FILE* FOpenForWriting(const std::string& path, bool silent, int retries) {
    return OpenWithRetries(path, silent, retries, true, OpenWrite, WriteMessage);
}

std::unique_ptr<QMXTextFile> OpenStdioFileForReading(const std::string& path, bool silent, int retries) {
    return Wrap(OpenWithRetries(path, silent, retries, false, OpenRead, ReadMessage), path);
}

std::unique_ptr<QMXTextFile> OpenStdioFileForWriting(const std::string& path, bool silent, int retries) {
    return Wrap(OpenWithRetries(path, silent, retries, true, OpenWrite, WriteObjectMessage), path);
}

std::unique_ptr<QMXTextFile> OpenStdioFileForAppending(const std::string& path, bool silent, int retries) {
    return Wrap(OpenWithRetries(path, silent, retries, true, OpenAppend, AppendMessage), path);
}

std::string NormalizePathSeparators(std::string path, const std::string& separator) {
    if (path.empty()) return path;
    const std::string with = separator.empty() ? std::string(1, qmxwin::kPathSeparator) : separator;
    for (const char* sep : {"\\", "/"}) {
        if (with != sep) ReplaceAll(path, sep, with);
    }
    return path;
}

// ---- Helpers for paths with either separator ----

bool FileOrFolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(NormalizePathSeparators(path).c_str(), &st) == 0;
}

bool IsFolderPath(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(NormalizePathSeparators(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::FILE* file = qmxwin::file_open(path, "rb");
    if (file == nullptr)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

bool IsPlainFilePath(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(NormalizePathSeparators(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFilePath(const std::string& path) {
    return !path.empty() && qmxwin::file_remove(NormalizePathSeparators(path)) == 0;
}

bool MakeUniqueFileName(std::string& path) {
    const std::string base = NormalizePathSeparators(path);
    for (int n = 0; n <= 999; ++n) {
        std::string candidate = base + "_" + IntToString(n);
        if (!FileOrFolderExists(candidate)) {
            path = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool ReadFileLine(std::FILE* file, std::string& line) { return ReadLimitedLine(file, line, 299); }

bool ReadLongFileLine(std::FILE* file, std::string& line) { return ReadLimitedLine(file, line, 4999); }

namespace {

std::vector<std::string> NonEmptyLines(const std::string& path) {
    std::vector<std::string> lines;
    std::FILE* file = qmxwin::file_open(path, "r");
    if (file == nullptr)
        return lines;
    std::string line;
    while (ReadLongFileLine(file, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

}  // namespace

std::string ErrorFileLines(const std::string& path, std::size_t most) {
    const std::vector<std::string> lines = NonEmptyLines(path);
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < most; ++i)
        text += "\n\t" + lines[i];
    if (lines.size() > most)
        text += "\n\t... and " + std::to_string(lines.size() - most) + " more lines";
    return text;
}

bool HoldsOnlyRefusals(const std::string& path) {
    const std::vector<std::string> lines = NonEmptyLines(path);
    for (const std::string& line : lines)
        if (line.find(" runs here: ") == std::string::npos)
            return false;
    return !lines.empty();
}
