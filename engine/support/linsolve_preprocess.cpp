// linsolve: the two rewriting phases that bring a formula into an and/or combination of linear
// relations.

#include <cstdio>
#include <string>

#include "linsolve.h"
#include "linsolve_internal.h"
#include "smi_expr_simplify.h"
#include "symlib.h"

using namespace linsolve_detail;

namespace {

// Counters of the auxiliary variables; they restart for every formula.
int g_int_counter = 0;
int g_real_counter = 0;

SmiExpr* new_aux_int() {
  std::string name = kIntPrefix + std::to_string(++g_int_counter);
  return new_identifier(name.c_str());
}

SmiExpr* new_aux_real() {
  std::string name = kRealPrefix + std::to_string(++g_real_counter);
  return new_identifier(name.c_str());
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

void truth_constant_equalities(SmiExpr** place) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  truth_constant_equalities(&e->left);
  truth_constant_equalities(&e->middle);
  truth_constant_equalities(&e->right);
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
  SmiExpr* r = new_aux_int();
  SmiExpr* q = new_aux_int();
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
}

// asl e -> 2 * e; asr e -> r with (2 * r <= e) and (2 * r + 1 >= e).
void rewrite_shift(SmiExpr** place, SmiExpr** side) {
  SmiExpr* e = *place;
  int t = smi_expr_type_get(e);
  if ((t != SMI_EXPR_ASL && t != SMI_EXPR_ASR) || e->left == nullptr) return;
  if (t == SMI_EXPR_ASL) {
    replace_by(place, new_binary(SMI_EXPR_MUL, integer(2), take_left(e)));
    return;
  }
  SmiExpr* operand = e->left;
  SmiExpr* r = new_aux_int();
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
  bool integral = is_int_expr(a) && is_int_expr(b);
  SmiExpr* f = new_aux_real();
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
    smi_expr_free(f);
    result = q;
  }
  add_side(side, condition);
  replace_by(place, result);
}

// Inside one relation, children first.
void rewrite_inside(SmiExpr** place, SmiExpr** side, Rewriter rewrite) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  rewrite_inside(&e->left, side, rewrite);
  rewrite_inside(&e->middle, side, rewrite);
  rewrite_inside(&e->right, side, rewrite);
  rewrite(place, side);
}

// Every relation at or below the place (not looking inside relations for further relations):
// its operands rewritten, its side conditions added to *side.
void rewrite_nested(SmiExpr** place, SmiExpr** side, Rewriter rewrite) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  if (is_relation(smi_expr_type_get(e))) {
    rewrite_inside(&e->left, side, rewrite);
    rewrite_inside(&e->right, side, rewrite);
    return;
  }
  rewrite_nested(&e->left, side, rewrite);
  rewrite_nested(&e->middle, side, rewrite);
  rewrite_nested(&e->right, side, rewrite);
}

// Descends to each relation R and replaces it by R and S, S its side conditions. The side
// conditions define the fresh variables and must hold wherever the relation is evaluated, so
// they are joined only where the formula asserts something: at the formula itself, the operands
// of AND and OR and the branches of a truth-valued if-then-else. A relation below NOT, an
// implication, a comparison of truth values or the condition of an if-then-else (where
// "R and S" would be negated and S could be broken) has its side conditions joined at the
// nearest such place above it: not (R) and S.
void rewrite_relations(SmiExpr** place, Rewriter rewrite) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_AND || t == SMI_EXPR_OR) {
    rewrite_relations(&e->left, rewrite);
    rewrite_relations(&e->right, rewrite);
    return;
  }
  SmiExpr* side = nullptr;
  if (t == SMI_EXPR_ITE) {
    rewrite_nested(&e->left, &side, rewrite);
    rewrite_relations(&e->middle, rewrite);
    rewrite_relations(&e->right, rewrite);
  } else {
    rewrite_nested(place, &side, rewrite);
  }
  if (side != nullptr) *place = and_of(*place, side);
}

/* ---- Step 5: abs, max and min become if-then-else ---- */

void rewrite_abs_max_min(SmiExpr** place) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  rewrite_abs_max_min(&e->left);
  rewrite_abs_max_min(&e->middle);
  rewrite_abs_max_min(&e->right);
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

void truth_variables(SmiExpr** place) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_AND || t == SMI_EXPR_OR) {
    truth_variables(&e->left);
    truth_variables(&e->right);
    return;
  }
  SmiExpr* replacement = nullptr;
  if (is_identifier(e)) {
    replacement = truth_variable(e, false);
  } else if (t == SMI_EXPR_NOT && e->left != nullptr && is_identifier(e->left)) {
    replacement = truth_variable(e->left, true);
  }
  if (replacement != nullptr) replace_by(place, replacement);
}

/* ---- Step 10: a /= b becomes (a < b) or (a > b) ---- */

void split_inequalities(SmiExpr** place) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  split_inequalities(&e->left);
  split_inequalities(&e->middle);
  split_inequalities(&e->right);
  if (smi_expr_type_get(e) != SMI_EXPR_NEQ || e->left == nullptr || e->right == nullptr) return;
  SmiExpr* a = take_left(e);
  SmiExpr* b = take_right(e);
  SmiExpr* less = new_binary(SMI_EXPR_LES, copy(a), copy(b));
  replace_by(place, new_binary(SMI_EXPR_OR, less, new_binary(SMI_EXPR_GRE, a, b)));
}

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

void normalize_relations(SmiExpr** place, linsolve_vartab* table) {
  SmiExpr* e = *place;
  int t = smi_expr_type_get(e);
  switch (t) {
    case SMI_EXPR_AND:
    case SMI_EXPR_OR:
      normalize_relations(&e->left, table);
      normalize_relations(&e->right, table);
      return;
    case SMI_EXPR_EQU:
    case SMI_EXPR_LES:
    case SMI_EXPR_LEQ:
    case SMI_EXPR_GRE:
    case SMI_EXPR_GEQ:
      if (linsolve_relation_read(e, table, 1, nullptr, nullptr) != LINSOLVE_ROW_NONE) {
        replace_by(place, normal_form(e, table));
      }
      return;
    default:
      fatal("preprocess_2nd_phase should not arrive here.");
  }
}

}  // namespace

void linsolve_preprocess_1st_phase(SmiExpr** place) {
  if (place == nullptr || *place == nullptr) return;
  g_int_counter = 0;
  g_real_counter = 0;
  truth_constant_equalities(place);
  rewrite_relations(place, rewrite_mod);
  rewrite_relations(place, rewrite_shift);
  rewrite_abs_max_min(place);
  *place = smi_expr_simplify(*place);
  smi_expr_ite_lift_bool(place);
  rewrite_relations(place, rewrite_div);
  *place = smi_expr_simplify(*place);
  truth_variables(place);
  split_inequalities(place);
}

void linsolve_preprocess(SmiExpr** place, linsolve_vartab* table) {
  if (place == nullptr || *place == nullptr || table == nullptr) return;
  if (is_true(*place) || is_false(*place)) return;
  normalize_relations(place, table);
  *place = smi_expr_simplify(*place);
}
