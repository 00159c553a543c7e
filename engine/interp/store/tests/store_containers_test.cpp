// Tests of the store's containers by themselves: the blocks of records and side links growing
// through every block size into the blocks of the last size, the depths kept as offsets from a
// base per run of 65536 records (a run widened when its depths spread beyond the offsets), and the
// two indexes through their growth: slot -> record, and hash -> records in the order stored; and
// the large arrays renewed in their own pages as they grow.
#include "store_containers.h"

#include "big_memory.h"
#include "state_store_internal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

using state_store_detail::Blocks;
using state_store_detail::Depths;
using state_store_detail::HashIndex;
using state_store_detail::SlotIndex;
using state_store_detail::StoredRecord;

// Stores n elements, each told by its number, and reads them all back: no two share memory,
// each is aligned; the blocks are then released and used again.
template <typename T>
void blocks_keep_every_element(std::int32_t n, const std::function<void(T&, std::int32_t)>& mark,
                               const std::function<bool(const T&, std::int32_t)>& marked) {
    Blocks<T> blocks;
    for (int round = 0; round < 2; ++round) {
        const std::int32_t count = round == 0 ? n : n / 3;
        for (std::int32_t k = 0; k < count; ++k) {
            blocks.Reserve(k);
            T* p = new (blocks.At(k)) T{};
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(T), 0u) << k;
            mark(*p, k);
        }
        for (std::int32_t k = 0; k < count; ++k) ASSERT_TRUE(marked(*blocks.At(k), k)) << k;
        EXPECT_GE(blocks.Bytes(), std::int64_t{count} * static_cast<std::int64_t>(sizeof(T)));
        blocks.Release();
        EXPECT_EQ(blocks.Bytes(), 0);
    }
}

// Past the growing blocks (256 elements doubling to 2 MB) into three blocks of 2 MB.
TEST(StoreContainersTest, BlocksKeepEveryElementPastTheGrowingBlocks) {
    blocks_keep_every_element<std::int32_t>(
        (1 << 20) + 3 * (1 << 19), [](std::int32_t& v, std::int32_t k) { v = k; },
        [](const std::int32_t& v, std::int32_t k) { return v == k; });
    blocks_keep_every_element<StoredRecord>(
        (1 << 17) + 3 * (1 << 16),
        [](StoredRecord& r, std::int32_t k) {
            r.hash = ~static_cast<std::uint64_t>(k);
            r.parentRecord = k;
            r.step = static_cast<std::int16_t>(k);
            r.levelAndSide = static_cast<std::uint8_t>(k);
        },
        [](const StoredRecord& r, std::int32_t k) {
            return r.hash == ~static_cast<std::uint64_t>(k) && r.parentRecord == k &&
                   r.step == static_cast<std::int16_t>(k) && r.levelAndSide == static_cast<std::uint8_t>(k);
        });
}

// Every depth reads back as stored, in runs whose depths stay near their first one and in runs
// that spread beyond the offsets (early, late, at a run's last record, near the largest depth).
TEST(StoreContainersTest, DepthsReadBackExactlyWhereverTheyLie) {
    constexpr std::int32_t kRun = 65536;
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* name;
        std::int32_t count;
        std::function<std::int32_t(std::int32_t)> depth;
        std::int64_t bytes;  // all runs narrow: 2 bytes a record; a wide run takes 4
    } cases[] = {
        {"a level or two a run", 3 * kRun, [](std::int32_t k) { return k / 1000; }, 3 * kRun * 2},
        {"one path", 3 * kRun, [](std::int32_t k) { return k; }, 3 * kRun * 4},
        {"up and down at once", kRun + 10, [](std::int32_t k) { return k % 2 == 0 ? 0 : 40000; }, kRun * 4 + kRun * 4},
        {"the offsets' ends", kRun, [](std::int32_t k) { return k % 2 == 0 ? 32768 : (k % 4 == 1 ? 0 : 65535); },
         kRun * 2},
        {"past them by one", 4, [](std::int32_t k) { return k == 3 ? 65536 : 32768 + (k % 2); }, kRun * 4},
        {"a run's last record", 2 * kRun,
         [](std::int32_t k) { return k == kRun - 1 ? 5 + 70000 : 5 + k % 3; }, kRun * 4 + kRun * 2},
        {"near the largest depth", kRun + 100, [](std::int32_t k) { return kMax - (k % 30000); }, kRun * 2 * 2},
        {"the largest and 0 in one run", 3, [](std::int32_t k) { return k == 1 ? kMax : 0; }, kRun * 4},
    };
    Depths depths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t k = 0; k < c.count; ++k) {
            const std::int32_t d = c.depth(k);
            depths.Reserve(k, d);
            depths.Set(k, d);
            ASSERT_EQ(depths.At(k), d) << k;
        }
        for (std::int32_t k = 0; k < c.count; ++k) ASSERT_EQ(depths.At(k), c.depth(k)) << k;
        EXPECT_EQ(depths.Bytes(), c.bytes);
        depths.Release();
        EXPECT_EQ(depths.Bytes(), 0);
    }
}

