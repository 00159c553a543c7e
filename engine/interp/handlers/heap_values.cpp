// Header words, initial images and array descriptors of heap values.
#include "heap_values.h"

#include <algorithm>
#include <vector>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "machine_state.h"

namespace heap_values {

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// A type outside the table counts as 0 words, but a negative table entry passes through, so
// callers clamp the result or test it before using it as a length.
std::int32_t type_size(std::int32_t t) {
    return t >= 0 && static_cast<std::size_t>(t) < S::TypeSize.size() ? S::TypeSize[t] : 0;
}

// Only -1 means no class; class index 0 still counts as a class type here.
bool is_class_type(std::int32_t t) {
    return t >= 0 && static_cast<std::size_t>(t) < S::TypeClassIndex.size() && S::TypeClassIndex[t] != -1;
}

// The word is written either way; the switch decides only whether the change set learns of it.
void put(std::int32_t a, std::int32_t value, bool announce) {
    I::memory[a] = value;
    if (announce) AddressMap::Insert(a);
}

}  // namespace

const std::int32_t* TypeImage(std::int32_t t, std::int32_t* words) {
    *words = 0;
    if (t < 0 || static_cast<std::size_t>(t) >= S::TypeInitialImage.size()) return nullptr;
    // Bound by reference because the returned pointer points into the table's own vector; a local
    // copy would leave it dangling.
    const std::vector<std::int32_t>& image = S::TypeInitialImage[t];
    if (image.empty()) return nullptr;
    *words = std::min(static_cast<std::int32_t>(image.size()), std::max(type_size(t), 0));
    return image.data();
}

bool WriteImage(std::int32_t t, std::int32_t a, bool announce) {
    std::int32_t n = 0;
    const std::int32_t* image = TypeImage(t, &n);
    if (image == nullptr) return false;
    for (std::int32_t j = 0; j < n; ++j) put(a + j, image[j], announce);
    return true;
}

void BuildObject(std::int32_t t, std::int32_t p, bool announce) {
    put(p - 1, type_size(t), announce);
    // A type without a class gets no image, so its words keep whatever they held before.
    if (is_class_type(t)) WriteImage(t, p, announce);
    if (t >= 0 && static_cast<std::size_t>(t) < S::TypeArrayDescriptors.size()) {
        const std::vector<std::int32_t>& descriptors = S::TypeArrayDescriptors[t];
        const std::int32_t n = std::min(static_cast<std::int32_t>(descriptors.size()), std::max(type_size(t), 0));
        for (std::int32_t j = 0; j < n; ++j) {
            // Logged whatever announce says, since that switch covers memory words and not the
            // descriptor map.
            allocator_log::Put(kDescriptorWord, 0, p + j, I::arrayDescriptors[p + j], descriptors[static_cast<std::size_t>(j)]);
        }
    }
}

void BuildArray(std::int32_t t, std::int32_t n, std::int32_t p, bool announce) {
    const std::int32_t e = type_size(t);
    // Multiplied in 64 bits and then narrowed: the product must fit 32 bits, which AllocArray
    // checks before it places an array.
    put(p - 1, static_cast<std::int32_t>(static_cast<std::int64_t>(e) * n), announce);
    if (!is_class_type(t)) return;
    for (std::int32_t i = 0; i < n; ++i) {
        // All elements share type t, so a missing image shows at the first element and ends the
        // loop.
        if (!WriteImage(t, p + i * e, announce)) return;
    }
}

void BuildArrayDescriptor(std::int32_t t, std::int32_t n, std::int32_t p) {
    std::int32_t* map = I::arrayDescriptors;
    // An existing entry also leaves the later elements unmarked.
    if (map[p] != 0) return;
    const std::int32_t e = type_size(t);
    // The element's own descriptor when the element type begins with an array.
    std::int32_t inner = 0;
    // Entries 0 and 1 mean no descriptor and a bare element start, so only numbers from 2 up can
    // name an inner descriptor.
    if (t >= 0 && static_cast<std::size_t>(t) < S::TypeArrayDescriptors.size() &&
        !S::TypeArrayDescriptors[t].empty() && S::TypeArrayDescriptors[t][0] >= 2 &&
        static_cast<std::size_t>(S::TypeArrayDescriptors[t][0]) < S::ArrayDescriptors.size()) {
        inner = S::TypeArrayDescriptors[t][0];
    }
    std::vector<std::int32_t> descriptor{1, t, n};
    if (inner != 0) {
        const std::vector<std::int32_t>& m = S::ArrayDescriptors[static_cast<std::size_t>(inner)];
        if (!m.empty()) {
            // The inner count is replaced and its pairs appended: n = 3 over an inner {1, 5, 4}
            // gives {2, t, 3, 5, 4}.
            descriptor[0] = m[0] + 1;
            descriptor.insert(descriptor.end(), m.begin() + 1, m.end());
        }
    }
    allocator_log::Put(kDescriptorWord, 0, p, map[p], S::DescriptorNumber(descriptor));
    // Later elements carry the element's descriptor, or the marker that an element starts there.
    const std::int32_t mark = inner != 0 ? inner : 1;
    // Without a positive element size, later elements have no words of their own to mark.
    if (e <= 0) return;
    for (std::int32_t i = 1; i < n; ++i) {
        // With p = 100, e = 4 and n = 3, this visits words 104 and 108.
        std::int32_t& entry = map[p + i * e];
        if (entry == 0) allocator_log::Put(kDescriptorWord, 0, p + i * e, entry, mark);
    }
}

}  // namespace heap_values
