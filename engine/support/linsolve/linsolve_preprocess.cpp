// linsolve: the two rewriting phases that bring a formula into an and/or combination of linear
// relations.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "linsolve.h"
#include "linsolve_internal.h"
#include "smi_expr_simplify.h"
#include "symlib.h"

using namespace linsolve_detail;

namespace {

// Counters of the auxiliary variables; they restart for every formula.
int g_int_counter = 0;
int g_real_counter = 0;

// What the first phase met: the operators of the formula (one bit per kind below) and the
// number of nodes the rewriting steps replaced, so that a step with nothing to do is skipped.
enum : unsigned { kHasMod = 1, kHasShift = 2, kHasAbsMaxMin = 4 };
unsigned g_operators = 0;
int g_rewrites = 0;
// Set when the first phase stopped because its result would have exceeded kRewriteBudget.
bool g_too_large = false;

// The bounds that the definitions of the auxiliary variables imply, by number (entry 0 unused);
// without a recorded interval an auxiliary variable keeps the bounds of its kind.
struct Interval {
  double lo = kAuxLower;
  double hi = kAuxUpper;
};
std::vector<Interval> g_int_bounds;
std::vector<Interval> g_real_bounds;

SmiExpr* new_aux_int() {
  std::string name = kIntPrefix + std::to_string(++g_int_counter);
  g_int_bounds.resize(static_cast<std::size_t>(g_int_counter) + 1);
  return new_identifier(name.c_str());
}

SmiExpr* new_aux_real() {
  std::string name = kRealPrefix + std::to_string(++g_real_counter);
  g_real_bounds.resize(static_cast<std::size_t>(g_real_counter) + 1);
  return new_identifier(name.c_str());
}

/* ---- Value ranges of expressions ---- */

// The number behind an auxiliary name ("_linsolve_i_7" -> 7), 0 for other names.
int aux_number(const char* name, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (name == nullptr || std::strncmp(name, prefix, n) != 0) return 0;
  char* end = nullptr;
  long k = std::strtol(name + n, &end, 10);
  return (end != name + n && *end == '\0' && k > 0 && k < 1000000000L) ? static_cast<int>(k) : 0;
}

bool narrow(Interval* out, double lo, double hi) {
  out->lo = std::max(lo, kAuxLower);
  out->hi = std::min(hi, kAuxUpper);
  return out->lo <= out->hi;
}

// The range of values an expression can take over its variables' bounds; false when unknown.
bool range_of(const SmiExpr* e, Interval* out) {
  if (e == nullptr) return false;
  const SmiExpr* l = smi_expr_left_get(e);
  const SmiExpr* r = smi_expr_right_get(e);
  Interval a, b;
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_INTEGER:
      out->lo = out->hi = smi_expr_val_get(e);
      return true;
    case SMI_EXPR_FLOAT:
      out->lo = out->hi = smi_expr_dbl_get(e);
      return std::isfinite(out->lo);
    case SMI_EXPR_ENUM_COMPONENT: {
      int position = linsolve_enum_index(e);
      out->lo = out->hi = position;
      return position >= 0;
    }
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER: {
      if (smi_expr_obj_get(e) == nullptr) {
        const char* name = smi_expr_name_get_NC(e);
        if (int k = aux_number(name, kIntPrefix); k > 0 && k < static_cast<int>(g_int_bounds.size())) {
          *out = g_int_bounds[k];
          return true;
        }
        if (int k = aux_number(name, kRealPrefix); k > 0 && k < static_cast<int>(g_real_bounds.size())) {
          *out = g_real_bounds[k];
          return true;
        }
        return false;
      }
      int unsupported;
      std::unique_ptr<linsolve_var> v = entry_from_node(e, &unsupported);
      if (v == nullptr) return false;
      out->lo = v->lower;
      out->hi = v->upper;
      return true;
    }
    case SMI_EXPR_PARENTHESES:
    case SMI_EXPR_UPLUS:
      return range_of(l, out);
    case SMI_EXPR_UMINUS:
      if (!range_of(l, &a)) return false;
      out->lo = -a.hi;
      out->hi = -a.lo;
      return true;
    case SMI_EXPR_ADD:
    case SMI_EXPR_SUB:
      if (!range_of(l, &a) || !range_of(r, &b)) return false;
      if (smi_expr_type_get(e) == SMI_EXPR_SUB) b = Interval{-b.hi, -b.lo};
      out->lo = a.lo + b.lo;
      out->hi = a.hi + b.hi;
      return true;
    case SMI_EXPR_MUL: {
      if (!range_of(l, &a) || !range_of(r, &b)) return false;
      double c[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
      out->lo = *std::min_element(c, c + 4);
      out->hi = *std::max_element(c, c + 4);
      return true;
    }
    case SMI_EXPR_DIV: {
      if (!range_of(l, &a) || !range_of(r, &b) || (b.lo <= 0.0 && 0.0 <= b.hi)) return false;
      double c[] = {a.lo / b.lo, a.lo / b.hi, a.hi / b.lo, a.hi / b.hi};
      out->lo = *std::min_element(c, c + 4);
      out->hi = *std::max_element(c, c + 4);
      if (integer_valued(l) && integer_valued(r)) {
        out->lo = std::trunc(out->lo);
        out->hi = std::trunc(out->hi);
      }
      return true;
    }
    case SMI_EXPR_MOD: {
      // The remainder has the sign of the dividend and is smaller than the divisor in size.
      if (!range_of(l, &a) || !range_of(r, &b)) return false;
      double d = std::max(std::fabs(b.lo), std::fabs(b.hi));
      if (d < 1.0) return false;
      out->lo = a.lo < 0.0 ? std::max(a.lo, -(d - 1.0)) : 0.0;
      out->hi = a.hi > 0.0 ? std::min(a.hi, d - 1.0) : 0.0;
      return true;
    }
    case SMI_EXPR_ABS:
      if (!range_of(l, &a)) return false;
      out->lo = a.lo >= 0.0 ? a.lo : a.hi <= 0.0 ? -a.hi : 0.0;
      out->hi = std::max(std::fabs(a.lo), std::fabs(a.hi));
      return true;
    case SMI_EXPR_ASL:
      if (!range_of(l, &a)) return false;
      out->lo = 2.0 * a.lo;
      out->hi = 2.0 * a.hi;
      return true;
    case SMI_EXPR_ASR:
      if (!range_of(l, &a)) return false;
      out->lo = std::floor(a.lo / 2.0);
      out->hi = std::floor(a.hi / 2.0);
      return true;
    case SMI_EXPR_MAX:
    case SMI_EXPR_MIN: {
      if (!range_of(l, &a) || !range_of(r, &b)) return false;
      bool max = smi_expr_type_get(e) == SMI_EXPR_MAX;
      out->lo = max ? std::max(a.lo, b.lo) : std::min(a.lo, b.lo);
      out->hi = max ? std::max(a.hi, b.hi) : std::min(a.hi, b.hi);
      return true;
    }
    case SMI_EXPR_ITE:
      if (!range_of(smi_expr_middle_get(e), &a) || !range_of(r, &b)) return false;
      out->lo = std::min(a.lo, b.lo);
      out->hi = std::max(a.hi, b.hi);
      return true;
    default:
      return false;
  }
}

// Records the range of the latest integer (real) auxiliary variable.
void bound_int(double lo, double hi) {
  Interval i;
  if (narrow(&i, std::ceil(lo), std::floor(hi))) g_int_bounds[g_int_counter] = i;
}
void bound_real(double lo, double hi) {
  // Widened a little: the quotients at the corners are rounded.
  double slack = 1e-9 * std::max({1.0, std::fabs(lo), std::fabs(hi)});
  Interval i;
  if (narrow(&i, lo - slack, hi + slack)) g_real_bounds[g_real_counter] = i;
}

SmiExpr* integer(int v) { return smi_expr_new_integer(v); }
SmiExpr* copy(const SmiExpr* e) { return smi_expr_copy(e); }
SmiExpr* and_of(SmiExpr* a, SmiExpr* b) { return new_binary(SMI_EXPR_AND, a, b); }

// Replaces the tree at the place by one of its children (taken out first) and frees the rest.
void replace_by(SmiExpr** place, SmiExpr* replacement) {
  SmiExpr* old = *place;
  *place = replacement;
  smi_expr_free(old);
}

// Takes the left child out of a node (so that freeing the node keeps it).
SmiExpr* take_left(SmiExpr* e) {
  SmiExpr* c = smi_expr_left_get(e);
  smi_expr_left_set(e, nullptr);
  return c;
}
SmiExpr* take_right(SmiExpr* e) {
  SmiExpr* c = smi_expr_right_get(e);
  smi_expr_right_set(e, nullptr);
  return c;
}

/* ---- Step 2: equalities with a truth constant ---- */

// The truth values themselves: 1 and 0 (as INTEGER, FLOAT or a constant's value). Another
// non-zero number is not "true" here: b = 2 is false for a truth-valued b, not b.
bool is_one(const SmiExpr* e) {
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_INTEGER) return smi_expr_val_get(e) == 1;
  if (t == SMI_EXPR_FLOAT) return smi_expr_dbl_get(e) == 1.0;
  return is_true(e);
}

