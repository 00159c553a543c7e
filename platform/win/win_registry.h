// The registry: a small text file of keys and values whose path is a setting.
//
// The file holds keys under two roots, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT, one section a key:
//
//   # a comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Korvex\Rhapsody QMX\3.10.4]
//   Path=/opt/qmx/install
//   [HKEY_CLASSES_ROOT\RhapQMX.QMXUserPlugin]
//   @=QMXUserPlugin Class
//
// A key is a backslash path below its root; "@" names the key's default value; a value runs from
// the first "=" to the end of the line, kept as it stands. Keys and value names compare without
// regard to letter case. Every key's parents exist too. Empty lines and lines beginning with "#"
// or ";" are skipped.
//
// The file is the one set by set_registry_file, else the one the environment variable
// QMX_REGISTRY names; without either the registry is empty and cannot be written. A file that
// does not exist reads as an empty registry; a file that cannot be read or holds a bad line reads
// as empty for the add-in, and registry_check says why.
//
// The operations answer the platform's error numbers: 0 success, 2 (not found: no such key or
// value), 5 (access denied: no file, or a write that failed), 87 (invalid parameter: a key, value
// name or text that the file cannot hold, see registry_set_value). Writing rewrites the whole file
// through a temporary file beside it and a rename, so a failed write leaves the file as it was.
// All operations are serialised by one lock.
#pragma once

#include <string>
#include <vector>

namespace qmxwin {

enum class RegistryRoot { LocalMachine, ClassesRoot };

inline constexpr long kRegistryOk = 0;
inline constexpr long kRegistryNotFound = 2;
inline constexpr long kRegistryAccessDenied = 5;
inline constexpr long kRegistryInvalidParameter = 87;

// The registry file in force: "" restores the environment's choice (QMX_REGISTRY).
void set_registry_file(const std::string& path);
std::string registry_file();

// True when the file in force (if any) can be read and holds only good lines; else false with
// "FILE: cannot be read" or "FILE:N: what is wrong" in *error.
bool registry_check(std::string* error);

// 0 when the key exists, else 2.
long registry_open_key(RegistryRoot root, const std::string& key);
// The value of that name ("" or "@": the default value). 2 when the key or the value is missing.
long registry_read_value(RegistryRoot root, const std::string& key, const std::string& name,
                         std::string* value);
// The names of the key's direct subkeys, in the file's order.
std::vector<std::string> registry_subkeys(RegistryRoot root, const std::string& key);

// Creates the key with its missing parents (nothing when it exists); 87 for a key holding a line
// break.
long registry_create_key(RegistryRoot root, const std::string& key);
// Sets a value, creating the key with its parents. A value name must read back as itself: one
// beginning with "#", ";" or "[" (after blanks), holding "=", or with blanks at either end is
// refused with 87, as is a line break in the key, the name or the text; the file stays as it was.
long registry_set_value(RegistryRoot root, const std::string& key, const std::string& name,
                        const std::string& value);
// Removes the key with its subkeys and values; 2 when it does not exist.
long registry_delete_key(RegistryRoot root, const std::string& key);

// Test hook: after `after` more successful writes, every write fails with the error number
// (nothing is written); an error of 0 removes the fault.
void set_registry_write_fault(long error, int after = 0);

}  // namespace qmxwin
