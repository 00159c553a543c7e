// State goals: normalisation, compilation, quantifier hoisting and the goal analyses.
#include "state_goals.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "OOVMSourceInfo.h"
#include "read_line.h"
#include "record_tokens.h"
#include "smi_expr.h"
#include "win_text.h"

namespace {

// Compiles a goal's text into an expression tree and derives from that tree the tables that goal
// checks use. compile_state_goal drives the first part: it normalises the text, lets append_word
// translate it word by word, parses the result and hoists the quantifiers. For nested quantifiers
// append_word and expand_quantifier call each other, sharing the remaining text, the bound
// variables and one error string, whose first entry stops every loop. Terms pass through the
// parser as names, and term_of looks them up again, so the goal-term table must still hold them
// when the analyses run.
bool is_keyword(const std::string& word) {
    static const char* const kKeywords[] = {"and", "or", "not", "AND", "OR", "NOT", "false", "FALSE", "true", "TRUE"};
    return std::any_of(std::begin(kKeywords), std::end(kKeywords), [&](const char* k) { return word == k; });
}

// A word that is copied as it stands: its first character lies below "A" or above "z", compared
// as a signed byte (so bytes above 127 count as below "A").
bool is_verbatim(const std::string& word) {
    const signed char c = static_cast<signed char>(word[0]);
    return c < 'A' || c > 'z';
}

// Takes the text up to the next blank and drops the blanks after it, so rest then starts with a
// word or is empty. Callers trim rest before the first call, since a leading blank would yield an
// empty word.
std::string next_word(std::string& rest) {
    std::string word = cut_token(rest, " ");
    trim_leading_spaces(rest);
    return word;
}

std::string expand_quantifier(const char* open, std::string& rest, const std::string& variable,
                              std::int32_t classIndex, BoundVariableMap& bound, std::string& error);

// Appends the compiled form of one word (after a blank) to out. A quantifier takes its binder and
// its body from rest. False with the reason in error when the word cannot be compiled.
bool append_word(const std::string& word, std::string& rest, BoundVariableMap& bound, std::string& out,
                 std::string& error) {
    // Tested before the other cases, because the word would otherwise reach translate_goal_term as
    // the name of a term.
    if (word == "forall" || word == "exist") {
        const std::string binder = next_word(rest);
        const std::size_t colon = binder.find(':');
        // For "x:Car" the variable is "x" and the class name "Car". Without a colon the whole
        // binder becomes the variable and the class index stays 0, which is rejected below; "x :
        // Car" fails this way, as its binder is only "x".
        const std::string variable = binder.substr(0, colon);
        const std::int32_t classIndex =
            colon == std::string::npos ? 0 : OOVMSourceInfo::GetClassIndex(binder.substr(colon + 1));
        if (variable.empty() || classIndex == 0) {
            error = "no class in <" + word + " " + binder + ">";
            return false;
        }
        const std::string compiled = word == "forall" ? expand_forall(rest, variable, classIndex, bound, error)
                                                      : expand_exists(rest, variable, classIndex, bound, error);
        // An empty error is the sign of success here, so error must be empty when append_word is
        // called; the loops that call it see to that.
        if (!error.empty()) return false;
        out += " " + compiled;
        return true;
    }
    // Numbers, operators and parentheses take this path, as their first characters lie below "A".
    // A word starting with an underscore does not, since "_" lies between "A" and "z".
    if (is_verbatim(word)) {
        out += " " + word;
        return true;
    }
    // Only the spellings in all small or all capital letters count; "And" goes on to be translated
    // as a term.
    if (is_keyword(word)) {
        out += " " + qmxwin::to_lower(word);  // the SMI parser knows the keywords in lower case only
        return true;
    }
    const GoalTerm* term = translate_goal_term(word, bound, error);
    if (term == nullptr) return false;
    // Only the term's name enters the compiled text; after parsing, term_of leads from the
    // identifier back to the term.
    out += " " + term->name;
    return true;
}

std::string expand_quantifier(const char* open, std::string& rest, const std::string& variable,
                              std::int32_t classIndex, BoundVariableMap& bound, std::string& error) {
    // For variable x and class index 3, "forall x:Car ( x->speed > 0 )" becomes "max(x=3, T > 0
    // )", where T is the name of the term for x->speed. The parenthesis opened here is closed by
    // the body's own last one.
    std::string result = open + variable + "=" + std::to_string(classIndex) + ",";
    // An outer quantifier of the same name gets its class back after this body.
    const auto outer = bound.find(variable);
    const bool outerBound = outer != bound.end();
    const std::int32_t outerClass = outerBound ? outer->second : 0;
    bound[variable] = classIndex;
    trim_leading_spaces(rest);
    next_word(rest);  // the body's opening parenthesis, taken as it is
    // Depth starts at 1 for the parenthesis just taken. A quantifier inside the body consumes its
    // own parentheses through append_word, so only plain ones are counted here.
    for (std::int32_t depth = 1; depth != 0 && error.empty();) {
        if (rest.empty()) {
            error = "the body of <" + variable + "> is not closed";
            break;
        }
        const std::string word = next_word(rest);
        if (word == "(") {
            ++depth;
            result += " (";
        } else if (word == ")") {
            --depth;
            result += " )";
        } else {
            // The returned flag can be ignored, because a failure also fills error and that ends
            // the loop.
            append_word(word, rest, bound, result, error);
        }
    }
    // Runs after an error as well, so the caller's bindings are as they were before the
    // quantifier.
    if (outerBound) {
        bound[variable] = outerClass;
    } else {
        bound.erase(variable);
    }
    return error.empty() ? result : std::string();
}

bool is_quantifier(const SmiExpr* e) {
    const int t = smi_expr_type_get(e);
    return t == SMI_EXPR_MAX || t == SMI_EXPR_MIN;
}

// The part of a hoisted subtree's quantifier chain that may move above an and/or: the longest run
// of quantifiers of the allowed type from the top (exist over and, forall over or: a forall over
// "p and q" would hold where q fails when its class has no objects). rest is what stays below.
struct Liftable {
    // The chain runs from top to last through the right children, and last still points to rest
    // until the caller relinks it. When nothing may be lifted, top and last are null and rest is
    // the whole tree.
    SmiExpr* top = nullptr;
    SmiExpr* last = nullptr;
    SmiExpr* rest = nullptr;
};

Liftable liftable_chain(SmiExpr* tree, int allowed) {
    Liftable lift{nullptr, nullptr, tree};
    // With exist allowed, a chain exist x, exist y, forall z gives top x, last y and a rest that
    // starts at forall z.
    while (lift.rest != nullptr && smi_expr_type_get(lift.rest) == allowed) {
        if (lift.top == nullptr) lift.top = lift.rest;
        lift.last = lift.rest;
        lift.rest = smi_expr_right_get(lift.rest);
    }
    return lift;
}

// True when a quantifier of one lifted chain binds a variable name that one of the other binds:
// nested, the inner one would capture the outer one's terms.
bool chains_share_variable(const Liftable& a, const Liftable& b) {
    // The variable a quantifier node binds (its binding's first child), or null.
    const auto variable = [](const SmiExpr* q) -> const char* {
        const SmiExpr* binding = smi_expr_left_get(q);
        const SmiExpr* name = binding != nullptr ? smi_expr_left_get(binding) : nullptr;
        return name != nullptr ? smi_expr_name_get_NC(name) : nullptr;
    };
    // The walk must end at last, because its right child already belongs to what stays below. A
    // chain with nothing to lift has a null top and shares no name.
    for (const SmiExpr* x = a.top; x != nullptr; x = x == a.last ? nullptr : smi_expr_right_get(x)) {
        const char* nx = variable(x);
        for (const SmiExpr* y = b.top; y != nullptr; y = y == b.last ? nullptr : smi_expr_right_get(y)) {
            const char* ny = variable(y);
            if (nx != nullptr && ny != nullptr && std::string_view(nx) == ny) return true;
        }
    }
    return false;
}

// This range test and the next depend on the order of the SMI type constants.
bool is_comparison(int t) { return t >= SMI_EXPR_EQU && t <= SMI_EXPR_GEQ; }
bool is_arithmetic(int t) { return t >= SMI_EXPR_ADD && t <= SMI_EXPR_DIV; }
bool is_unary(int t) { return t == SMI_EXPR_NOT || t == SMI_EXPR_UMINUS || t == SMI_EXPR_PARENTHESES; }
bool is_binary_walked(int t) { return is_comparison(t) || is_arithmetic(t) || t == SMI_EXPR_AND || t == SMI_EXPR_OR; }

// The goal term that an identifier node stands for, or null.
GoalTerm* term_of(const SmiExpr* node) {
    // Gives null for true, false and other names without a goal term, so callers must check the
    // result.
    if (smi_expr_type_get(node) != SMI_EXPR_IDENTIFIER) return nullptr;
    const char* name = smi_expr_name_get_NC(node);
    return name != nullptr ? find_goal_term(name) : nullptr;
}

// Walks the node types that every analysis follows, calling leaf(node) for identifiers.
template <typename Leaf>
void walk_terms(const SmiExpr* node, Leaf&& leaf) {
    if (node == nullptr) return;
    const int t = smi_expr_type_get(node);
    if (t == SMI_EXPR_IDENTIFIER) {
        leaf(node);
    } else if (t == SMI_EXPR_MAX || t == SMI_EXPR_MIN) {
        // Only the body is followed. The left child is the binding, which holds the variable and
        // its class index rather than a term.
        walk_terms(smi_expr_right_get(node), leaf);
    } else if (is_unary(t)) {
        walk_terms(smi_expr_left_get(node), leaf);
    } else if (is_binary_walked(t)) {
        walk_terms(smi_expr_left_get(node), leaf);
        walk_terms(smi_expr_right_get(node), leaf);
    }
}

}  // namespace

