// The inputs a prepared output was made from. A stand-in that answers with prepared output (the
// compiler's program, the source parser's entity list, the annotation tool's lists) keeps beside
// it, in "<prepared file>.inputs", one line "<input> <digest>" for each input it was made from, and
// refuses any other input: it never answers one input with another input's output. The record
// covers the inputs, not the prepared output, which may be edited by hand.
//
// Record: lines "<name> <digest>" in the order the stand-in lists its inputs ("absent" for an
// input that did not exist); lines beginning with "#" and empty lines are comments. A name holds
// any text: in the line, a backslash is written "\\", a line feed "\n", a carriage return "\r"
// and a "#" at the name's start "\#", so that no name reads as a comment or breaks the line.
//
// A prepared output answers only through its record: one whose record is missing or cannot be
// read is refused like one made for other inputs (see check).
//
// Digest: two FNV-1a hashes of 64 bits over the input's text, in hexadecimal. Before hashing, the
// text of a source is made independent of where the run lies: the folder of the run (given by the
// stand-in) becomes "@FOLDER@", and an include line that names a file by an absolute path names
// it by its file name.
//
// Preparing: with the environment variable QMX_PREPARE_INPUTS set to a folder, a stand-in checks
// nothing; it writes the record of the inputs it is given into "<that folder>/<Tool>.inputs" and
// does its work as before (examples/prepare-inputs collects the records for the bundled samples).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace input_digest {

// (input name, digest)
using Entry = std::pair<std::string, std::string>;
using Record = std::vector<Entry>;

inline std::string digest_of(std::string_view text) {
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t a = 0xcbf29ce484222325ull;
    std::uint64_t b = 0x84222325cbf29ce4ull;
    for (unsigned char c : text) {
        a = (a ^ c) * kPrime;
        b = (b ^ c) * kPrime;
    }
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return out;
}

inline bool read_text(const std::string& path, std::string& text) {
    std::error_code ec;
    if (path.empty() || std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// The path named by an include line ("#include \"<path>\"", blanks allowed after "#"); false for
// any other line.
inline bool include_path(std::string_view line, std::string& path) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string_view::npos || line.compare(at, 7, "include") != 0) return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string_view::npos || line[at] != '"') return false;
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string_view::npos) return false;
    path = std::string(line.substr(at + 1, end - at - 1));
    return true;
}

// The text independent of where the run lies (see the head of this file).
inline std::string normalized(const std::string& text, const std::string& folder) {
    std::string out;
    out.reserve(text.size());
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(begin, end - begin);
        std::string path;
        if (include_path(line, path) && !path.empty() && path[0] == '/')
            line = "#include \"" + std::filesystem::path(path).filename().string() + "\"\n";
        if (!folder.empty())
            for (std::size_t at = 0; (at = line.find(folder, at)) != std::string::npos; at += 8)
                line.replace(at, folder.size(), "@FOLDER@");
        out += line;
        begin = end;
    }
    return out;
}

// The entry of one input file under its name; "absent" when it cannot be read. A file of lines
// that each stand alone (a goal file: the goals' order is only the order they are searched in)
// is taken in sorted order, so that its digest does not change with the order of its lines.
inline Entry file_entry(const std::string& name, const std::string& path, const std::string& folder,
                        bool unordered = false) {
    std::string text;
    if (!read_text(path, text)) return {name, "absent"};
    text = normalized(text, folder);
    if (unordered) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        text.clear();
        for (const std::string& line : lines) text += line + "\n";
    }
    return {name, digest_of(text)};
}

