// The preparation of a run on one goal with a generated environment (see specific_preparation.h).
#include "specific_preparation.h"

#include <set>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_drivers.h"
#include "env_program_analysis.h"
#include "machine_layout.h"
#include "program_setup.h"
#include "sarnol_options.h"
#include "test_preparation.h"

namespace {

using S = OOVMSourceInfo;

ProgramReadHook read_hook = nullptr;

void read_program_text(const std::string& path) {
    if (read_hook != nullptr) read_hook(path);
    S::SOURCEFILEREADER(path);
}

// The suffix of a marker path ("asg"), which its class program's path does not have.
constexpr std::size_t kMarkerSuffix = 3;

}  // namespace

void specific_program_read_hook_set(ProgramReadHook hook) { read_hook = hook; }

bool prepare_specific_program() {
    const std::string program = sarnol_options.ovsFile.str();
    reset_engine();
    if (!machine_layout_report_error()) return errorcontainer_dump(anaerrors_path());
    for (const std::string& path : {omvex_ovs_path(), osthreadmain_ovs_path(), osmain_ovs_path(), stdlib_ovs_path(),
                                    program, interface_ovs_path(program), env_ovs_path(program)}) {
        read_program_text(path);
    }
    std::set<std::string> markers;
    env_find_asg_files(engine_working_dir(), markers);
    for (const std::string& marker : markers) {
        // A name too short to have the suffix names no class program.
        if (marker.size() < kMarkerSuffix) continue;
        read_program_text(marker.substr(0, marker.size() - kMarkerSuffix) + ".ovs");
    }
    S::Link();
    bool written = errorcontainer_dump(anaerrors_path());
    S::SetupOOVM();
    if (sarnol_options.checkCode != 0 && !errorcontainer_list().empty()) written = errorcontainer_dump(anaerrors_path());
    env_compute_relevance();
    return written;
}

std::int32_t prepare_specific_test_generation(const char* goal) {
    sarnol_run_state.stopFlag.store(0, std::memory_order_relaxed);
    remove_anaerrors_file();
    if (!derive_missing_interface_file() || check_analysis_errors() != 0) return 0;
    if (!generate_env_files() || check_analysis_errors() != 0) return 0;
    if (!prepare_specific_program() || check_analysis_errors() != 0) return 0;
    sarnol_heuristic_goal = goal;  // a copy; null leaves no goal text
    sarnol_run_state.testGoalCount.store(1, std::memory_order_relaxed);
    return 1;
}
