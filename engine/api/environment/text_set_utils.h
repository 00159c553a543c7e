/* Small utilities over lists and sorted sets of texts, and collectors of the conjuncts of a goal
 * conjunction. "Contains" means occurs as a substring.
 *
 * The collectors cut the conjunction at every "and" (cut_token, so the blanks around each "and"
 * stay with the parts) and append "," and a part's text to the out text, which they empty first:
 *   collect_int_conjuncts: each part without "not" that contains "I";
 *   collect_plain_conjuncts: each part without "not";
 *   collect_negated_conjuncts: for each part with "not", its text from its first "(" on;
 *   collect_negated_multi_int_conjuncts: the same, only where that text holds "I" twice or more.
 * A part with "not" but no "(" adds nothing.
 */
#pragma once

#include <list>
#include <set>
#include <string>

// Removes from the list every text that is an element of the set; the rest keeps its order.
void list_remove_members(std::list<std::string>& list, const std::set<std::string>& set);
// Removes from the list every text that contains an element of the set; the rest keeps its order.
void list_remove_containing(std::list<std::string>& list, const std::set<std::string>& set);
// Removes from a every element of b.
void set_remove_members(std::set<std::string>& a, const std::set<std::string>& b);
// Removes from a every text that contains an element of b.
void set_remove_containing(std::set<std::string>& a, const std::set<std::string>& b);

void collect_int_conjuncts(std::string& out, std::string conjunction);
void collect_plain_conjuncts(std::string& out, std::string conjunction);
void collect_negated_conjuncts(std::string& out, std::string conjunction);
void collect_negated_multi_int_conjuncts(std::string& out, std::string conjunction);
