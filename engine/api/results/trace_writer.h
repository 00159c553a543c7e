/* The trace file of the run that the interpreter holds.
 *
 * WriteTrace gives every symbolic input of the run a concrete value that satisfies the run's path
 * condition and writes the run's step records as trace lines (trace_steps.h), then "END".
 *
 * Concretisation, one dependency cluster at a time: for each identifier of the path condition
 * (depth first, left before right) that has no value yet, the constraints that share variables
 * with it (transitively) are conjoined and solved. Solutions are cached by the conjunction's text
 * for the life of the process, so a cluster that every trace of a model shares goes to the solver
 * once; an unsolvable conjunction is not cached and rewrites exit.txt with it as the reason. Every
 * input of the run still without a value takes the lower bound of its type.
 *
 * Runs on the interpreter's thread. Only the condition sets and the per-kind symbol numbers of the
 * interpreter change (they are rebuilt from the path condition); memory, path condition and step
 * records are only read.
 */
#pragma once

#include <cstdint>
#include <string>

#include "known_values.h"

// Concretises the current run's symbolic inputs and writes its trace file (replacing it). A file
// that cannot be created is skipped silently; the concretisation still runs.
void WriteTrace(std::string fileName);

// The value map of the current run as WriteTrace builds it (the concretisation alone, no file).
KnownValueMap ConcretiseSymbolicInputs();

// The dump timers that the trace writer advances, in profile_ticks() units (CLOCKS_PER_SEC a
// second). The result dump zeroes them before its replays and prints them.
struct TraceDumpTimers {
    std::int64_t smiSolving = 0;          // "Overall dump smi solving time": condition sets and clusters
    std::int64_t fillingPathCondSets = 0; // "dump filling path cond sets": the sets and the index
    std::int64_t varIteration = 0;        // "overall smi var it time": the loop over identifiers
    std::int64_t innerVarIteration = 0;   // "inner smi var it time": its iterations
    std::int64_t innerVarIteration1 = 0;  // "inner smi var it time 1": finding a cluster's constraints
    std::int64_t innerVarIteration2 = 0;  // "inner smi var it time 2": building its conjunction
    std::int64_t solving = 0;             // "dump solving time": nothing advances it
    std::int64_t idCheck = 0;             // "dump smi id check time": the lower bounds of the rest
    std::int64_t fileDumping = 0;         // "overall file dumping time": writing the file
    std::int64_t lineTranslation = 0;     // "line translation time": formatting its lines
};
extern TraceDumpTimers trace_dump_timers;

// Counts of the concretisation since the engine was loaded (for tests and benchmarks).
struct TraceSolveCounts {
    std::int64_t solverCalls = 0;  // conjunctions given to the solver
    std::int64_t cacheHits = 0;    // conjunctions answered from the solution cache
};
TraceSolveCounts trace_solve_counts();
// Empties the solution cache (tests and benchmarks that need a cold cache).
void trace_solution_cache_clear();
