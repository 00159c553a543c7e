// The tree control at the sizes of the project and goal trees: insert items under 500 parents,
// sort every parent's children by a callback on their data words, dump the tree, delete it.
// Each step should be linear (the sort n log n): compare the totals of the two sizes.
#include "ui_dump.h"
#include "ui_tree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kParents = 500;

void BM_TreeRoundTrip(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        qmxui::TreeControl tree(1);
        std::vector<qmxui::TreeItem> parents;
        parents.reserve(kParents);
        for (int p = 0; p < kParents; ++p) parents.push_back(tree.insert("parent " + std::to_string(p), 0, 1));
        // Children go round the parents with data words in falling order, so the sort has work.
        for (int i = 0; i < items; ++i) {
            const qmxui::TreeItem it = tree.insert("item " + std::to_string(i), 2, 2, parents[i % kParents]);
            tree.set_data(it, static_cast<std::uintptr_t>(items - i));
        }
        for (qmxui::TreeItem p : parents) {
            tree.expand(p, qmxui::Expand::Expand);
            tree.sort_children(p, [](std::uintptr_t a, std::uintptr_t b) { return a < b ? -1 : a > b ? 1 : 0; });
        }
        const std::string text = qmxui::dump(tree, qmxui::DumpOptions{false, nullptr});
        benchmark::DoNotOptimize(text.size());
        for (qmxui::TreeItem p : parents) tree.delete_item(p);
        benchmark::DoNotOptimize(tree.count());
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_TreeRoundTrip)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
