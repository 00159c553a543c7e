// Rewriting the program text in place, and the patch for interface objects.
#include "env_program_patch.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine_errors.h"
#include "read_line.h"
#include "win_file.h"

namespace {

void report_rewrite_failure(const std::string& path, int error) {
    std::string reason = error != 0 ? std::strerror(error) : "write error";
    errorcontainer_add("cannot rewrite the program file " + path + ": " + reason);
}

// The interface classes and their patterns. A pattern holds the class name K up to three times
// between fixed texts; instead of searching the line once per class, each occurrence of a fixed
// head is followed by a check, for every distinct name length, of the structure around K and a
// lookup of K. This finds exactly the occurrences of the patterns, at a cost that does not grow
// with the number of classes.
class InterfacePatterns {
public:
    explicit InterfacePatterns(const InterfaceDescription& description) {
        std::unordered_set<std::size_t> lengths;
        for (const auto& entry : description.classObjects) {
            names_.insert(entry.first);
            if (lengths.insert(entry.first.size()).second) lengths_.push_back(entry.first.size());
        }
    }

    bool empty() const { return names_.empty(); }

    // Any constructor pattern in the text after "FCTBEGIN|".
    bool constructor(std::string_view rest) const {
        // NORM|MEMBER|OOREF|K||K::K||
        if (any_after(rest, "NORM|MEMBER|OOREF|", [this](std::string_view s) {
                for (std::size_t n : lengths_) {
                    if (s.size() < 3 * n + 6) continue;
                    const std::string_view k = s.substr(0, n);
                    if (s.substr(n, 2) == "||" && s.substr(n + 2, n) == k && s.substr(2 * n + 2, 2) == "::" &&
                        s.substr(2 * n + 4, n) == k && s.substr(3 * n + 4, 2) == "||" && known(k))
                        return true;
                }
                return false;
            }))
            return true;
        // NORM|MEMBER|OOVOID||K::K#
        return any_after(rest, "NORM|MEMBER|OOVOID||", [this](std::string_view s) {
            for (std::size_t n : lengths_) {
                if (s.size() < 2 * n + 3) continue;
                const std::string_view k = s.substr(0, n);
                if (s.substr(n, 2) == "::" && s.substr(n + 2, n) == k && s[2 * n + 2] == '#' && known(k)) return true;
            }
            return false;
        });
    }

    // Any destructor pattern: NORM|MEMBER|OOVOID||K::~DESTRUCTOR# or NORM|VIRT|OOVOID||K::~DESTRUCTOR#.
    bool destructor(std::string_view rest) const {
        const auto named = [this](std::string_view s) {
            static constexpr std::string_view kTail = "::~DESTRUCTOR#";
            for (std::size_t n : lengths_) {
                if (s.size() >= n + kTail.size() && s.substr(n, kTail.size()) == kTail && known(s.substr(0, n)))
                    return true;
            }
            return false;
        };
        return any_after(rest, "NORM|MEMBER|OOVOID||", named) || any_after(rest, "NORM|VIRT|OOVOID||", named);
    }

private:
    bool known(std::string_view name) const { return names_.count(name) != 0; }

    // True when test accepts the text after some occurrence of head.
    template <typename Test>
    static bool any_after(std::string_view text, std::string_view head, const Test& test) {
        for (std::size_t at = text.find(head); at != std::string_view::npos; at = text.find(head, at + 1)) {
            if (test(text.substr(at + head.size()))) return true;
        }
        return false;
    }

    std::unordered_set<std::string_view> names_;  // views of the description's keys
    std::vector<std::size_t> lengths_;
};

constexpr std::string_view kLoadObject = "OOLOADI|LOC_0\n";
constexpr std::string_view kCallAdd =
    "OOCALLSTATIC|OOVOID||checkInterfaceAdd#\";;checkInterfaceAdd\".\"void\".*\"void\"#||OOREF|OOVOID\n";
constexpr std::string_view kCallRemove =
    "OOCALLSTATIC|OOVOID||checkInterfaceRemove#\";;checkInterfaceRemove\".\"void\".*\"void\"#||OOREF|OOVOID\n";

void put(std::string_view text, std::FILE* out) { std::fwrite(text.data(), 1, text.size(), out); }

void patch_lines(const InterfacePatterns& patterns, std::FILE* in, std::FILE* out) {
    bool in_constructor = false;
    bool in_destructor = false;
    std::string line;
    // A program without its END line ends at the end of the file.
    while (read_whole_line(in, line) && line != "END") {
        const std::string_view text(line);
        const std::size_t bar = text.find('|');
        const std::string_view first = text.substr(0, bar);
        if (first == "FCTBEGIN") {
            if (!patterns.empty()) {
                const std::string_view rest = text.substr(bar + 1);
                if (patterns.constructor(rest)) in_constructor = true;
                else if (patterns.destructor(rest)) in_destructor = true;
            }
        } else if (in_constructor && (first == "OORETI" || first == "OORET")) {
            put(kLoadObject, out);
            put(kCallAdd, out);
        } else if (in_destructor && first == "OORET") {
            put(kLoadObject, out);
            put(kCallRemove, out);
        } else if (first == "FCTEND") {
            in_constructor = false;
            in_destructor = false;
        }
        put(text, out);
        std::fputc('\n', out);
    }
    std::fputs("END\n", out);
}

}  // namespace

bool env_rewrite_program_text(const std::string& path,
                              const std::function<void(std::FILE* in, std::FILE* out)>& copy) {
    std::FILE* in = qmxwin::file_open(path, "r");
    if (in == nullptr) return false;
    const std::string tmp = path + ".tmp";
    std::FILE* out = qmxwin::file_open(tmp, "w");
    if (out == nullptr) {
        const int error = errno;
        std::fclose(in);
        report_rewrite_failure(path, error);
        return false;
    }
    errno = 0;
    copy(in, out);
    // A program that could not be read to its end must not be replaced by the part that was.
    int error = std::ferror(in) || std::ferror(out) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(in);
    if (std::fclose(out) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        std::remove(tmp.c_str());
        report_rewrite_failure(path, error);
        return false;
    }
    return true;
}

bool env_patch_program_file(const std::string& path, const InterfaceDescription& description) {
    const InterfacePatterns patterns(description);
    return env_rewrite_program_text(path, [&patterns](std::FILE* in, std::FILE* out) { patch_lines(patterns, in, out); });
}

void env_patch_program_classes(const InterfaceDescription& description) {
    env_patch_program_file(engine_program_file(), description);
}
