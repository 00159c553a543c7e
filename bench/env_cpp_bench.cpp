// Writing Env.cpp (with its Interface.cpp) for 2,000 and 20,000 interface entries over a generated
// program of 50,000 functions, beside reading the same interface file. The ratio of the two should
// not grow with the number of entries: the writer looks each operation up in an index, not by a
// walk over every function.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_cpp_writers.h"
#include "marker_codes.h"

namespace {

constexpr int kClasses = 2000;
constexpr int kFunctionsPerClass = 25;
constexpr int kEntriesPerClass = 10;

const std::string kFolder = "/tmp/qmx_env_cpp_bench";

// Removes the generated files when the program ends.
struct FolderCleanup {
    ~FolderCleanup() { std::filesystem::remove_all(kFolder); }
} cleanup;

std::string op_name(int f) { return "op" + std::to_string(f) + "#\";;op" + std::to_string(f) + "\".\"void\"#"; }

// Classes C0 ... with 25 operations each, taking an integer and a string.
void load_program() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    std::filesystem::create_directories(kFolder);
    std::string text = "// generated program\n";
    for (int c = 0; c < kClasses; ++c) {
        const std::string k = "C" + std::to_string(c);
        text += "CLASSBEGIN|" + k + "\nVAR|NORM|MEMBER|x|OOINT\n";
        for (int f = 0; f < kFunctionsPerClass; ++f) text += "FCT|NORM|MEMBER|OOVOID||" + op_name(f) + "||OOINT||OMString\n";
        text += "CLASSEND\n";
        for (int f = 0; f < kFunctionsPerClass; ++f)
            text += "FCTBEGIN|NORM|MEMBER|OOVOID||" + k + "::" + op_name(f) + "||OOINT||OMString\nOORET\nFCTEND\n";
    }
    text += "END\n";
    const std::string path = kFolder + "/program.ovs";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    engine_working_dir_set(kFolder);
    init_marker_codes();
    OOVMSourceInfo::SOURCEFILEREADER(path);
}

// An interface of entries / kEntriesPerClass classes, each entry with bounds for its integer and
// values for its string.
const std::string& interface_file(int entries) {
    static std::map<int, std::string> paths;
    std::string& path = paths[entries];
    if (!path.empty()) return path;
    path = kFolder + "/interface" + std::to_string(entries) + ".QMX";
    std::string text;
    for (int c = 0; c < entries / kEntriesPerClass; ++c) {
        text += "CLASSBEGIN\nC" + std::to_string(c) + "\n";
        for (int e = 0; e < kEntriesPerClass; ++e) {
            text += "OPBEGIN\n" + op_name(e) + "\nPARALIMITSBEGIN\n0\n10\n-\nPARAVALSBEGIN\nopen\nshut\nPARAVALSEND\nOPEND\n";
        }
        text += "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\n";
    }
    text += "END\n";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

void BM_WriteEnvCpp(benchmark::State& state) {
    load_program();
    InterfaceDescription d;
    env_read_interface_file(interface_file(static_cast<int>(state.range(0))), d);
    for (auto _ : state) env_write_env_cpp(kFolder + "/ovs.QMX", &d);
}
BENCHMARK(BM_WriteEnvCpp)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReadInterfaceFile(benchmark::State& state) {
    load_program();
    const std::string& path = interface_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        InterfaceDescription d;
        env_read_interface_file(path, d);
        benchmark::DoNotOptimize(d.classEntries.size());
    }
}
BENCHMARK(BM_ReadInterfaceFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
