/* Goal terms: the words of a state goal that refer to program data.
 *
 * A term is a head followed by an optional chain of members, each after a selector "." or "->":
 * a static variable (cond, gate.state, head->speed), a class with an object number
 * (Train[2]->axle.load), or the variable of an enclosing quantifier (x->speed). The goal compiler
 * hands each such word to translate_goal_term, which resolves it once against the loaded program
 * and names it "s" followed by a number; the name stands for the term in the goal's tree.
 *
 * The goal-term map (name -> term, the owner of the terms), the counter of issued names and the
 * table by number are global, like the rest of the engine's state. Names run from s1 without gaps
 * in the order in which the compiler meets the terms, goal after goal, until reset_goal_tables.
 * The table is built once after the last goal of a preparation (build_goal_term_table); a term
 * made later is in the map but not in the table until it is built again.
 *
 * A word that names nothing in the program (an unknown head, a member that its class lacks, an
 * object term without a member) is refused with a reason, and no name is issued for it; the goal
 * that holds it is not compiled.
 *
 * Used only on the thread that prepares and runs a search; nothing is locked.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine_state.h"

struct OOVMSourceType;

enum GoalTermKind : std::int32_t {
    GOAL_TERM_STATIC = 0,  // the word starts with a static or global variable
    GOAL_TERM_OBJECT = 1,  // it starts with a class name (and an object number)
    GOAL_TERM_BOUND = 2,   // it starts with the variable of an enclosing quantifier
};

// One member of a term's chain (the interpreter's access-path step). deref is 0 when "." follows
// the member (the next member lies inside it) and 1 when "->" follows it or it is the last member
// (its word is read).
using GoalStep = AccessStep;

struct GoalTerm {
    std::string text;                    // the word as it stood in the normalised goal
    std::string name;                    // "s" and the number
    std::int32_t kind = GOAL_TERM_STATIC;
    std::int32_t objectNumber = 0;       // object terms: the number in brackets, 0 without
    std::int32_t classIndex = 0;         // object, bound: the class; static: the class its type names
                                         // when members follow, else 0
    std::int32_t finalClassIndex = 0;    // the class in which the last member is looked up; 0 none
    std::int32_t staticAddress = 0;      // static terms: the variable's memory address
    std::vector<GoalStep> steps;
    const OOVMSourceType* typeRecord = nullptr;  // type of the last member, or of the static itself
    std::string boundVariable;           // bound terms: the quantifier variable's name
    std::int32_t bound = 0;              // 1 for bound terms
};

// Quantifier variable -> class index, for the quantifiers whose bodies enclose the word.
using BoundVariableMap = std::map<std::string, std::int32_t>;

// True when the selector ("." or "->") occurs in the text before the other selector.
bool selector_comes_first(const std::string& text, const std::string& selector);

// The kind of the word: a class name wins over a quantifier variable, which wins over a static.
std::int32_t classify_goal_term(std::string word, const BoundVariableMap& bound);

// Resolves the word into a new term, names it and enters it in the goal-term map. Returns the
// term (owned by the map), or null with the reason in error when the word names no program data.
GoalTerm* translate_goal_term(std::string word, const BoundVariableMap& bound, std::string& error);

// Increments the counter and returns "s" followed by its new value.
std::string new_goal_term_name();

// The term of that name in the goal-term map, or null.
GoalTerm* find_goal_term(const std::string& name);

// The number of the last name issued since the last reset.
std::int32_t goal_term_counter();

// Builds the table by number (counter + 1 entries, unused ones null) from the map.
void build_goal_term_table();

// The table by number; empty while none is built.
const std::vector<GoalTerm*>& goal_term_table();

// Frees the table and every term and restarts the names at s1. Goals compiled before name terms
// that no longer exist: they must be compiled again before they are evaluated.
void reset_goal_tables();
