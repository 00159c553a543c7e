// The writer of stmcg.txt: threads, inline expansion, virtual dispatch and the side files.
#include "cg_program_writer.h"

#include <cstdio>
#include <deque>

#include "OOVMSourceInfo.h"
#include "cg_new_object.h"
#include "engine_errors.h"
#include "record_tokens.h"

std::map<const OOVMSourceFunction*, std::int32_t> cg_instance_counts;
std::vector<const OOVMSourceInstruction*> cg_line_instruction;

namespace {

using S = OOVMSourceInfo;

const char kExecuteSignature[] = "::Execute#\"Execute\"";

std::int32_t function_index(const OOVMSourceFunction& fn) { return S::GetFunctionIndex(fn.signature); }

// Looks the list up at the moment a call is expanded, so a missing body shows itself as a
// CGMissingBody in the middle of writing; cg_write_program closes its files on that path.
const CGCommandList& translated_list(const OOVMSourceFunction& fn) {
    const CGCommandList* list = cg_find_translated(cg_translated_functions, fn);
    if (list == nullptr) throw CGMissingBody("The guarded-command program cannot be written: " + fn.signature +
                                             " was not translated");
    return *list;
}

// Closes the file; the empty text when every write reached it, else the reason naming the path.
std::string finish(std::FILE* file, const std::string& name) {
    // The error flag has to be read before fclose, which ends the stream's life. fclose itself can
    // still fail while flushing the buffer, so both results count, and it stands first in the
    // condition so that the file is closed in either case.
    const bool failed = std::ferror(file) != 0;
    return std::fclose(file) != 0 || failed ? "cannot write " + name : std::string();
}

// One record of the .fbe file.
void expansion_record(CGOutput& out, const OOVMSourceFunction& fn, std::int32_t fi, std::int64_t line) {
    std::fprintf(out.expansions, "%s\n%d\n%lld\n", fn.signature.c_str(), fi, static_cast<long long>(line));
}

// The heads of a dispatch jump for target t: the real types that t serves.
void dispatch_heads(const CGCommand& c, const std::string& called, std::int32_t t, const std::string& p,
                    std::string& skip, std::string& leave) {
    skip.clear();
    leave.clear();
    // The candidates are the classes in the backward closure of the called class. When that class
    // is unknown or has no closure entry, the end iterator makes the whole search fall away.
    const OOVMSourceClass* s = S::FindClass(called);
    const auto closure = s != nullptr ? S::classGraph.backwardClosure.find(S::GetClassIndex(s->name))
                                      : S::classGraph.backwardClosure.end();
    if (closure != S::classGraph.backwardClosure.end()) {
        const std::int32_t slot = c.instruction->i;
        for (const auto& [name, cls] : S::Classes()) {
            if (cls == nullptr) continue;
            const std::int32_t x = S::GetClassIndex(name);
            if (closure->second.count(x) == 0) continue;
            for (const std::string& view : cls->views) {
                const std::size_t colon = view.rfind(':');
                // Only the part of a view after its last colon is compared: the view A:B matches
                // the called class B, and a view without a colon is compared whole.
                if ((colon == std::string::npos ? view : view.substr(colon + 1)) != called) continue;
                // The cast turns a negative class index into a huge number, so the one size test
                // below rejects both a negative index and one past the tables.
                const auto vi = static_cast<std::size_t>(S::GetClassIndex(view));
                if (vi >= S::VirtualFunctionTables.size()) continue;
                const auto& table = S::VirtualFunctionTables[vi];
                // The class counts for this target when its table for the matching view holds t at
                // the call's slot. The slot comes from the instruction, so it is checked against
                // the table's size first.
                if (slot < 0 || static_cast<std::size_t>(slot) >= table.size() || table[slot] != t) continue;
                const std::string n = std::to_string(x);
                // skip and leave are built as exact opposites. For real types 4 and 9, skip tests
                // "/= 4 and ... /= 9" and jumps over the target's body, while leave tests "= 4 or
                // ... = 9" and jumps past the remaining targets once the body has run.
                if (skip.empty()) {
                    skip = "CGJMP|" + p + "virtual_realtype /= " + n;
                    leave = "CGJMP|" + p + "virtual_realtype = " + n;
                } else {
                    skip += " and " + p + "virtual_realtype /= " + n;
                    leave += " or " + p + "virtual_realtype = " + n;
                }
            }
        }
    }
    if (skip.empty()) {
        // No compatible class runs this target: it is always skipped.
        skip = "CGJMP|1";
        leave = "CGJMP|1";
    }
}

}  // namespace

