/*
 * Reads the host, user and system names through POSIX calls and turns a null or empty result into
 * no value. Each query first checks one atomic flag, through which a test can force failure from
 * another thread.
 */
#include "win_system.h"

#include <atomic>
#include <cstdlib>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace qmxwin {
namespace {

std::atomic<bool> g_fail{false};

std::optional<std::string> non_empty(const char* s) {
    if (s == nullptr || *s == '\0') return std::nullopt;
    return std::string(s);
}

}  // namespace

std::optional<std::string> computer_name() {
    if (g_fail.load()) return std::nullopt;
    char buf[256] = {};
    // One byte is held back from the call, so the zero-filled buffer stays terminated even when
    // the name is cut short.
    if (gethostname(buf, sizeof buf - 1) != 0) return std::nullopt;
    return non_empty(buf);
}

std::optional<std::string> user_name() {
    if (g_fail.load()) return std::nullopt;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may answer -1 when it knows no limit; 16384 bytes are then used.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr) {
        if (auto name = non_empty(found->pw_name)) return name;
    }
    if (auto name = non_empty(std::getenv("USER"))) return name;
    return non_empty(std::getenv("LOGNAME"));
}

std::optional<std::string> os_release_name() {
    if (g_fail.load()) return std::nullopt;
    utsname u{};
    if (uname(&u) != 0 || u.sysname[0] == '\0') return std::nullopt;
    std::string name = u.sysname;
    if (u.release[0] != '\0') name += std::string(" ") + u.release;
    return name;
}

void set_system_names_fail(bool fail) { g_fail.store(fail); }

}  // namespace qmxwin
