// Heap allocation (first fit over the gaps between the live values, limits, refusals), the facts
// a deletion clears, and the layout of new heap values (headers, images, array descriptors).
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "handler_ops.h"
#include "heap_values.h"
#include "machine_state.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

constexpr std::int32_t kMemory = 40000;
constexpr std::int32_t kHeapTop = 10000;

// Types: 1 an int (no class), 2 a 2-word class (class 1, image {1, 0}), 3 a 4-word class
// (class 2, image {2, 0, 0, 0}), 4 an array of three ints (descriptor image), 5 a class whose
// class has no list (class 3, empty name).
class HeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = "/tmp/qmx_heap_conf_" + std::to_string(::getpid());
        std::ofstream(path) << "layout\nOOVMMEMORYSIZE|" << kMemory << "\n";
        ASSERT_TRUE(read_conf_ovm(path));
        std::remove(path.c_str());
        ASSERT_TRUE(I::CreateMachineArrays());
        S::TypeSize = {0, 1, 2, 4, 3, 1};
        S::TypeClassIndex = {-1, -1, 1, 2, -1, 3};
        S::TypeInitialImage = {{}, {}, {1, 0}, {2, 0, 0, 0}, {}, {3}};
        S::ArrayDescriptors.assign(2, {});
        S::descriptorNumbers.clear();
        const std::int32_t ints3 = S::DescriptorNumber({1, 1, 3});
        S::TypeArrayDescriptors = {{}, {}, {}, {}, {ints3, 1, 1}, {}};
        I::CreateRunTables({false, true, true, false}, 5);
        I::heapTop = kHeapTop;
    }
    void TearDown() override {
        I::ReleaseRunTables();
        I::ReleaseMachineArrays();
        S::TypeSize.clear();
        S::TypeClassIndex.clear();
        S::TypeInitialImage.clear();
        S::TypeArrayDescriptors.clear();
        S::ArrayDescriptors.clear();
        S::descriptorNumbers.clear();
    }
    static std::vector<std::int32_t> Descriptor(std::int32_t a) {
        return S::ArrayDescriptors.at(static_cast<std::size_t>(I::arrayDescriptors[a]));
    }
    // Deletes the value at p as the deleting instructions do: its words, then its place and facts.
    static void Release(std::int32_t p) {
        const HeapIndex::Value* v = allocator_log::heap.At(p);
        ASSERT_NE(v, nullptr) << p;
        for (std::int32_t a = p - 1; a < p + v->words; ++a) I::memory[a] = 0;
        allocator_log::ReleaseValue(p);
    }
};

// A value takes the lowest gap that holds it and its header, whatever the gap held before, else
// the words after the highest live value; the heap top follows the highest value.
TEST_F(HeapTest, ValuesTakeTheLowestGapThatHoldsThem) {
    const std::int32_t a = HandlerOps::AllocObject(3);
    EXPECT_EQ(a, kHeapTop + 1);
    EXPECT_EQ(I::heapTop, a + 4) << "the next header word";
    heap_values::BuildObject(3, a, false);
    EXPECT_EQ(I::memory[a - 1], 4);
    EXPECT_EQ(I::memory[a], 2);
    const std::int32_t b = HandlerOps::AllocBlock(5);
    EXPECT_EQ(b, a + 5);
    const std::int32_t c = HandlerOps::AllocObject(2);
    EXPECT_EQ(c, b + 6);
    Release(a);
    EXPECT_EQ(HandlerOps::AllocArray(0, 9), a) << "an empty array takes the lowest gap of one word";
    EXPECT_EQ(HandlerOps::AllocObject(1), a + 1) << "an int after it, in the former object's words";
    EXPECT_EQ(HandlerOps::AllocBlock(6), c + 3) << "no gap holds 7 words: after the highest value";
    Release(c + 3);
    EXPECT_EQ(I::heapTop, c + 2) << "the highest value gone, the heap ends after c";
    Release(b);
    EXPECT_EQ(HandlerOps::AllocBlock(3), a + 3) << "the gaps beside each other are one: the int's and the block's";
    EXPECT_EQ(I::blockWordNumber[a + 5], 3);
    EXPECT_EQ(I::blockWordNumber[b + 1], 2) << "the freed block's words keep their numbers";
    EXPECT_EQ(HandlerOps::AllocObject(5), a + 7) << "an object in the rest of the block's words";
    EXPECT_EQ(I::blockWordNumber[a + 6], 0) << "an object's header and words lose them";
    EXPECT_EQ(I::blockWordNumber[a + 7], 0);
    EXPECT_EQ(I::blockWordNumber[a + 8], 4) << "words no value took keep them";
    Release(a + 3);
    const std::int32_t empty = HandlerOps::AllocArray(0, 1);
    ASSERT_EQ(empty, a + 3);
    EXPECT_EQ(I::blockWordNumber[empty], 0) << "an empty array's first word is its own";
    EXPECT_EQ(I::blockWordNumber[empty + 1], 2);
}

