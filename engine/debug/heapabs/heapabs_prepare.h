/* The preparation of a heap-abstraction run, between reading the system text and generating the
 * target program: the built-in types, the types of every variable, the state-vector layout, the
 * atomic flags and the jump offsets, and the two reports abserrors.txt and absvars.txt.
 *
 * Layout of the state vector (32-bit words): the globals first (the booleans packed 32 to a word,
 * then the other non-channel globals, then the channels, then ATOMICINS, the number of the process
 * holding an atomic section plus 1), then per process in instance-name order its booleans, its
 * other variables, THEPC (the slot of its next compiled instruction) and ATOMICCOUNT. A word that
 * holds booleans holds nothing else. The vector is cut into components: the non-channel globals
 * (when the system has channels and something before them), the rest of the globals, and one per
 * process; component_ends holds where each ends.
 *
 * Every phase reports into the model's errors and goes on; none stops the run.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "heapabs_model.h"

// Runs the preparation: types, layout, atomic flags, jumps, then writes abserrors.txt and
// absvars.txt into the model's output folder.
void heapabs_prepare();

// The steps of heapabs_prepare, in its order.
void heapabs_register_basic_types();
void heapabs_resolve_types();
void heapabs_layout_state();
void heapabs_mark_atomic();
void heapabs_resolve_jumps();

// "BOOL", "INT", or a channel type "CHAN_n" (a record of its own for every lookup). Any other
// name reports "Unknown type <name>" and gives null.
const HeapType* heapabs_type_lookup(const std::string& name);

// The index of a variable as the instance sees it: a dotted name as it stands; otherwise the
// instance's own variable, a global, or the binding of the instance's parameter of that name.
// An unknown name (or a cycle of parameter bindings) reports "Usage of unknown var <name>" and
// gives -1.
std::int32_t heapabs_lookup_var(const std::string& name, const std::string& instance);

// The layout of a variable index; 0 for an index that names no variable.
std::int32_t heapabs_var_packed(std::int32_t index);
std::int32_t heapabs_var_word(std::int32_t index);
std::int32_t heapabs_var_bit(std::int32_t index);

// Writes every message, each on its own line; the list stays as it is.
void heapabs_write_errors(const std::string& path);
// Writes one line "index : name  -->  word, bit" per variable in index order.
void heapabs_write_vars(const std::string& path);

// Opens a report file for writing anew; when it cannot be created, says so on standard error
// and gives null (the run goes on without the file).
std::FILE* heapabs_create_report(const std::string& path);
// The path of a report file in the model's output folder.
std::string heapabs_report_path(const std::string& file_name);
