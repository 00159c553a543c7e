// What the symbolic halves of the value instructions cost per instruction: a symbolic sum (its
// tree shared through its text), a symbolic product (a new tree), a symbolic right shift (a fresh
// variable with its two defining constraints) and a symbolic input. Each iteration executes one
// instruction on a machine whose symbolic words come from OOSYMBOLICI.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "exec_ops.h"
#include "handler_hooks.h"
#include "interp_handlers.h"
#include "interp_test_support.h"
#include "symlib.h"

namespace {

using I = OOVMInterpreter;

// A machine with the install folder's symbol table, the halves installed and an empty path.
class SymbolicMachine {
public:
    SymbolicMachine() {
        I::symtab = symlib_symtab_read(QMX_INSTALL_DATA "/symtab");
        I::ResetSymbolicTables();
        I::ResetSymbolicVariables();
        I::pathCondition = smi_expr_parse("true", 1, I::symtab);
        install_symbolic_halves();
        I::searching = 1;  // as in a search: no trace inputs are collected
    }
    ~SymbolicMachine() {
        symbolic_halves = SymbolicHalves{};
        I::ResetSymbolicVariables();
        I::ResetSymbolicTables();
        I::SMICache2.Clear();
        I::pathCondition = nullptr;  // its nodes are left to the process end
        symlib_symtab_free(I::symtab);
        I::symtab = nullptr;
    }
    static StepEnd Run(std::int32_t op) {
        OOVMInstruction record{};
        record.opcode = op;
        const StepEnd end = ExecOps::ExecuteStep(record, StepVariant::Loop);
        I::pc = 0;
        return end;
    }
    // Frees the operation node and constant leaf of a two-node result tree.
    static void FreeResult(SmiExpr* e) {
        smi_expr_free(e->right);
        e->left = e->right = nullptr;
        smi_expr_free(e);
    }
    TestMachine m;
};

void BM_SymbolicSumSharedByText(benchmark::State& state) {
    SymbolicMachine s;
    SymbolicMachine::Run(OOSYMBOLICI);
    SmiExpr* x = I::flags[I::sp];
    for (auto _ : state) {
        s.m.Push(5);
        SymbolicMachine::Run(OOADDI);
        benchmark::DoNotOptimize(I::flags[I::sp]);
        I::flags[I::sp] = x;  // the shared sum stays in SMICache2
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SymbolicSumSharedByText);

void BM_SymbolicProduct(benchmark::State& state) {
    SymbolicMachine s;
    SymbolicMachine::Run(OOSYMBOLICI);
    SmiExpr* x = I::flags[I::sp];
    for (auto _ : state) {
        s.m.Push(5);
        SymbolicMachine::Run(OOMULI);
        SymbolicMachine::FreeResult(I::flags[I::sp]);
        I::flags[I::sp] = x;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SymbolicProduct);

// A path of up to 1000 shifts: the fresh variables come from the table after the first path.
void BM_SymbolicRightShift(benchmark::State& state) {
    SymbolicMachine s;
    SymbolicMachine::Run(OOSYMBOLICI);
    SmiExpr* x = I::flags[I::sp];
    std::int32_t onPath = 0;
    for (auto _ : state) {
        if (++onPath == 1000) {
            state.PauseTiming();
            I::ResetSymbolicVariables();
            I::pathCondition = smi_expr_parse("true", 1, I::symtab);  // the old path is left alive
            onPath = 0;
            state.ResumeTiming();
        }
        s.m.Push(3);
        SymbolicMachine::Run(OOBITSHR);
        I::flags[I::sp] = x;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SymbolicRightShift);

void BM_SymbolicInput(benchmark::State& state) {
    SymbolicMachine s;
    std::int32_t onPath = 0;
    for (auto _ : state) {
        if (++onPath == 1000) {
            state.PauseTiming();
            I::ResetSymbolicVariables();
            I::pathCondition = smi_expr_parse("true", 1, I::symtab);
            I::sp -= 999;
            onPath = 0;
            state.ResumeTiming();
        }
        SymbolicMachine::Run(OOSYMBOLICI);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SymbolicInput);

}  // namespace