// Frees the whole tree, so RestoreGoalExpr must have run first: until then the tree may hold
// expressions that belong to the machine.
StateGoal::~StateGoal() { smi_expr_free(tree); }

// Handles one blank-separated word at a time, character by character. "x->speed>=10" becomes
// "x->speed >= 10". An operator that already stood between blanks gets extra ones, and an opening
// parenthesis at the start leaves a leading blank; compile_state_goal and next_word skip both.
void normalize_goal_text(std::string& text) {
    std::string result;
    std::string rest = text;
    while (!rest.empty()) {
        const std::string word = cut_token(rest, " ");
        if (word.empty()) continue;  // a run of blanks separates like one
        if (!result.empty()) result += ' ';
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char c = word[k];
            // Looks ahead within the word only, so "> =" stays two operators while ">=" becomes
            // one.
            const char next = k + 1 < word.size() ? word[k + 1] : '\0';
            switch (c) {
                case '(': result += " ( "; break;
                case ')': result += " ) "; break;
                case '*': result += " * "; break;
                case '+': result += " + "; break;
                case '=': result += " = "; break;
                case '/':
                    result += next == '=' ? " /= " : " / ";
                    // Steps over the second character, which the operator just written already
                    // contains.
                    if (next == '=') ++k;
                    break;
                case '<':
                    result += next == '=' ? " <= " : " < ";
                    if (next == '=') ++k;
                    break;
                case '>':
                    result += next == '=' ? " >= " : " > ";
                    if (next == '=') ++k;
                    break;
                case '-':
                    // An arrow gets no blanks, so that a member path stays one word for
                    // translate_goal_term.
                    result += next == '>' ? "->" : " - ";
                    if (next == '>') ++k;
                    break;
                default: result += c; break;
            }
        }
    }
    text = result;
}

