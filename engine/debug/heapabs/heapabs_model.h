/* The heap-abstraction experiment's system model: the classes, globals and instances that the
 * system text declares (heapabs_read_system fills them), and the messages of the run.
 *
 * The system text is line based; a line is split at its first "|" into its key and its rest:
 *   a title line, then blocks up to a line "END" (or the end of the file):
 *   CLASSBEGIN|name ... CLASSEND with VARBEGIN/PARABEGIN (type|name lines) and FCTBEGIN (the
 *   body's instruction lines) blocks; GLOBALVARBEGIN ... GLOBALVAREND (type|name lines);
 *   SYSTEMBEGIN ... SYSTEMEND (class|instance[|parameter|binding]... lines).
 * Blank lines and comment lines ("//...") are skipped anywhere but on the title line.
 *
 * The later phases extend the model: the preparation resolves types, places every variable in
 * the state vector (words of 32 bits, booleans packed 32 to a word) and resolves jumps
 * (heapabs_prepare.h); the generation turns every instance into a process of the flat target
 * program and compiles it (heapabs_generate.h).
 *
 * The model is one per process (heapabs_model()); heapabs_reset empties it, so that a second run
 * starts from empty tables.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "smi_expr.h"

// Owns an expression tree; empty where the text did not parse.
struct HeapExprDeleter {
    void operator()(SmiExpr* e) const { smi_expr_free(e); }
};
using HeapExprPtr = std::unique_ptr<SmiExpr, HeapExprDeleter>;

enum HeapInstructionKind : std::int32_t {
    LABEL = 0,
    ASSIGN = 1,
    PARASSIGN = 2,
    JMP = 3,
    SEND = 4,
    SENDVAR = 5,
    SENDVAL = 6,
    RECEIVE = 7,
    RECEIVEVAR = 8,
    RECEIVEVAL = 9,
    ATOMICBEGIN = 10,
    ATOMICEND = 11,
    HALT = 12,
    SKIP = 13,
};

// One line of an assignment block: the expression (key) and its number (rest, as atoi reads it).
struct HeapAlternative {
    HeapExprPtr expr;
    std::int32_t number = 0;
};

// One guard line of a jump block: the guard (key) and the target label (rest, whole). The
// preparation gives it its offset (in compiled slots from the jump) when the label is found.
struct HeapJump {
    HeapExprPtr guard;
    std::string label;
    bool has_offset = false;
    std::int32_t offset = 0;
};

// A variable type: "BOOL" (one bit of a shared word), "INT" (one word) or "CHAN_n" (a channel of
// capacity n: a length word and n message words; n = 0 is a rendezvous channel without words).
struct HeapType {
    std::string name;
    std::int32_t packed = 0;
    std::int32_t channel = 0;
    std::int32_t boolean = 0;
    std::int32_t words = 0;
};

// The binding of an identifier of a bound expression. The node keeps its name; its client word
// holds the binding's index in the model's bindings plus 1 (0: not bound).
enum HeapBindingKind : std::int32_t { kHeapFalse = 0, kHeapTrue = 1, kHeapVariable = 2 };
// The packed flag of an operand that names no variable: it reads 0 and is never written.
inline constexpr std::int32_t kHeapNoVar = -1;
struct HeapVarBinding {
    std::int32_t kind = kHeapFalse;
    std::int32_t packed = 0;
    std::int32_t word = 0;
    std::int32_t bit = 0;
    std::int32_t index = -1;
};

// A bound guard of a target assignment with its constant value, or of a target jump with its
// offset.
struct HeapTargetAlternative {
    HeapExprPtr guard;
    std::int32_t value = 0;
};

struct HeapInstruction {
    std::int32_t kind = LABEL;
    // LABEL: label; ASSIGN: target; SEND: channel, value or variable; RECEIVE: channel, guard text,
    // value or variable. Empty where the kind has none.
    std::string text1, text2, text3;
    std::int32_t atomic_begin = 0;
    std::int32_t atomic_end = 0;
    // ASSIGN (one entry) and PARASSIGN (one per assigned variable): target to its alternatives.
    std::map<std::string, std::vector<HeapAlternative>> assigns;
    // JMP: the guard lines in text order.
    std::vector<HeapJump> jumps;

    // Target instructions only. ASSIGN, PARASSIGN: variable index to its alternatives (guard,
    // value). JMP: the alternatives (guard, offset) in the order of the guard lines.
    std::map<std::int32_t, std::vector<HeapTargetAlternative>> target_assigns;
    std::vector<HeapTargetAlternative> target_jumps;
    // Sends and receives: the channel's and the variable's index (-1: unknown), the constant value.
    std::int32_t channel_index = -1;
    std::int32_t var_index = -1;
    std::int32_t value = 0;
    HeapExprPtr guard;  // receives: the bound guard; empty when it did not parse
};

struct HeapFunction {
    std::string name;
    std::vector<HeapInstruction> instrs;
};

struct HeapClass {
    std::string name;
    std::map<std::string, std::string> vars;    // variable name to type name
    std::map<std::string, std::string> params;  // parameter name to type name
    // Variable name to type; null for a type that is not known. THEPC and ATOMICCOUNT join it.
    std::map<std::string, const HeapType*> var_types;
    std::vector<std::string> var_order;  // the variables in state-vector order
    HeapFunction body;
};

struct HeapInstance {
    std::string name;
    std::string class_name;
    std::map<std::string, std::string> param_bindings;  // parameter name to binding text
};

// One instruction of the compiled program. ASSIGN, PARASSIGN: count = assigned variables,
// operands = (packed, word, bit) per variable, ends = running totals of alternatives, numbers =
// values, guards parallel to them. JMP: count = alternatives, numbers = offsets, guards. Sends and
// receives: count = channel capacity, operands = the channel's (packed, word, bit) and then the
// variable's triple (SENDVAR, RECEIVEVAR) or the value (SENDVAL, RECEIVEVAL), numbers = {channel
// index}, guards = {receive guard} for receives. atomic_mark: 1 begins a section, 2 only ends one.
struct HeapCompiledInstruction {
    std::int32_t kind = 0;
    std::int32_t count = 0;
    std::int32_t atomic_mark = 0;
    std::vector<std::int32_t> operands;
    std::vector<std::int32_t> ends;
    std::vector<std::int32_t> numbers;
    std::vector<const SmiExpr*> guards;
};

struct HeapAbsModel {
    std::map<std::string, std::unique_ptr<HeapClass>> classes;
    HeapClass* current_class = nullptr;
    std::map<std::string, std::string> global_vars;      // name to type name
    std::map<std::string, std::string> instance_classes;  // instance name to class name
    std::map<std::string, HeapInstance> instances;
    std::vector<std::string> errors;  // in the order reported

    // Where the run's files go ("" = the current folder).
    std::string output_dir;

    // Types: the built-in ones by name; channel types are made per lookup and kept here.
    std::map<std::string, HeapType> types;
    std::vector<std::unique_ptr<HeapType>> made_types;
    std::map<std::string, HeapClass*> instance_class_ptrs;  // instances of known classes
    std::map<std::string, const HeapType*> global_var_types;
    std::vector<std::string> global_var_order;

    // The state-vector layout. Variables by index: full name, word, bit, packed flag.
    std::map<std::string, std::int32_t> var_index;
    std::vector<std::string> var_name;
    std::map<std::string, const HeapType*> var_type;
    std::vector<std::int32_t> var_word, var_bit, var_packed;
    std::vector<std::int32_t> component_ends;  // one past each component's last word
    std::vector<std::string> process_names;    // instance names in process order
    std::int32_t process_count = 0;
    std::vector<std::int32_t> pc_words, atomic_count_words;  // per process
    std::int32_t atomic_ins_word = 0;
    std::int32_t layout_word = 0, layout_bit = 0, layout_packed = 0;  // after the layout: length

    // The target program, its processes' first instructions (target index to process number),
    // the bindings of its expressions and its compiled form (compiled_count slots used).
    std::vector<HeapInstruction> target_program;
    std::map<std::size_t, std::int32_t> process_entries;
    std::vector<std::int32_t> entry_slots;
    std::vector<HeapVarBinding> bindings;
    std::vector<HeapCompiledInstruction> compiled_program;
    std::int32_t compiled_count = 0;
};

// The process's model.
HeapAbsModel& heapabs_model();
// Empties every table of the model.
void heapabs_reset();

// Reads the system text at path into the model. A file that cannot be opened leaves the model as
// it is, without a message; faults of the text are appended to the model's errors.
void heapabs_read_system(std::string path);
// The global's type; a repeated name takes the later type.
void heapabs_add_global_var(const std::string& type_name, const std::string& var_name);
// Declares an instance from a system line: rest is "instance" or "instance|param|binding|...".
// A second declaration of a name replaces the first.
void heapabs_declare_instance(const std::string& class_name, std::string rest);
// A new class with an empty body of that name, or nullptr when the name is taken.
HeapClass* heapabs_get_or_create_class(const std::string& name);
void heapabs_add_error(std::string text);
// The tree of an expression of the system text (a guard, an alternative), every identifier left a
// name; null when it does not parse. "!=" is the not-equal operator, also right after a name
// ("x!=3"), where the expression scanner alone would read a name "x!".
SmiExpr* heapabs_parse_expression(const std::string& text);
