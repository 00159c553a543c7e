// The reader of the heap abstraction's system text.
#include <cstdio>
#include <string>
#include <utility>

#include "heapabs_model.h"
#include "read_line.h"
#include "record_tokens.h"

namespace {

class SystemReader {
public:
    explicit SystemReader(std::FILE* file) : file_(file) {}

    void Run() {
        // The title line: not interpreted, and comment lines are not skipped on it.
        rest_ = ReadLine();
        key_ = cut_token(rest_, "|");
        while (!AtEnd()) {
            Next();
            if (key_ == "CLASSBEGIN") {
                ReadClass();
            } else if (key_ == "GLOBALVARBEGIN") {
                Next();
                while (!Closes("GLOBALVAREND")) {
                    heapabs_add_global_var(key_, rest_);
                    Next();
                }
            } else if (key_ == "SYSTEMBEGIN") {
                Next();
                while (!Closes("SYSTEMEND")) {
                    heapabs_declare_instance(key_, rest_);
                    Next();
                }
            }
        }
    }

private:
    // The end of the file reads as "END", which ends the reading wherever it stands.
    bool AtEnd() const { return key_ == "END"; }
    bool Closes(const char* keyword) const { return key_ == keyword || AtEnd(); }

    // The next line, whole however long (a long expression or name must not turn into further
    // records), or "END" at the end of the file.
    std::string ReadLine() {
        std::string line;
        return read_whole_line(file_, line) ? line : "END";
    }

    // The next line that counts (not empty, not a "//" comment), its key cut off.
    void Next() {
        do {
            rest_ = ReadLine();
            key_ = cut_token(rest_, "|");
        } while (is_comment_key(key_));
    }

    void ReadClass() {
        const std::string name = rest_;
        HeapClass* cls = heapabs_get_or_create_class(name);
        heapabs_model().current_class = cls;
        if (cls == nullptr) {
            // A name already taken: the block is skipped, the first definition stays.
            heapabs_add_error("Double class definition <" + name + ">");
            while (!Closes("CLASSEND")) Next();
            return;
        }
        Next();
        while (!Closes("CLASSEND")) {
            if (key_ == "VARBEGIN" || key_ == "PARABEGIN") {
                const bool vars = key_ == "VARBEGIN";
                auto& table = vars ? cls->vars : cls->params;
                Next();
                while (!Closes(vars ? "VAREND" : "PARAEND")) {
                    table[rest_] = key_;
                    Next();
                }
            } else if (key_ == "FCTBEGIN") {
                Next();
                while (!Closes("FCTEND")) ReadInstruction(cls->body);
            } else if (key_ != "VAREND" && key_ != "PARAEND" && key_ != "FCTEND") {
                heapabs_add_error("Unknown class component");
            }
            if (AtEnd()) return;
            Next();
        }
    }

    // Alternative lines up to ASSIGNEND; the current line is the ASSIGNBEGIN line.
    std::vector<HeapAlternative> ReadAlternatives() {
        std::vector<HeapAlternative> alternatives;
        Next();
        while (!Closes("ASSIGNEND")) {
            HeapAlternative alternative;
            alternative.expr.reset(heapabs_parse_expression(key_));
            alternative.number = oovm_atoi(rest_);
            alternatives.push_back(std::move(alternative));
            Next();
        }
        return alternatives;
    }

    // Reads one instruction (or skips one faulty line) and the line after it.
    void ReadInstruction(HeapFunction& body) {
        HeapInstruction instr;
        bool made = true;
        if (key_ == "LABEL") {
            instr.kind = LABEL;
            instr.text1 = rest_;
        } else if (key_ == "ASSIGNBEGIN") {
            instr.kind = ASSIGN;
            instr.text1 = rest_;
            instr.assigns[instr.text1] = ReadAlternatives();
        } else if (key_ == "PARASSIGNBEGIN") {
            instr.kind = PARASSIGN;
            Next();
            while (!Closes("PARASSIGNEND")) {
                if (key_ == "ASSIGNBEGIN") {
                    const std::string target = rest_;
                    std::vector<HeapAlternative> alternatives = ReadAlternatives();
                    // A repeated target keeps its first sub-block; the repeat is dropped.
                    if (instr.assigns.count(target) != 0) {
                        heapabs_add_error("Double assign for <" + target + ">");
                    } else {
                        instr.assigns[target] = std::move(alternatives);
                    }
                    if (AtEnd()) break;
                }
                Next();
            }
        } else if (key_ == "JMPBEGIN") {
            instr.kind = JMP;
            Next();
            while (!Closes("JMPEND")) {
                HeapJump jump;
                jump.guard.reset(heapabs_parse_expression(key_));
                jump.label = rest_;
                instr.jumps.push_back(std::move(jump));
                Next();
            }
        } else if (key_ == "SEND") {
            instr.kind = SEND;
            instr.text1 = cut_token(rest_, "|");
            instr.text2 = rest_;
        } else if (key_ == "RECEIVE") {
            instr.kind = RECEIVE;
            instr.text1 = cut_token(rest_, "|");
            instr.text2 = cut_token(rest_, "|");
            instr.text3 = rest_;
        } else if (key_ == "ATOMICBEGIN") {
            instr.kind = ATOMICBEGIN;
        } else if (key_ == "ATOMICEND") {
            instr.kind = ATOMICEND;
        } else if (key_ == "HALT") {
            instr.kind = HALT;
        } else if (key_ == "SKIP") {
            instr.kind = SKIP;
        } else {
            heapabs_add_error("Unknown instruction <" + key_ + rest_ + ">");
            made = false;
        }
        // A block cut short by the end of the file is not appended.
        if (AtEnd()) return;
        if (made) body.instrs.push_back(std::move(instr));
        Next();
    }

    std::FILE* file_;
    std::string key_;
    std::string rest_;
};

}  // namespace

void heapabs_read_system(std::string path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return;
    SystemReader(file).Run();
    std::fclose(file);
}