std::unique_ptr<StateGoal> compile_state_goal(std::string text) {
    auto goal = std::make_unique<StateGoal>();
    // Stored before normalisation, so that the goal keeps the text it was given.
    goal->text = text;
    normalize_goal_text(text);
    trim_leading_spaces(text);
    std::string compiled;
    std::string error;
    BoundVariableMap bound;
    if (text.empty()) error = "empty goal";
    // Stops at the first word that fails, so error names the earliest problem and the parser never
    // sees a partly compiled goal.
    while (error.empty() && !text.empty()) {
        const std::string word = next_word(text);
        append_word(word, text, bound, compiled, error);
    }
    if (error.empty()) {
        goal->tree = smi_expr_parse(compiled.c_str(), 2, nullptr);
        if (goal->tree == nullptr) error = "the goal does not parse";
    }
    // Hoisting may put another node at the top, so the returned root must replace the old one.
    if (goal->tree != nullptr) goal->tree = hoist_quantifiers(goal->tree);
    // The caller reports the error (it knows where the goal came from).
    if (!error.empty()) goal->error = error;
    return goal;
}

std::string expand_forall(std::string& rest, const std::string& variable, std::int32_t classIndex,
                          BoundVariableMap& bound, std::string& error) {
    return expand_quantifier("max(", rest, variable, classIndex, bound, error);
}

