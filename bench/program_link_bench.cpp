// OOVMSourceInfo::Link on generated programs of 250 to 2000 classes: chains of 20 classes; every
// fourth class of a chain also derives from two classes that share a virtual base (a diamond); two
// members a class, one virtual function a class, a member and a static of array type. Each iteration
// reads the program afresh (not timed) and links it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "OOVMSourceInfo.h"
#include "generated_hierarchy.h"
#include "engine_errors.h"
#include "marker_codes.h"

namespace {

using bench_program::generate_hierarchy;

void BM_Link(benchmark::State& state) {
    init_marker_codes();
    const int classes = static_cast<int>(state.range(0));
    const std::string dir = std::filesystem::temp_directory_path() / ("qmx_link_bench_" + std::to_string(classes));
    std::filesystem::create_directories(dir);
    engine_working_dir_set(dir);
    const std::string path = dir + "/program.ovs";
    {
        const std::string text = generate_hierarchy(classes);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::size_t views = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        OOVMSourceInfo::SOURCEFILEREADER(path);
        state.ResumeTiming();
        OOVMSourceInfo::Link();
        views = OOVMSourceInfo::classIndexMap.size();
    }
    if (!errorcontainer_list().empty()) state.SkipWithError(errorcontainer_list().front().c_str());
    state.counters["views"] = static_cast<double>(views);
    state.SetComplexityN(static_cast<std::int64_t>(views));
    OOVMSourceInfo::Reset();
    engine_working_dir_set("");
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_Link)->RangeMultiplier(2)->Range(256, 2048)->MinTime(2.0)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
