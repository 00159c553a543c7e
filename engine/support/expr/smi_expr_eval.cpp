// Comparison and evaluation of SMI expressions: equivalence, matching up to renaming, constant
// folding and the tests on trees.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "smi_expr.h"
#include "smi_expr_internal.h"
#include "symlib.h"

namespace {

// Works on trees whose nodes have a left, a middle and a right child; several of the walks loop
// down the left child and recurse only into the other two, which keeps the recursion shallow on
// long left chains. Folding rewrites trees through the address of the pointer that holds them:
// smi_expr_compute visits children before parents and hands each node to fold_node, which puts the
// replacement at the same place and frees what is left over. Comparisons pass on to
// smi_expr_compute_bool_cmp. Matching threads one list of renaming pairs through its recursion and
// drops it as soon as the trees differ.
constexpr int kLastType = SMI_EXPR_PARAMETER;

// Codes from 0 up to kLastType count as known, so a type numbered behind SMI_EXPR_PARAMETER would
// be reported as unknown by the walks until kLastType moves with it.
inline bool valid_type(int type) { return type >= 0 && type <= kLastType; }

// Null is accepted here and in the two tests below, so the folding rules can ask about a child
// that may be missing.
inline bool is_int(const SmiExpr* e) { return e && smi_expr_type_get(e) == SMI_EXPR_INTEGER; }
inline bool is_float(const SmiExpr* e) { return e && smi_expr_type_get(e) == SMI_EXPR_FLOAT; }
inline bool is_int_value(const SmiExpr* e, int v) { return is_int(e) && e->value.i == v; }

// Frees one node whose children were detached or are still needed elsewhere.
inline void free_node_only(SmiExpr* e) {
  // The links are cleared first because smi_expr_free releases the children it can still reach.
  e->left = e->middle = e->right = nullptr;
  smi_expr_free(e);
}

// Replaces the tree at the place by its left (or right) child and frees the rest.
inline void keep_left(SmiExpr** place) {
  SmiExpr* e = *place;
  *place = e->left;
  // The child is already stored at the place; cutting the link keeps it out of the free below. For
  // ADD(x, 0) the place ends up with x, while the ADD and the 0 are freed.
  e->left = nullptr;
  smi_expr_free(e);
}

// Mirror of keep_left. After either call the old parent and its other child are gone, so a caller
// must not touch its saved pointers to them.
inline void keep_right(SmiExpr** place) {
  SmiExpr* e = *place;
  *place = e->right;
  e->right = nullptr;
  smi_expr_free(e);
}

// Replaces the tree at the place by an INTEGER.
inline void set_int(SmiExpr** place, int32_t v) {
  SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
  n->value.i = v;
  // The old tree is released only here. The argument v was computed by the caller beforehand, so
  // it may come from operands that die with this tree.
  smi_expr_free(*place);
  *place = n;
}

// The 32-bit operations are done unsigned because signed overflow is undefined in C++. For example
// 2147483647 + 1 becomes 2147483648 unsigned and comes back as -2147483648.
inline int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }

// ---- Equivalence ----

inline const SmiExpr* skip_parentheses(const SmiExpr* e) {
  while (e && smi_expr_type_get(e) == SMI_EXPR_PARENTHESES) e = e->left;
  // The result is null for a null tree and also for PARENTHESES without a child.
  return e;
}

// Lists the types whose operands may be swapped in a non-strict comparison. The implications and
// the ordered comparisons must stay out, since swapping their operands changes the meaning.
bool is_commutative(int type) {
  switch (type) {
    case SMI_EXPR_MAX: case SMI_EXPR_MIN: case SMI_EXPR_EQU: case SMI_EXPR_NEQ:
    case SMI_EXPR_ADD: case SMI_EXPR_MUL: case SMI_EXPR_AND: case SMI_EXPR_OR:
    case SMI_EXPR_NAND: case SMI_EXPR_NOR: case SMI_EXPR_XOR: case SMI_EXPR_XNOR:
    case SMI_EXPR_A_AND: case SMI_EXPR_A_OR: case SMI_EXPR_A_NAND: case SMI_EXPR_A_NOR:
    case SMI_EXPR_A_XOR: case SMI_EXPR_A_XNOR:
      return true;
    default:
      return false;
  }
}