std::string expand_exists(std::string& rest, const std::string& variable, std::int32_t classIndex,
                          BoundVariableMap& bound, std::string& error) {
    return expand_quantifier("min(", rest, variable, classIndex, bound, error);
}

SmiExpr* hoist_quantifiers(SmiExpr* e) {
    if (e == nullptr) return nullptr;
    switch (smi_expr_type_get(e)) {
        case SMI_EXPR_NOT: {
            // The operand is hoisted first, so its quantifiers already form a chain at its top.
            // For "not forall x P" the loop turns forall into exist, the not moves down onto P,
            // and the result is "exist x not P".
            SmiExpr* c = hoist_quantifiers(smi_expr_left_get(e));
            // not forall = exist not, and back: this holds for classes without objects too.
            SmiExpr* last = nullptr;
            SmiExpr* matrix = c;
            for (; matrix != nullptr && is_quantifier(matrix); matrix = smi_expr_right_get(matrix)) {
                smi_expr_type_set(matrix, smi_expr_type_get(matrix) == SMI_EXPR_MAX ? SMI_EXPR_MIN : SMI_EXPR_MAX);
                last = matrix;
            }
            // Without a quantifier the not stays on top, but its operand may have a new root and
            // must be linked again.
            if (last == nullptr) {
                smi_expr_left_set(e, c);
                return e;
            }
            // These two links put the not between the last quantifier and the matrix; c remains
            // the top of the chain and becomes the new root.
            smi_expr_left_set(e, matrix);
            smi_expr_right_set(last, e);
            return c;
        }
        case SMI_EXPR_PARENTHESES: {
            SmiExpr* inner = smi_expr_left_get(e);
            // The child is detached first, because freeing the parentheses node would release the
            // subtree with it.
            smi_expr_left_set(e, nullptr);
            smi_expr_free(e);
            return hoist_quantifiers(inner);
        }
        case SMI_EXPR_AND:
        case SMI_EXPR_OR: {
            // MIN stands for exist and MAX for forall, so an and lifts exist and an or lifts
            // forall.
            const int allowed = smi_expr_type_get(e) == SMI_EXPR_AND ? SMI_EXPR_MIN : SMI_EXPR_MAX;
            const Liftable l = liftable_chain(hoist_quantifiers(smi_expr_left_get(e)), allowed);
            SmiExpr* right = hoist_quantifiers(smi_expr_right_get(e));
            Liftable r = liftable_chain(right, allowed);
            // The right chain stays where it is when it reuses a name of the left one.
            if (l.top != nullptr && r.top != nullptr && chains_share_variable(l, r)) r = Liftable{nullptr, nullptr, right};
            smi_expr_left_set(e, l.rest);
            smi_expr_right_set(e, r.rest);
            // The result is ordered left chain, right chain, then the and/or node: "exist x P and
            // exist y Q" becomes "exist x exist y (P and Q)". Each chain's last node is relinked,
            // since it still points to its old body.
            if (r.top != nullptr) smi_expr_right_set(r.last, e);
            if (l.top != nullptr) {
                smi_expr_right_set(l.last, r.top != nullptr ? r.top : e);
                return l.top;
            }
            return r.top != nullptr ? r.top : e;
        }
        // Quantifiers, comparisons, arithmetic and leaves come back unchanged and are not
        // searched, so a quantifier's body keeps its inner shape.
        default: return e;
    }
}

