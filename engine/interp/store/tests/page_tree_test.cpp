// Tests of the interned page trees: equal words give equal roots and only equal words do, over
// random changes that place new pages (so the tree grows levels) and return words to zero; a
// successor is matched against stored trees before its own is built; moves copy differing pages.
#include "page_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

using page_tree::PageTree;
using page_tree::Root;
using page_tree::WordChange;

TEST(PageTreeTest, RootsAreEqualExactlyWhenTheWordsAre) {
    constexpr std::int32_t kWords = 5000;
    PageTree tree;
    tree.Reset(kWords);
    std::vector<std::int32_t> start(kWords, 0);
    start[3] = 7;
    start[kWords - 1] = 1;  // the last, partial page
    std::vector<std::pair<Root, std::vector<std::int32_t>>> states{{tree.Build(start.data()), start}};
    const std::uint8_t startLevel = tree.Level();
    std::mt19937 rng(5);
    // Few distinct values over few pages, so that many steps reach words seen before; the pages
    // written grow from 4 to all of them, placing pages (and growing the tree) as the run goes.
    const std::int32_t addresses[] = {0, 1, 3, 17, 40, 41, 100, 2000, 2015, 2016, 2500, 3333, 4100, 4500, 4999};
    int equalRoots = 0;
    for (int k = 0; k < 3000; ++k) {
        const auto& [base, words] = states[rng() % states.size()];
        std::vector<std::int32_t> next = words;
        std::map<std::int32_t, std::int32_t> written;
        const std::size_t reach = std::min<std::size_t>(4 + static_cast<std::size_t>(k / 300), std::size(addresses));
        for (int w = 0; w < 3; ++w) written[addresses[rng() % reach]] = static_cast<std::int32_t>(rng() % 3);
        std::vector<WordChange> changes;
        for (const auto& [a, v] : written) {
            if (next[static_cast<std::size_t>(a)] == v) continue;
            next[static_cast<std::size_t>(a)] = v;
            changes.push_back(WordChange{a, v});
        }
        // Every other step asks each stored tree whether it holds the successor before the
        // successor's root is built.
        const bool matchFirst = k % 2 == 1;
        if (matchFirst) {
            ASSERT_TRUE(tree.Place(changes));
            for (const auto& [other, otherWords] : states) {
                ASSERT_EQ(tree.Holds(other, base, changes), otherWords == next) << "step " << k;
            }
        }
        const Root r = matchFirst ? tree.ApplyPlaced(base, changes) : tree.Apply(base, changes);
        ASSERT_TRUE(r.Known());
        EXPECT_EQ(r.level, tree.Level());
        for (const auto& [other, otherWords] : states) {
            const bool sameRoot = tree.Same(other, r);
            ASSERT_EQ(sameRoot, otherWords == next) << "step " << k;
            equalRoots += sameRoot ? 1 : 0;
        }
        // Past 400 states a new one takes a random place, so roots of every level stay in play.
        if (states.size() < 400) {
            states.emplace_back(r, next);
        } else {
            states[rng() % states.size()] = {r, next};
        }
    }
    EXPECT_GT(equalRoots, 1000);
    EXPECT_GT(tree.Level(), startLevel);
    // A base without a root gives none.
    std::vector<WordChange> none{{0, 1}};
    EXPECT_FALSE(tree.Apply(Root{}, none).Known());
    EXPECT_FALSE(tree.Holds(states.front().first, Root{}, none));
    EXPECT_FALSE(tree.Holds(Root{}, states.front().first, none));
    // No changes, in a list that never had storage: the base's own words.
    const Root& some = states.back().first;
    std::vector<WordChange> nothing;
    ASSERT_TRUE(tree.Place(nothing));
    EXPECT_TRUE(tree.Holds(some, some, nothing));
    EXPECT_TRUE(tree.Same(tree.Apply(some, nothing), some));
}

