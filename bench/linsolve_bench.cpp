// Cost of one branch decision: linsolve_solve on path conditions of the sizes a search meets, 10
// to 200 branch conditions over 12 integer inputs, some of them disjunctions (x /= c, and
// explicit "or" of two equalities, as the interpreter's switch-like branches produce).
//
// Satisfiable: every condition holds under a hidden assignment of the inputs (the feasible
// branch). Negated condition: the same path with its middle condition negated, the other branch
// that a search asks about just as often; it may or may not be feasible (the counter "code" tells).
// The counter "programs" is the number of linear programs (cases) solved per decision.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <fstream>
#include <map>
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

/* ---- The floor: lp_solve alone on the programs that the decisions solved ---- */

// The programs of the decisions below are kept beside this file, as they were solved before
// linsolve learnt to skip programs whose answer it knows: the floor stays what deciding every
// case costs. LINSOLVE_FLOOR_RECORD=1 writes them anew from the decisions of this build.
struct Decision {
  int size;
  bool negated;
};
constexpr Decision kFloorDecisions[] = {{10, false}, {50, false}, {200, false}, {200, true}};

std::string decision_key(int size, bool negated) {
  return "decision " + std::to_string(size) + (negated ? " negated" : " satisfiable");
}

// Programs by decision, as text.
std::map<std::string, std::vector<std::string>> read_floor_programs() {
  std::map<std::string, std::vector<std::string>> programs;
  std::ifstream in(LINSOLVE_FLOOR_DATA);
  std::string line, key, text;
  while (std::getline(in, line)) {
    if (line.rfind("decision ", 0) == 0) {
      key = line;
    } else {
      text += line + "\n";
      if (line == "end") {
        programs[key].push_back(text);
        text.clear();
      }
    }
  }
  return programs;
}

void record_floor_programs() {
  std::ofstream out(LINSOLVE_FLOOR_DATA);
  out << "# Linear programs that linsolve_solve solved for the path conditions of linsolve_bench\n"
         "# (korvex::program_text); written by LINSOLVE_FLOOR_RECORD=1 linsolve_bench.\n";
  for (const Decision& d : kFloorDecisions) {
    PathCondition p = make_path(d.size, 1234u + static_cast<unsigned>(d.size));
    SmiExpr* f = smi_expr_parse(p.text(d.negated).c_str(), 1, bench_symtab());
    out << decision_key(d.size, d.negated) << "\n";
    korvex::solve_observer_set([](const korvex::lprec* lp, void* h) { *static_cast<std::ofstream*>(h) << korvex::program_text(lp); },
                               &out);
    int code = 0;
    list_free(linsolve_solve(&code, f, bench_symtab()));
    korvex::solve_observer_set(nullptr, nullptr);
    smi_expr_free(f);
  }
}

// The processor time of the calling thread in seconds: on a loaded machine the ratio below is
// steadier in processor time than in wall-clock time.
double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One decision and, interleaved with it, lp_solve's solve() alone on the recorded programs of
// that decision: the processor time of a decision over that of its programs ("ratio").
void BM_LinsolveVersusFloor(benchmark::State& state) {
  static const std::map<std::string, std::vector<std::string>> programs = read_floor_programs();
  int size = static_cast<int>(state.range(0));
  bool negated = state.range(1) != 0;
  auto it = programs.find(decision_key(size, negated));
  if (it == programs.end()) {
    state.SkipWithError("no recorded programs (" LINSOLVE_FLOOR_DATA ")");
    return;
  }
  PathCondition p = make_path(size, 1234u + static_cast<unsigned>(size));
  SmiExpr* f = smi_expr_parse(p.text(negated).c_str(), 1, bench_symtab());
  double decision_time = 0.0, floor_time = 0.0;
  long solves = 0;
  std::vector<korvex::lprec*> lps;
  for (auto _ : state) {
    int code = 0;
    long before = korvex::solve_count();
    double t0 = thread_seconds();
    list_t l = linsolve_solve(&code, f, bench_symtab());
    double t1 = thread_seconds();
    solves += korvex::solve_count() - before;
    list_free(l);
    lps.clear();
    for (const std::string& text : it->second) lps.push_back(korvex::program_from_text(text));
    double t2 = thread_seconds();
    for (korvex::lprec* lp : lps) benchmark::DoNotOptimize(korvex::solve(lp));
    double t3 = thread_seconds();
    for (korvex::lprec* lp : lps) korvex::delete_lp(lp);
    double d = t1 - t0;
    decision_time += d;
    floor_time += t3 - t2;
    state.SetIterationTime(d);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["programs"] = static_cast<double>(solves) / n;
  state.counters["floor_programs"] = static_cast<double>(it->second.size());
  state.counters["floor_us"] = floor_time / n * 1e6;
  state.counters["ratio"] = floor_time > 0.0 ? decision_time / floor_time : 0.0;
  smi_expr_free(f);
}

BENCHMARK(BM_LinsolveVersusFloor)
    ->Args({10, 0})
    ->Args({50, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_LinsolveSatisfiable)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinsolveSatisfiableNoCheck)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinsolveNegatedCondition)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("LINSOLVE_FLOOR_RECORD") != nullptr) {
    record_floor_programs();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