// The hash index holds every record, and a lookup meets the records of a hash along its probe run
// in the order stored: hashes of one 16-bit tag (so that only the full hash tells them apart),
// each stored more often than a bucket holds, checked after every record while the index fills
// to its load limit and is made anew larger, also when it is first made from records stored before.
TEST(StoreContainersTest, TheHashIndexMeetsEveryRecordOfAHashInTheOrderStored) {
    std::mt19937_64 rng(11);
    std::vector<std::uint64_t> distinct;
    for (int k = 0; k < 300; ++k) distinct.push_back((std::uint64_t{rng() % 2} << 48) | (rng() & 0xFFFFFFFFFFFFull));
    for (const std::int32_t before : {0, 700}) {
        SCOPED_TRACE(before);
        std::vector<std::uint64_t> hashes;
        std::map<std::uint64_t, std::vector<std::int32_t>> records;
        HashIndex index;
        const auto hashOf = [&](std::int32_t k) { return hashes[static_cast<std::size_t>(k)]; };
        const auto check = [&](std::uint64_t hash) {
            std::vector<std::int32_t> met;
            const std::int32_t first = index.First(hash, [&](std::int32_t k) {
                if (hashOf(k) == hash) met.push_back(k);
                return false;
            });
            EXPECT_EQ(first, -1);
            EXPECT_EQ(met, records[hash]) << hash;
            const std::int32_t taken = index.First(hash, [&](std::int32_t k) { return hashOf(k) == hash; });
            EXPECT_EQ(taken, records[hash].empty() ? -1 : records[hash].front());
        };
        for (std::int32_t k = 0; k < 5000; ++k) {
            const std::uint64_t hash = distinct[rng() % distinct.size()];
            hashes.push_back(hash);
            records[hash].push_back(k);
            // The first records are stored before the index is: it is made from them at once.
            if (k < before) continue;
            index.Reserve(k, hashOf);
            index.Put(hash, k);
            check(hash);
            if (k % 97 == 0) {
                for (std::uint64_t h : distinct) check(h);
            }
        }
        for (std::uint64_t h : distinct) check(h);
        index.Release();
        EXPECT_EQ(index.First(distinct[0], [](std::int32_t) { return true; }), -1);
    }
}

// Slot -> record (and the hash bits kept) through the open table's growth and its change into a
// word per slot, for tables where that comes at once, after a few doublings, and never.
TEST(StoreContainersTest, TheSlotIndexFindsEverySlotThroughItsGrowth) {
    for (const std::int32_t tableSize : {1009, 3001, 100003, 1 << 20}) {
        SCOPED_TRACE(tableSize);
        SlotIndex index;
        index.SetTableSize(tableSize);
        const std::int32_t count = std::min(tableSize - 1, 20000);
        std::vector<std::int32_t> slots(static_cast<std::size_t>(tableSize));
        std::iota(slots.begin(), slots.end(), 0);
        std::shuffle(slots.begin(), slots.end(), std::mt19937(static_cast<std::uint32_t>(tableSize)));
        std::vector<std::int32_t> recordOf(static_cast<std::size_t>(tableSize), -1);
        const auto tagOf = [](std::int32_t record) { return static_cast<std::uint32_t>(record * 37) & 0xFF; };
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t s = slots[static_cast<std::size_t>(k)];
            index.Reserve();
            index.Put(s, k, tagOf(k));
            recordOf[static_cast<std::size_t>(s)] = k;
            if ((k & (k - 1)) == 0 || k == count - 1) {
                // The slots taken so far and as many free ones.
                const std::int32_t reach = std::min(tableSize, 2 * count);
                for (std::int32_t j = 0; j < reach; ++j) {
                    const std::int32_t t = slots[static_cast<std::size_t>(j)];
                    std::uint32_t tag = 0;
                    const std::int32_t r = index.Find(t, tag);
                    ASSERT_EQ(r, recordOf[static_cast<std::size_t>(t)]) << k << " slot " << t;
                    if (r >= 0) { ASSERT_EQ(tag, tagOf(r)) << t; }
                }
            }
        }
        index.Release();
        index.SetTableSize(tableSize);
        EXPECT_EQ(index.Find(slots[0]), -1);
    }
}

