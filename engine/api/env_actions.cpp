// The environment exports: each loads the program named by the program-file option with the
// harness program, reads the provided interface and writes its C++ environment beside the
// program file (Interface.cpp, then Env.cpp).
#include "action_exports.h"

#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_cpp_writers.h"
#include "env_interface.h"
#include "machine_setup.h"
#include "program_setup.h"
#include "sarnol_options.h"
#include "test_preparation.h"

namespace {

using EnvWriter = void (*)(std::string prefix, const InterfaceDescription* description);

std::int32_t generate(EnvWriter write) {
    remove_anaerrors_file();
    reset_program();
    const std::string program = sarnol_options.ovsFile.str();
    // The library first, as the preparation reads them (see read_link_setup).
    OOVMSourceInfo::SOURCEFILEREADER(omvex_ovs_path());
    OOVMSourceInfo::SOURCEFILEREADER(program);
    OOVMSourceInfo::Link();
    // A file that cannot be written cannot tell the outcome: the export fails then.
    const bool written = errorcontainer_dump(anaerrors_path());
    InterfaceDescription description;
    env_read_interface_file(sarnol_options.inputFile.str(), description);
    write(program, &description);
    return written && check_analysis_errors() == 0 ? 1 : 0;
}

}  // namespace

std::int32_t generateEnv() { return generate(env_generate_env); }
std::int32_t generateMacroEnv() { return generate(env_write_macro_env_cpp); }
std::int32_t generatePrefixTraceEnv() { return generate(env_write_prefix_trace_env_cpp); }
std::int32_t generatePrefixTracesEnv() { return generate(env_write_prefix_traces_env_cpp); }
std::int32_t generateTraceEnv() { return generate(env_write_trace_env_cpp); }
