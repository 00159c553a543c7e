/* Heap allocation of the OOVM program's objects, arrays and raw blocks.
 *
 * The heap lies above the statics. A value of n words takes n + 1 words, its header word first:
 * the lowest run of free words that holds them (first fit in address order over the gaps between
 * the live values, whatever they held before), else the words after the highest live value
 * (heap_index.h). The place thus follows from the live values alone: two states with equal live
 * values place the next value alike, whichever values their paths made and deleted before. The
 * heap top follows the index: the header word of a value placed at the end.
 *
 * Every fact the allocator keeps (the live value, a block's word numbers; the array descriptors
 * in heap_values) is set through allocator_log, so that a search's move to a stored state takes
 * it back with the memory; a deletion clears them again (ReleaseValue), except a freed block's
 * word numbers, which the next value in those words clears.
 *
 * Requests that cannot be met answer 0: a negative count or size, a size beyond 32 bits or
 * beyond the memory, a class with 4,998 live objects, a type with 2,499 live arrays, a block size
 * with kBlockListPlaces live blocks, a type index outside the program's type tables, and any
 * request while the start-up tables do not exist.
 */
#include <cstdint>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "handler_ops.h"
#include "machine_state.h"

namespace {

using I = OOVMInterpreter;

// Live objects of a class and live arrays of a type at most.
constexpr std::int32_t kObjectLimit = 4998;
constexpr std::int32_t kArrayLimit = 2499;

// Places a value of n words of the kind and group; 0 when it does not fit below the end of the
// memory.
std::int32_t place(std::int64_t n, std::int32_t kind, std::int32_t group) {
    HeapIndex& heap = allocator_log::heap;
    heap.Anchor(I::heapTop);
    const std::int32_t p = heap.Place(static_cast<std::int32_t>(n));
    if (static_cast<std::int64_t>(p) + n >= I::memorySize) return 0;
    allocator_log::AddValue(p, static_cast<std::int32_t>(n), kind, group);
    return p;
}

bool known_type(std::int32_t type) {
    return type >= 0 && static_cast<std::size_t>(type) < OOVMSourceInfo::TypeSize.size();
}

}  // namespace

std::int32_t HandlerOps::AllocObject(std::int32_t type) {
    if (!runTablesExist || memory == nullptr || !known_type(type)) return 0;
    const std::int32_t n = OOVMSourceInfo::TypeSize[type];
    if (n < 0) return 0;
    const std::int32_t c = static_cast<std::size_t>(type) < OOVMSourceInfo::TypeClassIndex.size()
                               ? OOVMSourceInfo::TypeClassIndex[type]
                               : -1;
    // The limit holds for the classes with an instance list; the others (types without a class,
    // arrays of objects under class index 0, classes without a name) share group 0 without one.
    const bool listed =
        c > 0 && static_cast<std::size_t>(c) < classInstances.size() && classInstances[static_cast<std::size_t>(c)] != nullptr;
    if (listed && allocator_log::heap.Live(kObjectValue, c) >= kObjectLimit) return 0;
    return place(n, kObjectValue, listed ? c : 0);
}

std::int32_t HandlerOps::AllocArray(std::int32_t type, std::int32_t count) {
    if (!runTablesExist || memory == nullptr || !known_type(type) || count < 0) return 0;
    if (type > allocator_log::highestArrayType) return 0;
    const std::int64_t n = static_cast<std::int64_t>(OOVMSourceInfo::TypeSize[type]) * count;
    if (n < 0 || n > INT32_MAX) return 0;
    if (allocator_log::heap.Live(kArrayValue, type) >= kArrayLimit) return 0;
    return place(n, kArrayValue, type);
}

std::int32_t HandlerOps::AllocBlock(std::int32_t words) {
    if (!runTablesExist || memory == nullptr || words < 0 || words >= memorySize) return 0;
    if (allocator_log::heap.Live(kBlockValue, words) >= kBlockListPlaces) return 0;
    const std::int32_t a = place(words, kBlockValue, words);
    for (std::int32_t j = 0; a != 0 && j < words; ++j) {
        allocator_log::Put(kBlockNumberWord, 0, a + j, blockWordNumber[static_cast<std::size_t>(a + j)], j + 1);
    }
    return a;
}
