// Path helpers. The system builds every path from a folder and a file name; on this platform the
// separator is "/". All joins go through path_join so that no caller builds a path by hand.
#pragma once

#include <string>
#include <string_view>

namespace qmxwin {

inline constexpr char kPathSeparator = '/';

// Joins a folder and a name with one separator. An empty folder gives the name alone; a folder
// that already ends in a separator gets none added. The name is taken as it is.
std::string path_join(std::string_view folder, std::string_view name);

// Joins any number of parts left to right with path_join.
template <typename... Rest>
std::string path_join(std::string_view a, std::string_view b, std::string_view c, Rest... rest) {
    return path_join(path_join(a, b), c, rest...);
}

// The last component of a path (the text after the last separator).
std::string path_file_name(std::string_view path);

// The path without its last component and without the separator before it ("" when none).
std::string path_folder(std::string_view path);

}  // namespace qmxwin
