/* Side reports of a replayed error goal and two developer reports.
 *
 * Next to the trace file of a replayed error goal:
 * - <trace>.cse (rewritten), only when the replay ended with the symbolic-constraint error: the
 *   source line of the instruction that made each identifier of the violated constraint, one a
 *   line, identifiers from left to right, once per occurrence; an identifier made by no recorded
 *   instruction writes nothing, so the file may be empty;
 * - <trace>.cst (appended to): the functions on the current thread's call stack, oldest first,
 *   one signature a line.
 * In the work folder, each only under its developer switch (no export sets them):
 * - smiexpcache.txt: the key of every used slot of the solver-result cache, in slot order;
 * - symdis.txt: for every entry of the symbolic display map, ascending by pc, the source line and
 *   the expression's text.
 * A file that cannot be opened is skipped without a message.
 */
#pragma once

#include <cstdio>
#include <string>

#include "smi_expr.h"

struct SideReportSwitches {
    bool expressionCache = false;   // smiexpcache.txt
    bool symbolicDisplay = false;   // symdis.txt
};
// Developer switches of the result dump; off unless a tool or test sets them.
extern SideReportSwitches side_report_switches;

void WriteCse(std::string traceFileName);
void WriteCst(std::string traceFileName);
// The source lines of the creating instructions of the identifiers of expression: an identifier
// writes the line of its recorded pc; constants write nothing; any other node visits its first
// child, then its last (never a middle one).
void write_identifier_origins(std::FILE* file, const SmiExpr* expression);
void WriteSmiExprCache();
void WriteSymDis();