void cg_emit_line(CGOutput& out, std::int64_t& line, std::int32_t fi, const OOVMSourceInstruction* instr,
                  std::string_view indent, std::string_view text) {
    // The precision form %.*s is needed because a string_view carries a length and need not end in
    // a null character.
    std::fprintf(out.program, "%lld:%.*s%.*s\n", static_cast<long long>(line), static_cast<int>(indent.size()),
                 indent.data(), static_cast<int>(text.size()), text.data());
    std::fprintf(out.lines, "%lld|%d\n", static_cast<long long>(line), fi);
    const auto at = static_cast<std::size_t>(line);
    if (cg_line_instruction.size() <= at) cg_line_instruction.resize(at + 1 + at / 2, nullptr);
    cg_line_instruction[at] = instr;
    ++line;
}

// Numbers the threads from 1 in the order in which the functions are visited; a skipped function
// uses up no number. The new list is passed on empty, as cg_translate_function requires, and
// threads holds a pointer to it, not a copy.
void cg_generate_threads(std::vector<CGThread>& threads, CGTranslatedFunctions& translated) {
    std::int32_t number = 1;
    for (const auto& [signature, fn] : S::Functions()) {
        if (S::IsMemberFunction(*fn) == 0 || signature.find(kExecuteSignature) == std::string::npos ||
            signature.find("OOTHREAD::") != std::string::npos) {
            continue;
        }
        CGThread thread{&cg_new_list(), fn.get(), number};
        // Set before the translation, since the texts of scheduling operations depend on the
        // current thread.
        cg_current_thread = number;
        cg_translate_function(*fn, *thread.commands, translated);
        threads.push_back(thread);
        ++number;
    }
}

namespace {

// One expansion in progress: the walk over its command list, and where a call inside it stands.
struct Expansion {
    const CGCommandList* commands;
    const OOVMSourceFunction* fn;
    std::int32_t indent;
    std::string pad;
    std::int32_t fi;
    std::string p;  // "f_<fi>_"
    std::int32_t k;  // the expansion's instance number
    // Counts the dispatch labels of this one expansion. It is not reset between virtual calls, so
    // two calls in the same body get different labels.
    std::int32_t labels = 0;
    std::size_t next = 0;  // the next command
    // The call whose callee (or virtual target) is being expanded, when one is.
    const CGCommand* call = nullptr;
    std::map<std::int32_t, const OOVMSourceFunction*>::const_iterator target;
    std::size_t done = 0;
    // The label number of the last target of the open virtual call, where the leave jumps of the
    // earlier targets go.
    std::int32_t last = 0;
    std::string called;
    std::string skip, leave;
};

// Expands the calls without recursion: a call chain as deep as the program's takes heap, not stack.
class ExpansionWriter {
public:
    ExpansionWriter(CGOutput& out, CGActiveSet& active, std::int64_t& line) : out_(out), active_(active), line_(line) {}

    // Starts with one expansion and steps until the stack is empty. By then each function entered
    // has been taken out of the active set again; an exception from a missing body leaves the set
    // filled.
    void Run(std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn) {
        Enter(indent, commands, fn);
        while (!stack_.empty()) Step();
    }

private:
    // Begins an expansion of fn, or writes the recursion cut when fn is being expanded already.
    void Enter(std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn) {
        const std::int32_t fi = function_index(fn);
        std::string pad(static_cast<std::size_t>(indent), ' ');
        // The test comes before anything is pushed or counted. A cut call therefore leaves a
        // single numbered line, with no .fbe record and no instance number, and the caller goes on
        // at its next step with the return assignment, as after a real callee.
        if (active_.count(&fn) != 0) {
            out_.text = "CGNONE|RECURSION OF " + fn.signature;
            cg_emit_line(out_, line_, fi, nullptr, pad, out_.text);
            return;
        }
        // The opening .fbe record holds the number of the first line still to be written; the
        // closing one in Step holds line_ - 1. An expansion of five lines that begins at 10 gives
        // 10 and 14.
        expansion_record(out_, fn, fi, line_);
        active_.insert(&fn);
        Expansion& e = stack_.emplace_back();
        e.commands = &commands;
        e.fn = &fn;
        e.indent = indent;
        e.pad = std::move(pad);
        e.fi = fi;
        e.p = "f_" + std::to_string(fi) + "_";
        // Counted up before use, so the first expansion of a function is instance 1. The number
        // goes into the labels and keeps repeated expansions of one body apart.
        e.k = ++cg_instance_counts[&fn];
    }

