// The writer of stmcg.txt: threads, inline expansion, virtual dispatch and the side files.
#include "cg_program_writer.h"

#include <cstdio>

#include "OOVMSourceInfo.h"
#include "cg_new_object.h"
#include "engine_errors.h"
#include "record_tokens.h"

std::map<const OOVMSourceFunction*, std::int32_t> cg_instance_counts;
std::vector<const OOVMSourceInstruction*> cg_line_instruction;

namespace {

using S = OOVMSourceInfo;

const char kExecute[] = "::Execute#\"Execute\"";

std::int32_t function_index(const OOVMSourceFunction& fn) { return S::GetFunctionIndex(fn.signature); }

const CGCommandList& translated_list(const OOVMSourceFunction& fn) {
    const CGCommandList* list = cg_find_translated(cg_translated_functions, fn);
    if (list == nullptr) throw CGMissingBody("The guarded-command program cannot be written: " + fn.signature +
                                             " was not translated");
    return *list;
}

// Closes the file; the empty text when every write reached it, else the reason naming the path.
std::string finish(std::FILE* file, const std::string& name) {
    const bool failed = std::ferror(file) != 0;
    return std::fclose(file) != 0 || failed ? "cannot write " + name : std::string();
}

// One record of the .fbe file.
void expansion_record(CGOutput& out, const OOVMSourceFunction& fn, std::int32_t fi, std::int32_t line) {
    std::fprintf(out.expansions, "%s\n%d\n%d\n", fn.signature.c_str(), fi, line);
}

// The heads of a dispatch jump for target t: the real types that t serves.
void dispatch_heads(const CGCommand& c, const std::string& called, std::int32_t t, const std::string& p,
                    std::string& skip, std::string& leave) {
    skip.clear();
    leave.clear();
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
                if ((colon == std::string::npos ? view : view.substr(colon + 1)) != called) continue;
                const auto vi = static_cast<std::size_t>(S::GetClassIndex(view));
                if (vi >= S::VirtualFunctionTables.size()) continue;
                const auto& table = S::VirtualFunctionTables[vi];
                if (slot < 0 || static_cast<std::size_t>(slot) >= table.size() || table[slot] != t) continue;
                const std::string n = std::to_string(x);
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

void cg_emit_line(CGOutput& out, std::int32_t& line, std::int32_t fi, const OOVMSourceInstruction* instr,
                  std::string_view indent, std::string_view text) {
    std::fprintf(out.program, "%d:%.*s%.*s\n", line, static_cast<int>(indent.size()), indent.data(),
                 static_cast<int>(text.size()), text.data());
    std::fprintf(out.lines, "%d|%d\n", line, fi);
    const auto at = static_cast<std::size_t>(line);
    if (cg_line_instruction.size() <= at) cg_line_instruction.resize(at + 1 + at / 2, nullptr);
    cg_line_instruction[at] = instr;
    ++line;
}

void cg_generate_threads(std::vector<CGThread>& threads, CGTranslatedFunctions& translated) {
    std::int32_t number = 1;
    for (const auto& [signature, fn] : S::Functions()) {
        if (S::IsMemberFunction(*fn) == 0 || signature.find(kExecute) == std::string::npos ||
            signature.find("OOTHREAD::") != std::string::npos) {
            continue;
        }
        CGThread thread{&cg_new_list(), fn.get(), number};
        cg_current_thread = number;
        cg_translate_function(*fn, *thread.commands, translated);
        threads.push_back(thread);
        ++number;
    }
}

void cg_write_function(CGOutput& out, std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn,
                       CGActiveSet& active, std::int32_t& line) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    const std::int32_t fi = function_index(fn);
    if (active.count(&fn) != 0) {
        out.text = "CGNONE|RECURSION OF " + fn.signature;
        cg_emit_line(out, line, fi, nullptr, pad, out.text);
        return;
    }
    expansion_record(out, fn, fi, line);
    active.insert(&fn);
    const std::string p = "f_" + std::to_string(fi) + "_";
    const std::int32_t k = ++cg_instance_counts[&fn];
    std::int32_t labels = 0;
    for (const CGCommand* c : commands) {
        const OOVMSourceInstruction* instr = c->instruction;
        cg_write_command(*c, out.text, k);
        cg_emit_line(out, line, fi, instr, pad, out.text);
        if (c->kind == CGCALL) {
            if (c->callee != nullptr) {
                cg_write_function(out, indent + 3, translated_list(*c->callee), *c->callee, active, line);
            }
            if (c->returnAssignment != nullptr) {
                cg_write_command(*c->returnAssignment, out.text, k);
                cg_emit_line(out, line, fi, instr, pad, out.text);
            }
        } else if (c->kind == CGVCALL) {
            std::string called = instr->text;
            called = cut_token(called, "|");
            cg_emit_line(out, line, fi, instr, pad,
                         "CGASS|" + p + "virtual_adr=compadr$" + called + "$" + called + "::cg_realtype$" + p + "virtual_this");
            cg_emit_line(out, line, fi, instr, pad, "CGASS|" + p + "virtual_realtype=index$" + p + "virtual_adr");
            const std::int32_t last = labels + static_cast<std::int32_t>(c->targets.size()) - 1;
            std::string skip;
            std::string leave;
            std::size_t done = 0;
            for (const auto& [t, target] : c->targets) {
                dispatch_heads(*c, called, t, p, skip, leave);
                const std::string tail = "|virtlabel_f_" + std::to_string(fi) + "_" + std::to_string(k) + "_";
                cg_emit_line(out, line, fi, instr, pad, skip + tail + std::to_string(labels));
                cg_write_function(out, indent + 3, translated_list(*target), *target, active, line);
                if (const auto ret = c->targetReturns.find(target); ret != c->targetReturns.end()) {
                    cg_write_command(*ret->second, out.text, k);
                    cg_emit_line(out, line, fi, instr, pad, out.text);
                }
                cg_emit_line(out, line, fi, instr, pad, "CGLABEL" + tail + std::to_string(labels));
                ++labels;
                if (++done != c->targets.size()) cg_emit_line(out, line, fi, instr, pad, leave + tail + std::to_string(last));
            }
        } else if (instr != nullptr) {
            switch (instr->opcode) {
            case OONEW: {
                const std::int32_t type = instr->i;
                const std::int32_t cls = type >= 0 && static_cast<std::size_t>(type) < S::TypeClassIndex.size()
                                             ? S::TypeClassIndex[static_cast<std::size_t>(type)]
                                             : 0;
                const std::string r = cg_write_new_object(out, fi, pad, 0, cls, line, cls, false, std::string(), instr);
                cg_emit_line(out, line, fi, instr, pad, "CGASS|" + c->text + "_s_" + std::to_string(c->depth) + "=" + r);
                break;
            }
            case OOWAIT:
                cg_emit_line(out, line, fi, instr, pad,
                             "CGWAIT|S_AWAKE_" + std::to_string(cg_current_thread) + " = 1|S_ATOMIC=" +
                                 std::to_string(cg_current_thread));
                break;
            case OOTHREADSTOP:
                cg_emit_line(out, line, fi, instr, pad, "CGASS|S_ATOMIC=0");
                cg_emit_line(out, line, fi, instr, pad, "CGWAIT|S_AWAKE_" + std::to_string(cg_current_thread) + " = 1");
                break;
            case OOTHREADSTART:
                // Two threads are modelled: a started thread is always thread 2.
                cg_emit_line(out, line, fi, instr, pad, "CGASS|S_AWAKE_2=1");
                break;
            default:
                break;
            }
        }
    }
    active.erase(&fn);
    expansion_record(out, fn, fi, line - 1);
}

std::string cg_write_program(const std::string& path, const std::vector<CGThread>& threads) {
    const std::string names[4] = {path, path + ".lsf", path + ".sfi", path + ".fbe"};
    std::FILE* files[4] = {};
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
    std::int32_t line = 1;
    CGActiveSet active;
    for (const auto& [fi, entry] : cg_translated_functions) {
        std::fprintf(sfi, "%s\n%d\n", entry.function->signature.c_str(), fi);
        cg_instance_counts[entry.function] = 0;
    }
    std::fputs("END\n", sfi);
    // A write that fails (a full disk) leaves a cut file: the run must not pass it off as written.
    std::string failed = finish(sfi, names[2]);
    try {
        for (std::size_t i = 0; i < threads.size(); ++i) {
            const CGThread& thread = threads[i];
            cg_current_thread = thread.number;
            std::fprintf(out.program, "\n\n\nTHREAD|%d\n", thread.number);
            if (i + 1 != threads.size()) {
                cg_emit_line(out, line, function_index(*thread.function), nullptr, " ",
                             "CGWAIT|S_AWAKE_" + std::to_string(thread.number) + " = 1|S_ATOMIC=" +
                                 std::to_string(thread.number));
            }
            cg_write_function(out, 1, *thread.commands, *thread.function, active, line);
            std::fprintf(out.program, "%d: CGWAIT|1=0\n", line);
            if (cg_line_instruction.size() <= static_cast<std::size_t>(line)) {
                cg_line_instruction.resize(static_cast<std::size_t>(line) + 1, nullptr);
            }
            cg_line_instruction[static_cast<std::size_t>(line)] = nullptr;
            ++line;
        }
    } catch (...) {
        std::fclose(out.program);
        std::fclose(out.lines);
        std::fclose(out.expansions);
        throw;
    }
    if (std::FILE* sil = std::fopen((path + ".sil").c_str(), "wb")) {
        std::string text;
        for (std::int32_t i = 1; i < line; ++i) {
            const OOVMSourceInstruction* instr =
                static_cast<std::size_t>(i) < cg_line_instruction.size() ? cg_line_instruction[i] : nullptr;
            const auto it = instr != nullptr ? S::sourceTexts.find(instr) : S::sourceTexts.end();
            if (it == S::sourceTexts.end()) {
                std::fprintf(sil, "%d\nUNKNOWN\n", i);
                continue;
            }
            // One line per text, so that the file stays pairs of lines.
            text = it->second;
            for (char& ch : text) {
                if (ch == '\n') ch = ' ';
            }
            std::fprintf(sil, "%d\n%s\n", i, text.c_str());
        }
        std::fputs("END\n", sil);
        if (!finish(sil, path + ".sil").empty()) {
            log_message("The line sources of the guarded-command program are not written whole: cannot write " + path +
                        ".sil");
        }
    } else {
        log_message("The line sources of the guarded-command program are not written: cannot create " + path + ".sil");
    }
    std::fputs("END\n", out.program);
    std::fputs("END\n", out.lines);
    std::fputs("END\n", out.expansions);
    for (const int i : {0, 1, 3}) {
        const std::string reason = finish(files[i], names[i]);
        if (failed.empty()) failed = reason;
    }
    return failed;
}

void cg_dump_function(std::FILE* out, std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn,
                      CGActiveSet& active, std::int32_t& line) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    if (active.count(&fn) != 0) {
        std::fprintf(out, "%s RECURSION OF %s\n", pad.c_str(), fn.signature.c_str());
        return;
    }
    active.insert(&fn);
    const std::int32_t k = ++cg_instance_counts[&fn];
    std::string text;
    auto numbered = [&](const CGCommand& c) {
        cg_print_command(c, text, k);
        std::fprintf(out, "%d:%s%s\n", line, pad.c_str(), text.c_str());
        ++line;
    };
    for (const CGCommand* c : commands) {
        numbered(*c);
        if (c->kind == CGCALL) {
            if (c->callee != nullptr) cg_dump_function(out, indent + 3, translated_list(*c->callee), *c->callee, active, line);
            if (c->returnAssignment != nullptr) numbered(*c->returnAssignment);
        } else if (c->kind == CGVCALL) {
            for (const auto& [t, target] : c->targets) {
                cg_dump_function(out, indent + 3, translated_list(*target), *target, active, line);
                if (const auto ret = c->targetReturns.find(target); ret != c->targetReturns.end()) numbered(*ret->second);
            }
        }
    }
    active.erase(&fn);
}

void cg_dump_program(const std::string& path, const std::vector<CGThread>& threads) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    std::int32_t line = 1;
    for (const auto& [fi, entry] : cg_translated_functions) cg_instance_counts[entry.function] = 0;
    CGActiveSet active;
    for (const CGThread& thread : threads) {
        std::fputs("\n\n\n", out);
        cg_dump_function(out, 1, *thread.commands, *thread.function, active, line);
    }
    std::fclose(out);
}
