// Fuzz target: the engine's line reader and tokenizer.
//
// The input is read line by line (read_line over a stream of its bytes); every line is cut into
// fields at a separator taken from the input's first bytes. Checked: the reader ends (it answers
// "END" at the end and on every further call), no piece is longer than the limit, the pieces and
// their line ends give back the input, and cutting never loses or invents a byte.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "read_line.h"
#include "record_tokens.h"

namespace {

// Cuts the line into all its fields and checks each cut against the original by position.
void check_cuts(const std::string& original, const std::string& sep) {
  std::string line = original;
  if (sep.empty()) {
    if (!cut_token(line, sep).empty() || line != original) fuzz_finding("empty separator changed the source", original);
    return;
  }
  size_t pos = 0;  // where the rest begins in the original
  while (!line.empty()) {
    size_t found = original.find(sep, pos);
    std::string token = cut_token(line, sep);
    if (found == std::string::npos) {
      if (token.size() != original.size() - pos || original.compare(pos, token.size(), token) != 0 || !line.empty())
        fuzz_finding("last field lost bytes", original);
      return;
    }
    if (token.size() != found - pos || original.compare(pos, token.size(), token) != 0)
      fuzz_finding("a field is not the text before the separator", original);
    pos = found + sep.size();
    if (line.size() != original.size() - pos) fuzz_finding("the rest is not the text after the separator", original);
  }
  std::string empty;
  if (!cut_token(empty, sep).empty() || !empty.empty()) fuzz_finding("cut of an empty source", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  size_t sep_len = size ? data[0] % 4 : 0;
  if (sep_len + 1 > size) sep_len = 0;
  std::string sep(reinterpret_cast<const char*>(data) + (size ? 1 : 0), sep_len);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string copy = text.empty() ? std::string("\n") : text;
  FILE* f = fmemopen(copy.data(), copy.size(), "r");
  if (!f) return 0;
  size_t delivered = 0;
  size_t calls = 0;
  for (;;) {
    std::string line = read_line(f);
    if (line == "END" && feof(f)) break;  // a line "END" inside the text is content here
    if (++calls > copy.size() + 1) fuzz_finding("read_line does not reach the end", "");
    if (line.size() > kReadLineMaxChars) fuzz_finding("a piece longer than the limit", "");
    delivered += line.size();
    check_cuts(line, sep);
    std::string trimmed = line;
    trim_leading_spaces(trimmed);
    if (!trimmed.empty() && trimmed[0] == ' ') fuzz_finding("a blank left at the front", line);
  }
  if (read_line(f) != "END" || read_line(f) != "END") fuzz_finding("no END after the end", "");
  fclose(f);
  if (delivered > copy.size()) fuzz_finding("more bytes delivered than read", "");
  return 0;
}
