// smitools: reports, settings and the expansion of symbolic indexes and array comparisons in
// SMI expressions. The code-block walks are in smitools_codeblock.cpp.
#include "smitools.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "smi_expr_expand.h"
#include "smi_expr_simplify.h"
#include "smitools_internal.h"
#include "symlib.h"

namespace {

// Rewrites expression trees so that array accesses with symbolic indexes and comparisons of whole
// arrays become conditions on single elements, and supplies the reports, settings and small
// helpers that the block walks share. The loop in smi_expr_expand_conditions_in_place alternates
// two steps until neither finds work: one splits the first symbolic index into a disjunction over
// the array bounds, the other breaks a comparison into elements obtained from
// smi_expr_expand_to_elements. New trees belong to the caller, and a null result from a condition
// step means that the input stands as it was. The settings are plain globals shared by the whole
// process.
int g_verbosity = 1;
// While this is set, smitools_fopen does not return from a failed open, so callers need a null
// check only where it may be cleared.
bool g_file_errors_fatal = true;

void vreport(FILE* f, const char* format, va_list ap) { smi_expr_vfprintf(f, format, ap); }

// Common end of the smitools_error functions. The code goes to exit, so on POSIX a parent sees
// only its low eight bits: -3 arrives as 253 and -2 as 254.
[[noreturn]] void finish(int code) {
  fputs("\n\nExiting!\n\n", stderr);
  fflush(stderr);
  exit(code);
}

// Elements are taken as null-terminated strings; a null element must not reach strcmp.
int text_compare(listlib_elem a, listlib_elem b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}
void text_free(listlib_elem a) { free(a); }
// The copy comes from strdup, which pairs with the free in text_free. Running out of memory ends
// the process, so a null copy is not returned.
listlib_elem text_copy(listlib_elem a) {
  char* c = strdup(static_cast<const char*>(a));
  if (!c) smitools_error_memory("%s: not enough memory!\n", "smitools_text_list_new");
  return c;
}

}  // namespace

// =============================================================================================
// Reports and settings

void smitools_error_arguments(const char* format, ...) {
  // Flushing stdout first keeps earlier normal output ahead of the error text when both streams go
  // to the same place. The other error functions do the same.
  fflush(stdout);
  fputs("\n", stderr);
  va_list ap;
  va_start(ap, format);
  vreport(stderr, format, ap);
  va_end(ap);
  fputs("\nSMITOOLS ERROR: argument(s) malformed\n", stderr);
  finish(-3);
}

void smitools_error(int code, const char* format, ...) {
  fflush(stdout);
  fputs("\n\nSMITOOLS ERROR: ", stderr);
  va_list ap;
  va_start(ap, format);
  vreport(stderr, format, ap);
  va_end(ap);
  finish(code);
}

void smitools_error_memory(const char* format, ...) {
  fflush(stdout);
  va_list ap;
  va_start(ap, format);
  vreport(stderr, format, ap);
  va_end(ap);
  fputs("\n\nSMITOOLS ERROR: memory allocation_error\n", stderr);
  finish(-2);
}

void smitools_warning(const char* format, ...) {
  // Level 0 is the one that silences warnings; the initial level 1 prints them but neither info
  // nor debug messages.
  if (g_verbosity < 1) return;
  fputs("\nSMITOOLS WARNING: ", stderr);
  va_list ap;
  va_start(ap, format);
  vreport(stderr, format, ap);
  va_end(ap);
  fputs("\n", stderr);
  fflush(stderr);
}

void smitools_info(const char* format, ...) {
  if (g_verbosity < 2) return;
  va_list ap;
  va_start(ap, format);
  vreport(stdout, format, ap);
  va_end(ap);
  fflush(stdout);
}

void smitools_debug(const char* format, ...) {
  if (g_verbosity < 3) return;
  va_list ap;
  va_start(ap, format);
  vreport(stdout, format, ap);
  va_end(ap);
  fflush(stdout);
}

void smitools_verbosity_set(int level) {
  // smitools_error does not return, so a level above 3 is never stored.
  if (level > 3) smitools_error(-4, "Unknown verbosity level.");
  g_verbosity = level;
}

int smitools_verbosity_get(void) { return g_verbosity; }
void smitools_file_errors_fatal_on(void) { g_file_errors_fatal = true; }
void smitools_file_errors_fatal_off(void) { g_file_errors_fatal = false; }
int smitools_file_errors_fatal_get(void) { return g_file_errors_fatal ? 1 : 0; }

