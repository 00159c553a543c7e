// Side reports of replayed error goals (.cse, .cst) and the two developer reports.
#include "side_reports.h"

#include <cstdlib>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "program_setup.h"
#include "win_path.h"

// Writes text reports from interpreter state. Two describe a replayed error goal and take their
// file names from its trace file; they read the error word, the error constraint and the current
// thread's call records, so they must run after the replay and before a reset clears these. The
// other two dump the expression cache and the symbolic display into the working folder.
SideReportSwitches side_report_switches;

namespace {

using I = OOVMInterpreter;

// Yields 0 while there is no interpreter memory or the error position lies outside it.
std::int32_t error_word() {
    return I::memory != nullptr && OOVMERRORPOS >= 0 && OOVMERRORPOS < I::memorySize ? I::memory[OOVMERRORPOS] : 0;
}

}  // namespace

// Prints in left-to-right order without removing duplicates: for x + x the creation line of x
// appears twice. Identifiers with no recorded creation pc print nothing.
void write_identifier_origins(std::FILE* file, const SmiExpr* e) {
    while (e != nullptr) {
        const int type = smi_expr_type_get(e);
        if (type == SMI_EXPR_IDENTIFIER) {
            const char* name = smi_expr_name_get_NC(e);
            const auto it = name != nullptr ? I::symbolCreationPcs.find(name) : I::symbolCreationPcs.end();
            if (it != I::symbolCreationPcs.end()) std::fprintf(file, "%s\n", source_line_of_pc(it->second));
            return;
        }
        if (type == SMI_EXPR_INTEGER || type == SMI_EXPR_FLOAT) return;
        if (e->left != nullptr) write_identifier_origins(file, e->left);
        // Only left children add stack depth, so a long right-leaning chain costs none.
        e = e->right;  // the last child, walked on without recursion
    }
}

void WriteCse(std::string traceFileName) {
    if (error_word() != OOVMSYMCONSTRAINTERROR) return;
    std::FILE* f = std::fopen((traceFileName + ".cse").c_str(), "w");
    if (f == nullptr) return;
    // Without a constraint the file still exists, but empty.
    if (I::errorConstraint != nullptr) write_identifier_origins(f, I::errorConstraint);
    std::fclose(f);
}

void WriteCst(std::string traceFileName) {
    // Append mode: a second call with the same name adds to the earlier stack.
    std::FILE* f = std::fopen((traceFileName + ".cst").c_str(), "a");
    if (f == nullptr) return;
    const auto t = static_cast<std::size_t>(I::currentThread);
    // The sign test matters because a negative thread turns into a huge index in the cast.
    if (I::currentThread >= 0 && t < I::callRecordStacks.size()) {
        for (const CallRecord& r : I::callRecordStacks[t]) {
            std::fprintf(f, "%s\n", r.function != nullptr ? r.function->signature.c_str() : "");
        }
    }
    std::fclose(f);
}

void WriteSmiExprCache() {
    const std::string path = qmxwin::path_join(engine_working_dir(), "smiexpcache.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    I::SMICache.ForEach([f](std::string_view key, std::intptr_t) {
        // A string_view need not end in a null byte, hence the explicit length.
        std::fwrite(key.data(), 1, key.size(), f);
        std::fputc('\n', f);
    });
    std::fclose(f);
}

void WriteSymDis() {
    const std::string path = qmxwin::path_join(engine_working_dir(), "symdis.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    for (const auto& [pc, expression] : I::symbolicDisplay) {
        char* text = smi_expr_to_string(expression);
        std::fprintf(f, "%s\n%s\n", source_line_of_pc(pc), text != nullptr ? text : "");
        // The text is the caller's to free; free accepts null.
        std::free(text);
    }
    std::fclose(f);
}
