// Benchmarks of the listlib containers: appending, sorted insertion and lookup, sorted walks and
// set operations, from 10^3 to 10^6 elements. Elements are integer words; copying is the identity.

#include "listlib.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The integer sits in the pointer bits themselves, so elements own no storage and copying one is
// free. Word 0 becomes a null element.
listlib_elem word(uintptr_t v) { return reinterpret_cast<listlib_elem>(v); }
uintptr_t value(listlib_elem e) { return reinterpret_cast<uintptr_t>(e); }

// Compares instead of subtracting: an unsigned difference narrowed to int loses its sign and high
// bits. With 64-bit words, 0 against 2^32 would narrow to 0 and pass for equal.
int compareWords(listlib_elem stored, listlib_elem sought) {
  uintptr_t a = value(stored), b = value(sought);
  return a < b ? -1 : (a > b ? 1 : 0);
}
listlib_elem copyWord(listlib_elem e) { return e; }

// Comparison and copy functions are installed while the container is still empty, so every element
// goes in under the same rules. The caller frees the result.
list_t container(int kind, int order) {
  list_t l = list_new(kind);
  list_setCompare(l, compareWords, order);
  list_setCopy(l, copyWord);
  return l;
}

// A fixed seed gives the same words on every run, which keeps timings comparable. The range is a
// modulus and must not be 0; repeated words are possible.
std::vector<uintptr_t> randomWords(size_t n, uintptr_t range, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<uintptr_t> r(n);
  for (auto &v : r) v = rng() % range;
  return r;
}

// A set of n random words from [0, range).
set_t randomSet(size_t n, uintptr_t range, unsigned seed) {
  set_t s = container(LISTLIB_SET, COMPARE_INDUCES_ORDER);
  // Repeated draws are refused, so the set ends up smaller than n: 1000 draws from [0, 2000) leave
  // about 787 distinct words, from [0, 4000) about 885.
  for (uintptr_t v : randomWords(n, range, seed)) set_insertElem_FA(s, word(v));
  return s;
}

// Gives the sizes 1000, 10000, 100000 and 1000000.
void sizes(benchmark::internal::Benchmark *b) {
  b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
}

void BM_ListAppend(benchmark::State &state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    // Creation and release lie inside the timed region, so the time per item includes its share of
    // both.
    list_t l = container(LISTLIB_LIST, COMPARE_INDUCES_NO_ORDER);
    for (size_t i = 0; i < n; ++i) list_append_FA(l, word(i));
    benchmark::DoNotOptimize(l);
    list_free(l);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ListAppend)->Apply(sizes);

// Sorted insertion of random words: a list (equal words form groups) and a set (refuses them).
void BM_SortedInsert(benchmark::State &state, int kind) {
  const size_t n = static_cast<size_t>(state.range(0));
  // Drawn once, outside the timing. The range 4n keeps some repeats in the input: of 1000 words
  // about 115 repeat an earlier one.
  std::vector<uintptr_t> words = randomWords(n, 4 * n, 1);
  for (auto _ : state) {
    list_t l = container(kind, COMPARE_INDUCES_ORDER);
    for (uintptr_t v : words) list_append_FA(l, word(v));
    benchmark::DoNotOptimize(l);
    list_free(l);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK_CAPTURE(BM_SortedInsert, list, LISTLIB_LIST)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SortedInsert, set, LISTLIB_SET)->Apply(sizes);

// Membership tests in an ordered set of n elements, half of them hits.
void BM_SortedLookup(benchmark::State &state) {
  const size_t n = static_cast<size_t>(state.range(0));
  set_t s = randomSet(n, 2 * n, 2);
  // The key count is a power of two, so the mask 4095 below wraps the running index: 4095 is
  // followed by 0.
  std::vector<uintptr_t> keys = randomWords(4096, 2 * n, 3);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += static_cast<size_t>(set_isElem(s, word(keys[i++ & 4095])));
  }
  // Using the count keeps the compiler from dropping the lookups.
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  set_free(s);
}
BENCHMARK(BM_SortedLookup)->Apply(sizes);

// A walk over all elements in sorted order with one iterator.
void BM_SortedWalk(benchmark::State &state) {
  const size_t n = static_cast<size_t>(state.range(0));
  set_t s = randomSet(n, 4 * n, 4);
  for (auto _ : state) {
    uintptr_t sum = 0;
    for (list_iterator_t it = set_firstBySort(s); it != nullptr; it = it_nextBySort_FI(it))
      sum += value(it_value_NC(it));
    benchmark::DoNotOptimize(sum);
  }
  // Counts the elements really visited, which are fewer than n where draws repeated.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * set_card(s));
  set_free(s);
}
BENCHMARK(BM_SortedWalk)->Apply(sizes);

// Set operations on two ordered sets of n elements drawn from [0, 2n): about half overlap.
enum class SetOp { Intersection, Negation, Union, NegationInPlace, UnionInPlace };

void BM_SetOperation(benchmark::State &state, SetOp op) {
  const size_t n = static_cast<size_t>(state.range(0));
  set_t a = randomSet(n, 2 * n, 5);
  set_t b = randomSet(n, 2 * n, 6);
  for (auto _ : state) {
    set_t r = nullptr;
    switch (op) {
      case SetOp::Intersection: r = set_intersection(a, b); break;
      case SetOp::Negation: r = set_negation(a, b); break;
      case SetOp::Union: r = set_union(a, b); break;
      case SetOp::NegationInPlace:
      case SetOp::UnionInPlace: {
        state.PauseTiming();
        // The in-place operations take over both arguments, and only r is freed afterwards. Each
        // iteration therefore hands them fresh copies, made off the clock, and a and b survive for
        // the next one.
        set_t x = set_dup(a);
        set_t y = set_dup(b);
        state.ResumeTiming();
        r = op == SetOp::UnionInPlace ? set_union_FS(x, y) : set_negation_FS(x, y);
        break;
      }
    }
    benchmark::DoNotOptimize(r);
    // Releasing the result is kept out of the time, unlike in the append and insertion benchmarks.
    state.PauseTiming();
    set_free(r);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  set_free(a);
  set_free(b);
}
BENCHMARK_CAPTURE(BM_SetOperation, intersection, SetOp::Intersection)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SetOperation, negation, SetOp::Negation)->Apply(sizes);
// The keyword union is accepted as a case name because the macro only turns it into text.
BENCHMARK_CAPTURE(BM_SetOperation, union, SetOp::Union)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SetOperation, negation_FS, SetOp::NegationInPlace)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SetOperation, union_FS, SetOp::UnionInPlace)->Apply(sizes);

}  // namespace