// Walks down the left children in a loop (a long path condition or sum is a left chain); the
// other children recurse. For a commutative node the crossed pairing is tried first: it fails at
// once on a chain, whose left operand is the chain and whose right operand is a leaf.
bool equivalent(const SmiExpr* a, const SmiExpr* b, int strict) {
  for (;;) {
    a = skip_parentheses(a);
    b = skip_parentheses(b);
    // Two missing children are equal and one missing child is a difference. This is also where the
    // loop ends after both left chains run out together.
    if (!a || !b) return !a && !b;
    int type = smi_expr_type_get(a);
    if (type != smi_expr_type_get(b)) return false;
    if (!valid_type(type))
      smi_expr_error(-4, "%s: unknown expression type.\n", "smi_expr_is_equivalent");
    if (is_commutative(type)) {
      // With strict set, a + b and b + a differ; without it the crossed pairing accepts them. Only
      // the two operands of one node are swapped, nothing is regrouped, so (a + b) + c is not
      // equivalent to a + (b + c).
      if (!strict && equivalent(a->left, b->right, strict) && equivalent(a->right, b->left, strict))
        return true;
      // Straight pairing: the right operands are settled here, the left ones by the next turn of
      // the loop.
      if (!equivalent(a->right, b->right, strict)) return false;
    } else {
      switch (type) {
        case SMI_EXPR_SELECT:
        case SMI_EXPR_IDENTIFIER:
        case SMI_EXPR_PRIMED_IDENTIFIER:
        case SMI_EXPR_ENUM_COMPONENT:
        case SMI_EXPR_FUNCTION: {
          // Bound nodes are equal when they point to the same object, text nodes when their names
          // agree. A bound node never equals a text node, even if both would print alike.
          uint32_t ra = smi_expr_repr(a), rb = smi_expr_repr(b);
          if (ra == SMI_EXPR_REPR_OBJECT && rb == SMI_EXPR_REPR_OBJECT) {
            if (a->value.o != b->value.o) return false;
          } else if (ra == SMI_EXPR_REPR_TEXT && rb == SMI_EXPR_REPR_TEXT) {
            if (!a->value.s || !b->value.s || strcmp(a->value.s, b->value.s) != 0) return false;
          } else {
            return false;
          }
          break;
        }
        case SMI_EXPR_INTEGER:
          return a->value.i == b->value.i;
        case SMI_EXPR_STRING:
          // Two null texts are equal; a null text and a real one are not.
          return a->value.s && b->value.s ? strcmp(a->value.s, b->value.s) == 0
                                          : a->value.s == b->value.s;
        case SMI_EXPR_FLOAT:
          return a->value.d == b->value.d;
        // The direction must agree as well as the bounds, so two ranges with the same bounds and
        // opposite directions differ.
        case SMI_EXPR_RANGE:
          if ((a->header & SMI_EXPR_DIR_BIT) != (b->header & SMI_EXPR_DIR_BIT) ||
              !equivalent(a->right, b->right, strict))
            return false;
          break;
        // The element hangs at the right and the next element at the left, so the loop walks the
        // element list while each element is compared by recursion.
        case SMI_EXPR_COMPOUND:
          if ((a->header & SMI_EXPR_HEAD_BIT) != (b->header & SMI_EXPR_HEAD_BIT) ||
              !equivalent(a->right, b->right, strict))
            return false;
          break;
        default:
          // Ordered binary types, the one-child types, ITE and MUX: child by child.
          if (!equivalent(a->middle, b->middle, strict) || !equivalent(a->right, b->right, strict))
            return false;
          break;
      }
    }
    a = a->left;
    b = b->left;
  }
}

// ---- Matching ----

int pair_compare(listlib_elem stored, listlib_elem sought) {
  // Only the pattern name is the key. A probe therefore finds the pair for its pattern name
  // whatever tree name it carries.
  return strcmp(static_cast<smi_expr_match_pair*>(stored)->pattern_text,
                static_cast<smi_expr_match_pair*>(sought)->pattern_text);
}

void pair_free(listlib_elem e) {
  auto* p = static_cast<smi_expr_match_pair*>(e);
  free(p->pattern_text);
  free(p->tree_text);
  free(p);
}

// Both strings are duplicated because pair_free releases them; a shared string would be freed
// twice.
listlib_elem pair_copy(listlib_elem e) {
  auto* p = static_cast<smi_expr_match_pair*>(e);
  auto* c = static_cast<smi_expr_match_pair*>(
      smi_expr_xmalloc(sizeof(smi_expr_match_pair), "smi_expr_match"));
  c->pattern_text = smi_expr_xstrdup(p->pattern_text);
  c->tree_text = smi_expr_xstrdup(p->tree_text);
  return c;
}

