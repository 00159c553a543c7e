// The target program of a heap-abstraction run: instantiation, binding, text and compilation.
#include "heapabs_generate.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "heapabs_prepare.h"
#include "record_tokens.h"

namespace {

HeapAbsModel& generated_model() { return heapabs_model(); }

// The name of an identifier with its select steps ("b.x" parses as b with the step x).
std::string full_name(const SmiExpr* node) {
    // The base name comes from the identifier node itself and the steps hang off its left link, so
    // the walk appends them in reading order. It stops at the first node that is not a select
    // step, and a missing name adds empty text.
    const char* name = smi_expr_name_get_NC(node);
    std::string text = name != nullptr ? name : "";
    for (const SmiExpr* step = smi_expr_left_get(node); step != nullptr && smi_expr_type_get(step) == SMI_EXPR_SELECT;
         step = smi_expr_left_get(step)) {
        const char* part = smi_expr_name_get_NC(step);
        text += ".";
        text += part != nullptr ? part : "";
    }
    return text;
}

// The source tree belongs to the class and serves each instance of it, so the binding is written
// into a copy. Binding the class's own tree would let one instance overwrite the variables of
// another.
HeapExprPtr bound_copy(const SmiExpr* tree, const std::string& instance) {
    HeapExprPtr copy(smi_expr_copy(tree));
    heapabs_bind_expression(copy.get(), instance);
    return copy;
}

// The value a send or receive text stands for: "0" and texts whose decimal value is not 0 are
// values; any other text names a variable.
bool is_value(const std::string& text, std::int32_t* value) {
    *value = oovm_atoi(text);
    // The conversion yields 0 both for "0" and for a name such as "x", so the zero value needs the
    // comparison with the text itself. "7" passes by its value; "x" fails both tests and is looked
    // up as a variable.
    return text == "0" || *value != 0;
}

// The message of a send or receive: a value (value_kind) or a variable (var_kind).
void set_message(HeapInstruction& target, const std::string& text, const std::string& instance,
                 HeapInstructionKind value_kind, HeapInstructionKind var_kind) {
    // The value lands directly in the target. In the other branch the name is resolved for this
    // instance; an unknown one leaves var_index at -1 and adds a message to the model's errors.
    if (is_value(text, &target.value)) {
        target.kind = value_kind;
    } else {
        target.kind = var_kind;
        target.value = 0;
        target.var_index = heapabs_lookup_var(text, instance);
    }
}

std::vector<HeapTargetAlternative> bound_alternatives(const std::vector<HeapAlternative>& alternatives,
                                                      const std::string& instance) {
    std::vector<HeapTargetAlternative> result;
    for (const HeapAlternative& alternative : alternatives) {
        // A guard that did not parse (the parser said so) never fires: it is left out.
        if (alternative.expr == nullptr) continue;
        // The list may end up shorter than the source list, or empty. The instruction that holds
        // it is still emitted, so the count of compiled slots, on which jump offsets rest, does
        // not change.
        result.push_back({bound_copy(alternative.expr.get(), instance), alternative.number});
    }
    return result;
}

// Appends three numbers whatever the index is, so later operands keep their position: after a
// channel's triple at 0 to 2, the value or the variable's triple starts at 3. The bounds test
// comes first because the layout lookups return 0 for a bad index, which would read as an unpacked
// variable at word 0.
void append_triple(std::vector<std::int32_t>& operands, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= generated_model().var_name.size()) {
        operands.insert(operands.end(), {kHeapNoVar, 0, 0});
        return;
    }
    operands.insert(operands.end(), {heapabs_var_packed(index), heapabs_var_word(index), heapabs_var_bit(index)});
}

// A channel's capacity: the words of its type past the length word; 0 for a rendezvous channel
// and for an unknown one.
std::int32_t channel_capacity(std::int32_t index) {
    const HeapAbsModel& m = generated_model();
    if (index < 0 || static_cast<std::size_t>(index) >= m.var_name.size()) return 0;
    auto it = m.var_type.find(m.var_name[static_cast<std::size_t>(index)]);
    if (it == m.var_type.end() || it->second == nullptr || it->second->words <= 0) return 0;
    // CHAN_4 has 5 words, which gives 4. INT has 1 word and gives 0, like a type without words of
    // its own.
    return it->second->words - 1;
}