FILE* smitools_fopen(const char* name, const char* mode) {
  if (!name || !mode) smitools_error_arguments("(%s)", "smitools_fopen");
  FILE* f = fopen(name, mode);
  if (!f) {
    // With the switch set this call ends the process; the warning below and the null return are
    // reached only with the switch cleared.
    if (g_file_errors_fatal) smitools_error(-6, "unable to open file \"%s\"\n\n", name);
    smitools_warning("unable to open file \"%s\"\n\n", name);
  }
  return f;
}

list_t smitools_text_list_new(void) {
  // The list and the set share the same three callbacks, so their elements must be
  // malloc-allocated texts: text_free passes them to free.
  list_t l = list_new(LISTLIB_LIST);
  list_setCompare(l, text_compare, COMPARE_INDUCES_ORDER);
  list_setFree(l, text_free);
  list_setCopy(l, text_copy);
  return l;
}

set_t smitools_text_set_new(void) {
  set_t s = set_new();
  set_setCompare(s, text_compare, COMPARE_INDUCES_ORDER);
  set_setFree(s, text_free);
  set_setCopy(s, text_copy);
  return s;
}

SmiExpr* smitools_binary_join(SmiExpr* left, int type, SmiExpr* right) {
  return smi_expr_binary_join(left, type, right);
}

// =============================================================================================
// Helpers shared with the code-block walks

namespace smitools_detail {

// Formats in two passes: the first vsnprintf only measures, the second writes into a string of
// that length. A formatting error in the first pass gives a negative length and is treated as
// length 0.
std::string format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // vsnprintf uses up its va_list, so the second pass needs its own copy, taken before the first
  // pass runs.
  va_copy(ap2, ap);
  int n = vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
  // The size includes one more place for the terminating null, which lands on the string's own
  // terminator.
  vsnprintf(s.data(), s.size() + 1, fmt, ap2);
  va_end(ap2);
  return s;
}

std::string text(const SmiExpr* e) {
  char* t = smi_expr_to_string(e);
  // A null text becomes an empty string, as std::string cannot be built from null; free accepts
  // null as well.
  std::string s = t ? t : "";
  free(t);
  return s;
}

SmiExpr* parse(const std::string& text, int mode, symlib_symtab* symtab) {
  // Mode 1 is used only together with a symbol table; without one the call falls back to mode 2,
  // the mode the range checks are parsed in.
  if (mode == 1 && !symtab) mode = 2;
  return smi_expr_parse(text.c_str(), mode, symtab);
}

// Frees the trees up to the null entry and then the array. Use it only while the list still owns
// its trees; where they have moved into a result, as in smi_expr_expand_index_condition, the array
// alone is freed.
void free_list(SmiExpr** list) {
  if (!list) return;
  for (SmiExpr** p = list; *p; ++p) smi_expr_free(*p);
  free(list);
}

// A range check parsed without a symbol table and simplified: 1 trivially false, else 0.
bool check_is_false(const std::string& check) {
  SmiExpr* c = smi_expr_parse(check.c_str(), 2, nullptr);
  // A check that cannot be parsed counts as undecided, so callers keep the element together with
  // its guard instead of dropping it.
  if (!c) return false;
  c = smi_expr_simplify(c);
  bool f = c && smi_expr_is_false(c);
  smi_expr_free(c);
  return f;
}

// Not the opposite of check_is_false: for an undecided check such as s<=1 both return false. A
// caller may drop the guard only when this one returns true.
bool check_is_true(const std::string& check) {
  SmiExpr* c = smi_expr_parse(check.c_str(), 2, nullptr);
  if (!c) return false;
  c = smi_expr_simplify(c);
  bool t = c && smi_expr_is_true(c);
  smi_expr_free(c);
  return t;
}

// Right-hand sides that an array is compared with or assigned element by element.
bool scalar_operand(const SmiExpr* e) {
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_ENUM_COMPONENT:
    case SMI_EXPR_INTEGER:
    case SMI_EXPR_STRING:
    case SMI_EXPR_FLOAT:
    case SMI_EXPR_UPLUS:
    case SMI_EXPR_UMINUS:
      return true;
    default:
      return false;
  }
}