std::int32_t max_integer_in_expr(const SmiExpr* node) {
    if (node == nullptr) return 0;
    const int t = smi_expr_type_get(node);
    if (t == SMI_EXPR_INTEGER) return smi_expr_val_get(node);
    // Skipping the binding keeps the class index out of the result: a quantifier over class 250
    // whose body compares with 10 gives 10.
    if (t == SMI_EXPR_MAX || t == SMI_EXPR_MIN) return max_integer_in_expr(smi_expr_right_get(node));
    // The sign is not applied, so a unary minus over 5 counts as 5.
    if (is_unary(t)) return max_integer_in_expr(smi_expr_left_get(node));
    if (is_binary_walked(t)) {
        // "speed > 10 and size < 300" gives 300; a side without an integer constant counts as 0.
        return std::max(max_integer_in_expr(smi_expr_left_get(node)), max_integer_in_expr(smi_expr_right_get(node)));
    }
    return 0;
}

/* ---- Analyses ---- */

std::int32_t StateGoal::ValueKindOf(const SmiExpr* node, std::map<const SmiExpr*, std::int32_t>& kinds) {
    // Fills kinds for each node it reaches, children before their parent, and returns the kind of
    // this node. The map is keyed by node address, and is_real in goal_walkers.cpp uses it to
    // decide whether a term's word is read as a float.
    if (node == nullptr) return VALUE_INT;
    const int t = smi_expr_type_get(node);
    std::int32_t kind = VALUE_INT;
    if (t == SMI_EXPR_IDENTIFIER) {
        const GoalTerm* term = term_of(node);
        if (term != nullptr && term->typeRecord != nullptr) {
            const std::string& type = term->typeRecord->name;
            if (type == "OOCHAR") kind = VALUE_CHAR;
            else if (type == "OOFLOAT") kind = VALUE_FLOAT;
            else if (type == "OODOUBLE") kind = VALUE_DOUBLE;
        }
    } else if (t == SMI_EXPR_FLOAT) {
        kind = VALUE_FLOAT;
    } else if (t == SMI_EXPR_MAX || t == SMI_EXPR_MIN) {
        // The result is dropped: the call only enters the body's nodes into the map, while the
        // quantifier itself counts as an integer. The same holds for not, comparisons, and, or.
        ValueKindOf(smi_expr_right_get(node), kinds);
    } else if (t == SMI_EXPR_NOT) {
        ValueKindOf(smi_expr_left_get(node), kinds);
    } else if (t == SMI_EXPR_UMINUS || t == SMI_EXPR_PARENTHESES) {
        kind = ValueKindOf(smi_expr_left_get(node), kinds) == VALUE_FLOAT ? VALUE_FLOAT : VALUE_INT;
    } else if (is_comparison(t) || t == SMI_EXPR_AND || t == SMI_EXPR_OR) {
        ValueKindOf(smi_expr_left_get(node), kinds);
        ValueKindOf(smi_expr_right_get(node), kinds);
    } else if (is_arithmetic(t)) {
        const std::int32_t left = ValueKindOf(smi_expr_left_get(node), kinds);
        const std::int32_t right = ValueKindOf(smi_expr_right_get(node), kinds);
        // One float operand makes the result float: for an OOFLOAT speed, "speed * 2" is
        // VALUE_FLOAT, while "speed * 2 > 5" is VALUE_INT.
        kind = left == VALUE_FLOAT || right == VALUE_FLOAT ? VALUE_FLOAT : VALUE_INT;
    }
    kinds[node] = kind;
    return kind;
}

