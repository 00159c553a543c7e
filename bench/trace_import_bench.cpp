// The import of a run's results: 1,000 traces of 1,000 engine records each (stimuli with their
// returns, one argument each, against a source model that knows the routines), converted into
// traces.xml, saved and loaded again. Reports engine records per second.
#include "CPPTraceTransform.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 1000;
// Must stay even: WriteRun writes an MC and MR pair per step, so 1000 records come from 500 steps.
constexpr int kRecords = 1000;
constexpr int kRoutines = 20;

// Answers yes only to the question about observed objects; the class and operation queries all get
// no.
class NoInterface : public CPPWriteIfaceView {
public:
    bool IsRelayClass(const std::string&) const override { return false; }
    bool IsEventClass(const std::string&) const override { return false; }
    bool IsObservedObject(const std::string&, int) const override { return true; }
    bool IsObservedOperation(const std::string&, int, const std::string&) const override { return false; }
    bool IsSelectedGlobalOperation(const std::string&) const override { return false; }
};

// Stands in for coverage data with null lookups and a mapping that does nothing, so test cases can
// come only from the goal maps given to the transform.
class NoCoverage : public CPPCoverageView {
public:
    QMXTestCase* GetTestCaseOfGoal(int) override { return nullptr; }
    CPPCovSetView* GetSetOfGoal(int) override { return nullptr; }
    void MapGoalLineToTrace(const std::string&, const std::string&) override {}
};

// The working folder: the result file, one goal file and one trace file per goal.
void WriteRun(const std::string& work) {
    // Also creates the parent folder, which BM_ImportRun needs later when it writes Tovari.txt
    // there.
    fs::create_directories(work);
    std::ofstream results(work + "/TestVectors.QMX");
    for (int t = 0; t < kTraces; ++t) {
        const std::string n = std::to_string(t);
        results << "State s" << n << "\n" << work << "/g" << n << ".txt\n" << work << "/t" << n << ".txt\n";
        std::ofstream(work + "/g" + n + ".txt") << "s" << n << "\nEND\n";
        std::ofstream trace(work + "/t" + n + ".txt");
        for (int r = 0; r < kRecords / 2; ++r) {
            // Step 23 calls A::op3#3#, which has to equal the OOVMNAME of a routine in the source
            // list; both sides take their numbers from kRoutines.
            const std::string call = "A::op" + std::to_string(r % kRoutines) + "#" + std::to_string(r % kRoutines) + "#";
            // The string argument holds a comma inside its quotes, so splitting at every comma
            // would yield three pieces instead of two.
            trace << "MC|OMThreadEnv[1]|A[1]|" << call << "(int$" << r << ",OMString$\"x,y\")\n";
            trace << "MR|OMThreadEnv[1]|A[1]|" << call << "(int$" << r << ",OMString$\"x,y\")|int$" << r << "\n";
        }
        trace << "END\n";
    }
    results << "END\n";
    std::ofstream(work + "/TestVectors.QMX.cov") << "END\n";
}

void BM_ImportRun(benchmark::State& state) {
    const std::string base = (fs::temp_directory_path() / ("qmx_import_bench_" + std::to_string(getpid()))).string();
    const std::string data = base + "/Big_QMX";
    const std::string work = base + "/Big_QMX.tmp";
    WriteRun(work);
    std::string source;
    for (int i = 0; i < kRoutines; ++i) {
        const std::string n = std::to_string(i);
        source += "ROUTINE \";;A;;op" + n + "\" r" + n + " FILE \"/gen/A.h\" LINE " + n +
                  " IN ;;A public DEFINED PNAMES( x s ) TNAMES( int int char* ) CNAMES( \"int\" \"int\" \"char *\" ) "
                  "IDENT A::op" + n + "(int,char*)  OOVMNAME A::op" + n + "#" + n + "#\n";
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it below.
    std::ofstream(base + "/Tovari.txt") << source;

    auto root = std::make_unique<QMXMain>();
    root->SKIP_LONG_TRACES = false;
    GetQMXApp()->SetWorkingDir(data);
    GetQMXApp()->SetProjectDir(base + "/");
    // The application gets a plain pointer while root keeps ownership, hence the reset to null
    // after root is destroyed.
    GetQMXApp()->SetQMXMain(root.get());
    auto* component = new QMXComponent("C", "P::A", "/QMX_Comp0/.");
    root->InsertObject(nullptr, component);
    component->GetSourceInterface()->Load(base + "/Tovari.txt");
    auto* configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    root->InsertObject(component, configuration);
    CPPGoalMap first;
    std::vector<std::unique_ptr<QMXTestCase>> testCases;
    for (int t = 0; t < kTraces; ++t) {
        testCases.push_back(std::make_unique<QMXTestCase>());
        // The key must match the state line WriteRun puts in the result file, such as State s0.
        // The map holds plain pointers, so testCases has to outlive the transform.
        first["State s" + std::to_string(t)] = testCases.back().get();
    }
    CPPGoalMap second;
    NoInterface iface;
    NoCoverage coverage;

    for (auto _ : state) {
        CPPTraceTransform transform(configuration, &first, &second, nullptr, 0, &iface);
        transform.TransformTraces(&coverage, work);
    }
    // The value is the work of one iteration, 1000 * 1000 records; the flag scales it by the
    // iterations and divides by the time, so 2 seconds would show 500,000 per second.
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kTraces) * kRecords, benchmark::Counter::kIsIterationInvariantRate);
    testCases.clear();
    root.reset();
    GetQMXApp()->SetQMXMain(nullptr);
    fs::remove_all(base);
}
// Runs once because nothing in the loop puts the test cases or the project back to their initial
// state. UseRealTime bases the rate on wall time, which includes waiting for the disk.
BENCHMARK(BM_ImportRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
