/* Trace minimisation: a second result file in which fewer traces serve the goals of a search.
 *
 * Input: the result file (the result file option) and the trace files its records name. A trace is
 * the list of lines of its trace file before the line "END" (or the file's end), compared line by
 * line exactly as read.
 *
 * minimize_traces walks the traces of the solved records from the longest to the shortest (equal
 * lengths in file order) and keeps a trace unless a kept one already serves it:
 *  - prefix removal (setMinTraces): the first kept trace of which it is a prefix;
 *  - duplicate removal only (setRMDupTraces): the first kept trace equal to it;
 *  - both off: nothing serves another, every record keeps its own files.
 * A trace file that cannot be opened neither serves nor is served: its record keeps its own names.
 * A readable empty trace is a prefix of every trace.
 *
 * Output: the result file name followed by ".min", the same records in the same order, each naming
 * the goal file and trace file of the trace that serves it ("NOT SOLVED" records stay so), then
 * "END". No trace or goal file is changed. Nothing is written when the result file cannot be read.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TraceLines = std::vector<std::string>;

// True when a has at most as many lines as b and each line of a equals b's line at its position.
bool is_trace_prefix(const TraceLines& a, const TraceLines& b);

// True when both have the same lines.
bool traces_equal(const TraceLines& a, const TraceLines& b);

// Writes the ".min" file of the result file under the two switches of the options.
void minimize_traces();

// Reads a start-position file: a first line "STARTPOS|<pc>|..." whose pc names an OONOP
// instruction of the loaded program, then records up to "END" (comment lines passed over). The
// records are not used; nothing changes. A pc outside the loaded program stops the reading.
void read_startpos_file(std::string fileName);

// The same reading; returns how many record lines it read before "END", or -1 when it stopped
// before them (no file, no "STARTPOS", no OONOP at the pc).
std::int32_t read_startpos_records(const std::string& fileName);