void StateGoal::CollectClassesIn(const SmiExpr* node, std::set<std::int32_t>& classes) {
    walk_terms(node, [&](const SmiExpr* leaf) {
        const GoalTerm* term = term_of(leaf);
        // An index below 1 names no class and is left out.
        if (term != nullptr && term->finalClassIndex >= 1) classes.insert(term->finalClassIndex);
    });
}

void StateGoal::CollectStaticsIn(const SmiExpr* node, std::set<std::int32_t>& statics) {
    walk_terms(node, [&](const SmiExpr* leaf) {
        const GoalTerm* term = term_of(leaf);
        // Address 0 marks a term without a static variable.
        if (term != nullptr && term->staticAddress != 0) statics.insert(term->staticAddress);
    });
}

void StateGoal::CollectTermsIn(const SmiExpr* node, std::vector<GoalTerm*>* current,
                               std::map<const SmiExpr*, std::vector<GoalTerm*>>& terms) {
    if (node == nullptr) return;
    const int t = smi_expr_type_get(node);
    if (t == SMI_EXPR_IDENTIFIER) {
        // Outside a comparison current is null, so a term that stands alone as a condition is not
        // recorded.
        if (current != nullptr) {
            if (GoalTerm* term = term_of(node)) current->push_back(term);
        }
    } else if (is_comparison(t)) {
        // The reference stays valid while the calls below add entries, because inserting into a
        // std::map does not move its elements. Terms of a comparison nested in this one go to the
        // inner list only.
        std::vector<GoalTerm*>& list = terms[node];
        // Keeps a comparison that is reached twice from listing its terms twice. A term used twice
        // within one comparison does appear twice.
        list.clear();
        CollectTermsIn(smi_expr_left_get(node), &list, terms);
        CollectTermsIn(smi_expr_right_get(node), &list, terms);
    } else if (t == SMI_EXPR_MAX || t == SMI_EXPR_MIN) {
        CollectTermsIn(smi_expr_right_get(node), current, terms);
    } else if (is_unary(t)) {
        CollectTermsIn(smi_expr_left_get(node), current, terms);
    } else if (is_arithmetic(t) || t == SMI_EXPR_AND || t == SMI_EXPR_OR) {
        CollectTermsIn(smi_expr_left_get(node), current, terms);
        CollectTermsIn(smi_expr_right_get(node), current, terms);
    }
}

void StateGoal::ComputeValueKinds() {
    // There is no done flag here, so each call walks the tree again.
    valueKinds.clear();
    if (tree != nullptr) ValueKindOf(tree, valueKinds);
}

void StateGoal::CollectClasses() {
    // Once the flag is set, later changes to the tree are not picked up. A goal without a tree is
    // marked done too, with an empty set.
    if (classesDone != 0) return;
    classes.clear();
    if (tree != nullptr) CollectClassesIn(tree, classes);
    classesDone = 1;
}

void StateGoal::CollectStatics() {
    if (staticsDone != 0) return;
    statics.clear();
    if (tree != nullptr) CollectStaticsIn(tree, statics);
    staticsDone = 1;
}

void StateGoal::CollectComparisonTerms() {
    if (comparisonTermsDone != 0) return;
    comparisonTerms.clear();
    // Starts with no current list; each comparison found on the way opens its own.
    if (tree != nullptr) CollectTermsIn(tree, nullptr, comparisonTerms);
    comparisonTermsDone = 1;
}

std::int32_t StateGoal::GetGoalNumber() const { return max_integer_in_expr(tree); }
