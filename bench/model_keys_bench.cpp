// Resolves every state and transition key of a generated statechart of 500 states: 50 top-level
// states, each with a sub-statechart of 9 states, and a transition into every state.
#include "QMX2RhapsodyInterface.h"
#include "host_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTop = 50;
// Sizes the inner level without its ROOT: 50 top states plus 50 * 9 inner ones give the 500
// states, and 50 * 9 inner plus 50 top-level transitions give 500 transitions.
constexpr int kInner = 9;

std::shared_ptr<qmxhost::HostModel> MakeModel() {
    std::string text = "<?xml version=\"1.0\"?>\n<hostmodel version=\"1\">\n<Project name=\"Big\">\n"
                       "<Package name=\"P\"><Class name=\"C\"><Statechart name=\"sc\">"
                       "<State name=\"ROOT\">\n";
    for (int t = 0; t < kTop; ++t) {
        std::string top = "T" + std::to_string(t);
        text += "<State name=\"" + top + "\"><Statechart name=\"sub\"><State name=\"ROOT\">";
        for (int i = 0; i < kInner; ++i) {
            std::string inner = "S" + std::to_string(i);
            text += "<State name=\"" + inner + "\"/>";
            // The paths leave out the ROOT of the sub-statechart: T3_S4 runs from ROOT.T3.S0 to
            // ROOT.T3.S4. For i = 0 it is a self-transition on S0.
            text += "<Transition name=\"" + top + "_" + inner + "\" from=\"ROOT." + top + ".S0\" to=\"ROOT." +
                    top + "." + inner + "\"/>";
        }
        text += "</State></Statechart></State>\n";
        // Every top-level transition leaves T0, so toT0 is a self-transition too.
        text += "<Transition name=\"to" + top + "\" from=\"ROOT.T0\" to=\"ROOT." + top + "\"/>\n";
    }
    text += "</State></Statechart></Class></Package>\n</Project>\n</hostmodel>\n";
    std::string error;
    auto model = qmxhost::HostModel::loadText(text, "big", &error);
    if (!model)
        std::abort();
    return model;
}

struct Fixture {
    // Must stay declared before the facade, whose initializer calls application() on it.
    std::shared_ptr<qmxhost::HostModel> model = MakeModel();
    QMX2RhapsodyInterface facade{model->application()};
    std::vector<std::string> keys;

    // Collects the state keys, then the transition keys, once, so the timed loop pays for
    // resolving keys and not for building them.
    Fixture() {
        std::shared_ptr<IRPStatechart> chart;
        model->find<IRPModelElement>("P::C")->getStatechart(&chart);
        auto element = RPQuery<IRPModelElement>(chart);
        for (const auto& e : facade.GetStatechartStates(element))
            keys.push_back(facade.GetElementKey(e));
        for (const auto& e : facade.GetStatechartTransitions(element))
            keys.push_back(facade.GetElementKey(e));
    }
};

void BM_ResolveStateAndTransitionKeys(benchmark::State& state) {
    // Built on the first call only, since the library may call this function several times while
    // it settles the iteration count.
    static Fixture f;
    for (auto _ : state) {
        int found = 0;
        // The comparison binds tighter than +=, so each key that resolves adds 1.
        for (const auto& key : f.keys)
            found += f.facade.FindElementByKey(key) != nullptr;
        if (found != static_cast<int>(f.keys.size()))
            state.SkipWithError("a key did not resolve");
        benchmark::DoNotOptimize(found);
    }
    state.counters["keys"] = static_cast<double>(f.keys.size());
}
BENCHMARK(BM_ResolveStateAndTransitionKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