// Also records the operators that the later steps rewrite (g_operators). One node, its children
// done.
void truth_constant_equality(SmiExpr** place) {
  SmiExpr* e = *place;
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_MOD:
      g_operators |= kHasMod;
      return;
    case SMI_EXPR_ASL:
    case SMI_EXPR_ASR:
      g_operators |= kHasShift;
      return;
    case SMI_EXPR_ABS:
    case SMI_EXPR_MAX:
    case SMI_EXPR_MIN:
      g_operators |= kHasAbsMaxMin;
      return;
    default:
      break;
  }
  if (smi_expr_type_get(e) != SMI_EXPR_EQU || e->left == nullptr || e->right == nullptr) return;
  for (int side = 0; side < 2; ++side) {
    SmiExpr* constant = side == 0 ? e->left : e->right;
    SmiExpr* other = side == 0 ? e->right : e->left;
    bool t = is_one(constant), f = !t && is_false(constant);
    if (!t && !f) continue;
    if (is_true(other) || is_false(other) || !smi_expr_is_boolean(other)) continue;
    SmiExpr* kept = side == 0 ? take_right(e) : take_left(e);
    replace_by(place, t ? kept : new_unary(SMI_EXPR_NOT, kept));
    return;
  }
}

/* ---- Comparisons of truth values ---- */

