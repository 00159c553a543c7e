/* The drivers of environment generation: each loads and links the program named by the program
 * file option, and has one environment writer produce the program's environment from the input
 * interface description.
 *
 * Every driver: copies of the program file and input file names; the program model, the
 * interpreter (full reset, whose wait goes through the clock seam) and the error container
 * emptied; omvex.ovs of the install folder and the program file read; linked (not flattened);
 * the error container written to anaerrors.txt (an empty container leaves an empty file); the
 * input file read into a fresh description; the writer called with the program file name and the
 * description. Load and link errors do not stop it: the writer runs all the same, and the caller
 * reads the outcome from anaerrors.txt (check_analysis_errors).
 *
 * Each returns false when anaerrors.txt could not be written, since the file then cannot tell the
 * outcome; the caller fails then.
 */
#pragma once

bool generate_env_files();                // Env.cpp and Interface.cpp
bool generate_macro_env_files();          // the macro-step environment
bool generate_prefix_trace_env_files();   // replays the trace file as a prefix
bool generate_prefix_traces_env_files();  // replays the traces listed in the trace file as prefixes
bool generate_trace_env_files();          // replays the trace file

// Before a specific preparation: when the input file can be opened for reading nothing happens
// (an existing file is never rewritten, even an empty one). Otherwise the interface description
// is derived from the program (omvex.ovs, stdlib.ovs and the program file, linked; anaerrors.txt
// written) into the input file, with the interface-writing switch on only around that call; then
// the program model, the interpreter and the error container are emptied. Returns false when a
// derivation could not write anaerrors.txt.
bool derive_missing_interface_file();

// The work of generateStateGoalsAfterPrepareTestGeneration: nothing.
void generate_state_goals();
