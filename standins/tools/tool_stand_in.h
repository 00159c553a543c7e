// What the tool stand-ins share: the command line and the options file the system writes, the
// error output, and the copies that stand in for the tools' real work. Brasken, Dastrel and
// Vellorin read their options with read_options (below); Tovari and Trelwick, whose lines differ,
// with read_option_lines.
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

// Reads an options file line by line: a line for which takes_value answers true takes the next
// line as its value (a missing last value reads as empty), and both go to on_value; every other
// line goes to on_line. False when the file cannot be opened.
template <class TakesValue, class OnValue, class OnLine>
bool read_option_lines(const char* path, TakesValue takes_value, OnValue on_value, OnLine on_line) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string token;
    while (read_line(in, token)) {
        if (takes_value(token)) {
            std::string value;
            read_line(in, value);
            on_value(token, value);
        } else {
            on_line(token);
        }
    }
    return true;
}

// slot(key, ignored) answers where a key's value goes (&ignored for a key whose value is not
// used), or nullptr for a line that is not a value key.
template <class Slot>
bool read_options(const char* path, CommonOptions& o, Slot slot) {
    std::string ignored;
    std::string* target = nullptr;
    return read_option_lines(
        path,
        [&](const std::string& token) {
            target = slot(token, ignored);
            return target != nullptr;
        },
        [&](const std::string& token, const std::string& value) {
            *target = value;
            if (token == "--report") o.reports.push_back(value);
        },
        [&o](const std::string& token) {
            // A line beginning with "-" is a flag of the tool or an unknown one: nothing to do.
            if (!token.empty() && token[0] == '-') return;
            o.source = token;
            o.haveSource = true;
        });
}

// The options file named on the command line, which must be exactly "--options_file <path>";
// otherwise null, after the usage line "usage: <tool> --options_file <path>" on standard error
// (the caller then exits with status 2).
inline const char* options_file_argument(int argc, char** argv, const char* tool) {
    if (argc == 3 && std::string(argv[1]) == "--options_file") return argv[2];
    std::fprintf(stderr, "usage: %s --options_file <path>\n", tool);
    return nullptr;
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

// The start of a tool that reads its options with read_options: the command line, the options
// file, then each "--report" text appended as a line to the error output. 0 when o holds the
// options; otherwise the exit status, after a line on standard error: 2 for a wrong command line
// (the usage line), 1 for an options file that cannot be read.
template <class Slot>
int start(int argc, char** argv, const char* tool, CommonOptions& o, Slot slot) {
    const char* path = options_file_argument(argc, argv, tool);
    if (path == nullptr) return 2;
    if (!read_options(path, o, slot)) {
        std::fprintf(stderr, "%s: cannot read the options file %s\n", tool, path);
        return 1;
    }
    for (const std::string& report : o.reports) append_line(o.errorOutput, report);
    return 0;
}

// What a source tool (Dastrel, Vellorin) leaves for the model compiler: "--cpp_output" a copy of
// the source and beside it "<cpp_output>.ovs" and "<cpp_output>.ovs.inputs", copies of the prepared
// program "<source>.ovs" and of its record when they exist. An output that names one of the inputs
// (the source, the target configuration, the prepared program, its record) is that input already:
// it is neither removed nor written.
class SourceCopy {
public:
    explicit SourceCopy(const CommonOptions& o)
        : o_(o), program_(o.source + ".ovs"), record_(program_ + ".inputs"),
          inputs_{o.source, o.configXml, program_, record_} {}

    // Removes the output unless it is empty or names an input.
    void remove(const std::string& output) const {
        std::error_code ec;
        if (!output.empty() && !names_input(output, inputs_)) std::filesystem::remove(output, ec);
    }

    // Removes the three outputs (a failed run never leaves older ones behind).
    void remove_outputs() const {
        if (o_.cppOutput.empty()) return;
        for (const std::string& output : {o_.cppOutput, o_.cppOutput + ".ovs", o_.cppOutput + ".ovs.inputs"})
            remove(output);
    }

    // Copies from to the output; an output that names an input counts as written.
    bool write(const std::string& from, const std::string& to) const {
        return names_input(to, inputs_) || copy_file(from, to);
    }

    // The checks (the source and the target configuration can be read, an output is named), then
    // the program, its record and the source last. 0, or fail's status with the outputs removed.
    int run() const {
        if (!o_.haveSource || !readable(o_.source)) return fail(o_, "cannot read the source file");
        if (!readable(o_.configXml))
            return fail(o_, "cannot read the target configuration '" + o_.configXml + "'");
        if (o_.cppOutput.empty()) return fail(o_, "no output file given");

        if (readable(program_) && !write(program_, o_.cppOutput + ".ovs"))
            return fail(o_, "cannot write '" + o_.cppOutput + ".ovs'");
        if (readable(record_) && !write(record_, o_.cppOutput + ".ovs.inputs")) {
            remove_outputs();
            return fail(o_, "cannot write '" + o_.cppOutput + ".ovs.inputs'");
        }
        if (!write(o_.source, o_.cppOutput)) {
            remove_outputs();
            return fail(o_, "cannot write '" + o_.cppOutput + "'");
        }
        return 0;
    }

private:
    const CommonOptions& o_;
    const std::string program_;
    const std::string record_;
    const std::vector<std::string> inputs_;
};

}  // namespace tool_stand_in
