/* The interpreter's goal checks and the goal tables of a search.
 *
 * A search's preparation compiles its goal lines (state_goals.h) and builds the tables through
 * which the interpreter's stores reach them: the member marker matrix (class index x member
 * number, 200 columns or as many as the goals' members need) and the static marker table tell a
 * store whether some goal reads the word it wrote; the static goal map and the class goal table
 * give the goals to check; the goal-number table (fast goal check) gives the goal of a stored
 * value. A goal that holds is solved once: marked, appended to the interpreter's solved goals and
 * counted down from the open goals. Each hit (every holding check with multicoverage, else the
 * solving one) enters the goal hit set, which the state store attaches to the state it stores
 * next (RecordGoalHits).
 *
 * A goal line that does not compile (empty, a term that names nothing, a text that does not
 * parse) was reported by the compiler; it is skipped: no record, not counted as open.
 *
 * The hit set is ordered by goal line, so hits are recorded in the same order in every run. The
 * heuristic goal is looked up anew by every preparation (cleared first), so it never names a goal
 * of an earlier preparation.
 *
 * install_goal_checks puts the checks behind the interpreter's hooks (store_goal_checks,
 * store_goal_hooks, goal_table_hooks); the engine's initialisation calls it.
 *
 * Runs on the interpreter's thread; only the goal hit counter is read from the driver's timer.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "state_goals.h"

// Columns of the member marker matrix at least; a preparation widens it to the highest member
// number its goals read, so that every such member is marked.
inline constexpr std::int32_t kMemberMarkerColumns = 200;

// Builds the goal tables of a search from its goal lines (the goal part of PrepareSearch).
void PrepareGoalTables(const std::vector<std::string>& goalTexts);
// Destroys every goal record and empties the tables (the goal part of the full reset).
void ReleaseGoalTables();

// Checks the goals of the static at address / of the class.
void CheckAllGoals(std::int32_t address);
void CheckGoalsAt(std::int32_t classIndex);
// The single-goal check of the goal numbered v (fast goal check); nothing when none has it.
void CheckGoalOfValue(std::int32_t v);
// True when the goal holds in the current state.
bool CheckGoal(const StateGoal& goal);
// Attaches the goal hit set to the stored state and empties the set.
void RecordGoalHits(std::int32_t state);
const std::set<std::int32_t>& CoveringStates();
// Empties the set of states at which goals were newly solved (the beam search, per expansion).
void CoveringStatesClear();

// Switches and counters of the engine API.
void goal_checks_set_multicoverage(bool on);
void goal_checks_set_fast_goal_check(std::int32_t value);
// The heuristic goal text (heuristic search, single-goal preparation); empty for none.
void goal_checks_set_heuristic_text(std::string text);
// The heuristic goal of the last preparation, or null.
const StateGoal* goal_checks_heuristic_goal();
std::int32_t goal_hit_counter();
void goal_hit_counter_reset();
// Nanoseconds of the steady clock spent in goal checks since the goal tables were last released
// (every preparation and full reset releases them).
std::int64_t goal_checking_ns_total();
std::int32_t open_goal_count();
// The goals of the last preparation in line order (skipped lines have none), and the record the
// goal text map keeps for a text (null when none).
const std::vector<StateGoal*>& prepared_goals();
const StateGoal* goal_of_text(const std::string& text);
// The goal table: every goal record of the last preparation by its text, in byte order.
const std::map<std::string, StateGoal*>& goal_table();
// Test helpers of the tables: the member marker bit and the static marker entry.
bool member_marked(std::int32_t classIndex, std::int32_t member);
bool static_marked(std::int32_t address);
// The highest goal number of every preparation so far.
std::int32_t highest_goal_number();

void install_goal_checks();
