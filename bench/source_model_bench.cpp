// SourceInterface::Load of a generated entity list of 100,000 lines: alone (no model to link to)
// and against a generated model of 10,000 elements (1,000 classes with 5 operations and 4
// attributes each), which links every class and the members the model has.
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "SourceInterface.h"
#include "host_model.h"
#include "source_owner_double.h"
#include "big_source_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using bigmodel::EntityList;
using bigmodel::MakeModel;

void BM_LoadWithoutModel(benchmark::State& state) {
    for (auto _ : state) {
        SourceInterface model(nullptr);
        if (model.Load(EntityList()) != 0) std::abort();
        benchmark::DoNotOptimize(model.GetEntityCount());
    }
}
BENCHMARK(BM_LoadWithoutModel)->Unit(benchmark::kMillisecond);

void BM_LoadAgainstModel(benchmark::State& state) {
    auto host = MakeModel();
    QMX2RhapsodyInterface facade(host->application());
    SetRhapsodyInterface(&facade);
    std::size_t linked = 0;
    host->hooks().resetCounts();
    for (auto _ : state) {
        SourceOwnerDouble owner;
        owner.configuration = host->find<IRPConfiguration>("Exe::Cfg", "Configuration");
        if (owner.model.Load(EntityList()) != 0) std::abort();
        linked = 0;
        for (const auto& [key, entity] : owner.model.GetEntities()) linked += entity->linkedToModel ? 1 : 0;
    }
    SetRhapsodyInterface(nullptr);
    // 1,000 classes, 5,000 routines, 5,000 of their arguments and 4,000 variables.
    state.counters["linked"] = static_cast<double>(linked);
    state.counters["host_calls"] = static_cast<double>(host->hooks().totalCalls());
    state.counters["getName"] = static_cast<double>(host->hooks().callCount("getName"));
}
BENCHMARK(BM_LoadAgainstModel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