    // Shared by the jumps and the CGLABEL lines so that their names agree: function index 7,
    // instance 2 and label 0 give |virtlabel_f_7_2_0.
    std::string Tail(const Expansion& e) const {
        return "|virtlabel_f_" + std::to_string(e.fi) + "_" + std::to_string(e.k) + "_";
    }

    // The head of the current virtual target's case, then the target's expansion.
    void EnterTarget(Expansion& e) {
        const std::int32_t t = e.target->first;
        const OOVMSourceFunction* target = e.target->second;
        // The heads are worked out anew for each target and kept in the expansion, because leave
        // is not written until the target's body is complete, many steps later.
        dispatch_heads(*e.call, e.called, t, e.p, e.skip, e.leave);
        cg_emit_line(out_, line_, e.fi, e.call->instruction, e.pad, e.skip + Tail(e) + std::to_string(e.labels));
        const std::int32_t indent = e.indent + 3;
        Enter(indent, translated_list(*target), *target);
    }

    // Does one unit of work on the innermost expansion: finishes a call that has come back, closes
    // the expansion at the end of its list, or writes the next command. Entering a callee pushes
    // it on the stack, so the caller is not looked at again until the callee has been popped.
    void Step() {
        Expansion& e = stack_.back();
        if (e.call != nullptr) {
            const CGCommand& c = *e.call;
            const OOVMSourceInstruction* instr = c.instruction;
            if (c.kind == CGCALL) {
                // Back from the callee: its return value.
                e.call = nullptr;
                if (c.returnAssignment != nullptr) {
                    // The return assignment belongs to the caller, so it is written with the
                    // caller's instance, function index and indent, after the callee's last line.
                    // A call without a body to follow comes here directly.
                    cg_write_command(*c.returnAssignment, out_.text, e.k);
                    cg_emit_line(out_, line_, e.fi, instr, e.pad, out_.text);
                }
                return;
            }
            // Back from a virtual target: its return value, its label, the jump past the others.
            const OOVMSourceFunction* target = e.target->second;
            if (const auto ret = c.targetReturns.find(target); ret != c.targetReturns.end()) {
                cg_write_command(*ret->second, out_.text, e.k);
                cg_emit_line(out_, line_, e.fi, instr, e.pad, out_.text);
            }
            // The label comes after the return assignment, so that a jump over this target skips
            // its return value too.
            cg_emit_line(out_, line_, e.fi, instr, e.pad, "CGLABEL" + Tail(e) + std::to_string(e.labels));
            ++e.labels;
            if (++e.done == c.targets.size()) {
                e.call = nullptr;
                return;
            }
            // For a target that is not the last. The label just written is also reached by objects
            // that skipped the target; they fail this test and go on to the next target's head,
            // while those that ran the body jump to the last label.
            cg_emit_line(out_, line_, e.fi, instr, e.pad, e.leave + Tail(e) + std::to_string(e.last));
            ++e.target;
            EnterTarget(e);
            return;
        }
        if (e.next == e.commands->size()) {
            // Taking the function out of the active set lets a later call beside this one expand
            // it again; only calls nested inside its own expansion are cut.
            active_.erase(e.fn);
            expansion_record(out_, *e.fn, e.fi, line_ - 1);
            stack_.pop_back();
            return;
        }
        const CGCommand* c = (*e.commands)[e.next++];
        const OOVMSourceInstruction* instr = c->instruction;
        // The command's own line is written first, for calls too; the expanded body or the
        // creation lines follow it.
        cg_write_command(*c, out_.text, e.k);
        cg_emit_line(out_, line_, e.fi, instr, e.pad, out_.text);
        if (c->kind == CGCALL) {
            e.call = c;
            if (c->callee != nullptr) {
                const std::int32_t indent = e.indent + 3;
                Enter(indent, translated_list(*c->callee), *c->callee);
            }
        } else if (c->kind == CGVCALL) {
            e.called = instr->text;
            // cut_token shortens the string it is given, so the instruction's text is copied first
            // and the class name is the part before the first bar.
            e.called = cut_token(e.called, "|");
            // Reads the object's real class in two steps: first the address held in cg_realtype,
            // then the index of that address. The jumps of the dispatch chain test
            // virtual_realtype, so both lines must come before the first head.
            cg_emit_line(out_, line_, e.fi, instr, e.pad,
                         "CGASS|" + e.p + "virtual_adr=compadr$" + e.called + "$" + e.called + "::cg_realtype$" + e.p +
                             "virtual_this");
            cg_emit_line(out_, line_, e.fi, instr, e.pad, "CGASS|" + e.p + "virtual_realtype=index$" + e.p + "virtual_adr");
            // Without targets the two assignments stay, but call remains null and the walk goes on
            // with the next command.
            if (c->targets.empty()) return;
            e.call = c;
            // Each target uses up one label, so with labels at 4 and three targets the labels are
            // 4, 5 and 6, and last is 6.
            e.last = e.labels + static_cast<std::int32_t>(c->targets.size()) - 1;
            e.done = 0;
            e.target = c->targets.begin();
            EnterTarget(e);
        } else if (instr != nullptr) {
            WriteOperation(e, *c, *instr);
        }
    }

