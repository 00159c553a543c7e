// Round trips of symbol tables through the text and the binary form, shared by the two reader
// targets: a table that a reader accepted, written in either form and read back, comes back equal
// (as its text), and neither reader may end the process on it.
#ifndef QMX_FUZZ_SYMTAB_ROUND_TRIP_H
#define QMX_FUZZ_SYMTAB_ROUND_TRIP_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "symlib.h"

// The exit codes by which the readers refuse a table.
inline const int kSymtabRefusals[] = {SYMLIB_ERR_PARSE,     SYMLIB_ERR_FILE_OPEN,   SYMLIB_ERR_ARGUMENTS,
                                      SYMLIB_ERR_MEMORY,    SYMLIB_ERR_USAGE,       SYMLIB_ERR_CONSISTENCY,
                                      SYMLIB_ERR_LOOKUP,    0};

inline std::string symtab_text(symlib_symtab* t) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  symlib_symtab_dump(f, t);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

inline symlib_symtab* symtab_from_text(const std::string& text) {
  std::string copy = text.empty() ? std::string(" ") : text;  // fmemopen refuses an empty buffer
  struct Closer {
    FILE* f;
    ~Closer() { fclose(f); }
  } f{fmemopen(copy.data(), copy.size(), "r")};
  return symlib_symtab_scan(f.f);
}

// Whether a variable of the table has no speed (made through an extract): the text form has no word
// for it and reads it back as fast.
inline bool symtab_has_speedless_variable(const symlib_symtab* t) {
  for (int k = 0; k < t->count; ++k) {
    const symlib_object* o = t->objects[k];
    if (o != nullptr && o->obj_class == SYMLIB_CLASS_VAR_DEFINITION && o->event_speed == SYMLIB_EVENT_NONE) return true;
  }
  return false;
}

inline void symtab_round_trips(symlib_symtab* t) {
  fuzz_exit_forbidden();
  std::string text = symtab_text(t);
  symlib_symtab* again = symtab_from_text(text);
  std::string text2 = symtab_text(again);
  symlib_symtab_free(again);
  if (text2 != text) {
    // Only the speeds of speedless variables may change, once: what the text form read back it
    // reads back unchanged.
    if (!symtab_has_speedless_variable(t)) fuzz_finding("text form read back differs", text + "\n---\n" + text2);
    symlib_symtab* third = symtab_from_text(text2);
    std::string text4 = symtab_text(third);
    symlib_symtab_free(third);
    if (text4 != text2) fuzz_finding("text form read back differs", text2 + "\n---\n" + text4);
  }
  std::string path = fuzz_bytes_as_file("", 0);
  symlib_symtab_write_binary(path.c_str(), t);
  std::string binary = fuzz_file_bytes(path);
  symlib_symtab* from_binary = symlib_symtab_read_binary(path.c_str());
  std::string text3 = symtab_text(from_binary);
  if (text3 != text) fuzz_finding("binary form read back differs", text + "\n---\n" + text3);
  symlib_symtab_write_binary(path.c_str(), from_binary);
  symlib_symtab_free(from_binary);
  if (fuzz_file_bytes(path) != binary) fuzz_finding("binary form written again differs", text);
}

#endif