// Slots crowded at the table's end and its start: their runs go past the open table's end and
// meet the runs of the first slots there, before, during and after a doubling; each slot put is
// found, and each slot beside them is not.
TEST(StoreContainersTest, TheSlotIndexFindsRunsThatGoOnPastTheTablesEnd) {
    constexpr std::int32_t kTableSize = 100003;
    for (const std::int32_t atEnd : {300, 700, 1400}) {
        SCOPED_TRACE(atEnd);
        std::vector<std::int32_t> slots;
        for (std::int32_t j = 0; j < atEnd; ++j) slots.push_back(kTableSize - 1 - 2 * j);
        for (std::int32_t j = 0; j < atEnd / 2; ++j) slots.push_back(3 * j);
        std::shuffle(slots.begin(), slots.end(), std::mt19937(static_cast<std::uint32_t>(atEnd)));
        SlotIndex index;
        index.SetTableSize(kTableSize);
        std::vector<std::int32_t> recordOf(kTableSize, -1);
        const auto check = [&](std::int32_t k) {
            for (std::int32_t t = 0; t < kTableSize; ++t) {
                if (t == 3 * atEnd / 2 + 3) t = kTableSize - 2 * atEnd - 3;
                std::uint32_t tag = 0;
                const std::int32_t r = index.Find(t, tag);
                ASSERT_EQ(r, recordOf[static_cast<std::size_t>(t)]) << k << " slot " << t;
                if (r >= 0) { ASSERT_EQ(tag, static_cast<std::uint32_t>(r) & 0xFF) << t; }
            }
        };
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(slots.size()); ++k) {
            const std::int32_t s = slots[static_cast<std::size_t>(k)];
            index.Reserve();
            index.Put(s, k, static_cast<std::uint32_t>(k) & 0xFF);
            recordOf[static_cast<std::size_t>(s)] = k;
            if (k % 61 == 0 || k == static_cast<std::int32_t>(slots.size()) - 1) check(k);
        }
    }
}

// In the largest table, slots at its top and bottom (runs past the open table's end): each is
// found, and the open table doubles exactly when its entries pass 70 % of it, so none is counted
// twice or lost from the count as the entries move.
TEST(StoreContainersTest, TheSlotIndexKeepsItsCountAtTheLargestTableSize) {
    constexpr std::int32_t kTableSize = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> slots;
    for (std::int32_t j = 0; j < 1500; ++j) slots.insert(slots.end(), {kTableSize - 1 - j, j});
    std::shuffle(slots.begin(), slots.end(), std::mt19937(5));
    SlotIndex index;
    index.SetTableSize(kTableSize);
    std::size_t size = 1024;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        index.Reserve();
        index.Put(slots[k], static_cast<std::int32_t>(k), 0);
        while ((k + 1) * 10 > size * 7) size *= 2;
        ASSERT_EQ(index.Bytes(), static_cast<std::int64_t>(size * 8)) << k;
    }
    for (std::size_t k = 0; k < slots.size(); ++k) ASSERT_EQ(index.Find(slots[k]), static_cast<std::int32_t>(k));
    for (const std::int32_t t : {1500, 1501, kTableSize - 1501}) EXPECT_EQ(index.Find(t), -1);
}

// Past half a million records the hash index is made anew in the kernel's pages (its buckets
// renewed, not copied): every record is still met from its hash, those of one hash in the order
// stored.
TEST(StoreContainersTest, TheHashIndexKeepsEveryRecordThroughItsLargeSizes) {
    std::mt19937_64 rng(29);
    std::vector<std::uint64_t> hashes;
    HashIndex index;
    const auto hashOf = [&](std::int32_t k) { return hashes[static_cast<std::size_t>(k)]; };
    constexpr std::int32_t kRecords = 600000;
    for (std::int32_t k = 0; k < kRecords; ++k) {
        // Every eighth record repeats the hash of one a little before it.
        hashes.push_back(k % 8 == 7 ? hashes[static_cast<std::size_t>(k - 1 - static_cast<std::int32_t>(rng() % 5))] : rng());
        index.Reserve(k, hashOf);
        index.Put(hashes.back(), k);
    }
    EXPECT_GE(index.Bytes(), std::int64_t{kRecords} * 64 / 10);
    for (std::int32_t k = 0; k < kRecords; k += 7) {
        const std::uint64_t hash = hashOf(k);
        std::vector<std::int32_t> met;
        index.First(hash, [&](std::int32_t r) {
            if (hashOf(r) == hash) met.push_back(r);
            return false;
        });
        ASSERT_TRUE(std::is_sorted(met.begin(), met.end())) << k;
        ASSERT_TRUE(std::find(met.begin(), met.end(), k) != met.end()) << k;
    }
}