// Moving the memory from one state's words to another's by the pages their trees differ in, for
// random pairs of states built at different levels of a growing tree (the last page is partial).
TEST(PageTreeTest, CopyingTheDifferentPagesTurnsOneStatesWordsIntoAnothers) {
    constexpr std::int32_t kWords = 2001;  // the last page holds one word
    constexpr std::int32_t kUnplaced = 1500;  // in a page no state ever writes
    PageTree tree;
    tree.Reset(kWords);
    std::vector<std::int32_t> start(kWords, 0);
    start[5] = 3;
    std::vector<std::pair<Root, std::vector<std::int32_t>>> states{{tree.Build(start.data()), start}};
    std::mt19937 rng(11);
    const std::int32_t addresses[] = {5, 6, 20, 33, 200, 201, 700, 900, 1100, 1300, 1310, 1700, 1900, 2000};
    for (int k = 0; k < 600; ++k) {
        const auto& [base, words] = states[rng() % states.size()];
        std::vector<std::int32_t> next = words;
        const std::size_t reach = std::min<std::size_t>(3 + static_cast<std::size_t>(k / 50), std::size(addresses));
        std::map<std::int32_t, std::int32_t> written;
        for (int w = 0; w < 4; ++w) written[addresses[rng() % reach]] = static_cast<std::int32_t>(rng() % 4);
        std::vector<WordChange> changes;
        for (const auto& [a, v] : written) {
            if (next[static_cast<std::size_t>(a)] == v) continue;
            next[static_cast<std::size_t>(a)] = v;
            changes.push_back(WordChange{a, v});
        }
        const Root r = tree.Apply(base, changes);
        ASSERT_TRUE(r.Known());
        states.emplace_back(r, next);
    }
    ASSERT_GT(tree.Level(), states.front().first.level);
    constexpr std::int32_t kGuard = -77;
    int differing = 0;
    for (int k = 0; k < 3000; ++k) {
        const auto& [from, fromWords] = states[rng() % states.size()];
        const auto& [to, toWords] = states[rng() % states.size()];
        std::vector<std::int32_t> memory = fromWords;
        memory[kUnplaced] = kGuard;
        memory.resize(kWords + page_tree::kPageWords, kGuard);  // words past the memory's end
        // Every other pass also writes a second memory (the backups) in the same walk.
        std::vector<std::int32_t> mirror = memory;
        if (k % 2 == 0) {
            tree.CopyDifferentPages(from, to, memory.data());
        } else {
            tree.CopyDifferentPages(from, to, memory.data(), mirror.data());
            ASSERT_EQ(mirror, memory) << "pass " << k;
        }
        ASSERT_EQ(memory[kUnplaced], kGuard) << "pass " << k;
        memory[kUnplaced] = 0;
        for (std::int32_t a = kWords; a < kWords + page_tree::kPageWords; ++a) ASSERT_EQ(memory[static_cast<std::size_t>(a)], kGuard);
        memory.resize(kWords);
        ASSERT_EQ(memory, toWords) << "pass " << k << " levels " << int(from.level) << " -> " << int(to.level);
        differing += fromWords != toWords ? 1 : 0;
    }
    EXPECT_GT(differing, 2000);
    // No root, no words.
    std::vector<std::int32_t> memory(kWords, 9);
    tree.CopyDifferentPages(Root{}, states.back().first, memory.data());
    EXPECT_EQ(memory, std::vector<std::int32_t>(kWords, 9));
}

