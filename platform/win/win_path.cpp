/*
 * Joins and splits paths as plain text at the last separator; nothing is resolved or looked up.
 */
#include "win_path.h"

namespace qmxwin {

std::string path_join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != kPathSeparator) out.push_back(kPathSeparator);
    out.append(name);
    return out;
}

std::string path_file_name(std::string_view path) {
    // The whole path is the name when it holds no separator; "a/b/" gives an empty name.
    const auto pos = path.rfind(kPathSeparator);
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string path_folder(std::string_view path) {
    const auto pos = path.rfind(kPathSeparator);
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos));
}

}  // namespace qmxwin