    // The lines of object creation and the thread operations.
    void WriteOperation(const Expansion& e, const CGCommand& c, const OOVMSourceInstruction& instr) {
        switch (instr.opcode) {
        case OONEW: {
            const std::int32_t type = instr.i;
            // A type number outside the table gives class 0 instead of a read past its end.
            const std::int32_t cls = type >= 0 && static_cast<std::size_t>(type) < S::TypeClassIndex.size()
                                         ? S::TypeClassIndex[static_cast<std::size_t>(type)]
                                         : 0;
            // The creation lines come first, because the assignment below needs the address name
            // they return. For a command text f_7 and depth 2 that address goes into f_7_s_2.
            const std::string r = cg_write_new_object(out_, e.fi, e.pad, 0, cls, line_, cls, false, std::string(), &instr);
            cg_emit_line(out_, line_, e.fi, &instr, e.pad, "CGASS|" + c.text + "_s_" + std::to_string(c.depth) + "=" + r);
            break;
        }
        case OOWAIT:
            cg_emit_line(out_, line_, e.fi, &instr, e.pad,
                         "CGWAIT|S_AWAKE_" + std::to_string(cg_current_thread) + " = 1|S_ATOMIC=" +
                             std::to_string(cg_current_thread));
            break;
        case OOTHREADSTOP:
            // S_ATOMIC is cleared before the wait. In the other order it would keep its value for
            // as long as the thread is held up on its S_AWAKE variable.
            cg_emit_line(out_, line_, e.fi, &instr, e.pad, "CGASS|S_ATOMIC=0");
            cg_emit_line(out_, line_, e.fi, &instr, e.pad, "CGWAIT|S_AWAKE_" + std::to_string(cg_current_thread) + " = 1");
            break;
        case OOTHREADSTART:
            // Two threads are modelled: a started thread is always thread 2.
            cg_emit_line(out_, line_, e.fi, &instr, e.pad, "CGASS|S_AWAKE_2=1");
            break;
        default:
            break;
        }
    }

    CGOutput& out_;
    CGActiveSet& active_;
    std::int64_t& line_;
    // Appending to a deque moves none of its elements, so a reference to a caller's expansion
    // stays valid while its callee is pushed.
    std::deque<Expansion> stack_;
};

}  // namespace

void cg_write_function(CGOutput& out, std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn,
                       CGActiveSet& active, std::int64_t& line) {
    ExpansionWriter(out, active, line).Run(indent, commands, fn);
}