// The tree's walks against the words themselves in trees of one to six levels: every page is
// placed first (its level set: a state built after an all-zero first one), then steps of a few changes over a few pages, near the same words
// as stored states (so that most successors are held by some state and many differ from one in a
// single word), in any order, are matched against every stored state, and the new ones built; last, moves
// between stored states copy their differing pages.
TEST(PageTreeTest, TheWalksAgreeWithTheWordsAtEveryLevel) {
    const std::pair<std::int32_t, std::uint8_t> shapes[] = {{3, 1}, {12, 2}, {40, 3}, {150, 4}, {700, 5}, {1100, 6}};
    for (const auto& [pages, level] : shapes) {
        const std::int32_t words = pages * page_tree::kPageWords;
        PageTree tree;
        tree.Reset(words);
        std::vector<std::int32_t> start(static_cast<std::size_t>(words), 0);
        tree.Build(start.data());
        for (std::int32_t p = 0; p < pages; ++p) start[static_cast<std::size_t>(p * page_tree::kPageWords)] = 1;
        std::vector<std::pair<Root, std::vector<std::int32_t>>> states{{tree.Build(start.data()), start}};
        ASSERT_EQ(tree.Level(), level);
        std::mt19937 rng(static_cast<unsigned>(pages));
        // Words in a handful of pages spread over the places: neighbours share low nodes, far
        // ones part at the top; page 5 lies in the lowest node beside page 0's, so that the
        // node above both differs between states in a child off a step's path (two levels and up).
        std::vector<std::int32_t> addresses;
        for (std::int32_t p : {0, 1, 5, pages / 3, pages / 2, pages - 1}) {
            if (p >= pages) continue;
            for (std::int32_t w : {0, 3, page_tree::kPageWords - 1}) addresses.push_back(p * page_tree::kPageWords + w);
        }
        int held = 0;
        for (int k = 0; k < 1500; ++k) {
            const auto& [base, baseWords] = states[rng() % states.size()];
            std::vector<std::int32_t> next = baseWords;
            std::map<std::int32_t, std::int32_t> written;
            for (int w = 0; w < 4; ++w) written[addresses[rng() % addresses.size()]] = static_cast<std::int32_t>(rng() % 2);
            std::vector<WordChange> changes;
            for (const auto& [a, v] : written) {
                if (next[static_cast<std::size_t>(a)] == v) continue;
                next[static_cast<std::size_t>(a)] = v;
                changes.push_back(WordChange{a, v});
            }
            // In any order: the walks take a group's changes in the order they come.
            std::shuffle(changes.begin(), changes.end(), rng);
            ASSERT_TRUE(tree.Place(changes));
            bool any = false;
            for (const auto& [other, otherWords] : states) {
                const bool holds = tree.Holds(other, base, changes);
                ASSERT_EQ(holds, otherWords == next) << pages << " pages, step " << k;
                any = any || holds;
            }
            held += any ? 1 : 0;
            if (!any && states.size() < 300) states.emplace_back(tree.ApplyPlaced(base, changes), next);
        }
        EXPECT_GT(held, 100) << pages << " pages";
        for (int k = 0; k < 300; ++k) {
            const auto& [from, fromWords] = states[rng() % states.size()];
            const auto& [to, toWords] = states[rng() % states.size()];
            std::vector<std::int32_t> memory = fromWords;
            std::vector<std::int32_t> mirror = fromWords;
            tree.CopyDifferentPages(from, to, memory.data(), mirror.data());
            ASSERT_EQ(memory, toWords) << pages << " pages, move " << k;
            ASSERT_EQ(mirror, toWords) << pages << " pages, move " << k;
        }
    }
}

// A node's children without changes are compared in one step, the changed ones left out: for
// every set of changed pages among the four of one node (the root of a one-level tree, the last
// node of a two-level one), a state that differs from the successor in one more page anywhere,
// changed or not, is not taken for it, and the successor's own words are.
TEST(PageTreeTest, EverySetOfChangedChildrenLeavesTheOthersCompared) {
    for (const std::int32_t pages : {4, 16}) {
        const std::int32_t words = pages * page_tree::kPageWords;
        PageTree tree;
        tree.Reset(words);
        std::vector<std::int32_t> start(static_cast<std::size_t>(words), 0);
        // Every page placed, in order: a state built after an all-zero first one.
        tree.Build(start.data());
        for (std::int32_t p = 0; p < pages; ++p) start[static_cast<std::size_t>(p * page_tree::kPageWords)] = 1;
        const Root base = tree.Build(start.data());
        const std::int32_t node = pages - 4;  // the first page of the last node
        for (std::uint32_t set = 0; set < 16; ++set) {
            std::vector<std::int32_t> next = start;
            std::vector<WordChange> changes;
            for (std::int32_t k = 0; k < 4; ++k) {
                if (((set >> k) & 1u) == 0) continue;
                const std::int32_t a = (node + k) * page_tree::kPageWords + 1;
                next[static_cast<std::size_t>(a)] = 2;
                changes.push_back(WordChange{a, 2});
            }
            ASSERT_TRUE(tree.Place(changes));
            EXPECT_TRUE(tree.Holds(tree.Build(next.data()), base, changes)) << pages << " pages, set " << set;
            for (std::int32_t p = 0; p < pages; ++p) {
                std::vector<std::int32_t> other = next;
                other[static_cast<std::size_t>(p * page_tree::kPageWords + 2)] = 3;
                EXPECT_FALSE(tree.Holds(tree.Build(other.data()), base, changes))
                    << pages << " pages, set " << set << ", other page " << p;
            }
        }
    }
}

