/* The allocator's facts and their changes in a step, for the search.
 *
 * Beside memory the heap allocator keeps per-value and per-word facts that handlers read: the live
 * values themselves (the heap index, heap_index.h: where each value starts, its words, its kind
 * and group), the word numbers of raw blocks and the array descriptors. They are set when a value
 * is placed and cleared when it is deleted (a freed block's word numbers when another value takes
 * its words: until then a pointer into it finds the block free), always through this log, which
 * notes each change while searching. A step's record keeps the notes, and the search's moves put
 * them back or make them again, so the facts (and the index derived from them) move with the
 * state. With equal live values two states place the next value alike: nothing of the allocator
 * needs comparing. (Word numbers left in free words are read only through pointers into freed
 * blocks, which a program that is free of such errors never follows.)
 */
#pragma once

#include <cstdint>
#include <vector>

#include "heap_index.h"
#include "machine_state.h"

// The allocator's facts: a live value (place = its address, key = its kind and group, the values
// its words + 1, 0 for none), a block word number and an array descriptor (place = the word).
enum AllocatorWord : std::int32_t {
    kValueWord = 1,
    kBlockNumberWord = 2,
    kDescriptorWord = 3,
};

// One change of such a fact.
struct AllocatorChange {
    std::int32_t kind;
    std::int32_t key;
    std::int32_t place;
    std::int32_t before;
    std::int32_t after;
};
// A change as a record stores it: kind, key, place, before, after.
inline constexpr std::int32_t kAllocatorChangeWords = 5;

namespace allocator_log {

// The changes of the current step, in order (kept only while searching).
extern std::vector<AllocatorChange> changes;

// The live values of the heap.
extern HeapIndex heap;
// The highest type index an array may have (set with the start-up tables).
extern std::int32_t highestArrayType;

// Sets the per-word fact that kind and place name (word) to value, noted while searching.
inline void Put(std::int32_t kind, std::int32_t key, std::int32_t place, std::int32_t& word, std::int32_t value) {
    if (word == value) return;
    if (OOVMInterpreter::searching != 0) changes.push_back({kind, key, place, word, value});
    word = value;
}

// Enters a value of the given words, kind and group at p into the heap index and clears the
// freed blocks' word numbers its header and words held (noted while searching); the heap top
// follows the index.
void AddValue(std::int32_t p, std::int32_t words, std::int32_t kind, std::int32_t group);

// Takes the live value at p out of the index and clears its array descriptors (noted while
// searching); a block keeps its word numbers. Nothing when no value starts at p.
void ReleaseValue(std::int32_t p);

// Puts back (redo false, the last first) or makes again (redo true, in order) count changes
// stored as kAllocatorChangeWords words each.
void Apply(const std::int32_t* stored, std::int32_t count, bool redo);

// Puts back the current step's changes and forgets them (a step that is not kept).
void Undo();

}  // namespace allocator_log
