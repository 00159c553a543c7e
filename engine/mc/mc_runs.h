/* The two developer runs of the model checker, each of which ends the process afterwards (the
 * caller does that with the result's exit code, after writing its message to standard error).
 *
 * mc_run_abstraction continues the guarded-command generation: stmcg.txt is read back with short
 * names, transformed, written as prog.txt (.tmp, .var, .retvar), read into the table form, written
 * as progmc.txt, restricted to the variable cone (varcone.txt) and written as progmc2.txt and
 * nones.txt.
 * mc_run_model_check reads progmc2.txt (with stmcg.txt.sil, glines.txt and goals.txt), explores it
 * breadth first up to the depth limit and writes states.txt.
 *
 * Exit code 1 with a message when a file that the run must read cannot be opened, a file it writes
 * cannot be created, the program cannot be explored or the state table fills; 0 otherwise.
 */
#pragma once

#include <cstdint>
#include <string>

#include "mc_explore.h"

McRunEnd mc_run_abstraction(const std::string& folder);
McRunEnd mc_run_model_check(const std::string& folder, std::int32_t depthLimit);
