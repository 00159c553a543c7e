// Set-up and flattening (OOVMSourceInfo::SetupOOVM) of the generated program of the link benchmark
// (2,000 classes), and init_oovm_machine on the installed conf.ovm. Each SetupOOVM iteration
// reads and links the program afresh, untimed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "OOVMSourceInfo.h"
#include "generated_hierarchy.h"
#include "engine_errors.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "marker_codes.h"

namespace {

using bench_program::generate_hierarchy;

// A static routine whose body is a single OORET, in the text form the source reader takes.
const char kSetup[] = "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\nOORET\nFCTEND\n";

void BM_SetupOOVM(benchmark::State& state) {
    // The install directory is set before machine_init, and the working directory before the
    // program is read.
    engine_install_dir_set(QMX_INSTALL_DATA);
    if (!machine_init()) {
        state.SkipWithError("machine set-up failed");
        return;
    }
    const int classes = static_cast<int>(state.range(0));
    const std::string dir = std::filesystem::temp_directory_path() / ("qmx_setup_bench_" + std::to_string(classes));
    std::filesystem::create_directories(dir);
    engine_working_dir_set(dir);
    const std::string path = dir + "/program.ovs";
    {
        std::string text = generate_hierarchy(classes);
        // Splices the routine in ahead of the last four characters, so the generated ending stays
        // at the end of the file. The text must have at least four characters, or the position
        // wraps around and insert throws.
        text.insert(text.size() - 4, kSetup);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Drops what the previous pass read and linked, so every pass sets up the same program
        // from the start.
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        OOVMSourceInfo::SOURCEFILEREADER(path);
        OOVMSourceInfo::Link();
        state.ResumeTiming();
        OOVMSourceInfo::SetupOOVM();
    }
    // The error list is emptied in each pass, so this reports errors of the last pass only.
    if (!errorcontainer_list().empty()) state.SkipWithError(errorcontainer_list().front().c_str());
    // Read before the Reset that follows.
    state.counters["pcs"] = OOVMSourceInfo::ProgramLength;
    OOVMSourceInfo::Reset();
    engine_working_dir_set("");
    std::filesystem::remove_all(dir);
}

void BM_InitMachine(benchmark::State& state) {
    engine_install_dir_set(QMX_INSTALL_DATA);
    // An empty result means the layout was accepted.
    if (!machine_layout_init().empty()) {
        state.SkipWithError("layout");
        return;
    }
    for (auto _ : state) init_oovm_machine();
    state.counters["words"] = OOVMMEMORYSIZE;
}

}  // namespace

// The iteration count is fixed because the untimed reading and linking would not count towards the
// library's minimum time, and a count chosen from the timed part alone could make the run very
// long.
BENCHMARK(BM_SetupOOVM)->Arg(2000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitMachine)->Iterations(10)->Unit(benchmark::kMillisecond);
