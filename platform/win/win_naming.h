// Naming rules of programs, loadable modules and scripts on this platform. The system names its
// programs and modules the Windows way ("Trelwick.exe", "Sarnol.dll", "run.bat"); these functions
// give the names under which they exist here: a program without ".exe", a module "libX.so", a
// batch file a POSIX shell script "x.sh" run by /bin/sh. This is the one place that knows them.
#pragma once

#include <string>
#include <string_view>

namespace qmxwin {

// "Trelwick.exe" -> "Trelwick"; a name without ".exe" is returned as it is.
std::string program_name(std::string_view windows_name);

// "Sarnol.dll" -> "libSarnol.so"; "rhapqmx" -> "librhapqmx.so"; an existing "lib*.so" stays.
std::string module_name(std::string_view windows_name);

// "x.bat" or "x.cmd" -> "x.sh"; a name without those endings gets ".sh" appended unless it has it.
std::string script_name(std::string_view windows_name);

// The interpreter that runs a script made by script_name.
inline constexpr const char* kScriptShell = "/bin/sh";

}  // namespace qmxwin
