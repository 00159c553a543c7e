// Trace minimisation and the start-position reader.
#include "trace_minimisation.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "machine_state.h"
#include "oovm_opcodes.h"
#include "read_line.h"
#include "record_tokens.h"
#include "sarnol_options.h"

namespace {

using I = OOVMInterpreter;

constexpr const char* kNotSolved = "NOT SOLVED";

// A trace file as read once: its lines as numbers of the run's line table, so that comparing two
// lines is comparing two integers.
struct Trace {
    bool readable = false;  // the file could be opened
    std::vector<std::uint32_t> lines;
};

// One record of the result file.
struct Record {
    std::string goal;
    std::string goalFile;
    std::string traceFile;
    bool solved = false;
    std::int32_t trace = -1;     // solved: its trace
    std::int32_t servedBy = -1;  // the record whose files it names in the ".min" file
};

// Every distinct trace line of the run, numbered in the order first read.
class LineTable {
public:
    std::uint32_t number(std::string&& line) {
        return numbers_.try_emplace(std::move(line), static_cast<std::uint32_t>(numbers_.size())).first->second;
    }

private:
    std::unordered_map<std::string, std::uint32_t> numbers_;
};

// A file that cannot be read to its end (a folder opens, but reads nothing) is no trace: an
// empty one would be a prefix of every trace.
bool read_trace(const std::string& fileName, LineTable& table, std::vector<std::uint32_t>& lines) {
    std::FILE* f = std::fopen(fileName.c_str(), "r");
    if (f == nullptr) return false;
    for (std::string line = read_line(f); line != "END"; line = read_line(f)) lines.push_back(table.number(std::move(line)));
    const bool readable = std::ferror(f) == 0;
    std::fclose(f);
    if (!readable) lines.clear();
    return readable;
}

/* The kept traces as a tree of their lines: the path from the root through the children named by
 * the lines of a kept trace ends at the trace's node. A node remembers the first kept trace whose
 * path passes through it (those are exactly the kept traces of which the node's path is a prefix)
 * and the first one that ends there (the kept traces equal to it). One walk along a trace answers
 * both questions of the minimisation for every kept trace at once. */
class KeptTraces {
public:
    explicit KeptTraces(std::size_t lineCount) {
        nodes_.push_back({});
        children_.reserve(lineCount);
    }

    void keep(const std::vector<std::uint32_t>& lines, std::int32_t record) {
        std::uint32_t node = 0;
        mark_through(node, record);
        for (const std::uint32_t line : lines) {
            const auto [it, added] = children_.try_emplace(key(node, line), static_cast<std::uint32_t>(nodes_.size()));
            if (added) nodes_.push_back({});
            node = it->second;
            mark_through(node, record);
        }
        if (nodes_[node].firstEnding < 0) nodes_[node].firstEnding = record;
    }

    // The first kept trace of which lines is a prefix (or, with prefixes false, that equals it).
    std::int32_t find(const std::vector<std::uint32_t>& lines, bool prefixes) const {
        std::uint32_t node = 0;
        for (const std::uint32_t line : lines) {
            const auto it = children_.find(key(node, line));
            if (it == children_.end()) return -1;
            node = it->second;
        }
        return prefixes ? nodes_[node].firstThrough : nodes_[node].firstEnding;
    }

private:
    struct Node {
        std::int32_t firstThrough = -1;
        std::int32_t firstEnding = -1;
    };

    static std::uint64_t key(std::uint32_t node, std::uint32_t line) { return (std::uint64_t{node} << 32) | line; }
    void mark_through(std::uint32_t node, std::int32_t record) {
        if (nodes_[node].firstThrough < 0) nodes_[node].firstThrough = record;
    }

