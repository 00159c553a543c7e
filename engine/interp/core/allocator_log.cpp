#include "allocator_log.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace allocator_log {

std::vector<AllocatorChange> changes;

namespace {

using I = OOVMInterpreter;

// The word that a change names; null when its table does not exist (any more). A block list not
// made yet is made (zeroed) when make is set.
std::int32_t* word_of(std::int32_t kind, std::int32_t key, std::int32_t place, bool make = true) {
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
            if (!make) {
                const auto it = I::blockSizeLists.find(key);
                return it != I::blockSizeLists.end() ? in_list(it->second.get(), kBlockListPlaces) : nullptr;
            }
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

// The value of the word that kind, key and place name, without making a list: 0 for a word of a
// list or table that does not exist (a list is made zeroed).
std::int32_t value_of(std::int32_t kind, std::int32_t key, std::int32_t place) {
    const std::int32_t* word = word_of(kind, key, place, false);
    return word != nullptr ? *word : 0;
}

}  // namespace

void Apply(const std::int32_t* stored, std::int32_t count, bool redo) {
    if (stored == nullptr) return;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t* c = stored + kAllocatorChangeWords * (redo ? k : count - 1 - k);
        if (std::int32_t* word = word_of(c[0], c[1], c[2]); word != nullptr) *word = redo ? c[4] : c[3];
    }
}

bool HoldsLowestRanked(std::vector<Note>& notes) {
    const auto word_rank = [](const Note& n) { return std::tie(n.kind, n.key, n.place, n.rank); };
    std::sort(notes.begin(), notes.end(), [&](const Note& a, const Note& b) { return word_rank(a) < word_rank(b); });
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const Note& n = notes[k];
        const bool first =
            k == 0 || notes[k - 1].kind != n.kind || notes[k - 1].key != n.key || notes[k - 1].place != n.place;
        if (first && value_of(n.kind, n.key, n.place) != n.value) return false;
    }
    return true;
}

void Undo() {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (std::int32_t* word = word_of(it->kind, it->key, it->place); word != nullptr) *word = it->before;
    }
    changes.clear();
}

}  // namespace allocator_log