void truth_constant_equalities(SmiExpr** place) { walk_places_post_order(place, truth_constant_equality); }

// Nodes whose value is a truth value by their operator.
bool is_logical(const SmiExpr* e) {
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_EQU:
    case SMI_EXPR_NEQ:
    case SMI_EXPR_LES:
    case SMI_EXPR_LEQ:
    case SMI_EXPR_GRE:
    case SMI_EXPR_GEQ:
    case SMI_EXPR_AND:
    case SMI_EXPR_OR:
    case SMI_EXPR_NOT:
    case SMI_EXPR_IMP:
    case SMI_EXPR_XOR:
    case SMI_EXPR_XNOR:
      return true;
    case SMI_EXPR_PARENTHESES:
      return smi_expr_left_get(e) != nullptr && is_logical(smi_expr_left_get(e));
    default:
      return false;
  }
}

// A = B and A /= B between truth values, where one side is a condition (a relation or a
// junction), are no linear relations: A = B becomes (A and B) or (not A and not B), A /= B
// becomes (A and not B) or (not A and B). Children first; returns whether anything changed.
bool truth_comparison(SmiExpr** place) {
  SmiExpr* e = *place;
  int t = smi_expr_type_get(e);
  if ((t != SMI_EXPR_EQU && t != SMI_EXPR_NEQ) || e->left == nullptr || e->right == nullptr) return false;
  if (!is_logical(e->left) && !is_logical(e->right)) return false;
  if (!smi_expr_is_boolean(e->left) || !smi_expr_is_boolean(e->right)) return false;
  SmiExpr* a = take_left(e);
  SmiExpr* b = take_right(e);
  SmiExpr* not_a = new_unary(SMI_EXPR_NOT, copy(a));
  SmiExpr* not_b = new_unary(SMI_EXPR_NOT, copy(b));
  SmiExpr* both = t == SMI_EXPR_EQU ? and_of(a, b) : and_of(a, not_b);
  SmiExpr* neither = t == SMI_EXPR_EQU ? and_of(not_a, not_b) : and_of(not_a, b);
  replace_by(place, new_binary(SMI_EXPR_OR, both, neither));
  return true;
}

