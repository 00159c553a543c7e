// Fuzz target: the text symbol-table reader, with round trips through both forms.
#include <cstdint>
#include <string>

#include "symtab_round_trip.h"

namespace {

void read_text(const uint8_t* data, size_t size) {
  symlib_symtab* t = symtab_from_text(std::string(reinterpret_cast<const char*>(data), size));
  symtab_round_trips(t);
  symlib_symtab_free(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  fuzz_run_guarded(read_text, data, size, kSymtabRefusals);
  return 0;
}
