// Benchmarks of the interpreter's per-step containers and state hashes: a step's worth of inserts,
// lookups and the clear that follows, for the condition sets (node addresses), the change set
// (memory addresses), the two expression tables, and the lookup2 / one-at-a-time hashes over the
// memory ranges the state hash covers.

#include "interp_containers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// One step on a condition set: insert k node addresses, test each, clear. k = state.range(0).
void BM_IntHashSetStep(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<SmiExpr>> nodes;
    for (int i = 0; i < k; ++i) nodes.push_back(std::make_unique<SmiExpr>());
    IntHashSet set(20000);
    for (auto _ : state) {
        for (auto& n : nodes) set.Insert(n.get());
        for (auto& n : nodes) benchmark::DoNotOptimize(set.Contains(n.get()));
        set.Clear();
    }
    state.SetItemsProcessed(state.iterations() * k);
}
BENCHMARK(BM_IntHashSetStep)->Arg(8)->Arg(64)->Arg(1000);

// Membership tests of absent values in a set holding n path constraints.
void BM_IntHashSetMiss(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<SmiExpr>> nodes;
    IntHashSet set(20000);
    for (int i = 0; i < n; ++i) {
        nodes.push_back(std::make_unique<SmiExpr>());
        set.Insert(nodes.back().get());
    }
    std::vector<SmiExpr> absent(1024);
    for (auto _ : state) {
        for (SmiExpr& e : absent) benchmark::DoNotOptimize(set.Contains(&e));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(absent.size()));
}
BENCHMARK(BM_IntHashSetMiss)->Arg(100)->Arg(5000)->Arg(14000);

// One step on the change set: n writes (a few stack and thread-block words written again and
// again, heap words spread), then the clear.
void BM_AddressMapStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::vector<std::int32_t> addresses;
    for (int i = 0; i < n; ++i) {
        addresses.push_back(i % 4 == 0 ? 405000 + static_cast<std::int32_t>(rng() % 1500000)
                                       : 5000 + static_cast<std::int32_t>(rng() % 64));
    }
    AddressMap::Clear();
    for (auto _ : state) {
        for (std::int32_t a : addresses) AddressMap::Insert(a);
        benchmark::DoNotOptimize(AddressMap::BucketListCount());
        AddressMap::Clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddressMapStep)->Arg(16)->Arg(256)->Arg(4096);

// Looking up expression texts of typical length in a table of 50000 entries (hits and misses).
void BM_StringHashTableLookup(benchmark::State& state) {
    StringHashTable table(100000, StringHashTable::WhenFull::Refuse);
    std::vector<std::string> keys;
    for (int i = 0; i < 50000; ++i) {
        keys.push_back("((I" + std::to_string(i) + " >= 0) and (I" + std::to_string(i) + " <= 25000))");
        table.PutText(keys.back(), i);
    }
    std::vector<std::string> probes;
    for (int i = 0; i < 1024; ++i) probes.push_back(i % 2 ? keys[static_cast<std::size_t>(i * 37)] : "F" + keys[static_cast<std::size_t>(i)]);
    for (auto _ : state) {
        for (const std::string& p : probes) benchmark::DoNotOptimize(table.LookupText(p));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
}
BENCHMARK(BM_StringHashTableLookup);

// The state hash: lookup2 over n memory words, and the second key over the same words.
void BM_Lookup2Words(benchmark::State& state) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(state.range(0)));
    std::mt19937 rng(3);
    for (auto& w : words) w = rng();
    for (auto _ : state) benchmark::DoNotOptimize(lookup2_words(words.data(), words.size(), 0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(words.size() * 4));
}
BENCHMARK(BM_Lookup2Words)->Arg(1600)->Arg(25000)->Arg(400000);

void BM_OneAtATimeWords(benchmark::State& state) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(state.range(0)));
    std::mt19937 rng(3);
    for (auto& w : words) w = rng();
    for (auto _ : state) benchmark::DoNotOptimize(oneatatime_words(0, words.data(), words.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(words.size() * 4));
}
BENCHMARK(BM_OneAtATimeWords)->Arg(25000);

}  // namespace