// The files of a translation unit that lie in one folder: the start file (entered under
// startName), then, depth first in the order of their include lines, the files that its quoted
// includes name in that folder (relative to the including file, or absolutely), each once.
// Included files elsewhere (the framework's, the system's) are not the run's sources.
inline void add_unit(Record& record, const std::string& start, const std::string& startName,
                     const std::string& folder, const std::string& normalizeFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(folder, ec);
    std::vector<std::string> seen;
    struct Walk {
        static void file(Record& record, const fs::path& path, const std::string& name, const fs::path& root,
                         const std::string& normalizeFolder, std::vector<std::string>& seen) {
            std::error_code e;
            const std::string key = fs::weakly_canonical(path, e).string();
            for (const std::string& s : seen)
                if (s == key) return;
            seen.push_back(key);
            record.push_back(file_entry(name, path.string(), normalizeFolder));
            std::string text;
            if (!read_text(path.string(), text)) return;
            std::istringstream lines(text);
            std::string line, included;
            while (std::getline(lines, line)) {
                if (!include_path(line, included) || included.empty()) continue;
                const fs::path target = fs::path(included).is_absolute() ? fs::path(included)
                                                                         : path.parent_path() / included;
                const fs::path canonical = fs::weakly_canonical(target, e);
                if (e || !fs::is_regular_file(canonical, e)) continue;
                const fs::path relative = canonical.lexically_relative(root);
                if (relative.empty() || *relative.begin() == "..") continue;
                file(record, canonical, relative.generic_string(), root, normalizeFolder, seen);
            }
        }
    };
    Walk::file(record, fs::path(start), startName, root, normalizeFolder, seen);
}

// A name as a record line holds it (see the head of this file).
inline std::string escaped_name(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (i == 0 && c == '#') out += "\\#";
        else out += c;
    }
    return out;
}

inline std::string unescaped_name(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Reads a record; false when the file cannot be read.
inline bool read_record(const std::string& path, Record& record) {
    std::string text;
    if (!read_text(path, text)) return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.rfind(' ');
        if (space == std::string::npos) record.emplace_back(unescaped_name(line), "");
        else record.emplace_back(unescaped_name(line.substr(0, space)), line.substr(space + 1));
    }
    return true;
}

inline bool write_record(const std::string& path, const std::string& comment, const Record& record) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "# " << comment << "\n";
    for (const Entry& e : record) out << escaped_name(e.first) << ' ' << e.second << '\n';
    return static_cast<bool>(out.flush());
}

// The first input, in the order of the inputs given, whose digest differs from the record's (an
// input the record lacks differs), then the first input of the record that was not given; empty
// when they agree.
inline std::string first_difference(const Record& recorded, const Record& given) {
    for (const Entry& e : given) {
        bool same = false;
        for (const Entry& r : recorded)
            if (r.first == e.first) same = r.second == e.second;
        if (!same) return e.first;
    }
    for (const Entry& r : recorded) {
        bool found = false;
        for (const Entry& e : given) found = found || e.first == r.first;
        if (!found) return r.first;
    }
    return {};
}

// The folder of QMX_PREPARE_INPUTS; empty when it is not set.
inline std::string prepare_folder() {
    const char* folder = std::getenv("QMX_PREPARE_INPUTS");
    return folder != nullptr ? std::string(folder) : std::string();
}

// What the stand-in finds about its prepared output: whether it may be used, else why not.
struct Verdict {
    std::string differs;   // the name of the first input that differs from the record
    std::string noRecord;  // the record's path, when it is missing or cannot be read
    bool usable() const { return differs.empty() && noRecord.empty(); }
};

// What the stand-in does with its inputs: the prepared output may be used when its record agrees
// or when the inputs are being prepared (then the record is written); a record that is missing or
// cannot be read (a folder in its place) answers nothing, as a prepared output without a record
// could have been made from any inputs. The record lies beside the output in "<prepared>.inputs".
// The inputs are compared in the order given: the first that differs is the one named.
inline Verdict check(const std::string& tool, const std::string& prepared, const Record& given) {
    const std::string folder = prepare_folder();
    if (!folder.empty()) {
        write_record(folder + "/" + tool + ".inputs",
                     "The inputs that " + tool + "'s prepared output was made from (written by " + tool + ")",
                     given);
        return {};
    }
    Record recorded;
    const std::string record = prepared + ".inputs";
    if (!read_record(record, recorded)) return Verdict{{}, record};
    return Verdict{first_difference(recorded, given), {}};
}

// The cause a stand-in gives for a verdict that is not usable: "<what> <prepared> ..." and what to do.
inline std::string refusal(const std::string& what, const std::string& prepared, const Verdict& verdict,
                           const std::string& differs) {
    if (!verdict.noRecord.empty())
        return what + " " + prepared + " has no readable record of the inputs it was made from (" +
               verdict.noRecord + "), so it answers no input; prepare it with its record, see examples/road/README.md";
    return what + " " + prepared + " was made for other sources (" + differs +
           " differs); prepare one for these, see examples/road/README.md";
}

}  // namespace input_digest
