/* The allocator's changes of a step, for the search.
 *
 * The heap allocator keeps state of its own beside memory: the heap top, the per-class object
 * lists, the per-type array lists, the per-size block lists, the block word numbers and the array
 * descriptors. A search moves between stored states by their memory changes; so that a move also
 * gives the allocation state the target had (siblings allocate where a fresh run of their path
 * does, and a replay reaches the stored addresses), every change of those words goes through
 * Put, which notes it while searching. The step's record keeps the notes; moves put them back or
 * make them again.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "machine_state.h"

// The allocator's words: the heap top, a word of a per-class object list, of a per-type array
// list or of a per-size block list, a block word number and an array descriptor.
enum AllocatorWord : std::int32_t {
    kHeapTopWord = 0,
    kObjectListWord = 1,
    kArrayListWord = 2,
    kBlockListWord = 3,
    kBlockNumberWord = 4,
    kDescriptorWord = 5,
};

// One change of such a word: key is the class index, type index or block size of a list (0
// otherwise), place the word of the list or the memory address.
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

// Sets the allocator word that kind, key and place name (word) to value, noted while searching.
inline void Put(std::int32_t kind, std::int32_t key, std::int32_t place, std::int32_t& word, std::int32_t value) {
    if (word == value) return;
    if (OOVMInterpreter::searching != 0) changes.push_back({kind, key, place, word, value});
    word = value;
}

// Puts back (redo false, the last first) or makes again (redo true, in order) count changes
// stored as kAllocatorChangeWords words each.
void Apply(const std::int32_t* stored, std::int32_t count, bool redo);

// A value that an allocator word holds in some state, noted with a rank (the search's duplicate
// check notes several per word and takes the one of lowest rank).
struct Note {
    std::int32_t kind;
    std::int32_t key;
    std::int32_t place;
    std::int32_t value;
    std::int64_t rank;
};

// True when every word noted holds the value of its note of lowest rank. Sorts the notes.
bool HoldsLowestRanked(std::vector<Note>& notes);

// Puts back the current step's changes and forgets them (a step that is not kept).
void Undo();

}  // namespace allocator_log