std::string cg_write_program(const std::string& path, const std::vector<CGThread>& threads) {
    const std::string names[4] = {path, path + ".lsf", path + ".sfi", path + ".fbe"};
    std::FILE* files[4] = {};
    // All four files are opened before anything is written, and a failure closes those opened so
    // far. The positions in names and files must agree, as the error texts are built from them.
    for (int i = 0; i < 4; ++i) {
        files[i] = std::fopen(names[i].c_str(), "wb");
        if (files[i] != nullptr) continue;
        for (int j = 0; j < i; ++j) std::fclose(files[j]);
        return "cannot create " + names[i];
    }
    CGOutput out;
    out.program = files[0];
    out.lines = files[1];
    out.expansions = files[3];
    std::FILE* sfi = files[2];
    std::int64_t line = 1;
    CGActiveSet active;
    for (const auto& [fi, entry] : cg_translated_functions) {
        std::fprintf(sfi, "%s\n%d\n", entry.function->signature.c_str(), fi);
        // Starting from zero makes the instance numbers independent of an earlier writing or
        // listing in the same run.
        cg_instance_counts[entry.function] = 0;
    }
    std::fputs("END\n", sfi);
    // A write that fails (a full disk) leaves a cut file: the run must not pass it off as written.
    std::string failed = finish(sfi, names[2]);
    try {
        for (std::size_t i = 0; i < threads.size(); ++i) {
            const CGThread& thread = threads[i];
            // Command lists are shared between threads, and the scheduling texts are formed during
            // the writing. The same OOWAIT command thus tests S_AWAKE_1 in thread 1 and S_AWAKE_2
            // in thread 2.
            cg_current_thread = thread.number;
            std::fprintf(out.program, "\n\n\nTHREAD|%d\n", thread.number);
            if (i + 1 != threads.size()) {
                cg_emit_line(out, line, function_index(*thread.function), nullptr, " ",
                             "CGWAIT|S_AWAKE_" + std::to_string(thread.number) + " = 1|S_ATOMIC=" +
                                 std::to_string(thread.number));
            }
            cg_write_function(out, 1, *thread.commands, *thread.function, active, line);
            // The guard 1=0 holds in no state, so a thread that gets to the end of its body stays
            // there. The line is written without cg_emit_line, which is why the table is enlarged
            // and the counter raised by hand.
            std::fprintf(out.program, "%lld: CGWAIT|1=0\n", static_cast<long long>(line));
            if (cg_line_instruction.size() <= static_cast<std::size_t>(line)) {
                cg_line_instruction.resize(static_cast<std::size_t>(line) + 1, nullptr);
            }
            cg_line_instruction[static_cast<std::size_t>(line)] = nullptr;
            ++line;
        }
    } catch (...) {
        // The .sfi file is already closed at this point, so three streams are left to close before
        // the exception goes on to the caller.
        std::fclose(out.program);
        std::fclose(out.lines);
        std::fclose(out.expansions);
        throw;
    }
    // Made last, when cg_line_instruction is filled for all threads. A failure here is logged and
    // leaves the returned text unchanged.
    if (std::FILE* sil = std::fopen((path + ".sil").c_str(), "wb")) {
        std::string text;
        for (std::int64_t i = 1; i < line; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const OOVMSourceInstruction* instr = at < cg_line_instruction.size() ? cg_line_instruction[at] : nullptr;
            const auto it = instr != nullptr ? S::sourceTexts.find(instr) : S::sourceTexts.end();
            if (it == S::sourceTexts.end()) {
                std::fprintf(sil, "%lld\nUNKNOWN\n", static_cast<long long>(i));
                continue;
            }
            // One line per text, so that the file stays pairs of lines.
            text = it->second;
            for (char& ch : text) {
                if (ch == '\n') ch = ' ';
            }
            std::fprintf(sil, "%lld\n%s\n", static_cast<long long>(i), text.c_str());
        }
        std::fputs("END\n", sil);
        if (!finish(sil, path + ".sil").empty()) {
            log_message("The line sources of the guarded-command program are not written whole: cannot write " + path +
                        ".sil");
        }
    } else {
        log_message("The line sources of the guarded-command program are not written: cannot create " + path + ".sil");
    }
    // The readers of .lsf and .fbe in the variable cone read until they meet END, so this marker
    // has to be the last record.
    std::fputs("END\n", out.program);
    std::fputs("END\n", out.lines);
    std::fputs("END\n", out.expansions);
    // Index 2 is left out because the .sfi file was finished earlier; closing it twice would be
    // undefined. Every file is closed, but the first failure is the one reported.
    for (const int i : {0, 1, 3}) {
        const std::string reason = finish(files[i], names[i]);
        if (failed.empty()) failed = reason;
    }
    return failed;
}

