// The preparation of a heap-abstraction run: types, layout, atomic flags, jumps and the reports.
#include "heapabs_prepare.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "record_tokens.h"
#include "win_path.h"

namespace {

HeapAbsModel& model() { return heapabs_model(); }

// The basic types must be registered first; otherwise the lookup adds an error and returns null.
const HeapType* int_type() { return heapabs_type_lookup("INT"); }

// Places one variable at the cursor. next: what follows it in the same list (-1: nothing, 0: a
// variable that is not packed, 1: a packed one).
void place_variable(const std::string& full_name, const HeapType& type, int next) {
    // Records the variable at the cursor, then moves the cursor past it. Booleans a and b followed
    // by the integer n give a word 0 bit 0, b word 0 bit 1 and n word 1 bit 0, with the cursor at
    // word 2. The per-index vectors grow together, so one index reads them all.
    HeapAbsModel& m = model();
    m.layout_packed = type.packed;
    const auto index = static_cast<std::int32_t>(m.var_name.size());
    m.var_index[full_name] = index;
    m.var_name.push_back(full_name);
    m.var_type[full_name] = &type;
    m.var_word.push_back(m.layout_word);
    m.var_bit.push_back(m.layout_bit);
    m.var_packed.push_back(m.layout_packed);
    if (type.packed != 0) {
        // Bit 31 is the last of a word, so the 33rd boolean in a row starts the next word at bit
        // 0. The test below then sees bit 0 and does not skip a second word.
        if (++m.layout_bit > 31) {
            ++m.layout_word;
            m.layout_bit = 0;
        }
        // A word of booleans holds nothing else.
        if (m.layout_bit != 0 && next == 0) {
            ++m.layout_word;
            m.layout_bit = 0;
        }
    } else {
        m.layout_bit = 0;
        // A channel takes its length word and its messages: CHAN_4 moves the cursor by 5. CHAN_0
        // moves it by 0, so the next variable gets the same word number.
        m.layout_word += type.channel != 0 ? type.words : 1;
        m.layout_packed = 0;
    }
}

// The variables of a list that have a type, with the types; a variable of an unknown type gets no
// place in the vector.
std::vector<std::pair<std::string, const HeapType*>> typed(const std::vector<std::string>& names,
                                                           const std::map<std::string, const HeapType*>& types) {
    std::vector<std::pair<std::string, const HeapType*>> result;
    for (const std::string& name : names) {
        auto it = types.find(name);
        if (it != types.end() && it->second != nullptr) result.emplace_back(name, it->second);
    }
    return result;
}

// Works on the filtered list, so the neighbour it reports is one that really gets a place. An
// unplaced variable in between could otherwise hide the change from booleans to whole words.
int next_kind(const std::vector<std::pair<std::string, const HeapType*>>& list, std::size_t k) {
    if (k + 1 >= list.size()) return -1;
    return list[k + 1].second->packed != 0 ? 1 : 0;
}

// A position in the state vector. Comparing it with the position at a component's start tells
// whether the component took any room; an empty one gets no entry in component_ends.
struct Cursor {
    std::int32_t word = 0;
    std::int32_t bit = 0;
    bool operator!=(const Cursor& o) const { return word != o.word || bit != o.bit; }
};
Cursor cursor() { return {model().layout_word, model().layout_bit}; }

// Distance rule of a jump: the offset to the first non-LABEL instruction after the label, in
// compiled slots (LABELs take none).
bool find_label(const std::vector<HeapInstruction>& instrs, std::size_t at, const std::string& label,
                std::int32_t* offset) {
    std::int32_t labels = 0;
    std::int32_t distance = 0;
    // The search runs forward first, so a label after the jump wins over one of the same name
    // before it. For JMP, ASSIGN, LABEL A, HALT the distance to A is 2 with no other label passed:
    // offset 2, the slot of HALT.
    for (std::size_t k = at + 1; k < instrs.size(); ++k) {
        ++distance;
        if (instrs[k].kind == LABEL) {
            if (instrs[k].text1 == label) {
                *offset = distance - labels;
                return true;
            }
            ++labels;
        }
    }
    labels = 0;
    distance = 0;
    // Counts down to index 0 without the unsigned counter going below it. For LABEL A, ASSIGN,
    // LABEL B, JMP the distance is 3 with one label passed, so the offset is 1 - 3 + 1 = -1, the
    // slot of ASSIGN. A label right before the jump gives 0, the jump itself.
    for (std::size_t k = at; k-- > 0;) {
        ++distance;
        if (instrs[k].kind == LABEL) {
            if (instrs[k].text1 == label) {
                *offset = labels - distance + 1;
                return true;
            }
            ++labels;
        }
    }
    return false;
}

// A dotted name is taken as complete, so it can reach a variable of another instance. A plain name
// is tried as the instance's own variable, then as a global, then as a parameter whose binding is
// looked up in the same way. With c bound to "ch", c ends at the global ch when the instance has
// no ch itself.
std::int32_t lookup_var(const std::string& name, const std::string& instance, std::set<std::string>& seen) {
    const HeapAbsModel& m = model();
    auto found = [&m](const std::string& full) -> std::int32_t {
        auto it = m.var_index.find(full);
        return it == m.var_index.end() ? -1 : it->second;
    };
    if (name.find('.') != std::string::npos) {
        if (std::int32_t index = found(name); index >= 0) return index;
    } else {
        if (std::int32_t index = found(instance + "." + name); index >= 0) return index;
        if (std::int32_t index = found(name); index >= 0) return index;
        auto inst = m.instances.find(instance);
        if (inst != m.instances.end()) {
            auto binding = inst->second.param_bindings.find(name);
            // A binding met again is a cycle: the name counts as unknown.
            if (binding != inst->second.param_bindings.end() && seen.insert(name).second) {
                return lookup_var(binding->second, instance, seen);
            }
        }
    }
    heapabs_add_error("Usage of unknown var <" + name + ">");
    return -1;
}

// Out of range gives 0, which is also a valid word, bit or flag. A caller that must tell an
// unknown variable apart has to test the index first.
std::int32_t layout_of(const std::vector<std::int32_t>& table, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)] : 0;
}

}  // namespace

