// How fast a recorded trace replays: N dining philosophers (bench/data/philosophers_N.ovs) are
// searched breadth first to the end; the path from the initial state to the deepest state found
// is then replayed with StepThread, one call per recorded (thread, choice), after one
// StartTraceRun, as the result dump and the instrumentation run replay a trace. The first replay
// must reach the deepest state's words, or the benchmark reports an error.
//
// Counters:
//   steps          the length of the replayed path
//   steps/s        steps replayed per second (StartTraceRun not timed)
//   expand_ms      the time GenerateSuccessors takes to expand the states of that path (every
//                  successor of each, the replayed one among them), measured once before
//   replay_ms      the time of one replay of the path
//   ratio          replay_ms / expand_ms (target: at most 1.0)
//   allocs/step    operator new calls per replayed step
// One core; the search itself is not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "machine_state.h"
#include "program_search.h"
#include "state_store.h"
#include "store_ops.h"

// Every operator new of the program is counted, so that the replay shows what it allocates.
#include "counted_new.h"

namespace {

using I = OOVMInterpreter;
using Clock = std::chrono::steady_clock;

// The states from the initial one to the parent of the deepest state, and the recorded steps
// between them.
struct DeepestPath {
    std::int32_t deepest = -1;
    std::vector<std::int32_t> states;
    std::vector<std::pair<std::int32_t, std::int32_t>> steps;  // (thread, choice)
};

DeepestPath deepest_path(std::int32_t root, std::int32_t slots) {
    std::int32_t deepest = root;
    for (std::int32_t s = 0; s < slots; ++s) {
        const OOVMStateRecord* r = StoreOps::StateRecord(s);
        if (r != nullptr && r->depth > StoreOps::StateRecord(deepest)->depth) deepest = s;
    }
    DeepestPath path;
    path.deepest = deepest;
    for (std::int32_t s = deepest; s != root;) {
        const OOVMStateRecord* r = StoreOps::StateRecord(s);
        path.steps.emplace_back(r->thread, r->step);
        s = r->parent;
        path.states.push_back(s);
    }
    std::reverse(path.steps.begin(), path.steps.end());
    std::reverse(path.states.begin(), path.states.end());
    return path;
}

// Seconds that GenerateSuccessors spends expanding the states of the path (moves not timed).
double expansion_seconds(std::int32_t root, const DeepestPath& path) {
    std::vector<std::int32_t> successors;
    std::int32_t at = root;
    double seconds = 0;
    for (std::int32_t s : path.states) {
        if (s != at) StoreOps::GotoState(at, s);
        at = s;
        successors.clear();
        const auto started = Clock::now();
        StoreOps::GenerateSuccessors(s, successors);
        seconds += std::chrono::duration<double>(Clock::now() - started).count();
    }
    if (at != root) StoreOps::GotoState(at, root);
    return seconds;
}

// The memory of stored state s (the machine goes there and back to root).
std::vector<std::int32_t> stored_memory(std::int32_t root, std::int32_t s) {
    StoreOps::GotoState(root, s);
    std::vector<std::int32_t> words(I::memory, I::memory + I::memorySize);
    StoreOps::GotoState(s, root);
    return words;
}

// Whether the machine holds those words; the thread that ran last is RUNNING in a replay and
// RUNNABLE in the store.
bool holds(const std::vector<std::int32_t>& words) {
    std::vector<std::int32_t> now(I::memory, I::memory + I::memorySize);
    std::int32_t& status = now[static_cast<std::size_t>(I::ThreadInfoAddress(I::currentThread, OOVMTHREADSTATUSOFFSET))];
    if (status == ThreadStatus::RUNNING) status = ThreadStatus::RUNNABLE;
    return now == words;
}

void BM_ReplayPhilosophers(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::string file = std::string(QMX_BENCH_DATA) + "/philosophers_" + std::to_string(n) + ".ovs";
    constexpr std::int32_t kSlots = 1000003;
    bool ok = false, reached = true;
    double expand = 0, replayTotal = 0;
    std::int64_t passes = 0, allocations = 0;
    std::size_t steps = 0;
    ExploreProgramFile(file, QMX_INSTALL_DATA, kSlots, [&](std::int32_t root, double) {
        if (root < 0 || StoreOps::StateStoreFull()) return;
        const DeepestPath path = deepest_path(root, kSlots);
        steps = path.steps.size();
        expand = expansion_seconds(root, path);
        const std::vector<std::int32_t> target = stored_memory(root, path.deepest);
        for (auto _ : state) {
            StoreOps::ResetAll();
            StoreOps::StartTraceRun();
            const std::int64_t before = count_allocations();
            const auto started = Clock::now();
            for (const auto& [thread, choice] : path.steps) StoreOps::StepThread(thread, choice);
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            allocations += count_allocations() - before;
            state.SetIterationTime(seconds);
            replayTotal += seconds;
            if (passes++ == 0) reached = holds(target);
        }
        ok = steps > 0;
    });
    if (!ok) {
        state.SkipWithError("the search did not complete (program, initial state or a full store)");
        return;
    }
    if (!reached) {
        state.SkipWithError("the replay did not reach the deepest state");
        return;
    }
    const double replay = replayTotal / static_cast<double>(passes);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["steps/s"] = replay > 0 ? static_cast<double>(steps) / replay : 0;
    state.counters["expand_ms"] = expand * 1e3;
    state.counters["replay_ms"] = replay * 1e3;
    state.counters["ratio"] = expand > 0 ? replay / expand : 0;
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(passes * static_cast<std::int64_t>(steps));
}

BENCHMARK(BM_ReplayPhilosophers)->Arg(5)->Arg(6)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
