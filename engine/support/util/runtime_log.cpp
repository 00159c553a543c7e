// Run-time error log and check-site hook.
#include "runtime_log.h"

#include <cstdio>

#include "engine_errors.h"
#include "win_path.h"

int CheckSiteTracing = 1;

namespace {

RuntimeRegistersFn g_registers = nullptr;
std::int32_t g_entries = 0;

// Without a provider both registers print as 0. The line end goes before the entry, so the file's
// last line stays open until the next one. An entry whose file cannot be opened is dropped, though
// the caller has already counted it.
void append_line(std::string_view fault) {
    std::int32_t pc = 0, sp = 0;
    if (g_registers != nullptr) g_registers(&pc, &sp);
    std::FILE* f = std::fopen(runtime_error_log_path().c_str(), "a");
    if (f == nullptr) return;
    std::fputc('\n', f);
    std::fwrite(fault.data(), 1, fault.size(), f);
    std::fprintf(f, " [oovmpc=%d, oovmsp=%d]", pc, sp);
    std::fclose(f);
}

}  // namespace

void runtime_error_log_registers_set(RuntimeRegistersFn provider) { g_registers = provider; }

std::string runtime_error_log_path() { return qmxwin::path_join(engine_working_dir(), "runtimeerrs.QMX"); }

void runtime_error_log_append(std::string_view fault) {
    if (g_entries > kRuntimeErrorLogMaxEntries) return;
    // The call after the last permitted entry writes the notice instead of its fault and raises
    // the counter to the limit plus one, which silences later calls.
    if (g_entries++ == kRuntimeErrorLogMaxEntries) {
        append_line("runtime error log limit of " + std::to_string(kRuntimeErrorLogMaxEntries) +
                    " entries reached: further entries are left out");
        return;
    }
    append_line(fault);
}

std::int32_t runtime_error_log_entries() { return g_entries; }

// Restarts only the count; the file keeps its entries.
void runtime_error_log_entries_reset() { g_entries = 0; }

void trace_check_site(std::string_view site) { (void)site; }
