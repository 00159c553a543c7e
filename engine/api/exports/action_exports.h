/* The action exports that hand the work to the preparation, the searches, the trace work and the
 * environment generation (generateStateGoalsAfterPrepareTestGeneration returns 1 and does
 * nothing, always).
 *
 * Results: a preparation, and each environment export, 1 when anaerrors.txt in the work folder is
 * missing or shorter than 6 bytes afterwards, else 0; the starts and the trace exports 1.
 */
#pragma once

#include <cstdint>

#include "sarnol_export.h"

/* ---- Preparation and search (search_actions.cpp) ---- */
SARNOL_EXPORT std::int32_t prepareTestGeneration();
SARNOL_EXPORT std::int32_t prepareSpecificTestGeneration(const char* goal);
SARNOL_EXPORT std::int32_t startTestGeneration();
// 1 from the end of startTestGeneration's search until the next one starts (its result files may
// still be being written), 0 before and while it searches. A stop asked for then changes nothing
// about how the search ended.
SARNOL_EXPORT std::int32_t getSearchEnded();
// Why the latest search was cut by the engine itself, fixed when it ended: 0 not cut (it ended by
// itself or was stopped), 1 the visited-state store reached its limit, 2 the store could get no
// more memory, 3 an unexpected error, 4 the depth limit (nothing left to expand but states at
// it). 0 while a search runs.
SARNOL_EXPORT std::int32_t getSearchCutReason();
// Records why the caller is about to stop the running search (sarnol::StopReason), for the
// profiling report: the first reason given since the search started counts. 1 when this one was
// recorded, else 0 (a reason given before, or a number that is no reason).
SARNOL_EXPORT std::int32_t setSearchStopReason(std::int32_t reason);
// What the last search found, counted when it ended (the driver's summary; ask after the start
// export has returned): the distinct states it stored, the successors it generated, the goals
// it looked for, and the error states it found of a kind (0 all; 1 deadlock, 2 null pointer,
// 3 livelock, 4 division by zero, 5 array bounds, 6 assertion violation, 7 symbolic constraint,
// 8 any other; any other number 0), each program location once as the error-goal list has them.
SARNOL_EXPORT std::int32_t getNumStoredStates();
SARNOL_EXPORT std::int32_t getNumTransitions();
SARNOL_EXPORT std::int32_t getNumSearchGoals();
SARNOL_EXPORT std::int32_t getNumErrorGoals(std::int32_t kind);
SARNOL_EXPORT std::int32_t startSpecificTestGeneration();
SARNOL_EXPORT std::int32_t startSpecificBFSTestGeneration(const char* goal);
SARNOL_EXPORT std::int32_t generateStateGoalsAfterPrepareTestGeneration();

/* ---- Traces (trace_actions.cpp) ---- */
SARNOL_EXPORT std::int32_t createTraces();
SARNOL_EXPORT std::int32_t minimizeTraces();

/* ---- Environment generation (env_actions.cpp) ---- */
SARNOL_EXPORT std::int32_t generateEnv();
SARNOL_EXPORT std::int32_t generateMacroEnv();
SARNOL_EXPORT std::int32_t generatePrefixTraceEnv();
SARNOL_EXPORT std::int32_t generatePrefixTracesEnv();
SARNOL_EXPORT std::int32_t generateTraceEnv();
