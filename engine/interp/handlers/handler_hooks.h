/* What the concrete instruction handlers ask of the modules above them: the symbolic halves of
 * the value instructions, the goal checks of the stores and the observation of calls for traces.
 *
 * Each is a table of function pointers that its module installs at start-up (null until then).
 * The concrete handlers call a hook only where the work belongs to that module:
 *   symbolic_halves   an operand of a condition, arithmetic or cast instruction is symbolic, a
 *                     symbolic array length, the variables of OONEWSYMBOLIC, a symbolic
 *                     assertion. A missing half makes
 *                     the instruction raise the symbolic-constraint error (site "symconstraint"),
 *                     except that OONEWSYMBOLIC leaves its words concrete, as when the variable
 *                     table is full, and a symbolic array length counts as infeasible.
 *   store_goal_checks the member and static stores of variables that goals read. While it is not
 *                     installed (no search has prepared goals) the stores check nothing.
 *   call_observer     the calls and returns recorded while `searching` is 0: called after a
 *                     CallRecord was pushed and before the matching one is freed.
 *   run_end_hooks     an element store that finds its array's descriptor at odds with the
 *                     program writes the exit file before it raises its error.
 * The hooks run inside a handler, on the interpreter's thread.
 */
#pragma once

#include <cstdint>

#include "interp_handlers.h"

struct SymbolicHalves {
    // OOIFI .. OOIFORI with a symbolic operand: writes the truth word (or none), extends the path
    // condition and completes the instruction.
    InstructionHandler condition = nullptr;
    // Two-operand arithmetic and bit instructions with a symbolic operand (after the zero test of
    // a concrete divisor and, for the shifts, with a concrete count), and OOBITNOTI of a symbolic
    // word: builds the result tree and completes.
    InstructionHandler arithmetic = nullptr;
    // OOCASTFTI of a symbolic float.
    InstructionHandler castFloatToInt = nullptr;
    // OONEWARRAY with a symbolic count at sp: true when the count can be 1, after fixing it to 1
    // (path condition, flag cleared, word 1); false when it cannot.
    bool (*fixArrayCount)() = nullptr;
    // A new symbolic variable for word a of an OONEWSYMBOLIC object: kind 1 an integer or
    // character, 2 a float. Returns its identifier tree, or null when none can be made.
    SmiExpr* (*newObjectVariable)(std::int32_t a, std::int32_t kind) = nullptr;
    // OOASSERT of a symbolic condition: checks it against the path condition and either raises
    // the assertion violation or pops the condition and completes.
    InstructionHandler assertion = nullptr;
};
extern SymbolicHalves symbolic_halves;

// Installs every entry of symbolic_halves and the random solver of linsolve: the condition half
// (and the solver hook) here, the value halves through install_symbolic_value_halves. The engine's
// machine set-up calls it; tests of the symbolic instructions call it themselves.
void install_symbolic_halves();
// Installs the value halves: arithmetic, castFloatToInt, fixArrayCount, newObjectVariable,
// assertion.
void install_symbolic_value_halves();

struct StoreGoalChecks {
    // The class goal table exists (a search has prepared goals).
    bool (*classTableExists)() = nullptr;
    // The class has goals attached.
    bool (*classHasGoals)(std::int32_t classIndex) = nullptr;
    // A goal reads member number `member` of the class (the member marker matrix).
    bool (*memberMarked)(std::int32_t classIndex, std::int32_t member) = nullptr;
    // A goal reads the static at this address (the static marker table).
    bool (*staticMarked)(std::int32_t address) = nullptr;
    // The static goal map has goals for this address.
    bool (*staticHasGoals)(std::int32_t address) = nullptr;
    // Checks the goals of a class / of a static address.
    void (*checkGoalsAt)(std::int32_t classIndex) = nullptr;
    void (*checkAllGoals)(std::int32_t address) = nullptr;
    // The single-goal check of the goal numbered by the stored value (no check when no goal has
    // that number).
    void (*checkGoalOfValue)(std::int32_t value) = nullptr;
    // (Whether stores check a single goal is the option sarnol_options.fastGoalCheck.)
};
extern StoreGoalChecks store_goal_checks;

struct CallObserver {
    // A call was recorded: the record on top of the current thread's stack; virtualCall tells
    // the two recording forms apart; object is the call's object (0 for a function that is no
    // member).
    void (*called)(CallRecord& record, bool virtualCall, std::int32_t object) = nullptr;
    // The record is taken off the stack by its return and freed after this call.
    void (*returned)(CallRecord& record) = nullptr;
};
extern CallObserver call_observer;

struct RunEndHooks {
    // Writes exit.txt with the source line of the current pc.
    void (*writeExitFile)() = nullptr;
    // Writes exit.txt with the source line of the current pc and the reason.
    void (*writeExitFileReason)(const char* reason) = nullptr;
};
extern RunEndHooks run_end_hooks;

// Keeps a copy of the expression that failed a symbolic-constraint check (the previous copy is
// freed: errorConstraint owns its copy).
inline void set_error_constraint(const SmiExpr* e) {
    if (OOVMInterpreter::errorConstraint != nullptr) smi_expr_free(OOVMInterpreter::errorConstraint);
    OOVMInterpreter::errorConstraint = smi_expr_copy(e);
}
