// Interpreter containers: probing, tombstones, clearing, full tables and iteration order; hashes.
#include "interp_containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<IntHashSet::Value> Members(const IntHashSet& set) {
    std::vector<IntHashSet::Value> out;
    for (std::int32_t i = 0; i < set.Count(); ++i) out.push_back(set.MemberAt(i));
    return out;
}

TEST(IntHashSetTest, InsertRemoveKeepInsertionOrder) {
    IntHashSet set(20000);
    for (IntHashSet::Value v : {5u, 1u, 9u, 3u, 7u}) EXPECT_TRUE(set.Insert(v));
    EXPECT_FALSE(set.Insert(9));
    EXPECT_TRUE(set.Remove(9));
    EXPECT_FALSE(set.Remove(9));
    EXPECT_FALSE(set.Contains(9));
    EXPECT_EQ(Members(set), (std::vector<IntHashSet::Value>{5, 1, 3, 7}));
    set.RemoveAt(0);
    EXPECT_EQ(Members(set), (std::vector<IntHashSet::Value>{1, 3, 7}));
}

TEST(IntHashSetTest, TombstoneIsReusedAndHidesTheRemovedValue) {
    IntHashSet set(20000);
    const IntHashSet::Value v = 7;
    IntHashSet::Value w = v + 1;
    while (set.HomeSlot(w) != set.HomeSlot(v)) ++w;
    set.Insert(v);
    const std::int32_t slot = set.SlotOf(v);
    set.Remove(v);
    set.Insert(w);
    EXPECT_EQ(set.SlotOf(w), slot) << "w takes the tombstone slot";
    EXPECT_FALSE(set.Contains(v));
    EXPECT_TRUE(set.Contains(w));
}

TEST(IntHashSetTest, ValueBehindATombstoneIsNotEnteredTwice) {
    IntHashSet set(20000);
    const IntHashSet::Value a = 11;
    IntHashSet::Value v = a + 1;
    while (set.HomeSlot(v) != set.HomeSlot(a)) ++v;
    set.Insert(a);
    set.Insert(v);  // one slot after a
    set.Remove(a);  // a tombstone before v on v's probe path
    EXPECT_FALSE(set.Insert(v));
    EXPECT_EQ(set.Count(), 1);
    EXPECT_TRUE(set.Remove(v));
    EXPECT_FALSE(set.Contains(v));
}

// The change count stands for the member list: every path that changes the list counts, and
// nothing else does.
TEST(IntHashSetTest, ChangeCountFollowsEveryChangeOfTheMembers) {
    IntHashSet set(16);
    const IntHashSet::Value a = 11;
    IntHashSet::Value b = a + 1;
    while (set.HomeSlot(b) != set.HomeSlot(a)) ++b;
    std::uint64_t before = set.Changes();
    const auto changed = [&] {
        const bool moved = set.Changes() != before;
        before = set.Changes();
        return moved;
    };
    set.Clear();
    EXPECT_FALSE(changed()) << "clear of an empty set";
    set.Insert(a);
    EXPECT_TRUE(changed()) << "insert into its home slot";
    set.Insert(b);
    EXPECT_TRUE(changed()) << "insert past a taken slot";
    set.Insert(a);
    EXPECT_FALSE(changed()) << "insert of a member";
    EXPECT_FALSE(set.Remove(a + 1000));
    EXPECT_FALSE(changed()) << "removal of a non-member";
    set.Remove(a);
    EXPECT_TRUE(changed()) << "removal";
    for (IntHashSet::Value v = 100; v < 112; ++v) set.Insert(v);  // grows the set
    EXPECT_TRUE(changed());
    set.Clear();
    EXPECT_TRUE(changed()) << "clear";
}

TEST(IntHashSetTest, ClearDropsMembersAndTombstones) {
    IntHashSet set(16);
    // Many rounds of inserts, removals and clears on a small set: without dropping the tombstones
    // every slot would hold one and a probe for an absent value would never end.
    for (IntHashSet::Value round = 0; round < 200; ++round) {
        for (IntHashSet::Value i = 1; i <= 4; ++i) set.Insert(round * 4 + i);
        for (IntHashSet::Value i = 1; i <= 3; ++i) set.Remove(round * 4 + i);
        set.Clear();
        EXPECT_EQ(set.Count(), 0);
    }
    EXPECT_FALSE(set.Contains(999999));
    EXPECT_FALSE(set.Remove(999999));
    EXPECT_EQ(set.Capacity(), 16);
    for (IntHashSet::Value v = 1; v <= 12; ++v) EXPECT_TRUE(set.Insert(v));
    for (IntHashSet::Value v = 1; v <= 12; ++v) EXPECT_TRUE(set.Contains(v));
}