// "s+k <= e" (or "s-k >= e" for downto) for a slice's range.
std::string slice_check(const SmiExpr* range, int k) {
  bool down = smi_expr_range_dir_get(range) != 0;
  return format("%s%s%d %s %s", text(range->left).c_str(), down ? "-" : "+", k, down ? ">=" : "<=",
                text(range->right).c_str());
}

// "s<=k and k<=e" (">=" for downto): array index k lies in the slice.
std::string index_in_slice(const SmiExpr* range, int k) {
  const char* rel = smi_expr_range_dir_get(range) != 0 ? ">=" : "<=";
  return format("%s%s%d and %d%s%s", text(range->left).c_str(), rel, k, k, rel, text(range->right).c_str());
}

}  // namespace smitools_detail

using namespace smitools_detail;

// =============================================================================================
// Symbolic indexes

namespace {

inline int T(const SmiExpr* e) { return smi_expr_type_get(e); }

// Bit arrays count too, since they can be indexed; smi_expr_expand_to_elements in contrast leaves
// a bit array whole.
bool is_array_type(symlib_object* o) {
  if (!o) return false;
  symlib_object* d = symlib_object_deref(o);
  if (symlib_object_class_get(d) != SYMLIB_CLASS_TYPE_DEFINITION) return false;
  int t = symlib_object_type_get(d);
  return t == SYMLIB_TYPE_ARRAY || t == SYMLIB_TYPE_BIT_ARRAY;
}

// The first INDEX with a non-constant index, node first, then left, middle, right; `owner` is
// the object of the nearest identifier-like or select node above. An explicit stack: a path
// condition is a chain of as many conjunctions as it has conditions.
SmiExpr* find_symbolic_index(SmiExpr* root, symlib_object* owner, bool owner_seen, symlib_object** found_owner,
                             bool* found_seen) {
  struct Item {
    SmiExpr* e;
    symlib_object* owner;
    bool owner_seen;
  };
  std::vector<Item> stack;
  if (root) stack.push_back({root, owner, owner_seen});
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    SmiExpr* e = item.e;
    int t = T(e);
    if (t == SMI_EXPR_IDENTIFIER || t == SMI_EXPR_PRIMED_IDENTIFIER || t == SMI_EXPR_ENUM_COMPONENT ||
        t == SMI_EXPR_SELECT) {
      // The owner is replaced only in this item and passed on to its children, so siblings keep
      // the one from above. It may be null even though it was seen, which the caller tests
      // separately.
      item.owner = smi_expr_obj_get(e);
      item.owner_seen = true;
    }
    // The node is tested before its children, so in a[b[i]] the access to a is found first, with
    // b[i] as its index. The inner access is left for a later pass.
    if (t == SMI_EXPR_INDEX && e->right && !smi_expr_is_const(e->right)) {
      *found_owner = item.owner;
      *found_seen = item.owner_seen;
      return e;
    }
    // Pushed in reverse, so that the left child is popped and searched first.
    for (SmiExpr* c : {e->right, e->middle, e->left}) {
      if (c) stack.push_back({c, item.owner, item.owner_seen});
    }
  }
  return nullptr;
}

}  // namespace

