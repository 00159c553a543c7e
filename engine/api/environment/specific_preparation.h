/* The preparation of a run on one goal with a generated environment.
 *
 * prepare_specific_test_generation(goal): clears the stop flag (the solved-goal count stays),
 * deletes anaerrors.txt, then runs three stages and returns 0 as soon as one leaves analysis
 * errors (check_analysis_errors) or could not write anaerrors.txt: the derivation of a missing
 * input interface file, the plain environment (generate_env_files), prepare_specific_program.
 * Then it keeps the goal as the heuristic goal text, sets the test-goal count to 1 and returns 1.
 *
 * prepare_specific_program: the program model, the interpreter and the error container emptied;
 * read in this order: omvex.ovs, osthreadmain.ovs, osmain.ovs and stdlib.ovs of the install
 * folder, the program file, the program file name followed directly by "Interface.ovs" and by
 * "Env.ovs" (a name ending in "/" names two files of that folder); then, in ascending order, the
 * class program of every marker file the work folder holds for a class read so far (the marker's
 * path without its last three characters, followed by ".ovs"). Linked; anaerrors.txt written;
 * flattened; with the program checks on (setCheckCode) anaerrors.txt written again when the
 * container holds messages; the relevance analysis run over the linked program. Returns false
 * when the last write of anaerrors.txt failed.
 */
#pragma once

#include <cstdint>
#include <string>

bool prepare_specific_program();
std::int32_t prepare_specific_test_generation(const char* goal);

// Called with the path of every program text prepare_specific_program reads, just before it is
// read (tests watch the order). Null: nothing is called.
using ProgramReadHook = void (*)(const std::string& path);
void specific_program_read_hook_set(ProgramReadHook hook);