int match_different(list_t* pairs) {
  // Pairs gathered before the difference was found are worthless, so the list goes and the
  // caller's pointer becomes null. This includes a list that was passed in already filled.
  if (*pairs) list_free(*pairs);
  *pairs = nullptr;
  return 2;
}

// The result is 0 for trees that agree without a new renaming, 1 when a pair was recorded and 2
// when they differ. The list pointer must be null or a valid list on entry, because it is read
// before it is first set.
int match_rec(const SmiExpr* p, const SmiExpr* t, list_t* pairs) {
  if (!p && !t) return 0;
  if (!p || !t) return match_different(pairs);
  int type = smi_expr_type_get(p);
  if (type != smi_expr_type_get(t)) return match_different(pairs);
  switch (type) {
    case SMI_EXPR_INTEGER:
    case SMI_EXPR_STRING:
    case SMI_EXPR_FLOAT:
      return smi_expr_is_equal(p, t) ? 0 : match_different(pairs);
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_ENUM_COMPONENT: {
      bool pb = smi_expr_repr(p) == SMI_EXPR_REPR_OBJECT;
      bool tb = smi_expr_repr(t) == SMI_EXPR_REPR_OBJECT;
      if (pb && tb && p->value.o == t->value.o) return 0;
      // A bound name in the tree matches only the same object; renaming is open only to tree names
      // that are not bound.
      if (tb) return match_different(pairs);
      char* ptext = smi_expr_to_string(p);
      char* ttext = smi_expr_to_string(t);
      if (strcmp(ptext, ttext) == 0) {
        free(ptext);
        free(ttext);
        return 0;
      }
      // The probe only borrows the two strings. They are freed on the paths that return early and
      // handed to the stored pair on the last one.
      smi_expr_match_pair probe = {ptext, ttext};
      if (*pairs) {
        list_iterator_t it = list_find(*pairs, &probe);
        if (it) {
          auto* held = static_cast<smi_expr_match_pair*>(it_value_NC(it));
          // The held pair belongs to the list, so the comparison must be finished before
          // match_different can free that list.
          bool same = strcmp(held->tree_text, ttext) == 0;
          it_free(it);
          free(ptext);
          free(ttext);
          // A pattern name keeps its first partner. Matching a + a with x + y records a with x,
          // then meets a again with y and gives 2; matching it with x + x gives 1.
          return same ? 0 : match_different(pairs);
        }
      } else {
        *pairs = list_new(LISTLIB_LIST);
        list_setCompare(*pairs, pair_compare, COMPARE_INDUCES_ORDER);
        list_setCopy(*pairs, pair_copy);
        list_setFree(*pairs, pair_free);
      }
      // The pair takes over ptext and ttext, which is why this path does not free them.
      auto* pair = static_cast<smi_expr_match_pair*>(
          smi_expr_xmalloc(sizeof(smi_expr_match_pair), "smi_expr_match"));
      *pair = probe;
      list_append_FA(*pairs, pair);
      return 1;
    }
    case SMI_EXPR_FUNCTION: {
      // Function names are not variables: different functions never match.
      const char* pn = smi_expr_name_get_NC(p);
      const char* tn = smi_expr_name_get_NC(t);
      // A function without a name on either side also counts as different.
      if (!pn || !tn || strcmp(pn, tn) != 0) return match_different(pairs);
      break;
    }
    default:
      break;
  }
  const SmiExpr* pc[3] = {p->left, p->middle, p->right};
  const SmiExpr* tc[3] = {t->left, t->middle, t->right};
  int result = 0;
  for (int i = 0; i < 3; ++i) {
    int r = match_rec(pc[i], tc[i], pairs);
    if (r == 2) {
      // Whoever returned 2 went through match_different, so a list still present here would mean
      // that this rule was broken.
      if (*pairs) smi_expr_error(-4, "%s: unexpected non-empty matching list\n", "smi_expr_match");
      return 2;
    }
    // Only 0 and 1 reach this line, so the result is 1 as soon as one child recorded a pair.
    result |= r;
  }
  return result;
}

// ---- Constant folding ----

bool fold_node(SmiExpr** place);

