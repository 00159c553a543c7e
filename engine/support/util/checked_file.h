/* A file written under a temporary name (the final name + ".tmp") and renamed to its final name
 * only when every write and the close succeeded, so that a failed write (a full disk, a folder
 * that cannot be written) never leaves a cut file under the final name.
 *
 *   CheckedFile out(path);
 *   if (!out.open()) ...;
 *   std::fputs(text, out.get());
 *   if (!out.commit()) ...;   // false: nothing under either name, errno says why
 *
 * A file that is never committed is removed when the object goes.
 */
#pragma once

#include <cstdio>
#include <string>

class CheckedFile {
public:
    explicit CheckedFile(std::string path, const char* mode = "wb");
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    bool open() const { return file_ != nullptr; }
    std::FILE* get() const { return file_; }
    const std::string& path() const { return path_; }
    // Checks the stream, closes it and renames it; false (and the temporary removed) on any failure.
    bool commit();

private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};

// Writes the whole text to path through a CheckedFile; false when any step failed.
bool write_file_checked(const std::string& path, const std::string& text, const char* mode = "wb");