// The kinds with operands end in "|" and the bare ones do not, since nothing follows them. SEND
// and RECEIVE have no text here because instantiation has already split them into their variable
// and value forms.
const char* kind_text(std::int32_t kind) {
    switch (kind) {
        case LABEL: return "HEAPLABEL|";
        case ASSIGN: return "HEAPASSIGN|";
        case PARASSIGN: return "HEAPPARASSING|";
        case JMP: return "HEAPJMP|";
        case SENDVAR: return "HEAPSENDVAR|";
        case SENDVAL: return "HEAPSENDVAL|";
        case RECEIVEVAR: return "HEAPRECEIVEVAR|";
        case RECEIVEVAL: return "HEAPRECEIVEVAL|";
        case HALT: return "HEAPHALT";
        case SKIP: return "HEAPSKIP";
        case ATOMICBEGIN: return "HEAPATOMICBEGIN";
        case ATOMICEND: return "HEAPATOMICEND";
        default: return "";
    }
}

}  // namespace

// Needs the tables filled by heapabs_prepare: process names, class pointers, layout and jump
// offsets. Instantiation comes first because the text and the compiled form both read its result.
// The errors go last, so that unknown names met while binding and a failed compilation are in the
// report.
void heapabs_generate() {
    heapabs_instantiate();
    heapabs_write_target_program(heapabs_report_path("abssp.txt"));
    heapabs_compile();
    heapabs_write_errors(heapabs_report_path("abserrors.txt"));
}

// Emits one target instruction for each source instruction of a process, even when its
// alternatives were dropped. The jump offsets were counted on the class body and stay right in
// each copy only because of this. Clearing the old program frees its guards, so a compiled program
// made from it must be rebuilt with heapabs_compile before use.
void heapabs_instantiate() {
    HeapAbsModel& m = generated_model();
    m.target_program.clear();
    m.process_entries.clear();
    m.bindings.clear();
    m.entry_slots.assign(m.process_names.size(), 0);
    for (std::size_t process = 0; process < m.process_names.size(); ++process) {
        const std::string& instance = m.process_names[process];
        auto cls = m.instance_class_ptrs.find(instance);
        // The process number is the position in process_names, so a skipped instance keeps its
        // number and simply gets no entry.
        if (cls == m.instance_class_ptrs.end()) continue;
        bool entered = false;
        for (const HeapInstruction& source : cls->second->body.instrs) {
            HeapInstruction target;
            switch (source.kind) {
                case ASSIGN: target = heapabs_make_assign(source, instance); break;
                case PARASSIGN: target = heapabs_make_parassign(source, instance); break;
                case SEND: target = heapabs_make_send(source, instance); break;
                case RECEIVE: target = heapabs_make_receive(source, instance); break;
                case JMP:
                    target.kind = JMP;
                    for (const HeapJump& jump : source.jumps) {
                        // Without an offset (unknown label) or a guard (did not parse): left out.
                        if (!jump.has_offset || jump.guard == nullptr) continue;
                        target.target_jumps.push_back({bound_copy(jump.guard.get(), instance), jump.offset});
                    }
                    break;
                default:
                    // LABEL, HALT and SKIP need nothing resolved. Another kind that arrives here
                    // is copied by its number alone and is refused later by heapabs_compile.
                    target.kind = source.kind;
                    if (source.kind == LABEL) target.text1 = source.text1;
                    break;
            }
            // The flags are copied after the switch because the make functions return fresh
            // instructions in which both are 0.
            target.atomic_begin = source.atomic_begin;
            target.atomic_end = source.atomic_end;
            // The size before the push is the index this instruction is about to take. With a body
            // of LABEL, ASSIGN, HALT in two processes, the entries are index 1 for process 0 and
            // index 4 for process 1. A body of nothing but LABELs records no entry.
            if (!entered && target.kind != LABEL) {
                entered = true;
                m.process_entries[m.target_program.size()] = static_cast<std::int32_t>(process);
            }
            m.target_program.push_back(std::move(target));
        }
    }
}

