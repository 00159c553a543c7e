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

// One guard line of a jump block: the guard (key) and the target label (rest, whole).
struct HeapJump {
    HeapExprPtr guard;
    std::string label;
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
};

struct HeapFunction {
    std::string name;
    std::vector<HeapInstruction> instrs;
};

struct HeapClass {
    std::string name;
    std::map<std::string, std::string> vars;    // variable name to type name
    std::map<std::string, std::string> params;  // parameter name to type name
    HeapFunction body;
};

struct HeapInstance {
    std::string name;
    std::string class_name;
    std::map<std::string, std::string> param_bindings;  // parameter name to binding text
};

struct HeapAbsModel {
    std::map<std::string, std::unique_ptr<HeapClass>> classes;
    HeapClass* current_class = nullptr;
    std::map<std::string, std::string> global_vars;      // name to type name
    std::map<std::string, std::string> instance_classes;  // instance name to class name
    std::map<std::string, HeapInstance> instances;
    std::vector<std::string> errors;  // in the order reported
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
