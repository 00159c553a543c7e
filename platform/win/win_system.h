// Names of the machine, the user and the operating system, as reports and logs show them.
// Each function returns an empty optional when the name cannot be read; callers choose their own
// fallback text. Tests can make every call fail with set_system_names_fail.
#pragma once

#include <optional>
#include <string>

namespace qmxwin {

// The computer's network name (gethostname).
std::optional<std::string> computer_name();

// The login name of the user running the process: the password entry of the effective user,
// else the environment's USER or LOGNAME.
std::optional<std::string> user_name();

// The operating system's name and release as uname gives them, e.g. "Linux 6.1.0-18-amd64".
std::optional<std::string> os_release_name();

// Test hook: while set, every function above returns no name.
void set_system_names_fail(bool fail);

}  // namespace qmxwin