// Takes the first entry of the source's assignments. With none, the target has no assignment but
// still fills its place in the program. An unknown variable is stored under index -1, which
// heapabs_compile turns into an operand that is never written.
HeapInstruction heapabs_make_assign(const HeapInstruction& source, const std::string& instance) {
    HeapInstruction target;
    target.kind = ASSIGN;
    if (!source.assigns.empty()) {
        const auto& [name, alternatives] = *source.assigns.begin();
        const std::int32_t index = heapabs_lookup_var(name, instance);
        target.target_assigns[index] = bound_alternatives(alternatives, instance);
    }
    return target;
}

// The result is keyed by variable index, so the assignments leave in index order and not in the
// name order of the source. Names that resolve to the same index share one entry, and the one
// later in name order fills it.
HeapInstruction heapabs_make_parassign(const HeapInstruction& source, const std::string& instance) {
    HeapInstruction target;
    target.kind = PARASSIGN;
    for (const auto& [name, alternatives] : source.assigns) {
        const std::int32_t index = heapabs_lookup_var(name, instance);
        target.target_assigns[index] = bound_alternatives(alternatives, instance);
    }
    return target;
}

// The target's kind is settled by the message text: a number makes it SENDVAL, a name SENDVAR. The
// channel name goes through the same lookup as a variable, so it may be a parameter bound to a
// channel.
HeapInstruction heapabs_make_send(const HeapInstruction& source, const std::string& instance) {
    HeapInstruction target;
    target.channel_index = heapabs_lookup_var(source.text1, instance);
    set_message(target, source.text2, instance, SENDVAL, SENDVAR);
    return target;
}

HeapInstruction heapabs_make_receive(const HeapInstruction& source, const std::string& instance) {
    HeapInstruction target;
    target.channel_index = heapabs_lookup_var(source.text1, instance);
    // The guard is kept as text in the source and parsed anew for each instance. The tree belongs
    // to this target alone and can be bound in place without a copy. A text that does not parse
    // leaves the guard null, which the binding accepts.
    target.guard.reset(heapabs_parse_expression(source.text2));
    heapabs_bind_expression(target.guard.get(), instance);
    set_message(target, source.text3, instance, RECEIVEVAL, RECEIVEVAR);
    return target;
}

// Walks depth first, left before right, so the bindings and the messages about unknown names come
// in reading order. Each occurrence of a name gets its own binding: "x=x" adds two.
void heapabs_bind_expression(SmiExpr* tree, const std::string& instance) {
    if (tree == nullptr) return;
    switch (smi_expr_type_get(tree)) {
        case SMI_EXPR_IDENTIFIER: {
            const std::string name = full_name(tree);
            HeapVarBinding binding;
            // The constants are tested before the lookup, so a variable with one of these names
            // cannot be reached from an expression.
            if (name == "false" || name == "FALSE") {
                binding.kind = kHeapFalse;
            } else if (name == "true" || name == "TRUE") {
                binding.kind = kHeapTrue;
            } else {
                binding.kind = kHeapVariable;
                binding.index = heapabs_lookup_var(name, instance);
                if (binding.index < 0) {
                    // The layout lookups would give 0 for index -1, the same as an unpacked
                    // variable. The special flag keeps an unknown name apart from the variable at
                    // word 0.
                    binding.packed = kHeapNoVar;
                } else {
                    binding.packed = heapabs_var_packed(binding.index);
                    binding.word = heapabs_var_word(binding.index);
                    binding.bit = heapabs_var_bit(binding.index);
                }
            }
            auto& bindings = generated_model().bindings;
            bindings.push_back(binding);
            // The size after the push is the new index plus 1, so the first binding is stored as 1
            // and 0 stays free for a node without one. A number is stored and not an address,
            // because the vector may move its elements as it grows.
            smi_expr_additional_data_set(tree, reinterpret_cast<smi_expr_additional_data>(bindings.size()));
            break;
        }
        case SMI_EXPR_NOT:
        case SMI_EXPR_UMINUS:
        case SMI_EXPR_PARENTHESES:
            heapabs_bind_expression(smi_expr_left_get(tree), instance);
            break;
        case SMI_EXPR_EQU:
        case SMI_EXPR_NEQ:
        case SMI_EXPR_LES:
        case SMI_EXPR_LEQ:
        case SMI_EXPR_GRE:
        case SMI_EXPR_GEQ:
        case SMI_EXPR_ADD:
        case SMI_EXPR_SUB:
        case SMI_EXPR_CONCAT:
        case SMI_EXPR_MUL:
        case SMI_EXPR_AND:
        case SMI_EXPR_OR:
            heapabs_bind_expression(smi_expr_left_get(tree), instance);
            heapabs_bind_expression(smi_expr_right_get(tree), instance);
            break;
        default:
            break;
    }
}