bool truth_comparisons(SmiExpr** place) {
  bool changed = false;
  walk_places_post_order(place, [&changed](SmiExpr** at) { changed = truth_comparison(at) || changed; });
  return changed;
}

/* ---- Steps 3, 4 and 7: operators inside relations become auxiliary variables ---- */

// Adds a side condition, the newest first.
void add_side(SmiExpr** side, SmiExpr* condition) { *side = *side == nullptr ? condition : and_of(condition, *side); }

using Rewriter = void (*)(SmiExpr** place, SmiExpr** side);

// a mod b -> r, with (q * b + r = a) and ite(a >= 0, r >= 0 and r < abs(b), r <= 0 and -r < abs(b)).
void rewrite_mod(SmiExpr** place, SmiExpr** side) {
  SmiExpr* e = *place;
  if (smi_expr_type_get(e) != SMI_EXPR_MOD || e->left == nullptr || e->right == nullptr) return;
  SmiExpr* a = e->left;
  SmiExpr* b = e->right;
  Interval ra, rb, rr;
  bool known = range_of(a, &ra) && range_of(b, &rb);
  SmiExpr* r = new_aux_int();
  if (known && range_of(e, &rr)) bound_int(rr.lo, rr.hi);
  SmiExpr* q = new_aux_int();
  if (known && !(rb.lo <= 0.0 && 0.0 <= rb.hi)) {
    // q is a / b truncated toward zero.
    double c[] = {ra.lo / rb.lo, ra.lo / rb.hi, ra.hi / rb.lo, ra.hi / rb.hi};
    bound_int(std::trunc(*std::min_element(c, c + 4)), std::trunc(*std::max_element(c, c + 4)));
  }
  SmiExpr* definition =
      new_binary(SMI_EXPR_EQU, new_binary(SMI_EXPR_ADD, new_binary(SMI_EXPR_MUL, copy(q), copy(b)), copy(r)), copy(a));
  SmiExpr* positive = and_of(new_binary(SMI_EXPR_GEQ, copy(r), integer(0)),
                             new_binary(SMI_EXPR_LES, copy(r), new_unary(SMI_EXPR_ABS, copy(b))));
  SmiExpr* negative = and_of(new_binary(SMI_EXPR_LEQ, copy(r), integer(0)),
                             new_binary(SMI_EXPR_LES, new_unary(SMI_EXPR_UMINUS, copy(r)),
                                        new_unary(SMI_EXPR_ABS, copy(b))));
  SmiExpr* sign = smi_expr_new_ternary(SMI_EXPR_ITE, new_binary(SMI_EXPR_GEQ, copy(a), integer(0)), positive, negative);
  SmiExpr* condition = smi_expr_simplify(and_of(definition, sign));
  if (is_true(condition)) {
    smi_expr_free(condition);
  } else {
    add_side(side, condition);
  }
  smi_expr_free(q);
  replace_by(place, r);
  ++g_rewrites;
}

// asl e -> 2 * e; asr e -> r with (2 * r <= e) and (2 * r + 1 >= e).
void rewrite_shift(SmiExpr** place, SmiExpr** side) {
  SmiExpr* e = *place;
  int t = smi_expr_type_get(e);
  if ((t != SMI_EXPR_ASL && t != SMI_EXPR_ASR) || e->left == nullptr) return;
  ++g_rewrites;
  if (t == SMI_EXPR_ASL) {
    replace_by(place, new_binary(SMI_EXPR_MUL, integer(2), take_left(e)));
    return;
  }
  SmiExpr* operand = e->left;
  Interval range;
  bool known = range_of(e, &range);
  SmiExpr* r = new_aux_int();
  if (known) bound_int(range.lo, range.hi);
  SmiExpr* condition =
      and_of(new_binary(SMI_EXPR_LEQ, new_binary(SMI_EXPR_MUL, integer(2), copy(r)), copy(operand)),
             new_binary(SMI_EXPR_GEQ,
                        new_binary(SMI_EXPR_ADD, new_binary(SMI_EXPR_MUL, integer(2), copy(r)), integer(1)),
                        copy(operand)));
  add_side(side, condition);
  replace_by(place, r);
}

