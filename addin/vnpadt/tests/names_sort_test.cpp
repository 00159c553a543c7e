// Name orders and the library's sorting.
#include "VNPLogSink.h"
#include "VNPNames.h"
#include "VNPSort.h"

#include <gtest/gtest.h>
#include <list>
#include <numeric>
#include <pthread.h>
#include <random>
#include <stdexcept>
#include <vector>

namespace VNPADT::testing {
namespace {

// Letters are compared without case first, and case only breaks a tie, so "Item" ranks before
// "item". Equal texts give false, as a strict order must. Folding goes to lower case: in "a_"
// against "aB" the underscore (95) is below "b" (98), although it is above "B" (66).
TEST(NameOrders, CaseInsensitiveOrder) {
    struct Case {
        const char* x;
        const char* y;
        bool less;
    };
    const Case cases[] = {
        {"a", "B", true},        {"B", "c", true},     {"Item", "item", true}, {"item", "Item", false},
        {"", "a", true},         {"a", "a", false},    {"ABC", "abc", true},   {"aB", "ab", true},
        {"ab", "a", false},      {"a", "ab", true},    {"a\x80", "a", true}, // a high byte ranks below NUL
        {"a_", "aB", true}, // B compares as b     {"Z", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLessIgnoringCase(c.x, c.y), c.less) << c.x << " < " << c.y;
}

// Digits after a separator compare as numbers, so "sig_9" precedes "sig_10" in mode 2. In mode 1
// "." and ":" separate and are interchangeable, while "_" does not separate, so "a_2" does not
// precede "a_10". Where both directions are false, as for "sig" and "sig_9" in mode 2, the order
// treats the names as equivalent.
TEST(NameOrders, NaturalOrders) {
    struct Case {
        int mode;
        const char* x;
        const char* y;
        bool less;
    };
    const Case cases[] = {
        {2, "sig_9", "sig_10", true},   {2, "sig_10", "sig_9", false}, {2, "port_", "port_1", true},
        {2, "sig", "sig_9", false},     {2, "sig_9", "sig", false},    {2, "_5", "a", true},
        {2, "a_b", "a_c", true},        {1, "a.2", "a.10", true},      {1, "a:3", "a.3", false},
        {1, "a.3", "a:3", false},       {1, "a_2", "a_10", false},     {2, "x_99999999999", "x_1", false},
        {3, "a.9", "a.10", true},       {3, "x_2_a", "x_2_b", true},   {3, "p.3.q", "p.3.r", true},
        {3, "10", "9", true},           {3, "a.9.z", "a.10.b", true},  {3, "a.10.b", "a.9.c", false},
        {3, "ab.1", "a.2", false},      {3, "x_99999999999", "x_2", false},
    };
    for (const Case& c : cases) {
        // Mode 3 has a function of its own. There a name may go on after the number, and the
        // number counts before that rest: "a.9.z" precedes "a.10.b".
        bool less = c.mode == 3 ? compareNatural(std::string(c.x), std::string(c.y))
                                : compareNaturalWithMode(c.x, c.y, c.mode);
        EXPECT_EQ(less, c.less) << "mode " << c.mode << ": " << c.x << " < " << c.y;
    }
    // The prefix ends at the separator, or at the end of the name if there is none, so both calls
    // give 3.
    EXPECT_EQ(getNamePrefixLength("abc.d"), 3u);
    EXPECT_EQ(getNamePrefixLength("abc"), 3u);
}

// The names are taken by value, sorted in place and returned. Any mode other than 1, 2 or 3 falls
// through to the order that ignores case.
std::vector<std::string> sortedNames(std::vector<std::string> names, int mode) {
    Sort_vector(names.begin(), names.end(), [mode](const std::string& a, const std::string& b) {
        if (mode == 1 || mode == 2)
            return compareNaturalWithMode(a, b, mode);
        if (mode == 3)
            return compareNatural(a, b);
        return isLessIgnoringCase(a.c_str(), b.c_str());
    });
    return names;
}

TEST(SortVector, ModesOrderNames) {
    using V = std::vector<std::string>;
    EXPECT_EQ(sortedNames({"b", "A", "a", "B"}, 0), (V{"A", "a", "B", "b"}));
    EXPECT_EQ(sortedNames({"sig_10", "sig_9", "sig_1"}, 2), (V{"sig_1", "sig_9", "sig_10"}));
    EXPECT_EQ(sortedNames({"a.10.b", "a.9.z", "a.9.c"}, 3), (V{"a.9.c", "a.9.z", "a.10.b"}));
    EXPECT_EQ(sortedNames({}, 0), V{});
    EXPECT_EQ(sortedNames({"x"}, 0), V{"x"});
}

// The quicksort as written down for the library: last element as pivot, recursion on the left
// part, loop on the right.
struct Keyed {
    // Only key takes part in comparisons. The id records the starting position, so the tests can
    // see where elements with equal keys end up.
    int key;
    int id;
};
// Both bounds are inclusive, so an empty range has hi below lo and ends at once. With the keys 2,
// 3, 1 the pivot 1 is swapped with the 2, giving 1, 3, 2. The left part is then empty, and the
// loop goes on with 3, 2 and the pivot 2.
void referenceQuicksort(std::vector<Keyed>& v, std::ptrdiff_t lo, std::ptrdiff_t hi) {
    auto less = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    while (hi > lo) {
        Keyed pivot = v[hi];
        std::ptrdiff_t i = lo - 1, j = hi;
        for (;;) {
            // This scan needs no bounds check: the pivot itself lies at hi and is not less than
            // itself, so the scan stops there at the latest.
            while (less(v[++i], pivot)) {
            }
            // Nothing stops this scan on the left, so it has to check for lo itself or it would
            // run off the front of the range.
            while (less(pivot, v[--j]))
                if (j == lo)
                    break;
            if (i >= j)
                break;
            std::swap(v[i], v[j]);
        }
        // Here i is the first position whose element is not less than the pivot. The swap puts the
        // pivot in its final place, and so neither remaining part includes i.
        std::swap(v[i], v[hi]);
        referenceQuicksort(v, lo, i - 1);
        lo = i + 1;
    }
}

// With five keys for 200 elements, most comparisons of neighbours in the result are ties.
// Comparing ids and not keys pins the exact order of equal elements, so another pivot choice or a
// stable sort in the library would fail here. The fixed seed makes each run the same.
TEST(SortVector, EqualKeysEndInTheOrderOfThePlainQuicksort) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<Keyed> v;
        for (int id = 0; id < 200; ++id)
            v.push_back({static_cast<int>(random() % 5), id});
        std::vector<Keyed> expected = v;
        referenceQuicksort(expected, 0, static_cast<std::ptrdiff_t>(expected.size()) - 1);
        Sort_vector(v.begin(), v.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(v[i].id, expected[i].id) << "round " << round << " position " << i;
    }
}

// Sorted input with its smallest element last is a worst case of the last-element pivot: the parts
// shrink by one. The sort must still run on a small stack, so its recursion may not follow the
// parts' length.
TEST(SortVector, NearlySortedInputSortsOnASmallStack) {
    // The thread function receives a single untyped pointer, so the vector travels in a struct.
    struct Job {
        std::vector<int> v;
    } job;
    job.v.resize(20000);
    for (std::size_t i = 0; i < job.v.size(); ++i)
        job.v[i] = static_cast<int>(i);
    // The last element -1 keeps the input from being strictly ascending. In the plain quicksort
    // the first partition leaves -1, 1, 2 and so on up to 19998, then 0, which again has its
    // smallest remaining element last.
    job.v.back() = -1;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* j = static_cast<Job*>(argument);
                      Sort_vector(j->v.begin(), j->v.end(), [](int a, int b) { return a < b; });
                      return nullptr;
                  },
                  &job),
              0);
    // The thread works on a local variable of this test, so it must have ended before the result
    // is read.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(std::is_sorted(job.v.begin(), job.v.end()));
}