// Replaces the SUB at the place (left operand 0) by UMINUS over its right operand, folded again.
void sub_from_zero(SmiExpr** place) {
  SmiExpr* e = *place;
  SmiExpr* neg = smi_expr_new_node(SMI_EXPR_UMINUS);
  neg->left = e->right;
  // The right operand now belongs to the UMINUS and must be detached before the SUB is freed. For
  // 0 - 5 the second fold turns UMINUS(5) into -5, while 0 - x stays as UMINUS(x).
  e->right = nullptr;
  smi_expr_free(e);
  *place = neg;
  fold_node(place);
}

// Expects a non-null node whose children are already folded. True means that the place holds a
// replacement and the saved pointers may be dead, so each rule returns at once; false means that
// the tree is unchanged.
bool fold_node(SmiExpr** place) {
  SmiExpr* e = *place;
  SmiExpr* l = e->left;
  SmiExpr* r = e->right;
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_ABS:
      if (is_int(l)) {
        // The result is written into the operand, which then takes the place of its parent. The
        // smallest integer has no positive counterpart in 32 bits and wraps to itself.
        l->value.i = l->value.i < 0 ? wrap(0u - static_cast<uint32_t>(l->value.i)) : l->value.i;
      } else if (is_float(l)) {
        if (l->value.d < 0) l->value.d = -l->value.d;
      } else {
        return false;
      }
      keep_left(place);
      return true;
    case SMI_EXPR_MAX:
    case SMI_EXPR_MIN: {
      bool max = smi_expr_type_get(e) == SMI_EXPR_MAX;
      bool left_wins;
      if (is_int(l) && is_int(r)) {
        // On a tie the left operand stays. An integer paired with a float matches neither branch,
        // and the node is kept.
        left_wins = max ? l->value.i >= r->value.i : l->value.i <= r->value.i;
      } else if (is_float(l) && is_float(r)) {
        left_wins = max ? l->value.d >= r->value.d : l->value.d <= r->value.d;
      } else {
        return false;
      }
      if (left_wins) keep_left(place); else keep_right(place);
      return true;
    }
    case SMI_EXPR_NOT:
      if (!is_int(l)) return false;
      // Any integer other than 0 counts as true, so NOT 5 gives 0.
      set_int(place, l->value.i == 0 ? 1 : 0);
      return true;
    case SMI_EXPR_UPLUS:
      if (!l) return false;
      keep_left(place);
      return true;
    case SMI_EXPR_UMINUS:
      if (is_int(l)) {
        l->value.i = wrap(0u - static_cast<uint32_t>(l->value.i));
      } else if (is_float(l)) {
        l->value.d = -l->value.d;
      } else {
        return false;
      }
      keep_left(place);
      return true;
    case SMI_EXPR_PARENTHESES:
      // Parentheses go only around a number or around another pair: ((x)) becomes (x), while (x +
      // 1) keeps its own.
      if (!l || !(is_int(l) || is_float(l) || smi_expr_type_get(l) == SMI_EXPR_PARENTHESES))
        return false;
      keep_left(place);
      return true;
    case SMI_EXPR_EQU:
    case SMI_EXPR_NEQ:
    case SMI_EXPR_LES:
    case SMI_EXPR_LEQ:
    case SMI_EXPR_GRE:
    case SMI_EXPR_GEQ:
      return smi_expr_compute_bool_cmp(place, smi_expr_type_get(e)) != 0;
    case SMI_EXPR_OR:
      // A 1 on either side decides the result even when the other side is not constant. This has
      // to come before the shared code below, where 1 OR 1 would be added up to 2.
      if (is_int_value(l, 1)) { keep_left(place); return true; }
      if (is_int_value(r, 1)) { keep_right(place); return true; }
      [[fallthrough]];
    case SMI_EXPR_ADD:
      // A 0 disappears whatever the other operand is, so 0 + x becomes x. The test for a right
      // child keeps the place from becoming null.
      if (is_int_value(l, 0) && r) { keep_right(place); return true; }
      if (is_int(l) && is_int(r)) {
        set_int(place, wrap(static_cast<uint32_t>(l->value.i) + static_cast<uint32_t>(r->value.i)));
        return true;
      }
      if (is_int_value(r, 0) && l) { keep_left(place); return true; }
      return false;
    case SMI_EXPR_SUB:
      // Tested before the case of two integers, so 0 - 5 also takes the way through UMINUS.
      if (is_int_value(l, 0) && r) { sub_from_zero(place); return true; }
      if (is_int(l) && is_int(r)) {
        set_int(place, wrap(static_cast<uint32_t>(l->value.i) - static_cast<uint32_t>(r->value.i)));
        return true;
      }
      if (is_int_value(r, 0) && l) { keep_left(place); return true; }
      return false;
    case SMI_EXPR_MUL:
    case SMI_EXPR_AND:
      if (is_int_value(l, 1) && r) { keep_right(place); return true; }
      // One factor 0 is enough: 0 * x gives the INTEGER 0 without looking at x, and the rule for
      // the right operand below does the same.
      if (is_int_value(l, 0)) { set_int(place, 0); return true; }
      if (is_int(l) && is_int(r)) {
        set_int(place, wrap(static_cast<uint32_t>(l->value.i) * static_cast<uint32_t>(r->value.i)));
        return true;
      }
      if (is_int_value(r, 1) && l) { keep_left(place); return true; }
      if (is_int_value(r, 0)) { set_int(place, 0); return true; }
      return false;
    case SMI_EXPR_DIV:
      if (is_int_value(r, 1) && l) { keep_left(place); return true; }
      if (is_int(l) && is_int(r) && r->value.i != 0) {
        // The smallest integer divided by -1 wraps to itself, like the other 32-bit operations.
        int32_t a = l->value.i, b = r->value.i;
        // The quotient is cut toward zero, so -7 / 2 gives -3.
        set_int(place, b == -1 ? wrap(0u - static_cast<uint32_t>(a)) : a / b);
        return true;
      }
      return false;  // division by 0 has no value: the node stays
    case SMI_EXPR_MOD:
      // The remainder by 1 is 0 for any left operand, constant or not.
      if (is_int_value(r, 1)) { set_int(place, 0); return true; }
      if (is_int(l) && is_int(r) && r->value.i != 0) {
        int32_t a = l->value.i, b = r->value.i;
        // The remainder has the sign of the left operand, so -7 and 2 give -1. The divisor -1 is
        // taken out because the smallest integer % -1 is undefined in C++.
        set_int(place, b == -1 ? 0 : a % b);
        return true;
      }
      return false;  // remainder by 0 has no value: the node stays
    case SMI_EXPR_IMP:
      if (is_int(l) && r) {
        // A false premise makes the implication 1, and a true one leaves just the conclusion.
        if (l->value.i != 0) keep_right(place); else set_int(place, 1);
        return true;
      }
      if (is_int_value(r, 0) && l) {
        // An implication with conclusion 0 is the negation of its premise. No further fold is
        // needed: an integer premise was handled above, and NOT folds only over integers.
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_NOT);
        n->left = l;
        e->left = nullptr;
        smi_expr_free(e);
        *place = n;
        return true;
      }
      if (is_int(r)) { set_int(place, 1); return true; }
      return false;
    default:
      return false;
  }
}