// a / b -> f with (b * f = a) and (b /= 0); over integers -> q, with f's truncation toward zero.
void rewrite_div(SmiExpr** place, SmiExpr** side) {
  SmiExpr* e = *place;
  if (smi_expr_type_get(e) != SMI_EXPR_DIV || e->left == nullptr || e->right == nullptr) return;
  SmiExpr* a = e->left;
  SmiExpr* b = e->right;
  bool integral = integer_valued(a) && integer_valued(b);
  Interval ra, rb;
  bool known = range_of(a, &ra) && range_of(b, &rb) && !(rb.lo <= 0.0 && 0.0 <= rb.hi);
  double c[] = {ra.lo / rb.lo, ra.lo / rb.hi, ra.hi / rb.lo, ra.hi / rb.hi};
  SmiExpr* f = new_aux_real();
  if (known) bound_real(*std::min_element(c, c + 4), *std::max_element(c, c + 4));
  SmiExpr* condition = and_of(new_binary(SMI_EXPR_EQU, new_binary(SMI_EXPR_MUL, copy(b), copy(f)), copy(a)),
                              new_binary(SMI_EXPR_NEQ, copy(b), integer(0)));
  SmiExpr* result = f;
  if (integral) {
    SmiExpr* q = new_aux_int();
    SmiExpr* up = and_of(and_of(new_binary(SMI_EXPR_GEQ, copy(f), integer(0)), new_binary(SMI_EXPR_LEQ, copy(q), copy(f))),
                         new_binary(SMI_EXPR_LES, copy(f), new_binary(SMI_EXPR_ADD, copy(q), integer(1))));
    SmiExpr* down = and_of(and_of(new_binary(SMI_EXPR_LES, copy(f), integer(0)),
                                  new_binary(SMI_EXPR_LES, new_binary(SMI_EXPR_SUB, copy(q), integer(1)), copy(f))),
                           new_binary(SMI_EXPR_LEQ, copy(f), copy(q)));
    condition = and_of(condition, new_binary(SMI_EXPR_OR, up, down));
    if (known) bound_int(std::trunc(*std::min_element(c, c + 4)), std::trunc(*std::max_element(c, c + 4)));
    smi_expr_free(f);
    result = q;
  }
  add_side(side, condition);
  replace_by(place, result);
  ++g_rewrites;
}

// Inside one relation, children first.
void rewrite_inside(SmiExpr** place, SmiExpr** side, Rewriter rewrite) {
  walk_places_post_order(place, [&](SmiExpr** at) { rewrite(at, side); });
}

// Every relation at or below the place (not looking inside relations for further relations):
// its operands rewritten, its side conditions added to *side.
void rewrite_nested(SmiExpr** place, SmiExpr** side, Rewriter rewrite) {
  std::vector<SmiExpr**> todo{place};
  while (!todo.empty()) {
    SmiExpr** at = todo.back();
    todo.pop_back();
    SmiExpr* e = *at;
    if (e == nullptr) continue;
    if (is_relation(smi_expr_type_get(e))) {
      rewrite_inside(&e->left, side, rewrite);
      rewrite_inside(&e->right, side, rewrite);
      continue;
    }
    todo.push_back(&e->right);
    todo.push_back(&e->middle);
    todo.push_back(&e->left);
  }
}

