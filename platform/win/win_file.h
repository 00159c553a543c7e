// Files and folders as the system's file helpers use them: opening, copying, deleting and
// creating, each reporting the operating system's error number. A test can make every operation on
// a chosen path fail with a chosen error number (set_file_fault), so that failures such as a
// denied access can be tested also where the tests run with full rights, and can let a stream open
// and then fail its writes (set_write_fault), as on a full disk.
#pragma once

#include <cstdio>
#include <string>

namespace qmxwin {

// As fopen; returns null with errno set on failure.
std::FILE* file_open(const std::string& path, const char* mode);

// Opens for reading and writing, creating the file when missing and keeping its content;
// positioned at the start. Null with errno set on failure.
std::FILE* file_open_update(const std::string& path);

// Copies a file's content, replacing an existing target. 0, or the error number.
int file_copy(const std::string& from, const std::string& to);

// Deletes a file (a symbolic link itself, never its target). 0, or the error number.
int file_remove(const std::string& path);

// Renames a file, replacing an existing target. 0, or the error number.
int file_rename(const std::string& from, const std::string& to);

// Renames a folder. Unlike file_rename it never replaces anything: an existing target gives
// EEXIST. 0, or the error number.
int folder_rename(const std::string& from, const std::string& to);

// True for the error numbers that mean the access was refused (EACCES, EPERM, EBUSY): a file or
// folder that the user or another program holds, the case that is worth asking to try again.
bool is_access_denied(int error);

// Removes an empty folder. 0, or the error number.
int folder_remove(const std::string& path);

// Creates one folder (its parent must exist). 0, or the error number.
int folder_create(const std::string& path);

// Test hook: every operation above on exactly this path fails with the error number (for a copy,
// when the source or the target is the path). An error of 0 removes the fault.
void set_file_fault(const std::string& path, int error);
// Test hook: a stream opened for writing or updating on exactly this path (file_open with "w", "a"
// or "+", file_open_update) opens, then fails every write and its close with the error number. An
// error of 0 removes the fault.
void set_write_fault(const std::string& path, int error);
// Test hook: opening exactly this path for reading only (file_open without "w", "a" or "+")
// fails with the error number; writing, renaming and removing it still work. An error of 0
// removes the fault.
void set_read_fault(const std::string& path, int error);
// Removes every fault of all kinds.
void clear_file_faults();

}  // namespace qmxwin
