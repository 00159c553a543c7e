// Utilities over lists and sets of texts, and the conjunct collectors (see text_set_utils.h).
#include "text_set_utils.h"

#include <algorithm>

#include "record_tokens.h"

namespace {

// An empty part is found in every text, so an empty element in a set passed to the containing
// removers removes everything.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// False for an empty set, so the removers then leave their container as it was.
bool contains_any(const std::string& text, const std::set<std::string>& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return contains(text, p); });
}

// Calls take(part) for every part of the conjunction cut at "and".
template <typename Take>
void each_conjunct(std::string conjunction, Take take) {
    while (!conjunction.empty()) take(cut_token(conjunction, "and"));
}

// The part's text from its first "(" on, or nothing when the part holds "not" without "(".
void collect_negated(std::string& out, std::string conjunction, int minIs) {
    // The conjunction is a copy, so emptying out does no harm even if the caller passed the same
    // text for both.
    out.clear();
    each_conjunct(std::move(conjunction), [&](const std::string& part) {
        if (!contains(part, "not")) return;
        const std::size_t open = part.find('(');
        if (open == std::string::npos) return;
        // The blank after the closing bracket stays: " not (I1 = 3) " gives "(I1 = 3) ".
        const std::string negated = part.substr(open);
        // Counts occurrences, not different names, so "(I1 = I1)" has two.
        if (std::count(negated.begin(), negated.end(), 'I') < minIs) return;
        out += ',';
        out += negated;
    });
}

}  // namespace

void list_remove_members(std::list<std::string>& list, const std::set<std::string>& set) {
    list.remove_if([&](const std::string& t) { return set.count(t) != 0; });
}

void list_remove_containing(std::list<std::string>& list, const std::set<std::string>& set) {
    list.remove_if([&](const std::string& t) { return contains_any(t, set); });
}

void set_remove_members(std::set<std::string>& a, const std::set<std::string>& b) {
    // The sets must be two different objects, since erasing from the set being walked would
    // invalidate the loop's position.
    for (const std::string& t : b) a.erase(t);
}

void set_remove_containing(std::set<std::string>& a, const std::set<std::string>& b) {
    std::erase_if(a, [&](const std::string& t) { return contains_any(t, b); });
}

void collect_int_conjuncts(std::string& out, std::string conjunction) {
    out.clear();
    each_conjunct(std::move(conjunction), [&](const std::string& part) {
        if (!contains(part, "not") && contains(part, "I")) out += "," + part;
    });
}

void collect_plain_conjuncts(std::string& out, std::string conjunction) {
    out.clear();
    each_conjunct(std::move(conjunction), [&](const std::string& part) {
        if (!contains(part, "not")) out += "," + part;
    });
}

// A minimum of 0 switches the count off.
void collect_negated_conjuncts(std::string& out, std::string conjunction) { collect_negated(out, std::move(conjunction), 0); }

void collect_negated_multi_int_conjuncts(std::string& out, std::string conjunction) {
    // With 2, "(I1 = I2)" is taken and "(I3 = 0)" is passed over.
    collect_negated(out, std::move(conjunction), 2);
}