// Descends to each relation R and replaces it by R and S, S its side conditions. The side
// conditions define the fresh variables and must hold wherever the relation is evaluated, so
// they are joined only where the formula asserts something: at the formula itself, the operands
// of AND and OR and the branches of a truth-valued if-then-else. A relation below NOT, an
// implication, a comparison of truth values or the condition of an if-then-else (where
// "R and S" would be negated and S could be broken) has its side conditions joined at the
// nearest such place above it: not (R) and S.
void rewrite_relations(SmiExpr** root, Rewriter rewrite) {
  // An if-then-else's branches by a call of their own (as deep as if-then-elses nest).
  walk_junction_operands(root, [rewrite](SmiExpr** place) {
    SmiExpr* e = *place;
    SmiExpr* side = nullptr;
    if (smi_expr_type_get(e) == SMI_EXPR_ITE) {
      rewrite_nested(&e->left, &side, rewrite);
      rewrite_relations(&e->middle, rewrite);
      rewrite_relations(&e->right, rewrite);
    } else {
      rewrite_nested(place, &side, rewrite);
    }
    if (side != nullptr) *place = and_of(*place, side);
  });
}

/* ---- Step 5: abs, max and min become if-then-else ---- */

void rewrite_abs_max_min_node(SmiExpr** place) {
  SmiExpr* e = *place;
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_ABS && e->left != nullptr) {
    SmiExpr* x = take_left(e);
    SmiExpr* ite = smi_expr_new_ternary(SMI_EXPR_ITE, new_binary(SMI_EXPR_GEQ, copy(x), integer(0)), copy(x),
                                        new_unary(SMI_EXPR_UMINUS, x));
    replace_by(place, ite);
  } else if ((t == SMI_EXPR_MAX || t == SMI_EXPR_MIN) && e->left != nullptr && e->right != nullptr) {
    SmiExpr* a = take_left(e);
    SmiExpr* b = take_right(e);
    SmiExpr* c = new_binary(t == SMI_EXPR_MAX ? SMI_EXPR_GEQ : SMI_EXPR_LEQ, copy(a), copy(b));
    replace_by(place, smi_expr_new_ternary(SMI_EXPR_ITE, c, a, b));
  }
}

void rewrite_abs_max_min(SmiExpr** place) { walk_places_post_order(place, rewrite_abs_max_min_node); }

/* ---- Bounds of the rewriting ---- */

// The number of nodes that rewrite_abs_max_min makes of the tree: abs(x) becomes
// ite(x >= 0, x, -x), max(a, b) ite(a >= b, a, b), so that each nesting level doubles or
// triples what it holds.
double abs_max_min_size(const SmiExpr* root) {
  // The sizes of the nodes walked, children before their parent: a node takes its children's
  // sizes from the top (right, middle, left) and leaves its own.
  std::vector<double> sizes;
  walk_post_order(root, [&sizes](const SmiExpr* e) {
    auto take = [&sizes](const SmiExpr* child) {
      if (child == nullptr) return 0.0;
      const double v = sizes.back();
      sizes.pop_back();
      return v;
    };
    const double r = take(e->right);
    const double m = take(e->middle);
    const double l = take(e->left);
    switch (smi_expr_type_get(e)) {
      case SMI_EXPR_ABS:
        sizes.push_back(e->left != nullptr ? 3.0 * l + 4.0 : 1.0 + l);
        break;
      case SMI_EXPR_MAX:
      case SMI_EXPR_MIN:
        sizes.push_back(e->left != nullptr && e->right != nullptr ? 2.0 * (l + r) + 2.0 : 1.0 + l + r);
        break;
      default:
        sizes.push_back(1.0 + l + m + r);
        break;
    }
  });
  return sizes.empty() ? 0.0 : sizes.back();
}

// An explicit stack: a path condition is a chain of as many conjunctions as it has conditions.
void count_nodes(const SmiExpr* e, double* nodes, int* ites) {
  std::vector<const SmiExpr*> stack;
  if (e != nullptr) stack.push_back(e);
  while (!stack.empty()) {
    const SmiExpr* n = stack.back();
    stack.pop_back();
    *nodes += 1.0;
    if (smi_expr_type_get(n) == SMI_EXPR_ITE) ++*ites;
    for (const SmiExpr* c : {smi_expr_right_get(n), smi_expr_middle_get(n), smi_expr_left_get(n)}) {
      if (c != nullptr) stack.push_back(c);
    }
  }
}

