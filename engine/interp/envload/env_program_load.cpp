/*
 * Three entry points share one load step that replaces the global program model, then each runs
 * its own analysis on the linked result. Libraries are read before the programs, and linking waits
 * until the last text is in.
 */
#include "env_program_load.h"

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_program_analysis.h"
#include "machine_setup.h"

namespace {

void load(const std::vector<std::string>& libraries, const std::vector<std::string>& programs) {
    reset_program();
    for (const std::string& file : libraries) OOVMSourceInfo::SOURCEFILEREADER(file);
    for (const std::string& file : programs) OOVMSourceInfo::SOURCEFILEREADER(file);
    OOVMSourceInfo::Link();
    // Dumping after the link lets the file include messages from linking as well as from reading.
    errorcontainer_dump(anaerrors_path());
}

}  // namespace

void env_derive_interface_file(const std::vector<std::string>& programs, const std::string& descriptionFile) {
    load({omvex_ovs_path(), stdlib_ovs_path()}, programs);
    if (env_derive_write_flag != 0) env_write_derived_interface(descriptionFile);
}

void env_collect_class_entry_functions(const std::vector<std::string>& programs, const std::string& className,
                                       std::vector<std::string>& signatures) {
    load({omvex_ovs_path(), stdlib_ovs_path()}, programs);
    for (const std::string& s : env_class_entry_signatures(className)) signatures.push_back(s);
}

void env_load_and_compute_relevance(const std::vector<std::string>& programs) {
    // Only omvex.ovs is passed as a library, so stdlib.ovs adds nothing to the dumps or the
    // analysis.
    load({omvex_ovs_path()}, programs);
    OOVMSourceInfo::DumpFunctions(functions_path());
    OOVMSourceInfo::DumpClasses(classes_path());
    env_compute_relevance();
}
