/* Trace files and trace lists as the trace environments read them.
 *
 * A trace file holds one item a line up to a line "END" (or the end of the file). A line that
 * begins with "@" is a value line, "@...[key,value]...", saying that wherever the key stands as an
 * argument the replay puts the value. Every other line is a step record, fields separated by "|",
 * the kind first: "ES|sender|receiver|event", "MC|caller|callee|call", "TP|time", "TO|...",
 * "MR|...". An object is "Class[n]"; the environment thread is "OMThreadEnv[1]".
 *
 * A trace list names one trace file a line, up to "END" (or the end of the file).
 *
 * Lines are read whole, however long, with LF or CRLF ends; a file that cannot be opened reads
 * as an empty one. No reader reports anything.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The first five fields of a line; a field that the line lacks is empty, and what follows a fifth
// "|" is dropped.
struct TraceRecord {
    std::string kind;
    std::string source;
    std::string target;
    std::string message;
    std::string tail;
};

// Value lines: argument text to the text that replaces it.
using TraceValueMap = std::map<std::string, std::string>;
// Receiver class to the highest object number that an ES or MC record names for it.
using TraceObjectCounts = std::map<std::string, std::int32_t>;

// Cuts the line at "|" five times into the fields of a record.
void env_split_trace_record(std::string line, std::string& kind, std::string& source, std::string& target,
                            std::string& message, std::string& tail);
TraceRecord env_split_trace_record(std::string line);

// Enters the key and value of every value line of the file, replacing earlier values of a key.
void env_read_trace_values(std::string path, TraceValueMap& values);

// Raises each receiver class of the file's ES and MC records to the highest number named for it;
// several files counted into one map give the highest over all of them. A negative number stays
// the class's count, whatever else is named for it (no array can be sized by it).
void env_count_trace_objects(std::string path, TraceObjectCounts& counts);

// The lines of a trace file or trace list before its "END", in order; empty when it cannot be
// opened.
std::vector<std::string> env_read_trace_lines(const std::string& path);
