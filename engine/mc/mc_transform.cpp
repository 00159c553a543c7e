// The transformation of the thread-list form: computed addresses become choices over the objects
// of their class, accesses through a pointer become assignments of the addresses the pointer may
// hold, and address names become readable variable names and address numbers.
#include <cstring>

#include "OOVMSourceInfo.h"
#include "mc_abstraction.h"
#include "mc_name_map.h"
#include "mc_readers.h"
#include "record_tokens.h"

namespace {

// Rewrites the commands of each thread until no computed address, pointer access or address name
// is left that it can resolve. The kind of an operand is read from the first letter of its short
// name, and the long name behind it supplies class, member and object number. New expressions are
// mostly built as text and parsed again. One command may grow into a chain of records linked by
// next, whose head keeps the count. The three passes depend on each other's output and run in the
// order given by mc_transform_program.
const char* identifier_name(const SmiExpr* e) {
    if (e == nullptr || smi_expr_type_get(e) != SMI_EXPR_IDENTIFIER) return nullptr;
    return smi_expr_str_get(e);
}

bool begins_with(const char* name, char c) { return name != nullptr && name[0] == c; }

std::string long_name(const char* shortName) {
    const char* l = mc_short_to_long.Text(shortName);
    return l == nullptr ? std::string(shortName) : std::string(l);
}

// A name without an entry stands for itself, here as in long_name.
std::string short_of(const std::string& longName) {
    const char* s = mc_long_to_short.Text(longName);
    return s == nullptr ? longName : std::string(s);
}

SmiExpr* parse(const std::string& text) { return mc_parse_expression(text, "the transformed program", 0); }

McCommand* new_ass() { return mc_new_command(MC_ASS); }

// Replaces a child of a tree; the old child stays retained.
void replace_child(SmiExpr*& child, SmiExpr* replacement) {
    mc_retain(child);
    child = replacement;
}

// The pointer behind an access name: the short name of its long name after the first "$".
std::string pointer_of(const char* accessName) {
    std::string rest = long_name(accessName);
    cut_token(rest, "$");
    return short_of(rest);
}

// The addresses that the pointer may hold at position j: "TOPINT" when control may arrive from
// elsewhere (a label, the start of the thread), else the names joined by ",", possibly none.
std::string possible_values(const std::vector<McCommand*>& list, std::size_t j, std::string name) {
    // Searches backwards from the command before j and follows copies between locals. For T1_4 =
    // A_9, then T1_6 = T1_4, a search for T1_6 goes on with T1_4 and ends with A_9.
    while (j > 0) {
        const McCommand* r = list[--j];
        if (r->kind == MC_LABEL) return "TOPINT";
        if (r->kind != MC_ASS) continue;
        const char* target = identifier_name(r->target);
        if (target == nullptr || name != target || r->value == nullptr) continue;
        if (smi_expr_type_get(r->value) == SMI_EXPR_ITE) {
            std::string names;
            mc_collect_address_names(r->value, names);
            // Returns whatever addresses the choice holds, which may be an empty text; the caller
            // then has nothing to expand and leaves its record as it is.
            return names;
        }
        const char* value = identifier_name(r->value);
        if (begins_with(value, 'A')) return value;
        // Must come before the test for T, or TOPADR would be followed as if it were a local.
        if (value != nullptr && std::strcmp(value, "TOPADR") == 0) return "TOPADR";
        if (begins_with(value, 'T')) name = value;
    }
    return "TOPINT";
}

std::vector<std::string> split_values(std::string values) {
    std::vector<std::string> out;
    while (!values.empty()) out.push_back(cut_token(values, ","));
    return out;
}

// Links a new record after r (the chain goes on after it) and returns it.
McCommand* append_after(McCommand* first, McCommand* r) {
    McCommand* n = new_ass();
    n->next = r->next;
    n->line = r->line;
    r->next = n;
    // The count is kept in the head of the chain only, wherever in the chain the record is added.
    ++first->count;
    return n;
}

void expand_index_access(std::vector<McCommand*>& list, std::size_t j) {
    McCommand* first = list[j];
    McCommand* r = first;
    const char* target = identifier_name(r->target);
    if (begins_with(target, 'I')) {
        // The text of the stored value is taken first, because the loop below overwrites r->value.
        const std::string E = mc_expr_text(r->value);
        const std::string P = pointer_of(target);
        const std::string values = possible_values(list, j, P);
        if (values == "TOPINT") {
            // The pointer may point anywhere, so the target itself becomes unknown.
            r->target = parse("TOPINT");
            return;
        }
        const std::vector<std::string> names = split_values(values);
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string& v = names[k];
            if (v == "TOPADR") {
                // TOPADR is only ever the sole entry of the list, since collected names all begin
                // with A; the whole store is then skipped.
                r->kind = MC_SKIP;
            } else {
                r->target = parse(v);
                // A store through P that may hold A_3 or A_5 becomes two records, A_3 = if P=A_3
                // then E else A_3 fi and the same for A_5. The object not pointed to keeps its
                // value.
                r->value = parse("if " + P + "=" + v + " then " + E + " else " + v + " fi");
            }
            if (k + 1 < names.size()) r = append_after(first, r);
        }
        return;
    }
    const char* value = identifier_name(r->value);
    if (!begins_with(value, 'I')) return;
    const std::string P = pointer_of(value);
    const std::string X = mc_expr_text(r->target);
    const std::string values = possible_values(list, j, P);
    if (values == "TOPINT") {
        r->value = parse("TOPINT");
        return;
    }
    const std::vector<std::string> names = split_values(values);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& v = names[k];
        // Reading through an unknown address gives an unknown value.
        const std::string W = v == "TOPADR" ? "TOPINT" : v;
        // A load into X becomes one conditional assignment per address, and the else branch keeps
        // X, so a record whose address does not match leaves the result of the others intact.
        r->value = parse("if " + P + "=" + v + " then " + W + " else " + X + " fi");
        if (k + 1 < names.size()) {
            SmiExpr* targetExpr = r->target;
            r = append_after(first, r);
            // Each record gets its own copy of the target tree, so that resolving one does not
            // alter another.
            r->target = mc_retain(smi_expr_copy(targetExpr));
        }
    }
}

