/* Heap allocation of the OOVM program's objects, arrays and raw blocks.
 *
 * The heap lies above the statics and never shrinks along a run: heapTop is the last word handed
 * out, and the word at heapTop is the header word of the next fresh value. A fresh value of n
 * words gets the address heapTop + 1 and heapTop grows by n + 1. Deleted values are found again through lists of
 * every value handed out, per class (objects), per element type and count (arrays) and per size
 * (raw blocks): a listed value whose class word (objects) or header word (arrays, blocks) reads 0
 * is free and is answered again.
 *
 * Every change of the allocator's own words (the heap top, the lists, block word numbers; array
 * descriptors in heap_values) goes through allocator_log::Put, so that a search's move to a
 * stored state takes them back with the memory: the same allocations on a path get the addresses
 * a fresh run of that path gives them, whatever the search explored before.
 *
 * Requests that cannot be met answer 0: a negative count or size (it would move heapTop
 * backwards), a size beyond 32 bits or beyond the memory, a full list, a type index outside the
 * program's type tables, and any request while the start-up tables do not exist. Only a request
 * that fits 32 bits but passes the end of the memory clamps heapTop to the last memory word; the
 * lists stay usable for reuse then. No engine memory is allocated per request, except the list of
 * a block size on its first use.
 */
#include <cstdint>
#include <memory>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "machine_state.h"

namespace {

using I = OOVMInterpreter;

// Object lists keep at most this many addresses; array lists at most this many used words.
constexpr std::int32_t kListLimit = 4998;

// Hands out n fresh words; 0 when they do not fit below the end of the memory.
std::int32_t bump(std::int64_t n) {
    const std::int64_t a = static_cast<std::int64_t>(I::heapTop) + 1;
    const std::int64_t top = a + n;
    if (top >= I::memorySize) {
        allocator_log::Put(kHeapTopWord, 0, 0, I::heapTop, I::memorySize - 1);
        return 0;
    }
    allocator_log::Put(kHeapTopWord, 0, 0, I::heapTop, static_cast<std::int32_t>(top));
    return static_cast<std::int32_t>(a);
}

bool known_type(std::int32_t type) {
    return type >= 0 && static_cast<std::size_t>(type) < OOVMSourceInfo::TypeSize.size();
}

}  // namespace

std::int32_t OOVMInterpreter::AllocObject(std::int32_t type) {
    if (!runTablesExist || memory == nullptr || !known_type(type)) return 0;
    const std::int32_t n = OOVMSourceInfo::TypeSize[type];
    if (n < 0) return 0;
    const std::int32_t c = static_cast<std::size_t>(type) < OOVMSourceInfo::TypeClassIndex.size()
                               ? OOVMSourceInfo::TypeClassIndex[type]
                               : -1;
    // Types without a class, arrays of objects (class index 0) and classes without a list are
    // placed fresh every time and never reused.
    std::int32_t* list = c > 0 && static_cast<std::size_t>(c) < classObjectLists.size()
                             ? classObjectLists[c].get()
                             : nullptr;
    if (list == nullptr) return bump(n);
    const std::int32_t k = list[0];
    if (k >= kListLimit) return 0;
    for (std::int32_t j = 1; j <= k; ++j) {
        if (memory[list[j]] == 0) return list[j];
    }
    const std::int32_t a = bump(n);
    if (a != 0) {
        allocator_log::Put(kObjectListWord, c, k + 1, list[k + 1], a);
        allocator_log::Put(kObjectListWord, c, 0, list[0], k + 1);
    }
    return a;
}

std::int32_t OOVMInterpreter::AllocArray(std::int32_t type, std::int32_t count) {
    if (!runTablesExist || memory == nullptr || !known_type(type) || count < 0) return 0;
    if (static_cast<std::size_t>(type) >= arrayAllocLists.size() || arrayAllocLists[type] == nullptr) return 0;
    const std::int64_t n = static_cast<std::int64_t>(OOVMSourceInfo::TypeSize[type]) * count;
    if (n < 0 || n > INT32_MAX) return 0;
    std::int32_t* list = arrayAllocLists[type].get();
    const std::int32_t last = list[0];
    if (last >= kListLimit) return 0;
    for (std::int32_t j = 1; j + 1 <= last; j += 2) {
        if (list[j + 1] == count && memory[list[j] - 1] == 0) return list[j];
    }
    const std::int32_t a = bump(n);
    if (a != 0) {
        allocator_log::Put(kArrayListWord, type, last + 1, list[last + 1], a);
        allocator_log::Put(kArrayListWord, type, last + 2, list[last + 2], count);
        allocator_log::Put(kArrayListWord, type, 0, list[0], last + 2);
    }
    return a;
}

std::int32_t OOVMInterpreter::AllocBlock(std::int32_t words) {
    if (!runTablesExist || memory == nullptr || words < 0 || words >= memorySize) return 0;
    std::unique_ptr<std::int32_t[]>& places = blockSizeLists[words];
    if (places == nullptr) places = std::make_unique<std::int32_t[]>(kBlockListPlaces);  // zeroed
    std::int32_t free_place = -1;
    for (std::int32_t j = 0; j < kBlockListPlaces; ++j) {
        const std::int32_t a = places[j];
        if (a == 0) {
            free_place = j;
            break;
        }
        if (memory[a - 1] == 0) return a;
    }
    if (free_place < 0) return 0;
    const std::int32_t a = bump(words);
    if (a != 0) {
        allocator_log::Put(kBlockListWord, words, free_place, places[free_place], a);
        for (std::int32_t j = 0; j < words; ++j) {
            allocator_log::Put(kBlockNumberWord, 0, a + j, blockWordNumber[static_cast<std::size_t>(a + j)], j + 1);
        }
    }
    return a;
}
