#include "allocator_log.h"

#include <memory>

namespace allocator_log {

std::vector<AllocatorChange> changes;

namespace {

using I = OOVMInterpreter;

// The word that a change names; null when its table does not exist (any more).
std::int32_t* word_of(std::int32_t kind, std::int32_t key, std::int32_t place) {
    auto in_list = [place](std::int32_t* list, std::int32_t words) -> std::int32_t* {
        return list != nullptr && place >= 0 && place < words ? list + place : nullptr;
    };
    auto listed = [&](std::vector<std::unique_ptr<std::int32_t[]>>& lists) -> std::int32_t* {
        if (key < 0 || static_cast<std::size_t>(key) >= lists.size()) return nullptr;
        return in_list(lists[static_cast<std::size_t>(key)].get(), kClassListWords);
    };
    switch (kind) {
        case kHeapTopWord:
            return &I::heapTop;
        case kObjectListWord:
            return listed(I::classObjectLists);
        case kArrayListWord:
            return listed(I::arrayAllocLists);
        case kBlockListWord: {
            std::unique_ptr<std::int32_t[]>& places = I::blockSizeLists[key];
            if (places == nullptr) places = std::make_unique<std::int32_t[]>(kBlockListPlaces);  // zeroed
            return in_list(places.get(), kBlockListPlaces);
        }
        case kBlockNumberWord:
            return place >= 0 && static_cast<std::size_t>(place) < I::blockWordNumber.size()
                       ? &I::blockWordNumber[static_cast<std::size_t>(place)]
                       : nullptr;
        case kDescriptorWord:
            return I::arrayDescriptors != nullptr && place >= 0 && place < I::memorySize ? I::arrayDescriptors + place
                                                                                          : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace

void Apply(const std::int32_t* stored, std::int32_t count, bool redo) {
    if (stored == nullptr) return;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t* c = stored + kAllocatorChangeWords * (redo ? k : count - 1 - k);
        if (std::int32_t* word = word_of(c[0], c[1], c[2]); word != nullptr) *word = redo ? c[4] : c[3];
    }
}

void Undo() {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (std::int32_t* word = word_of(it->kind, it->key, it->place); word != nullptr) *word = it->before;
    }
    changes.clear();
}

}  // namespace allocator_log