// Many distinct states, so that the node index is made anew at each of its sizes up to millions
// of slots, its later ones in the kernel's pages:
// building every state again afterwards finds each of its nodes (the same root, no node added),
// and every root still holds its own words only.
TEST(PageTreeTest, EveryNodeIsFoundAgainAfterTheIndexGrows) {
    constexpr std::int32_t kPages = 64;
    PageTree tree;
    tree.Reset(kPages * page_tree::kPageWords);
    // Every page placed from the start (a state built after an all-zero first one): all roots are
    // of one level.
    std::vector<std::int32_t> start(kPages * page_tree::kPageWords, 0);
    tree.Build(start.data());
    for (std::int32_t p = 0; p < kPages; ++p) start[static_cast<std::size_t>(p * page_tree::kPageWords + 15)] = 1;
    const Root empty = tree.Build(start.data());
    // State k writes k's digits into one word of four pages, each in another quarter of the places.
    const auto changes_of = [](std::int32_t k) {
        std::vector<WordChange> changes;
        for (std::int32_t q = 0; q < 4; ++q) {
            const std::int32_t digit = (k >> (5 * q)) & 31;
            const std::int32_t page = q * 16 + digit % 16;
            changes.push_back(WordChange{page * page_tree::kPageWords + digit % 7, (k >> (5 * q)) + 1});
        }
        return changes;
    };
    constexpr std::int32_t kStates = 1 << 19;
    std::vector<Root> roots;
    roots.reserve(kStates);
    for (std::int32_t k = 0; k < kStates; ++k) {
        std::vector<WordChange> changes = changes_of(k);
        roots.push_back(tree.Apply(empty, changes));
        ASSERT_TRUE(roots.back().Known());
    }
    const std::size_t nodes = tree.NodeCount();
    EXPECT_GT(nodes, std::size_t{1} << 19);
    for (std::int32_t k = 0; k < kStates; ++k) {
        std::vector<WordChange> changes = changes_of(k);
        ASSERT_EQ(tree.Apply(empty, changes), roots[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_EQ(tree.NodeCount(), nodes);
    // Neighbouring states differ in one quarter's word: never the same, each holds itself only.
    for (std::int32_t k = 0; k + 1 < kStates; k += 997) {
        std::vector<WordChange> changes = changes_of(k);
        ASSERT_TRUE(tree.Place(changes));
        EXPECT_TRUE(tree.Holds(roots[static_cast<std::size_t>(k)], empty, changes)) << k;
        EXPECT_FALSE(tree.Holds(roots[static_cast<std::size_t>(k + 1)], empty, changes)) << k;
        EXPECT_FALSE(tree.Same(roots[static_cast<std::size_t>(k)], roots[static_cast<std::size_t>(k + 1)])) << k;
    }
}

// The tree holds words as their difference from the first state built: that state places no
// page, and a state built later (another initial state) is the first one's words with the
// changes between them, down to a page of the first state that is all zero in the later one.
TEST(PageTreeTest, AStateBuiltLaterIsTheFirstStatesWordsWithTheirDifferences) {
    constexpr std::int32_t kWords = 700;  // the last page is partial
    PageTree tree;
    tree.Reset(kWords);
    std::vector<std::int32_t> first(kWords, 0);
    first[3] = 7;
    first[17] = 5;
    first[300] = -1;
    first[kWords - 1] = 2;
    const Root a = tree.Build(first.data());
    ASSERT_TRUE(a.Known());
    EXPECT_EQ(tree.Level(), 1);
    std::vector<std::int32_t> second = first;
    second[3] = 8;
    second[17] = 0;  // its page is zero now
    second[500] = 4;
    second[kWords - 1] = 0;
    const Root b = tree.Build(second.data());
    EXPECT_FALSE(tree.Same(a, b));
    EXPECT_TRUE(tree.Same(tree.Build(first.data()), a));
    std::vector<WordChange> changes{{3, 8}, {17, 0}, {500, 4}, {kWords - 1, 0}};
    EXPECT_TRUE(tree.Same(tree.Apply(a, changes), b));
    std::vector<WordChange> back{{3, 7}, {17, 5}, {500, 0}, {kWords - 1, 2}};
    ASSERT_TRUE(tree.Place(back));
    EXPECT_TRUE(tree.Holds(a, b, back));
    std::vector<std::int32_t> memory = first;
    tree.CopyDifferentPages(a, b, memory.data());
    EXPECT_EQ(memory, second);
    tree.CopyDifferentPages(b, a, memory.data());
    EXPECT_EQ(memory, first);
}

// A page placed before any state is built (by Place alone) is read against the first state's
// words once that state is built, as Place then reads it: a step's words come back as written.
TEST(PageTreeTest, APagePlacedBeforeTheFirstStateIsReadAgainstIt) {
    constexpr std::int32_t kWords = 64;
    PageTree tree;
    tree.Reset(kWords);
    std::vector<WordChange> early{{20, 1}};
    ASSERT_TRUE(tree.Place(early));
    std::vector<std::int32_t> first(kWords, 0);
    first[20] = 3;
    first[21] = 5;
    const Root a = tree.Build(first.data());
    std::vector<WordChange> step{{20, 9}};
    const Root b = tree.Apply(a, step);
    std::vector<std::int32_t> memory = first;
    tree.CopyDifferentPages(a, b, memory.data());
    std::vector<std::int32_t> second = first;
    second[20] = 9;
    EXPECT_EQ(memory, second);
}

// A page gets its place in the lowest node of a page written with it: after steps that each
// wrote one page of eight (eight lowest nodes, a tree of three levels), a page first written with
// one of them joins its node, and a step over the two interns one node per level below the root;
// a step over two pages first written apart interns their two lowest nodes.
TEST(PageTreeTest, PagesFirstWrittenTogetherShareTheirLowestNode) {
    constexpr std::int32_t kPages = 64;
    PageTree tree;
    tree.Reset(kPages * page_tree::kPageWords);
    const std::vector<std::int32_t> zero(kPages * page_tree::kPageWords, 0);
    Root r = tree.Build(zero.data());
    const auto step = [&tree, &r](std::vector<std::int32_t> pages, std::int32_t value) {
        std::vector<WordChange> changes;
        for (const std::int32_t p : pages) changes.push_back(WordChange{p * page_tree::kPageWords + 1, value});
        const std::size_t before = tree.NodeCount();
        r = tree.Apply(r, changes);
        return tree.NodeCount() - before;
    };
    for (std::int32_t p = 0; p < 8; ++p) step({p * 8}, 1);
    ASSERT_EQ(tree.Level(), 3);
    step({63, 0}, 2);
    EXPECT_EQ(step({0, 63}, 3), 2u);
    EXPECT_EQ(step({8, 0}, 4), 3u);
    EXPECT_EQ(tree.Level(), 3);
}

// A page is made from a page and a step's changes by a memo of the pages made before (by a hash of
// the two, so pages made from other pages share its entries), and stored pages are matched against
// a base page and the changes in place: the same change applied to many pages that differ from
// each other in one word (each of the page's words in turn, left unchanged by the step) gives each
// its own words, and the page made from one is held for that one alone.
TEST(PageTreeTest, TheSameChangeKeepsPagesThatDifferInOneUnchangedWordApart) {
    constexpr std::int32_t kPages = 8;  // every page placed: a tree of two levels
    constexpr std::int32_t kWords = kPages * page_tree::kPageWords;
    constexpr std::int32_t kPage = 5 * page_tree::kPageWords;  // the first word of the page the states differ in
    constexpr std::int32_t kChanged = kPage + 6;                // the word every step sets
    constexpr std::int32_t kValues = 200;
    PageTree tree;
    tree.Reset(kWords);
    std::vector<std::int32_t> start(kWords, 0);
    tree.Build(start.data());
    for (std::int32_t p = 0; p < kPages; ++p) start[static_cast<std::size_t>(p * page_tree::kPageWords)] = 1;
    const Root first = tree.Build(start.data());
    ASSERT_EQ(tree.Level(), 2);
    for (std::int32_t w = 0; w < page_tree::kPageWords; ++w) {
        const std::int32_t a = kPage + w;
        if (a == kChanged) continue;
        std::vector<Root> bases;
        std::vector<Root> made;
        for (std::int32_t v = 0; v < kValues; ++v) {
            std::vector<WordChange> set{{a, 100 + v}};
            bases.push_back(tree.Apply(first, set));
            std::vector<WordChange> step{{kChanged, 9}};
            made.push_back(tree.Apply(bases.back(), step));
            std::vector<std::int32_t> memory = start;
            tree.CopyDifferentPages(first, made.back(), memory.data());
            std::vector<std::int32_t> expected = start;
            expected[static_cast<std::size_t>(a)] = 100 + v;
            expected[static_cast<std::size_t>(kChanged)] = 9;
            ASSERT_EQ(memory, expected) << "word " << w << ", value " << v;
        }
        for (std::size_t i = 0; i < bases.size(); ++i) {
            std::vector<WordChange> step{{kChanged, 9}};
            ASSERT_TRUE(tree.Place(step));
            for (std::size_t j = 0; j < made.size(); ++j) {
                ASSERT_EQ(tree.Holds(made[j], bases[i], step), i == j) << "word " << w << ", bases " << i << " " << j;
            }
        }
    }
}

}  // namespace