// Follows the same two-state walk as ExpansionWriter: a listing with call set has a callee or
// target behind it and owes the return assignment. Targets are listed one after another without
// heads, labels or jumps, and a recursion note takes no number, so the line numbers differ from
// those of the written program.
void cg_dump_function(std::FILE* out, std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn,
                      CGActiveSet& active, std::int64_t& line) {
    // As the written expansion, without recursion: the listings in progress on a stack of their own.
    struct Listing {
        const CGCommandList* commands;
        const OOVMSourceFunction* fn;
        std::string pad;
        std::int32_t indent;
        std::int32_t k;
        std::size_t next = 0;
        const CGCommand* call = nullptr;  // the call whose callee or targets are being listed
        std::map<std::int32_t, const OOVMSourceFunction*>::const_iterator target{};
    };
    std::deque<Listing> stack;
    std::string text;
    const auto numbered = [&](const CGCommand& c, const Listing& l) {
        cg_print_command(c, text, l.k);
        std::fprintf(out, "%lld:%s%s\n", static_cast<long long>(line), l.pad.c_str(), text.c_str());
        ++line;
    };
    const auto enter = [&](std::int32_t at, const CGCommandList& list, const OOVMSourceFunction& f) {
        std::string pad(static_cast<std::size_t>(at), ' ');
        if (active.count(&f) != 0) {
            std::fprintf(out, "%s RECURSION OF %s\n", pad.c_str(), f.signature.c_str());
            return;
        }
        active.insert(&f);
        stack.push_back(Listing{&list, &f, std::move(pad), at, ++cg_instance_counts[&f]});
    };
    enter(indent, commands, fn);
    while (!stack.empty()) {
        Listing& l = stack.back();
        if (l.call != nullptr) {
            const CGCommand& c = *l.call;
            if (c.kind == CGCALL) {
                l.call = nullptr;
                if (c.returnAssignment != nullptr) numbered(*c.returnAssignment, l);
                continue;
            }
            if (const auto ret = c.targetReturns.find(l.target->second); ret != c.targetReturns.end()) {
                numbered(*ret->second, l);
            }
            // The iterator itself marks the progress here: it moves on after the return of the
            // finished target, and reaching the end closes the call.
            if (++l.target == c.targets.end()) {
                l.call = nullptr;
                continue;
            }
            const OOVMSourceFunction* target = l.target->second;
            enter(l.indent + 3, translated_list(*target), *target);
            continue;
        }
        if (l.next == l.commands->size()) {
            active.erase(l.fn);
            stack.pop_back();
            continue;
        }
        const CGCommand* c = (*l.commands)[l.next++];
        numbered(*c, l);
        if (c->kind == CGCALL) {
            l.call = c;
            if (c->callee != nullptr) enter(l.indent + 3, translated_list(*c->callee), *c->callee);
        } else if (c->kind == CGVCALL && !c->targets.empty()) {
            l.call = c;
            l.target = c->targets.begin();
            const OOVMSourceFunction* target = l.target->second;
            enter(l.indent + 3, translated_list(*target), *target);
        }
    }
}

void cg_dump_program(const std::string& path, const std::vector<CGThread>& threads) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    std::int64_t line = 1;
    // The counts are shared with the writer. Setting them to zero gives the listing the same
    // instance numbers, since both enter the functions in the same order.
    for (const auto& [fi, entry] : cg_translated_functions) cg_instance_counts[entry.function] = 0;
    CGActiveSet active;
    for (const CGThread& thread : threads) {
        std::fputs("\n\n\n", out);
        cg_dump_function(out, 1, *thread.commands, *thread.function, active, line);
    }
    std::fclose(out);
}
