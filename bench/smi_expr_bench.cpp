// Expression trees as the interpreter uses them: a path condition of n conjuncts is copied,
// compared, freed, printed, parsed and folded at every symbolic branch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "smi_expr.h"

namespace {

// Joins n conjuncts with " and ". Conjunct 8 reads "x1 + 8 * y < a[2].f": the variable and the
// index repeat, but the factor i keeps the conjuncts distinct. For n = 0 the text is empty.
std::string path_condition_text(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += " and ";
    s += "x" + std::to_string(i % 7) + " + " + std::to_string(i) + " * y < a[" +
         std::to_string(i % 3) + "].f";
  }
  return s;
}

// The temporary string lives until the parse call returns. The caller owns the tree and releases
// it with smi_expr_free.
SmiExpr* path_condition(int n) { return smi_expr_parse(path_condition_text(n).c_str(), 2, nullptr); }

void BM_CopyFree(benchmark::State& state) {
  SmiExpr* e = path_condition(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SmiExpr* c = smi_expr_copy(e);
    benchmark::DoNotOptimize(c);
    smi_expr_free(c);
  }
  smi_expr_free(e);
}
BENCHMARK(BM_CopyFree)->Arg(8)->Arg(64);

void BM_CompareEqual(benchmark::State& state) {
  SmiExpr* a = path_condition(static_cast<int>(state.range(0)));
  // A copy has equal content in separate nodes, so the comparison meets no difference at which it
  // could stop early.
  SmiExpr* b = smi_expr_copy(a);
  for (auto _ : state) benchmark::DoNotOptimize(smi_expr_compare(a, b));
  smi_expr_free(a);
  smi_expr_free(b);
}
BENCHMARK(BM_CompareEqual)->Arg(8)->Arg(64);

void BM_ToString(benchmark::State& state) {
  SmiExpr* e = path_condition(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    char* s = smi_expr_to_string(e);
    benchmark::DoNotOptimize(s);
    // The printed text is a plain C buffer, released with free and not with smi_expr_free.
    free(s);
  }
  smi_expr_free(e);
}
BENCHMARK(BM_ToString)->Arg(8)->Arg(64);

void BM_Parse(benchmark::State& state) {
  std::string text = path_condition_text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SmiExpr* e = smi_expr_parse(text.c_str(), 2, nullptr);
    benchmark::DoNotOptimize(e);
    smi_expr_free(e);
  }
}
BENCHMARK(BM_Parse)->Arg(8)->Arg(64);

// Initial values of constant arrays are long compound values, parsed again at every use.
void BM_ParseCompound(benchmark::State& state) {
  std::string text = "{0";
  // Counting starts at 1 because the opening text already holds element 0, so an argument of 4
  // gives {0,1,2,3}.
  for (int i = 1; i < state.range(0); ++i) text += "," + std::to_string(i);
  text += "}";
  for (auto _ : state) {
    SmiExpr* e = smi_expr_parse(text.c_str(), 2, nullptr);
    benchmark::DoNotOptimize(e);
    smi_expr_free(e);
  }
  // The element count is the N against which Complexity() fits the times of the two sizes.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseCompound)->Arg(1000)->Arg(10000)->Complexity();

void BM_Compute(benchmark::State& state) {
  SmiExpr* e = smi_expr_parse("(2 + 3) * x + 0 - (4 * 5 mod 3) + abs(-7) * y", 2, nullptr);
  for (auto _ : state) {
    SmiExpr* c = smi_expr_copy(e);
    // The tree is passed by address, so the pointer freed next is whatever the folding left in c.
    // Folding changes its input, hence a new copy in each iteration, whose cost is part of the
    // measured time.
    smi_expr_compute(&c);
    smi_expr_free(c);
  }
  smi_expr_free(e);
}
BENCHMARK(BM_Compute);

}  // namespace
