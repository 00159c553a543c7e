/* The engine's line reader: every line-oriented file of the engine (program texts, conf.ovm, goal,
 * result and trace files, interface descriptions, the model checker's files) is read through
 * read_line.
 *
 * A line end is a line feed or a carriage return followed by a line feed; it is dropped. A line
 * is delivered in pieces of at most 9999 characters, its line end counted as one character: a
 * longer line comes back as several lines, and only the piece that holds the line end loses it.
 * At the end of the file (or on a read error) read_line returns "END", on every further call too,
 * so a reader that stops at its "END" line also stops at the physical end of a file that lacks
 * one. All bytes are kept as they are, zero bytes included.
 */
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>

// Maximum number of characters delivered by one call, line end included.
inline constexpr std::size_t kReadLineMaxChars = 9999;

// The next line of the stream without its line end, or "END" at the end of the stream.
std::string read_line(std::FILE* file);
std::string read_line(std::istream& in);

// The next line however long, without its line end: the pieces that read_line delivers for one
// line, joined. Returns false at the end of the file (nothing left to read), where read_line would
// give "END"; a line "END" in the file comes back as a line. For readers whose long lines must not
// turn into further records.
bool read_whole_line(std::FILE* file, std::string& line);

// Removes every blank (the space character) at the start of the text; tabs stay.
void trim_leading_spaces(std::string& text);
