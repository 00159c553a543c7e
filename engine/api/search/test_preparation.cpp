// The load of a compiled program before a search (see test_preparation.h).
#include "test_preparation.h"

#include <cstdio>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_interface.h"
#include "env_program_patch.h"
#include "goal_checks.h"
#include "machine_layout.h"
#include "program_setup.h"
#include "sarnol_options.h"
#include "store_ops.h"

namespace {

using S = OOVMSourceInfo;

// Reads, links and flattens; returns whether the last write of anaerrors.txt succeeded.
bool read_link_setup(const std::string& programFile, bool withInterface) {
    // When this check fails, nothing is read, linked or flattened: the container is dumped at
    // once, and the result is whether that write succeeded.
    if (!machine_layout_report_error()) return errorcontainer_dump(anaerrors_path());
    InterfaceDescription description;
    if (withInterface) {
        env_read_interface_file(sarnol_options.inputFile.str(), description);
        env_patch_program_classes(description);
    }
    // The library first: a program defines members of its classes (the environment thread's
    // body), which the reader takes only for a class it already knows.
    S::SOURCEFILEREADER(omvex_ovs_path());
    S::SOURCEFILEREADER(programFile);
    // The outcome of this write is not kept, because the unconditional write after the link
    // replaces both the file and the result.
    if (withInterface && !errorcontainer_list().empty()) errorcontainer_dump(anaerrors_path());
    S::Link();
    bool written = errorcontainer_dump(anaerrors_path());
    S::SetupOOVM();
    // Flattening can add messages after the file was last written. Without a second write here,
    // the earlier result stands.
    if (sarnol_options.checkCode != 0 && !errorcontainer_list().empty()) written = errorcontainer_dump(anaerrors_path());
    return written;
}

}  // namespace

void reset_engine() {
    S::Reset();
    StoreOps::ResetAll();
    errorcontainer_clear();
}

bool prepare_program() {
    // The path is copied into a local string before the reset and handed to the loader from there.
    const std::string programFile = sarnol_options.ovsFile.str();
    reset_engine();
    return read_link_setup(programFile, true);
}

bool prepare_program_without_interface() {
    const std::string programFile = sarnol_options.ovsFile.str();
    reset_engine();
    return read_link_setup(programFile, false);
}

std::int32_t check_analysis_errors() {
    std::FILE* f = std::fopen(anaerrors_path().c_str(), "rb");
    if (f == nullptr) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    // A missing file counts as no errors, and so does one of up to 5 bytes: 5 gives 0, 6 gives 1.
    return size >= 6 ? 1 : 0;
}

std::int32_t prepare_test_generation() {
    sarnol_run_state.stopFlag.store(0, std::memory_order_relaxed);
    goal_hit_counter_reset();
    // Deleted before the load, so that a file left by an earlier preparation cannot be measured as
    // this one's outcome.
    remove_anaerrors_file();
    const bool written = prepare_program();
    // The conditional applies to the whole conjunction: 1 needs both a successful last write and a
    // file below the error size.
    return written && check_analysis_errors() == 0 ? 1 : 0;
}

void copy_texts_to_set(const std::list<std::string>& texts, std::set<std::string>& set) {
    set.insert(texts.begin(), texts.end());
}

void complete_state_names(const std::list<std::set<std::string>>& sets, std::set<std::string>& names) {
    static const std::string kActive = "_active";
    static const std::string kSubState = "_subState";
    // An empty set has no first name to dereference below.
    if (names.empty()) return;
    const std::string& first = *names.begin();
    const std::size_t at = first.find(kActive);
    if (at == std::string::npos) return;
    // For a first name "T1_active.x" the key is "T1_subState"; a text "T1_subState.y" in the sets
    // then adds "T1_active.y" to names.
    const std::string key = first.substr(0, at) + kSubState;
    for (const std::set<std::string>& set : sets) {
        for (const std::string& r : set) {
            if (r.find(key) == std::string::npos) continue;
            // The cut is at the first "_subState" of r, which may stand before the place where the
            // key matched.
            const std::size_t sub = r.find(kSubState);
            names.insert(r.substr(0, sub) + kActive + r.substr(sub + kSubState.size()));
        }
    }
}