// Random requests and releases: every place is the first fit that a walk of the live values
// finds, the gaps are the free runs between them, and the heap top ends the highest.
TEST_F(HeapTest, PlacesAreTheFirstFitOfTheLiveValues) {
    std::mt19937 rng(20261216u);
    std::map<std::int32_t, std::int32_t> live;  // address -> words
    const auto first_fit = [&](std::int32_t words) {
        std::int32_t free = kHeapTop;
        for (const auto& [p, n] : live) {
            if (p - 1 - free >= words + 1) return free + 1;
            free = p + n;
        }
        return free + 1;
    };
    for (int k = 0; k < 3000; ++k) {
        if (live.empty() || rng() % 5 < 3) {
            const auto words = static_cast<std::int32_t>(rng() % 7);
            const std::int32_t expected = first_fit(words);
            const std::int32_t p = rng() % 2 ? HandlerOps::AllocBlock(words) : HandlerOps::AllocArray(1, words);
            ASSERT_EQ(p, expected) << k;
            live[p] = words;
        } else {
            auto it = live.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(rng() % live.size()));
            Release(it->first);
            live.erase(it);
        }
        std::vector<std::pair<std::int32_t, std::int32_t>> gaps;
        std::int32_t free = kHeapTop;
        for (const auto& [p, n] : live) {
            if (p - 1 > free) gaps.emplace_back(free, p - 1 - free);
            free = p + n;
        }
        ASSERT_EQ(allocator_log::heap.Gaps(), gaps) << k;
        ASSERT_EQ(I::heapTop, free) << k;
    }
}

// The digest follows the set of live values, whichever order made and deleted them, and tells
// apart the live values that memory cannot: a value of no words, and one value's kind or group.
TEST(HeapIndexDigest, FollowsTheLiveValuesAlone) {
    using V = HeapIndex::Value;
    const V object{1, kObjectValue, 2};
    const V array1{1, kArrayValue, 4};
    const V empty{0, kArrayValue, 4};
    HeapIndex a;
    HeapIndex b;
    a.Anchor(100);
    b.Anchor(100);
    EXPECT_EQ(a.Digest(), 0u);
    a.Add(101, object);
    a.Add(103, V{3, kBlockValue, 3});
    a.Add(107, empty);
    a.Remove(103);
    a.Remove(107);
    a.Add(110, array1);
    b.Add(110, array1);
    b.Add(105, object);  // replaced below: the digest forgets the value it replaces
    b.Add(105, empty);
    b.Remove(105);
    b.Add(101, object);
    EXPECT_EQ(a.Digest(), b.Digest()) << "the same live values, other histories";
    const std::uint64_t same = a.Digest();

    // Each change leaves memory's words alike (no words, or equal words) yet another value lives.
    struct Case {
        const char* what;
        std::int32_t place;
        V value;
    };
    const Case cases[] = {
        {"an empty array live", 107, empty},
        {"an empty block live", 107, V{0, kBlockValue, 0}},
        {"an array of one element in place of an object", 101, array1},
        {"a block of one word in place of an object", 101, V{1, kBlockValue, 1}},
        {"an object of another class", 101, V{1, kObjectValue, 3}},
        {"an array of another type", 110, V{1, kArrayValue, 5}},
    };
    for (const Case& c : cases) {
        HeapIndex d = b;
        d.Add(c.place, c.value);
        EXPECT_NE(d.Digest(), same) << c.what;
        d.Remove(c.place);
        if (c.place != 107) d.Add(c.place, *b.At(c.place));
        EXPECT_EQ(d.Digest(), same) << c.what << ": taken back";
    }
    a.Reset();
    EXPECT_EQ(a.Digest(), 0u);
}

// A step's allocations and deletions taken back put the digest back (a search's moves go the
// same way).
TEST_F(HeapTest, UndoneStepsPutTheDigestBack) {
    const std::int32_t kept = HandlerOps::AllocObject(2);
    const std::int32_t gone = HandlerOps::AllocArray(4, 1);
    const std::uint64_t before = allocator_log::heap.Digest();
    I::searching = 1;
    Release(gone);
    HandlerOps::AllocArray(1, 0);
    HandlerOps::AllocObject(3);
    Release(kept);
    EXPECT_NE(allocator_log::heap.Digest(), before);
    allocator_log::Undo();
    I::searching = 0;
    EXPECT_EQ(allocator_log::heap.Digest(), before);
}

