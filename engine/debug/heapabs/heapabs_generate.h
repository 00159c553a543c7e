/* The target program of a heap-abstraction run: every instance in process order becomes a copy
 * of its class body in which variable names are resolved to indexes and every guard is a copy
 * bound to the state vector. The program is written as text (abssp.txt) and compiled into one
 * record per instruction that is not a LABEL; each process's entry slot is the slot of its first
 * compiled instruction.
 *
 * A bound expression keeps its names; each identifier's client word holds the index of its
 * binding in the model's bindings plus 1, so the expression library still copies, prints and
 * frees the tree as usual.
 */
#pragma once

#include <cstdint>
#include <string>

#include "heapabs_model.h"

// Instantiates, writes abssp.txt, compiles, and writes abserrors.txt again with every message of
// the run so far.
void heapabs_generate();

// Builds the target program, the processes' first instructions and the zeroed entry slots.
void heapabs_instantiate();
HeapInstruction heapabs_make_assign(const HeapInstruction& source, const std::string& instance);
HeapInstruction heapabs_make_parassign(const HeapInstruction& source, const std::string& instance);
HeapInstruction heapabs_make_send(const HeapInstruction& source, const std::string& instance);
HeapInstruction heapabs_make_receive(const HeapInstruction& source, const std::string& instance);

// Binds the identifiers of the tree in place: "false"/"FALSE", "true"/"TRUE", or a variable as the
// instance sees it. Only the operands of NOT, UMINUS, PARENTHESES, the comparisons, ADD, SUB,
// CONCAT, MUL, AND and OR are walked.
void heapabs_bind_expression(SmiExpr* tree, const std::string& instance);
// The binding of a bound identifier; null when the node holds none.
const HeapVarBinding* heapabs_binding(const SmiExpr* node);

// The text of a bound expression ("" for null): variables as "V_" and their index, "true",
// "false", integers, not, -, (), and, or, = and !=; any other node gives the empty text.
std::string heapabs_expression_text(const SmiExpr* tree);
// The line of a target instruction, without the line end.
std::string heapabs_instruction_text(const HeapInstruction& instr);
void heapabs_write_target_program(const std::string& path);

// Fills the compiled program and the entry slots. A process without a compiled instruction gets
// the slot past the last one, so it takes no step.
void heapabs_compile();