TEST(IntHashSetTest, RemovalsWithoutClearNeverFillTheSlots) {
    IntHashSet set(16);
    for (IntHashSet::Value v = 1; v < 5000; ++v) {
        set.Insert(v);
        set.Insert(v + 100000);
        set.Remove(v);
    }
    EXPECT_FALSE(set.Contains(1));
    EXPECT_TRUE(set.Contains(4999 + 100000));
    EXPECT_FALSE(set.Contains(123456789));
}

TEST(IntHashSetTest, GrowsBeyondItsCapacityKeepingTheOrder) {
    IntHashSet set(20000);
    std::vector<IntHashSet::Value> inserted;
    for (IntHashSet::Value v = 1; v <= 25000; ++v) {
        const IntHashSet::Value x = v * 20000 + 3;
        inserted.push_back(x);
        ASSERT_TRUE(set.Insert(x));
    }
    EXPECT_GT(set.Capacity(), 25000);
    EXPECT_EQ(Members(set), inserted);
    for (IntHashSet::Value x : inserted) ASSERT_TRUE(set.Contains(x));
}

TEST(IntHashSetTest, HoldsNodeAddresses) {
    IntHashSet set(20000);
    std::vector<SmiExpr> nodes(100);
    for (SmiExpr& n : nodes) set.Insert(&n);
    for (const SmiExpr& n : nodes) EXPECT_TRUE(set.Contains(&n));
    EXPECT_EQ(set.ExprAt(42), &nodes[42]);
    set.Remove(&nodes[0]);
    EXPECT_EQ(set.ExprAt(0), &nodes[1]);
}

std::vector<std::int32_t> Addresses() {
    std::vector<std::int32_t> out;
    AddressMap::ForEach([&](std::int32_t a) { out.push_back(a); });
    return out;
}

TEST(AddressMapTest, BucketsInFirstUseOrderWithoutDuplicates) {
    AddressMap::Clear();
    for (std::int32_t a : {12, 7, 5007, 12, 4999, 7, 10007}) AddressMap::Insert(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{12, 7, 5007, 10007, 4999}));
    EXPECT_EQ(AddressMap::BucketSize(7), 3);
    EXPECT_EQ(AddressMap::Size(), 5);
    AddressMap::Clear();
    EXPECT_EQ(AddressMap::Size(), 0);
    EXPECT_EQ(AddressMap::BucketSize(7), 0);
    EXPECT_TRUE(Addresses().empty());
    AddressMap::Insert(5007);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{5007}));
    EXPECT_EQ(AddressMap::BucketSize(7), 1) << "a cleared bucket starts empty";
    // Buckets of one address each, then a second address in the first bucket: the order is the
    // buckets' either way.
    AddressMap::Insert(12);
    AddressMap::Insert(3);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{5007, 12, 3}));
    AddressMap::Insert(7);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{5007, 7, 12, 3}));
    AddressMap::Clear();
    for (std::int32_t a : {9, 4, 9}) AddressMap::Insert(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{9, 4}));
    AddressMap::Clear();
}

// InsertFirst after a Clear (of a map whose buckets, one of them shared, were in use) leaves
// the map as Insert would: the address first, no duplicate, its bucket shared by a later address.
TEST(AddressMapTest, InsertFirstActsAsInsert) {
    AddressMap::Clear();
    for (std::int32_t a : {7, 5007, 12}) AddressMap::Insert(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{7, 5007, 12}));
    AddressMap::Clear();
    AddressMap::InsertFirst(12);
    EXPECT_EQ(AddressMap::Size(), 1);
    EXPECT_EQ(AddressMap::BucketSize(7), 0) << "the cleared buckets stay empty";
    for (std::int32_t a : {7, 12, 5012, 12}) AddressMap::Insert(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{12, 5012, 7}));
    EXPECT_EQ(AddressMap::BucketSize(12), 2);
    EXPECT_EQ(AddressMap::Size(), 3);
    // On a map that holds addresses it is Insert.
    for (std::int32_t a : {7, 99}) AddressMap::InsertFirst(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{12, 5012, 7, 99}));
    AddressMap::Clear();
}