// Already sorted names are common; they must not cost the quadratic worst case of either sort.
TEST(SortVector, StrictlyAscendingInputIsLeftAfterOneLinearPass) {
    // Checking each neighbouring pair once takes 19999 comparisons, just under the limit of
    // kCount.
    constexpr int kCount = 20000;
    long comparisons = 0;
    auto less = [&comparisons](int a, int b) {
        ++comparisons;
        return a < b;
    };
    std::vector<int> v(kCount);
    std::iota(v.begin(), v.end(), 0);
    std::list<int> l(v.begin(), v.end());
    Sort_vector(v.begin(), v.end(), less);
    EXPECT_LT(comparisons, kCount);
    // Both sorts count into the same variable, so it is reset between them.
    comparisons = 0;
    Sort_vector(l.begin(), l.end(), less);
    EXPECT_LT(comparisons, kCount);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
}

// The ids start as 0, 1, 2, 3. The first swap brings 1 to the front, giving 1, 0, 2, 3. The second
// exchanges 0 and 3, which moves 0 behind its equal 2: 1, 3, 2, 0.
TEST(SortVector, ListsKeepTheFirstOfEqualElements) {
    std::list<Keyed> l = {{2, 0}, {1, 1}, {2, 2}, {1, 3}};
    Sort_vector(l.begin(), l.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<int> ids;
    for (const Keyed& k : l)
        ids.push_back(k.id);
    // Selection: the first of equal minima is taken, and a swap may move an equal element behind.
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 2, 0}));
    std::list<Keyed> two = {{1, 0}, {1, 1}};
    Sort_vector(two.begin(), two.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    EXPECT_EQ(two.front().id, 0);
}

