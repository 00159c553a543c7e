// The drivers of environment generation and the derivation of a missing interface description.
#include "env_drivers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_cpp_writers.h"
#include "env_interface.h"
#include "env_program_analysis.h"
#include "env_program_load.h"
#include "sarnol_options.h"
#include "test_preparation.h"

namespace {

using EnvWriter = void (*)(std::string prefix, const InterfaceDescription* description);

bool generate_with(EnvWriter write) {
    const std::string program = sarnol_options.ovsFile.str();
    const std::string input = sarnol_options.inputFile.str();
    const std::vector<std::string> programs = {program};
    InterfaceDescription description;
    reset_engine();
    // The library first, as the preparation reads them (see read_link_setup).
    OOVMSourceInfo::SOURCEFILEREADER(omvex_ovs_path());
    for (const std::string& file : programs) OOVMSourceInfo::SOURCEFILEREADER(file);
    OOVMSourceInfo::Link();
    const bool written = errorcontainer_dump(anaerrors_path());
    env_read_interface_file(input, description);
    const std::size_t messages = errorcontainer_list().size();
    write(program, &description);
    // A file that could not be written (or was refused) is a failed generation, in anaerrors.txt.
    if (errorcontainer_list().size() > messages) {
        errorcontainer_dump(anaerrors_path());
        return false;
    }
    return written;
}

}  // namespace

bool generate_env_files() { return generate_with(env_generate_env); }
bool generate_macro_env_files() { return generate_with(env_write_macro_env_cpp); }
bool generate_prefix_trace_env_files() { return generate_with(env_write_prefix_trace_env_cpp); }
bool generate_prefix_traces_env_files() { return generate_with(env_write_prefix_traces_env_cpp); }
bool generate_trace_env_files() { return generate_with(env_write_trace_env_cpp); }

bool derive_missing_interface_file() {
    const std::vector<std::string> programs = {sarnol_options.ovsFile.str()};
    const std::string input = sarnol_options.inputFile.str();
    if (std::FILE* existing = std::fopen(input.c_str(), "r")) {
        std::fclose(existing);
        return true;
    }
    env_derive_write_flag = 1;
    env_derive_interface_file(programs, input);
    env_derive_write_flag = 0;
    // The derivation wrote anaerrors.txt without telling whether it could; writing the same
    // messages again tells.
    const bool written = errorcontainer_dump(anaerrors_path());
    reset_engine();
    return written;
}

void generate_state_goals() {}
