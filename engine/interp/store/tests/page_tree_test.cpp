// Tests of the interned page trees: equal words give equal roots and only equal words do, over
// random changes that place new pages (so the tree grows levels) and return words to zero.
#include "page_tree.h"

#include <gtest/gtest.h>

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
    const std::int32_t addresses[] = {0, 1, 3, 17, 40, 41, 100, 2000, 2015, 2016, 3333, 4999};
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
        const Root base_root = base;
        const Root r = tree.Apply(base_root, changes);
        ASSERT_NE(r.id, page_tree::kNoRoot);
        EXPECT_EQ(r.level, tree.Level());
        for (const auto& [other, otherWords] : states) {
            const bool sameRoot = tree.Lift(other) == tree.Lift(r);
            ASSERT_EQ(sameRoot, otherWords == next) << "step " << k;
            equalRoots += sameRoot ? 1 : 0;
        }
        if (states.size() < 400) states.emplace_back(r, next);
    }
    EXPECT_GT(equalRoots, 1000);
    EXPECT_GT(tree.Level(), startLevel);
    // A base without a root gives none.
    std::vector<WordChange> none{{0, 1}};
    EXPECT_EQ(tree.Apply(Root{}, none).id, page_tree::kNoRoot);
}

}  // namespace
