/* The state-space exploration of a heap-abstraction run: every state that the compiled target
 * program can reach, one step of one process at a time, depth first.
 *
 * States are stored by components (heapabs_prepare.h): each distinct value of a component is
 * stored once in its component table, and a state is the tuple of its components' numbers in the
 * state table. A component's number and a state's id are the indexes of their slots (lookup2 of
 * the words with initial value 0, modulo the slot count, then the next free slot), so they are the
 * same from run to run. The slot arrays are allocated once at full size (zeroed pages that cost
 * nothing until touched); the stored values, tuples and links live in pools that grow block by
 * block. Every link (predecessor, successor) is recorded in the order found.
 *
 * A full component or state table stops the exploration: what was stored stays, the results give
 * the reason, and one line goes to standard error. So does a step that would raise a process's
 * atomic counter past 2,147,483,647 (sections entered again and again without leaving): that step
 * gives no successor.
 *
 * The tables read the model's layout, compiled program and bindings as they were when made: after
 * a new generation, make them anew (heapabs_init_store, or an exploration) before stepping.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "smi_expr.h"

enum class HeapStopReason : std::int32_t {
    kNotRun = 0,
    kComplete = 1,            // every reachable state was stored and expanded
    kComponentTableFull = 2,  // a component table had no free slot for a new value
    kStateTableFull = 3,      // the state table had no free slot for a new state
    kAtomicCountOverflow = 4,  // a process's atomic counter would pass the largest 32-bit value
};

// Slot counts of the tables that the next exploration makes (at most 16,777,214 each).
struct HeapExploreLimits {
    std::int64_t state_slots = 10'000'000;
    std::int64_t component_slots = 500'000;
};
void heapabs_explore_limits_set(const HeapExploreLimits& limits);

struct HeapExploreResults {
    HeapStopReason stop = HeapStopReason::kNotRun;
    std::int64_t states = 0;          // stored states
    std::int64_t links = 0;           // recorded links
    std::int64_t component_values = 0;  // stored component values, all tables
    std::int32_t initial_state = -1;
    std::int64_t stored_bytes = 0;  // the pools: component values, state tuples, links
    std::int64_t slot_bytes = 0;    // the slot arrays (allocated, touched only where used)
};

// Explores depth first from the initial state; the tables of an earlier exploration are freed.
void heapabs_explore();
// The same breadth first.
void heapabs_explore_bfs();

// The results of the last exploration (or of the tables made since).
const HeapExploreResults& heapabs_explore_results();
// The ids of the states from which the state was reached, in the order the links were recorded
// (a state reached twice from one state lists it twice); empty for an id that names no state.
std::vector<std::int32_t> heapabs_predecessors(std::int32_t state_id);
// The ids of all stored states in the order they were stored.
std::vector<std::int32_t> heapabs_state_ids();

// Makes the tables anew from the layout and the compiled program.
void heapabs_init_store();
// Stores the initial state (all 0, each THEPC at its process's entry slot); its id, -1 when full.
std::int32_t heapabs_store_initial_state();
// Stores the vector: 1 when new, 0 when stored already, -1 when a table is full (nothing linked).
// With a predecessor other than -1 the link is recorded in both cases.
int heapabs_store_state(std::int32_t predecessor, const std::int32_t* vector, std::int32_t* id);
// Rebuilds a stored state's vector (heapabs_vector_length words).
void heapabs_load_state(std::int32_t* vector, std::int32_t id);
// Appends the ids of the new successors of the state, in the order found.
void heapabs_successors(std::int32_t id, std::vector<std::int32_t>& new_ids);
std::size_t heapabs_vector_length();

// The successor vectors of a vector, each handed to emit as it is made (valid during the call),
// without storing anything.
using HeapEmit = void (*)(void* context, const std::int32_t* vector);
void heapabs_successor_vectors(const std::int32_t* current, HeapEmit emit, void* context);

// The value of a bound expression in the vector: identifiers, integers, not, (), =, !=, and, or;
// every other node gives 0.
std::int32_t heapabs_eval(const std::int32_t* vector, const SmiExpr* expr);
// A variable's word, or its bit (0 or 1) when packed; 0 for an operand that names no variable.
std::int32_t heapabs_read_var(const std::int32_t* vector, std::int32_t packed, std::int32_t word, std::int32_t bit);
// Writes the word, or sets (value not 0) or clears the bit; nothing for no variable.
void heapabs_write_var(std::int32_t* vector, std::int32_t packed, std::int32_t word, std::int32_t bit,
                       std::int32_t value);