/* ---- Step 9: truth-valued variables ---- */

SmiExpr* truth_variable(SmiExpr* x, bool negated) {
  int code;
  symlib_object* type;
  bool constant;
  if (!variable_type(x, &code, &type, &constant) || constant) return nullptr;
  switch (code) {
    case SYMLIB_TYPE_BIT:
    case SYMLIB_TYPE_CONDITION:
      return new_binary(SMI_EXPR_EQU, copy(x), integer(negated ? 0 : 1));
    case SYMLIB_TYPE_INTEGER:
    case SYMLIB_TYPE_UNBOUNDED_INTEGER:
    case SYMLIB_TYPE_ENUM:
      return new_binary(negated ? SMI_EXPR_EQU : SMI_EXPR_NEQ, copy(x), integer(0));
    case SYMLIB_TYPE_REAL:
      return new_binary(negated ? SMI_EXPR_EQU : SMI_EXPR_NEQ, copy(x), smi_expr_new_float(0.0));
    default:
      return nullptr;
  }
}

void truth_variables(SmiExpr** root) {
  walk_junction_operands(root, [](SmiExpr** place) {
    SmiExpr* e = *place;
    SmiExpr* replacement = nullptr;
    if (is_identifier(e)) {
      replacement = truth_variable(e, false);
    } else if (smi_expr_type_get(e) == SMI_EXPR_NOT && e->left != nullptr && is_identifier(e->left)) {
      replacement = truth_variable(e->left, true);
    }
    if (replacement != nullptr) replace_by(place, replacement);
  });
}

/* ---- Step 10: a /= b becomes (a < b) or (a > b) ---- */

void split_inequality(SmiExpr** place) {
  SmiExpr* e = *place;
  if (smi_expr_type_get(e) != SMI_EXPR_NEQ || e->left == nullptr || e->right == nullptr) return;
  SmiExpr* a = take_left(e);
  SmiExpr* b = take_right(e);
  SmiExpr* less = new_binary(SMI_EXPR_LES, copy(a), copy(b));
  replace_by(place, new_binary(SMI_EXPR_OR, less, new_binary(SMI_EXPR_GRE, a, b)));
}

void split_inequalities(SmiExpr** place) { walk_places_post_order(place, split_inequality); }

/* ---- Second phase ---- */

SmiExpr* normal_form(const SmiExpr* relation, linsolve_vartab* table) {
  int count = linsolve_vartab_count(table);
  SmiExpr* left = nullptr;
  for (int n = 1; n <= count - 2; ++n) {
    linsolve_var* v = linsolve_vartab_entry(table, n);
    if (v->coefficient == 0.0) continue;
    SmiExpr* x = smi_expr_copy(v->identifier);
    link_set(x, n);
    SmiExpr* term = new_binary(SMI_EXPR_MUL, smi_expr_new_float(v->coefficient), x);
    left = left == nullptr ? term : new_binary(SMI_EXPR_ADD, left, term);
  }
  if (left == nullptr) left = smi_expr_new_float(0.0);
  double k = -linsolve_vartab_entry(table, count)->coefficient;
  return new_binary(smi_expr_type_get(relation), left, smi_expr_new_float(k == 0.0 ? 0.0 : k));
}

void normalize_relations(SmiExpr** root, linsolve_vartab* table) {
  walk_junction_operands(root, [table](SmiExpr** place) {
    SmiExpr* e = *place;
    switch (smi_expr_type_get(e)) {
      case SMI_EXPR_EQU:
      case SMI_EXPR_LES:
      case SMI_EXPR_LEQ:
      case SMI_EXPR_GRE:
      case SMI_EXPR_GEQ:
        if (linsolve_relation_read(e, table, 1, nullptr, nullptr) != LINSOLVE_ROW_NONE) {
          replace_by(place, normal_form(e, table));
        }
        break;
      default:
        // Anything else (a condition that the rewriting could not bring into relations) stays as
        // it is: the case that holds it does not read as linear and the solve gives up (-1).
        break;
    }
  });
}

}  // namespace

