/*
 * Checks the available-memory figure in two ways: with a value planted for tests, and under a real
 * address-space limit set in a forked child.
 */
#include "win_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmxwin {
namespace {

TEST(MemoryStatus, SystemFigureAndTestHook) {
    EXPECT_GT(memory_available_bytes(), 0u);
    set_memory_available_for_test(1999000000u);
    EXPECT_EQ(memory_available_bytes(), 1999000000u);
    set_memory_available_for_test(std::nullopt);
    EXPECT_NE(memory_available_bytes(), 1999000000u);
}

// Under an address-space limit the figure is what is left of the limit, not the machine's memory.
TEST(MemoryStatus, AddressSpaceLimitBoundsTheFigure) {
    // The limit is lowered in a child because it would otherwise constrain the tests that follow.
    // The child reports through its exit code, as failed expectations recorded there would not
    // reach the parent.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::uint64_t before = memory_available_bytes();
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        if (limit.rlim_cur != RLIM_INFINITY) _exit(0);  // already limited (sanitizer builds): nothing to show
        std::FILE* f = std::fopen("/proc/self/status", "r");
        unsigned long long size_kb = 0;
        char line[256];
        while (f && std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmSize: %llu", &size_kb) == 1) break;
        if (f) std::fclose(f);
        // Leaves 64 MiB above the current size: a process of 100 MiB gets a limit of 164 MiB. The
        // lower bound of 32 MiB below leaves room for memory mapped in between.
        limit.rlim_cur = size_kb * 1024ull + 64ull * 1024 * 1024;
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(0);
        const std::uint64_t after = memory_available_bytes();
        const bool ok = after <= 64ull * 1024 * 1024 && after > 32ull * 1024 * 1024 &&
                        (before == 0 || after <= before);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qmxwin
