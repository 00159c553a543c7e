/* The instrumentation run: the traces of an earlier search written again from its goal files,
 * with the program loaded afresh and the engine's present observation and trace settings.
 *
 * run_instrumentation:
 *  1. the program is prepared (prepare_program). When that leaves analysis errors (anaerrors.txt
 *     of 6 bytes or more, or not written), nothing is replayed and every trace file stays as it
 *     was: a program that failed to load or link must not overwrite good traces;
 *  2. the interface observation is rebuilt and the four call-timing totals are zeroed;
 *  3. every solved goal of the result file is replayed from its goal file and its trace written
 *     (the first replay resets, starts and saves the starting state, later ones restore it);
 *  4. with error goals on, every error goal of the error-goal list (result file name + "!.err")
 *     is replayed after a reset and a start, and its trace written;
 *  5. the timing report, result file name + ".ist", ten lines: the replays, the overall,
 *     resetting, starting-state, running and trace-writing times, and the four call-timing totals
 *     (seconds, "%f").
 * The replays are the result dump's (replay_solved_goals, replay_error_goals in result_dump.h),
 * without its coverage marks and side reports. A missing result file, error list or goal file
 * skips that part; the report is written in every case (none without a result file name). Runs on
 * the thread that called createTraces.
 */
#pragma once

#include "result_dump.h"

void run_instrumentation();

// The figures of the last run's timing report, in profile ticks (lines 1 to 6).
const ReplayTotals& last_instrumentation_totals();