void linsolve_preprocess_1st_phase(SmiExpr** place) {
  if (place == nullptr || *place == nullptr) return;
  g_int_counter = 0;
  g_real_counter = 0;
  g_int_bounds.assign(1, Interval{});
  g_real_bounds.assign(1, Interval{});
  g_operators = 0;
  g_rewrites = 0;
  g_too_large = false;
  truth_constant_equalities(place);
  if (g_operators & kHasMod) rewrite_relations(place, rewrite_mod);
  if (g_operators & kHasShift) rewrite_relations(place, rewrite_shift);
  // The side conditions of remainders hold abs(divisor).
  if ((g_operators & kHasAbsMaxMin) != 0 || g_rewrites != 0) {
    if (abs_max_min_size(*place) > kRewriteBudget) {
      g_too_large = true;
      return;
    }
    rewrite_abs_max_min(place);
  }
  *place = smi_expr_simplify(*place);
  if (!linsolve_detail::ite_lifting_fits(*place)) {
    g_too_large = true;
    return;
  }
  smi_expr_ite_lift_bool(place);
  rewrite_relations(place, rewrite_div);
  // Simplified again even when the lifting and the quotients changed nothing: one pass of the
  // simplifier does not always reach its fixed point, and the second one completes the normal
  // form of some relations (b <= b - 2 * e becomes 2 * e >= 0).
  *place = smi_expr_simplify(*place);
  if (truth_comparisons(place)) *place = smi_expr_simplify(*place);
  truth_variables(place);
  split_inequalities(place);
}

void linsolve_preprocess(SmiExpr** place, linsolve_vartab* table) {
  if (place == nullptr || *place == nullptr || table == nullptr) return;
  if (is_true(*place) || is_false(*place)) return;
  normalize_relations(place, table);
  *place = smi_expr_simplify(*place);
}

namespace linsolve_detail {

// AND(a, AND(b, c)) becomes AND(AND(a, b), c), and so for OR, until no AND or OR has a right
// operand of its own kind. The operands keep their order, and the simplifier walks left chains
// in a loop but recurses into right operands: a chain built as AND(condition, rest) would need
// one call per condition. An explicit stack, as for every walk here.
void lean_junctions_left(SmiExpr** root) {
  std::vector<SmiExpr**> todo{root};
  while (!todo.empty()) {
    SmiExpr** place = todo.back();
    todo.pop_back();
    SmiExpr* e = *place;
    if (e == nullptr) continue;
    const int t = smi_expr_type_get(e);
    if (t == SMI_EXPR_AND || t == SMI_EXPR_OR) {
      while (e->right != nullptr && smi_expr_type_get(e->right) == t) {
        SmiExpr* r = e->right;
        e->right = r->left;
        r->left = e;
        e = r;
      }
      *place = e;
    }
    todo.push_back(&e->right);
    todo.push_back(&e->middle);
    todo.push_back(&e->left);
  }
}

bool ite_lifting_fits(const SmiExpr* e) {
  double nodes = 0.0;
  int ites = 0;
  count_nodes(e, &nodes, &ites);
  return ites < 64 && std::ldexp(nodes, ites) <= kRewriteBudget;
}

bool first_phase_too_large() { return g_too_large; }

void aux_bounds_apply(linsolve_vartab* table) {
  if (table == nullptr) return;
  for (auto& p : table->entries) {
    linsolve_var& v = *p;
    if (!v.internal || v.object != nullptr) continue;
    const Interval* range = nullptr;
    if (int k = aux_number(v.name.c_str(), kIntPrefix); k > 0 && k < static_cast<int>(g_int_bounds.size())) {
      range = &g_int_bounds[k];
    } else if (int k = aux_number(v.name.c_str(), kRealPrefix); k > 0 && k < static_cast<int>(g_real_bounds.size())) {
      range = &g_real_bounds[k];
    }
    if (range == nullptr) continue;
    v.lower = range->lo;
    v.upper = range->hi;
    v.value = (v.lower <= 0.0 && 0.0 <= v.upper) ? 0.0 : v.lower;
  }
}

}  // namespace linsolve_detail