// Finds the index, works out the bounds of the array it selects from, and copies the whole tree
// once per value. The tree is changed for a moment while copying but is the same again on return.
// Each output pointer may be null, and the returned INDEX node lives inside the given tree, so it
// must be used before that tree is freed.
int smi_expr_expand_index_to_list(SmiExpr* tree, SmiExpr*** instances, int* lo, int* hi, SmiExpr** index,
                                  symlib_object** array) {
  if (!tree) return 0;
  symlib_object* owner = nullptr;
  bool seen = false;
  SmiExpr* idx = find_symbolic_index(tree, nullptr, false, &owner, &seen);
  if (!idx) return 0;
  if (!seen || !owner) {
    fflush(stdout);
    fprintf(stderr, "smi_expr_expand_index_to_list: index without array variable.\n%s\n", text(tree).c_str());
    fflush(stderr);
    exit(42);
  }
  // The index step knows the array type it indexes; this also holds for the inner index of a
  // multi-dimensional array, whose bounds differ from those of the variable's own type.
  symlib_object* arr = smi_expr_obj_get(idx);
  // When the INDEX node carries no array type, the type references are followed from the owner
  // until an array type turns up; running out of references is fatal.
  if (!is_array_type(arr)) {
    arr = owner;
    while (arr && !is_array_type(arr)) arr = symlib_object_type_reference_get(symlib_object_deref(arr));
    if (!arr) {
      fflush(stdout);
      fprintf(stderr, "smi_expr_expand_index_to_list: index of a variable without array type.\n%s\n",
              text(tree).c_str());
      fflush(stderr);
      exit(42);
    }
  }
  arr = symlib_object_deref(arr);
  int l = symlib_object_array_left_bound_get(arr);
  int r = symlib_object_array_right_bound_get(arr);
  // Bounds may be declared in either direction: an array 3..0 gives low = 0 and high = 3, hence
  // four instances.
  int low = l < r ? l : r;
  int high = l < r ? r : l;
  if (instances) {
    // Counted in long, so that where long is wider than int, bounds that lie far apart do not
    // overflow the subtraction. One more slot holds the null end.
    size_t n = static_cast<size_t>(static_cast<long>(high) - low + 1);
    auto* list = static_cast<SmiExpr**>(malloc((n + 1) * sizeof(SmiExpr*)));
    if (!list) smitools_error_memory("%s: not enough memory!\n", "smi_expr_expand_index_to_list");
    SmiExpr* saved = idx->right;
    SmiExpr* k_node = smi_expr_new_integer(0);
    // One integer node stands in for the index while the tree is copied, so each copy carries the
    // value set just before it.
    idx->right = k_node;
    for (size_t k = 0; k < n; ++k) {
      smi_expr_val_set(k_node, static_cast<int>(low + static_cast<long>(k)));
      list[k] = smi_expr_copy(tree);
    }
    idx->right = saved;
    smi_expr_free(k_node);
    list[n] = nullptr;
    *instances = list;
  }
  if (lo) *lo = low;
  if (hi) *hi = high;
  if (index) *index = idx;
  if (array) *array = owner;
  return 1;
}

// Builds one term per index value and joins them with OR. For a[i] = i with bounds 0..1 the result
// is (((i = 0) and (a[0] = 0)) or ((i = 1) and (a[1] = 1))), up to parentheses. Only the first
// symbolic index is handled, so callers repeat the call until it returns null.
SmiExpr* smi_expr_expand_index_condition(const SmiExpr* f, symlib_symtab* symtab) {
  if (!f) return nullptr;
  // Most conditions have no symbolic index: look before copying (the search only reads).
  symlib_object* owner = nullptr;
  bool seen = false;
  if (!find_symbolic_index(const_cast<SmiExpr*>(f), nullptr, false, &owner, &seen)) return nullptr;
  SmiExpr* work = smi_expr_copy(f);
  SmiExpr** inst = nullptr;
  int lo = 0, hi = -1;
  SmiExpr* idx = nullptr;
  if (!smi_expr_expand_index_to_list(work, &inst, &lo, &hi, &idx, nullptr)) {
    smi_expr_free(work);
    return nullptr;
  }
  // Copied because the INDEX node belongs to work, and because the index text is needed for each
  // term.
  SmiExpr* pattern = smi_expr_copy(idx->right);
  std::string idx_text = text(pattern);
  SmiExpr* result = nullptr;
  SmiExpr* k_node = smi_expr_new_integer(0);
  for (int j = 0; inst[j]; ++j) {
    int k = lo + j;
    smi_expr_val_set(k_node, k);
    SmiExpr* instance = inst[j];
    // Under the condition i = k, the other occurrences of the same index expression can be
    // replaced by k too. A second access such as b[i] thereby becomes constant in the same step.
    smi_expr_subexpr_subst(&instance, pattern, k_node);
    SmiExpr* cond = parse(format("(%s = %d)", idx_text.c_str(), k), 1, symtab);
    // If the text does not parse, the same comparison is built directly from nodes, so no index
    // value loses its condition.
    if (!cond) cond = smi_expr_parentheses_wrap(smi_expr_new_binary(SMI_EXPR_EQU, smi_expr_copy(pattern), smi_expr_new_integer(k)));
    SmiExpr* term = smi_expr_binary_parenthesized(cond, SMI_EXPR_AND, smi_expr_parentheses_wrap(instance));
    result = smi_expr_binary_join(result, SMI_EXPR_OR, term);
  }
  // Only the array is freed: the instances have become part of the result.
  free(inst);
  smi_expr_free(k_node);
  smi_expr_free(pattern);
  smi_expr_free(work);
  return result ? smi_expr_parentheses_wrap(result) : smi_expr_false_new();
}

// =============================================================================================
// Elements of arrays, slices, records and compounds

