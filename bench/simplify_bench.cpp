// Simplification of path conditions as the interpreter builds them: a conjunction of branch
// conditions over linear terms of the input variables, a few hundred nodes in all.
//
// The counter "allocs" is the number of heap allocations (malloc and calloc) per iteration.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>

#include "smi_expr.h"
#include "smi_expr_simplify.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);

namespace {
size_t g_allocs = 0;
}

extern "C" void* malloc(size_t n) {
  ++g_allocs;
  return __libc_malloc(n);
}

extern "C" void* calloc(size_t n, size_t m) {
  ++g_allocs;
  return __libc_calloc(n, m);
}

namespace {

// A linear term such as "(x3 + 2) * 3 - x1".
std::string term(std::mt19937& rng) {
  auto var = [&] { return "x" + std::to_string(rng() % 8); };
  auto num = [&] { return std::to_string(rng() % 9 + 1); };
  switch (rng() % 4) {
    case 0: return var() + " + " + num();
    case 1: return "(" + var() + " + " + num() + ") * " + num() + " - " + var();
    case 2: return num() + " * " + var() + " + " + var() + " - " + num();
    default: return "-(" + var() + " - " + num() + ")";
  }
}

// One branch condition: a comparison, sometimes negated, as a branch on the false side gives it.
std::string branch(std::mt19937& rng) {
  static const char* rel[] = {"<", "<=", ">", ">=", "=", "/="};
  std::string c = term(rng) + " " + rel[rng() % 6] + " " + term(rng);
  return rng() % 3 == 0 ? "not (" + c + ")" : c;
}

std::string path_condition(int branches, unsigned seed) {
  std::mt19937 rng(seed);
  std::string pc = "1";
  for (int k = 0; k < branches; ++k) pc += " and " + branch(rng);
  return pc;
}

SmiExpr* parse(const std::string& text) {
  SmiExpr* e = smi_expr_parse(text.c_str(), 2, nullptr);
  if (!e) abort();
  return e;
}

// Copy and simplify a whole path condition (the state after a restore).
void BM_SimplifyPathCondition(benchmark::State& state) {
  SmiExpr* pc = parse(path_condition(static_cast<int>(state.range(0)), 7));
  state.counters["nodes"] = smi_expr_node_count(pc);
  size_t allocs = 0;
  for (auto _ : state) {
    size_t before = g_allocs;
    SmiExpr* r = smi_expr_simplify(smi_expr_copy(pc));
    benchmark::DoNotOptimize(r);
    smi_expr_free(r);
    allocs += g_allocs - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  smi_expr_free(pc);
}
BENCHMARK(BM_SimplifyPathCondition)->Arg(10)->Arg(30)->Arg(60);

// The same with junction flattening on: chains sorted and deduplicated, and the whole
// simplification bounded by its growth budget (which keeps a copy of the input).
void BM_SimplifyPathConditionFlattened(benchmark::State& state) {
  smi_expr_simplify_junctions_on();
  BM_SimplifyPathCondition(state);
  smi_expr_simplify_junctions_off();
}
BENCHMARK(BM_SimplifyPathConditionFlattened)->Arg(30);

// A chain of 30 comparisons joined by nand, nor or -> (argument 0, 1, 2) with junction flattening
// on: negations pushed inward turn each distribution's or-chains into and-chains for the next one,
// and the growth budget stops the run, which is done again without flattening.
void BM_SimplifyFlattenedChain(benchmark::State& state) {
  static const char* const ops[] = {" nand ", " nor ", " -> "};
  std::string text = "(x < 1)";
  for (int k = 2; k <= 30; ++k) text += ops[state.range(0)] + ("(x < " + std::to_string(k) + ")");
  SmiExpr* in = parse(text);
  smi_expr_simplify_junctions_on();
  size_t allocs = 0;
  for (auto _ : state) {
    size_t before = g_allocs;
    SmiExpr* r = smi_expr_simplify(smi_expr_copy(in));
    benchmark::DoNotOptimize(r);
    smi_expr_free(r);
    allocs += g_allocs - before;
  }
  smi_expr_simplify_junctions_off();
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  smi_expr_free(in);
}
BENCHMARK(BM_SimplifyFlattenedChain)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The baseline of BM_SimplifyPathCondition: copy and free only.
void BM_CopyPathCondition(benchmark::State& state) {
  SmiExpr* pc = parse(path_condition(static_cast<int>(state.range(0)), 7));
  size_t allocs = 0;
  for (auto _ : state) {
    size_t before = g_allocs;
    SmiExpr* r = smi_expr_copy(pc);
    benchmark::DoNotOptimize(r);
    smi_expr_free(r);
    allocs += g_allocs - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  smi_expr_free(pc);
}
BENCHMARK(BM_CopyPathCondition)->Arg(30);

// One symbolic branch: the simplified path condition and one new branch condition.
void BM_SimplifyBranch(benchmark::State& state) {
  SmiExpr* pc = smi_expr_simplify(parse(path_condition(static_cast<int>(state.range(0)), 11)));
  std::mt19937 rng(3);
  SmiExpr* conds[16];
  for (auto& c : conds) c = parse(branch(rng));
  size_t allocs = 0, k = 0;
  for (auto _ : state) {
    SmiExpr* pc_copy = smi_expr_copy(pc);
    SmiExpr* cond = smi_expr_copy(conds[k++ % 16]);
    size_t before = g_allocs;
    SmiExpr* r = smi_expr_simplify(smi_expr_new_binary(SMI_EXPR_AND, pc_copy, cond));
    allocs += g_allocs - before;
    benchmark::DoNotOptimize(r);
    smi_expr_free(r);
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  for (auto& c : conds) smi_expr_free(c);
  smi_expr_free(pc);
}
BENCHMARK(BM_SimplifyBranch)->Arg(30);

}  // namespace