// Once a bucket holds two addresses the order is built on iteration and kept: each kind of change
// after an iteration must show in the next one.
TEST(AddressMapTest, OrderFollowsEveryChangeAfterAnIteration) {
    AddressMap::Clear();
    for (std::int32_t a : {12, 5012, 3}) AddressMap::Insert(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{12, 5012, 3}));
    AddressMap::Insert(44);  // a new bucket
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{12, 5012, 3, 44}));
    AddressMap::Insert(5003);  // a bucket in use
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{12, 5012, 3, 5003, 44}));
    AddressMap::Insert(12);  // present already
    EXPECT_EQ(AddressMap::Size(), 5);
    std::vector<std::int32_t> want{12, 5012};
    for (std::int32_t k = 2; k < 9; ++k) {  // past the place part of bucket 12
        AddressMap::Insert(12 + 5000 * k);
        want.push_back(12 + 5000 * k);
    }
    for (std::int32_t a : {3, 5003, 44}) want.push_back(a);
    EXPECT_EQ(Addresses(), want);
    EXPECT_EQ(AddressMap::Size(), 12);
    // A new round with as many buckets, sharing again: nothing of the last order is left.
    AddressMap::Clear();
    for (std::int32_t a : {7, 5007, 8, 9}) AddressMap::Insert(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{7, 5007, 8, 9}));
    AddressMap::Clear();
    for (std::int32_t a : {9, 8, 5008, 7}) AddressMap::Insert(a);
    EXPECT_EQ(Addresses(), (std::vector<std::int32_t>{9, 8, 5008, 7}));
    AddressMap::Clear();
}

TEST(AddressMapTest, FullBucketNeverSpillsIntoItsNeighbour) {
    AddressMap::Clear();
    std::vector<std::int32_t> want;
    for (int round = 0; round < 2; ++round) {  // the second round reuses the overflow storage
        AddressMap::Clear();
        want.clear();
        AddressMap::Insert(8);
        want.push_back(8);
        for (std::int32_t k = 0; k < 6000; ++k) {
            AddressMap::Insert(7 + 5000 * k);
            want.push_back(7 + 5000 * k);
        }
        AddressMap::Insert(7 + 5000 * 5999);  // already there, in the overflow part
        AddressMap::Insert(9);
        want.push_back(9);
        EXPECT_EQ(AddressMap::BucketSize(7), 6000);
        EXPECT_EQ(AddressMap::BucketSize(8), 1);
        EXPECT_EQ(AddressMap::BucketSize(9), 1);
        EXPECT_EQ(Addresses(), want);
    }
    AddressMap::Clear();
}

// Steps of random writes, the addresses drawn from a few words of each of a few buckets (so that
// buckets are shared, sometimes far apart in the list, sometimes past their place part), some
// steps long enough to place more later addresses in the list than it has room for: after every
// insert the order is the buckets' in first-use order, each in insertion order, as a plain model
// of the map keeps it (iterated now and then, so that a built order must follow later inserts).
TEST(AddressMapTest, OrderMatchesAPlainModelOnRandomSteps) {
    std::mt19937 rng(11);
    for (int step = 0; step < 400; ++step) {
        AddressMap::Clear();
        std::vector<std::vector<std::int32_t>> model;  // buckets in first-use order
        const int writes = step % 10 == 0 ? 400 : static_cast<int>(rng() % 24);
        const std::int32_t spread = step % 3 == 0 ? 40 : 6;
        for (int w = 0; w < writes; ++w) {
            const std::int32_t a = static_cast<std::int32_t>(rng() % spread) + 5000 * static_cast<std::int32_t>(rng() % 12);
            AddressMap::Insert(a);
            auto bucket = std::find_if(model.begin(), model.end(), [&](const auto& b) { return b[0] % 5000 == a % 5000; });
            if (bucket == model.end()) {
                model.push_back({a});
            } else if (std::find(bucket->begin(), bucket->end(), a) == bucket->end()) {
                bucket->push_back(a);
            }
            if (rng() % 4 != 0 && w + 1 != writes) continue;
            std::vector<std::int32_t> want;
            for (const auto& b : model) want.insert(want.end(), b.begin(), b.end());
            ASSERT_EQ(Addresses(), want) << "step " << step << ", write " << w;
            ASSERT_EQ(AddressMap::Size(), static_cast<std::int32_t>(want.size()));
        }
    }
    AddressMap::Clear();
}

TEST(StringHashTableTest, InsertSharesTheFirstValueOfEqualText) {
    StringHashTable table(100000, StringHashTable::WhenFull::Grow);
    EXPECT_EQ(table.InsertText("x + 1", 11), 0);
    EXPECT_EQ(table.InsertText("x + 2", 12), 0);
    EXPECT_EQ(table.InsertText("x + 1", 99), 11);
    EXPECT_EQ(table.InsertText("zero", 0), 0);
    EXPECT_EQ(table.InsertText("zero", 5), 0) << "a stored 0 looks like a miss";
    EXPECT_EQ(table.Hits(), 2);
    EXPECT_EQ(table.Misses(), 3);
    EXPECT_EQ(table.Entries(), 0) << "only Put counts entries";
}

