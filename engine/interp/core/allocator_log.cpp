// The allocator's facts and their changes in a step (see allocator_log.h).
#include "allocator_log.h"

#include <algorithm>

namespace allocator_log {

std::vector<AllocatorChange> changes;
HeapIndex heap;
std::int32_t highestArrayType = -1;

namespace {

using I = OOVMInterpreter;

// A value's kind and group as a change's key; a block's group is its size, known from its words.
std::int32_t value_key(std::int32_t kind, std::int32_t group) { return kind == kBlockValue ? kind : group * 4 + kind; }

// Sets the value fact at p to code (words + 1, or 0 for no value) with the given key.
void set_value(std::int32_t key, std::int32_t p, std::int32_t code) {
    if (code == 0) {
        heap.Remove(p);
    } else {
        const std::int32_t kind = key & 3;
        heap.Add(p, HeapIndex::Value{code - 1, kind, kind == kBlockValue ? code - 1 : key >> 2});
    }
}

std::int32_t value_code(std::int32_t p) {
    const HeapIndex::Value* v = heap.At(p);
    return v != nullptr ? v->words + 1 : 0;
}

void note_value(std::int32_t key, std::int32_t p, std::int32_t code) {
    const std::int32_t before = value_code(p);
    if (before == code) return;
    if (I::searching != 0) changes.push_back({kValueWord, key, p, before, code});
    set_value(key, p, code);
    I::heapTop = heap.End();
}

// The per-word fact that a change names; null when its table does not exist (any more).
std::int32_t* word_of(std::int32_t kind, std::int32_t place) {
    switch (kind) {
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

void apply(std::int32_t kind, std::int32_t key, std::int32_t place, std::int32_t value) {
    if (kind == kValueWord) {
        set_value(key, place, value);
    } else if (std::int32_t* word = word_of(kind, place); word != nullptr) {
        *word = value;
    }
}

}  // namespace

void AddValue(std::int32_t p, std::int32_t words, std::int32_t kind, std::int32_t group) {
    // The words a value takes lose the numbers of a freed block that held them (a new block
    // numbers its own words afterwards: only its header word is cleared here; a value of no words
    // keeps its descriptor at p, so p counts as its word).
    const std::int64_t last = std::min<std::int64_t>(kind == kBlockValue ? p : std::int64_t{p} + std::max(words, 1),
                                                     static_cast<std::int64_t>(I::blockWordNumber.size()));
    for (std::int64_t a = std::max(p - 1, 0); a < last; ++a) {
        std::int32_t& number = I::blockWordNumber[static_cast<std::size_t>(a)];
        if (number != 0) Put(kBlockNumberWord, 0, static_cast<std::int32_t>(a), number, 0);
    }
    note_value(value_key(kind, group), p, words + 1);
}

void ReleaseValue(std::int32_t p) {
    const HeapIndex::Value* v = heap.At(p);
    if (v == nullptr) return;
    const HeapIndex::Value value = *v;
    // A value of no words still has its descriptor (an empty array's) at p.
    const std::int32_t end = std::min(p + std::max(value.words, 1), I::memorySize);
    // A freed block keeps its word numbers, so that a later use or free through a pointer into
    // it finds a free block (its header 0) and fails, until another value takes the words.
    for (std::int32_t a = p; a < end; ++a) {
        if (I::arrayDescriptors != nullptr && I::arrayDescriptors[a] != 0) Put(kDescriptorWord, 0, a, I::arrayDescriptors[a], 0);
    }
    note_value(value_key(value.kind, value.group), p, 0);
}

void Apply(const std::int32_t* stored, std::int32_t count, bool redo) {
    if (stored == nullptr) return;
    bool values = false;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t* c = stored + kAllocatorChangeWords * (redo ? k : count - 1 - k);
        apply(c[0], c[1], c[2], redo ? c[4] : c[3]);
        values = values || c[0] == kValueWord;
    }
    if (values) I::heapTop = heap.End();
}

void Undo() {
    bool values = false;
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        apply(it->kind, it->key, it->place, it->before);
        values = values || it->kind == kValueWord;
    }
    if (values) I::heapTop = heap.End();
    changes.clear();
}

}  // namespace allocator_log