// The readable variable name of an address name.
std::string readable_name(const char* a) {
    std::string rest = long_name(a);
    const std::string kind = cut_token(rest, "$");
    if (kind == "adr") {
        const char* s = mc_long_to_short.Text(rest);
        return s == nullptr ? rest : std::string(s);
    }
    // A member of an object: adrv$K$C::m$2 becomes K^m^2, the qualifier before the colons being
    // dropped.
    if (kind == "adrv") {
        const std::string cls = cut_token(rest, "$");
        std::string member = cut_token(rest, "$");
        const std::size_t colons = member.find("::");
        if (colons != std::string::npos) member = member.substr(colons + 2);
        return cls + "^" + member + "^" + rest;
    }
    // The object itself: adrc$K$2 becomes K^2.
    if (kind == "adrc") {
        const std::string cls = cut_token(rest, "$");
        return cls + "^" + rest;
    }
    // A name with a class but no object number: adrs$K::m becomes K^^m.
    if (kind == "adrs") {
        const std::size_t colons = rest.find("::");
        if (colons == std::string::npos) return rest;
        return rest.substr(0, colons) + "^^" + rest.substr(colons + 2);
    }
    return rest;
}

// The number in the short name serves as the address, so A_12 becomes 12. This works only because
// the prefix is exactly two characters long.
SmiExpr* address_number(const char* a) { return parse(std::string(a).substr(2)); }

void resolve_record(McCommand* r) {
    const char* target = identifier_name(r->target);
    if (begins_with(target, 'A')) {
        r->target = parse(readable_name(target));
        // This is the form that a store through a pointer gets: the compared address becomes a
        // number, while the else branch must name the same variable as the new target to keep its
        // old value.
        if (r->value != nullptr && smi_expr_type_get(r->value) == SMI_EXPR_ITE && r->value->left != nullptr) {
            SmiExpr* condition = r->value->left;
            if (const char* compared = identifier_name(condition->right)) {
                replace_child(condition->right, address_number(compared));
            }
            replace_child(r->value->right, mc_retain(smi_expr_copy(r->target)));
        }
    }
    const char* value = identifier_name(r->value);
    // An address assigned as a whole is a value, so it becomes a number and not a variable name.
    if (begins_with(value, 'A')) {
        r->value = address_number(value);
        return;
    }
    // Walks down the else branches. Conditions whose right side is not an identifier, such as one
    // already replaced above, and those comparing with TOPADR are passed over.
    for (SmiExpr* node = r->value; node != nullptr && smi_expr_type_get(node) == SMI_EXPR_ITE; node = node->right) {
        SmiExpr* condition = node->left;
        const char* compared = condition == nullptr ? nullptr : identifier_name(condition->right);
        if (compared == nullptr || begins_with(compared, 'T')) continue;
        replace_child(condition->right, address_number(compared));
        const char* then = identifier_name(node->middle);
        if (begins_with(then, 'A')) {
            // An address in the then branch can mean two things: with value_char c it stays an
            // address and becomes its number, otherwise it stands for the variable stored there.
            replace_child(node->middle, r->value_char == 'c' ? address_number(then) : parse(readable_name(then)));
        }
    }
}

}  // namespace