// The place of an enumeration element among its enumeration's elements, -1 when it has none.
int enum_position(symlib_object* o) {
  // The position counts from 0, so the third element of an enumeration gives 2.
  if (symlib_object_class_get(o) != SYMLIB_CLASS_ENUM_COMPONENT) return -1;
  symlib_object* en = symlib_object_instantiating_object_get(o);
  if (!en || en == o) return -1;
  symlib_object** elements = symlib_object_components_get(en);
  int pos = -1;
  for (int k = 0; elements && elements[k]; ++k) {
    if (elements[k] == o) {
      pos = k;
      break;
    }
  }
  // Only the array is released; the element objects are still in use elsewhere.
  free(elements);
  return pos;
}

// The places down the left children of the tree at `place`, the place itself first.
void left_spine(SmiExpr** place, std::vector<SmiExpr**>& spine) {
  // Each place after the first is the address of the left link inside the node before it. It stays
  // usable only while that node lives, so the list has to be worked off from its end.
  for (SmiExpr** p = place; *p; p = &(*p)->left) spine.push_back(p);
}

// ---- Tests ----

int is_boolean_rec(const SmiExpr* e) {
  // The answer is 1 when the form or the type of the tree limits it to 0 and 1. Null gives 0, and
  // so do unlisted known types such as ADD, whatever their operands are.
  if (!e) return 0;
  int type = smi_expr_type_get(e);
  switch (type) {
    case SMI_EXPR_NOT: case SMI_EXPR_EQU: case SMI_EXPR_NEQ: case SMI_EXPR_LES:
    case SMI_EXPR_LEQ: case SMI_EXPR_GRE: case SMI_EXPR_GEQ: case SMI_EXPR_AND:
    case SMI_EXPR_OR: case SMI_EXPR_IMP: case SMI_EXPR_NAND: case SMI_EXPR_NOR:
    case SMI_EXPR_XOR: case SMI_EXPR_XNOR:
      return 1;
    case SMI_EXPR_INTEGER:
      return e->value.i == 0 || e->value.i == 1;
    case SMI_EXPR_UMINUS:
      // Only the negation of a literal 0 qualifies, because negating 1 leaves the range.
      return is_int_value(e->left, 0) ? 1 : 0;
    case SMI_EXPR_UPLUS: case SMI_EXPR_PARENTHESES:
      return is_boolean_rec(e->left);
    // The A_ operators are bitwise on 32-bit integers, as the simplifier folds them: over 0 and 1
    // and, or and xor stay 0 or 1, while aNot 1 is -2 and aNot 0 is -1, and so are the operators
    // that complement (aImpl, aNand, aNor, aXnor).
    case SMI_EXPR_A_AND: case SMI_EXPR_A_OR: case SMI_EXPR_A_XOR:
      return is_boolean_rec(e->left) && is_boolean_rec(e->right);
    case SMI_EXPR_A_NOT: case SMI_EXPR_A_IMP: case SMI_EXPR_A_NAND: case SMI_EXPR_A_NOR:
    case SMI_EXPR_A_XNOR:
      return 0;
    case SMI_EXPR_ITE:
      // The condition in the left child does not matter, since only the two branches can become
      // the value.
      return is_boolean_rec(e->middle) && is_boolean_rec(e->right);
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER: {
      // A name that is not bound has no type to look up and gives 0, whereas a bound one without a
      // type object gives 1 below.
      if (smi_expr_repr(e) != SMI_EXPR_REPR_OBJECT) return 0;
      symlib_object* type_obj = nullptr;
      smi_expr_var_type_get(e, &type_obj, nullptr);
      if (!type_obj) return 1;
      switch (symlib_object_type_get(type_obj)) {
        case SYMLIB_TYPE_BIT:
        case SYMLIB_TYPE_CONDITION:
          return 1;
        case SYMLIB_TYPE_INTEGER:
          // The bounds have to be exactly 0 and 1; a range from 0 to 0 is not accepted.
          return symlib_object_integer_lower_bound_get(type_obj) == 0 &&
                 symlib_object_integer_upper_bound_get(type_obj) == 1;
        default:
          return 0;
      }
    }
    default:
      if (!valid_type(type)) smi_expr_error(-4, "%s: dead code alived.\n", "smi_expr_is_boolean");
      return 0;
  }
}

