// random_solve: random values for the variables of a path condition, checked by evaluation.

#include "random_solve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "linsolve.h"
#include "random_streams.h"
#include "smi_expr_simplify.h"
#include "symlib.h"

namespace {

// Tries to satisfy a path condition by guessing. A Search first walks the formula to enter its
// variables, then reads limits from the comparisons that must hold, then settles one range per
// variable; these steps run in that order because each uses what the one before left in vars.
// After that, each round draws values, puts them into a fresh copy of the formula and evaluates
// it. The limits only steer the drawing: the evaluation alone decides whether values become the
// answer.
constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;

// Two ranges are kept apart until ranges() merges them into lo and hi: lower and upper come from
// the type, lo and hi from the formula. Doubles hold every 32-bit integer exactly, so one
// representation serves integers and reals.
struct Variable {
  symlib_object* object = nullptr;
  const SmiExpr* identifier = nullptr;  // a node of the formula naming the variable
  symlib_object* type = nullptr;
  int code = SYMLIB_TYPE_NONE;
  bool integral = true;
  double lower = 0.0, upper = 0.0;      // the type's range (reals and unbounded integers: none)
  bool bounded = false;
  double lo = -HUGE_VAL, hi = HUGE_VAL; // the range the formula allows
  bool fixed = false;
  double fixed_value = 0.0;
  double value = 0.0;
};

struct Search {
  std::vector<Variable> vars;
  // Once false it stays false, and the caller gives up. Besides unhandled nodes, two equalities
  // that fix a variable to different constants clear it too.
  bool usable = true;

  Variable* find(const symlib_object* o) {
    for (Variable& v : vars) {
      if (v.object == o) return &v;
    }
    return nullptr;
  }

  // Enters every variable of the formula; gives up on what it does not handle.
  void collect(const SmiExpr* e) {
    if (e == nullptr || !usable) return;
    int t = smi_expr_type_get(e);
    if (t == SMI_EXPR_PRIMED_IDENTIFIER) {
      usable = false;
      return;
    }
    if (t != SMI_EXPR_IDENTIFIER) {
      collect(smi_expr_left_get(e));
      collect(smi_expr_middle_get(e));
      collect(smi_expr_right_get(e));
      return;
    }
    symlib_object* o = smi_expr_obj_get(e);
    // A left child on an identifier means more than a plain variable, which one drawn number could
    // not replace.
    if (o == nullptr || smi_expr_left_get(e) != nullptr) {
      usable = false;
      return;
    }
    symlib_object* d = symlib_object_deref(o);
    if (d == nullptr || symlib_object_class_get(d) != SYMLIB_CLASS_VAR_DEFINITION) {
      usable = false;
      return;
    }
    // One entry per object, however often it occurs, so that all its occurrences get the same
    // value in a round.
    if (find(o) != nullptr) return;
    Variable v;
    v.object = o;
    v.identifier = e;
    symlib_object* type = symlib_object_type_reference_get(d);
    v.type = type != nullptr ? symlib_object_deref(type) : nullptr;
    v.code = v.type != nullptr ? symlib_object_type_get(v.type) : SYMLIB_TYPE_NONE;
    switch (v.code) {
      case SYMLIB_TYPE_BIT:
      case SYMLIB_TYPE_CONDITION:
        v.bounded = true;
        v.upper = 1.0;
        break;
      case SYMLIB_TYPE_INTEGER:
        v.bounded = true;
        v.lower = symlib_object_integer_lower_bound_get(v.type);
        v.upper = symlib_object_integer_upper_bound_get(v.type);
        break;
      case SYMLIB_TYPE_ENUM:
        v.bounded = true;
        // Values are positions from 0: three elements give 0..2. With no elements upper is -1 and
        // ranges() reports a contradiction.
        v.upper = symlib_object_components_count_get(v.type) - 1;
        break;
      case SYMLIB_TYPE_UNBOUNDED_INTEGER:
        break;
      case SYMLIB_TYPE_REAL:
        v.integral = false;
        break;
      default:
        usable = false;
        return;
    }
    vars.push_back(v);
  }

