// The patch for interface objects over a generated program text of 10^6 lines with 1,000
// interface classes, beside a plain copy of the same file through read_line and fputs. The patch
// should stay within 1.5 times the copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "env_program_patch.h"
#include "read_line.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kInterfaceClasses = 1000;
constexpr int kBodyLength = 18;

// Classes C0, C1, ...; the even ones up to 2 * kInterfaceClasses are interface classes. Each class
// has a constructor, a virtual destructor and member functions of kBodyLength instructions.
std::string generate() {
    std::string text = "// generated program\n";
    int lines = 1;
    for (int c = 0; lines < kLines; ++c) {
        const std::string k = "C" + std::to_string(c);
        text += "CLASSBEGIN|" + k + "\nVAR|NORM|MEMBER|x|OOINT\nCLASSEND\n";
        text += "FCTBEGIN|NORM|MEMBER|OOVOID||" + k + "::" + k + "#\";;" + k + ";;" + k + "\".\"void\"#||OOVOID\n";
        text += "OOLOADI|LOC_0\nOOCONSTI|0\nOOPUTI|" + k + "|x\nOORET\nFCTEND\n";
        text += "FCTBEGIN|NORM|VIRT|OOVOID||" + k + "::~DESTRUCTOR#\";;" + k + ";;~" + k + "\".\"void\"#||OOVOID\nOORET\nFCTEND\n";
        lines += 12;
        for (int f = 0; f < 5 && lines < kLines; ++f) {
            text += "FCTBEGIN|NORM|VIRT|OOINT||" + k + "::f" + std::to_string(f) + "#\"f\"#||OOINT\n";
            for (int i = 0; i < kBodyLength; ++i) text += i % 2 ? "OOADDI\n" : "OOLOADI|a_1\n";
            text += "OORETI\nFCTEND\n";
            lines += kBodyLength + 3;
        }
    }
    return text + "END\n";
}

struct Files {
    std::string pristine = "/tmp/qmx_env_patch_bench_pristine.ovs";
    std::string work = "/tmp/qmx_env_patch_bench.ovs";
    Files() {
        const std::string text = generate();
        std::FILE* f = std::fopen(pristine.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ~Files() {
        std::remove(pristine.c_str());
        std::remove(work.c_str());
        std::remove((work + ".tmp").c_str());
    }
};

const Files& files() {
    static Files f;
    return f;
}

void restore(benchmark::State& state) {
    state.PauseTiming();
    std::filesystem::copy_file(files().pristine, files().work, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
}

void BM_PatchProgram(benchmark::State& state) {
    InterfaceDescription d;
    for (int c = 0; c < 2 * kInterfaceClasses; c += 2) {
        const std::string k = "C" + std::to_string(c);
        d.classEntries[k] = std::make_shared<InterfaceEntryList>();
        d.classObjects[k] = std::make_shared<InterfaceObjectSet>();
    }
    for (auto _ : state) {
        restore(state);
        benchmark::DoNotOptimize(env_patch_program_file(files().work, d));
    }
}
BENCHMARK(BM_PatchProgram)->Unit(benchmark::kMillisecond);

// The same file copied line by line through read_line and fputs, then renamed over the original.
void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        restore(state);
        std::FILE* in = std::fopen(files().work.c_str(), "r");
        const std::string tmp = files().work + ".tmp";
        std::FILE* out = std::fopen(tmp.c_str(), "w");
        for (std::string line = read_line(in); line != "END"; line = read_line(in)) {
            std::fputs(line.c_str(), out);
            std::fputc('\n', out);
        }
        std::fputs("END\n", out);
        std::fclose(out);
        std::fclose(in);
        std::rename(tmp.c_str(), files().work.c_str());
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
