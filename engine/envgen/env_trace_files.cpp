// Readers of trace files and trace lists.
#include "env_trace_files.h"

#include <cstdio>
#include <utility>

#include "read_line.h"
#include "record_tokens.h"

namespace {

// Calls each(line) for every line of the file before its "END" line or its end.
template <typename Each>
void for_each_trace_line(const std::string& path, const Each& each) {
    // A file that cannot be opened makes no call of the callback at all, so the maps and lists the
    // readers fill stay as the caller left them.
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return;
    // One buffer serves the whole file; callbacks get it by non-const reference and may cut it up
    // or move it away, since they are done with it before the next read.
    std::string line;
    while (read_whole_line(file, line) && line != "END") each(line);
    std::fclose(file);
}

}  // namespace

void env_split_trace_record(std::string line, std::string& kind, std::string& source, std::string& target,
                            std::string& message, std::string& tail) {
    kind = cut_token(line, "|");
    source = cut_token(line, "|");
    target = cut_token(line, "|");
    message = cut_token(line, "|");
    tail = cut_token(line, "|");
}

TraceRecord env_split_trace_record(std::string line) {
    TraceRecord r;
    env_split_trace_record(std::move(line), r.kind, r.source, r.target, r.message, r.tail);
    return r;
}

void env_read_trace_values(std::string path, TraceValueMap& values) {
    for_each_trace_line(path, [&values](std::string& line) {
        if (line.empty() || line[0] != '@') return;
        // Drops all up to the first "[", so "@v[sym_x,42]" enters the key "sym_x" with the value
        // "42". The key ends at the first "," and the value at the next "]".
        cut_token(line, "[");
        std::string key = cut_token(line, ",");
        values[std::move(key)] = cut_token(line, "]");
    });
}

void env_count_trace_objects(std::string path, TraceObjectCounts& counts) {
    for_each_trace_line(path, [&counts](std::string& line) {
        TraceRecord r = env_split_trace_record(std::move(line));
        if (r.kind != "ES" && r.kind != "MC") return;
        std::string number = r.target;
        std::string class_name = cut_token(number, "[");
        // For the target "Lamp[3]" the first cut leaves "3]" in number and the second yields "3",
        // so n is 3.
        const std::int32_t n = oovm_atoi(cut_token(number, "]"));
        // A class named for the first time takes n as it is, negative or not. The numbers 2, 5, 3
        // leave 5, while 2, -1, 5 leave -1, because a stored negative fails the test below.
        const auto [it, added] = counts.emplace(std::move(class_name), n);
        // A negative number stays: the class's count is then unusable, and the writer says so.
        if (!added && it->second >= 0 && (n > it->second || n < 0)) it->second = n;
    });
}

std::vector<std::string> env_read_trace_lines(const std::string& path) {
    std::vector<std::string> lines;
    for_each_trace_line(path, [&lines](std::string& line) { lines.push_back(std::move(line)); });
    return lines;
}
