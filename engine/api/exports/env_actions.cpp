// The environment exports: each deletes anaerrors.txt, runs its environment driver (which loads
// the program, reads the provided interface and writes the environment beside the program file)
// and succeeds when no analysis errors are left: anaerrors.txt written and shorter than 6 bytes.
#include "action_exports.h"

#include "env_drivers.h"
#include "program_setup.h"
#include "test_preparation.h"

namespace {

std::int32_t run(bool (*driver)()) {
    remove_anaerrors_file();
    const bool written = driver();
    return written && check_analysis_errors() == 0 ? 1 : 0;
}

}  // namespace

std::int32_t generateEnv() { return run(generate_env_files); }
std::int32_t generateMacroEnv() { return run(generate_macro_env_files); }
std::int32_t generatePrefixTraceEnv() { return run(generate_prefix_trace_env_files); }
std::int32_t generatePrefixTracesEnv() { return run(generate_prefix_traces_env_files); }
std::int32_t generateTraceEnv() { return run(generate_trace_env_files); }