  // Bounds from comparisons x REL c that the formula holds in conjunction.
  void bounds(const SmiExpr* e, bool negated) {
    // The negated flag carries NOT downwards instead of rewriting the tree. NOT (x < 3 OR y > 5)
    // is read as x >= 3 and y <= 5. An OR that is not negated gives no limits, since either side
    // alone may hold.
    if (e == nullptr) return;
    int t = smi_expr_type_get(e);
    if (t == SMI_EXPR_NOT || t == SMI_EXPR_PARENTHESES) {
      bounds(smi_expr_left_get(e), t == SMI_EXPR_NOT ? !negated : negated);
      return;
    }
    if ((t == SMI_EXPR_AND && !negated) || (t == SMI_EXPR_OR && negated)) {
      bounds(smi_expr_left_get(e), negated);
      bounds(smi_expr_right_get(e), negated);
      return;
    }
    if (t < SMI_EXPR_EQU || t > SMI_EXPR_GEQ) return;
    const SmiExpr* x = smi_expr_left_get(e);
    const SmiExpr* k = smi_expr_right_get(e);
    // Only a variable on the left is used. A comparison such as 3 < x narrows nothing, which costs
    // more failed rounds but never a wrong answer.
    if (x == nullptr || k == nullptr || smi_expr_type_get(x) != SMI_EXPR_IDENTIFIER) return;
    Variable* v = find(smi_expr_obj_get(x));
    double c;
    if (v == nullptr) return;
    if (smi_expr_type_get(k) == SMI_EXPR_INTEGER) {
      c = smi_expr_val_get(k);
    } else if (smi_expr_type_get(k) == SMI_EXPR_FLOAT) {
      c = smi_expr_dbl_get(k);
    } else {
      // A comparison with an enumeration element or another variable ends here and is left to the
      // evaluation.
      return;
    }
    if (negated) {
      // Indexed by the distance from SMI_EXPR_EQU, so the table must follow the order of the
      // relation codes.
      static const int opposite[] = {SMI_EXPR_NEQ, SMI_EXPR_EQU, SMI_EXPR_GEQ, SMI_EXPR_GRE, SMI_EXPR_LEQ, SMI_EXPR_LES};
      t = opposite[t - SMI_EXPR_EQU];
    }
    switch (t) {
      case SMI_EXPR_EQU:
        if (v->fixed && v->fixed_value != c) usable = false;
        v->fixed = true;
        v->fixed_value = c;
        break;
      case SMI_EXPR_LES:
        // For integers, x < 5 and x < 4.5 both give 4. For reals the excluded limit itself stays
        // drawable, and the evaluation rejects it.
        v->hi = std::min(v->hi, v->integral ? std::ceil(c) - 1.0 : c);
        break;
      case SMI_EXPR_LEQ:
        v->hi = std::min(v->hi, v->integral ? std::floor(c) : c);
        break;
      case SMI_EXPR_GRE:
        // For integers, x > 5 gives 6 and x > 4.5 gives 5.
        v->lo = std::max(v->lo, v->integral ? std::floor(c) + 1.0 : c);
        break;
      case SMI_EXPR_GEQ:
        v->lo = std::max(v->lo, v->integral ? std::ceil(c) : c);
        break;
      // An inequality cuts out a single value, which a range cannot express.
      default:
        break;
    }
  }

  // Settles each variable's range; false when the ranges contradict each other.
  bool ranges() {
    for (Variable& v : vars) {
      if (v.bounded) {
        v.lo = std::max(v.lo, v.lower);
        v.hi = std::min(v.hi, v.upper);
      }
      if (v.fixed) {
        if (v.fixed_value < v.lo || v.fixed_value > v.hi) return false;
        // An integer variable fixed to 4.5, or to a value outside 32 bits, has no solution.
        if (v.integral && (v.fixed_value != std::trunc(v.fixed_value) || v.fixed_value < kIntMin ||
                           v.fixed_value > kIntMax)) {
          return false;
        }
        v.lo = v.hi = v.fixed_value;
        continue;
      }
      // An open side lies a window away from the other side (or from 0).
      if (v.lo == -HUGE_VAL && v.hi == HUGE_VAL) {
        v.lo = -kRandomSolveWindow;
        v.hi = kRandomSolveWindow;
      } else if (v.lo == -HUGE_VAL) {
        v.lo = v.hi - 2 * kRandomSolveWindow;
      } else if (v.hi == HUGE_VAL) {
        // With a window of 100, x >= 5 alone gives 5..205, and a variable without limits gets
        // -100..100.
        v.hi = v.lo + 2 * kRandomSolveWindow;
      }
      // Integer values are 32-bit words: nothing outside them is drawn.
      if (v.integral) {
        v.lo = std::max(v.lo, kIntMin);
        v.hi = std::min(v.hi, kIntMax);
      }
      if (v.lo > v.hi) return false;
      if (v.lo == v.hi) v.fixed = true;
    }
    return true;
  }

  void draw() {
    for (Variable& v : vars) {
      // Fixed variables take no number from the random stream.
      if (v.fixed || v.lo == v.hi) {
        v.value = v.lo;
        continue;
      }
      std::uint64_t r = static_cast<std::uint64_t>(rng3_next());
      if (v.integral) {
        // Both ends can be drawn: 0..1 has span 2, so the remainder is 0 or 1.
        double span = v.hi - v.lo + 1.0;
        std::uint64_t count = span >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(span);
        v.value = v.lo + static_cast<double>(r % count);
      } else {
        double steps = std::floor((v.hi - v.lo) / 0.01);
        std::uint64_t count = steps >= 1e18 ? 1000000000000000000ull : static_cast<std::uint64_t>(steps) + 1;
        // A real range 0..1 has 101 grid points. The minimum keeps rounding from passing the upper
        // end.
        v.value = std::min(v.hi, v.lo + static_cast<double>(r % count) * 0.01);
      }
    }
  }

