// File and folder helpers: every caller gets the same behaviour. The folder of a file is created
// on demand; opening is retried, 500 ms apart, and when it still fails the user is asked Retry or
// Cancel unless the caller wants silence; copying and clearing folders collect their failures in
// the error handler instead of stopping at the first one. Paths use "/" as separator.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A text file opened by the OpenStdioFile helpers; closes itself when deleted. Lines are read
// with LF or CRLF ends and written as given.
class QMXTextFile {
public:
    QMXTextFile(std::FILE* stream, std::string path);
    ~QMXTextFile();
    QMXTextFile(const QMXTextFile&) = delete;
    QMXTextFile& operator=(const QMXTextFile&) = delete;

    // The next line without its end; false at the end of the file when nothing was left.
    bool ReadString(std::string& line);
    // Writes the text as it is; false on a write error.
    bool WriteString(std::string_view text);
    void SeekToBegin();
    void SeekToEnd();
    void Flush();
    // Closes the file; false when the close failed (data still buffered could not be written).
    bool Close();
    bool IsOpen() const { return stream_ != nullptr; }
    const std::string& GetFilePath() const { return path_; }
    std::FILE* GetStream() const { return stream_; }

private:
    std::FILE* stream_;
    std::string path_;
};

// True when a file or folder of that name exists. A path ending in "/" asks for a folder (also an
// empty one); a wildcard ("*", "?") in the last part asks whether any entry of the folder matches
// ("*.*" matches every entry), unless an entry of exactly that name exists.
bool PathExists(const std::string& path);

// The file's bytes as they stand; none when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Creates the folder and every missing folder above it; true when it exists afterwards. A relative
// path without "/" is never created (true only when it already exists).
bool CreateFolderPath(const std::string& path);

// Copies every file and subfolder of source into target (created when missing), replacing files.
// Failures go to the error handler (texts 25022, 25023); false when any file was not copied. A
// failing subfolder stops the copy of its folder.
bool CopyFolder(const std::string& source, const std::string& target);

// Deletes everything inside the folder; the folder itself stays. Failures go to the error handler
// (texts 25020, 25021); false when anything remains. Symbolic links are deleted, never followed;
// a link in place of the folder itself is removed (what it names stays as it was).
bool DeleteFolderContents(const std::string& folder);

// Removes the folder with everything inside it; true when it is gone (also when it never
// existed). A symbolic link is removed itself, never followed: what it names stays as it was. A
// plain file of that name is removed too. Failures go to the error handler as for
// DeleteFolderContents.
bool RemoveFolderTree(const std::string& folder);

// Removes the folder as RemoveFolderTree does, but a real folder is first renamed aside (a free
// name beside it: "<folder>.deleting", "<folder>.deleting1", ...) and only then emptied, so that a
// folder that cannot leave its place keeps every file. False, with nothing touched, when the
// rename fails (text 25020 for the folder). True once the folder has left its place: what cannot be
// removed of the renamed folder is reported as RemoveFolderTree does and stays under that name.
bool RemoveFolderTreeWhole(const std::string& folder);

// True when the path names a symbolic link (whatever it points to, or nothing).
bool IsSymbolicLink(const std::string& path);

// The path of the DTD that goes beside an exported document: its folder, its file name without
// extension, and ".dtd" ("out/result.xml" -> "out/result.dtd"). When that would be the document
// itself (a document named "x.dtd"), the whole name followed by ".dtd" ("out/x.dtd.dtd").
std::string DtdPathBeside(const std::string& document);

// Copies a file, creating the target's folder first and replacing an existing target; true on
// success. Reports nothing.
bool CopyFileCreatingFolder(const std::string& source, const std::string& target);

// The opening helpers. retries is the number of further attempts after the first, 500 ms apart;
// after them a non-silent call asks Retry (one more attempt, again asking on failure) or Cancel
// (null). All but OpenStdioFileForReading create the file's folder first. The caller owns the
// result.
std::FILE* FOpenForReading(const std::string& path, bool silent, int retries);
std::FILE* FOpenForWriting(const std::string& path, bool silent, int retries);
std::unique_ptr<QMXTextFile> OpenStdioFileForReading(const std::string& path, bool silent, int retries);
// Created or emptied.
std::unique_ptr<QMXTextFile> OpenStdioFileForWriting(const std::string& path, bool silent, int retries);
// Read and write, created when missing, content kept, positioned at its end.
std::unique_ptr<QMXTextFile> OpenStdioFileForAppending(const std::string& path, bool silent, int retries);

// Asks the user, as the opening helpers do when a file cannot be opened for writing (the error
// decides the text), whether to try again: true for Retry, false for Cancel (also headless).
bool AskRetryWriting(const std::string& path, int error);

// Replaces every "\" and "/" that differs from the separator by it; an empty separator means "/".
std::string NormalizePathSeparators(std::string path, const std::string& separator = "");

// Helpers for paths given with either separator (turned to "/" first). An empty path gives false.
bool FileOrFolderExists(const std::string& path);
bool IsFolderPath(const std::string& path);
bool IsPlainFilePath(const std::string& path);
// Deletes a file; true on success.
bool DeleteFilePath(const std::string& path);
// Appends "_" and the first number from 0 to 999 for which no file or folder exists; false (path
// unchanged) when all are taken.
bool MakeUniqueFileName(std::string& path);
// One line of at most 299 (ReadFileLine) or 4999 (ReadLongFileLine) characters without its line
// end; a longer line comes in pieces. False at the end of the file when nothing was left.
bool ReadFileLine(std::FILE* file, std::string& line);
bool ReadLongFileLine(std::FILE* file, std::string& line);

// A tool's error file for a message: its lines that are not empty, each after "\n\t", at most
// `most` of them and then how many more there are. The tools write these files into the run's
// working folder, which the add-in empties when it closes: a message that only named the file
// would point at nothing.
std::string ErrorFileLines(const std::string& path, std::size_t most = 20);
// Whether the file holds lines and every one of them is a tool's refusal of its inputs ("<tool>:
// no ... runs here: <why>", possibly after "<file>:<line>: error: "): it then tells why a tool did
// not run, not an error in the model's code.
bool HoldsOnlyRefusals(const std::string& path);
