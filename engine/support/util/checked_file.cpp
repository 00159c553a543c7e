/*
 * Collects output in a temporary file that commit renames into place. A null file_ means the open
 * failed or commit has run, so the destructor has nothing left to undo.
 */
#include "checked_file.h"

#include <utility>

CheckedFile::CheckedFile(std::string path, const char* mode) : path_(std::move(path)), temporary_(path_ + ".tmp") {
    file_ = std::fopen(temporary_.c_str(), mode);
}

CheckedFile::~CheckedFile() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    std::remove(temporary_.c_str());
}

bool CheckedFile::commit() {
    if (file_ == nullptr) return false;
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // A separate statement, so that the stream is closed even when the flush failed.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (written && closed && std::rename(temporary_.c_str(), path_.c_str()) == 0) return true;
    std::remove(temporary_.c_str());
    return false;
}

bool write_file_checked(const std::string& path, const std::string& text, const char* mode) {
    CheckedFile out(path, mode);
    if (!out.open()) return false;
    // On a short write the destructor of out closes and removes the temporary.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out.get()) != text.size()) return false;
    return out.commit();
}