// Goes into then branches by recursion and along else branches by the loop, so names come in
// source order: if c then A_1 else if d then A_2 else TOPADR fi fi gives A_1,A_2. Duplicates are
// kept.
void mc_collect_address_names(const SmiExpr* e, std::string& names) {
    while (e != nullptr && smi_expr_type_get(e) == SMI_EXPR_ITE) {
        mc_collect_address_names(e->middle, names);
        e = e->right;
    }
    const char* name = identifier_name(e);
    if (!begins_with(name, 'A')) return;
    if (!names.empty()) names += ',';
    names += name;
}

void mc_expand_computed_addresses() {
    // The new lists are collected apart and moved in at the end, so mc_threads does not change
    // while it is walked.
    std::map<std::int32_t, std::vector<McCommand*>> replaced;
    for (const auto& [t, list] : mc_threads) {
        const std::string prefix = "T" + std::to_string(t) + "_";
        mc_thread_prefix = prefix;
        std::vector<McCommand*>& out = replaced[t];
        for (McCommand* r : list) {
            const char* value = identifier_name(r->value);
            if (r->kind != MC_ASS || !begins_with(value, 'C')) {
                out.push_back(r);
                continue;
            }
            std::string rest = long_name(value);
            cut_token(rest, "$");
            // After its kind, the long name holds the class, the member and the local that selects
            // the object. That local is stored without its thread, so the prefix is put back
            // before its short name is looked up.
            const std::string K = cut_token(rest, "$");
            const std::string M = cut_token(rest, "$");
            const std::string s = short_of(prefix + rest);
            const auto count = mc_class_object_counts.find(OOVMSourceInfo::GetTypeIndex(K));
            std::string text = mc_expr_text(r->target) + "=";
            // With no known object of the class there is nothing to choose from, and the address
            // is unknown.
            if (count == mc_class_object_counts.end() || count->second <= 0) {
                text += "TOPADR";
            } else {
                const std::int32_t n = count->second;
                // Two objects give: if s = adrc$K$1 then adrv$K$M$1 else if s = adrc$K$2 then
                // adrv$K$M$2 else TOPADR fi fi. Each object opens one conditional, hence the n
                // closing words added after TOPADR.
                for (std::int32_t i = 1; i <= n; ++i) {
                    const std::string number = std::to_string(i);
                    text += "if " + s + " = adrc$" + K + "$" + number + " then adrv$" + K + "$" + M + "$" + number + " else ";
                }
                text += "TOPADR";
                for (std::int32_t i = 1; i <= n; ++i) text += " fi";
            }
            McCommand* n = mc_parse_cg_assignments(t, text);
            // The replacement is a new record, so the source line and the value_char that
            // resolve_record looks at later have to be carried over.
            n->line = r->line;
            n->value_char = r->value_char;
            out.push_back(n);
        }
    }
    for (auto& [t, list] : replaced) mc_threads[t] = std::move(list);
}

void mc_expand_index_accesses() {
    for (auto& [t, list] : mc_threads) {
        // Goes forward through the list, so the commands that possible_values looks back at have
        // already been expanded.
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (list[j]->kind == MC_ASS) expand_index_access(list, j);
        }
    }
}

void mc_resolve_addresses() {
    for (auto& [t, list] : mc_threads) {
        for (McCommand* first : list) {
            if (first->kind != MC_ASS) continue;
            for (McCommand* r = first; r != nullptr; r = r->next) {
                resolve_record(r);
                // Passes the head's line down the whole chain, one link at a time.
                if (r->next != nullptr) r->next->line = r->line;
            }
        }
    }
}

// The first pass creates the choices from which the second collects addresses. The third must come
// last, because it removes the A_ names by which the second recognises them.
void mc_transform_program() {
    mc_expand_computed_addresses();
    mc_expand_index_accesses();
    mc_resolve_addresses();
}
