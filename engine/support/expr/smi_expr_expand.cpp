// Expansion of SMI variables into their elements and components, and initial values of types.
#include "smi_expr_expand.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "symlib.h"

namespace {

// Builds new trees around access paths, which are chains running through the left child from the
// identifier to the last step. Full expansion calls the one-level expansion again and again; that
// one asks for the class of the path's type and branches to the record, array or range routine.
// These put each result together by copying the path and hanging one more step at its end, so
// results share no nodes with the input. Initial values are built by recursion over the type, with
// compound chains for arrays and records. The caller owns the returned trees and arrays.
inline int expand_type(const SmiExpr* e) { return smi_expr_type_get(e); }

// The last step of an access path (the identifier itself when it has no steps). A final RANGE
// is a step whose left child is its first bound.
SmiExpr* last_step(SmiExpr* path) {
  while (path->left && expand_type(path) != SMI_EXPR_RANGE) path = path->left;
  return path;
}

// The object that a step appended behind `step` is bound to: the dereferenced type reference of
// the step's dereferenced object.
symlib_object* element_binding(const SmiExpr* step) {
  // Null comes back when the step has no object or the object has no type reference; append_step
  // then leaves the new step unbound.
  symlib_object* o = smi_expr_obj_get(step);
  if (!o) return nullptr;
  symlib_object* ref = symlib_object_type_reference_get(symlib_object_deref(o));
  return ref ? symlib_object_deref(ref) : nullptr;
}

SmiExpr** result_array(const std::vector<SmiExpr*>& v, int* count, const char* who) {
  // One extra slot holds the closing null, which the count leaves out. An empty vector still gives
  // an array, holding just that null, so callers can tell it from a null result.
  auto* r = static_cast<SmiExpr**>(malloc((v.size() + 1) * sizeof(SmiExpr*)));
  if (!r) smi_expr_error_memory("%s: not enough memory!\n", who);
  for (size_t k = 0; k < v.size(); ++k) r[k] = v[k];
  r[v.size()] = nullptr;
  if (count) *count = static_cast<int>(v.size());
  return r;
}

char* expand_text_of(const SmiExpr* e) { return smi_expr_to_string(e); }

// Appends `step` at the end of a copy of the path, bound as the element of the last step.
SmiExpr* append_step(const SmiExpr* path, SmiExpr* step, bool bind) {
  SmiExpr* c = smi_expr_copy(path);
  SmiExpr* last = last_step(c);
  if (bind) {
    // The binding is taken from the step that was last before the new one is linked in. The new
    // step belongs to the copy afterwards, and the given path stays unchanged.
    symlib_object* b = element_binding(last);
    if (b) smi_expr_obj_set(step, b);
  }
  last->left = step;
  return c;
}

SmiExpr* index_node(SmiExpr* index) {
  SmiExpr* n = smi_expr_new_node(SMI_EXPR_INDEX);
  // The index expression sits at the right and is taken over; the left link stays free for the
  // next step of the path.
  n->right = index;
  return n;
}

SmiExpr* integer(int v) {
  SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
  smi_expr_val_set(n, v);
  return n;
}

// A compound value over the given element trees (taken over).
SmiExpr* compound(const std::vector<SmiExpr*>& elements) {
  SmiExpr* head = nullptr;
  SmiExpr* tail = nullptr;
  for (SmiExpr* e : elements) {
    SmiExpr* c = smi_expr_new_node(SMI_EXPR_COMPOUND);
    // Each element hangs at the right of its own COMPOUND node, and the left link leads to the
    // next one. Only the first node gets the value 1. Without elements the result is null.
    c->right = e;
    if (!head) {
      smi_expr_val_set(c, 1);
      head = c;
    } else {
      tail->left = c;
    }
    tail = c;
  }
  return head;
}

// Accepts bounds in either order: left 7 and right 0 give lo 0 and hi 7.
void array_bounds(symlib_object* array_type, int* lo, int* hi) {
  int l = symlib_object_array_left_bound_get(array_type);
  int r = symlib_object_array_right_bound_get(array_type);
  *lo = l < r ? l : r;
  *hi = l < r ? r : l;
}

}  // namespace

