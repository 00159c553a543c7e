// The test-model library's paths that grow with the model.
#include "VNPNames.h"
#include "VNPSort.h"
#include "VNPXml.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

namespace {

// Already sorted names, as the test cases of a context usually are ("qmx_tc_001", ...): the worst
// case of the last-element pivot.
std::vector<std::string> sortedNames(std::size_t n) {
    std::vector<std::string> names;
    char buffer[32];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buffer, sizeof buffer, "qmx_tc_%06zu", i);
        names.push_back(buffer);
    }
    return names;
}

void BM_SortVectorSortedNamesCaseInsensitive(benchmark::State& state) {
    const std::vector<std::string> input = sortedNames(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<const std::string*> v;
        for (const std::string& s : input)
            v.push_back(&s);
        VNPADT::Sort_vector(v.begin(), v.end(), [](const std::string* a, const std::string* b) {
            return VNPADT::isLessIgnoringCase(a->c_str(), b->c_str());
        });
        benchmark::DoNotOptimize(v.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortVectorSortedNamesCaseInsensitive)->Arg(2000)->Arg(20000)->Complexity();

void BM_SortVectorSortedNamesNatural(benchmark::State& state) {
    const std::vector<std::string> input = sortedNames(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<const std::string*> v;
        for (const std::string& s : input)
            v.push_back(&s);
        VNPADT::Sort_vector(v.begin(), v.end(), [](const std::string* a, const std::string* b) {
            return VNPADT::compareNaturalWithMode(*a, *b, 2);
        });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_SortVectorSortedNamesNatural)->Arg(2000);

// A list role written sorted, such as the variables typed by one classifier, in reverse order:
// the selection sort of lists must not cost n*n/2 comparisons.
void BM_SortListReversedNamesCaseInsensitive(benchmark::State& state) {
    const std::vector<std::string> input = sortedNames(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::list<const std::string*> l;
        for (const std::string& s : input)
            l.push_front(&s);
        VNPADT::Sort_vector(l.begin(), l.end(), [](const std::string* a, const std::string* b) {
            return VNPADT::isLessIgnoringCase(a->c_str(), b->c_str());
        });
        benchmark::DoNotOptimize(l.front());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortListReversedNamesCaseInsensitive)->Arg(2000)->Arg(20000)->Complexity();

// One id lookup per referenced element: constant time however many ids exist.
void BM_XmlIdLookup(benchmark::State& state) {
    std::vector<int> elements(static_cast<std::size_t>(state.range(0)));
    for (int& e : elements)
        VNPADT::getXmlId(&e);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VNPADT::getXmlId(&elements[i]));
        i = (i + 7919) % elements.size();
    }
}
BENCHMARK(BM_XmlIdLookup)->Arg(1000)->Arg(100000);

} // namespace
