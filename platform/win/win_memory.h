// The memory status: how much memory this process can still use, as the platform's
// GlobalMemoryStatus answers it. Here that is MemAvailable of /proc/meminfo or, when the process
// has an address-space limit (RLIMIT_AS), the smaller of that and the limit minus the process's
// current size. Tests fix the figure with set_memory_available_for_test.
#pragma once

#include <cstdint>
#include <optional>

namespace qmxwin {

// Bytes this process can still use; 0 when nothing can be read.
std::uint64_t memory_available_bytes();

// Test hook: while set, memory_available_bytes returns this figure; nullopt restores the system's.
void set_memory_available_for_test(std::optional<std::uint64_t> bytes);

}  // namespace qmxwin
