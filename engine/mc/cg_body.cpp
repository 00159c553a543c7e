// Function bodies as guarded commands: the translation of a body, the two texts of a command and
// the store that owns the commands.
#include <deque>

#include "OOVMSourceInfo.h"
#include "cg_new_object.h"
#include "guarded_commands.h"
#include "mc_name_map.h"
#include "record_tokens.h"

// Keyed by function index. The entries point into the list store below, so cg_reset must empty the
// map together with the stores.
CGTranslatedFunctions cg_translated_functions;
// Read while a command is written, not while it is translated: the atomic, wait and notify texts
// take the thread number from here. One translated body can thus be written for several threads,
// provided this is set before cg_write_command runs.
std::int32_t cg_current_thread = 0;

namespace {

using S = OOVMSourceInfo;

// The store: deques keep every element in place while they grow.
std::deque<CGCommand>& command_store() {
    // Owns what cg_new_command returns. Holders keep plain pointers and free nothing; the pointers
    // dangle once cg_reset clears the store.
    static std::deque<CGCommand> store;
    return store;
}
std::deque<CGCommandList>& list_store() {
    static std::deque<CGCommandList> store;
    return store;
}

// A range test, so the return opcodes must stay contiguous between OORET and OORETN.
bool is_return(std::int32_t op) { return op >= OORET && op <= OORETN; }

void append_int(std::string& text, std::int32_t value) { text += std::to_string(value); }

// The class completion and the address conversion of a reference cast, appended after c.
void complete_cast(CGCommand& c, const OOVMSourceFunction& fn, const OOVMSourceInstruction* before,
                   CGCommandList& list, std::int32_t k) {
    // Inside a constructor or destructor, a cast applied directly to LOC_0 may arrive without its
    // second class. It is then taken to be the class that the function belongs to.
    if (c.secondClass.empty() &&
        (S::IsConstructorSignature(fn.signature) != 0 || fn.signature.find("~DESTRUCTOR#") != std::string::npos) &&
        before != nullptr && before->opcode == OOLOADI && before->text == "LOC_0") {
        c.secondClass = S::ClassOfSignature(fn.signature);
    }
    const OOVMSourceClass* a = S::FindClass(c.firstClass);
    const OOVMSourceClass* b = S::FindClass(c.secondClass);
    if (a == nullptr || b == nullptr) return;
    const std::string slot = c.text + "_s_" + std::to_string(c.depth);
    auto bounded = [](const OOVMSourceClass& cls) {
        return mc_class_object_counts.count(S::GetTypeIndex(cls.name)) != 0;
    };
    // A class without an object count has no numbered addresses, so the slot becomes TOPADR, just
    // as cg_write_new_object does for such a class.
    if (!bounded(*a) || !bounded(*b)) {
        list.push_back(cg_new_command(CGASS, &fn, c.instruction, k, c.depth, slot + "=TOPADR"));
        return;
    }
    // Related classes are connected by the cg_ components that cg_write_new_object fills. For
    // classes A and B and slot f_3_s_2, the first command is
    // f_typecast_adr=compadr$B$B::cg_A$f_3_s_2 and the second loads f_3_s_2 through that address.
    // Equal or unrelated classes leave the slot as it is.
    if (a != b && (S::ClassSetContains(*a, *b) != 0 || S::ClassSetContains(*b, *a) != 0)) {
        list.push_back(cg_new_command(CGASS, &fn, c.instruction, k, c.depth,
                                      "f_typecast_adr=compadr$" + b->name + "$" + b->name + "::cg_" + a->name + "$" + slot));
        list.push_back(cg_new_command(CGASS, &fn, c.instruction, k, c.depth, slot + "=index$f_typecast_adr"));
    }
}

// The empty string is static because the result is a reference that must outlive the call.
const std::string& operand_text(const CGCommand& c) {
    static const std::string none;
    return c.instruction != nullptr ? c.instruction->text : none;
}

// The forms that the written and the listing text share but for their spelling: labels, the
// return jump, casts and instruction jumps. False for the other kinds.
struct Spelling {
    const char* returnJump;  // before the label name
    const char* jump;        // before the guard
    const char* zero;        // the guards of modes 0 and 1
    const char* nonzero;
};

// Appends to text, so the caller clears it first. The instance number ends each label and jump
// target, which keeps the labels of one body apart when it is written more than once: RET_f_7
// becomes RET_f_7_2 for instance 2.
bool shared_form(const CGCommand& c, std::string& text, std::int32_t instance, const Spelling& spelling) {
    auto label = [&](const std::string& name) {
        text += name;
        text += '_';
        append_int(text, instance);
    };
    switch (c.kind) {
    case CGLABEL:
        text += "CGLABEL|";
        label(c.text);
        return true;
    case CGJMP_LABEL:
        text += spelling.returnJump;
        label(c.text);
        return true;
    case CGCAST:
        text += "CGCAST|";
        text += c.text;
        text += '|';
        text += c.firstClass;
        text += '|';
        text += c.secondClass;
        return true;
    // c.text holds the body prefix for the guard, while the target comes from the instruction's
    // operand. With prefix f_4, depth 3, mode 0, operand L1 and instance 2 the written form is
    // CGJMP|f_4_s_3 = 0|L1_2.
    case CGJMP_INSTR:
        text += spelling.jump;
        if (c.jumpMode == 2) {
            text += '1';
        } else {
            text += c.text;
            text += "_s_";
            append_int(text, c.depth);
            text += c.jumpMode == 0 ? spelling.zero : spelling.nonzero;
        }
        text += '|';
        label(operand_text(c));
        return true;
    default:
        return false;
    }
}

constexpr Spelling kWritten{"CGJMP|1|", "CGJMP|", " = 0", " /= 0"};
constexpr Spelling kListing{"CGJMP: ", "CGJMP: ", "=0", "!=0"};

}  // namespace