    std::vector<Node> nodes_;
    std::unordered_map<std::uint64_t, std::uint32_t> children_;
};

// What one run reads: the records of the result file up to "END" and their traces, each trace
// file read once however many records name it.
struct ResultFile {
    std::vector<Record> records;
    std::vector<Trace> traces;
    std::size_t lineCount = 0;  // lines of all traces
};

bool read_result_file(const std::string& name, ResultFile& result) {
    std::FILE* in = std::fopen(name.c_str(), "r");
    if (in == nullptr) return false;
    LineTable table;
    std::unordered_map<std::string, std::int32_t> traceOfFile;
    for (std::string goal = read_line(in); goal != "END"; goal = read_line(in)) {
        Record r;
        r.goal = std::move(goal);
        r.goalFile = read_line(in);
        r.traceFile = read_line(in);
        r.solved = r.goalFile != kNotSolved;
        if (r.solved) {
            const auto [it, added] = traceOfFile.try_emplace(r.traceFile, static_cast<std::int32_t>(result.traces.size()));
            if (added) {
                Trace& t = result.traces.emplace_back();
                t.readable = read_trace(r.traceFile, table, t.lines);
                result.lineCount += t.lines.size();
            }
            r.trace = it->second;
        }
        r.servedBy = static_cast<std::int32_t>(result.records.size());
        result.records.push_back(std::move(r));
    }
    // A file that could not be read to its end (a folder) is no result file.
    const bool readable = std::ferror(in) == 0;
    std::fclose(in);
    return readable;
}

// Chooses the record that serves each solved record whose trace could be read.
void choose_representatives(ResultFile& result, bool prefixes, bool duplicates) {
    if (!prefixes && !duplicates) return;
    std::vector<Record>& records = result.records;
    const auto lines = [&](std::int32_t k) -> const std::vector<std::uint32_t>& {
        return result.traces[static_cast<std::size_t>(records[static_cast<std::size_t>(k)].trace)].lines;
    };
    std::vector<std::int32_t> order;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].solved && result.traces[static_cast<std::size_t>(records[k].trace)].readable) {
            order.push_back(static_cast<std::int32_t>(k));
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return lines(a).size() > lines(b).size(); });
    KeptTraces kept(result.lineCount);
    for (const std::int32_t k : order) {
        const std::int32_t serving = kept.find(lines(k), prefixes);
        if (serving >= 0) {
            records[static_cast<std::size_t>(k)].servedBy = serving;
        } else {
            kept.keep(lines(k), k);
        }
    }
}

void put_line(std::FILE* f, const std::string& text) { std::fprintf(f, "%s\n", text.c_str()); }

}  // namespace

bool is_trace_prefix(const TraceLines& a, const TraceLines& b) {
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool traces_equal(const TraceLines& a, const TraceLines& b) { return a == b; }

void minimize_traces() {
    const std::string resultFile = sarnol_options.resultFile.str();
    ResultFile result;
    if (!read_result_file(resultFile, result)) return;
    choose_representatives(result, sarnol_options.minTraces != 0, sarnol_options.rmDupTraces != 0);
    const std::vector<Record>& records = result.records;

    std::FILE* out = std::fopen((resultFile + ".min").c_str(), "w");
    if (out == nullptr) return;
    for (const Record& r : records) {
        put_line(out, r.goal);
        if (r.solved) {
            const Record& served = records[static_cast<std::size_t>(r.servedBy)];
            put_line(out, served.goalFile);
            put_line(out, served.traceFile);
        } else {
            put_line(out, kNotSolved);
            put_line(out, kNotSolved);
        }
    }
    put_line(out, "END");
    std::fclose(out);
}

std::int32_t read_startpos_records(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "r");
    if (f == nullptr) return -1;
    std::string line = read_line(f);
    std::int32_t count = -1;
    if (cut_token(line, "|") == "STARTPOS") {
        const std::int32_t pc = oovm_atoi(cut_token(line, "|"));
        if (I::program != nullptr && pc >= 0 && pc < I::programLength && I::program[pc].opcode == OONOP) {
            count = 0;
            for (;;) {
                line = read_line(f);
                std::string key = cut_token(line, "|");
                skip_comment_lines(f, line, key);
                if (key == "END") break;
                ++count;
            }
        }
    }
    std::fclose(f);
    return count;
}

void read_startpos_file(std::string fileName) { read_startpos_records(fileName); }
