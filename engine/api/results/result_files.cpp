// The result file, the goal files and the error-goal list of a finished search.
#include "result_files.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "goal_checks.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "program_setup.h"
#include "read_line.h"
#include "sarnol_options.h"
#include "smi_expr.h"
#include "state_store.h"
#include "store_ops.h"
#include "win_path.h"

PendingFinalStep pending_final_step;

namespace {

using I = OOVMInterpreter;

// Trace numbers per state (multi-coverage), filled by WriteGoalPath. A stored record keeps none,
// so that a state stays small; the table is emptied when a result file is begun, because state
// numbers of an earlier search name other states.
std::map<std::int32_t, std::set<std::int32_t>> trace_numbers;

// Without a result file name there is no file to write (and no folder for the others).
bool result_file_named() { return !sarnol_options.resultFile.empty(); }

std::string result_folder_file(const std::string& name) {
    return qmxwin::path_join(sarnol_result_dir(sarnol_options.resultFile.str()), name);
}

void put_line(std::FILE* f, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
}

// The states from the first step to s (the initial state left out), walking parent numbers until
// one is below 0 or names no stored state. A chain longer than the store is broken: it ends there.
std::vector<std::int32_t> path_to(std::int32_t s) {
    std::vector<std::int32_t> path;
    const std::int32_t bound = StoreOps::StoredRecordCount();
    for (const OOVMStateRecord* r = StoreOps::StateRecord(s); r != nullptr && r->parent >= 0;
         r = StoreOps::StateRecord(s)) {
        if (static_cast<std::int32_t>(path.size()) > bound) break;
        path.push_back(s);
        s = r->parent;
    }
    return {path.rbegin(), path.rend()};
}

void put_step(std::FILE* f, std::int32_t thread, std::int32_t value) {
    std::fprintf(f, "%d|%d\n", thread, value);
}

// The distinct sub-expressions of e that may be freed with the record: a registered path condition
// and everything below it stay, and so do identifiers and constants (the variable tables and the
// condition builders share them).
void gather(SmiExpr* e, const std::set<SmiExpr*>& registered, std::set<SmiExpr*>& out) {
    std::vector<SmiExpr*> stack{e};
    while (!stack.empty()) {
        SmiExpr* n = stack.back();
        stack.pop_back();
        if (n == nullptr || registered.count(n) != 0) continue;
        const int type = smi_expr_type_get(n);
        if (type == SMI_EXPR_IDENTIFIER || type == SMI_EXPR_INTEGER || type == SMI_EXPR_FLOAT) continue;
        if (!out.insert(n).second) continue;
        stack.push_back(n->right);
        stack.push_back(n->middle);
        stack.push_back(n->left);
    }
}

void drop_arrays(OOVMStateRecord& r) {
    // The arrays live in the store's arenas, which free them with the store.
    r.changeCount = 0;
    r.changes = nullptr;
    r.flagChangeCount = 0;
    r.flagChanges = nullptr;
    r.objectEvents = nullptr;
    r.parent = -2;
    r.step = 0;
    r.thread = 0;
}

}  // namespace

std::string goal_file_name(std::int32_t traceNumber) {
    return result_folder_file("G_" + std::to_string(traceNumber) + ".txt");
}

std::string trace_file_name(std::int32_t traceNumber) {
    return result_folder_file("T_" + std::to_string(traceNumber) + ".txt");
}

void WriteResults() {
    trace_numbers.clear();
    if (!result_file_named()) return;
    std::FILE* f = std::fopen(sarnol_options.resultFile.c_str(), "w");
    if (f == nullptr) return;
    const bool multi = sarnol_options.multiCoverage != 0;
    std::set<std::string> written;
    std::int32_t n = 0;
    for (const auto& [text, goal] : goal_table()) {
        put_line(f, text);
        if (goal->solved == 1 && !goal->reachedStates.empty()) {
            WriteGoalPath(goal_file_name(n), goal->reachedStates.front(), n);
            if (multi) written.insert(text + "|" + std::to_string(n));
            put_line(f, goal_file_name(n));
            put_line(f, trace_file_name(n));
        } else {
            put_line(f, "NOT SOLVED");
            put_line(f, "NOT SOLVED");
        }
        ++n;
    }
    if (multi) {
        for (const auto& [text, goal] : goal_table()) {
            if (goal->solved != 1 || goal->reachedStates.empty()) continue;
            for (std::int32_t s : goal->reachedStates) {
                for (std::int32_t x : state_trace_numbers(s)) {
                    if (x == -1 || !written.insert(text + "|" + std::to_string(x)).second) continue;
                    put_line(f, text);
                    put_line(f, goal_file_name(x));
                    put_line(f, trace_file_name(x));
                }
            }
        }
    }
    put_line(f, "END");
    std::fclose(f);
}

void WriteGoalPath(std::string fileName, std::int32_t state, std::int32_t traceNumber) {
    std::FILE* f = std::fopen(fileName.c_str(), "w");
    if (f == nullptr) return;
    const bool record = sarnol_options.multiCoverage != 0 && traceNumber != -1;
    for (std::int32_t s : path_to(state)) {
        const OOVMStateRecord* r = StoreOps::StateRecord(s);
        if (record) trace_numbers[s].insert(traceNumber);
        put_step(f, r->thread, r->step);
    }
    put_line(f, "END");
    std::fclose(f);
}

const std::set<std::int32_t>& state_trace_numbers(std::int32_t state) {
    static const std::set<std::int32_t> none;
    const auto it = trace_numbers.find(state);
    return it != trace_numbers.end() ? it->second : none;
}