SmiExpr** smi_expr_var_level_expand(const SmiExpr* path, int* count) {
  if (count) *count = 0;
  if (!path) smi_expr_error_arguments("(%s, first argument NULL)", "smi_expr_var_level_expand");
  symlib_object* type = nullptr;
  SmiExpr* range = nullptr;
  long cls = smi_expr_var_type_get(path, &type, &range);
  switch (cls) {
    case SMI_EXPR_VAR_TYPE_NONE:
    case SMI_EXPR_VAR_TYPE_BIT_ARRAY:
    case SMI_EXPR_VAR_TYPE_UNBOUNDED_SCALAR:
    case SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR:
      // Null says that the path cannot be split further, which smi_expr_var_expand uses to
      // recognise finished entries.
      return nullptr;
    case SMI_EXPR_VAR_TYPE_RECORD:
    case SMI_EXPR_VAR_TYPE_UNION:
      return smi_expr_expand_record(path, type, count);
    case SMI_EXPR_VAR_TYPE_ARRAY:
      if (range) {
        // Fold the range on a copy: the caller's path stays as it is.
        SmiExpr* c = smi_expr_copy(path);
        // The range is looked up again inside the copy, because the one reported above does not
        // belong to it; it only serves to show that there is a range.
        SmiExpr* r = last_step(c);
        SmiExpr** res = smi_expr_expand_array_range(c, type, r, count);
        smi_expr_free(c);
        return res;
      }
      return smi_expr_expand_array(path, type, count);
    default: {
      char* t = expand_text_of(path);
      smi_expr_error(-4, "%s: unknown type (%ld).\n\t\tvariable: %s", "smi_expr_var_level_expand", cls, t);
    }
  }
}

SmiExpr** smi_expr_var_expand(const SmiExpr* path) {
  int n = 0;
  SmiExpr** first = smi_expr_var_level_expand(path, &n);
  if (!first) return nullptr;
  std::vector<SmiExpr*> all(first, first + n);
  free(first);
  // The vector is a work list that grows while it is read. For a record r with an array a over 0
  // to 1 and a scalar b it goes from r.a, r.b to an empty slot, r.b, r.a[0], r.a[1]. Scalars thus
  // come out by depth and not in declaration order.
  for (size_t k = 0; k < all.size(); ++k) {
    int m = 0;
    SmiExpr** sub = smi_expr_var_level_expand(all[k], &m);
    if (!sub) continue;
    smi_expr_free(all[k]);
    // The slot is emptied so that the freed path is skipped when the scalars are collected.
    all[k] = nullptr;
    all.insert(all.end(), sub, sub + m);
    // Only the array goes; its trees have moved into the vector.
    free(sub);
  }
  std::vector<SmiExpr*> scalars;
  scalars.reserve(all.size());
  for (SmiExpr* e : all)
    if (e) scalars.push_back(e);
  return result_array(scalars, nullptr, "smi_expr_var_expand");
}

SmiExpr** smi_expr_expand_array(const SmiExpr* path, symlib_object* array_type, int* count) {
  if (!path || !array_type) smi_expr_error_arguments("(%s)", "smi_expr_expand_array");
  int lo, hi;
  array_bounds(array_type, &lo, &hi);
  std::vector<SmiExpr*> v;
  v.reserve(static_cast<size_t>(hi - lo) + 1);
  // Elements come in ascending order even if the array is declared downwards. Where long is wider
  // than int, the counter can pass the largest int and end the loop.
  for (long k = lo; k <= hi; ++k) v.push_back(smi_expr_var_index_append(path, static_cast<int>(k)));
  return result_array(v, count, "smi_expr_expand_array");
}

SmiExpr** smi_expr_expand_array_range(SmiExpr* path, symlib_object* array_type, SmiExpr* range,
                                      int* count) {
  static const char* kName = "smi_expr_expand_array_range";
  if (count) *count = 0;
  if (!path || !array_type || !range || expand_type(range) != SMI_EXPR_RANGE)
    smi_expr_error_arguments("(%s)", kName);
  // Bounds may be constant expressions, so they are folded in place before they must be integers.
  // This changes the given range, and with it the path that contains it.
  smi_expr_compute(&range->left);
  smi_expr_compute(&range->right);
  if (!range->left || expand_type(range->left) != SMI_EXPR_INTEGER) {
    char* t = expand_text_of(path);
    smi_expr_error(-4, "%s: left bound of range not constant in:\n %s\n", kName, t);
  }
  if (!range->right || expand_type(range->right) != SMI_EXPR_INTEGER) {
    char* t = expand_text_of(path);
    smi_expr_error(-4, "%s: right bound of range not constant in:\n %s\n", kName, t);
  }
  int l = smi_expr_val_get(range->left);
  int r = smi_expr_val_get(range->right);
  // With the direction set the left bound is the upper one: left 7 and right 4 give lower 4 and
  // upper 7.
  int lower = smi_expr_range_dir_get(range) ? r : l;
  int upper = smi_expr_range_dir_get(range) ? l : r;
  int lo, hi;
  array_bounds(array_type, &lo, &hi);
  if (lower < lo) {
    char* t = expand_text_of(path);
    smi_expr_error(-4, "%s: left bound of range out of range in:\n %s\n", kName, t);
  }
  if (upper > hi) {
    char* t = expand_text_of(path);
    smi_expr_error(-4, "%s: right bound of range out of range in:\n %s\n", kName, t);
  }
  if (upper < lower) return nullptr;  // an empty range has no elements
  // The range is cut off first, so that the index steps take its place: elements 4 to 7 of a
  // become a[4], a[5], a[6] and a[7].
  SmiExpr* stripped = smi_expr_var_range_strip(path);
  std::vector<SmiExpr*> v;
  v.reserve(static_cast<size_t>(upper - lower) + 1);
  for (long k = lower; k <= upper; ++k) v.push_back(smi_expr_var_index_append(stripped, static_cast<int>(k)));
  smi_expr_free(stripped);
  return result_array(v, count, kName);
}