SmiExpr** smi_expr_expand_to_elements(const SmiExpr* tree, symlib_object** object, const SmiExpr** range,
                                      int* lo, int* hi, int* count) {
  symlib_object* obj_dummy;
  const SmiExpr* range_dummy;
  int lo_dummy, hi_dummy, count_dummy;
  // Redirecting null outputs to local dummies lets the code below, including the recursive calls,
  // write them without further tests.
  if (!object) object = &obj_dummy;
  if (!range) range = &range_dummy;
  if (!lo) lo = &lo_dummy;
  if (!hi) hi = &hi_dummy;
  if (!count) count = &count_dummy;
  *object = nullptr;
  *range = nullptr;
  *count = 0;
  if (!tree) return nullptr;
  switch (T(tree)) {
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_ENUM_COMPONENT: {
      symlib_object* type = nullptr;
      SmiExpr* rng = nullptr;
      int cls = smi_expr_var_type_get(tree, &type, &rng);
      switch (cls) {
        case SMI_EXPR_VAR_TYPE_ARRAY: {
          *object = type;
          int l = symlib_object_array_left_bound_get(type);
          int r = symlib_object_array_right_bound_get(type);
          *lo = l < r ? l : r;
          *hi = l < r ? r : l;
          // A whole array without a slice needs no guards, so its range stays null, and callers
          // use that to tell the two cases apart.
          if (!rng) return smi_expr_expand_array(tree, type, count);
          *range = rng;
          // A slice yields as many elements as the whole array has, since its own ends may be
          // symbolic. For a[s..e] in an array 0..3 these are a[s], a[s+1], a[s+2] and a[s+3];
          // callers use slice_check to guard or drop those past e.
          int n = *hi - *lo + 1;
          bool down = smi_expr_range_dir_get(rng) != 0;
          SmiExpr* base = smi_expr_var_range_strip(tree);
          auto* list = static_cast<SmiExpr**>(malloc((static_cast<size_t>(n) + 1) * sizeof(SmiExpr*)));
          if (!list) smitools_error_memory("%s: not enough memory!\n", "smi_expr_expand_to_elements");
          for (int k = 0; k < n; ++k) {
            SmiExpr* index = smi_expr_copy(rng->left);
            // Offset 0 keeps the plain start expression, so the first element reads a[s] and not
            // a[s+0].
            if (k > 0)
              index = smi_expr_new_binary(down ? SMI_EXPR_SUB : SMI_EXPR_ADD, index, smi_expr_new_integer(k));
            list[k] = smi_expr_var_index_append_expr(base, index);
          }
          list[n] = nullptr;
          smi_expr_free(base);
          *count = n;
          return list;
        }
        case SMI_EXPR_VAR_TYPE_RECORD:
        case SMI_EXPR_VAR_TYPE_UNION: {
          *object = type;
          SmiExpr** list = smi_expr_expand_record(tree, type, count);
          *lo = 1;
          *hi = *count;
          return list;
        }
        case SMI_EXPR_VAR_TYPE_QUEUE:
        case SMI_EXPR_VAR_TYPE_UNBOUNDED_SCALAR:
        case SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR:
        case SMI_EXPR_VAR_TYPE_NONE:
        case SMI_EXPR_VAR_TYPE_BIT_ARRAY:
          return nullptr;
        default:
          fflush(stdout);
          fputs("ERROR\n", stderr);
          fflush(stderr);
          exit(142);
      }
    }
    case SMI_EXPR_COMPOUND: {
      std::vector<SmiExpr*> v;
      // A compound is a chain through left with one element in each right; the elements are
      // copied, as the list must own its trees.
      for (const SmiExpr* c = tree; c; c = c->left) v.push_back(smi_expr_copy(c->right));
      auto* list = static_cast<SmiExpr**>(malloc((v.size() + 1) * sizeof(SmiExpr*)));
      if (!list) smitools_error_memory("%s: not enough memory!\n", "smi_expr_expand_to_elements");
      for (size_t k = 0; k < v.size(); ++k) list[k] = v[k];
      list[v.size()] = nullptr;
      *count = static_cast<int>(v.size());
      *lo = 0;
      *hi = *count - 1;
      return list;
    }
    case SMI_EXPR_ASL:
    case SMI_EXPR_ASR: {
      SmiExpr** ops = smi_expr_expand_to_elements(tree->left, object, range, lo, hi, count);
      if (!ops || *count == 0) return ops;
      int n = *count;
      if (T(tree) == SMI_EXPR_ASL) {
        // The element shifted out is freed and a 0 fills the gap. With elements p, q, r the left
        // shift gives 0, p, q.
        smi_expr_free(ops[n - 1]);
        for (int k = n - 1; k > 0; --k) ops[k] = ops[k - 1];
        ops[0] = smi_expr_new_integer(0);
      } else {
        // The mirror case: p, q, r becomes q, r, 0. The count stays the same in both directions,
        // so the pairing with the other side still works.
        smi_expr_free(ops[0]);
        for (int k = 0; k + 1 < n; ++k) ops[k] = ops[k + 1];
        ops[n - 1] = smi_expr_new_integer(0);
      }
      return ops;
    }
    case SMI_EXPR_PARENTHESES:
      return smi_expr_expand_to_elements(tree->left, object, range, lo, hi, count);
    default:
      return nullptr;
  }
}

