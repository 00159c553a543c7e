// Benchmark of the heap abstraction's exploration on a generated ring of processes that pass
// tokens through buffered channels of capacity 2: the first process puts the tokens into its
// out channel, then every process forever receives a token, sets a boolean either way and sends
// the token on.
//
// BM_HeapAbsExplore runs heapabs_explore (components, state tuples and predecessor links).
// BM_HeapAbsAnchor runs a plain depth-first search of the same compiled program over the same
// successor function, storing whole state vectors in a hash set (lookup2 hash, node-based set)
// and no links.
//
// Counters: states/s (stored states per second of the search); bytes/state: what the stored
// data takes per state: for the exploration the pools of component values, state tuples and
// links (allocated blocks), for the anchor the set's nodes, buckets and vectors (requested
// bytes, without the allocator's own overhead); links/state; slot_MB, the exploration's fixed
// slot arrays (allocated zeroed, touched only where used).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "heapabs_explore.h"
#include "heapabs_generate.h"
#include "heapabs_model.h"
#include "heapabs_prepare.h"
#include "lookup2_hash.h"

// Every operator new of the program is counted.
#include "counted_new.h"

namespace {

std::string Ring(int processes, int tokens) {
    std::string text = "token ring\nGLOBALVARBEGIN\n";
    for (int p = 0; p < processes; ++p) text += "CHAN_2|k" + std::to_string(p) + "\n";
    text += "GLOBALVAREND\n";
    const std::string loop =
        "LABEL|top\nRECEIVE|in|TRUE|x\nASSIGNBEGIN|b\nTRUE|1\nTRUE|0\nASSIGNEND\nSEND|out|x\n"
        "JMPBEGIN\nTRUE|top\nJMPEND\n";
    std::string start;
    for (int t = 1; t <= tokens; ++t) start += "SEND|out|" + std::to_string(t) + "\n";
    for (const auto& [name, body] : {std::pair<std::string, std::string>{"Node", loop}, {"Start", start + loop}}) {
        text += "CLASSBEGIN|" + name + "\nVARBEGIN\nINT|x\nBOOL|b\nVAREND\nPARABEGIN\nCHAN_2|in\nCHAN_2|out\n"
                "PARAEND\nFCTBEGIN\n" + body + "FCTEND\nCLASSEND\n";
    }
    text += "SYSTEMBEGIN\n";
    for (int p = 0; p < processes; ++p) {
        text += std::string(p == 0 ? "Start" : "Node") + "|p" + std::to_string(p) + "|in|k" +
                std::to_string((p + processes - 1) % processes) + "|out|k" + std::to_string(p) + "\n";
    }
    return text + "SYSTEMEND\nEND\n";
}

// Reads, prepares and compiles the ring; the report files go to a folder of this process.
void Build(int processes, int tokens) {
    const std::string dir = "/tmp/heapabs_bench_" + std::to_string(::getpid());
    std::string mk = "mkdir -p " + dir;
    if (std::system(mk.c_str()) != 0) return;
    const std::string path = dir + "/ring.txt";
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(Ring(processes, tokens).c_str(), f);
        std::fclose(f);
    }
    heapabs_reset();
    heapabs_model().output_dir = dir;
    heapabs_read_system(path);
    heapabs_prepare();
    heapabs_generate();
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_HeapAbsExplore(benchmark::State& state) {
    Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    HeapExploreResults r;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = count_allocations();
        const auto start = std::chrono::steady_clock::now();
        heapabs_explore();
        state.SetIterationTime(Seconds(start));
        allocations = count_allocations() - before;
        r = heapabs_explore_results();
    }
    const double states = static_cast<double>(r.states);
    state.counters["states"] = states;
    state.counters["states/s"] = benchmark::Counter(states, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/state"] = static_cast<double>(r.stored_bytes) / states;
    state.counters["links/state"] = static_cast<double>(r.links) / states;
    state.counters["slot_MB"] = static_cast<double>(r.slot_bytes) / 1e6;
    state.counters["allocs/1k_states"] = 1000.0 * static_cast<double>(allocations) / states;
    if (r.stop != HeapStopReason::kComplete) state.SkipWithError("the exploration did not complete");
}

// The anchor's allocations, in requested bytes.
std::int64_t g_anchor_bytes = 0;
template <class T>
struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    template <class U>
    CountingAllocator(const CountingAllocator<U>&) {}
    T* allocate(std::size_t n) {
        g_anchor_bytes += static_cast<std::int64_t>(n * sizeof(T));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        g_anchor_bytes -= static_cast<std::int64_t>(n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const CountingAllocator<U>&) const { return true; }
};

using Vector = std::vector<std::int32_t, CountingAllocator<std::int32_t>>;
struct VectorHash {
    std::size_t operator()(const Vector& v) const {
        return lookup2_words(reinterpret_cast<const std::uint32_t*>(v.data()), v.size(), 0);
    }
};
using VectorSet = std::unordered_set<Vector, VectorHash, std::equal_to<Vector>, CountingAllocator<Vector>>;

struct Anchor {
    VectorSet visited;
    std::vector<const Vector*> stack;

    static void Emit(void* context, const std::int32_t* vector) {
        auto* self = static_cast<Anchor*>(context);
        const std::size_t length = heapabs_vector_length();
        auto [it, fresh] = self->visited.emplace(vector, vector + length);
        if (fresh) self->stack.push_back(&*it);
    }

    void Run() {
        heapabs_init_store();
        const std::int32_t initial = heapabs_store_initial_state();
        Vector start(heapabs_vector_length());
        heapabs_load_state(start.data(), initial);
        stack.push_back(&*visited.insert(start).first);
        while (!stack.empty()) {
            const Vector* current = stack.back();
            stack.pop_back();
            heapabs_successor_vectors(current->data(), &Anchor::Emit, this);
        }
    }
};

void BM_HeapAbsAnchor(benchmark::State& state) {
    Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double states = 0;
    double bytes = 0;
    for (auto _ : state) {
        g_anchor_bytes = 0;
        auto anchor = std::make_unique<Anchor>();
        const auto start = std::chrono::steady_clock::now();
        anchor->Run();
        state.SetIterationTime(Seconds(start));
        states = static_cast<double>(anchor->visited.size());
        bytes = static_cast<double>(g_anchor_bytes);
        anchor.reset();
    }
    state.counters["states"] = states;
    state.counters["states/s"] = benchmark::Counter(states, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/state"] = bytes / states;
}

void Rings(benchmark::internal::Benchmark* b) {
    for (int processes = 4; processes <= 7; ++processes) b->Args({processes, 2});
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_HeapAbsExplore)->Apply(Rings);
BENCHMARK(BM_HeapAbsAnchor)->Apply(Rings);

}  // namespace
