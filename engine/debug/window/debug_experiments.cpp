// The debugger's searches and experiments: the breadth-first search set-ups, the property-search
// set-up, the profiling statistics, Patch and the heap abstraction.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "debug_dialog.h"
#include "engine_errors.h"
#include "env_interface.h"
#include "env_ovs_writers.h"
#include "env_program_analysis.h"
#include "env_program_load.h"
#include "heapabs_run.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "profiling_report.h"
#include "record_tokens.h"
#include "search_strategies.h"
#include "win_path.h"
#include "win_process.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

DebugReadHook read_hook = nullptr;
DebugSearchCall last_search;

// The suffix of a marker file ("asg"), which its class program's name does not have.
constexpr std::size_t kMarkerSuffix = 3;

void read_program(const std::string& path) {
    if (read_hook != nullptr) read_hook(path);
    S::SOURCEFILEREADER(path);
}

// The program path of the File field; the engine's working folder becomes the debug folder when
// the field named a folder, and also while no working folder is set.
std::string program_path_for_setup(OOVMDebugDlg& d) {
    bool namedFolder = false;
    std::string path = d.ProgramPath(&namedFolder);
    if (namedFolder || engine_working_dir().empty()) engine_working_dir_set(d.debugFolder);
    return path;
}

bool can_open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// The environment and interface programs of P for the classes of its interface file.
void write_environment(const std::string& P, const std::string& itf) {
    env_derive_interface_file({P}, itf);
    InterfaceClassLines classes;
    env_read_interface_classes(itf, classes);
    env_write_env_ovs(P, &classes);
}

// The seven program texts of a search set-up, after a reset.
void read_search_programs(const std::string& P) {
    debug_reset_program();
    for (const std::string& path : {omvex_ovs_path(), osthreadmain_ovs_path(), osmain_ovs_path(), stdlib_ovs_path(),
                                    P, interface_ovs_path(P), env_ovs_path(P)}) {
        read_program(path);
    }
}

void link_and_set_up() {
    S::Link();
    errorcontainer_dump(anaerrors_path());
    S::SetupOOVM();
}

}  // namespace

void debug_read_hook_set(DebugReadHook hook) { read_hook = hook; }
const DebugSearchCall& debug_last_search() { return last_search; }

bool OOVMDebugDlg::SearchSetup(std::string& P) {
    P = program_path_for_setup(*this);
    if (debug_program_path_is_folder(P, "search set-up")) return false;
    const std::string itf = P + ".itf";
    if (!can_open(itf)) {
        // The developer edits the new interface file and presses the button again.
        env_derive_write_flag = 1;
        env_derive_interface_file({P}, itf);
        env_derive_write_flag = 0;
        debug_reset_program();
        qmxwin::open_document(itf);
        return false;
    }
    write_environment(P, itf);
    read_search_programs(P);
    link_and_set_up();
    return true;
}

void OOVMDebugDlg::RunSearch(bool withGoal) {
    std::string P;
    if (!SearchSetup(P)) return;
    std::set<std::string> goals;
    if (withGoal) goals.insert(goal->text().substr(0, kGoalChars));
    const std::int32_t depthLimit = oovm_atoi(depth->text().substr(0, kDepthChars));
    last_search = {depthLimit, kSearchSlots, goals.size(), goals.empty() ? std::string() : *goals.begin(),
                   last_search.count + 1};
    search_bfs(depthLimit, kSearchSlots, goals);
    const std::string rss = P + ".rss";
    WriteProfilingInfo(rss);
    qmxwin::open_document(rss);
}

void OOVMDebugDlg::OnSimSearch() { RunSearch(true); }
void OOVMDebugDlg::OnCovSearch() { RunSearch(false); }

void OOVMDebugDlg::OnLtlSearch() {
    const std::string P = program_path_for_setup(*this);
    if (debug_program_path_is_folder(P, "LTL Search")) return;
    write_environment(P, P + ".itf");
    std::set<std::string> markers;
    env_find_asg_files(debugFolder, markers);
    read_search_programs(P);
    for (const std::string& marker : markers) {
        if (marker.size() < kMarkerSuffix) continue;
        read_program(marker.substr(0, marker.size() - kMarkerSuffix) + ".ovs");
    }
    link_and_set_up();
    env_compute_relevance();
    WriteProfilingInfo(P + ".rss");
}

void OOVMDebugDlg::OnLoadLtlP() {}
void OOVMDebugDlg::OnHeuSearch() {}

void OOVMDebugDlg::OnBreak() { WriteProfilingInfo(qmxwin::path_join(debug_dialog_working_folder(), "table1.txt")); }

void OOVMDebugDlg::OnPatch() {
    std::string text = patch->text();
    patch->set_text("");
    const std::int32_t address = oovm_atoi(cut_token(text, " "));
    const std::int32_t value = oovm_atoi(text);
    // An address outside the machine's memory is not written.
    if (I::memory == nullptr || address < 0 || address >= I::memorySize) return;
    I::memory[address] = value;
    // The patched word holds the value typed: its symbolic value, if it had one, is gone.
    if (I::flags != nullptr) I::flags[address] = nullptr;
}

void OOVMDebugDlg::OnGenHeu() {
    program_path_for_setup(*this);
    // The field is read and nothing is done with it.
    [[maybe_unused]] const std::string heuristic = genHeu->text().substr(0, kGenHeuChars);
}

void OOVMDebugDlg::OnApLoad() { heapabs_run(program_path_for_setup(*this)); }