// Only identifiers are examined themselves; a node of another known type is constant when its
// children are. A null tree therefore counts as constant.
int is_const_rec(const SmiExpr* e) {
  for (; e; e = e->left) {
    int type = smi_expr_type_get(e);
    if (!valid_type(type)) smi_expr_error(-4, "%s: unknown expression type.\n", "smi_expr_is_const");
    if (type == SMI_EXPR_IDENTIFIER || type == SMI_EXPR_PRIMED_IDENTIFIER) {
      // Without an object the mode cannot be read, so an unbound name is taken as not constant.
      if (smi_expr_repr(e) != SMI_EXPR_REPR_OBJECT) return 0;
      if (symlib_object_mode_get(symlib_object_deref(e->value.o)) != SYMLIB_MODE_CONSTANT) return 0;
    }
    if (!is_const_rec(e->middle) || !is_const_rec(e->right)) return 0;
  }
  return 1;
}

// One node of the listed types anywhere in the tree is enough. A null tree gives 0.
int is_extended_rec(const SmiExpr* e) {
  for (; e; e = e->left) {
    int type = smi_expr_type_get(e);
    switch (type) {
      case SMI_EXPR_STRING: case SMI_EXPR_FLOAT: case SMI_EXPR_QUEUE_PUT:
      case SMI_EXPR_QUEUE_URGENT_PUT: case SMI_EXPR_QUEUE_GET: case SMI_EXPR_QUEUE_REMOVE:
      case SMI_EXPR_QUEUE_FLUSH: case SMI_EXPR_QUEUE_LENGTH: case SMI_EXPR_FUNCTION:
      case SMI_EXPR_PARAMETER:
        return 1;
      default:
        if (!valid_type(type))
          smi_expr_error(-4, "%s: unknown expression type.\n", "smi_expr_is_extended");
        if (is_extended_rec(e->middle) || is_extended_rec(e->right)) return 1;
    }
  }
  return 0;
}