TEST_F(HeapTest, RequestsThatCannotBeMetAnswerZero) {
    struct Case {
        const char* what;
        std::int32_t (*alloc)();
    };
    const Case cases[] = {
        {"negative element count", [] { return HandlerOps::AllocArray(2, -1); }},
        {"element size times count beyond 32 bits", [] { return HandlerOps::AllocArray(3, 0x40000000); }},
        {"negative block size", [] { return HandlerOps::AllocBlock(-4); }},
        {"block of the memory's size", [] { return HandlerOps::AllocBlock(kMemory); }},
        {"block past the end of the memory", [] { return HandlerOps::AllocBlock(kMemory - kHeapTop - 1); }},
        {"type index outside the tables", [] { return HandlerOps::AllocObject(6); }},
        {"negative type index", [] { return HandlerOps::AllocArray(-1, 1); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.alloc(), 0) << c.what;
        EXPECT_EQ(I::heapTop, kHeapTop) << c.what << ": the heap top stays";
    }
}

TEST_F(HeapTest, ExhaustedMemoryStillFillsGaps) {
    const std::int32_t a = HandlerOps::AllocObject(2);
    const std::int32_t big = HandlerOps::AllocBlock(kMemory - kHeapTop - 10);
    ASSERT_NE(big, 0);
    EXPECT_EQ(HandlerOps::AllocBlock(10), 0) << "no gap and no room after the block";
    EXPECT_EQ(I::heapTop, big + kMemory - kHeapTop - 10);
    Release(a);
    EXPECT_EQ(HandlerOps::AllocObject(2), a);
}

TEST_F(HeapTest, LiveValueLimitsAnswerZero) {
    std::int32_t first = 0;
    for (std::int32_t k = 0; k < 4998; ++k) {
        const std::int32_t a = HandlerOps::AllocObject(2);
        ASSERT_NE(a, 0) << k;
        if (k == 0) first = a;
    }
    EXPECT_EQ(HandlerOps::AllocObject(2), 0) << "the 4999th live object";
    EXPECT_NE(HandlerOps::AllocObject(3), 0) << "another class";
    Release(first);
    EXPECT_EQ(HandlerOps::AllocObject(2), first) << "one deleted, one more fits";
    // Arrays of a type of no words: each takes only its header word.
    for (std::int32_t k = 0; k < 2499; ++k) ASSERT_NE(HandlerOps::AllocArray(0, k), 0) << k;
    EXPECT_EQ(HandlerOps::AllocArray(0, 5000), 0) << "2499 live arrays of the type";
    for (std::int32_t k = 0; k < kBlockListPlaces; ++k) ASSERT_NE(HandlerOps::AllocBlock(1), 0) << k;
    EXPECT_EQ(HandlerOps::AllocBlock(1), 0) << "100 live blocks of one size";
    EXPECT_NE(HandlerOps::AllocBlock(2), 0) << "another size";
}

TEST_F(HeapTest, NoAllocationWithoutTheStartUpTables) {
    I::ReleaseRunTables();
    EXPECT_EQ(HandlerOps::AllocObject(1), 0);
    EXPECT_EQ(HandlerOps::AllocArray(1, 1), 0);
    EXPECT_EQ(HandlerOps::AllocBlock(1), 0);
}

TEST_F(HeapTest, ArrayDescriptorsOutermostFirst) {
    // Three 2-word objects: (1, t, 3) at the start and the marker at each later element.
    const std::int32_t a = HandlerOps::AllocArray(2, 3);
    heap_values::BuildArrayDescriptor(2, 3, a);
    EXPECT_EQ(Descriptor(a), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(I::arrayDescriptors[a + 2], 1);
    EXPECT_EQ(I::arrayDescriptors[a + 4], 1);
    EXPECT_EQ(I::arrayDescriptors[a + 1], 0);
    // Two elements that are arrays of three ints: the new dimension first, the element's after;
    // the second element carries the element's own descriptor.
    const std::int32_t b = HandlerOps::AllocArray(4, 2);
    heap_values::BuildArrayDescriptor(4, 2, b);
    EXPECT_EQ(Descriptor(b), (std::vector<std::int32_t>{2, 4, 2, 1, 3}));
    EXPECT_EQ(Descriptor(b + 3), (std::vector<std::int32_t>{1, 1, 3}));
    // An address that has a descriptor keeps it.
    const std::int32_t kept = I::arrayDescriptors[a];
    heap_values::BuildArrayDescriptor(2, 5, a);
    EXPECT_EQ(I::arrayDescriptors[a], kept);
    // A deletion clears the descriptors, and the next array there gets its own.
    allocator_log::ReleaseValue(a);
    for (std::int32_t w = a; w < a + 6; ++w) EXPECT_EQ(I::arrayDescriptors[w], 0) << w;
    ASSERT_EQ(HandlerOps::AllocArray(1, 6), a);
    heap_values::BuildArrayDescriptor(1, 6, a);
    EXPECT_EQ(Descriptor(a), (std::vector<std::int32_t>{1, 1, 6}));
}

TEST_F(HeapTest, ObjectImagesAndAnnouncedWords) {
    AddressMap::Clear();
    const std::int32_t a = HandlerOps::AllocObject(4);
    heap_values::BuildObject(4, a, true);
    EXPECT_EQ(I::memory[a - 1], 3);
    EXPECT_EQ(I::memory[a], 0) << "no class type: no image";
    EXPECT_EQ(Descriptor(a), (std::vector<std::int32_t>{1, 1, 3})) << "the descriptor image is copied";
    EXPECT_EQ(I::arrayDescriptors[a + 1], 1);
    EXPECT_EQ(AddressMap::Size(), 1) << "only the header was written";
    AddressMap::Clear();
    const std::int32_t z = HandlerOps::AllocArray(2, 0);
    heap_values::BuildArray(2, 0, z, true);
    EXPECT_EQ(I::memory[z - 1], 0) << "an empty array's header reads as free";
}

}  // namespace
