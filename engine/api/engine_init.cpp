#include "engine_init.h"

#include "machine_setup.h"
#include "machine_state.h"
#include "program_setup.h"
#include "status_files.h"

namespace {
std::string current_source_line() { return source_line_of_pc(OOVMInterpreter::pc); }
}  // namespace

bool engine_machine_init(const std::string& confPath) {
    status_files_source_line_provider_set(current_source_line);
    return machine_init(confPath);
}
