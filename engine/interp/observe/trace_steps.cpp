// Trace step records: splitting, concrete values and trace files.
#include "trace_steps.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "profile_clock.h"
#include "record_tokens.h"
#include "smi_expr.h"

namespace {

std::string format_float(double value) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.20g", value);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// A value without its type prefix.
std::string concrete_value(std::string value, const KnownValueMap& values) {
    if (value.empty() || value == "0" || value[0] == '"') return value;
    // strtoll reads only the leading integer, so "-4xyz" gives -4 and is kept, while "0.5" and
    // "(I1 + 2)" give 0 and go on to the lookup and the parser.
    if (std::strtoll(value.c_str(), nullptr, 10) != 0) return value;
    // The whole text must be the name. The map's text is returned as it stands, without a float
    // being formatted again.
    if (const auto it = values.find(value); it != values.end()) return it->second;

    SmiExpr* expr = smi_expr_parse(value.c_str(), 2, nullptr);
    if (expr == nullptr) return value;
    int32_t int_result = 0;
    double float_result = 0.0;
    int is_float = 0;
    std::string unknown;
    const bool complete = evaluate_known_values(expr, values, int_result, float_result, is_float, unknown);
    // The results are already in the locals, so the tree is freed here, ahead of both returns
    // below.
    smi_expr_free(expr);
    // One name without a value keeps the whole text: with I1 known and I9 not, "(I1 + I9)" is not
    // partly replaced.
    if (!complete || !unknown.empty()) return value;
    return is_float ? format_float(float_result) : std::to_string(int_result);
}

// One value or argument, with its type prefix when type information is on and the text has one.
std::string concrete_argument(const std::string& text, const KnownValueMap& values, bool type_info) {
    // Cutting at the first "$" splits "OOINT$(I1 + 2)" into "OOINT$", which is copied, and "(I1 +
    // 2)", which becomes 5 when I1 is 3.
    const std::size_t dollar = type_info ? text.find('$') : std::string::npos;
    if (dollar == std::string::npos) return concrete_value(text, values);
    return text.substr(0, dollar + 1) + concrete_value(text.substr(dollar + 1), values);
}

bool is_call_kind(const std::string& kind) { return kind == "ES" || kind == "MC" || kind == "MR"; }

}  // namespace

TraceStepFields split_trace_step(std::string record) {
    TraceStepFields f;
    f.kind = cut_token(record, "|");
    f.source = cut_token(record, "|");
    f.target = cut_token(record, "|");
    const std::size_t open = record.find('(');
    const std::size_t close = open == std::string::npos ? open : call_text_close(record, open);
    if (close == std::string::npos) {
        f.call = std::move(record);
        return f;
    }
    f.call = record.substr(0, close + 1);
    // In "f(1)|2" close is 3, so the tail starts at 5. The size test also keeps substr from
    // throwing when the record ends at the ")".
    if (close + 2 < record.size()) f.tail = record.substr(close + 2);
    return f;
}

std::string quote_trace_string(std::string_view chars) {
    std::string out;
    out.reserve(chars.size() + 2);
    out += '"';
    for (char c : chars) {
        // The backslash needs escaping too, or a value ending in one would escape the closing
        // quote and the string would run on into the next arguments.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string resolve_trace_value(std::string value, const KnownValueMap& values, bool type_info) {
    if (value.empty()) return value;
    return concrete_argument(value, values, type_info);
}

std::string resolve_trace_call(std::string call, const KnownValueMap& values, bool type_info) {
    const std::size_t open = call.find('(');
    // A last ")" behind the "(" means at least open + 2 characters, so the list length below
    // cannot wrap around; for "f()" it is 0.
    if (open == std::string::npos || call.back() != ')') return call;
    std::string out = call.substr(0, open + 1);

    // The argument list without its closing ")".
    const std::string_view list(call.data() + open + 1, call.size() - open - 2);
    // Declared outside the loop so that a "$" found in one argument still counts for the later
    // ones.
    bool seen_dollar = false;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = call_argument_end(list, start, true, seen_dollar);
        out += concrete_argument(std::string(list.substr(start, end - start)), values, type_info);
        // Leaving here adds no comma after the last argument. With a trailing comma, as in
        // "OOINT$I1,", the comma is written first and start then equals the size, which ends the
        // loop and gives "OOINT$3,".
        if (end == list.size()) break;
        out += ',';
        start = end + 1;
    }
    out += ')';
    return out;
}

std::string format_trace_step(std::string record, const KnownValueMap& values, bool type_info,
                              TraceStepTiming* timing) {
    // Splits a copy, because the branches after the call kinds need the record whole.
    TraceStepFields f = split_trace_step(record);
    if (is_call_kind(f.kind)) {
        const std::int64_t t0 = timing ? profile_ticks() : 0;
        std::string line = f.kind + "|" + f.source + "|" + f.target + "|" +
                           resolve_trace_call(std::move(f.call), values, type_info);
        const std::int64_t t1 = timing ? profile_ticks() : 0;
        if (timing) {
            timing->call_ticks += t1 - t0;
            ++timing->call_count;
        }
        if (!f.tail.empty()) {
            line += '|';
            line += resolve_trace_value(std::move(f.tail), values, type_info);
            if (timing) --timing->call_count;
        }
        if (timing) timing->tail_ticks += profile_ticks() - t1;
        return line;
    }
    // The split fields are no use here, since the source would hold the delay together with the
    // line end and "TO".
    if (f.kind == "TP") {
        // "TP|" delay, then the line end and the TO line, which stays exactly as recorded.
        const std::string rest = record.size() > 3 ? record.substr(3) : std::string();
        // Without a line end this is npos, and substr then takes all of rest as the delay, so
        // "TP|I1" gives "TP|3" when I1 is 3.
        const std::size_t line_end = rest.find('\n');
        std::string line = "TP|" + resolve_trace_value(rest.substr(0, line_end), values, type_info);
        if (line_end != std::string::npos) line.append(rest, line_end, std::string::npos);
        return line;
    }
    return record;
}

void write_trace_steps(const std::string& path, const std::vector<std::string>& records,
                       const KnownValueMap& values, bool type_info, TraceStepTiming* timing) {
    const std::int64_t start = timing ? profile_ticks() : 0;
    std::FILE* file = std::fopen(path.c_str(), "w");
    // Nothing is added to timing on this path.
    if (file == nullptr) return;
    std::int64_t line_ticks = 0;
    for (const std::string& record : records) {
        if (record.empty()) continue;
        const std::int64_t t = timing ? profile_ticks() : 0;
        // Passing timing on means the call and tail ticks counted inside are also part of
        // line_ticks.
        const std::string line = format_trace_step(record, values, type_info, timing);
        if (timing) line_ticks += profile_ticks() - t;
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
    }
    std::fputs("END\n", file);
    std::fclose(file);
    if (timing) {
        // Both sums are added to, so one timing object can collect several files.
        timing->line_ticks += line_ticks;
        timing->file_ticks += profile_ticks() - start;
    }
}