std::string heapabs_report_path(const std::string& file_name) {
    return qmxwin::path_join(model().output_dir, file_name);
}

// The caller closes the file. On failure the writers return without output and the run goes on.
std::FILE* heapabs_create_report(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) std::fprintf(stderr, "heap abstraction: cannot create %s\n", path.c_str());
    return file;
}

// The order matters. The layout needs the resolved types, and the jumps come after the atomic
// marking because that step removes instructions, while offsets are counted on the list that
// remains.
void heapabs_prepare() {
    heapabs_register_basic_types();
    heapabs_resolve_types();
    heapabs_layout_state();
    heapabs_mark_atomic();
    heapabs_resolve_jumps();
    heapabs_write_errors(heapabs_report_path("abserrors.txt"));
    heapabs_write_vars(heapabs_report_path("absvars.txt"));
}

void heapabs_register_basic_types() {
    auto& types = model().types;
    // BOOL has 0 words because it takes one bit of a shared word. INT takes one whole word.
    types["BOOL"] = HeapType{"BOOL", 1, 0, 1, 0};
    types["INT"] = HeapType{"INT", 0, 0, 0, 1};
}

namespace {
constexpr std::int32_t kMaxChannelCapacity = 65535;
}

// Each lookup of a channel name makes a new type object, so types are to be compared by their
// fields and not by address. The pointers stay valid while the model keeps its tables, since
// neither the map nor the owned objects move.
const HeapType* heapabs_type_lookup(const std::string& name) {
    HeapAbsModel& m = model();
    if (auto it = m.types.find(name); it != m.types.end()) return &it->second;
    std::string rest = name;
    if (cut_token(rest, "_") == "CHAN") {
        // A channel's words live in every state vector: a capacity beyond any sensible model would
        // overflow the layout or ask for gigabytes, so it is refused like an unknown type.
        const std::size_t digits = rest.find_first_not_of("0123456789");
        // More than 9 digits might not fit 32 bits, so such a text is not converted but set just
        // past the limit. Up to 9 digits give at most 999999999, which fits and is checked below:
        // CHAN_70000 is refused.
        const std::int32_t n = (digits == std::string::npos ? rest.size() : digits) > 9 ? kMaxChannelCapacity + 1
                                                                                          : oovm_atoi(rest);
        if (n > kMaxChannelCapacity) {
            heapabs_add_error("Unknown type <" + name + ">");
            return nullptr;
        }
        // The extra word holds the channel's length: CHAN_3 gets 4 words. CHAN_0 stores no
        // messages and gets none.
        auto type = std::make_unique<HeapType>(HeapType{name, 0, 1, 0, n > 0 ? n + 1 : 0});
        m.made_types.push_back(std::move(type));
        return m.made_types.back().get();
    }
    heapabs_add_error("Unknown type <" + name + ">");
    return nullptr;
}

