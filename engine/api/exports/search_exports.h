/* The exports that the driver's timer calls while a search runs on its worker thread: the
 * counters, the solver's flags, the stop and terminate requests and the solved-goals writer.
 *
 * Every value read here is atomic (or copied out under its own lock), so each getter costs about
 * one relaxed load; a reader may see a value one step old.
 */
#pragma once

#include <cstdint>

#include "sarnol_export.h"

// Goals solved so far.
SARNOL_EXPORT std::int32_t getNumSolvedTestGoals();
// 1 after a specific preparation, else 0.
SARNOL_EXPORT std::int32_t getNumTestGoals();
// The greatest depth a search reached.
SARNOL_EXPORT std::int32_t getMaxReachedSearchDepth();
// Instructions run by the run-to-next-choice loops since the last start (held at the int32 maximum).
SARNOL_EXPORT std::int32_t getNumReachedMicroStates();
// New states plus duplicates found by the state store, summed at each call.
SARNOL_EXPORT std::int32_t getNumReachedStates();
// 1 while a solver call runs, and the number of solver calls so far.
SARNOL_EXPORT std::int32_t get_lininsolver();
SARNOL_EXPORT std::int32_t get_linnumalarmcalled();
// Sets the stop flag, which the searches poll once per iteration; returns 1.
SARNOL_EXPORT std::int32_t stopTestGeneration();
// Asks the running solver call to give up (it then answers -1); returns 1.
SARNOL_EXPORT std::int32_t set_linterminate();
// Appends the goals solved since the previous call to the solved-goals file (and, with coverage,
// the newly covered source lines to its ".cov" companion); returns 1.
SARNOL_EXPORT std::int32_t writeGoalsResultFile();
