// The bounds of the program's inline coverage counters, for handing a child process's counters
// back to the fuzzing process (fuzz_support.cpp).
//
// This file is compiled without coverage instrumentation and outside the unity batches (see
// CMakeLists.txt): the coverage pass declares the counters' section bounds under these very names
// in every instrumented file, and where a file has declared them already the pass's own
// declarations get other names, which nothing defines. The module constructor that the linker
// keeps of all those files then registers an empty range, and libFuzzer sees no coverage at all.
#include <cstddef>
#include <cstdint>

extern "C" {
extern uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

uint8_t* fuzz_coverage_counters(size_t* count) {
  if (!__start___sancov_cntrs || !__stop___sancov_cntrs) {
    *count = 0;
    return nullptr;
  }
  *count = static_cast<size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
  return __start___sancov_cntrs;
}