SmiExpr** smi_expr_expand_record(const SmiExpr* path, symlib_object* record_type, int* count) {
  if (!path || !record_type) smi_expr_error_arguments("(%s)", "smi_expr_expand_record");
  symlib_object** comps = symlib_object_components_get(record_type);
  std::vector<SmiExpr*> v;
  for (symlib_object** c = comps; c && *c; ++c) {
    SmiExpr* sel = smi_expr_new_node(SMI_EXPR_SELECT);
    smi_expr_obj_set(sel, *c);
    // No binding is derived here, because the SELECT is already bound to its component.
    v.push_back(append_step(path, sel, false));
  }
  // Only the array of pointers is released; the new steps go on using the component objects.
  free(comps);
  return result_array(v, count, "smi_expr_expand_record");
}

SmiExpr* smi_expr_var_index_append(const SmiExpr* path, int index) {
  if (!path) smi_expr_error_arguments("(%s, first argument NULL)", "smi_expr_var_index_append");
  return append_step(path, index_node(integer(index)), true);
}

// Differs from smi_expr_var_index_append in passing the object of the last step on without a null
// test. A missing type reference just leaves the step unbound.
SmiExpr* smi_expr_var_index_append_int(const SmiExpr* path, int index) {
  if (!path) smi_expr_error_arguments("(%s, first argument NULL)", "smi_expr_var_index_append_int");
  SmiExpr* c = smi_expr_copy(path);
  SmiExpr* last = last_step(c);
  SmiExpr* step = index_node(integer(index));
  // The last step must be bound: symlib reports a missing object.
  symlib_object* ref = symlib_object_type_reference_get(symlib_object_deref(smi_expr_obj_get(last)));
  if (ref) smi_expr_obj_set(step, symlib_object_deref(ref));
  last->left = step;
  return c;
}

// The index tree is taken over by the result and must not be freed by the caller.
SmiExpr* smi_expr_var_index_append_expr(const SmiExpr* path, SmiExpr* index) {
  if (!path) smi_expr_error_arguments("(%s, first argument NULL)", "smi_expr_var_index_append_expr");
  return append_step(path, index_node(index), true);
}

SmiExpr* smi_expr_var_range_strip(const SmiExpr* path) {
  if (!path) return nullptr;
  SmiExpr* c = smi_expr_copy(path);
  SmiExpr* prev = nullptr;
  SmiExpr* s = c;
  // Same walk as in last_step, but it also remembers the step before, whose link has to be cut.
  while (s->left && expand_type(s) != SMI_EXPR_RANGE) {
    prev = s;
    s = s->left;
  }
  // A path that consists of nothing but a RANGE has no step before it and is returned as a plain
  // copy.
  if (prev && expand_type(s) == SMI_EXPR_RANGE) {
    prev->left = nullptr;
    smi_expr_free(s);
  }
  return c;
}

