/* A whole search over a program file, as the searches run one: the program read, linked and set
 * up, a search prepared (change tracking on, no goals), the initial state computed, and every
 * state explored breadth first with GotoState and GenerateSuccessors. For the search tests and the
 * search benchmark; the engine's install folder is installData (conf.ovm, the symbol table).
 *
 *   ExploreProgramFile(path, installData, slots, [](std::int32_t root, double seconds) { ... });
 *
 * The callback sees the finished store, the machine in the root state (root -1 when the initial
 * state could not be had), before everything is reset; seconds is the time of the exploration
 * alone. A callback of three parameters also gets the exploring thread's CPU seconds of it (what
 * a measurement on a busy machine compares).
 */
#pragma once

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "engine_errors.h"
#include "machine_setup.h"
#include "state_store.h"
#include "store_ops.h"
#include "win_clock.h"

// Explores every state reachable from stored state root breadth first; the machine ends in the
// last state expanded, which is returned.
inline std::int32_t ExploreBreadthFirst(std::int32_t root) {
    // The queue is the states from head on; GenerateSuccessors appends to it. The states before
    // head are dropped once they are more than half of it (each state is moved once on average).
    std::vector<std::int32_t> queue;
    std::size_t head = 0;
    if (root >= 0) queue.push_back(root);
    std::int32_t current = root;
    while (head < queue.size()) {
        if (head >= 4096 && 2 * head >= queue.size()) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
        const std::int32_t s = queue[head++];
        if (s != current) StoreOps::GotoState(current, s);
        current = s;
        // The next state's first read is fetched while this one is expanded.
        if (head < queue.size()) StoreOps::PrefetchState(queue[head]);
        StoreOps::GenerateSuccessors(s, queue);
    }
    return current;
}

// The CPU seconds the calling thread has used.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// False when the program did not load (the callback is not called then).
template <typename Inspect>
bool ExploreProgramFile(const std::string& path, const char* installData, std::int32_t slots, Inspect inspect) {
    char pattern[] = "/tmp/qmx_search_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    engine_working_dir_set(dir);
    engine_install_dir_set(installData);
    // The full reset's wait for the goals writer passes at once on a manual clock.
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock useClock(&clock);
    const bool loaded = machine_init() && load_program({path});
    if (loaded) {
        StoreOps::ResetAll();
        StoreOps::PrepareSearch(slots, 1, 1, 1, {});
        StoreOps::SetStateCounters(0, 0);
        const std::int32_t root = StoreOps::ComputeInitialState();
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = ThreadCpuSeconds();
        const std::int32_t last = ExploreBreadthFirst(root);
        const double cpuSeconds = ThreadCpuSeconds() - cpuStarted;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (last != root) StoreOps::GotoState(last, root);
        if constexpr (std::is_invocable_v<Inspect, std::int32_t, double, double>) {
            inspect(root, seconds, cpuSeconds);
        } else {
            inspect(root, seconds);
        }
    }
    StoreOps::ResetAll();
    reset_program();
    engine_working_dir_set("");
    std::filesystem::remove_all(dir);
    return loaded;
}