CGCommand* cg_new_command(std::int32_t kind, const OOVMSourceFunction* fn, const OOVMSourceInstruction* instr,
                          std::int32_t k, std::int32_t depth, std::string text) {
    CGCommand& c = command_store().emplace_back();
    c.kind = kind;
    c.function = fn;
    c.instruction = instr;
    c.functionIndex = k;
    c.depth = depth;
    c.text = std::move(text);
    return &c;
}

CGCommandList& cg_new_list() { return list_store().emplace_back(); }

// Comparing the function pointer as well keeps another function stored under the same index from
// passing as this one. A body still being translated is found too, with its list incomplete.
const CGCommandList* cg_find_translated(const CGTranslatedFunctions& translated, const OOVMSourceFunction& fn) {
    const auto it = translated.find(S::GetFunctionIndex(fn.signature));
    return it != translated.end() && it->second.function == &fn ? it->second.commands : nullptr;
}

// Does not check whether fn itself is already translated: its entry is replaced and the commands
// are appended to list, so callers look it up with cg_find_translated first.
void cg_translate_function(const OOVMSourceFunction& fn, CGCommandList& list, CGTranslatedFunctions& translated) {
    // The bodies being translated, innermost last: a callee not yet translated is translated
    // before its caller goes on, without recursion, so a deep call chain takes no thread stack.
    struct Body {
        const OOVMSourceFunction* fn;
        CGCommandList* list;
        std::int32_t k;
        std::int32_t d = 1;
        std::size_t next = 0;
        const OOVMSourceInstruction* before = nullptr;
    };
    std::vector<Body> stack;
    const auto enter = [&](const OOVMSourceFunction& f, CGCommandList& l) {
        const std::int32_t k = S::GetFunctionIndex(f.signature);
        // Registered before the first instruction is translated, so a recursive or mutually
        // recursive call finds the entry and does not enter the body again.
        translated[k] = CGTranslatedFunction{&f, &l};
        stack.push_back(Body{&f, &l, k});
    };
    enter(fn, list);
    std::vector<const OOVMSourceFunction*> callees;
    while (!stack.empty()) {
        Body& b = stack.back();
        if (b.next == b.fn->body.size()) {
            // The label that the jumps after return instructions aim at. An empty body consists of
            // this label alone.
            b.list->push_back(cg_new_command(CGLABEL, b.fn, nullptr, b.k, b.d, "RET_f_" + std::to_string(b.k)));
            stack.pop_back();
            continue;
        }
        // next advances before any callee is entered, so the caller resumes at the following
        // instruction once the callees are popped. Its depth d is kept in the Body meanwhile.
        const OOVMSourceInstruction& instr = *b.fn->body[b.next++];
        CGCommand* c = cg_translate_instruction(instr, *b.fn, b.d, b.k);
        callees.clear();
        // The callee is null for an unresolved call, hence the null test before entering.
        if (c->kind == CGCALL) callees.push_back(c->callee);
        if (c->kind == CGVCALL) {
            for (const auto& [q, target] : c->targets) callees.push_back(target);
        }
        b.list->push_back(c);
        // The instruction's own command, which may assign the return value, comes first; the jump
        // to the end of the body must follow it.
        if (is_return(instr.opcode)) {
            b.list->push_back(cg_new_command(CGJMP_LABEL, b.fn, &instr, b.k, b.d, "RET_f_" + std::to_string(b.k)));
        } else if (instr.opcode == OOGETSTATICI || instr.opcode == OOGETSTATICC) {
            std::string rest = c->text;
            const std::string lhs = cut_token(rest, "=");
            // The instruction's command left the address of the static in the slot; this one
            // replaces it by the value stored there. From f_1_s_2=adrs$X the left side is cut out,
            // giving f_1_s_2=index$f_1_s_2.
            b.list->push_back(cg_new_command(CGASS, b.fn, &instr, b.k, b.d, lhs + "=index$" + lhs));
        } else if (instr.opcode == OOCASTREF) {
            complete_cast(*c, *b.fn, b.before, *b.list, b.k);
        }
        b.before = &instr;
        // The callees in call order: the first is translated first (b is not used after this).
        for (auto it = callees.rbegin(); it != callees.rend(); ++it) {
            const OOVMSourceFunction* callee = *it;
            if (callee != nullptr && cg_find_translated(translated, *callee) == nullptr) enter(*callee, cg_new_list());
        }
    }
}

