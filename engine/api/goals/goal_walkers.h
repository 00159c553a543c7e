/* Walks over goal and path-condition expressions, the instantiation of a goal with the values of
 * the current state, and the resolution of a member path to the address of the word it reads.
 *
 * Path conditions grow into long conjunctions, so every walk here keeps its own stack instead of
 * recursing: the depth of an expression costs heap, never the thread's stack.
 *
 * Access paths follow only references that name an object: an address inside memory whose word is
 * a class word with the step's member. A walk that meets anything else (0, an address outside
 * memory, a word that is no such class word) stops there.
 *
 * Runs on the interpreter's thread; reads the machine and the program tables, writes only the
 * expressions and sets it is given.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "goal_terms.h"
#include "state_goals.h"

struct SmiExpr;
struct symlib_object;

// Gathers e and the sub-expressions below it into the set, children before their parent. A node
// that is in the set already or registered in the interpreter's path-condition set is left out
// with everything below it; identifiers, integer and float constants end the descent. The walk
// goes into the left and the right child of a node.
void CollectSubexpressions(SmiExpr* e, std::set<SmiExpr*>& set);

// Inserts the symbol-table object of every identifier of e that is bound to one.
void CollectObjects(const SmiExpr* e, std::set<symlib_object*>& set);

// True when the node n occurs in e (by identity).
bool ContainsNode(const SmiExpr* e, const SmiExpr* n);

// Erases every identifier node of e from the set.
void EraseIdentifiers(const SmiExpr* e, std::set<SmiExpr*>& set);

// The address of the word that the path reads from the object at address: each step moves by the
// member's offset in the view the current object's class word names; a step through a reference
// (deref 1) continues from the reference it reads. The address itself for an empty path. The walk
// stops at a reference that names no object and then gives the address reached so far (the word
// that holds the reference), or 0 when address itself is outside memory; complete (when given)
// tells whether every step was taken.
std::int32_t ResolveAccessPath(const std::vector<GoalStep>& path, std::int32_t address, bool* complete = nullptr);
// The same over every step but the last: where the walk stands before the last step (the word
// holding the last reference followed, or the embedded part the last step reads from).
std::int32_t ResolveAccessPathPrefix(const std::vector<GoalStep>& path, std::int32_t address,
                                     bool* complete = nullptr);

// What InstantiateGoalExpr changed in a goal's tree, for RestoreGoalExpr.
struct GoalInstantiation {
    struct Renamed {
        SmiExpr* node;
        std::string name;       // the identifier's text, when it held one
        symlib_object* object;  // the identifier's object, when it was bound to one
    };
    struct Replaced {
        SmiExpr** place;        // the parent's child pointer, or the goal's root
        SmiExpr* original;
    };
    std::vector<Renamed> renamed;
    std::vector<Replaced> replaced;
};

// Puts into the goal's tree the values its terms have in the current state, over the nodes that the
// evaluation reads (not into quantifiers, whose bodies have a value only per bound object): a term
// whose word is symbolic is replaced in its parent by the word's expression (shared with the
// machine, not copied); any other term's identifier becomes an integer or float constant of the
// value the evaluation reads, 0 for an object number that names no object. A term whose path meets
// a reference that names no object, or that the goal-term table lacks, keeps its identifier and
// makes the result false. The goal's value kinds must be computed and the goal-term table built.
// RestoreGoalExpr must run before the goal is released or instantiated again.
bool InstantiateGoalExpr(StateGoal& goal, GoalInstantiation& changes);
// Puts back every identifier and every replaced child, in reverse order, and empties changes.
void RestoreGoalExpr(StateGoal& goal, GoalInstantiation& changes);