int has_var_rec(const SmiExpr* e, list_t names) {
  if (!e) return 0;
  // The children are searched first, so a name inside an index or an operand is found even if the
  // node itself is no name.
  if (has_var_rec(e->left, names) || has_var_rec(e->middle, names) ||
      has_var_rec(e->right, names))
    return 1;
  int type = smi_expr_type_get(e);
  if (!valid_type(type))
    smi_expr_error(-4, "%s: unexpected expression type\n", "smi_expr_has_var");
  if (type != SMI_EXPR_SELECT && type != SMI_EXPR_IDENTIFIER &&
      type != SMI_EXPR_PRIMED_IDENTIFIER)
    return 0;
  if (smi_expr_repr(e) != SMI_EXPR_REPR_OBJECT) {
    const char* text = smi_expr_repr(e) == SMI_EXPR_REPR_TEXT ? e->value.s : nullptr;
    if (!text) smi_expr_error(-4, "%s: empty identifier.\n", "smi_expr_has_var");
    return list_isElem(names, const_cast<char*>(text)) ? 1 : 0;
  }
  // A bound constant is not a variable and gives 0 even if its name is in the list.
  if (symlib_object_mode_get(symlib_object_deref(e->value.o)) == SYMLIB_MODE_CONSTANT) return 0;
  char* text = smi_expr_to_string(e);
  int found = list_isElem(names, text) ? 1 : 0;
  free(text);
  return found;
}

}  // namespace

int smi_expr_is_equivalent(const SmiExpr* a, const SmiExpr* b, int strict) {
  return equivalent(a, b, strict) ? 1 : 0;
}

// Results are those of match_rec. Starting from a null list, result 1 leaves a list that the
// caller must free, while 0 and 2 leave null.
int smi_expr_match(const SmiExpr* pattern, const SmiExpr* tree, smi_expr_list* pairs) {
  return match_rec(pattern, tree, pairs);
}

// Folds the left chain bottom up in a loop; the middle and right children recurse.
int smi_expr_compute(SmiExpr** place) {
  if (!*place) return 0;
  std::vector<SmiExpr**> spine;
  left_spine(place, spine);
  int below = 0;  // the count of the left child of the node being folded
  // Working from the deepest node up means that the left child of a node is final before the node
  // is folded. The place of a node lies in its parent, which is still alive at that point.
  for (size_t k = spine.size(); k-- > 0;) {
    SmiExpr** p = spine[k];
    SmiExpr* e = *p;
    int type = smi_expr_type_get(e);
    if (!valid_type(type)) smi_expr_error(-4, "%s: unknown expression type.\n", "smi_expr_compute");
    int count = below;
    if (e->middle) count += smi_expr_compute(&e->middle);
    // The index goes through smi_expr_var_deconst before it is folded, so the fold below sees the
    // outcome of that call.
    if (type == SMI_EXPR_INDEX && e->right) count += smi_expr_var_deconst(&e->right);
    if (e->right) count += smi_expr_compute(&e->right);
    // A folded node counts as 1 and swallows the counts from below it: (1 + 2) * 3 gives 1 in
    // total, and so does (1 + 2) * x, where only the sum folds.
    below = fold_node(p) ? 1 : count;
  }
  return below;
}


