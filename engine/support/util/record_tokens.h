/* Record tokens: the engine's one tokenizer and the comment skipper of its line readers.
 *
 * A token source is a text owned by the caller that cut_token shortens in place. Reading a
 * record field by field is calling cut_token with the field separator again and again: each
 * call yields the next field and leaves the rest; the last field comes back when no separator is
 * left, after which the source is empty and every further call yields an empty token.
 */
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>

#include <cstdint>

// C's atoi over a text: leading white space, an optional sign, then decimal digits up to the first
// other character; 0 without a digit. Values beyond 32 bits are held at the nearest 32-bit value.
std::int32_t oovm_atoi(std::string_view text);

// Finds the first occurrence of the whole separator in the source. When there is one, returns the
// text before it and removes that text and the separator from the front of the source; when there
// is none, returns the whole source and empties it. An empty separator yields an empty token and
// leaves the source unchanged. Cannot fail.
std::string cut_token(std::string& source, std::string_view separator);

/* Call texts "name(arg,...)" of trace records. A quoted string ('"' up to the next unescaped '"',
 * a backslash escaping the character after it) is opaque: no parenthesis or comma inside it
 * counts. */

// Index of the ")" that closes the "(" at open, or npos when it is not closed.
std::size_t call_text_close(std::string_view text, std::size_t open);

// In an argument list (the text between the parentheses), the end of the argument that begins at
// start: the index of the next "," that separates arguments, or the list's size. A "," inside a
// quoted string never separates. With after_dollar, a "," separates only once a "$" has been seen
// anywhere before it in the list; seen_dollar carries that across the calls for one list (start
// it false).
std::size_t call_argument_end(std::string_view list, std::size_t start, bool after_dollar, bool& seen_dollar);

// True for the key of a comment line: an empty key, or one that begins with "//". A key of one
// character is never a comment.
bool is_comment_key(std::string_view key);

// Called right after a reader has read a line and cut its first field (key) at "|": while the key
// is empty or begins with "//", reads the next line into line (read_line) and cuts its key at "|".
// Returns at once for any other key; the end of the stream yields the key "END", which ends the
// skipping.
void skip_comment_lines(std::FILE* file, std::string& line, std::string& key);
void skip_comment_lines(std::istream& in, std::string& line, std::string& key);
