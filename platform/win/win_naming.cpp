/*
 * Turns Windows file names into the names used on this platform, by text alone: no function looks
 * at the disk. Endings are matched without regard to letter case. Only the module rule separates
 * the folder from the last component, because its "lib" prefix belongs in front of the file's own
 * name.
 */
#include "win_naming.h"

#include "win_text.h"

namespace qmxwin {
namespace {

// Splits a path into its folder part (with the trailing separator) and its last component.
std::pair<std::string_view, std::string_view> split(std::string_view path) {
    // Both separators count, so a path written the Windows way splits as well.
    const auto pos = path.find_last_of("/\\");
    if (pos == std::string_view::npos) return {std::string_view(), path};
    return {path.substr(0, pos + 1), path.substr(pos + 1)};
}

}  // namespace

std::string program_name(std::string_view windows_name) {
    if (ends_with_no_case(windows_name, ".exe")) windows_name.remove_suffix(4);
    return std::string(windows_name);
}

std::string module_name(std::string_view windows_name) {
    auto [folder, base] = split(windows_name);
    if (ends_with_no_case(base, ".dll")) base.remove_suffix(4);
    std::string out(folder);
    // The size test keeps a bare "lib" from counting as a finished name.
    if (base.substr(0, 3) == "lib" && base.size() > 3 && ends_with_no_case(base, ".so")) {
        out.append(base);
        return out;
    }
    // "plugins\Sarnol.dll" has become folder "plugins\" and base "Sarnol", which gives
    // "plugins\libSarnol.so".
    out.append("lib").append(base).append(".so");
    return out;
}

std::string script_name(std::string_view windows_name) {
    if (ends_with_no_case(windows_name, ".bat") || ends_with_no_case(windows_name, ".cmd")) {
        windows_name.remove_suffix(4);
    } else if (ends_with_no_case(windows_name, ".sh")) {
        return std::string(windows_name);
    }
    return std::string(windows_name) + ".sh";
}

}  // namespace qmxwin
