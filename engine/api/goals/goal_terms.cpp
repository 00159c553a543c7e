// Goal terms and the goal-term table.
#include "goal_terms.h"

#include <cstdlib>

#include "OOVMSourceInfo.h"
#include "record_tokens.h"

namespace {

std::map<std::string, std::unique_ptr<GoalTerm>> g_terms;
std::int32_t g_counter = 0;
std::vector<GoalTerm*> g_table;

// The member's index as seen from the class (inherited members included), -1 when the class lacks
// it; an unknown class is reported to the error container by the lookup.
std::int32_t member_index(const std::string& className, const std::string& member) {
    std::string path;
    return OOVMSourceInfo::ResolveVariableReference(className, member, 1, path);
}

// The type record of the member as seen from the class, or null.
const OOVMSourceType* member_type(const std::string& className, const std::string& member) {
    return OOVMSourceInfo::GetMemberType(className, member, 1);
}

// The class name that a value of the type leads to through the selector: the type itself for
// ".", the type it refers to for "->" (empty when it refers to nothing).
std::string type_behind(const OOVMSourceType* type, const std::string& selector) {
    if (type == nullptr) return {};
    if (selector == ".") return type->name;
    constexpr std::string_view kRef = "OOREF|";
    return type->name.compare(0, kRef.size(), kRef) == 0 ? type->name.substr(kRef.size()) : std::string();
}

// Cuts the head off the word at the selector that comes first ("->" when there is none) and
// returns it; the selector used goes to selector.
std::string cut_head(std::string& rest, std::string& selector) {
    selector = selector_comes_first(rest, ".") ? "." : "->";
    return cut_token(rest, selector);
}

std::string without_brackets(const std::string& head) { return head.substr(0, head.find('[')); }

}  // namespace

bool selector_comes_first(const std::string& text, const std::string& selector) {
    const std::size_t arrow = text.find("->");
    const std::size_t dot = text.find('.');
    if (arrow != std::string::npos && dot != std::string::npos) {
        return selector == "." ? dot < arrow : arrow < dot;
    }
    if (arrow != std::string::npos) return selector == "->";
    if (dot != std::string::npos) return selector == ".";
    return false;
}

std::int32_t classify_goal_term(std::string word, const BoundVariableMap& bound) {
    std::string selector;
    const std::string head = without_brackets(cut_head(word, selector));
    if (OOVMSourceInfo::GetClassIndex(head) > 0) return GOAL_TERM_OBJECT;
    if (bound.count(head) != 0) return GOAL_TERM_BOUND;
    return GOAL_TERM_STATIC;
}

GoalTerm* translate_goal_term(std::string word, const BoundVariableMap& bound, std::string& error) {
    auto term = std::make_unique<GoalTerm>();
    term->text = word;
    term->kind = classify_goal_term(word, bound);
    std::string selector;
    std::string rest = word;
    const std::string head = cut_head(rest, selector);
    std::string current;  // the class in which the next member is looked up
    switch (term->kind) {
        case GOAL_TERM_BOUND: {
            const std::string variable = without_brackets(head);
            term->classIndex = bound.at(variable);
            term->boundVariable = variable;
            term->bound = 1;
            current = OOVMSourceInfo::GetClassNameByIndex(term->classIndex);
            rest = selector + rest;
            break;
        }
        case GOAL_TERM_OBJECT: {
            const std::size_t open = head.find('[');
            current = head.substr(0, open);
            if (open != std::string::npos) {
                term->objectNumber = oovm_atoi(head.substr(open + 1, head.find(']', open) - open - 1));
            }
            term->classIndex = OOVMSourceInfo::GetClassIndex(current);
            rest = selector + rest;
            break;
        }
        default: {
            const OOVMSourceType* type = OOVMSourceInfo::FindStatic(head);
            if (type == nullptr) {
                error = "unknown name <" + head + ">";
                return nullptr;
            }
            term->staticAddress = OOVMSourceInfo::GetStaticAddress(head);
            if (!rest.empty()) {
                rest = selector + rest;
                current = type_behind(type, selector);
                term->classIndex = OOVMSourceInfo::GetClassIndex(current);
            } else {
                term->typeRecord = type;
            }
            break;
        }
    }
    std::string member;
    while (!rest.empty()) {
        rest.erase(0, rest[0] == '-' ? 2 : 1);
        member = cut_head(rest, selector);
        const std::int32_t index = member_index(current, member);
        if (index < 0) {
            error = member.empty() ? "no member after <" + word + ">"
                                   : "no member <" + member + "> in <" + current + ">";
            return nullptr;
        }
        term->steps.push_back(GoalStep{selector == "." ? 0 : 1, index});
        if (!rest.empty()) {
            current = type_behind(member_type(current, member), selector);
            rest = selector + rest;
        }
    }
    if (!current.empty()) term->finalClassIndex = OOVMSourceInfo::GetClassIndex(current);
    if (!term->steps.empty()) term->typeRecord = member_type(current, member);
    term->name = new_goal_term_name();
    GoalTerm* result = term.get();
    g_terms[result->name] = std::move(term);
    return result;
}

std::string new_goal_term_name() { return "s" + std::to_string(++g_counter); }

GoalTerm* find_goal_term(const std::string& name) {
    const auto it = g_terms.find(name);
    return it == g_terms.end() ? nullptr : it->second.get();
}

std::int32_t goal_term_counter() { return g_counter; }

void build_goal_term_table() {
    g_table.assign(static_cast<std::size_t>(g_counter) + 1, nullptr);
    for (const auto& [name, term] : g_terms) {
        const std::int32_t number = oovm_atoi(std::string_view(name).substr(1));
        if (number > 0 && number <= g_counter) g_table[static_cast<std::size_t>(number)] = term.get();
    }
}

const std::vector<GoalTerm*>& goal_term_table() { return g_table; }

void reset_goal_tables() {
    g_table.clear();
    g_terms.clear();
    g_counter = 0;
}
