// The abstraction run and the model-checking run.
#include "mc_runs.h"

#include <cstdio>

#include "mc_abstraction.h"
#include "mc_readers.h"
#include "win_path.h"

namespace {

// Runs the two stages of the model checker on the files of one folder, one producing the reduced
// program and the other exploring it. Each step works on global tables filled by the step before,
// so the order of calls is fixed. The first failure ends a run with code 1 and a message naming
// the cause.
McRunEnd cannot_create(const std::string& path) { return {1, "The model checker cannot create " + path}; }

bool readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

}  // namespace

McRunEnd mc_run_abstraction(const std::string& folder) {
    const auto in = [&folder](const char* name) { return qmxwin::path_join(folder, name); };
    const std::string stmcg = in("stmcg.txt");
    // mc_read_cg_program returns nothing and leaves its tables alone when the file is missing, so
    // the file is probed first.
    if (!readable(stmcg)) return {1, "The model checker cannot read " + stmcg};
    mc_read_cg_program(stmcg);
    mc_transform_program();
    std::string failed;
    if (!mc_write_prog_txt(in("prog.txt"), failed)) return cannot_create(failed);
    // The program just written is read back, since the following steps work on the numbered table
    // form.
    if (!mc_read_program(in("prog.txt"), "")) return {1, "The model checker cannot read " + in("prog.txt")};
    if (!mc_write_program(in("progmc.txt"))) return cannot_create(in("progmc.txt"));
    if (!mc_compute_variable_cone(in("stmcg.txt.lsf"), in("stmcg.txt.sfi.ml"), in("varcone.txt"), in("stmcg.txt.fbe"),
                                  in("prog.txt.var"), in("prog.txt.retvar"))) {
        return cannot_create(in("varcone.txt"));
    }
    // Needs the varcone.txt that the call above has just written.
    mc_restrict_to_cone(in("varcone.txt"), in("prog.txt.retvar"));
    mc_read_goal_lines(in("glines.txt"));
    if (!mc_write_program(in("progmc2.txt"))) return cannot_create(in("progmc2.txt"));
    if (!mc_write_nones(in("nones.txt"))) return cannot_create(in("nones.txt"));
    return {0, {}};
}

McRunEnd mc_run_model_check(const std::string& folder, std::int32_t depthLimit) {
    const auto in = [&folder](const char* name) { return qmxwin::path_join(folder, name); };
    if (!mc_read_program(in("progmc2.txt"), in("stmcg.txt.sil"))) {
        return {1, "The model checker cannot read " + in("progmc2.txt")};
    }
    // An empty text means that the program can be explored.
    const std::string refused = mc_check_program();
    if (!refused.empty()) return {1, refused};
    mc_read_goal_lines(in("glines.txt"));
    mc_read_goals(in("goals.txt"));
    const std::string report = in("states.txt");
    try {
        mc_explore(depthLimit);
    } catch (const McStateTable::Full&) {
        // The states found so far are still reported, but the run counts as failed.
        if (!mc_write_statistics(report)) return cannot_create(report);
        return {1, "The model checker's state table is full: " + std::to_string(mc_state_table.states) +
                       " states stored, the exploration stopped"};
    } catch (const McRunEnd& end) {
        // Comes from mc_record_goal_states, which has already tried to write the short report;
        // returning here keeps the full one from being written after it.
        return end;
    }
    if (!mc_write_statistics(report)) return cannot_create(report);
    return {0, {}};
}
