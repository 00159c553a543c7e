/* linsolve's helpers shared by its source files: reports, truth constants, node links and the
 * small builders of the rewriting phases. Not for use outside linsolve. */
#ifndef LINSOLVE_INTERNAL_H
#define LINSOLVE_INTERNAL_H

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "linsolve.h"
#include "smi_expr.h"

struct symlib_object;

namespace linsolve_detail {

inline constexpr const char* kEpsName = "_linsolve_eps";
inline constexpr const char* kOneName = "_linsolve_one";
inline constexpr const char* kIntPrefix = "_linsolve_i_";
inline constexpr const char* kRealPrefix = "_linsolve_f_";
inline constexpr const char* kInternalPrefix = "_linsolve_";
inline constexpr double kAuxLower = -1073741824.0;
inline constexpr double kAuxUpper = 1073741823.0;

/* "linsolve run-time error: " + text + ".\n" on standard error. */
void runtime_error(const std::string& text);
/* "linsolve fatal error: " + text + ".\n" on standard error, exit status 1. */
[[noreturn]] void fatal(const char* text);

/* Truth constants as linsolve reads them: INTEGER or FLOAT non-zero (zero), or an identifier of
 * a constant whose initial-value text is "1" ("0"). */
bool is_true(const SmiExpr* e);
bool is_false(const SmiExpr* e);

inline bool is_identifier(const SmiExpr* e) {
  int t = smi_expr_type_get(e);
  return t == SMI_EXPR_IDENTIFIER || t == SMI_EXPR_PRIMED_IDENTIFIER;
}
inline bool is_relation(int type) { return type >= SMI_EXPR_EQU && type <= SMI_EXPR_GEQ; }

/* The entry number held by an identifier node (0: none). */
inline int link_get(const SmiExpr* e) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(smi_expr_additional_data_get(e)));
}
inline void link_set(SmiExpr* e, int number) {
  smi_expr_additional_data_set(e, reinterpret_cast<smi_expr_additional_data>(static_cast<std::intptr_t>(number)));
}

/* A new unbound identifier holding a copy of the name. */
SmiExpr* new_identifier(const char* name);
SmiExpr* new_binary(int type, SmiExpr* left, SmiExpr* right);
SmiExpr* new_unary(int type, SmiExpr* operand);

/* The scalar type that an identifier's access path reaches: the type code (SYMLIB_TYPE_...) and,
 * when there is one, the type definition object. Returns false for a node that is not bound to a
 * variable; *is_constant tells a constant (which linsolve does not treat as a variable). */
bool variable_type(const SmiExpr* identifier, int* type_code, symlib_object** type_object, bool* is_constant);

/* is_int_expr for the rewriting of a formula: true for integer-valued expressions (enumeration
 * elements count as their positions); false for others, including nodes that is_int_expr does
 * not know (it ends the process on them). */
bool integer_valued(const SmiExpr* e);

/* A new entry for an identifier node (null for a constant). *unsupported_type receives the type
 * code of a variable whose type linsolve cannot handle (the entry is then null too), else -1. */
std::unique_ptr<linsolve_var> entry_from_node(const SmiExpr* identifier, int* unsupported_type);
/* Gives the auxiliary variables of the table the bounds that their definitions imply (a
 * remainder lies strictly between -|d| and |d| with the sign of its dividend, a quotient and a
 * shift within what their operands' bounds allow), as recorded by the latest first phase. */
void aux_bounds_apply(linsolve_vartab* table);

/* The size, in nodes, that the first phase lets a formula grow to. Lifting each if-then-else out
 * of its relation doubles the formula, and nested abs, max and min make their operands' if-then-
 * elses twice or thrice over: past this size the solve gives up rather than run for minutes. */
inline constexpr double kRewriteBudget = 1 << 22;
/* Whether lifting the if-then-elses of the tree out of its relations (smi_expr_ite_lift_bool)
 * stays within kRewriteBudget: the tree's size times 2 to the number of its if-then-elses. */
bool ite_lifting_fits(const SmiExpr* e);
/* Whether the latest first phase stopped because its result would not have fit the budget; the
 * tree is then left half rewritten. */
bool first_phase_too_large();

/* A new internal entry. */
std::unique_ptr<linsolve_var> internal_entry(const char* name, int kind, double lower, double upper);

/* The value node of an entry: INTEGER (kinds 0..3, truncated toward zero), ENUM_COMPONENT (kind 4)
 * or FLOAT (kind 5). */
SmiExpr* value_node(const linsolve_var& v);
/* The node that stands for a value inside a case: INTEGER for integral values that fit 32 bits,
 * else FLOAT. */
SmiExpr* number_node(double value);

/* Rotates every AND and OR whose right operand is of its own kind until none is left, the
 * operands in their order: the simplifier recurses into right operands only. */
void lean_junctions_left(SmiExpr** root);

/* Calls visit(node) for every node of the tree at e, children (left, middle, right) before their
 * parent, with an explicit stack: a path condition is a chain of as many conjunctions as it has
 * conditions, too deep for the call stack. A visit that returns false ends the walk (a visit may
 * also return nothing). Node is SmiExpr or const SmiExpr. */
template <typename Node, typename Visit>
void walk_post_order(Node* e, Visit visit) {
  struct Frame {
    Node* node;
    int next; /* the child to go down to next: 0 left, 1 middle, 2 right, 3 none */
  };
  std::vector<Frame> stack;
  if (e != nullptr) stack.push_back({e, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < 3) {
      Node* n = f.node;
      const int k = f.next++;
      Node* c = k == 0 ? n->left : k == 1 ? n->middle : n->right;
      if (c != nullptr) stack.push_back({c, 0});
      continue;
    }
    Node* n = f.node;
    stack.pop_back();
    if constexpr (std::is_same_v<decltype(visit(n)), bool>) {
      if (!visit(n)) return;
    } else {
      visit(n);
    }
  }
}

/* The same over the places of the nodes: visit(place) for the place of every node, children
 * before their parent; a visit may replace the node at its place (its children are done). */
template <typename Visit>
void walk_places_post_order(SmiExpr** place, Visit visit) {
  struct Frame {
    SmiExpr** place;
    int next;
  };
  std::vector<Frame> stack;
  if (place != nullptr && *place != nullptr) stack.push_back({place, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < 3) {
      SmiExpr* n = *f.place;
      const int k = f.next++;
      SmiExpr** c = k == 0 ? &n->left : k == 1 ? &n->middle : &n->right;
      if (*c != nullptr) stack.push_back({c, 0});
      continue;
    }
    SmiExpr** at = f.place;
    stack.pop_back();
    visit(at);
  }
}

/* Calls visit(place) for the place of every operand of the junctions (AND, OR) of the tree at
 * root that is no junction itself, left operand first, with an explicit stack; a tree that is no
 * junction is its own operand. */
template <typename Visit>
void walk_junction_operands(SmiExpr** root, Visit visit) {
  std::vector<SmiExpr**> todo{root};
  while (!todo.empty()) {
    SmiExpr** place = todo.back();
    todo.pop_back();
    SmiExpr* e = *place;
    if (e == nullptr) continue;
    const int t = smi_expr_type_get(e);
    if (t == SMI_EXPR_AND || t == SMI_EXPR_OR) {
      todo.push_back(&e->right);
      todo.push_back(&e->left);
      continue;
    }
    visit(place);
  }
}

}  // namespace linsolve_detail

#endif
