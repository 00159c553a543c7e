// MarkGoalReached over every goal of a 12-condition decision (4,096 goals), ReadConditionList over
// N generated sections (a third each bool, routine and switch), and GetGoalsText over N goals.
// Files are written to a temporary folder.
#include "CPPCoverage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both file-based benchmarks share this folder and delete it when they finish, so each must call
// this again before it writes.
std::string Folder() {
    const fs::path folder = fs::temp_directory_path() / ("qmx_coverage_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder.string();
}

// Goal numbers are sums of the weights of the conditions, so the weights must be distinct powers
// of two: then 0 to 2^n - 1 name each combination once. Three conditions give the spec
// 0+1*c0+2*c1+4*c2 and the expression c0 || c1 && c2.
void MarkAllGoals(benchmark::State& state) {
    const int conditions = static_cast<int>(state.range(0));
    std::string spec = "0";
    std::string expression;
    for (int i = 0; i < conditions; ++i) {
        const std::string name = "c" + std::to_string(i);
        spec += "+" + std::to_string(1 << i) + "*" + name;
        expression += (i == 0 ? "" : i % 2 == 0 ? " && " : " || ") + name;
    }
    for (auto _ : state) {
        // Built anew in each iteration so that marking starts with no goal reached; the timing
        // therefore includes the construction.
        CPPCovBoolSet set(spec, expression, "f.cpp", 1, "A", "f", "", "", "id");
        for (int goal = 0; goal < (1 << conditions); ++goal) set.MarkGoalReached(goal);
        benchmark::DoNotOptimize(set.GetReachedLevel());
    }
    state.counters["goals"] = 1 << conditions;
}
BENCHMARK(MarkAllGoals)->Arg(12)->Unit(benchmark::kMillisecond);

void ReadConditions(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::string folder = Folder();
    const std::string source = folder + "/A.cpp";
    {
        // The inner block closes the stream, so the text is on disk before the timed loop reads
        // it. Section i refers to line i + 1, which this file must contain.
        std::ofstream out(source);
        for (int line = 1; line <= sections + 2; ++line) out << "    if (a && (b || c)) { switch (m) { case X: }\n";
    }
    const std::string list = folder + "/cep_" + std::to_string(sections) + ".txt";
    {
        std::ofstream out(list);
        int goal = 1;
        for (int i = 0; i < sections; ++i) {
            const int line = i + 1;
            switch (i % 3) {
            case 0:
                out << "begin bool\nstart:\n" << source << "\n" << line << "\n9\nu\nu\nu\nu\nu\nu\n" << line
                    << "\n30\nid\nf:run c:A\ncond=" << goal << "+1*a+2*b+4*c\nexpr=a && (b || c)\nu\nend bool\n";
                // Three conditions weighted 1, 2 and 4 take eight goal numbers from the base on,
                // while the other kinds take one. The numbers run 1 to 8 for the first bool
                // section, 9 for the routine, 10 for the switch, and the next bool starts at 11.
                goal += 8;
                break;
            case 1:
                out << "begin routine\n" << source << "\n" << line << "\nu\nid\nf:run c:A\ncond=" << goal++ << "\n";
                break;
            default:
                out << "begin switch\nu\n" << source << "\n" << line << "\n31\nu\nu\n" << line << "\n40\n"
                    << "case:\n" << line << "\n35\nid\nf:run c:A\ncond=" << goal++ << "\nend switch\n";
                break;
            }
        }
    }
    for (auto _ : state) {
        // A new object for each iteration keeps the sections of earlier reads from adding to the
        // measured work.
        CPPCoverage coverage(nullptr, folder);
        benchmark::DoNotOptimize(coverage.ReadConditionList(list));
    }
    state.counters["sections"] = sections;
    fs::remove_all(folder);
}
BENCHMARK(ReadConditions)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void GoalsText(benchmark::State& state) {
    const int goals = static_cast<int>(state.range(0));
    const std::string folder = Folder();
    const std::string list = folder + "/goals.txt";
    {
        std::ofstream out(list);
        for (int goal = 1; goal <= goals; ++goal)
            out << "begin routine\nf.cpp\n1\nu\nid\nf:run c:A\ncond=" << goal << "\n";
    }
    CPPCoverage coverage(nullptr, folder);
    // The list is read once, outside the loop, so only the building of the goals text is timed.
    coverage.ReadConditionList(list);
    for (auto _ : state) benchmark::DoNotOptimize(coverage.GetGoalsText());
    state.counters["goals"] = goals;
    fs::remove_all(folder);
}
BENCHMARK(GoalsText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
