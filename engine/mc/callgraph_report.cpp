// The call-graph report and the reachability lists.
#include "callgraph_report.h"

#include <cstdio>
#include <map>
#include <set>

#include "OOVMSourceInfo.h"
#include "checked_file.h"
#include "engine_errors.h"
#include "program_setup.h"
#include "record_tokens.h"
#include "win_path.h"

namespace {

using S = OOVMSourceInfo;
using CallTable = std::map<std::int32_t, std::set<std::int32_t>>;

// Writes each function's calls as text records and, in the same pass, collects the call edges and
// the root functions in memory. A breadth-first walk from the roots then splits the functions into
// reached and unreached, and the source lines of the unreached ones go to a third list. The walk
// depends on the first pass having filled the edges, so the graph has to be produced before the
// lists.
const char kExecute[] = "::Execute#\"Execute\"";

// Writes the call records of fn's body and enters its callees into calls.
void write_calls(std::FILE* out, const OOVMSourceFunction& fn, std::set<std::int32_t>& calls) {
    // Keyed by signature for the whole body and shared by both keywords: a callee called several
    // times gets one record, under the keyword of its first call.
    std::set<std::string> listed;
    auto list = [&](const char* keyword, std::int32_t index) {
        const OOVMSourceFunction* callee = S::GetFunctionByIndex(index);
        if (callee == nullptr || !listed.insert(callee->signature).second) return;
        std::fprintf(out, "%s\n%s\n", keyword, callee->signature.c_str());
        calls.insert(index);
    };
    for (const auto& instr : fn.body) {
        switch (instr->opcode) {
        case OOCALLSTATIC: case OOCALLNONVIRTUAL:
            list("STATICCALL", instr->i);
            break;
        case OOCALLVIRTUAL: {
            const OOVMSourceFunction* declared = S::GetFunctionByIndex(instr->i2);
            if (declared == nullptr) break;
            const std::string cls = S::ClassOfSignature(declared->signature);
            std::string rest = S::StripClassFromSignature(declared->signature);
            // Splits off the return type so that another class name can be put in. For
            // OOVOID||Philosopher::run||OOVOID, ret is OOVOID and rest is run||OOVOID, and a
            // subclass Sub is looked up as OOVOID||Sub::run||OOVOID.
            const std::string ret = cut_token(rest, "||");
            // The declaring class and its subclasses.
            const auto closure = S::classGraph.backwardClosure.find(S::GetClassIndex(cls));
            if (closure == S::classGraph.backwardClosure.end()) break;
            for (const std::int32_t d : closure->second) {
                const std::int32_t candidate = S::GetFunctionIndex(ret + "||" + S::GetClassNameByIndex(d) + "::" + rest);
                // A class in the closure without a function of that signature gives no record; one
                // call can therefore yield several records or none.
                if (candidate > 0) list("VIRTCALL", candidate);
            }
            break;
        }
        case OOCALLINDIRECT:
            // The target is not known from the instruction, so no edge is entered, and a function
            // called only this way stays unreached.
            std::fputs("INDIRECTCALL\n", out);
            break;
        default:
            break;
        }
    }
}

// True when pc has no source line of its own and lies in the same function as pc - 1, so that
// the nearest source line of pc is that of pc - 1: one look-up per line record, not a walk back
// over the whole run for every instruction.
bool carries_line_before(std::int32_t pc) {
    const auto at = static_cast<std::size_t>(pc);
    // The test pc > 0 comes first because it protects both the conversion to an unsigned index and
    // the access to at - 1. Comparing the functions keeps a line from carrying over into the next
    // function.
    return pc > 0 && pc < S::ProgramLength && at < S::SourceLineOfPc.size() && at < S::FunctionOfPc.size() &&
           S::SourceLineOfPc[at] == nullptr && S::FunctionOfPc[at] == S::FunctionOfPc[at - 1];
}

}  // namespace

void callgraph_write_files(const std::string& path) {
    CallTable calls;
    std::set<std::int32_t> roots;
    CheckedFile graph(path);
    if (std::FILE* out = graph.get()) {
        for (const auto& [signature, fn] : S::Functions()) {
            const std::int32_t f = S::GetFunctionIndex(signature);
            // Makes an entry even for a function that calls nothing. The reference stays valid
            // while later functions are added, as std::map does not move its elements.
            std::set<std::int32_t>& entry = calls[f];
            // Roots are the member functions whose signature contains kExecute anywhere, whatever
            // their class.
            if (S::IsMemberFunction(*fn) != 0 && signature.find(kExecute) != std::string::npos) roots.insert(f);
            std::fprintf(out, "FUNCTION\n%s\n", signature.c_str());
            write_calls(out, *fn, entry);
            std::fputs("ENDFUNCTION\n\n", out);
        }
        std::fputs("END\n", out);
        // The lists below are made all the same: the graph itself is complete in memory.
        if (!graph.commit()) log_message("The call graph is not written: cannot write " + path);
    } else {
        // The lists below then hold every function as unreached, which is no result.
        log_message("The call graph is not written, every function counts as unreached: cannot create " + path);
    }

    std::set<std::int32_t> reached = roots;
    std::set<std::int32_t> frontier = roots;
    while (!frontier.empty()) {
        std::set<std::int32_t> next;
        for (const std::int32_t f : frontier) {
            const auto entry = calls.find(f);
            if (entry == calls.end()) continue;
            for (const std::int32_t g : entry->second) {
                // Only a function not reached before enters the next frontier, so recursion and
                // call cycles end: with A calling B and B calling A, the second visit to A adds
                // nothing.
                if (reached.insert(g).second) next.insert(g);
            }
        }
        frontier.swap(next);
    }

    const std::string& folder = engine_working_dir();
    const char* names[3] = {"reachf.txt", "unreachf.txt", "unreachstm.txt"};
    CheckedFile lists[3] = {CheckedFile(qmxwin::path_join(folder, names[0])), CheckedFile(qmxwin::path_join(folder, names[1])),
                            CheckedFile(qmxwin::path_join(folder, names[2]))};
    std::FILE* files[3] = {lists[0].get(), lists[1].get(), lists[2].get()};
    // The three lists are written together or not at all.
    const bool all = files[0] != nullptr && files[1] != nullptr && files[2] != nullptr;
    if (all) {
        for (const auto& [signature, fn] : S::Functions()) {
            const std::int32_t f = S::GetFunctionIndex(signature);
            if (reached.count(f) != 0) {
                std::fprintf(files[0], "%s\n", signature.c_str());
                continue;
            }
            std::fprintf(files[1], "%s\n", signature.c_str());
            const auto first = S::FunctionStartPc.find(f);
            const auto last = S::FunctionEndPc.find(f);
            // A function without a recorded pc range is still named in the unreached list but adds
            // no statements.
            if (first == S::FunctionStartPc.end() || last == S::FunctionEndPc.end()) continue;
            const char* previous = nullptr;
            for (std::int32_t pc = first->second; pc <= last->second; ++pc) {
                // The first instruction always needs a look-up, as previous is still null.
                const char* text = previous != nullptr && carries_line_before(pc) ? previous : source_line_of_pc(pc);
                // Compares addresses, not characters: a run of instructions on one source line
                // prints it once, while a line returned to after another one is printed again.
                if (text == previous) continue;
                std::fprintf(files[2], "%s\n", text);
                previous = text;
            }
        }
        for (std::FILE* file : files) std::fputs("END\n", file);
        for (CheckedFile& list : lists) {
            // Each list is committed on its own, so a failure of one does not hold back the
            // others.
            if (!list.commit()) log_message("The reachability list is not written: cannot write " + list.path());
        }
    }
}