void heapabs_resolve_types() {
    HeapAbsModel& m = model();
    for (auto& [class_name, cls] : m.classes) {
        // An unknown type is stored as null. The variable then gets no index, and using it in an
        // expression is reported as an unknown variable.
        for (const auto& [var, type_name] : cls->vars) cls->var_types[var] = heapabs_type_lookup(type_name);
    }
    for (const auto& [var, type_name] : m.global_vars) m.global_var_types[var] = heapabs_type_lookup(type_name);
    for (const auto& [instance, class_name] : m.instance_classes) {
        auto it = m.classes.find(class_name);
        if (it == m.classes.end()) {
            // Left out of the processes: there is no body to run.
            heapabs_add_error("Unknown class <" + class_name + ">");
            continue;
        }
        // The classes table keeps ownership, so this pointer is good only while the class stays in
        // it.
        m.instance_class_ptrs[instance] = it->second.get();
    }
}

void heapabs_layout_state() {
    HeapAbsModel& m = model();
    const HeapType* int_t = int_type();
    // Class variable order: booleans by name, the others by name, THEPC, ATOMICCOUNT. A variable
    // declared under a reserved name is that reserved word, laid out once.
    const auto reserved = [](const std::string& var) {
        return var == "THEPC" || var == "ATOMICCOUNT" || var == "ATOMICINS";
    };
    for (auto& [class_name, cls] : m.classes) {
        cls->var_order.clear();
        // The first pass takes the packed variables and the second the rest, so booleans sit side
        // by side and share words. Mixed with integers, each run of booleans would use up a word
        // of its own.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [var, type] : cls->var_types) {
                if (reserved(var)) continue;
                const bool packed = type != nullptr && type->packed != 0;
                if (packed == (pass == 0)) cls->var_order.push_back(var);
            }
        }
        cls->var_order.push_back("THEPC");
        cls->var_types["THEPC"] = int_t;
        cls->var_order.push_back("ATOMICCOUNT");
        cls->var_types["ATOMICCOUNT"] = int_t;
    }
    // Global order: booleans, other non-channels, channels, ATOMICINS.
    m.global_var_order.clear();
    // Channels come after the other declared globals so that they can form a component of their
    // own. ATOMICINS is added last and falls into the channels' component when there are channels.
    for (int group = 0; group < 3; ++group) {
        for (const auto& [var, type] : m.global_var_types) {
            if (var == "ATOMICINS") continue;
            int g = 1;
            if (type != nullptr && type->packed != 0) g = 0;
            if (type != nullptr && type->channel != 0) g = 2;
            if (g == group) m.global_var_order.push_back(var);
        }
    }
    m.global_var_order.push_back("ATOMICINS");
    m.global_var_types["ATOMICINS"] = int_t;

    m.layout_word = 0;
    m.layout_bit = 0;
    m.layout_packed = 0;
    m.var_index.clear();
    m.var_name.clear();
    m.var_type.clear();
    m.var_word.clear();
    m.var_bit.clear();
    m.var_packed.clear();
    Cursor start;

    const auto globals = typed(m.global_var_order, m.global_var_types);
    bool channels = false;
    for (std::size_t k = 0; k < globals.size(); ++k) {
        const auto& [name, type] = globals[k];
        if (type->channel != 0 && !channels) {
            channels = true;
            // At the first channel the component of the plain globals is closed. Without any such
            // globals the cursor has not moved and no entry is made.
            if (cursor() != start) m.component_ends.push_back(m.layout_word);
            start = cursor();
        }
        // The word is noted before the variable is placed, since placing it moves the cursor on.
        // The same holds for THEPC and ATOMICCOUNT below.
        if (name == "ATOMICINS") m.atomic_ins_word = m.layout_word;
        place_variable(name, *type, next_kind(globals, k));
    }
    if (cursor() != start) m.component_ends.push_back(m.layout_word);
    start = cursor();

    m.process_count = 0;
    m.pc_words.clear();
    m.atomic_count_words.clear();
    m.process_names.clear();
    // The map is sorted by name, so processes are numbered in the order of their instance names
    // and not in the order of declaration. The lists pc_words and atomic_count_words grow in the
    // same order and are indexed by process number.
    for (const auto& [instance, cls] : m.instance_class_ptrs) {
        m.process_names.push_back(instance);
        const auto vars = typed(cls->var_order, cls->var_types);
        for (std::size_t k = 0; k < vars.size(); ++k) {
            const auto& [name, type] = vars[k];
            if (name == "THEPC") m.pc_words.push_back(m.layout_word);
            if (name == "ATOMICCOUNT") m.atomic_count_words.push_back(m.layout_word);
            place_variable(instance + "." + name, *type, next_kind(vars, k));
        }
        if (cursor() != start) m.component_ends.push_back(m.layout_word);
        start = cursor();
        ++m.process_count;
    }
}

