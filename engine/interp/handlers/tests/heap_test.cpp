// Heap allocation (reuse per class, per element type and count, per size; refusals) and the
// layout of new heap values (headers, images, array descriptors).
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "OOVMSourceInfo.h"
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
    static void Free(std::int32_t p, std::int32_t words) {
        for (std::int32_t a = p - 1; a < p + words; ++a) I::memory[a] = 0;
    }
};

TEST_F(HeapTest, ObjectsOfAClassReuseFreedAddresses) {
    const std::int32_t a = I::AllocObject(3);
    EXPECT_EQ(a, kHeapTop + 1);
    EXPECT_EQ(I::heapTop, a + 4) << "the next header word";
    heap_values::BuildObject(3, a, false);
    EXPECT_EQ(I::memory[a - 1], 4);
    EXPECT_EQ(I::memory[a], 2);
    const std::int32_t b = I::AllocObject(3);
    EXPECT_EQ(b, a + 5);
    heap_values::BuildObject(3, b, false);
    Free(a, 4);
    EXPECT_EQ(I::AllocObject(3), a) << "the first listed object whose class word is 0";
    // Values without a class are never reused.
    const std::int32_t x = I::AllocObject(1);
    Free(x, 1);
    EXPECT_NE(I::AllocObject(1), x);
    // A class without a list (empty name) is placed fresh, without a list read.
    const std::int32_t y = I::AllocObject(5);
    EXPECT_NE(I::AllocObject(5), y);
}

TEST_F(HeapTest, ArraysAreReusedForTheSameCountOnly) {
    const std::int32_t a = I::AllocArray(2, 3);
    heap_values::BuildArray(2, 3, a, false);
    EXPECT_EQ(I::memory[a - 1], 6);
    EXPECT_EQ(I::memory[a + 2], 1) << "each element gets the class image";
    EXPECT_EQ(I::memory[a + 4], 1);
    Free(a, 6);
    const std::int32_t b = I::AllocArray(2, 4);
    EXPECT_EQ(b, a + 7) << "a different count gets a fresh address";
    heap_values::BuildArray(2, 4, b, false);
    EXPECT_EQ(I::AllocArray(2, 3), a);
}

TEST_F(HeapTest, BlocksOfASizeAreNumberedAndReused) {
    const std::int32_t a = I::AllocBlock(5);
    I::memory[a - 1] = 5;  // the header, as the instruction writes it
    const std::int32_t b = I::AllocBlock(5);
    EXPECT_EQ(b, a + 6);
    for (std::int32_t j = 0; j < 5; ++j) {
        EXPECT_EQ(I::blockWordNumber[a + j], j + 1);
        EXPECT_EQ(I::blockWordNumber[b + j], j + 1);
    }
    EXPECT_EQ(I::blockWordNumber[a + 5], 0) << "the header of the next block";
    EXPECT_EQ(I::AllocBlock(5), b) << "the first block whose header reads 0";
}