int smi_expr_compute_bool_cmp(SmiExpr** place, int type) {
  SmiExpr* e = *place;
  const SmiExpr* l = e->left;
  const SmiExpr* r = e->right;
  // The range test relies on the comparison codes lying together from SMI_EXPR_EQU to
  // SMI_EXPR_GEQ. Zero means that the tree was left as it is.
  if (!l || !r || type < SMI_EXPR_EQU || type > SMI_EXPR_GEQ) return 0;
  int lt = smi_expr_type_get(l), rt = smi_expr_type_get(r);
  int order;  // -1, 0, 1 for the ordered comparisons
  if ((lt == SMI_EXPR_INTEGER || lt == SMI_EXPR_FLOAT) &&
      (rt == SMI_EXPR_INTEGER || rt == SMI_EXPR_FLOAT)) {
    if (lt == SMI_EXPR_INTEGER && rt == SMI_EXPR_INTEGER) {
      // Compared directly, because a difference of two 32-bit integers could overflow.
      order = l->value.i < r->value.i ? -1 : (l->value.i > r->value.i ? 1 : 0);
    } else {
      double a = lt == SMI_EXPR_INTEGER ? l->value.i : l->value.d;
      double b = rt == SMI_EXPR_INTEGER ? r->value.i : r->value.d;
      // Once a float takes part, each comparison is made on its own and not through an order,
      // since NaN is neither less, equal nor greater. An integer operand is converted first, so 2
      // and 2.0 are equal.
      if (type == SMI_EXPR_EQU || type == SMI_EXPR_NEQ) {
        bool eq = a == b;
        // Comparing the two truth values covers both types: for NEQ over different numbers both
        // sides are false, which gives 1.
        set_int(place, (type == SMI_EXPR_EQU) == eq ? 1 : 0);
        return 1;
      }
      bool holds;
      switch (type) {
        case SMI_EXPR_LES: holds = a < b; break;
        case SMI_EXPR_LEQ: holds = a <= b; break;
        case SMI_EXPR_GRE: holds = a > b; break;
        default: holds = a >= b; break;
      }
      set_int(place, holds ? 1 : 0);
      return 1;
    }
  } else if (lt == SMI_EXPR_STRING && rt == SMI_EXPR_STRING) {
    int c = strcmp(l->value.s ? l->value.s : "", r->value.s ? r->value.s : "");
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  } else if (lt == SMI_EXPR_ENUM_COMPONENT && rt == SMI_EXPR_ENUM_COMPONENT) {
    if (smi_expr_repr(l) != SMI_EXPR_REPR_OBJECT || smi_expr_repr(r) != SMI_EXPR_REPR_OBJECT)
      return 0;
    if (type == SMI_EXPR_EQU || type == SMI_EXPR_NEQ) {
      // Identity of the objects decides equality, so elements of two different enumerations are
      // simply unequal and need no position.
      bool same = l->value.o == r->value.o;
      set_int(place, (type == SMI_EXPR_EQU) == same ? 1 : 0);
      return 1;
    }
    // Elements of one enumeration are ordered by their place in it; elements of two different
    // enumerations have no order and stay.
    int pl = enum_position(l->value.o), pr = enum_position(r->value.o);
    if (pl < 0 || pr < 0 ||
        symlib_object_instantiating_object_get(l->value.o) !=
            symlib_object_instantiating_object_get(r->value.o))
      return 0;
    // With positions 0 and 2 the order is -1, which makes LES, LEQ and NEQ hold below.
    order = pl < pr ? -1 : (pl > pr ? 1 : 0);
  } else {
    return 0;
  }
  bool holds;
  switch (type) {
    case SMI_EXPR_EQU: holds = order == 0; break;
    case SMI_EXPR_NEQ: holds = order != 0; break;
    case SMI_EXPR_LES: holds = order < 0; break;
    case SMI_EXPR_LEQ: holds = order <= 0; break;
    case SMI_EXPR_GRE: holds = order > 0; break;
    default: holds = order >= 0; break;
  }
  // This frees the operands together with the node, so everything needed from them has been read
  // by now.
  set_int(place, holds ? 1 : 0);
  return 1;
}

int smi_expr_is_boolean(const SmiExpr* e) { return is_boolean_rec(e); }
int smi_expr_is_const(const SmiExpr* e) { return is_const_rec(e); }
int smi_expr_is_extended(const SmiExpr* e) { return is_extended_rec(e); }
int smi_expr_has_var(const SmiExpr* e, smi_expr_list names) { return has_var_rec(e, names); }

// Leaves count too: a + b * c has 5 nodes. A null tree has 0.
int smi_expr_node_count(const SmiExpr* e) {
  int n = 0;
  for (; e; e = e->left) {
    ++n;
    if (e->middle) n += smi_expr_node_count(e->middle);
    if (e->right) n += smi_expr_node_count(e->right);
  }
  return n;
}

// The left chain in a loop, bottom up; the other children recurse.
int smi_expr_parentheses_remove(SmiExpr** place) {
  if (!*place) return 0;
  std::vector<SmiExpr**> spine;
  left_spine(place, spine);
  int n = 0;
  for (size_t k = spine.size(); k-- > 0;) {
    SmiExpr** p = spine[k];
    SmiExpr* e = *p;
    n += smi_expr_parentheses_remove(&e->middle) + smi_expr_parentheses_remove(&e->right);
    if (smi_expr_type_get(e) == SMI_EXPR_PARENTHESES) {
      *p = e->left;
      // The grouping survives because the shape of the tree carries it: (a + b) * c is still a MUL
      // over an ADD. The left child was cleaned earlier in the loop, so it can move up as it is.
      free_node_only(e);
      ++n;
    }
  }
  return n;
}
