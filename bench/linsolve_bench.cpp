// Cost of one branch decision: linsolve_solve on path conditions of the sizes a search meets, 10
// to 200 branch conditions over 12 integer inputs, some of them disjunctions (x /= c, and
// explicit "or" of two equalities, as the interpreter's switch-like branches produce).
//
// Satisfiable: every condition holds under a hidden assignment of the inputs (the feasible
// branch). Negated condition: the same path with its middle condition negated, the other branch
// that a search asks about just as often; it may or may not be feasible (the counter "code" tells).
// The counter "programs" is the number of linear programs (cases) solved per decision.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "korvex_solve.h"
#include "linsolve.h"
#include "smi_expr.h"
#include "symlib.h"

namespace {

constexpr int kVariables = 12;

symlib_symtab* bench_symtab() {
  static symlib_symtab* t = [] {
    symlib_symtab* s = symlib_symtab_new();
    symlib_object* word = symlib_symtab_insert_type_integer(s, "word", nullptr, -50000, 50000);
    for (int k = 0; k < kVariables; ++k) {
      std::string name = "I" + std::to_string(k);
      symlib_symtab_insert_variable(s, name.c_str(), name.c_str(), SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT, word,
                                    nullptr, SYMLIB_EVENT_FAST);
    }
    return s;
  }();
  return t;
}

struct PathCondition {
  std::vector<std::string> conditions;  // each holds under the hidden assignment
  std::string text(bool negate_one) const {
    std::string s;
    for (std::size_t k = 0; k < conditions.size(); ++k) {
      if (k != 0) s += " and ";
      bool negated = negate_one && k == conditions.size() / 2;
      s += negated ? "not (" + conditions[k] + ")" : "(" + conditions[k] + ")";
    }
    return s;
  }
};

PathCondition make_path(int size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> value(kVariables);
  for (int& v : value) v = static_cast<int>(rng() % 2001) - 1000;
  auto var = [&](int k) { return "I" + std::to_string(k); };
  PathCondition p;
  for (int n = 0; n < size; ++n) {
    int a = static_cast<int>(rng() % kVariables);
    int b = static_cast<int>(rng() % kVariables);
    int c1 = static_cast<int>(rng() % 5) + 1;
    int c2 = static_cast<int>(rng() % 5) + 1;
    long lhs = static_cast<long>(c1) * value[a] - static_cast<long>(c2) * value[b];
    int slack = static_cast<int>(rng() % 50);
    std::string linear = std::to_string(c1) + " * " + var(a) + " - " + std::to_string(c2) + " * " + var(b);
    switch (rng() % 10) {
      case 0:  // x /= c: a disjunction after rewriting
        p.conditions.push_back(var(a) + " /= " + std::to_string(value[a] + 1 + slack));
        break;
      case 1:  // (x = c or x = d)
        p.conditions.push_back(var(a) + " = " + std::to_string(value[a] - 3) + " or " + var(a) + " = " +
                               std::to_string(value[a]));
        break;
      case 2:
      case 3:
        p.conditions.push_back(var(a) + " < " + std::to_string(value[a] + 1 + slack));
        break;
      case 4:
      case 5:
        p.conditions.push_back(var(a) + " >= " + std::to_string(value[a] - slack));
        break;
      default:
        p.conditions.push_back(linear + " <= " + std::to_string(lhs + slack));
        break;
    }
  }
  return p;
}

void run(benchmark::State& state, bool negate_one) {
  int size = static_cast<int>(state.range(0));
  PathCondition p = make_path(size, 1234u + static_cast<unsigned>(size));
  SmiExpr* f = smi_expr_parse(p.text(negate_one).c_str(), 1, bench_symtab());
  if (f == nullptr) {
    state.SkipWithError("parse failed");
    return;
  }
  int code = 0;
  {
    list_t l = linsolve_solve(&code, f, bench_symtab());
    list_free(l);
    if (!negate_one && code != LINSOLVE_SAT) {
      state.SkipWithError("unexpected result code");
      smi_expr_free(f);
      return;
    }
  }
  long solves = korvex::solve_count();
  for (auto _ : state) {
    list_t l = linsolve_solve(&code, f, bench_symtab());
    benchmark::DoNotOptimize(l);
    list_free(l);
  }
  state.counters["code"] = code;
  // Linear programs solved per decision.
  state.counters["programs"] =
      benchmark::Counter(static_cast<double>(korvex::solve_count() - solves), benchmark::Counter::kAvgIterations);
  smi_expr_free(f);
}

void BM_LinsolveSatisfiable(benchmark::State& state) { run(state, false); }
void BM_LinsolveNegatedCondition(benchmark::State& state) { run(state, true); }

// The interpreter switches the final substitution check off; both settings are measured.
void BM_LinsolveSatisfiableNoCheck(benchmark::State& state) {
  linsolve_set_subst_off();
  run(state, false);
  linsolve_set_subst_on();
}

BENCHMARK(BM_LinsolveSatisfiable)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinsolveSatisfiableNoCheck)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinsolveNegatedCondition)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
