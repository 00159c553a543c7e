// The export's reduction of trace handles by compare string: N handles whose compare strings are
// paths of up to 12 steps through a tree of goals, so that many are prefixes of others (a
// quarter of them fold), with two goals each. Reports handles per second.
#include "QMXMain.h"
#include "QMXTrace.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<QMXTrace*> MakeHandles(int count) {
    std::vector<QMXTrace*> list;
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) {
        auto* trace = new QMXTrace(nullptr, "Conf.trace" + std::to_string(i));
        std::string compare;
        if (!made.empty() && next(4) == 0) {
            // A prefix of an earlier one.
            const std::string& longer = made[next(static_cast<unsigned>(made.size()))];
            compare = longer.substr(0, longer.rfind('|') == std::string::npos ? longer.size() : longer.rfind('|'));
        } else {
            compare = "Conf";
            for (unsigned steps = 1 + next(12); steps > 0; --steps)
                compare += "|State s" + std::to_string(next(8)) + ".cond = " + std::to_string(next(50));
        }
        made.push_back(compare);
        trace->compareString = compare;
        trace->goalList = "State g" + std::to_string(i) + "|Transition t" + std::to_string(i % 97);
        list.push_back(trace);
    }
    return list;
}

void BM_ReduceTracesByCompareString(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QMXTrace*> list = MakeHandles(count);
        state.ResumeTiming();
        QMXMain::ReduceTracesByCompareString(list);
        benchmark::DoNotOptimize(list.data());
        state.PauseTiming();
        QMXMain::DeleteObjects(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReduceTracesByCompareString)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
