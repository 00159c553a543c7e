#include "engine_init.h"

#include <mutex>
#include <shared_mutex>

#include "OOVMSourceInfo.h"
#include "goal_checks.h"
#include "handler_hooks.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "program_setup.h"
#include "random_streams.h"
#include "status_files.h"

namespace {

// May run on the thread that stops a run while the engine's thread loads a program: a load in
// progress has no current line.
std::string current_source_line() {
    const std::shared_lock<std::shared_mutex> tables(OOVMSourceInfo::tablesMutex, std::try_to_lock);
    if (!tables.owns_lock()) return "UNKNOWN";
    return source_line_of_pc(OOVMInterpreter::pc);
}

}  // namespace

bool engine_machine_init(const std::string& confPath) {
    status_files_source_line_provider_set(current_source_line);
    run_end_hooks.writeExitFile = &write_exit_file;
    install_symbolic_halves();
    return machine_init(confPath);
}

std::int32_t initDll() {
    engine_machine_init();
    install_goal_checks();
    rng1_seed(23);
    return 1;
}
