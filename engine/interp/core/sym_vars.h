/* Symbolic variables and path conditions of the interpreter (sym_vars.cpp): the three variable
 * tables (integers, reals, booleans) with their numbering along the current path, the condition
 * sets that mirror the path condition, and the walks over conditions that the branch decision
 * uses.
 *
 * SymbolicVariables is the part of the machine state (OOVMInterpreter, machine_state.h, which
 * derives from it) that these operations keep; like the machine state it is a class of static
 * members only, never instantiated, and everything in it belongs to the thread that runs the
 * interpreter. Callers reach it through OOVMInterpreter or a floor's operations class, as they
 * reach the rest of the machine state.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "interp_containers.h"
#include "smi_expr.h"

// One symbolic variable of a kind's table: its bounds (integers and booleans in lo/hi, reals in
// loReal/hiReal), its identifier node and the bound constraints that a path using it assumes.
struct SymbolicVariable {
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    float loReal = 0.0f;
    float hiReal = 0.0f;
    SmiExpr* identifier = nullptr;
    SmiExpr* lowerConstraint = nullptr;  // identifier >= lower bound
    SmiExpr* upperConstraint = nullptr;  // identifier <= upper bound
    SmiExpr* bothBounds = nullptr;       // booleans: AND of the two
};

// Entries of a symbolic variable table; entry 0 is never handed out.
inline constexpr std::int32_t kSymbolicTableEntries = 10000;

// A kind's table: kSymbolicTableEntries entries, `size` of them handed out (starting at 1). The
// tables outlive runs, resets and searches; they are emptied only when the symbol table their
// variables live in is replaced (ResetSymbolicTables). The table owns the nodes of its entries
// (identifiers, bound constraints and their constants) and frees them when it ends with the engine.
struct SymbolicVariableTable {
    SymbolicVariableTable() = default;
    SymbolicVariableTable(const SymbolicVariableTable&) = delete;
    SymbolicVariableTable& operator=(const SymbolicVariableTable&) = delete;
    ~SymbolicVariableTable();

    std::unique_ptr<SymbolicVariable[]> entries;  // made on first use
    std::int32_t size = 1;
};

// Numbering of one kind's variables along the current path: the highest number used and how far
// the current step has advanced it.
struct SymbolNumbering {
    std::int32_t highestSymbolNumber = 0;
    std::int32_t stepSymbolCount = 0;
};

// Slots of the interpreter's sets of node addresses (the condition sets, the flag change set).
inline constexpr std::int32_t kInterpreterSetCapacity = 20000;

class SymbolicVariables {
public:
    SymbolicVariables() = delete;

    /* ---- Condition sets (SmiExpr node addresses) ---- */
    static inline IntHashSet positiveConditions{kInterpreterSetCapacity};
    static inline IntHashSet negativeConditions{kInterpreterSetCapacity};
    static inline IntHashSet stepPositiveConditions{kInterpreterSetCapacity};
    static inline IntHashSet stepNegativeConditions{kInterpreterSetCapacity};
    static inline IntHashSet conditionIdentifiers{kInterpreterSetCapacity};

    /* ---- Variable tables and numbering ---- */
    static inline SymbolicVariableTable symbolicIntTable;
    static inline SymbolicVariableTable symbolicRealTable;
    static inline SymbolicVariableTable symbolicBoolTable;
    static inline SymbolNumbering intNumbering;
    static inline SymbolNumbering realNumbering;
    static inline SymbolNumbering boolNumbering;
    // The shared INTEGER nodes 0 and 1 of the condition builders (EnsureConstantNodes).
    static inline SmiExpr* zeroNode = nullptr;
    static inline SmiExpr* oneNode = nullptr;
    // While on, RebuildConditionSets also files every condition under the names of its identifiers.
    static inline bool conditionNameIndexOn = false;
    static inline std::unordered_map<std::string, std::vector<SmiExpr*>> conditionsByName;

    // A new (or reused) integer variable with bounds lo .. hi; lo 0 with hi 1 makes a boolean.
    // Null when the variable number would exceed 9999 or no symbol table is loaded.
    static SmiExpr* NewSymbolicInt(std::int32_t lo, std::int32_t hi);
    // The same for reals and booleans; null when the table is full (10000 entries).
    static SmiExpr* NewSymbolicReal(float lo, float hi);
    static SmiExpr* NewSymbolicBool();
    // Empties the three variable tables and releases their nodes: for a new symbol table, whose
    // variables the old entries do not name.
    static void ResetSymbolicTables();
    // Enters every node that the variable tables hold into nodes.
    static void CollectTableNodes(std::set<SmiExpr*>& nodes);
    // Makes the shared zero and one nodes when they do not exist (they are never released here).
    static void EnsureConstantNodes();
    // pathCondition := AND(pathCondition, c) (a new AND node, owned by pathNodes; c is shared, not
    // copied).
    static void ConjoinPathCondition(SmiExpr* c);

    // Enters every identifier node of expr into conditionIdentifiers / into set (first and last
    // children are walked, never the middle one).
    static void CollectIdentifiers(const SmiExpr* expr);
    static void CollectIdentifiersInto(const SmiExpr* expr, IntHashSet& set);
    // CollectIdentifiers, and raises each kind's highestSymbolNumber to the numbers met.
    static void CollectSymbolIds(const SmiExpr* expr);
    // True when an identifier node of expr is a member of set (by node identity).
    static bool ExprMentionsIdentifierIn(const SmiExpr* expr, const IntHashSet& set);
    // True when no identifier of a has the name of an identifier of b.
    static bool NamesDisjoint(const IntHashSet& a, const IntHashSet& b);
    // Enters into target every member of source that is not a member of excluded.
    static void AddMissing(const IntHashSet& source, const IntHashSet& excluded, IntHashSet& target);
    // Every condition of the path connected to the identifiers of ids through shared names. ids is
    // consumed; the out sets must be empty.
    static void CollectDependentConstraints(IntHashSet& ids, IntHashSet& positiveOut, IntHashSet& negativeOut);
    // AND of copies of the positive members (later members leftmost) and NOT(copy) of the negative
    // ones; null when both are empty. The caller frees the result.
    static SmiExpr* BuildConjunction(const IntHashSet& positive, const IntHashSet& negative);
    // Structural equality (identifiers by node identity).
    static bool ExprEqual(const SmiExpr* a, const SmiExpr* b);
    // For a comparison of an identifier with an INTEGER or FLOAT constant: true, with the node
    // types of both children, the identifier node and the constant. Else false.
    static bool MatchVarConstComparison(const SmiExpr* expr, std::int32_t* leftType, std::int32_t* rightType,
                                        const SmiExpr** identifier, double* value);
    // A new comparison node with the negated operator over c's own children, for an identifier
    // compared with a constant; null otherwise. The caller frees the node alone (FreeNode).
    static SmiExpr* NegateComparison(const SmiExpr* c);
    // Frees one node without its children.
    static void FreeNode(SmiExpr* node);
    // Enters the conditions of a path condition into the condition sets: for NOT c, c into the
    // negative set; AND walked; everything else into the positive set. Any depth.
    static void RebuildConditionSets(const SmiExpr* pathCondition);
    // Empties the condition sets and the numbering counters.
    static void ResetSymbolicVariables();
    // ResetSymbolicVariables, CollectSymbolIds and RebuildConditionSets of the path condition (with
    // the name index off); nothing when the sets and the numbering hold what these made of the
    // same condition last time (an expansion after another of the same condition in a search).
    static void ResetConditionSets(const SmiExpr* pathCondition);
    // Undoes the current step's additions to the condition sets and the numbering.
    static void RollbackStepSymbolics();
    // The current step added to the condition sets or took symbol numbers: RollbackStepSymbolics
    // has something to undo (a concrete step has not).
    static bool StepSymbolicsPending() {
        return stepPositiveConditions.Count() != 0 || stepNegativeConditions.Count() != 0 ||
               intNumbering.stepSymbolCount != 0 || realNumbering.stepSymbolCount != 0 ||
               boolNumbering.stepSymbolCount != 0;
    }
    // Enters c into the positive / negative set (and the step's set).
    static void AddPositiveCondition(SmiExpr* c);
    static void AddNegativeCondition(SmiExpr* c);

    // Integer variables named "I1", "I2", ... by generatedIntVariableCount (zeroed by the full
    // reset and when a symbol table is read).
    static inline std::int32_t generatedIntVariableCount = 0;
    // A new identifier node of the variable "I" + (count + 1), of type "integer_min10_25K", found
    // in the symbol table or entered there; the count grows. Null (the count unchanged) when no
    // symbol table is loaded or it lacks the type.
    static SmiExpr* NewSymbolicIntVariable();
    // The kind's highestSymbolNumber; then it and the kind's stepSymbolCount grow by one.
    static std::int32_t TakeSymbolNumberB();
    static std::int32_t TakeSymbolNumberF();
    static std::int32_t TakeSymbolNumberI();
};
