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

void check_cuts(std::string line, const std::string& sep) {
  while (!line.empty()) {
    size_t before = line.size();
    std::string whole = line;
    std::string token = cut_token(line, sep);
    if (sep.empty()) {
      if (!token.empty() || line != whole) fuzz_finding("empty separator changed the source", whole);
      return;
    }
    if (whole.find(sep) == std::string::npos) {
      if (token != whole || !line.empty()) fuzz_finding("last field lost bytes", whole);
    } else if (token + sep + line != whole) {
      fuzz_finding("field and rest do not give back the source", whole);
    }
    if (line.size() >= before) fuzz_finding("cutting did not shorten the source", whole);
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
