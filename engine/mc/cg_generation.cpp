// The set-up's guarded-command generation run.
#include "cg_program_writer.h"
#include "mc_name_map.h"
#include "win_path.h"

namespace {
// The thread bodies of the run; the set-up keeps them as long as the engine lives.
std::vector<CGThread> cg_threads;
}  // namespace

std::string cg_generate_program(const std::string& folder) {
    cg_reset();
    cg_threads.clear();
    mc_read_name_map(qmxwin::path_join(folder, "stmcg.txt.tnm"), mc_class_object_counts);
    try {
        cg_generate_threads(cg_threads, cg_translated_functions);
        const std::string failed = cg_write_program(qmxwin::path_join(folder, "stmcg.txt"), cg_threads);
        if (!failed.empty()) return "The guarded-command program is not written: " + failed;
    } catch (const CGMissingBody& e) {
        return e.what();
    }
    return {};
}
