// Fuzz target: the binary symbol-table reader, with round trips through both forms.
#include <cstdint>
#include <string>

#include "symtab_round_trip.h"

namespace {

std::string g_path;

void read_binary(const uint8_t*, size_t) {
  symlib_symtab* t = symlib_symtab_read_binary(g_path.c_str());
  symtab_round_trips(t);
  symlib_symtab_free(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  g_path = fuzz_bytes_as_file(data, size);
  fuzz_run_guarded(read_binary, data, size, kSymtabRefusals);
  return 0;
}