// The selection sort as written down for the library: each position takes the first of the
// smallest remaining elements, swapped into place.
void referenceSelectionSort(std::vector<Keyed>& v) {
    for (std::size_t p = 0; p < v.size(); ++p) {
        std::size_t m = p;
        // The strict comparison keeps the earliest of equal minima. With "less or equal" the last
        // one would be taken and the ids would differ.
        for (std::size_t s = p + 1; s < v.size(); ++s)
            if (v[s].key < v[m].key)
                m = s;
        std::swap(v[p], v[m]);
    }
}

TEST(SortVector, ListsEndInTheOrderOfThePlainSelectionSort) {
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        std::vector<Keyed> expected;
        // The lengths run from 1 to 150, so very short lists are covered along with longer ones.
        const int count = 1 + static_cast<int>(random() % 150);
        for (int id = 0; id < count; ++id)
            expected.push_back({static_cast<int>(random() % 5), id});
        // The list has to be copied before the reference sort reorders the shared input.
        std::list<Keyed> l(expected.begin(), expected.end());
        referenceSelectionSort(expected);
        Sort_vector(l.begin(), l.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        std::size_t i = 0;
        for (const Keyed& k : l)
            ASSERT_EQ(k.id, expected[i++].id) << "round " << round << " position " << i - 1;
    }
}

// A long list in reverse order would cost the plain scan n*n/2 comparisons.
TEST(SortVector, ALongListSortsInFarFewerComparisonsThanAScan) {
    // The plain scan would need about 200 million comparisons for 20000 elements. The limit below
    // allows 2 million.
    constexpr int kCount = 20000;
    long comparisons = 0;
    // The values fall from 20000 to 1, with every multiple of 7 replaced by 0, so the list also
    // has many equal minima.
    std::list<int> l;
    for (int i = kCount; i > 0; --i)
        l.push_back(i % 7 == 0 ? 0 : i);
    Sort_vector(l.begin(), l.end(), [&comparisons](int a, int b) {
        ++comparisons;
        return a < b;
    });
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
    EXPECT_LT(comparisons, 100L * kCount);
}

// The order after the aborted sort is left open. Sorting the list again with its own method shows
// that no element was lost or doubled, even if the exception came in the middle of the work.
TEST(SortVector, AThrowingComparatorLeavesEveryElementOfAList) {
    LogSink sink;
    std::list<int> l = {3, 1, 2, 5, 4, 0};
    int calls = 0;
    Sort_vector(l.begin(), l.end(), [&calls](int a, int b) {
        if (++calls == 9)
            throw std::runtime_error("comparator");
        return a < b;
    });
    l.sort();
    EXPECT_EQ(l, (std::list<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(sink.reports().size(), 1u);
}

// The exception must not leave Sort_vector: it ends the sort and becomes a single report. The
// vector may be left partly sorted, so it is sorted again before its contents are compared.
TEST(SortVector, AThrowingComparatorIsLoggedOnceAndEndsTheSort) {
    LogSink sink;
    std::vector<int> v = {3, 1, 2, 5, 4};
    int calls = 0;
    Sort_vector(v.begin(), v.end(), [&calls](int a, int b) {
        if (++calls == 3)
            throw std::runtime_error("comparator");
        return a < b;
    });
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5})); // nothing lost
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "Unknown exception in VNPADT::Sort_vector");
}

} // namespace
} // namespace VNPADT::testing