TEST_F(HeapTest, RequestsThatCannotBeMetAnswerZero) {
    struct Case {
        const char* what;
        std::int32_t (*alloc)();
    };
    const Case cases[] = {
        {"negative element count", [] { return I::AllocArray(2, -1); }},
        {"element size times count beyond 32 bits", [] { return I::AllocArray(3, 0x40000000); }},
        {"negative block size", [] { return I::AllocBlock(-4); }},
        {"block of the memory's size", [] { return I::AllocBlock(kMemory); }},
        {"type index outside the tables", [] { return I::AllocObject(6); }},
        {"negative type index", [] { return I::AllocArray(-1, 1); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.alloc(), 0) << c.what;
        EXPECT_EQ(I::heapTop, kHeapTop) << c.what << ": the heap top stays";
    }
}

TEST_F(HeapTest, ExhaustedMemoryClampsTheTopAndStillReuses) {
    const std::int32_t a = I::AllocObject(2);
    heap_values::BuildObject(2, a, false);
    I::heapTop = kMemory - 10;
    EXPECT_EQ(I::AllocBlock(20), 0);
    EXPECT_EQ(I::heapTop, kMemory - 1);
    EXPECT_EQ(I::AllocObject(2), 0);
    Free(a, 2);
    EXPECT_EQ(I::AllocObject(2), a);
}

TEST_F(HeapTest, FullListsAnswerZero) {
    for (std::int32_t k = 0; k < 4998; ++k) {
        const std::int32_t a = I::AllocObject(2);
        ASSERT_NE(a, 0) << k;
        I::memory[a] = 1;  // live
    }
    EXPECT_EQ(I::AllocObject(2), 0) << "the 4999th object";
    // Arrays of a type of no words: each takes only its header word.
    for (std::int32_t k = 0; k < 2499; ++k) {
        const std::int32_t a = I::AllocArray(0, k);
        ASSERT_NE(a, 0) << k;
        I::memory[a - 1] = 1;
    }
    EXPECT_EQ(I::AllocArray(0, 5000), 0) << "4998 used words";
    for (std::int32_t k = 0; k < kBlockListPlaces; ++k) {
        const std::int32_t a = I::AllocBlock(1);
        ASSERT_NE(a, 0) << k;
        I::memory[a - 1] = 1;
    }
    EXPECT_EQ(I::AllocBlock(1), 0) << "100 live blocks of one size";
}

TEST_F(HeapTest, NoAllocationWithoutTheStartUpTables) {
    I::ReleaseRunTables();
    EXPECT_EQ(I::AllocObject(1), 0);
    EXPECT_EQ(I::AllocArray(1, 1), 0);
    EXPECT_EQ(I::AllocBlock(1), 0);
}

TEST_F(HeapTest, ArrayDescriptorsOutermostFirst) {
    // Three 2-word objects: (1, t, 3) at the start and the marker at each later element.
    const std::int32_t a = I::AllocArray(2, 3);
    heap_values::BuildArrayDescriptor(2, 3, a);
    EXPECT_EQ(Descriptor(a), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(I::arrayDescriptors[a + 2], 1);
    EXPECT_EQ(I::arrayDescriptors[a + 4], 1);
    EXPECT_EQ(I::arrayDescriptors[a + 1], 0);
    // Two elements that are arrays of three ints: the new dimension first, the element's after;
    // the second element carries the element's own descriptor.
    const std::int32_t b = I::AllocArray(4, 2);
    heap_values::BuildArrayDescriptor(4, 2, b);
    EXPECT_EQ(Descriptor(b), (std::vector<std::int32_t>{2, 4, 2, 1, 3}));
    EXPECT_EQ(Descriptor(b + 3), (std::vector<std::int32_t>{1, 1, 3}));
    // An address that has a descriptor keeps it.
    const std::int32_t kept = I::arrayDescriptors[a];
    heap_values::BuildArrayDescriptor(2, 5, a);
    EXPECT_EQ(I::arrayDescriptors[a], kept);
}

TEST_F(HeapTest, ObjectImagesAndAnnouncedWords) {
    AddressMap::Clear();
    const std::int32_t a = I::AllocObject(4);
    heap_values::BuildObject(4, a, true);
    EXPECT_EQ(I::memory[a - 1], 3);
    EXPECT_EQ(I::memory[a], 0) << "no class type: no image";
    EXPECT_EQ(Descriptor(a), (std::vector<std::int32_t>{1, 1, 3})) << "the descriptor image is copied";
    EXPECT_EQ(I::arrayDescriptors[a + 1], 1);
    EXPECT_EQ(AddressMap::Size(), 1) << "only the header was written";
    AddressMap::Clear();
    const std::int32_t z = I::AllocArray(2, 0);
    heap_values::BuildArray(2, 0, z, true);
    EXPECT_EQ(I::memory[z - 1], 0) << "an empty array's header reads as free";
}

}  // namespace