SmiExpr* smi_expr_initexpr_for_type_get(symlib_object* type, symlib_symtab* symtab) {
  static const char* kName = "smi_expr_initexpr_for_type_get";
  if (!type) smi_expr_error_arguments("(%s, first argument NULL)", kName);
  symlib_object* t = symlib_object_deref(type);
  switch (symlib_object_type_get(t)) {
    case SYMLIB_TYPE_UNBOUNDED_INTEGER:
    case SYMLIB_TYPE_BIT:
    case SYMLIB_TYPE_BIT_ARRAY:
    case SYMLIB_TYPE_CONDITION:
      return integer(0);
    case SYMLIB_TYPE_INTEGER:
      // The lower bound is used because 0 may lie outside the type; a range from 3 to 9 starts
      // with 3.
      return integer(symlib_object_integer_lower_bound_get(t));
    case SYMLIB_TYPE_REAL:
      return smi_expr_new_node(SMI_EXPR_FLOAT);
    case SYMLIB_TYPE_ENUM: {
      symlib_object** comps = symlib_object_components_get(t);
      SmiExpr* n = smi_expr_new_node(SMI_EXPR_ENUM_COMPONENT);
      // The first element is the initial value; an enumeration without elements gives an unbound
      // node.
      if (comps && comps[0]) smi_expr_obj_set(n, comps[0]);
      free(comps);
      return n;
    }
    case SYMLIB_TYPE_STRING:
    case SYMLIB_TYPE_UNBOUNDED_STRING: {
      SmiExpr* n = smi_expr_new_node(SMI_EXPR_STRING);
      char* empty = static_cast<char*>(calloc(1, 1));
      if (!empty) smi_expr_error_memory("%s: not enough memory!\n", kName);
      smi_expr_str_set(n, empty);
      return n;
    }
    case SYMLIB_TYPE_ARRAY: {
      long l = symlib_object_array_left_bound_get(t);
      long r = symlib_object_array_right_bound_get(t);
      // Works for both directions: bounds 7 and 0 give 8 elements.
      long n = (r > l ? r - l : l - r) + 1;
      std::vector<SmiExpr*> elements;
      elements.reserve(static_cast<size_t>(n));
      elements.push_back(smi_expr_initexpr_for_type_get(symlib_object_type_reference_get(t), symtab));
      // The value of the element type is built once and then copied, so that every element has a
      // tree of its own.
      for (long k = 1; k < n; ++k) elements.push_back(smi_expr_copy(elements[0]));
      return compound(elements);
    }
    case SYMLIB_TYPE_RECORD: {
      // Each component contributes the value of its own type, so a record inside a record becomes
      // a compound inside a compound.
      symlib_object** comps = symlib_object_components_get(t);
      std::vector<SmiExpr*> elements;
      for (symlib_object** c = comps; c && *c; ++c)
        elements.push_back(smi_expr_initexpr_for_type_get(symlib_object_type_reference_get(*c), symtab));
      free(comps);
      return compound(elements);
    }
    case SYMLIB_TYPE_COMPONENT:
      return smi_expr_initexpr_for_type_get(symlib_object_type_reference_get(t), symtab);
    case SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY:
    case SYMLIB_TYPE_UNBOUNDED_ARRAY:
    case SYMLIB_TYPE_UNION:
    case SYMLIB_TYPE_QUEUE:
      // These types get a warning and a 0 in their place, so the caller still receives a tree.
      smi_expr_warning("%s:\n  type %s is to be initialize.\n  Create Integer-Node with Value '0' and continue !\n",
                       kName, symlib_object_name_get_NC(t));
      return integer(0);
    default:
      smi_expr_error(-4, "%s: Not Supported Type to initialize!\n", kName);
  }
}

SmiExpr* smi_expr_object_initexpr_get(symlib_object* obj, symlib_symtab* symtab) {
  if (!obj) smi_expr_error_arguments("(%s, first argument NULL)", "smi_expr_object_initexpr_get");
  const char* init = symlib_object_initexpr_get_NC(obj);
  // A text that is just the object's own name does not count as an initial value, and the type
  // decides instead.
  if (init && strcmp(init, symlib_object_name_get_NC(obj)) != 0) return smi_expr_parse(init, 1, symtab);
  symlib_object* t = obj;
  // Follows the references up to the first type definition, or to the last object that has no
  // further reference.
  while (symlib_object_class_get(t) != SYMLIB_CLASS_TYPE_DEFINITION && symlib_object_type_reference_get(t))
    t = symlib_object_type_reference_get(t);
  return smi_expr_initexpr_for_type_get(t, symtab);
}

SmiExpr* smi_expr_parentheses_wrap(SmiExpr* e) {
  SmiExpr* p = smi_expr_new_node(SMI_EXPR_PARENTHESES);
  p->left = e;
  return p;
}

// A missing operand yields the other one, so a chain can be started from null: joining c1 and then
// c2 gives c1 first and the binary node over both next.
SmiExpr* smi_expr_binary_join(SmiExpr* a, int type, SmiExpr* b) {
  if (!a) return b;
  if (!b) return a;
  return smi_expr_new_binary(type, a, b);
}

// Unlike smi_expr_binary_join, this builds the node even when an operand is null. Both operands
// are taken over.
SmiExpr* smi_expr_binary_parenthesized(SmiExpr* a, int type, SmiExpr* b) {
  SmiExpr* n = smi_expr_new_node(type);
  n->left = a;
  n->right = b;
  return smi_expr_parentheses_wrap(n);
}
