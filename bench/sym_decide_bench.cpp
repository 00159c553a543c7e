// Symbolic branch decisions per second on a path of 50 symbolic inputs, and where the answers
// came from: the quick decision, the SMICache, the random solver or lp_solve.
//
// The path: 50 integer inputs in -50000 .. 50000, each with a taken comparison against a constant;
// the first ten linked in groups of five by x[i] <= x[i+1] + 100. The decisions: one condition per
// input, three of four a comparison with a constant (answered by the quick decision unless a link
// mentions the input), one of four a sum of two inputs against a constant (a solver query over the
// conditions that share variables with it).
//   Mix/cache   the SMICache is kept between passes, as in one run: after the first pass the
//               solver's answers come from the cache.
//   Mix/cold    the cache is emptied before every pass; arg 0 lp_solve alone, arg 1 the random
//               solver first.
#include <benchmark/benchmark.h>

#include <vector>

#include "handler_hooks.h"
#include "interp_test_support.h"
#include "linsolve.h"
#include "random_solve.h"
#include "symbolic_ops.h"
#include "symlib.h"

namespace {

using I = OOVMInterpreter;

constexpr int kInputs = 50;
// The first inputs are linked in groups of five; a comparison of an input that a link mentions is
// beyond the quick decision.
constexpr int kLinked = 10;

SmiExpr* integer(std::int32_t v) {
    SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
    smi_expr_val_set(n, v);
    return n;
}

// The machine, the path and the conditions to decide (each pushed as a symbolic word against a
// concrete one).
struct Path {
    TestMachine machine;
    std::vector<SmiExpr*> left;     // the symbolic operand of each decision
    std::vector<std::int32_t> right;
    std::vector<std::int32_t> opcode;

    Path() {
        I::symtab = symlib_symtab_read(QMX_INSTALL_DATA "/symtab");
        I::ResetSymbolicTables();
        I::ResetSymbolicVariables();
        I::pathCondition = smi_expr_parse("true", 1, I::symtab);
        install_symbolic_halves();
        std::vector<SmiExpr*> x;
        for (int i = 0; i < kInputs; ++i) {
            x.push_back(I::NewSymbolicInt(-50000, 50000));
            SmiExpr* taken = smi_expr_new_binary(SMI_EXPR_GEQ, x[i], integer(-1000 - 10 * i));
            I::ConjoinPathCondition(taken);
            I::AddPositiveCondition(taken);
        }
        for (int i = 0; i + 1 < kLinked; ++i) {
            if (i % 5 == 4) continue;
            SmiExpr* link = smi_expr_new_binary(SMI_EXPR_LEQ, x[i],
                                                smi_expr_new_binary(SMI_EXPR_ADD, x[i + 1], integer(100)));
            I::ConjoinPathCondition(link);
            I::AddPositiveCondition(link);
        }
        for (int i = 0; i < kInputs; ++i) {
            if (i % 4 == 3) {
                left.push_back(smi_expr_new_binary(SMI_EXPR_ADD, x[i], x[(i + 1) % kInputs]));
                right.push_back(100 * i);
                opcode.push_back(OOIFLI);
            } else {
                left.push_back(x[i]);
                right.push_back(i % 2 == 0 ? 10 * i : -2000 - 10 * i);
                opcode.push_back(i % 2 == 0 ? OOIFGI : OOIFLEI);
            }
        }
        I::stepPositiveConditions.Clear();
        I::branchDecision = 0;
    }
    ~Path() {
        linsolve_random_first_set(0);
        linsolve_random_retry_set(0);
        symbolic_halves = SymbolicHalves{};
        linsolve_random_solver_set(nullptr);
        I::ResetSymbolicVariables();
        I::SMICache.Clear();
        // The path's nodes stay: the benchmark process ends after the runs.
        I::pathCondition = nullptr;
    }

    // One decision per input.
    std::int32_t Pass() {
        std::int32_t both = 0;
        OOVMInstruction in;
        for (std::size_t k = 0; k < left.size(); ++k) {
            machine.Push(0);
            I::flags[I::sp] = left[k];
            machine.Push(right[k]);
            in.opcode = opcode[k];
            both += SymbolicOps::CheckSymConstraint(in);
            I::flags[I::sp - 1] = nullptr;
            I::sp -= 2;
        }
        return both;
    }
};

struct Shares {
    std::int64_t quick = 0, cache = 0, solved = 0, random = 0;
    static Shares Now() {
        Shares s;
        s.quick = I::symbolicProfile.quickAnswers;
        s.cache = I::symbolicProfile.cacheAnswers;
        s.solved = I::symbolicProfile.solvedConstraints;
        s.random = random_solve_totals.successes.load();
        return s;
    }
};

void report(benchmark::State& state, const Shares& before, std::int64_t decisions) {
    const Shares after = Shares::Now();
    const double queries = static_cast<double>((after.cache - before.cache) + (after.solved - before.solved));
    const double random = static_cast<double>(after.random - before.random);
    const double total = static_cast<double>(decisions);
    state.counters["decisions/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["quick"] = static_cast<double>(after.quick - before.quick) / total;
    // The solver shares count queries (a decision that the quick decision cannot settle asks one
    // or two).
    state.counters["cache_q"] = queries > 0 ? static_cast<double>(after.cache - before.cache) / queries : 0;
    state.counters["random_q"] = queries > 0 ? random / queries : 0;
    state.counters["lp_q"] = queries > 0 ? (static_cast<double>(after.solved - before.solved) - random) / queries : 0;
}

void BM_SymbolicDecisionsCached(benchmark::State& state) {
    Path path;
    I::SMICache.Clear();
    const Shares before = Shares::Now();
    std::int64_t decisions = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.Pass());
        decisions += kInputs;
    }
    report(state, before, decisions);
}
BENCHMARK(BM_SymbolicDecisionsCached)->Name("SymbolicDecisions/Mix/cache")->Unit(benchmark::kMicrosecond);

void BM_SymbolicDecisionsCold(benchmark::State& state) {
    Path path;
    if (state.range(0) != 0) linsolve_rand_solve_set();
    const Shares before = Shares::Now();
    std::int64_t decisions = 0;
    for (auto _ : state) {
        I::SMICache.Clear();
        benchmark::DoNotOptimize(path.Pass());
        decisions += kInputs;
    }
    report(state, before, decisions);
}
BENCHMARK(BM_SymbolicDecisionsCold)->Name("SymbolicDecisions/Mix/cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
