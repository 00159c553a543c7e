/* The exports that set the switches of the visited-state store and of the goal checks, and that
 * read their counters for the driver's timer.
 *
 * setCheckPCondType takes the duplicate-check mode by number, as the driver maps its option words:
 * 0 "onlyconcrete", 1 "hashpcond", 2 "checkpcond", 3 "checkpcondbool", 4 "nodups". Any other number
 * names no mode: it is refused (result 0) and the mode stays as it was. Every other export here
 * returns 1 or its count.
 *
 * The setters run on the driver's thread before a search; the two getters may run on its timer
 * thread while a search runs: they read atomic counters.
 */
#pragma once

#include <cstdint>

#include "sarnol_export.h"

// The duplicate-check mode of the state store; 0 and the mode unchanged for an unknown number.
SARNOL_EXPORT std::int32_t setCheckPCondType(std::int32_t mode);
// Error states are appended to the error file (on from the start).
SARNOL_EXPORT std::int32_t setDumpErrors();
// Every hit of a goal is recorded, not only the one that solves it.
SARNOL_EXPORT std::int32_t setMultiCoverage();
// The fast goal check flag, stored as given (0 until set).
SARNOL_EXPORT std::int32_t setFastGoalCheck(std::int32_t value);
// New states plus duplicates found by the state store since it was created.
SARNOL_EXPORT std::int32_t getNumReachedStates();
// Goal hits attached to stored states.
SARNOL_EXPORT std::int32_t getNumSolvedTestGoals();