// The pointer aims into the bindings vector, so it holds only until the next binding is added or
// the vector is cleared. The upper bound keeps a number beyond the current table from being used
// as an index.
const HeapVarBinding* heapabs_binding(const SmiExpr* node) {
    const auto word = reinterpret_cast<std::uintptr_t>(smi_expr_additional_data_get(node));
    const auto& bindings = generated_model().bindings;
    if (word == 0 || word > bindings.size()) return nullptr;
    return &bindings[word - 1];
}

// Builds the text by recursion and adds no brackets of its own; grouping shows only where the tree
// has a PARENTHESES node. With x at index 3, "not (x=0)" gives "not (V_3=0)".
std::string heapabs_expression_text(const SmiExpr* tree) {
    if (tree == nullptr) return "";
    const SmiExpr* left = smi_expr_left_get(tree);
    const SmiExpr* right = smi_expr_right_get(tree);
    switch (smi_expr_type_get(tree)) {
        case SMI_EXPR_IDENTIFIER: {
            const HeapVarBinding* binding = heapabs_binding(tree);
            if (binding == nullptr) return "";
            if (binding->kind == kHeapFalse) return "false";
            if (binding->kind == kHeapTrue) return "true";
            // A name that could not be resolved shows as "V_-1", so it can be spotted in the
            // written program.
            return "V_" + std::to_string(binding->index);
        }
        case SMI_EXPR_INTEGER: return std::to_string(smi_expr_val_get(tree));
        case SMI_EXPR_NOT: return "not " + heapabs_expression_text(left);
        case SMI_EXPR_UMINUS: return "-" + heapabs_expression_text(left);
        case SMI_EXPR_PARENTHESES: return "(" + heapabs_expression_text(left) + ")";
        case SMI_EXPR_AND: return heapabs_expression_text(left) + " and " + heapabs_expression_text(right);
        case SMI_EXPR_OR: return heapabs_expression_text(left) + " or " + heapabs_expression_text(right);
        case SMI_EXPR_EQU: return heapabs_expression_text(left) + "=" + heapabs_expression_text(right);
        case SMI_EXPR_NEQ: return heapabs_expression_text(left) + "!=" + heapabs_expression_text(right);
        default: return "";
    }
}

// An assignment to variable 2 with the guard V_0=1 and the value 5 reads "HEAPASSIGN|[2] :
// {V_0=1,5} ". In a jump the second number is the offset in compiled slots, so "{true,-2}" goes
// two slots back.
std::string heapabs_instruction_text(const HeapInstruction& instr) {
    std::string text = kind_text(instr.kind);
    switch (instr.kind) {
        case LABEL: text += instr.text1; break;
        case ASSIGN:
        case PARASSIGN:
            for (const auto& [index, alternatives] : instr.target_assigns) {
                text += "[" + std::to_string(index) + "] : ";
                for (const auto& a : alternatives) {
                    text += "{" + heapabs_expression_text(a.guard.get()) + "," + std::to_string(a.value) + "} ";
                }
            }
            break;
        case JMP:
            for (const auto& a : instr.target_jumps) {
                text += "{" + heapabs_expression_text(a.guard.get()) + "," + std::to_string(a.value) + "} ";
            }
            break;
        case SENDVAR: text += std::to_string(instr.channel_index) + "," + std::to_string(instr.var_index); break;
        case SENDVAL: text += std::to_string(instr.channel_index) + "," + std::to_string(instr.value); break;
        case RECEIVEVAR:
            text += std::to_string(instr.channel_index) + ",{" + heapabs_expression_text(instr.guard.get()) +
                    std::to_string(instr.var_index);
            break;
        case RECEIVEVAL:
            text += std::to_string(instr.channel_index) + ",{" + heapabs_expression_text(instr.guard.get()) +
                    std::to_string(instr.value);
            break;
        default: break;
    }
    // Both marks are printed when an instruction begins and ends a section, whereas the compiled
    // record keeps only the beginning.
    if (instr.atomic_begin != 0) text += "  ATOMICBEGIN";
    if (instr.atomic_end != 0) text += "  ATOMICEND";
    return text;
}

