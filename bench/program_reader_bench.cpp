// The program text reader on generated programs of 10^3 to 10^6 instructions: classes with members
// and functions, bodies of 100 instructions with labels, locals and marker pragmas, and optionally
// a source-line text before every instruction. Each iteration resets the model and reads the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "marker_codes.h"

namespace {

constexpr int kBodyLength = 100;

std::string generate(int instructions, bool source_lines) {
    std::string text = "// generated program\n";
    const int bodies = (instructions + kBodyLength - 1) / kBodyLength;
    for (int c = 0; c < bodies; c += 10) {
        const std::string cls = "C" + std::to_string(c);
        text += "CLASSBEGIN|" + cls + "\nVAR|NORM|MEMBER|x|OOINT\nVAR|NORM|MEMBER|next|OOREF|" + cls + "\n";
        for (int f = c; f < c + 10 && f < bodies; ++f) text += "FCT|NORM|VIRT|OOINT||f" + std::to_string(f) + "||OOINT\n";
        text += "CLASSEND\n";
        for (int f = c; f < c + 10 && f < bodies; ++f) {
            text += "FCTBEGIN|NORM|VIRT|OOINT||" + cls + "::f" + std::to_string(f) + "||OOINT\nOOLOCAL|OOINT\n";
            for (int k = 0; k < kBodyLength - 1; ++k) {
                if (source_lines) text += "OOSOURCELINE|" + cls + ".cpp " + std::to_string(k) + "\n";
                switch (k % 6) {
                case 0: text += "OOLABEL|L" + std::to_string(k) + "\n"; break;
                case 1: text += "OOGETI|" + cls + "|x\n"; break;
                case 2: text += "OOCONSTI|" + std::to_string(k) + "\n"; break;
                case 3: text += "OOPRAGMA|BEG_IF|" + std::to_string(k) + "\n"; break;
                case 4: text += "OOJMPZERO|L" + std::to_string(k - 4) + "\n"; break;
                default: text += "OOADDI\n"; break;
                }
            }
            text += "FCTEND\n";
        }
    }
    return text + "END\n";
}

// One file per size, written once and removed when the program ends.
struct ProgramFiles {
    std::map<std::pair<int, bool>, std::string> paths;
    ~ProgramFiles() {
        for (const auto& [key, path] : paths) std::remove(path.c_str());
    }
};

const std::string& program_file(int instructions, bool source_lines) {
    static ProgramFiles files;
    auto& path = files.paths[{instructions, source_lines}];
    if (path.empty()) {
        path = "/tmp/qmx_program_reader_bench_" + std::to_string(instructions) + (source_lines ? "_src" : "") + ".ovs";
        const std::string text = generate(instructions, source_lines);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

void read_program(benchmark::State& state, bool source_lines) {
    init_marker_codes();
    const int n = static_cast<int>(state.range(0));
    const std::string& path = program_file(n, source_lines);
    // One untimed read first: the file is in the page cache and the allocator holds the memory, so
    // that a size measured in a single iteration is not dominated by first-touch page faults.
    OOVMSourceInfo::Reset();
    OOVMSourceInfo::SOURCEFILEREADER(path);
    for (auto _ : state) {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        OOVMSourceInfo::SOURCEFILEREADER(path);
        benchmark::DoNotOptimize(OOVMSourceInfo::Functions().size());
    }
    if (!errorcontainer_list().empty()) state.SkipWithError(errorcontainer_list().front().c_str());
    state.counters["source_texts"] = static_cast<double>(OOVMSourceInfo::sourceTexts.size());
    state.counters["per_instruction"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(n);
    OOVMSourceInfo::Reset();
}

// One body whose only instruction follows a run of n source lines: the texts join into one.
void BM_ReadRunOfSourceLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static ProgramFiles files;
    std::string& path = files.paths[{n, true}];
    if (path.empty()) {
        path = "/tmp/qmx_program_reader_bench_run_" + std::to_string(n) + ".ovs";
        std::string text = "// generated program\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\n";
        for (int k = 0; k < n; ++k) text += "OOSOURCELINE|model.cpp " + std::to_string(k) + "\n";
        text += "OORET\nFCTEND\nEND\n";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        OOVMSourceInfo::Reset();
        OOVMSourceInfo::SOURCEFILEREADER(path);
        benchmark::DoNotOptimize(OOVMSourceInfo::sourceTexts.size());
    }
    state.SetComplexityN(n);
    OOVMSourceInfo::Reset();
}

void BM_ReadProgram(benchmark::State& state) { read_program(state, false); }
void BM_ReadProgramWithSourceLines(benchmark::State& state) { read_program(state, true); }

BENCHMARK(BM_ReadProgram)->RangeMultiplier(10)->Range(1000, 1000000)->MinTime(1.0)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
// 300000 instructions, each with its own source-line text: more texts than any fixed table of 200000.
BENCHMARK(BM_ReadRunOfSourceLines)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadProgramWithSourceLines)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
