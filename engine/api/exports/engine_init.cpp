#include "engine_init.h"

#include <mutex>
#include <shared_mutex>

#include "OOVMSourceInfo.h"
#include "goal_checks.h"
#include "handler_hooks.h"
#include "interp_reset.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "program_setup.h"
#include "random_streams.h"
#include "result_dump.h"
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
    run_end_hooks.writeExitFileReason = &write_exit_file_reason;
    install_symbolic_halves();
    return machine_init(confPath);
}

std::int32_t initDll() {
    // Every load (the debugger window's, the searches', the environment analyses') resets the
    // interpreter together with the program.
    reset_program_hook_set(&reset_interpreter_for_load);
    engine_machine_init();
    install_goal_checks();
    install_result_writers();
    rng1_seed(23);
    return 1;
}

const char* get_currentsourceline() {
    thread_local std::string line;
    line = current_source_line();
    return line.c_str();
}

namespace {
DebugWindowHooks debug_window_hooks;
}

void debug_window_hooks_set(DebugWindowHooks hooks) { debug_window_hooks = hooks; }

std::int32_t OOVMPluginInit() {
    initDll();
    if (debug_window_hooks.create != nullptr) debug_window_hooks.create();
    return 1;
}

std::int32_t OOVMPluginInvokeItem(std::int32_t item) {
    if (item == 101 && debug_window_hooks.show != nullptr) debug_window_hooks.show();
    return 1;
}

std::int32_t OOVMPluginAnimationStarted() { return 1; }
std::int32_t OOVMPluginAnimationStopped() { return 1; }
std::int32_t OOVMPluginCleanup() { return 1; }
std::int32_t OOVMSavingProject() { return 1; }
