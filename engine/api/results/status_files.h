/* Status files in the engine's working folder.
 *
 * exit.txt (replaced on every write) tells where the interpreter stopped a run:
 *     Good bye...
 *     <empty line>
 *     Exit in sourceline: <source line of the current program counter, or UNKNOWN>
 *     Reason: <reason>                      (write_exit_file_reason only)
 * rand.txt records the seed bases of the three random streams, one a line, then "END".
 *
 * A file that cannot be opened is skipped without a report.
 */
#pragma once

#include <string>

void write_exit_file();
void write_exit_file_reason(const char* reason);
void write_rand_file();

// The interpreter installs the provider of the source-line text of its current program counter
// ("UNKNOWN" when it has none); without a provider exit.txt names "UNKNOWN". Null removes it.
using CurrentSourceLineFn = std::string (*)();
void status_files_source_line_provider_set(CurrentSourceLineFn provider);