// Moves each section marker onto a neighbour and then drops the marker, so sections take no slots.
// ATOMICBEGIN, LABEL L, ASSIGN, SKIP, ATOMICEND becomes LABEL L, ASSIGN with the begin flag and
// SKIP with the end flag.
void heapabs_mark_atomic() {
    for (auto& [class_name, cls] : model().classes) {
        auto& instrs = cls->body.instrs;
        for (std::size_t k = 0; k < instrs.size(); ++k) {
            if (instrs[k].kind == ATOMICBEGIN) {
                for (std::size_t j = k + 1; j < instrs.size(); ++j) {
                    // LABELs are passed over because they are not compiled, and a flag on one
                    // would be lost.
                    if (instrs[j].kind != LABEL) {
                        instrs[j].atomic_begin = 1;
                        break;
                    }
                }
            } else if (instrs[k].kind == ATOMICEND) {
                for (std::size_t j = k; j-- > 0;) {
                    if (instrs[j].kind != LABEL) {
                        instrs[j].atomic_end = 1;
                        break;
                    }
                }
            }
        }
        // The markers are removed only after the whole list has been scanned, since the loops
        // above work with indexes into it.
        std::erase_if(instrs, [](const HeapInstruction& i) { return i.kind == ATOMICBEGIN || i.kind == ATOMICEND; });
    }
}

// Offsets are relative to the jump, so those found once on the class body serve each instance of
// the class. A jump line without an offset is reported here and left out at instantiation.
void heapabs_resolve_jumps() {
    for (auto& [class_name, cls] : model().classes) {
        auto& instrs = cls->body.instrs;
        for (std::size_t k = 0; k < instrs.size(); ++k) {
            if (instrs[k].kind != JMP) continue;
            for (HeapJump& jump : instrs[k].jumps) {
                jump.has_offset = find_label(instrs, k, jump.label, &jump.offset);
                if (!jump.has_offset) heapabs_add_error("Jump to unknown label <" + jump.label + ">");
            }
        }
    }
}

std::int32_t heapabs_lookup_var(const std::string& name, const std::string& instance) {
    // The set of bindings met starts empty for each lookup, so one search does not block the
    // parameters of the next.
    std::set<std::string> seen;
    return lookup_var(name, instance, seen);
}

std::int32_t heapabs_var_packed(std::int32_t index) { return layout_of(model().var_packed, index); }
std::int32_t heapabs_var_word(std::int32_t index) { return layout_of(model().var_word, index); }
std::int32_t heapabs_var_bit(std::int32_t index) { return layout_of(model().var_bit, index); }

void heapabs_write_errors(const std::string& path) {
    std::FILE* file = heapabs_create_report(path);
    if (file == nullptr) return;
    for (const std::string& message : model().errors) std::fprintf(file, "%s\n", message.c_str());
    std::fclose(file);
}

void heapabs_write_vars(const std::string& path) {
    std::FILE* file = heapabs_create_report(path);
    if (file == nullptr) return;
    const HeapAbsModel& m = model();
    for (std::size_t k = 0; k < m.var_name.size(); ++k) {
        // Variable 3 named p1.x at word 1, bit 0 is written as "3 : p1.x  -->  1, 0". The number
        // is the one that appears after "V_" in the target program's text.
        std::fprintf(file, "%d : %s  -->  ", static_cast<int>(k), m.var_name[k].c_str());
        std::fprintf(file, "%d, %d\n", m.var_word[k], m.var_bit[k]);
    }
    std::fclose(file);
}