TEST(StringHashTableTest, LookupAndPut) {
    StringHashTable table(100000, StringHashTable::WhenFull::Refuse);
    EXPECT_EQ(table.LookupText("a < b"), -1);
    table.PutText("a < b", 1);
    EXPECT_EQ(table.LookupText("a < b"), 1);
    EXPECT_EQ(table.LookupText("a <= b"), -1);
    EXPECT_EQ(table.Entries(), 1);
    EXPECT_EQ(table.Hits(), 1);
    EXPECT_EQ(table.Misses(), 2);
    table.Clear();
    EXPECT_EQ(table.Entries() + table.Hits() + table.Misses(), 0);
    EXPECT_EQ(table.LookupText("a < b"), -1);
}

TEST(StringHashTableTest, RefusingTableStaysUsableWhenFull) {
    StringHashTable table(8, StringHashTable::WhenFull::Refuse);
    for (int i = 0; i < 20; ++i) table.PutText("k" + std::to_string(i), i);
    EXPECT_EQ(table.Stored(), 6);
    EXPECT_EQ(table.Capacity(), 8);
    EXPECT_EQ(table.LookupText("k3"), 3);
    EXPECT_EQ(table.LookupText("k19"), -1);
    EXPECT_EQ(table.InsertText("new", 1), 0);
    EXPECT_EQ(table.InsertText("new", 2), 0) << "nothing was stored";
    table.Clear();
    table.PutText("k19", 19);
    EXPECT_EQ(table.LookupText("k19"), 19);
}

TEST(StringHashTableTest, GrowingTableKeepsEveryPair) {
    StringHashTable table(8, StringHashTable::WhenFull::Grow);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(table.InsertText("c" + std::to_string(i), i + 1), 0);
    EXPECT_GE(table.Capacity(), 1000 * 4 / 3);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(table.InsertText("c" + std::to_string(i), -5), i + 1);
}

TEST(StringHashTableTest, ExpressionsAreKeyedByTheirText) {
    StringHashTable table(100, StringHashTable::WhenFull::Grow);
    SmiExpr* a = smi_expr_new_node(SMI_EXPR_INTEGER);
    SmiExpr* b = smi_expr_new_node(SMI_EXPR_INTEGER);
    smi_expr_val_set(a, 42);
    smi_expr_val_set(b, 42);
    EXPECT_EQ(table.Insert(a, reinterpret_cast<std::intptr_t>(a)), 0);
    EXPECT_EQ(table.Insert(b, reinterpret_cast<std::intptr_t>(b)), reinterpret_cast<std::intptr_t>(a));
    EXPECT_EQ(table.LookupText("42"), reinterpret_cast<std::intptr_t>(a));
    smi_expr_free(a);
    smi_expr_free(b);
}

TEST(BitSetTest, BitsAndBounds) {
    BitSet bits;
    bits.Init(40);
    bits.Set(33);
    EXPECT_TRUE(bits.Test(33));
    EXPECT_FALSE(bits.Test(32));
    bits.Set(40);
    bits.Set(-1);
    EXPECT_FALSE(bits.Test(40));
    BitMatrix m;
    m.Init(3, 200);
    m.Set(2, 199);
    m.Set(1, 200);  // outside the row: ignored, not bit (2, 0)
    EXPECT_TRUE(m.Test(2, 199));
    EXPECT_FALSE(m.Test(2, 0));
    EXPECT_FALSE(m.Test(1, 200));
    EXPECT_FALSE(m.Test(3, 0));
}

TEST(HashTest, KnownValues) {
    const char text[] = "Four score and seven years ago";
    EXPECT_EQ(lookup2_bytes(text, 30, 0), 0x50f2424bu);
    EXPECT_EQ(lookup2_bytes(text, 30, 1), 0x89deae7eu);
    EXPECT_EQ(lookup2_bytes("abc", 3, 0), 0x251e4793u);
    // No words: one mix of (golden ratio, golden ratio, 0); the same as no bytes.
    EXPECT_EQ(lookup2_words(nullptr, 0, 0), 0xbd49d10du);
    EXPECT_EQ(lookup2_bytes("", 0, 0), 0xbd49d10du);
    const std::uint32_t three[] = {1, 2, 3};
    const std::uint32_t five[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(lookup2_words(three, 3, 0), 0xe4f3273bu);
    EXPECT_EQ(lookup2_words(five, 5, 7), 0x28f09e08u);
    EXPECT_EQ(oneatatime_words(0, nullptr, 0), 0u);
    EXPECT_EQ(oneatatime_words(0, three, 3), 0xf926da4fu);
    const std::uint32_t ones[] = {0xffffffffu};
    EXPECT_EQ(oneatatime_words(5, ones, 1), 0x493b9276u);
    EXPECT_EQ(float_abs(-2.5f), 2.5f);
}

}  // namespace
