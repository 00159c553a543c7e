// What the C++ tool stand-ins (Brasken, Dastrel, Vellorin) share: the options file the add-in
// writes, the error output, and the copies that stand in for the tools' real work.
//
// Options file: one token a line, LF or CRLF ends. A key for which the tool's slot function gives
// a string takes the next line as its value (a missing last value reads as empty); the values of
// "--report" are also collected in order. Any other line beginning with "-" is a flag of the tool
// or an unknown one, and ignored; every other line is positional, and the last one is the source.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tool_stand_in {

// The options every stand-in reads.
struct CommonOptions {
    std::string source;
    std::string cppOutput;
    std::string errorOutput;
    std::string configXml;
    std::vector<std::string> reports;
    bool haveSource = false;
};

inline bool read_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// slot(key, ignored) answers where a key's value goes (&ignored for a key whose value is not
// used), or nullptr for a line that is not a value key.
template <class Slot>
bool read_options(const char* path, CommonOptions& o, Slot slot) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string token;
    while (read_line(in, token)) {
        std::string ignored;
        if (std::string* target = slot(token, ignored)) {
            std::string value;
            read_line(in, value);
            *target = value;
            if (token == "--report") o.reports.push_back(value);
        } else if (!token.empty() && token[0] == '-') {
            // A flag of the tool or an unknown one: nothing to do.
        } else {
            o.source = token;
            o.haveSource = true;
        }
    }
    return true;
}

inline void append_line(const std::string& file, const std::string& line) {
    if (file.empty()) return;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line << '\n';
}

inline bool readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return !path.empty() && static_cast<bool>(in) && !std::filesystem::is_directory(path);
}

// Whether the two names lead to one existing file (an output that names the tool's own input).
inline bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

// Whether an output names one of the tool's inputs. Such an output is left as it is: neither
// removed, emptied nor overwritten (it is that input already).
inline bool names_input(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (same_file(input, output)) return true;
    return false;
}

// Copies source to target (its folders created); with an absent or unreadable source, an empty
// target. No target, or a target that is the source itself: nothing to write (opening the target
// for writing would empty the source).
inline bool copy_file(const std::string& source, const std::string& target) {
    if (target.empty() || same_file(source, target)) return true;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    if (readable(source)) {
        std::ifstream in(source, std::ios::binary);
        if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
    }
    return static_cast<bool>(out.flush());
}

// A failed run: "<source>:1: error: <reason>" on standard error and, with an empty line after it,
// in the error output; exit status 1.
inline int fail(const CommonOptions& o, const std::string& reason) {
    const std::string block = o.source + ":1: error: " + reason;
    std::fprintf(stderr, "%s\n", block.c_str());
    append_line(o.errorOutput, block);
    append_line(o.errorOutput, "");
    return 1;
}

}  // namespace tool_stand_in