// =============================================================================================
// Array comparisons

SmiExpr* smi_expr_expand_range_cond(const SmiExpr* cond, symlib_symtab* symtab) {
  if (!cond || (T(cond) != SMI_EXPR_EQU && T(cond) != SMI_EXPR_NEQ)) return nullptr;
  const SmiExpr* a = cond->left;
  const SmiExpr* b = cond->right;
  symlib_object *oa, *ob;
  const SmiExpr *ra, *rb;
  int loa, hia, ca, lob, hib, cb;
  SmiExpr** L = smi_expr_expand_to_elements(a, &oa, &ra, &loa, &hia, &ca);
  SmiExpr** R = smi_expr_expand_to_elements(b, &ob, &rb, &lob, &hib, &cb);
  if (!L && !R) return nullptr;
  // Only the right side has elements, so everything about the sides is swapped; below, a is the
  // array and L its list. Equality and inequality do not depend on the order.
  if (!L) {
    std::swap(a, b);
    std::swap(L, R);
    std::swap(oa, ob);
    std::swap(ra, rb);
    std::swap(loa, lob);
    std::swap(hia, hib);
    std::swap(ca, cb);
  }
  const bool equ = T(cond) == SMI_EXPR_EQU;
  const int rel = equ ? SMI_EXPR_EQU : SMI_EXPR_NEQ;
  const int join = equ ? SMI_EXPR_AND : SMI_EXPR_OR;
  const char* rel_text = equ ? "=" : "/=";
  SmiExpr* joined = nullptr;
  if (R) {
    if (ra && rb) {
      for (int k = 0; k <= hia - loa && k < ca && k < cb; ++k) {
        std::string check = "(" + slice_check(ra, k) + " and " + slice_check(rb, k) + ")";
        // An offset that is surely past the end of either slice gives no term; this is how the
        // surplus elements of the lists are dropped.
        if (check_is_false(check)) continue;
        std::string t = format("%s -> (%s%s%s)", check.c_str(), text(L[k]).c_str(), rel_text, text(R[k]).c_str());
        SmiExpr* e = parse(t, 1, symtab);
        if (!e)
          e = smi_expr_new_binary(SMI_EXPR_IMP, smi_expr_parse(check.c_str(), 2, nullptr),
                                  smi_expr_binary_parenthesized(smi_expr_copy(L[k]), rel, smi_expr_copy(R[k])));
        joined = smi_expr_binary_join(joined, join, e);
      }
    } else {
      // Stops at the shorter list when the two counts differ.
      for (int k = 0; k < ca && k < cb; ++k)
        joined = smi_expr_binary_join(joined, join,
                                      smi_expr_binary_parenthesized(smi_expr_copy(L[k]), rel, smi_expr_copy(R[k])));
    }
  } else if (!scalar_operand(b)) {
    smitools_warning("smi_expr_expand_range_cond: unexpected expression on right hand side of condition "
                     "(may be swapped)\n%s\n  Try to continue.\n",
                     text(cond).c_str());
    free_list(L);
    // Null reports the comparison as unchanged, so the repeating callers come to an end instead of
    // trying it again.
    return nullptr;
  } else if (!ra) {
    for (int k = 0; k < ca; ++k)
      joined = smi_expr_binary_join(joined, join,
                                    smi_expr_binary_parenthesized(smi_expr_copy(L[k]), rel, smi_expr_copy(b)));
  } else {
    // A slice compared with a scalar: each array index k in the slice pairs with the element a[k].
    SmiExpr* base = smi_expr_var_range_strip(a);
    // Walks the real array indexes instead of the slice offsets, so each element has a constant
    // index. For a[1..2] = 0 with bounds 0..2, k = 0 gives "1<=0 and 0<=2" and is skipped, while k
    // = 1 and k = 2 each give a term.
    for (int k = loa; k <= hia; ++k) {
      std::string check = "(" + index_in_slice(ra, k) + ")";
      if (check_is_false(check)) continue;
      SmiExpr* el = smi_expr_var_index_append(base, k);
      std::string t = format("%s->(%s%s%s)", check.c_str(), text(el).c_str(), rel_text, text(b).c_str());
      SmiExpr* e = parse(t, 1, symtab);
      if (!e)
        e = smi_expr_new_binary(SMI_EXPR_IMP, smi_expr_parse(check.c_str(), 2, nullptr),
                                smi_expr_binary_parenthesized(smi_expr_copy(el), rel, smi_expr_copy(b)));
      smi_expr_free(el);
      joined = smi_expr_binary_join(joined, join, e);
    }
    smi_expr_free(base);
  }
  free_list(L);
  free_list(R);
  // No term is left, as for an empty slice: an equality over no elements holds and an inequality
  // does not.
  if (!joined) joined = equ ? smi_expr_true_new() : smi_expr_false_new();
  return smi_expr_parentheses_wrap(joined);
}