void WritePathWithPendingStep(std::string fileName, std::int32_t state) {
    std::FILE* f = std::fopen(fileName.c_str(), "w");
    if (f == nullptr) return;
    for (std::int32_t s : path_to(state)) {
        const OOVMStateRecord* r = StoreOps::StateRecord(s);
        if (r->step != -2) put_step(f, r->thread, r->step);
    }
    if (pending_final_step.value != -2) put_step(f, pending_final_step.thread, pending_final_step.value);
    put_line(f, "END");
    std::fclose(f);
}

void WriteAllPaths(std::FILE* file, std::string prefix, std::int32_t state) {
    if (file == nullptr) return;
    // State numbers are slots of the store's table: every slot is visited for the children.
    std::vector<std::int32_t> children;
    const std::int32_t slots = state_table_size();
    for (std::int32_t c = 0; c < slots; ++c) {
        const OOVMStateRecord* r = StoreOps::StateRecord(c);
        if (r != nullptr && r->parent == state && c != state) children.push_back(c);
    }
    if (children.empty()) {
        put_line(file, prefix);
        return;
    }
    for (std::int32_t c : children) {
        const OOVMStateRecord* r = StoreOps::StateRecord(c);
        WriteAllPaths(file,
                      prefix + " -> (T: " + std::to_string(r->thread) + "," + std::to_string(r->step) + ") " +
                          std::to_string(c),
                      c);
    }
}

void WritePathExpressions(std::string fileName, std::int32_t state) {
    std::FILE* f = std::fopen(fileName.c_str(), "w");
    if (f == nullptr) return;
    const std::set<SmiExpr*>& registered = I::PathConditionSet();
    const std::int32_t bound = StoreOps::StoredRecordCount();
    std::int32_t s = state;
    for (std::int32_t walked = 0; walked <= bound; ++walked) {
        const OOVMStateRecord* r = StoreOps::StateRecord(s);
        if (r == nullptr || r->parent < 0) break;
        std::set<SmiExpr*> expressions;
        for (std::int32_t k = 0; k < r->flagChangeCount; ++k) {
            gather(r->flagChanges[k].before, registered, expressions);
            gather(r->flagChanges[k].after, registered, expressions);
        }
        for (SmiExpr* e : expressions) {
            char* text = smi_expr_to_string(e);
            put_line(f, text != nullptr ? text : "");
            std::free(text);
        }
        s = r->parent;
    }
    std::fclose(f);
}

void ReleaseStateRecord(OOVMStateRecord& record, std::set<SmiExpr*>& expressions) {
    const std::set<SmiExpr*>& registered = I::PathConditionSet();
    gather(record.pathCondition, registered, expressions);
    for (std::int32_t k = 0; k < record.flagChangeCount; ++k) {
        gather(record.flagChanges[k].before, registered, expressions);
        gather(record.flagChanges[k].after, registered, expressions);
    }
    drop_arrays(record);
}

void ClearStateRecord(OOVMStateRecord& record) { drop_arrays(record); }

ErrorKind classify_error(std::int32_t code) {
    const struct {
        std::int32_t code;
        ErrorKind kind;
    } kinds[] = {
        {OOVMDEADLOCKERROR, {"DLE", "DL"}},       {OOVMNULLPOINTERERROR, {"NPE", "NP"}},
        {OOVMLIVELOCKERROR, {"LLE", "LL"}},       {OOVMDIVIDEBYZEROERROR, {"DZE", "DZ"}},
        {OOVMARRAYBOUNDSERROR, {"ABE", "AB"}},    {OOVMASSERTIONVIOLATIONERROR, {"AVE", "AV"}},
        {OOVMSYMCONSTRAINTERROR, {"CSE", "CS"}},
    };
    for (const auto& k : kinds) {
        if (k.code == code) return k.kind;
    }
    return {"UNE", "UN"};
}

std::string error_goal_list_name() {
    // No result file, no list: a bare "!.err" would be a file of whatever folder is current.
    return result_file_named() ? sarnol_options.resultFile.str() + "!.err" : std::string();
}

std::string error_goal_file_name(const ErrorKind& kind, std::int32_t i) {
    return result_folder_file(std::string("G_") + kind.prefix + "_" + std::to_string(i) + ".txt");
}

std::string error_trace_file_name(const ErrorKind& kind, std::int32_t i) {
    return result_folder_file(std::string("T_") + kind.prefix + "_" + std::to_string(i) + ".txt");
}

void WriteErrorGoals() {
    if (!result_file_named()) return;
    std::FILE* f = std::fopen(error_goal_list_name().c_str(), "w");
    if (f == nullptr) return;
    for (std::size_t i = 0; i < StoreOps::errorStates.size(); ++i) {
        const auto [state, code] = StoreOps::errorStates[i];
        const std::int32_t pc = i < StoreOps::errorPcs.size() ? StoreOps::errorPcs[i] : -1;
        const ErrorKind kind = classify_error(code);
        const std::int32_t n = static_cast<std::int32_t>(i);
        put_line(f, kind.line);
        std::fprintf(f, "%d\n", pc);
        // The record has five lines, which the replays read with read_line: a source text of
        // several lines is written on one, and a text too long for one piece of read_line is cut
        // (not inside a UTF-8 character).
        std::string source = source_line_of_pc(pc);
        for (char& c : source) {
            if (c == '\n') c = ' ';
        }
        if (source.size() >= kReadLineMaxChars) {
            std::size_t keep = kReadLineMaxChars - 1;
            while (keep > 0 && (static_cast<unsigned char>(source[keep]) & 0xC0) == 0x80) --keep;
            source.resize(keep);
        }
        put_line(f, source);
        const std::string goalFile = error_goal_file_name(kind, n);
        WriteGoalPath(goalFile, state, -1);
        put_line(f, goalFile);
        put_line(f, error_trace_file_name(kind, n));
    }
    put_line(f, "END");
    std::fclose(f);
}