// LABELs get a line too, so a line's position is the index in the target program and not the
// compiled slot.
void heapabs_write_target_program(const std::string& path) {
    std::FILE* file = heapabs_create_report(path);
    if (file == nullptr) return;
    for (const HeapInstruction& instr : generated_model().target_program) {
        std::fprintf(file, "%s\n", heapabs_instruction_text(instr).c_str());
    }
    std::fclose(file);
}

void heapabs_compile() {
    HeapAbsModel& m = generated_model();
    // One blank record per target instruction is an upper bound. LABELs take no slot, so the
    // records from compiled_count on stay blank.
    m.compiled_program.assign(m.target_program.size(), HeapCompiledInstruction{});
    m.entry_slots.assign(m.process_names.size(), -1);
    std::int32_t slot = 0;
    bool failed = false;
    for (std::size_t k = 0; k < m.target_program.size() && !failed; ++k) {
        const HeapInstruction& instr = m.target_program[k];
        // An entry is never a LABEL, so the current slot is the one this instruction gets. For two
        // processes of LABEL, ASSIGN, HALT the entries at index 1 and 4 become slots 0 and 2.
        if (auto entry = m.process_entries.find(k); entry != m.process_entries.end()) {
            m.entry_slots[static_cast<std::size_t>(entry->second)] = slot;
        }
        if (instr.kind == LABEL) continue;
        HeapCompiledInstruction& out = m.compiled_program[static_cast<std::size_t>(slot)];
        out.kind = instr.kind;
        // One mark has to stand for both flags: an instruction that begins and ends a section
        // counts as beginning one.
        out.atomic_mark = instr.atomic_begin != 0 ? 1 : (instr.atomic_end != 0 ? 2 : 0);
        switch (instr.kind) {
            case ASSIGN:
            case PARASSIGN: {
                out.count = static_cast<std::int32_t>(instr.target_assigns.size());
                std::int32_t total = 0;
                for (const auto& [index, alternatives] : instr.target_assigns) {
                    append_triple(out.operands, index);
                    total += static_cast<std::int32_t>(alternatives.size());
                    // The running total lets a reader find a variable's alternatives in the flat
                    // lists. Two alternatives for the first variable and three for the second give
                    // ends 2 and 5, so the second owns numbers and guards 2 to 4.
                    out.ends.push_back(total);
                    for (const auto& a : alternatives) {
                        out.numbers.push_back(a.value);
                        // The record borrows the tree that the target instruction owns, so the
                        // target program has to outlive the compiled one.
                        out.guards.push_back(a.guard.get());
                    }
                }
                break;
            }
            case JMP:
                out.count = static_cast<std::int32_t>(instr.target_jumps.size());
                for (const auto& a : instr.target_jumps) {
                    out.numbers.push_back(a.value);
                    out.guards.push_back(a.guard.get());
                }
                break;
            case SENDVAR:
            case SENDVAL:
            case RECEIVEVAR:
            case RECEIVEVAL:
                out.count = channel_capacity(instr.channel_index);
                append_triple(out.operands, instr.channel_index);
                if (instr.kind == SENDVAR || instr.kind == RECEIVEVAR) {
                    append_triple(out.operands, instr.var_index);
                } else {
                    out.operands.push_back(instr.value);
                }
                out.numbers.push_back(instr.channel_index);
                // A guard that did not parse is passed on as null, so a receive has exactly one
                // entry in its guards.
                if (instr.kind == RECEIVEVAR || instr.kind == RECEIVEVAL) out.guards.push_back(instr.guard.get());
                break;
            case HALT:
            case SKIP: break;
            default:
                // Only class-body kinds are left: the rest of the program stays uncompiled.
                out = HeapCompiledInstruction{};
                heapabs_add_error("Error in target program generation");
                failed = true;
                continue;
        }
        ++slot;
    }
    m.compiled_count = slot;
    // A process with nothing compiled starts past the end: it takes no step.
    for (std::int32_t& entry : m.entry_slots) {
        if (entry < 0) entry = slot;
    }
}