// Node first, then left, middle and right, with an explicit stack: a path condition is a chain of
// as many conjunctions as it has conditions. A replaced comparison is not walked again.
int smi_expr_expand_range_conds(SmiExpr** place, symlib_symtab* symtab) {
  if (!place || !*place) return 0;
  int changed = 0;
  // Holds the addresses of child pointers, not nodes, so a replacement can be written straight
  // into the parent or into the caller's own pointer.
  std::vector<SmiExpr**> stack{place};
  while (!stack.empty()) {
    SmiExpr** at = stack.back();
    stack.pop_back();
    SmiExpr* e = *at;
    if (T(e) == SMI_EXPR_EQU || T(e) == SMI_EXPR_NEQ) {
      if (SmiExpr* r = smi_expr_expand_range_cond(e, symtab)) {
        // The old node is freed and its children are not pushed, so no address on the stack points
        // into freed memory.
        smi_expr_free(e);
        *at = r;
        changed = 1;
        continue;
      }
    }
    for (SmiExpr** c : {&e->right, &e->middle, &e->left}) {
      if (*c) stack.push_back(c);
    }
  }
  return changed;
}

int smi_expr_expand_conditions_in_place(SmiExpr** place, symlib_symtab* symtab) {
  if (!place || !*place) return 0;
  // A reference to the caller's pointer, so replacing the root is seen by the caller at once.
  SmiExpr*& work = *place;
  int changed = 0;
  // One pass is not enough: the index step takes one index at a time, and pairing slices creates
  // elements such as a[s+1] whose index is symbolic again. The loop ends with the first pass that
  // changes nothing.
  for (;;) {
    bool pass = false;
    if (SmiExpr* r = smi_expr_expand_index_condition(work, symtab)) {
      smi_expr_free(work);
      work = r;
      pass = true;
    }
    // A root that is itself a comparison is handled as a whole in the other branch; for other
    // roots the three children are searched.
    if (T(work) != SMI_EXPR_EQU && T(work) != SMI_EXPR_NEQ) {
      if (smi_expr_expand_range_conds(&work->left, symtab)) pass = true;
      if (smi_expr_expand_range_conds(&work->middle, symtab)) pass = true;
      if (smi_expr_expand_range_conds(&work->right, symtab)) pass = true;
    } else if (SmiExpr* r = smi_expr_expand_range_cond(work, symtab)) {
      smi_expr_free(work);
      work = r;
      pass = true;
    }
    if (!pass) break;
    changed = 1;
  }
  return changed;
}

SmiExpr* smi_expr_expand_conditions(const SmiExpr* e, symlib_symtab* symtab) {
  if (!e) return nullptr;
  SmiExpr* work = smi_expr_copy(e);
  // Works on a copy and passes it on only if something changed; otherwise the copy is freed, and
  // null tells the caller to keep using its own tree.
  if (smi_expr_expand_conditions_in_place(&work, symtab)) return work;
  smi_expr_free(work);
  return nullptr;
}
