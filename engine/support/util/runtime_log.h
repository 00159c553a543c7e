/* Run-time error log and check-site hook.
 *
 * runtimeerrs.QMX in the working folder collects the faults of the interpreted program that the
 * engine cannot express as an OOVM error code (an object address 0 met while reading memory) and
 * the class-map reports of the program model. Every entry is appended on its own: the file is
 * opened for appending, the entry written and the file closed; it begins with a line end and ends
 * with the interpreter's registers, "\n<fault> [oovmpc=<pc>, oovmsp=<sp>]". The engine never
 * truncates the file.
 *
 * Growth is bounded: one engine process writes at most kRuntimeErrorLogMaxEntries entries (an
 * instruction that meets the fault writes one entry on every execution, so a search could
 * otherwise fill the disk); the entry after the last one is a single line saying that further
 * entries are left out. A file that cannot be opened is skipped silently (the entry still counts).
 *
 * The registers come from a provider that the interpreter installs; without one they read 0.
 *
 * trace_check_site is the hook that every run-time check site calls with its name ("nullpointer37",
 * "dividebyzero2", ...); it does nothing with the name. CheckSiteTracing is its switch: 1 from
 * load on, nothing changes it.
 *
 * Used only on the thread that runs the interpreter; nothing is locked.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int32_t kRuntimeErrorLogMaxEntries = 10000;

// Fills pc and sp with the interpreter's current registers.
using RuntimeRegistersFn = void (*)(std::int32_t* pc, std::int32_t* sp);

// Installs the provider of the registers (null: both read 0).
void runtime_error_log_registers_set(RuntimeRegistersFn provider);

// The log's path: the working folder and "runtimeerrs.QMX".
std::string runtime_error_log_path();

// Appends "\n" + fault + " [oovmpc=<pc>, oovmsp=<sp>]" while the bound allows.
void runtime_error_log_append(std::string_view fault);

// Entries this process has counted so far; the count starts again at 0 (for tests).
std::int32_t runtime_error_log_entries();
void runtime_error_log_entries_reset();

// The check-site hook and its switch.
extern int CheckSiteTracing;
void trace_check_site(std::string_view site);
