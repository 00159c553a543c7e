/* The store-only dining philosophers: N philosophers, each a thread with its pc and sp slots in its
 * thread block and a word on its stack, and N fork objects on the heap whose lock word names the
 * holder. A breadth-first search moves to every stored state (GotoState), makes each enabled
 * philosopher's step (the words it writes, announced as the handlers do), and stores the result
 * (hash, duplicate check, record). No instruction is interpreted: the figure is what the store
 * alone can do, the anchor against which the interpreter's searches are measured.
 *
 * The includer defines count_allocations() (the heap allocations made so far, or 0) before it
 * includes this header; store_allocations sums those made inside the store's calls.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "interp_test_support.h"
#include "state_store.h"
#include "store_ops.h"

namespace philosophers_store {

using I = OOVMInterpreter;

inline std::int64_t store_allocations = 0;

constexpr std::int32_t kForkBase = TestMachine::kHeapStart + 100;

inline std::int32_t pc_slot(std::int32_t t) { return I::ThreadInfoAddress(t, OOVMPROGRAMCOUNTEROFFSET); }
inline std::int32_t sp_slot(std::int32_t t) { return I::ThreadInfoAddress(t, OOVMSTACKPOINTEROFFSET); }
inline std::int32_t fork_word(std::int32_t f) { return kForkBase + 4 * f + 1; }  // after the class word

inline void write(std::int32_t a, std::int32_t v) {
    I::memory[a] = v;
    AddressMap::Insert(a);
}

// Philosopher t's step, when enabled: thinking (pc 0) takes the left fork, hungry (pc 1) takes the
// right one, eating (pc 2) puts both back. Returns false when t must wait.
inline bool step(std::int32_t t, std::int32_t n) {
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

inline void clear_step() {
    AddressMap::Clear();
    I::FlagChangeSet.Clear();
    I::objectEventLog.clear();
}

// The search with StoreSuccessorStateQuick: a new state leaves the machine in it, so the search
// moves back to the state it expands.
inline void expand_quick(std::int32_t s, std::int32_t n, std::deque<std::int32_t>& queue, std::vector<std::int32_t>& all) {
    for (std::int32_t t = 0; t < n; ++t) {
        clear_step();
        if (!step(t, n)) continue;
        const std::int32_t before = StoreOps::NumNewStates();
        const std::int64_t allocations = count_allocations();
        const std::int32_t x = StoreOps::StoreSuccessorStateQuick(t, 0, s);
        store_allocations += count_allocations() - allocations;
        if (StoreOps::NumNewStates() == before) continue;  // a duplicate: the machine is back in s
        queue.push_back(x);
        all.push_back(x);
        clear_step();
        StoreOps::GotoState(x, s);
    }
}

inline void expand(std::int32_t s, std::int32_t n, std::deque<std::int32_t>& queue, std::vector<std::int32_t>& all,
            std::vector<std::int32_t>& successors) {
    for (std::int32_t t = 0; t < n; ++t) {
        clear_step();
        if (!step(t, n)) continue;
        successors.clear();
        const std::int64_t allocations = count_allocations();
        StoreOps::StoreSuccessorState(t, 0, s, successors, I::pathCondition);
        store_allocations += count_allocations() - allocations;
        for (std::int32_t x : successors) {
            queue.push_back(x);
            all.push_back(x);
        }
    }
}

// The figures of one store-only search.
struct Figures {
    std::int64_t newStates = 0;  // the initial state included
    std::int64_t visited = 0;    // new states and duplicates
    double seconds = 0;
    double bytesPerState = 0;
};

// Explores the n philosophers' whole state space breadth first (on a new TestMachine).
inline Figures Search(std::int32_t n, bool quick) {
    TestMachine machine(2000000);
    for (std::int32_t t = 0; t < n; ++t) machine.StartThread(t, 0);
    for (std::int32_t f = 0; f < n; ++f) {
        I::memory[kForkBase + 4 * f - 1] = 3;  // header word
        I::memory[kForkBase + 4 * f] = 1;      // class word
    }
    std::vector<std::int32_t> successors;
    std::deque<std::int32_t> queue;
    StoreOps::InitStateStore(11111111);
    StoreOps::SetStateCounters(0, 0);
    clear_step();
    std::copy_n(I::memory, I::memorySize, I::memoryBackup);
    const std::int32_t root = StoreOps::StoreInitialState();
    queue.assign(1, root);
    std::int32_t current = root;
    std::vector<std::int32_t> all{root};
    all.reserve(1u << 20);
    const auto started = std::chrono::steady_clock::now();
    while (!queue.empty()) {
        const std::int32_t s = queue.front();
        queue.pop_front();
        if (s != current) StoreOps::GotoState(current, s);
        current = s;
        if (quick) {
            expand_quick(s, n, queue, all);
        } else {
            expand(s, n, queue, all, successors);
        }
    }
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    f.newStates = StoreOps::NumNewStates() + 1;
    f.visited = StoreOps::NumNewStates() + StoreOps::NumDuplicateStates();
    f.bytesPerState = static_cast<double>(StoreOps::StateStoreBytes()) / static_cast<double>(all.size());
    StoreOps::GotoState(current, root);
    StoreOps::FreeStateStore();
    return f;
}

}  // namespace philosophers_store