  SmiExpr* value_node(const Variable& v, bool for_answer) const {
    if (!v.integral) return smi_expr_new_float(v.value);
    // The answer names the enumeration element, while evaluation needs its position as a number.
    // The index is within the components because ranges() kept the value between 0 and count - 1.
    if (for_answer && v.code == SYMLIB_TYPE_ENUM) {
      SmiExpr* e = smi_expr_new_node(SMI_EXPR_ENUM_COMPONENT);
      smi_expr_obj_set(e, v.type->components[static_cast<int>(v.value)]);
      return e;
    }
    return smi_expr_new_integer(static_cast<int>(v.value));
  }

  // The formula with the drawn values: identifiers and enumeration elements become numbers.
  void substitute(SmiExpr** place) {
    SmiExpr* e = *place;
    if (e == nullptr) return;
    int t = smi_expr_type_get(e);
    if (t == SMI_EXPR_IDENTIFIER) {
      if (const Variable* v = find(smi_expr_obj_get(e)); v != nullptr) {
        *place = value_node(*v, false);
        smi_expr_free(e);
      }
      return;
    }
    if (t == SMI_EXPR_ENUM_COMPONENT) {
      int position = linsolve_enum_index(e);
      if (position >= 0) {
        *place = smi_expr_new_integer(position);
        smi_expr_free(e);
      }
      return;
    }
    substitute(&e->left);
    substitute(&e->middle);
    substitute(&e->right);
  }
};

bool is_zero(const SmiExpr* e) {
  int t = smi_expr_type_get(e);
  return (t == SMI_EXPR_INTEGER && smi_expr_val_get(e) == 0) || (t == SMI_EXPR_FLOAT && smi_expr_dbl_get(e) == 0.0);
}

// Evaluates every divisor first; false when one of them is 0 (the formula has no value then).
bool divisors_nonzero(SmiExpr* e) {
  if (e == nullptr) return true;
  // Children come first, so a divisor nested inside another is checked before the outer one is
  // simplified.
  if (!divisors_nonzero(e->left) || !divisors_nonzero(e->middle) || !divisors_nonzero(e->right)) return false;
  int t = smi_expr_type_get(e);
  if ((t == SMI_EXPR_DIV || t == SMI_EXPR_MOD) && e->right != nullptr) {
    SmiExpr* divisor = smi_expr_simplify(e->right);
    smi_expr_right_set(e, divisor);
    // A zero divisor fails the round even where another part would decide: x = 0 OR 1 / x > 0 is
    // refused for x = 0.
    return divisor != nullptr && !is_zero(divisor);
  }
  return true;
}

bool holds(const SmiExpr* e) {
  if (e == nullptr) return false;
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_INTEGER) return smi_expr_val_get(e) != 0;
  if (t == SMI_EXPR_FLOAT) return smi_expr_dbl_get(e) != 0.0;
  return smi_expr_is_true(e) != 0;
}

}  // namespace

list_t random_solve_formula(const SmiExpr* formula) {
  if (formula == nullptr) return nullptr;
  // All work is done on this copy, so the caller's formula stays unchanged.
  SmiExpr* base = smi_expr_copy(formula);
  smi_expr_var_deconst(&base);
  Search s;
  s.collect(base);
  if (s.usable) s.bounds(base, false);
  if (!s.usable || !s.ranges()) {
    smi_expr_free(base);
    return nullptr;
  }
  bool found = false;
  // Null after the last round only means that no values were found, not that none exist.
  for (int round = 0; round < kRandomSolveRounds && !found; ++round) {
    s.draw();
    // Substitution and simplification consume the tree, so each round needs its own copy and base
    // keeps its identifiers.
    SmiExpr* e = smi_expr_copy(base);
    s.substitute(&e);
    if (divisors_nonzero(e)) {
      e = smi_expr_simplify(e);
      found = holds(e);
    }
    smi_expr_free(e);
    // Nothing to draw: one evaluation decides.
    if (std::all_of(s.vars.begin(), s.vars.end(), [](const Variable& v) { return v.lo == v.hi; })) break;
  }
  list_t answer = nullptr;
  // The loop stops at the successful round, so each value still holds what satisfied the formula.
  // A formula without variables that holds gives a list without assignments, not null.
  if (found) {
    answer = linsolve_expr_list_new(0);
    for (const Variable& v : s.vars) {
      SmiExpr* target = smi_expr_copy(v.identifier);
      list_append_FA(answer, smi_expr_new_binary(SMI_EXPR_ASSIGNMENT, target, s.value_node(v, true)));
    }
  }
  // Freed only now, because the identifier of each variable points into this tree and is copied
  // for the answer.
  smi_expr_free(base);
  return answer;
}
