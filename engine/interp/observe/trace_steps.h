/* Trace step records and their concrete lines.
 *
 * While the interpreter replays a run it records one text per observable step. Fields are
 * separated by "|"; an object is "Class[n]"; a call text is "name(arg,...)", each argument (and a
 * return value) written as "type$value" when type information is on, else as the value alone; a
 * symbolic value is the text of its expression; a string value is quoted by quote_trace_string.
 *
 *   ES|sender|receiver|call            an event sent through the framework
 *   TP|delay\nTO|sender|receiver|call  a time step and the timeout that it fires (two lines)
 *   MC|caller|callee|call              an operation call
 *   MR|caller|callee|call[|value]      its return; no value field for a void function
 *   anything else                      narrative text, written unchanged
 *
 * A trace file holds the records of a run in order, each formatted into a line in which the
 * symbolic values are replaced by the concrete values that the solver found (a known-value map),
 * then a last line "END". A value that cannot be resolved (a name without a value, a text that
 * does not parse, an expression that cannot be computed) is written unchanged.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "known_values.h"

// The parts of a record. kind, source and target are cut off one after the other, each at the
// first "|" (a part without "|" takes the whole rest). In the rest, the call text runs to the ")"
// that closes its first "(", reading quoted strings (with backslash escapes) as opaque; the tail is
// what follows that ")" and one separator character. Without a "(" or its matching ")" the call
// text is the whole rest and the tail is empty.
struct TraceStepFields {
    std::string kind;
    std::string source;
    std::string target;
    std::string call;
    std::string tail;
};
TraceStepFields split_trace_step(std::string record);

// A string value as a record holds it: a double quote, the characters with every double quote and
// backslash preceded by a backslash, and a double quote. split_trace_step reads it back as one
// opaque part of the call text, whatever it contains.
std::string quote_trace_string(std::string_view chars);

// The concrete text of one value: with type information on, a "type$" prefix is kept and the text
// after it resolved. "0", a text whose leading integer is not 0 and a quoted string stay as they
// are; a known name takes its value; any other text is parsed as an expression and computed with
// the known values (a float written with 20 significant digits), or left unchanged.
std::string resolve_trace_value(std::string value, const KnownValueMap& values, bool type_info);

// The concrete text of a call: the name up to its "(" stays, and the arguments are resolved one by
// one. A "," separates arguments only once a "$" has been seen and outside quoted strings, so
// without type information the argument list is resolved as one value. A text without "(" or
// without its closing ")" at the end stays as it is.
std::string resolve_trace_call(std::string call, const KnownValueMap& values, bool type_info);

// Clock ticks (profile_ticks(), CLOCKS_PER_SEC a second) spent formatting, as the profiling report
// shows them.
struct TraceStepTiming {
    std::int64_t call_ticks = 0;  // resolving call texts ("line cutting time 1")
    std::int64_t tail_ticks = 0;  // resolving tails, also empty ones ("line cutting time 3")
    long call_count = 0;          // call texts resolved minus tails resolved ("line cutting time 4")
    std::int64_t line_ticks = 0;  // formatting all lines of a file ("line translation time")
    std::int64_t file_ticks = 0;  // writing a whole trace file ("overall file dumping time")
};

// The trace line of one record. ES, MC and MR: kind, source and target as recorded, the resolved
// call text and, when there is a tail, "|" and the resolved tail. TP: "TP|", the resolved delay,
// then the line end and the TO line exactly as recorded. Any other record is returned unchanged.
// timing may be null.
std::string format_trace_step(std::string record, const KnownValueMap& values, bool type_info,
                              TraceStepTiming* timing = nullptr);

// Writes a trace file: the line of every non-empty record in order, each followed by a line end,
// then "END". Replaces a file of that name; a file that cannot be created is skipped silently.
// timing may be null.
void write_trace_steps(const std::string& path, const std::vector<std::string>& records,
                       const KnownValueMap& values, bool type_info, TraceStepTiming* timing = nullptr);
