// Variables in SMI expressions: substitution, priming, rebinding, named constants, the type of
// an access path and the collection of a tree's variables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "smi_expr.h"
#include "smi_expr_internal.h"
#include "symlib.h"

namespace {

// Nonzero lets the constant replacement warn when it meets a primed constant; it does not affect
// the replacement itself.
int g_primed_const_warning = 1;

// Stops the process on a type number outside the known range, which relies on SMI_EXPR_PARAMETER
// being the highest one. The tree walks call it before they use a node any further.
inline void check_type(const SmiExpr* e, const char* who) {
  int type = smi_expr_type_get(e);
  if (type < 0 || type > SMI_EXPR_PARAMETER)
    smi_expr_error(-4, "%s: unknown expression type.\n", who);
}

// Tells whether the node's value holds a symbol table object. value.o may be read only after this
// has returned true, since an unbound node does not carry an object there.
inline bool bound(const SmiExpr* e) { return smi_expr_repr(e) == SMI_EXPR_REPR_OBJECT; }

// The mode is taken from the object that the reference leads to, not from the referring object
// itself.
inline int deref_mode(symlib_object* o) { return symlib_object_mode_get(symlib_object_deref(o)); }

// The copy of a replacement that takes a matched node's place: wrapped in parentheses unless it
// is a single operand already.
SmiExpr* replacement_copy(const SmiExpr* repl, bool enum_is_operand) {
  // A null replacement is allowed and leaves the matched place empty.
  if (!repl) return nullptr;
  SmiExpr* c = smi_expr_copy(repl);
  switch (smi_expr_type_get(repl)) {
    case SMI_EXPR_PARENTHESES: case SMI_EXPR_IDENTIFIER: case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_INTEGER: case SMI_EXPR_FLOAT: case SMI_EXPR_STRING: case SMI_EXPR_COMPOUND:
      return c;
    case SMI_EXPR_ENUM_COMPONENT:
      // Only smi_expr_subexpr_subst lets an enum component stand without parentheses; the variable
      // substitutions wrap it.
      if (enum_is_operand) return c;
      break;
    default:
      break;
  }
  // Without the wrapping node, putting a + b in place of x in x * c would rely on the printer
  // alone to keep the sum together.
  SmiExpr* p = smi_expr_new_node(SMI_EXPR_PARENTHESES);
  p->left = c;
  return p;
}

// Children first; a node is tested only when nothing below it was replaced.
template <class Pred>
int subst_rec(SmiExpr** place, const SmiExpr* repl, const char* who, const Pred& pred) {
  SmiExpr* e = *place;
  if (!e) return 0;
  check_type(e, who);
  // Replacing x by 1 in x[x] changes only the index and gives x[1]: the count from below is then
  // 1, so the outer x is not tested any more. A replacement that itself contains the variable is
  // not searched again either.
  int n = subst_rec(&e->left, repl, who, pred) + subst_rec(&e->middle, repl, who, pred) +
          subst_rec(&e->right, repl, who, pred);
  if (n || !pred(e)) return n;
  *place = replacement_copy(repl, false);
  // The matched node goes together with everything below it, its access path included. The
  // replacement stays the caller's, because only a copy was put in.
  smi_expr_free(e);
  return 1;
}

// Works from the root downwards, unlike subst_rec: the largest match is replaced and the search
// does not enter the copy put in its place. A pattern that also occurs in its own replacement
// therefore cannot make this run endlessly.
int subexpr_rec(SmiExpr** place, const SmiExpr* pattern, const SmiExpr* repl) {
  SmiExpr* e = *place;
  if (!e) return 0;
  check_type(e, "smi_expr_subexpr_subst");
  if (smi_expr_is_equal(e, pattern)) {
    *place = replacement_copy(repl, true);
    smi_expr_free(e);
    return 1;
  }
  return subexpr_rec(&e->left, pattern, repl) + subexpr_rec(&e->middle, pattern, repl) +
         subexpr_rec(&e->right, pattern, repl);
}

// Visits every node (children first) with f, which returns 1 for a counted node.
template <class F>
int walk(SmiExpr* e, const char* who, const F& f) {
  if (!e) return 0;
  check_type(e, who);
  // The result is the sum of what f returned. The callbacks used here change only the node they
  // are given, never its child pointers, so the walk stays valid while the tree is being modified.
  return walk(e->left, who, f) + walk(e->middle, who, f) + walk(e->right, who, f) + f(e);
}

// Limits how many replacements may be nested inside one another, not how many a tree may contain:
// g_deconst_depth goes back down as soon as a replaced value has been worked through.
constexpr int kDeconstDepth = 64;
int g_deconst_depth = 0;

// True when smi_expr_var_initexpr_get finds the value of the access path in `init` without an
// error: the same walk, answering instead of ending the process.
bool initexpr_resolvable(const SmiExpr* access_path, const SmiExpr* init) {
  // Must accept and refuse the same paths as smi_expr_var_initexpr_get. If a case is added there
  // and not here, deconst_node either leaves a replaceable constant alone or runs into a fatal
  // error.
  const SmiExpr* value = init;
  for (const SmiExpr* step = access_path; step; step = step->left) {
    if (!value) return false;
    switch (smi_expr_type_get(step)) {
      case SMI_EXPR_IDENTIFIER:
      case SMI_EXPR_PRIMED_IDENTIFIER:
        if (!bound(step)) return false;
        // The constant's value is the constant's own name, so the path stands for itself and
        // counts as resolved whatever steps follow.
        if (smi_expr_type_get(value) == SMI_EXPR_IDENTIFIER && bound(value) &&
            value->value.o == step->value.o)
          return true;
        break;
      case SMI_EXPR_INDEX: {
        const SmiExpr* index = step->right;
        if (!index || smi_expr_type_get(index) != SMI_EXPR_INTEGER) return false;
        // A value that is no compound stands for every element of the array, so the remaining
        // steps need no check.
        if (smi_expr_type_get(value) != SMI_EXPR_COMPOUND) return true;
        if (!bound(step)) return false;
        symlib_object* array = symlib_object_deref(step->value.o);
        int64_t l = symlib_object_array_left_bound_get(array);
        int64_t r = symlib_object_array_right_bound_get(array);
        // The position counts from the left bound in either direction: with bounds 7 down to 0,
        // index 5 gives 7 - 5 = 2; with bounds 1 to 4, index 3 gives 3 - 1 = 2.
        int64_t pos = l > r ? l - index->value.i : index->value.i - l;
        if (pos < 0) return false;
        const SmiExpr* node = value;
        for (int64_t k = 0; k < pos && node; ++k) node = node->left;
        if (!node) return false;
        value = node->right;
        break;
      }
      case SMI_EXPR_SELECT: {
        if (smi_expr_type_get(value) != SMI_EXPR_COMPOUND || !bound(step)) return false;
        symlib_object* record = symlib_object_instantiating_object_get(step->value.o);
        if (!record) return false;
        symlib_object** components = symlib_object_components_get(record);
        int64_t pos = -1;
        // The component list ends with a null entry, and the place of the component in it is the
        // place of its value in the compound.
        for (int64_t k = 0; components && components[k]; ++k) {
          if (components[k] == step->value.o) {
            pos = k;
            break;
          }
        }
        // The component array is allocated for the caller, so it is freed before any of the
        // returns below; the objects it points to are left alone.
        free(components);
        if (pos < 0) return false;
        const SmiExpr* node = value;
        for (int64_t k = 0; k < pos && node; ++k) node = node->left;
        if (!node) return false;
        value = node->right;
        break;
      }
      default:
        return false;
    }
  }
  return value != nullptr;
}

// Declared ahead because deconst_rec and deconst_node call each other, the latter to work through
// a value it has just put in.
int deconst_node(SmiExpr** place, list_t except, const char* who);

// Replaces the constants of the tree at place, children before their parent, with an explicit
// stack: a path condition is a chain of as many conjunctions as it has conditions. Returns the
// number of replacements.
int deconst_rec(SmiExpr** place, list_t except, const char* who) {
  // A frame keeps the address of the slot and not the node, so that deconst_node can put another
  // node there. The slot lies in a parent that is still on the stack and is replaced only after
  // its children, so the address stays valid.
  struct Frame {
    SmiExpr** place;
    int next;  // the child to go down to next: 0 left, 1 middle, 2 right, 3 none
  };
  int n = 0;
  std::vector<Frame> stack;
  if (*place) stack.push_back({place, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    SmiExpr* e = *f.place;
    if (f.next == 0) check_type(e, who);
    if (f.next < 3) {
      // next is advanced before the push, because push_back may move the frames and leave the
      // reference f dangling; f is not used again in this round.
      const int k = f.next++;
      SmiExpr** c = k == 0 ? &e->left : k == 1 ? &e->middle : &e->right;
      if (*c) stack.push_back({c, 0});
      continue;
    }
    // The slot address has to be copied out first, since pop_back ends the life of the frame that
    // f refers to.
    SmiExpr** at = f.place;
    stack.pop_back();
    n += deconst_node(at, except, who);
  }
  return n;
}

// The node at place, its children done: a bound constant is replaced by its value, whose constants
// are replaced in turn. Returns the number of replacements.
int deconst_node(SmiExpr** place, list_t except, const char* who) {
  SmiExpr* e = *place;
  const int n = 0;
  if (!smi_expr_is_identifier(e) || !bound(e)) return n;
  symlib_object* d = symlib_object_deref(e->value.o);
  if (symlib_object_mode_get(d) != SYMLIB_MODE_CONSTANT) return n;
  // The name compared is that of the object bound in the node, before dereferencing. A plain char
  // pointer is passed, so the list must compare its elements as texts, as the SE_VARS_TEXTS lists
  // do.
  if (except && list_isElem(except, const_cast<char*>(symlib_object_name_get_NC(e->value.o))))
    return n;
  if (smi_expr_type_get(e) == SMI_EXPR_PRIMED_IDENTIFIER && g_primed_const_warning)
    smi_expr_warning("%s: primed constant \"%s\".\n", who, symlib_object_name_get_NC(d));
  // A constant without an initial value ends the process, while a value that merely cannot be
  // followed along the access path leaves the node in place further down.
  const char* text = symlib_object_initexpr_get_NC(d);
  if (!text)
    smi_expr_error(-4, "%s: constant \"%s\" not initialised in symbol table.\n", who,
                   symlib_object_name_get_NC(d));
  // A constant whose value names constants again is replaced again; a value that leads back to
  // the constant itself would never end, so the depth of such replacements is bounded.
  if (g_deconst_depth >= kDeconstDepth) return n;
  // Parsing with the symbol table the constant belongs to resolves the names in its value there,
  // whatever table the surrounding expression came from.
  SmiExpr* value = smi_expr_parse(text, 3, symlib_object_symtab_get(d));
  // An access path that does not lead into the value (an index that is not an integer yet, an
  // index beyond the elements, a component of a value that is no compound) leaves the node as it
  // is: the expression is valid, only its value is not known here.
  if (!initexpr_resolvable(e, value)) {
    smi_expr_free(value);
    return n;
  }
  // The result is a copy, independent of both trees it was read from, which is why value and the
  // old node can be freed before it is stored.
  SmiExpr* repl = smi_expr_var_initexpr_get(e, value);
  smi_expr_free(value);
  smi_expr_free(e);
  *place = repl;
  // With A defined as B and B as 3, replacing A puts B in place, and the nested call at depth 1
  // turns it into 3; the count returned for A is 1 + 1 = 2. A constant that leads back to itself
  // remains as an identifier once the limit is reached.
  ++g_deconst_depth;
  int more = deconst_rec(place, except, who);
  --g_deconst_depth;
  return n + 1 + more;
}

const char* const kInitWho = "smi_expr_var_initexpr_get";

// Fatal error of the initial-value walk, naming the access path.
[[noreturn]] void init_error(const char* format, const SmiExpr* path) {
  char* text = smi_expr_to_string(path);
  smi_expr_error(-4, format, kInitWho, text);
}

// Follows the compound's element chain `pos` steps; null when it runs out.
const SmiExpr* compound_element(const SmiExpr* compound, int64_t pos) {
  // A negative position gives null as well, so an index before the first element and a component
  // that was not found end in the same error as one past the end.
  if (pos < 0) return nullptr;
  const SmiExpr* node = compound;
  for (int64_t k = 0; k < pos && node; ++k) node = node->left;
  return node;
}

// ---- list callbacks of the collectors ----

int expr_compare(listlib_elem a, listlib_elem b) {
  return smi_expr_compare(static_cast<SmiExpr*>(a), static_cast<SmiExpr*>(b));
}
listlib_elem expr_copy(listlib_elem e) { return smi_expr_copy(static_cast<SmiExpr*>(e)); }
void expr_free(listlib_elem e) { smi_expr_free(static_cast<SmiExpr*>(e)); }
// Yields only equal or different, never an order, and so has to be registered with
// COMPARE_INDUCES_NO_ORDER.
int object_compare(listlib_elem a, listlib_elem b) { return a != b; }
listlib_elem object_copy(listlib_elem e) { return e; }
int text_compare(listlib_elem a, listlib_elem b) {
  return strcmp(static_cast<char*>(a), static_cast<char*>(b));
}
listlib_elem text_copy(listlib_elem e) { return smi_expr_xstrdup(static_cast<char*>(e)); }
void text_free(listlib_elem e) { free(e); }

// Appends the identifiers of the tree that pass the filters. A negative primed takes only unprimed
// ones, a positive one only primed ones and zero both. The result arrives through list; the return
// value is 0 in every case.
int vars_rec(const SmiExpr* e, int primed, int unprime, int deref, int objects_only, int kind,
             int object_mask, int mode_mask, int speed_mask, list_t list) {
  if (!e) return 0;
  check_type(e, "se_symtab_vars_get_int");
  // Children come before their parent, so for a[i] the index i is appended ahead of a.
  for (const SmiExpr* c : {e->left, e->middle, e->right})
    vars_rec(c, primed, unprime, deref, objects_only, kind, object_mask, mode_mask, speed_mask,
             list);
  int type = smi_expr_type_get(e);
  if (type != SMI_EXPR_IDENTIFIER && type != SMI_EXPR_PRIMED_IDENTIFIER) return 0;
  if (primed < 0 && type != SMI_EXPR_IDENTIFIER) return 0;
  if (primed > 0 && type != SMI_EXPR_PRIMED_IDENTIFIER) return 0;
  symlib_object* d = nullptr;
  // The masks can be checked only against an object. An identifier without one passes them
  // unchecked, unless objects_only asks for it to be dropped.
  if (bound(e)) {
    d = symlib_object_deref(e->value.o);
    if (!(symlib_object_object_get(d) & object_mask) || !(symlib_object_mode_get(d) & mode_mask) ||
        !(symlib_object_speed_get(d) & speed_mask))
      return 0;
  } else if (objects_only) {
    return 0;
  }
  if (kind == SE_VARS_OBJECTS) {
    // An unbound identifier has no object to deliver, so this kind skips it even when objects_only
    // is off.
    if (bound(e)) list_append_FA(list, deref ? d : e->value.o);
    return 0;
  }
  // Unpriming and dereferencing are done on a copy, which keeps the tree unchanged and lets the
  // SE_VARS_TEXTS text reflect both.
  SmiExpr* c = smi_expr_copy(e);
  if (unprime && type == SMI_EXPR_PRIMED_IDENTIFIER) smi_expr_type_set(c, SMI_EXPR_IDENTIFIER);
  if (deref && d) c->value.o = d;
  if (kind == SE_VARS_EXPRESSIONS) {
    list_append_FA(list, c);
  } else {
    list_append_FA(list, smi_expr_to_string(c));
    smi_expr_free(c);
  }
  return 0;
}

}  // namespace

// Replaces identifiers bound to exactly this object; the pointers are compared without
// dereferencing, so a reference to var does not match. Returns the number of replacements and may
// change the root, hence the pointer to the slot.
int smi_expr_var_subst(SmiExpr** place, symlib_object* var, const SmiExpr* replacement) {
  return subst_rec(place, replacement, "smi_expr_var_subst", [var](const SmiExpr* e) {
    return smi_expr_is_identifier(e) && bound(e) && e->value.o == var;
  });
}

int smi_expr_primedvar_subst(SmiExpr** place, symlib_object* var, const SmiExpr* replacement) {
  return subst_rec(place, replacement, "smi_expr_primedvar_subst", [var](const SmiExpr* e) {
    return smi_expr_type_get(e) == SMI_EXPR_PRIMED_IDENTIFIER && bound(e) && e->value.o == var;
  });
}

// Matches on the complete printed text, so var_text has to be spelt as the printer writes it,
// access path included: a[1] matches neither a nor a[2].
int smi_expr_subst_single_var(SmiExpr** place, const char* var_text, const SmiExpr* replacement) {
  return subst_rec(place, replacement, "smi_expr_subst_single_var", [var_text](const SmiExpr* e) {
    if (!smi_expr_is_identifier(e)) return false;
    // The full text begins with the name: most identifiers are told apart without printing.
    const char* name = smi_expr_name_get_NC(e);
    if (name && strncmp(name, var_text, strlen(name)) != 0) return false;
    char* text = smi_expr_to_string(e);
    bool same = strcmp(text, var_text) == 0;
    free(text);
    return same;
  });
}

int smi_expr_subexpr_subst(SmiExpr** place, const SmiExpr* pattern, const SmiExpr* replacement) {
  return subexpr_rec(place, pattern, replacement);
}

// Changes the nodes in place and keeps their access paths, whose own index and component steps
// still point to their former objects.
int smi_expr_symtab_var_rename(SmiExpr* e, symlib_object* old_obj, symlib_object* new_obj) {
  return walk(e, "smi_expr_symtab_var_rename", [=](SmiExpr* n) {
    if (!smi_expr_is_identifier(n) || !bound(n) || n->value.o != old_obj) return 0;
    n->value.o = new_obj;
    return 1;
  });
}

int smi_expr_var_deref(SmiExpr* e) {
  return walk(e, "smi_expr_var_deref", [](SmiExpr* n) {
    if (!smi_expr_is_identifier(n) || !bound(n)) return 0;
    n->value.o = symlib_object_deref(n->value.o);
    return 1;
  });
}

// Mode 1 primes bound identifiers except constants and inputs, mode 2 only unbound ones, and mode
// 3 both groups. Any other mode ends the process. Returns the number of identifiers changed.
int smi_expr_var_prime(SmiExpr* e, int mode) {
  if (mode < 1 || mode > 3) smi_expr_error(-4, "%s: internal error, unknown arg 2.", "smi_expr_var_prime");
  return walk(e, "smi_expr_var_prime", [mode](SmiExpr* n) {
    if (smi_expr_type_get(n) != SMI_EXPR_IDENTIFIER) return 0;
    bool prime;
    if (!bound(n)) {
      prime = mode != 1;
    } else {
      int m = deref_mode(n->value.o);
      prime = mode != 2 && m != SYMLIB_MODE_CONSTANT && m != SYMLIB_MODE_INPUT;
    }
    if (!prime) return 0;
    smi_expr_type_set(n, SMI_EXPR_PRIMED_IDENTIFIER);
    return 1;
  });
}

// Differs from mode 1 of smi_expr_var_prime in that inputs are primed too; constants and unbound
// identifiers still stay as they are.
int smi_expr_var_prime_all(SmiExpr* e) {
  return walk(e, "smi_expr_var_prime_all", [](SmiExpr* n) {
    if (smi_expr_type_get(n) != SMI_EXPR_IDENTIFIER || !bound(n) ||
        deref_mode(n->value.o) == SYMLIB_MODE_CONSTANT)
      return 0;
    smi_expr_type_set(n, SMI_EXPR_PRIMED_IDENTIFIER);
    return 1;
  });
}

int smi_expr_var_unprime(SmiExpr* e) {
  return walk(e, "smi_expr_var_unprime", [](SmiExpr* n) {
    if (smi_expr_type_get(n) != SMI_EXPR_PRIMED_IDENTIFIER) return 0;
    smi_expr_type_set(n, SMI_EXPR_IDENTIFIER);
    return 1;
  });
}

namespace {

char* retype_name(const char* var_text, int from, int to) {
  // No symbol table is given, so the name is handled purely as text and need not be declared
  // anywhere.
  SmiExpr* e = smi_expr_parse(var_text, 2, nullptr);
  char* text = nullptr;
  // Text that parses to some other kind of node, such as an already primed name when priming,
  // gives null instead of a string.
  if (e && smi_expr_type_get(e) == from) {
    smi_expr_type_set(e, to);
    text = smi_expr_to_string(e);
  }
  smi_expr_free(e);
  return text;
}

}  // namespace

char* smi_expr_name_prime(const char* var_text) {
  return retype_name(var_text, SMI_EXPR_IDENTIFIER, SMI_EXPR_PRIMED_IDENTIFIER);
}

char* smi_expr_name_unprime(const char* var_text) {
  return retype_name(var_text, SMI_EXPR_PRIMED_IDENTIFIER, SMI_EXPR_IDENTIFIER);
}

// Replaces constants by their initial values all through the tree, including inside indices, and
// returns the number of replacements. The root may be replaced as well, so the caller must go on
// with the tree found in place.
int smi_expr_var_deconst(SmiExpr** place) {
  return deconst_rec(place, nullptr, "smi_expr_var_deconst");
}

int smi_expr_var_deconst_but_list(SmiExpr** place, smi_expr_list names) {
  return deconst_rec(place, names, "smi_expr_var_deconst_but_list");
}

void smi_expr_primed_const_warning_on(void) { g_primed_const_warning = 1; }
void smi_expr_primed_const_warning_off(void) { g_primed_const_warning = 0; }
int smi_expr_primed_const_warning_get(void) { return g_primed_const_warning; }

// Walks the access path and the initial value side by side: each index or component step goes down
// one compound level, the leading identifier none. Returns a new tree for the caller to free; a
// path that does not fit the value ends the process.
SmiExpr* smi_expr_var_initexpr_get(const SmiExpr* access_path, const SmiExpr* init) {
  if (!access_path) smi_expr_error_arguments("(%s, first argument NULL)", kInitWho);
  const SmiExpr* step = access_path;
  const SmiExpr* value = init;
  for (;;) {
    if (!value) {
      char* text = smi_expr_to_string(access_path);
      smi_expr_error_arguments("(%s, init_expression argument NULL)\nfor access path %s",
                               kInitWho, text);
    }
    // All steps are used up, so what is left of the value belongs to the path. For c[2] with
    // bounds 1 to 2 and the value {10,20}, the position is 2 - 1 = 1 and the copy returned is 20.
    if (!step) return smi_expr_copy(value);
    switch (smi_expr_type_get(step)) {
      case SMI_EXPR_IDENTIFIER:
      case SMI_EXPR_PRIMED_IDENTIFIER:
        if (smi_expr_type_get(step) == SMI_EXPR_PRIMED_IDENTIFIER) {
          char* text = smi_expr_to_string(access_path);
          smi_expr_warning(
              "%s: get init expression of primed variable %s.\ni  Return init expression of "
              "unprimed identifier\n",
              kInitWho, text);
          free(text);
        }
        if (!bound(step))
          init_error("%s: no object pointer for identifier.\n  SMI_EXPR not parsed with symbol "
                     "table ?\n  %s\n",
                     access_path);
        // The value names the identifier itself, so the path has no simpler form; the copy keeps
        // the steps that follow it.
        if (smi_expr_type_get(value) == SMI_EXPR_IDENTIFIER && bound(value) &&
            value->value.o == step->value.o)
          return smi_expr_copy(step);
        break;
      case SMI_EXPR_INDEX: {
        const SmiExpr* index = step->right;
        if (!index || smi_expr_type_get(index) != SMI_EXPR_INTEGER)
          init_error("%s: index is not an integer near %s.\n", access_path);
        // One plain value initialises the whole array, whichever element is asked for, and the
        // steps after this index are not looked at.
        if (smi_expr_type_get(value) != SMI_EXPR_COMPOUND) return smi_expr_copy(value);
        if (!bound(step))
          init_error("%s: no link in SMI expression to symbol table near %s.\n", access_path);
        symlib_object* array = symlib_object_deref(step->value.o);
        int64_t l = symlib_object_array_left_bound_get(array);
        int64_t r = symlib_object_array_right_bound_get(array);
        int64_t pos = l > r ? l - index->value.i : index->value.i - l;
        const SmiExpr* element = compound_element(value, pos);
        if (!element) init_error("%s: index beyond components.\n  var     : %s.\n", access_path);
        // The chain node itself is only the link; the element's value hangs in its right child.
        value = element->right;
        break;
      }
      case SMI_EXPR_SELECT: {
        if (smi_expr_type_get(value) != SMI_EXPR_COMPOUND)
          init_error("%s: SMI_EXPR_SELECT requires compound initialization.\n", access_path);
        // A component known only by its name cannot be placed in the record.
        if (!bound(step))
          init_error("%s: no link in SMI expression to symbol table near %s.\n", access_path);
        symlib_object* component = step->value.o;
        // The order of the record's components decides which compound element belongs to this one,
        // so the position is searched for by object and not by name.
        symlib_object** components =
            symlib_object_components_get(symlib_object_instantiating_object_get(component));
        int64_t pos = -1;
        for (int64_t k = 0; components && components[k]; ++k) {
          if (components[k] == component) {
            pos = k;
            break;
          }
        }
        free(components);
        const SmiExpr* element = compound_element(value, pos);
        if (!element)
          init_error("%s: there are more record components than elements in the compound init "
                     "expression.\n  var     : %s.\n",
                     access_path);
        value = element->right;
        break;
      }
      default:
        smi_expr_error(-4, "%s: unexpected expression type.\n", kInitWho);
    }
    step = step->left;
  }
}

// Classifies the type of the last step of an access path. Both outputs are optional and are
// borrowed, the type object from the symbol table and the range node from the tree, so the caller
// must not free them.
int smi_expr_var_type_get(const SmiExpr* access_path, symlib_object** type_out,
                          SmiExpr** range_out) {
  const SmiExpr* step = access_path;
  SmiExpr* range = nullptr;
  // Stops at the last step before a range, so that the type found is that of the object the range
  // is taken from.
  while (step && step->left) {
    if (smi_expr_type_get(step->left) == SMI_EXPR_RANGE) {
      range = step->left;
      break;
    }
    step = step->left;
  }
  symlib_object* type_obj = nullptr;
  if (step && bound(step)) {
    symlib_object* d = symlib_object_deref(step->value.o);
    if (symlib_object_type_get(d) != SYMLIB_TYPE_BIT_ARRAY) {
      symlib_object* ref = symlib_object_type_reference_get(d);
      if (ref) type_obj = symlib_object_deref(ref);
    }
  }
  // Both outputs are set before the classification, so they are valid for SMI_EXPR_VAR_TYPE_NONE
  // too, where the type object is null while a range may still be reported.
  if (type_out) *type_out = type_obj;
  if (range_out) *range_out = range;
  if (!type_obj) return SMI_EXPR_VAR_TYPE_NONE;
  long code = symlib_object_type_get(type_obj);
  switch (code) {
    case SYMLIB_TYPE_INTEGER: case SYMLIB_TYPE_STRING: case SYMLIB_TYPE_BIT:
    case SYMLIB_TYPE_CONDITION: case SYMLIB_TYPE_ENUM:
      return SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR;
    case SYMLIB_TYPE_UNBOUNDED_INTEGER: case SYMLIB_TYPE_REAL: case SYMLIB_TYPE_UNBOUNDED_STRING:
    case SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY: case SYMLIB_TYPE_UNBOUNDED_ARRAY:
      return SMI_EXPR_VAR_TYPE_UNBOUNDED_SCALAR;
    case SYMLIB_TYPE_BIT_ARRAY: return SMI_EXPR_VAR_TYPE_BIT_ARRAY;
    case SYMLIB_TYPE_RECORD: return SMI_EXPR_VAR_TYPE_RECORD;
    case SYMLIB_TYPE_UNION: return SMI_EXPR_VAR_TYPE_UNION;
    case SYMLIB_TYPE_ARRAY: return SMI_EXPR_VAR_TYPE_ARRAY;
    case SYMLIB_TYPE_QUEUE: return SMI_EXPR_VAR_TYPE_QUEUE;
    case SYMLIB_TYPE_COMPONENT:
      smi_expr_error(-4, "%s: unexpected type \"SYMLIB_TYPE_COMPONENT\".",
                     "smi_expr_var_type_get");
    default: {
      char* text = smi_expr_to_string(access_path);
      smi_expr_error(-4, "%s: unknown or unexpected type \"%ld\" in %s.\n",
                     "smi_expr_var_type_get", code, text);
    }
  }
}

// Appends to a list supplied by the caller. The result is the length of the whole list, so
// elements it held before the call are counted as well.
int se_symtab_vars_get_int(const SmiExpr* e, int primed, int unprime, int deref, int objects_only,
                           int kind, int object_mask, int mode_mask, int speed_mask,
                           smi_expr_list list) {
  if (kind != SE_VARS_EXPRESSIONS && kind != SE_VARS_OBJECTS && kind != SE_VARS_TEXTS)
    smi_expr_error(-4, "%s: unknown return type specification" "\n\n", "se_symtab_vars_get_int");
  vars_rec(e, primed, unprime, deref, objects_only, kind, object_mask, mode_mask, speed_mask,
           list);
  return list_length(list);
}

smi_expr_list se_symtab_vars_get_list(const SmiExpr* e, int primed, int unprime, int deref,
                                      int objects_only, int kind, int object_mask, int mode_mask,
                                      int speed_mask) {
  // Each kind needs callbacks that fit its elements. Expressions and texts are heap copies and get
  // a free function, whereas objects belong to the symbol table and get none.
  list_t list;
  switch (kind) {
    case SE_VARS_EXPRESSIONS:
      list = list_new(LISTLIB_LIST);
      list_setCompare(list, expr_compare, COMPARE_INDUCES_ORDER);
      list_setFree(list, expr_free);
      list_setCopy(list, expr_copy);
      break;
    case SE_VARS_OBJECTS:
      list = list_new(LISTLIB_LIST);
      list_setCompare(list, object_compare, COMPARE_INDUCES_NO_ORDER);
      list_setCopy(list, object_copy);
      break;
    case SE_VARS_TEXTS:
      list = list_new(LISTLIB_LIST);
      list_setCompare(list, text_compare, COMPARE_INDUCES_ORDER);
      list_setFree(list, text_free);
      list_setCopy(list, text_copy);
      break;
    default:
      smi_expr_error(-4, "\n%s: unknown return type specification" "\n\n", "se_symtab_vars_get_list");
  }
  se_symtab_vars_get_int(e, primed, unprime, deref, objects_only, kind, object_mask, mode_mask,
                         speed_mask, list);
  return list;
}

smi_expr_list se_symtab_vars_get(const SmiExpr* e, int primed, int deref, int kind,
                                 int object_mask, int mode_mask, int speed_mask) {
  // Passes unprime as 0 and objects_only as 1: primes are kept and identifiers without a symbol
  // table object are left out.
  return se_symtab_vars_get_list(e, primed, 0, deref, 1, kind, object_mask, mode_mask, speed_mask);
}

smi_expr_list se_symtab_vars_get_unprimed(const SmiExpr* e, int primed, int deref, int kind,
                                          int object_mask, int mode_mask, int speed_mask) {
  return se_symtab_vars_get_list(e, primed, 1, deref, 1, kind, object_mask, mode_mask, speed_mask);
}

namespace {

int mode_mask_of_class(int mode_class) {
  // A positive class selects inputs only, zero all ten mode bits and a negative one those ten bits
  // without the input bit.
  if (mode_class > 0) return SYMLIB_MODE_INPUT;
  if (mode_class == 0) return 1023;
  return 1023 & ~SYMLIB_MODE_INPUT;
}

}  // namespace

smi_expr_list se_symtab_var_names_get(const SmiExpr* e, int primed, int mode_class) {
  // Names are taken after dereferencing, so a variable reached through a reference is listed under
  // the object it refers to.
  return se_symtab_vars_get_list(e, primed, 0, 1, 1, SE_VARS_TEXTS, 15,
                                 mode_mask_of_class(mode_class), 3);
}

smi_expr_list se_symtab_var_names_get_unprimed(const SmiExpr* e, int primed, int mode_class) {
  return se_symtab_vars_get_list(e, primed, 1, 1, 1, SE_VARS_TEXTS, 15,
                                 mode_mask_of_class(mode_class), 3);
}

int se_list_exists(smi_expr_list list, int (*predicate)(void* element)) {
  for (list_iterator_t it = list_first(list); it; it = it_next_FI(it)) {
    if (predicate(it_value_NC(it))) {
      // Leaving the loop early skips the it_next_FI step, so the iterator has to be released by
      // hand here.
      it_free(it);
      return 1;
    }
  }
  return 0;
}
