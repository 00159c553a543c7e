// Symbol tables at the interpreter's scale: one variable per symbolic input ("I1", "I2", ...),
// inserted and then found by name.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "symlib.h"

namespace {

// Counts from 1 to n inclusive, so n = 3 gives I1, I2 and I3. The find benchmarks depend on
// getting the same names on each call.
std::vector<std::string> input_names(int n) {
  std::vector<std::string> names;
  names.reserve(n);
  for (int k = 1; k <= n; ++k) names.push_back("I" + std::to_string(k));
  return names;
}

// Each name is passed as both string arguments of its variable, and all variables share the one
// integer type. The caller must release the table with symlib_symtab_free.
symlib_symtab* table_with_inputs(const std::vector<std::string>& names) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* integer = symlib_symtab_insert_type_integer(t, "integer", nullptr, -100, 100);
  for (const std::string& n : names)
    symlib_symtab_insert_variable(t, n.c_str(), n.c_str(), SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT,
                                  integer, nullptr, SYMLIB_EVENT_FAST);
  return t;
}

void BM_InsertInputs(benchmark::State& state) {
  std::vector<std::string> names = input_names(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    symlib_symtab* t = table_with_inputs(names);
    benchmark::DoNotOptimize(t);
    // Only the free is left out of the timing; creating the table and its integer type is measured
    // along with the inserts.
    state.PauseTiming();
    symlib_symtab_free(t);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertInputs)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

void BM_FindInputs(benchmark::State& state) {
  std::vector<std::string> names = input_names(static_cast<int>(state.range(0)));
  symlib_symtab* t = table_with_inputs(names);
  for (auto _ : state)
    for (const std::string& n : names) benchmark::DoNotOptimize(symlib_symtab_find(t, n.c_str()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  symlib_symtab_free(t);
}
BENCHMARK(BM_FindInputs)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

void BM_FindAbsent(benchmark::State& state) {
  std::vector<std::string> names = input_names(static_cast<int>(state.range(0)));
  symlib_symtab* t = table_with_inputs(names);
  std::vector<std::string> absent = input_names(1000);
  // Only the first letter changes, so I7 becomes F7: length and digits stay those of a real input,
  // but no inserted name starts with F.
  for (std::string& n : absent) n[0] = 'F';
  for (auto _ : state)
    for (const std::string& n : absent) benchmark::DoNotOptimize(symlib_symtab_find(t, n.c_str()));
  // The count is 1000 lookups per pass at each table size, unlike the other benchmarks, where it
  // follows the range.
  state.SetItemsProcessed(state.iterations() * 1000);
  symlib_symtab_free(t);
}
BENCHMARK(BM_FindAbsent)->RangeMultiplier(10)->Range(1000, 100000);

}  // namespace
