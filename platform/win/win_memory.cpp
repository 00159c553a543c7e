/*
 * Answers how much memory the process can still use, from /proc and the address-space limit,
 * unless a test has fixed the figure.
 */
#include "win_memory.h"

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace qmxwin {
namespace {

// All ones marks "no test figure". Zero could not, as a test may want to simulate exhausted
// memory.
constexpr std::uint64_t kNoFigure = ~std::uint64_t{0};
std::atomic<std::uint64_t> g_test_figure{kNoFigure};

// A "<key>: <n> kB" line of a /proc file, in bytes; nullopt when absent.
std::optional<std::uint64_t> proc_kb(const char* file, const char* key) {
    std::FILE* f = std::fopen(file, "r");
    if (f == nullptr) return std::nullopt;
    std::optional<std::uint64_t> found;
    char line[256];
    const std::size_t key_len = std::strlen(key);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // The colon check makes the key match whole, not just as the start of a longer name.
        if (std::strncmp(line, key, key_len) == 0 && line[key_len] == ':') {
            unsigned long long kb = 0;
            if (std::sscanf(line + key_len + 1, "%llu", &kb) == 1) found = kb * 1024ull;
            break;
        }
    }
    std::fclose(f);
    return found;
}

}  // namespace

std::uint64_t memory_available_bytes() {
    const std::uint64_t fixed = g_test_figure.load(std::memory_order_relaxed);
    if (fixed != kNoFigure) return fixed;
    std::uint64_t available = proc_kb("/proc/meminfo", "MemAvailable").value_or(0);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = proc_kb("/proc/self/status", "VmSize").value_or(0);
        // The subtraction is unsigned and would wrap to a huge number if use exceeded the limit.
        // With a limit of 1024 MiB and 900 MiB in use, 124 MiB are left, and the smaller of that
        // and the system's figure is returned.
        const std::uint64_t left = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
        if (left < available) available = left;
    }
    return available;
}

void set_memory_available_for_test(std::optional<std::uint64_t> bytes) {
    g_test_figure.store(bytes.value_or(kNoFigure), std::memory_order_relaxed);
}

}  // namespace qmxwin
