// Benchmark of the visited-state store on a generated state space: N dining philosophers, each a
// thread with its pc and sp slots in its thread block and a word on its stack, and N fork objects
// on the heap whose lock word names the holder. A breadth-first search moves to every stored state
// (GotoState), makes each enabled philosopher's step (the words it writes, announced as the
// handlers do), and stores the result (hash, duplicate check, record). The memory is the shipped
// layout's size (2,000,000 words).
//
// The same search is run twice: with StoreSuccessorState, and with StoreSuccessorStateQuick, after
// which the search moves back itself.
//
// Counters: states/s (stored plus duplicates found, per second of the search), new states, heap
// allocations inside the store's calls per 1000 states visited (new record blocks and change-array
// chunks: hashing, probing and comparing allocate nothing), the bytes a stored state takes (record
// plus its change triples; the table adds 4 bytes per slot, 44 MB for the searches' 11111111 slots
// whatever the number of states).

#include "state_store.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <vector>

#include "interp_test_support.h"

// Every operator new of the program is counted, so that the search shows what the store allocates.
std::atomic<std::int64_t> allocation_count{0};
// Allocations made inside the store's calls (new record blocks and change-array chunks).
std::int64_t store_allocations = 0;

void* operator new(std::size_t size) {
    allocation_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using I = OOVMInterpreter;

constexpr std::int32_t kForkBase = TestMachine::kHeapStart + 100;

std::int32_t pc_slot(std::int32_t t) { return I::ThreadInfoAddress(t, OOVMPROGRAMCOUNTEROFFSET); }
std::int32_t sp_slot(std::int32_t t) { return I::ThreadInfoAddress(t, OOVMSTACKPOINTEROFFSET); }
std::int32_t fork_word(std::int32_t f) { return kForkBase + 4 * f + 1; }  // after the class word

void write(std::int32_t a, std::int32_t v) {
    I::memory[a] = v;
    AddressMap::Insert(a);
}

// Philosopher t's step, when enabled: thinking (pc 0) takes the left fork, hungry (pc 1) takes the
// right one, eating (pc 2) puts both back. Returns false when t must wait.
bool step(std::int32_t t, std::int32_t n) {
    const std::int32_t left = fork_word(t);
    const std::int32_t right = fork_word((t + 1) % n);
    const std::int32_t pc = I::memory[pc_slot(t)];
    const std::int32_t stack = TestMachine::kStackStart + t * TestMachine::kStackSize;
    switch (pc) {
        case 0:
            if (I::memory[left] != 0) return false;
            write(left, t + 1);
            write(stack + 1, left);
            write(sp_slot(t), stack + 1);
            write(pc_slot(t), 1);
            return true;
        case 1:
            if (I::memory[right] != 0) return false;
            write(right, t + 1);
            write(stack + 2, right);
            write(sp_slot(t), stack + 2);
            write(pc_slot(t), 2);
            return true;
        default:
            write(left, 0);
            write(right, 0);
            write(stack + 1, 0);
            write(stack + 2, 0);
            write(sp_slot(t), stack);
            write(pc_slot(t), 0);
            return true;
    }
}

void clear_step() {
    AddressMap::Clear();
    I::FlagChangeSet.Clear();
    I::objectEventLog.clear();
}

// The search with StoreSuccessorStateQuick: a new state leaves the machine in it, so the search
// moves back to the state it expands.
void expand_quick(std::int32_t s, std::int32_t n, std::deque<std::int32_t>& queue, std::vector<std::int32_t>& all) {
    for (std::int32_t t = 0; t < n; ++t) {
        clear_step();
        if (!step(t, n)) continue;
        const std::int32_t before = I::NumNewStates();
        const std::int64_t allocations = allocation_count.load(std::memory_order_relaxed);
        const std::int32_t x = I::StoreSuccessorStateQuick(t, 0, s);
        store_allocations += allocation_count.load(std::memory_order_relaxed) - allocations;
        if (I::NumNewStates() == before) continue;  // a duplicate: the machine is back in s
        queue.push_back(x);
        all.push_back(x);
        clear_step();
        I::GotoState(x, s);
    }
}

void expand(std::int32_t s, std::int32_t n, std::deque<std::int32_t>& queue, std::vector<std::int32_t>& all,
            std::vector<std::int32_t>& successors) {
    for (std::int32_t t = 0; t < n; ++t) {
        clear_step();
        if (!step(t, n)) continue;
        successors.clear();
        const std::int64_t allocations = allocation_count.load(std::memory_order_relaxed);
        I::StoreSuccessorState(t, 0, s, successors, I::pathCondition);
        store_allocations += allocation_count.load(std::memory_order_relaxed) - allocations;
        for (std::int32_t x : successors) {
            queue.push_back(x);
            all.push_back(x);
        }
    }
}

void search(benchmark::State& state, bool quick) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    TestMachine machine(2000000);
    for (std::int32_t t = 0; t < n; ++t) machine.StartThread(t, 0);
    for (std::int32_t f = 0; f < n; ++f) {
        I::memory[kForkBase + 4 * f - 1] = 3;  // header word
        I::memory[kForkBase + 4 * f] = 1;      // class word
    }
    std::int64_t newStates = 0;
    std::int64_t visited = 0;
    std::int64_t allocations = 0;
    double bytesPerState = 0;
    std::vector<std::int32_t> successors;
    std::deque<std::int32_t> queue;
    for (auto _ : state) {
        state.PauseTiming();
        I::InitStateStore(11111111);
        I::SetStateCounters(0, 0);
        clear_step();
        std::copy_n(I::memory, I::memorySize, I::memoryBackup);
        const std::int32_t root = I::StoreInitialState();
        queue.assign(1, root);
        std::int32_t current = root;
        std::vector<std::int32_t> all{root};
        all.reserve(1u << 20);
        const std::int64_t allocationsBefore = store_allocations;
        state.ResumeTiming();
        while (!queue.empty()) {
            const std::int32_t s = queue.front();
            queue.pop_front();
            if (s != current) I::GotoState(current, s);
            current = s;
            if (quick) {
                expand_quick(s, n, queue, all);
            } else {
                expand(s, n, queue, all, successors);
            }
        }
        state.PauseTiming();
        allocations += store_allocations - allocationsBefore;
        newStates = I::NumNewStates() + 1;
        visited += I::NumNewStates() + I::NumDuplicateStates();
        std::int64_t bytes = 0;
        for (std::int32_t s : all) {
            bytes += static_cast<std::int64_t>(sizeof(OOVMStateRecord)) + 12 * I::StateRecord(s)->changeCount;
        }
        bytesPerState = static_cast<double>(bytes) / static_cast<double>(all.size());
        I::GotoState(current, root);
        I::FreeStateStore();
        state.ResumeTiming();
    }
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kIsRate);
    state.counters["new_states"] = static_cast<double>(newStates);
    state.counters["bytes/state"] = bytesPerState;
    // Heap allocations inside the store's calls per 1000 states visited.
    state.counters["allocs/1k_states"] =
        visited > 0 ? 1000.0 * static_cast<double>(allocations) / static_cast<double>(visited) : 0.0;
}

void BM_DiningPhilosophersSearch(benchmark::State& state) { search(state, false); }
void BM_DiningPhilosophersQuickSearch(benchmark::State& state) { search(state, true); }
BENCHMARK(BM_DiningPhilosophersSearch)->Arg(6)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiningPhilosophersQuickSearch)->Arg(6)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
