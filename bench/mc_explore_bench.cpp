// The model checker's exploration over N dining philosophers written as a table-form
// guarded-command program (Program; the text for N = 6 is bench/data/philosophers_6.progmc2.txt,
// rewritten by a run with MC_BENCH_WRITE_DATA set): one thread per philosopher, a fork variable each, WAIT to take a
// free fork, ASS to put both back, JMP round the loop. Thread N gives up running alone first.
//
// BM_McExplore/N: mc_explore over the whole state space (moves that end with several threads
// enabled do not end it here). Counters:
//   states/s          new states stored per second
//   bytes/state       the store's bytes (delta records and slot index) over its states
//   states            the states stored
//   anchor_states     the states the anchor stores (full vectors); the same as states, since a key
//                     match in the store is confirmed against the stored state
//   anchor_states/s   a plain breadth-first search of the same program in the same run, over the
//                     same command execution and evaluation, storing full vectors in a hash set
//   anchor_bytes/state  the heap that search holds at its end over its states
//   speed_ratio, bytes_ratio   ours over the anchor's
// Both run on one core; only the search is timed.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine_errors.h"
#include "lookup2_hash.h"
#include "mc_explore.h"
#include "mc_readers.h"

namespace {

// N philosophers: thread t thinks at its label, takes fork t and then fork t mod N + 1 when free,
// puts both back and goes round again.
std::string Program(int n) {
    std::string text = "VARSBEGIN\n";
    for (int t = 1; t <= n; ++t) text += "PC_" + std::to_string(t) + "\n";
    text += "S_ATOM\n";
    for (int f = 1; f <= n; ++f) text += "fork" + std::to_string(f) + "\n";
    text += "VARSEND\n";
    int c = 1;
    const auto line = [&text, &c](const std::string& command) { text += std::to_string(c++) + ":  |" + command + "\n"; };
    for (int t = 1; t <= n; ++t) {
        const std::string left = "fork" + std::to_string(t);
        const std::string right = "fork" + std::to_string(t % n + 1);
        const std::string label = "think" + std::to_string(t);
        text += "THREADBEGIN\n";
        if (t == n) line("ASS|S_ATOM=0");
        line("LABEL|" + label);
        line("WAIT|" + left + " = 0|" + left + "=1");
        line("WAIT|" + right + " = 0|" + right + "=1");
        line("ASS|" + left + "=0|" + right + "=0");
        line("JMP|1|" + label);
        text += "THREADEND\n";
    }
    text += "END\n";
    return text;
}

std::size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void Load(int n) {
    char pattern[] = "/tmp/qmx_mc_bench_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/progmc2.txt") << Program(n);
    mc_reset();
    mc_read_program(dir + "/progmc2.txt", "");
    if (n == 6 && std::getenv("MC_BENCH_WRITE_DATA") != nullptr) {
        std::filesystem::copy_file(dir + "/progmc2.txt", std::string(QMX_BENCH_DATA) + "/philosophers_6.progmc2.txt",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(dir);
}

struct Figures {
    std::int64_t states = 0;
    double seconds = 0;
    double bytesPerState = 0;
};

Figures Explore(int n) {
    Load(n);
    mc_end_at_interleaving = false;
    const auto start = std::chrono::steady_clock::now();
    mc_explore(100000000);
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.states = mc_state_table.states;
    f.bytesPerState = static_cast<double>(mc_state_table.Bytes()) / static_cast<double>(f.states);
    return f;
}

struct VectorHash {
    std::size_t operator()(const std::vector<std::int32_t>& v) const {
        return lookup2_words(reinterpret_cast<const std::uint32_t*>(v.data()), v.size(), 0);
    }
};

// The anchor: breadth first over full vectors in a hash set, with the same moves (a thread's
// command, then the commands while one thread is enabled).
Figures Anchor(int n) {
    Load(n);
    mc_end_at_interleaving = false;
    const std::size_t heapBefore = heap_in_use();
    const auto start = std::chrono::steady_clock::now();
    std::unordered_set<std::vector<std::int32_t>, VectorHash> visited;
    std::deque<const std::vector<std::int32_t>*> queue;
    const std::int32_t V = mc_variable_count;
    mc_current_state.assign(V + 1, 0);
    for (std::int32_t t = 1; t <= mc_thread_count; ++t) mc_current_state[t] = mc_initial_pcs[t - 1];
    mc_current_state[mc_thread_count + 1] = mc_thread_count;
    mc_run_deterministic(0);
    queue.push_back(&*visited.insert(mc_current_state).first);
    std::vector<std::int32_t> threads;
    while (!queue.empty()) {
        const std::vector<std::int32_t>& s = *queue.front();
        queue.pop_front();
        std::memcpy(mc_current_state.data(), s.data(), (V + 1) * sizeof(std::int32_t));
        const std::int32_t k = mc_enabled_threads();
        threads.assign(mc_enabled.begin() + 1, mc_enabled.begin() + 1 + k);
        for (const std::int32_t t : threads) {
            const std::int32_t pc = mc_current_state[t];
            mc_execute_command(t);
            mc_run_deterministic(pc);
            mc_deadlock_lines.clear();
            const auto [it, added] = visited.insert(mc_current_state);
            if (added) queue.push_back(&*it);
            std::memcpy(mc_current_state.data(), s.data(), (V + 1) * sizeof(std::int32_t));
        }
    }
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.states = static_cast<std::int64_t>(visited.size());
    f.bytesPerState = static_cast<double>(heap_in_use() - heapBefore) / static_cast<double>(f.states);
    return f;
}

void BM_McExplore(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Figures f;
    for (auto _ : state) {
        f = Explore(n);
        state.SetIterationTime(f.seconds);
    }
    const Figures a = Anchor(n);
    const double ours = f.states / f.seconds;
    const double theirs = a.states / a.seconds;
    state.counters["states/s"] = ours;
    state.counters["bytes/state"] = f.bytesPerState;
    state.counters["states"] = static_cast<double>(f.states);
    state.counters["anchor_states/s"] = theirs;
    state.counters["anchor_states"] = static_cast<double>(a.states);
    state.counters["anchor_bytes/state"] = a.bytesPerState;
    state.counters["speed_ratio"] = ours / theirs;
    state.counters["bytes_ratio"] = f.bytesPerState / a.bytesPerState;
    mc_reset();
}

BENCHMARK(BM_McExplore)->DenseRange(4, 8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

