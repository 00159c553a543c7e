/* The machine's set-up and the last step of every program load.
 *
 * machine_init (engine initialisation): reads and checks conf.ovm, then init_oovm_machine makes
 * the memory and its parallel arrays, reads symtab, sets the path condition "true", initialises
 * every thread slot and fills the marker codes. A layout fault, or a memory that cannot be had, is
 * kept and fails every later load.
 *
 * load_program: reset_program, the layout error if any, the program texts, Link, anaerrors.txt,
 * SetupOOVM (flat program, statics in memory, dumprog.txt) and, with the program checks on, the
 * consistency check's messages in anaerrors.txt. The load fails when anaerrors.txt is not empty.
 *
 * The solved-goals writer (write_solved_goals) runs on the driver's timer thread while a search
 * appends goals and covered pcs on the worker thread: the solved goals are copied out under their
 * lock, the covered pcs are a published list, and the source lines are read under the program
 * tables' shared lock (OOVMSourceInfo::tablesMutex), so that a reset cannot free them meanwhile.
 * One writer runs at a time. The goals-written counter is atomic, so the interpreter's reset may
 * wait on goals_written() from the other thread.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "sarnol_options.h"

// Set-up reads the program checks, the model-checking switches and the solved-goals files from
// the engine's option record (sarnol_options.h).

// Drops the flat program and its per-pc tables, makes the machine arrays, reads symtab, sets the
// path condition, the thread slots and the marker codes. Returns false when the arrays cannot be
// had, after a message in the error container that every later load fails with.
bool init_oovm_machine();

// Engine initialisation: machine_layout_init(conf_ovm_path) and, when the layout is sound,
// init_oovm_machine. Returns true when the machine is ready.
bool machine_init(const std::string& confPath = {});

// Loads, links and sets up the program texts. Returns true when anaerrors.txt stayed empty.
bool load_program(const std::vector<std::string>& programFiles);

// Program model, interpreter (through the hook) and error container are emptied.
using ResetAllFn = void (*)();
void reset_program_hook_set(ResetAllFn resetAll);
void reset_program();

// Brings the solved-goals file and its coverage file up to date.
void write_solved_goals();
// Solved goals of the interpreter's list written so far.
std::int32_t goals_written();
// Empties the interpreter's solved goals and restarts the written count with them (the full
// reset). The solved-goals file is not truncated again: the goals of the next run are appended to
// it; only the first write to a file in this process starts it anew.
void solved_goals_restart();