// An array renewed from small to large sizes (across 64 KB and 512 KB, where the kernel's pages
// and then its huge pages take over, and past them): every time it is all zero and all of it can
// be written, and a large one is aligned to 2 MB.
TEST(StoreContainersTest, RenewedArraysComeZeroAtEverySize) {
    const std::size_t sizes[] = {4096, 60000, 1 << 16, 100001, 600000, 1 << 20, (2 << 20) + 4096, 6 << 20, 9 << 20, 9 << 20, 24 << 20};
    void* p = nullptr;
    std::size_t bytes = 0;
    for (std::size_t size : sizes) {
        p = big_memory::Renew(p, bytes, size);
        bytes = size;
        const auto* b = static_cast<const unsigned char*>(p);
        ASSERT_TRUE(std::all_of(b, b + size, [](unsigned char c) { return c == 0; })) << size;
        if (size >= big_memory::kHugeFrom) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % big_memory::kHugePage, 0u) << size;
        }
        std::memset(p, 0xA5, size);
    }
    big_memory::Free(p, bytes);
}

// The mappings of this process that overlap bytes [p, p + size).
int mappings_over(const void* p, std::size_t size) {
    const auto lo = reinterpret_cast<std::uintptr_t>(p);
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    int n = 0;
    unsigned long a = 0;
    unsigned long b = 0;
    char line[512];
    while (maps != nullptr && std::fgets(line, sizeof line, maps) != nullptr) {
        if (std::sscanf(line, "%lx-%lx", &a, &b) == 2 && b > lo && a < lo + size) ++n;
    }
    if (maps != nullptr) std::fclose(maps);
    return n;
}

// An array grown from small to large sizes, a huge page at a time as the page tree's nodes grow
// and by larger steps: its contents are kept, the new part is zero, a large one is aligned to
// 2 MB and is one mapping (moving a range of several mappings is refused by kernels before 6.17,
// which would stop a search at its third huge page of nodes).
TEST(StoreContainersTest, GrownArraysKeepTheirWordsInOneMapping) {
    const std::size_t sizes[] = {4096, 60000, 1 << 16, 100004, 600000, 1 << 20, 2 << 20, 4 << 20, 6 << 20, 8 << 20, 15 << 20, 24 << 20};
    void* p = nullptr;
    std::size_t bytes = 0;
    for (std::size_t size : sizes) {
        p = big_memory::Grow(p, bytes, size);
        const auto* w = static_cast<const std::uint32_t*>(p);
        for (std::size_t k = 0; k < bytes / 4; ++k) ASSERT_EQ(w[k], static_cast<std::uint32_t>(k * 2654435761u)) << size;
        for (std::size_t k = bytes / 4; k < size / 4; ++k) ASSERT_EQ(w[k], 0u) << size;
        if (size >= big_memory::kHugeFrom) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % big_memory::kHugePage, 0u) << size;
            EXPECT_EQ(mappings_over(p, size), 1) << size;
        }
        auto* v = static_cast<std::uint32_t*>(p);
        for (std::size_t k = bytes / 4; k < size / 4; ++k) v[k] = static_cast<std::uint32_t>(k * 2654435761u);
        bytes = size;
    }
    big_memory::Free(p, bytes);
}

// An array from the kernel leaves no mapping behind once given back or moved by growing, at each
// size class and on both sides of its bounds: a length short of the mapping (bytes where the
// array took whole 2 MB pieces) would keep the rest mapped for good.
TEST(StoreContainersTest, ArraysFromTheKernelLeaveNoMappingBehind) {
    const auto mapped = [](std::size_t bytes) {
        return bytes < big_memory::kHugeFrom ? bytes : (bytes + big_memory::kHugePage - 1) & ~(big_memory::kHugePage - 1);
    };
    const std::size_t sizes[] = {big_memory::kPopulated, 100001, big_memory::kHugeFrom - 4, big_memory::kHugeFrom,
                                 big_memory::kHugePage - 4, big_memory::kHugePage + 4, 5 << 20, 6 << 20};
    for (std::size_t size : sizes) {
        void* p = big_memory::Allocate(size);
        std::memset(p, 1, size);
        big_memory::Free(p, size);
        EXPECT_EQ(mappings_over(p, mapped(size)), 0) << size;
    }
    void* p = nullptr;
    std::size_t bytes = 0;
    for (std::size_t size : sizes) {
        void* q = big_memory::Grow(p, bytes, size);
        if (p != nullptr) { EXPECT_EQ(mappings_over(p, mapped(bytes)), 0) << bytes << " -> " << size; }
        p = q;
        bytes = size;
    }
    big_memory::Free(p, bytes);
}

}  // namespace