// Clears text first, so one buffer can serve many commands. An instance number affects labels and
// jump targets, while the thread number comes from cg_current_thread.
void cg_write_command(const CGCommand& c, std::string& text, std::int32_t instance) {
    text.clear();
    if (shared_form(c, text, instance, kWritten)) return;
    switch (c.kind) {
    case CGCALL: {
        // Also covers a virtual call reduced to one target, whose arguments are kept in the same
        // field. Empty entries, left by parameters that are not one word, are skipped.
        const auto n = c.arguments.size();
        if (n == 0) {
            text += "CGNONE|";
            break;
        }
        text += "CGASS|";
        for (std::size_t i = 0; i < n; ++i) {
            if (c.arguments[i] == nullptr) continue;
            text += c.arguments[i]->text;
            if (i + 1 != n) text += '|';
        }
        break;
    }
    case CGVCALL: {
        text += "CGASS|f_";
        append_int(text, c.functionIndex);
        text += "_virtual_this=";
        if (!c.targets.empty()) {
            // The object is the same for all targets, so the right side of the first target's
            // entry 0 is reused: f_9_l_0=f_2_s_3 in function 2 gives f_2_virtual_this=f_2_s_3. The
            // at lookups rely on virtual_call filling targets and targetArguments together.
            const auto& first = c.targetArguments.at(c.targets.begin()->second);
            if (!first.empty() && first[0] != nullptr) {
                const std::string& entry = first[0]->text;
                const std::size_t eq = entry.find('=');
                if (eq != std::string::npos) text.append(entry, eq + 1);
            }
        }
        text += '|';
        for (const auto& [q, target] : c.targets) {
            for (const CGCommand* arg : c.targetArguments.at(target)) {
                if (arg == nullptr) continue;
                text += arg->text;
                text += '|';
            }
        }
        break;
    }
    case CGASS:
        text += "CGASS|";
        text += c.text;
        break;
    default: {
        // These commands carry kind CGNONE and an unfinished text that is completed here. In
        // thread 2 an atomic begin gives S_ATOMIC=2, and a wait gives S_ATOMIC=0|S_AWAKE_2=0, two
        // assignments on one line.
        const std::int32_t op = c.instruction != nullptr ? c.instruction->opcode : -1;
        if (op == OOATOMICBEGIN) {
            text += "CGASS|";
            text += c.text;
            append_int(text, cg_current_thread);
        } else if (op == OOWAIT) {
            text += "CGASS|";
            text += c.text;
            append_int(text, cg_current_thread);
            text += "=0";
        } else if (op == OONOTIFY) {
            // Two threads are modelled: thread 1 (and 3) wakes thread 2, every other wakes thread 1.
            text += "CGASS|";
            text += c.text;
            text += cg_current_thread == 1 || cg_current_thread == 3 ? '2' : '1';
            text += "=1";
        } else {
            text += "CGNONE|";
            if (c.instruction != nullptr) text += S::InstructionToText(*c.instruction);
        }
        break;
    }
    }
}

// The listing names callees by signature and shows atomic begin, wait and notify as plain
// instructions, so it does not depend on cg_current_thread.
void cg_print_command(const CGCommand& c, std::string& text, std::int32_t instance) {
    text.clear();
    if (shared_form(c, text, instance, kListing)) return;
    auto entries = [&text](const CGArguments& args) {
        for (const CGCommand* arg : args) {
            if (arg == nullptr) continue;
            text += " , ";
            text += arg->text;
        }
    };
    switch (c.kind) {
    case CGCALL:
        text += "CGCALL: ";
        if (c.callee != nullptr) text += c.callee->signature;
        entries(c.arguments);
        break;
    case CGVCALL: {
        text += "CGVCALL: (";
        bool first = true;
        for (const auto& [q, target] : c.targets) {
            if (!first) text += ',';
            first = false;
            text += target->signature;
            entries(c.targetArguments.at(target));
        }
        text += ')';
        break;
    }
    case CGASS:
        text += "CGASS: ";
        text += c.text;
        break;
    default:
        text += "CGNONE: ";
        if (c.instruction != nullptr) text += S::InstructionToText(*c.instruction);
        break;
    }
}

// Invalidates all CGCommand and CGCommandList pointers handed out so far. It also empties the
// object counts, so the name map has to be read after this call, as cg_generate_program does.
void cg_reset() {
    cg_translated_functions.clear();
    cg_current_thread = 0;
    cg_instance_counts.clear();
    cg_line_instruction.clear();
    cg_object_label_counter = 0;
    mc_class_object_counts.clear();
    command_store().clear();
    list_store().clear();
}
