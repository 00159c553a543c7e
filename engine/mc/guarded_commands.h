/* Guarded commands: the translation of OOVM function bodies into the commands of the guarded-command
 * program that the model checker explores.
 *
 * The OOVM is a stack machine; the guarded-command program has only named variables. The
 * translation counts the operand-stack depth along each body and names every stack slot, local,
 * return value and static variable ("f_<k>_s_<n>", "f_<k>_l_<j>", "f_<k>_ret", "S_<name>"), so that
 * each instruction becomes an assignment, a jump, a label, a call, a cast or a statement without
 * model. Values the program does not track become TOPINT and TOPADR.
 *
 * cg_translate_function translates one body into a list and, on the way, every function its calls
 * can reach, each exactly once: a function enters cg_translated_functions before its body is walked,
 * so recursion ends, and all calls of one function share its list. The writer of stmcg.txt
 * (cg_program_writer.h) inlines the lists; cg_write_command gives the text of one command there and
 * cg_print_command the readable listing text.
 *
 * Ownership: commands, argument arrays and lists live in the translation's store until cg_reset;
 * every reference between them is a plain pointer. Single-threaded: everything runs on the thread
 * that sets the program up.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "oovm_records.h"

enum CGKind : std::int32_t {
    CGCALL = 1,         // call of one function
    CGVCALL = 2,        // call of one of several bodies, chosen by the receiver's real class
    CGASS = 3,          // one assignment
    CGLABEL = 4,        // label
    CGJMP_LABEL = 5,    // jump to the label named by the text (the return jump)
    CGCAST = 6,         // conversion of a reference between two classes
    CGJMP_INSTR = 10,   // jump to the instruction's label under the jump mode
    CGNONE = 100,       // no effect on modelled variables, or a scheduling assignment formed when written
};

struct CGCommand;
using CGArguments = std::vector<CGCommand*>;  // one entry per argument word; null: not modelled
using CGCommandList = std::vector<CGCommand*>;

struct CGCommand {
    std::int32_t kind = CGNONE;
    const OOVMSourceFunction* function = nullptr;        // the body it stands in (the caller for arguments)
    const OOVMSourceInstruction* instruction = nullptr;  // null for argument/return assignments and the closing label
    std::int32_t functionIndex = 0;
    std::int32_t depth = 0;  // the stack slot the command reads or writes
    std::string text;
    CGArguments arguments;                  // CGCALL; for CGVCALL those of the last target
    CGCommand* returnAssignment = nullptr;  // CGCALL; for CGVCALL that of the last target
    std::map<const OOVMSourceFunction*, CGArguments> targetArguments;
    std::map<const OOVMSourceFunction*, CGCommand*> targetReturns;
    const OOVMSourceFunction* callee = nullptr;  // CGCALL; for CGVCALL the last target; null: no body to follow
    // CGVCALL: the possible callees by ascending function index.
    std::map<std::int32_t, const OOVMSourceFunction*> targets;
    std::int32_t jumpMode = 0;  // CGJMP_INSTR: 0 when slot is 0, 1 when not 0, 2 always
    std::string firstClass;     // CGCAST
    std::string secondClass;
};

// One translated function and its body list.
struct CGTranslatedFunction {
    const OOVMSourceFunction* function = nullptr;
    CGCommandList* commands = nullptr;
};
// Translated functions by ascending function index.
using CGTranslatedFunctions = std::map<std::int32_t, CGTranslatedFunction>;

extern CGTranslatedFunctions cg_translated_functions;
// The thread being translated or written (read by cg_write_command for the scheduling texts).
extern std::int32_t cg_current_thread;

// A new empty list in the translation's store.
CGCommandList& cg_new_list();
// The translated list of the function, or null when it has none.
const CGCommandList* cg_find_translated(const CGTranslatedFunctions& translated, const OOVMSourceFunction& fn);

// Translates fn's body into list (empty on entry) and enters fn -> list into translated before the
// walk; callees not yet translated get new lists of their own.
void cg_translate_function(const OOVMSourceFunction& fn, CGCommandList& list, CGTranslatedFunctions& translated);

// One instruction as one new command; depth is the body's stack depth, updated in place, and k the
// body's function index.
CGCommand* cg_translate_instruction(const OOVMSourceInstruction& instr, const OOVMSourceFunction& fn,
                                    std::int32_t& depth, std::int32_t k);

// The command's text in stmcg.txt, or in the readable listing; instance is appended to labels.
// Both replace the content of text, so one buffer serves every command.
void cg_write_command(const CGCommand& c, std::string& text, std::int32_t instance);
void cg_print_command(const CGCommand& c, std::string& text, std::int32_t instance);

// A new command in the translation's store.
CGCommand* cg_new_command(std::int32_t kind, const OOVMSourceFunction* fn, const OOVMSourceInstruction* instr,
                          std::int32_t k, std::int32_t depth, std::string text);

// Forgets every translation, the store, the writer's tables and counters and the object counts:
// the state of a freshly loaded engine.
void cg_reset();
