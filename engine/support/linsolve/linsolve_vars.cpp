// linsolve: reports, variable entries and the variable table, the unsupported-construct check,
// collecting variables, and reading a relation into coefficients.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "linsolve.h"
#include "linsolve_internal.h"
#include "smi_expr_simplify.h"
#include "symlib.h"

namespace linsolve_detail {

// Builds and queries a sorted table of the variables found in expression trees, and turns a linear
// relation into coefficients stored in that table. An identifier node is typed through its symbol
// object and access path, becomes an entry, and is inserted in order; its 1-based position may
// then be written into the node as a link, which later lookups use before they search. Insertions
// shift positions, so links hold only once the table has stopped growing. Reading a relation
// resets the coefficients of the shared entries and adds each term to its variable, with constants
// gathered in the last entry. Recoverable errors are printed to stderr and reported through the
// return value, while fatal() ends the process.
void runtime_error(const std::string& text) {
  std::fprintf(stderr, "linsolve run-time error: %s.\n", text.c_str());
  std::fflush(stderr);
}

// Flushes stdout first so that output already produced comes out ahead of the message. It does not
// return, so callers need no recovery path after it.
void fatal(const char* text) {
  std::fflush(stdout);
  std::fprintf(stderr, "linsolve fatal error: %s.\n", text);
  std::fflush(stderr);
  std::exit(1);
}

namespace {

// The initial-value text of an identifier bound to a constant, else null.
const char* constant_text(const SmiExpr* e) {
  // Constants are judged by the text of their initial expression, not by evaluating it. Null means
  // "not a known constant" and covers a missing object, an object that is no variable definition,
  // and a variable of another mode.
  if (!is_identifier(e)) return nullptr;
  symlib_object* o = smi_expr_obj_get(e);
  if (o == nullptr) return nullptr;
  symlib_object* d = symlib_object_deref(o);
  if (d == nullptr || symlib_object_class_get(d) != SYMLIB_CLASS_VAR_DEFINITION) return nullptr;
  if (symlib_object_mode_get(d) != SYMLIB_MODE_CONSTANT) return nullptr;
  return symlib_object_initexpr_get_NC(d);
}

}  // namespace

// Not the complement of is_false: null, an ordinary variable and a constant whose text is neither
// "1" nor "0" give false in both. For numbers anything nonzero is true, so 5 is true, but a named
// constant must have exactly the text "1".
bool is_true(const SmiExpr* e) {
  if (e == nullptr) return false;
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_INTEGER:
      return smi_expr_val_get(e) != 0;
    case SMI_EXPR_FLOAT:
      return smi_expr_dbl_get(e) != 0.0;
    default: {
      const char* t = constant_text(e);
      return t != nullptr && std::strcmp(t, "1") == 0;
    }
  }
}

bool is_false(const SmiExpr* e) {
  if (e == nullptr) return false;
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_INTEGER:
      return smi_expr_val_get(e) == 0;
    case SMI_EXPR_FLOAT:
      return smi_expr_dbl_get(e) == 0.0;
    default: {
      const char* t = constant_text(e);
      return t != nullptr && std::strcmp(t, "0") == 0;
    }
  }
}

// The name is duplicated, so the node does not depend on the lifetime of the caller's string. No
// symbol object is set here, and entry_from_node relies on a missing object to recognise internal
// names.
SmiExpr* new_identifier(const char* name) {
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
  smi_expr_str_set(e, strdup(name));
  return e;
}

SmiExpr* new_binary(int type, SmiExpr* left, SmiExpr* right) {
  SmiExpr* e = smi_expr_new_node(type);
  smi_expr_left_set(e, left);
  smi_expr_right_set(e, right);
  return e;
}

SmiExpr* new_unary(int type, SmiExpr* operand) {
  SmiExpr* e = smi_expr_new_node(type);
  smi_expr_left_set(e, operand);
  return e;
}

// Returns false only when the identifier does not lead to a variable definition. A constant
// returns true with the type left at SYMLIB_TYPE_NONE, so callers must look at is_constant before
// the code. A true result can also carry SYMLIB_TYPE_NONE when the access path does not end in a
// usable type. The outputs are set before the first return and are therefore defined in every
// case.
bool variable_type(const SmiExpr* identifier, int* type_code, symlib_object** type_object, bool* is_constant) {
  *type_code = SYMLIB_TYPE_NONE;
  *type_object = nullptr;
  *is_constant = false;
  symlib_object* o = smi_expr_obj_get(identifier);
  if (o == nullptr) return false;
  symlib_object* var = symlib_object_deref(o);
  if (var == nullptr || symlib_object_class_get(var) != SYMLIB_CLASS_VAR_DEFINITION) return false;
  if (symlib_object_mode_get(var) == SYMLIB_MODE_CONSTANT) {
    *is_constant = true;
    return true;
  }
  symlib_object* type = symlib_object_type_reference_get(var);
  type = type != nullptr ? symlib_object_deref(type) : nullptr;
  int code = type != nullptr ? symlib_object_type_get(type) : SYMLIB_TYPE_NONE;
  // Follow the access path: an index step reaches the element type, a select step the
  // component's type; the bits of a bit array are bits.
  for (const SmiExpr* step = smi_expr_left_get(identifier); step != nullptr; step = smi_expr_left_get(step)) {
    int st = smi_expr_type_get(step);
    if (st == SMI_EXPR_INDEX && type != nullptr &&
        (code == SYMLIB_TYPE_ARRAY || code == SYMLIB_TYPE_UNBOUNDED_ARRAY)) {
      type = symlib_object_type_reference_get(type);
      type = type != nullptr ? symlib_object_deref(type) : nullptr;
      code = type != nullptr ? symlib_object_type_get(type) : SYMLIB_TYPE_NONE;
    } else if (st == SMI_EXPR_INDEX && code == SYMLIB_TYPE_BIT_ARRAY) {
      // A single bit has no type object of its own, so the type becomes null while the code stays
      // meaningful. A further index step on it falls into the last branch and yields no scalar.
      type = nullptr;
      code = SYMLIB_TYPE_BIT;
    } else if (st == SMI_EXPR_SELECT && smi_expr_obj_get(step) != nullptr) {
      symlib_object* component = symlib_object_deref(smi_expr_obj_get(step));
      // A select may refer to the component definition, which needs one more hop to reach the
      // component's type. Otherwise the object is dereferenced as the type itself.
      if (component != nullptr && symlib_object_class_get(component) == SYMLIB_CLASS_TYPE_DEFINITION &&
          symlib_object_type_get(component) == SYMLIB_TYPE_COMPONENT) {
        component = symlib_object_type_reference_get(component);
      }
      type = component != nullptr ? symlib_object_deref(component) : nullptr;
      code = type != nullptr ? symlib_object_type_get(type) : SYMLIB_TYPE_NONE;
    } else {
      // A range or a step that does not fit the type: no scalar.
      type = nullptr;
      code = SYMLIB_TYPE_NONE;
      break;
    }
  }
  *type_code = code;
  *type_object = type;
  return true;
}

// Makes an entry for a variable that has no symbol object; kind and bounds come from the caller
// because there is no type to derive them from.
std::unique_ptr<linsolve_var> internal_entry(const char* name, int kind, double lower, double upper) {
  auto v = std::make_unique<linsolve_var>();
  v->name = name;
  v->internal = 1;
  v->identifier = new_identifier(name);
  v->kind = kind;
  v->lower = lower;
  v->upper = upper;
  return v;
}

// A null result has two meanings, told apart by unsupported_type: -1 means the identifier is a
// constant and needs no entry, another value is the type code that cannot be handled. Callers that
// want to report errors must test the code and not the pointer.
std::unique_ptr<linsolve_var> entry_from_node(const SmiExpr* identifier, int* unsupported_type) {
  *unsupported_type = -1;
  char* text = smi_expr_to_string(identifier);
  std::string name = text != nullptr ? text : "";
  std::free(text);

  auto v = std::make_unique<linsolve_var>();
  v->primed = smi_expr_type_get(identifier) == SMI_EXPR_PRIMED_IDENTIFIER;
  // The prefix alone is not enough: a variable that has a symbol object is typed through that
  // object even if its name begins like an internal one.
  if (name.starts_with(kInternalPrefix) && smi_expr_obj_get(identifier) == nullptr) {
    v->internal = 1;
    if (name.starts_with(kIntPrefix)) {
      v->kind = LINSOLVE_KIND_UNBOUNDED_INTEGER;
      v->lower = kAuxLower;
      v->upper = kAuxUpper;
    } else if (name.starts_with(kRealPrefix)) {
      v->kind = LINSOLVE_KIND_REAL;
      v->lower = kAuxLower;
      v->upper = kAuxUpper;
    } else {
      v->kind = LINSOLVE_KIND_BIT;
    }
  } else {
    int code;
    symlib_object* type;
    bool constant;
    if (!variable_type(identifier, &code, &type, &constant)) {
      *unsupported_type = SYMLIB_TYPE_NONE;
      return nullptr;
    }
    if (constant) return nullptr;
    v->object = smi_expr_obj_get(identifier);
    switch (code) {
      case SYMLIB_TYPE_BIT:
        v->kind = LINSOLVE_KIND_BIT;
        v->upper = 1.0;
        break;
      case SYMLIB_TYPE_CONDITION:
        v->kind = LINSOLVE_KIND_CONDITION;
        v->upper = 1.0;
        break;
      case SYMLIB_TYPE_INTEGER:
        v->kind = LINSOLVE_KIND_INTEGER;
        v->lower = symlib_object_integer_lower_bound_get(type);
        v->upper = symlib_object_integer_upper_bound_get(type);
        break;
      case SYMLIB_TYPE_BIT_ARRAY: {
        // The bounds may run in either direction, hence the absolute difference. An array 7..0 has
        // 8 bits and gets the upper bound 2^8 - 1 = 255. The exponent is capped at 1000 so that
        // the result remains a finite double.
        long n = std::labs(static_cast<long>(symlib_object_array_left_bound_get(type)) -
                           symlib_object_array_right_bound_get(type)) + 1;
        v->kind = LINSOLVE_KIND_INTEGER;
        v->upper = std::ldexp(1.0, static_cast<int>(std::min(n, 1000L))) - 1.0;
        break;
      }
      case SYMLIB_TYPE_UNBOUNDED_INTEGER:
        v->kind = LINSOLVE_KIND_UNBOUNDED_INTEGER;
        v->lower = kAuxLower;
        v->upper = kAuxUpper;
        break;
      case SYMLIB_TYPE_ENUM:
        v->kind = LINSOLVE_KIND_ENUM;
        // Enumeration values are stored as 0-based positions, so three elements give an upper
        // bound of 2.
        v->upper = symlib_object_components_count_get(type) - 1;
        break;
      case SYMLIB_TYPE_REAL:
        v->kind = LINSOLVE_KIND_REAL;
        v->lower = kAuxLower;
        v->upper = kAuxUpper;
        break;
      default:
        *unsupported_type = code;
        return nullptr;
    }
    // The starting value must lie within the bounds. If zero is outside, the lower bound is taken:
    // 3..9 starts at 3, and -9..-3 starts at -9.
    if ((code == SYMLIB_TYPE_INTEGER || code == SYMLIB_TYPE_UNBOUNDED_INTEGER || code == SYMLIB_TYPE_REAL) &&
        !(v->lower <= 0.0 && 0.0 <= v->upper)) {
      v->value = v->lower;
    }
  }
  v->name = std::move(name);
  // The entry keeps its own copy, which its destructor frees, so the formula can be rewritten or
  // released independently. A link left in the copy could make linsolve_vartab_find return a
  // number that belongs to another state of the table.
  SmiExpr* copy = smi_expr_copy(identifier);
  // The entry's copy carries no link of the working formula.
  for (SmiExpr* n = copy; n != nullptr; n = smi_expr_left_get(n)) link_set(n, 0);
  v->identifier = copy;
  return v;
}

// Whole values within the 32-bit range become integer nodes, the rest floats: 3.0 gives the
// integer 3, while 2.5 and 3e9 stay floats. The range test has to precede the cast, which is
// undefined for values that int cannot hold.
SmiExpr* number_node(double value) {
  if (value == std::trunc(value) && value >= -2147483648.0 && value <= 2147483647.0) {
    return smi_expr_new_integer(static_cast<int>(value));
  }
  return smi_expr_new_float(value);
}

// Turns an entry's current value into a node suited to its kind. Reals stay floats even when
// whole, and enumerations become the element at that position. An enumeration position out of
// range, or a type that cannot be resolved, falls through to a plain number.
SmiExpr* value_node(const linsolve_var& v) {
  if (v.kind == LINSOLVE_KIND_REAL) return smi_expr_new_float(v.value);
  if (v.kind == LINSOLVE_KIND_ENUM && v.identifier != nullptr) {
    int code;
    symlib_object* type;
    bool constant;
    if (variable_type(v.identifier, &code, &type, &constant) && code == SYMLIB_TYPE_ENUM && type != nullptr) {
      long position = static_cast<long>(v.value);
      if (position >= 0 && position < symlib_object_components_count_get(type)) {
        SmiExpr* e = smi_expr_new_node(SMI_EXPR_ENUM_COMPONENT);
        smi_expr_obj_set(e, type->components[position]);
        return e;
      }
    }
  }
  // Kinds other than real drop the fraction towards zero, so 2.7 becomes 2. Values beyond the int
  // range are kept as whole floats.
  double t = std::trunc(v.value);
  if (t >= -2147483648.0 && t <= 2147483647.0) return smi_expr_new_integer(static_cast<int>(t));
  return smi_expr_new_float(t);
}

}  // namespace linsolve_detail

using namespace linsolve_detail;

// The entry owns its identifier node. Table entries are held by unique_ptr, so each node is freed
// once, together with its entry.
linsolve_var::~linsolve_var() { smi_expr_free(identifier); }

/* ---- Variable table ---- */

namespace {

// Name order: byte-wise, except that "_linsolve_eps" comes after every other name but
// "_linsolve_one", and "_linsolve_one" after every name.
int name_rank(const std::string& name) {
  if (name == kOneName) return 2;
  if (name == kEpsName) return 1;
  return 0;
}

// Entries without the internal flag come first, then the order goes by kind, special name, name
// and primed flag. The name rank counts only between entries with equal flag and kind. Kind being
// part of the key means that a name alone cannot locate an entry. linsolve_relation_read depends
// on this order to find the epsilon and constant entries in the last two places.
int entry_compare(const linsolve_var& a, const linsolve_var& b) {
  if (a.internal != b.internal) return a.internal < b.internal ? -1 : 1;
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  int ra = name_rank(a.name), rb = name_rank(b.name);
  if (ra != rb) return ra < rb ? -1 : 1;
  int c = a.name.compare(b.name);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.primed != b.primed) return a.primed < b.primed ? -1 : 1;
  return 0;
}

// Position of the first entry not before v (0-based), and whether it is equal.
std::size_t lower_bound(const linsolve_vartab* t, const linsolve_var& v, bool* found) {
  // Throughout the loop, entries before lo sort before v and entries from hi onwards do not. On an
  // empty table the result is 0 with found false, which is also the right place to insert.
  std::size_t lo = 0, hi = t->entries.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (entry_compare(*t->entries[mid], v) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  *found = lo < t->entries.size() && entry_compare(*t->entries[lo], v) == 0;
  return lo;
}

}  // namespace

linsolve_vartab* linsolve_vartab_new(void) { return new linsolve_vartab; }

void linsolve_vartab_free(linsolve_vartab* table) { delete table; }

int linsolve_vartab_count(const linsolve_vartab* table) {
  return table != nullptr ? static_cast<int>(table->entries.size()) : 0;
}

// Numbers start at 1, and 0 or a number past the end gives null. The 0 that linsolve_vartab_find
// returns for "not found" can thus be passed straight in.
linsolve_var* linsolve_vartab_entry(const linsolve_vartab* table, int number) {
  if (table == nullptr || number < 1 || number > static_cast<int>(table->entries.size())) return nullptr;
  return table->entries[number - 1].get();
}

// Takes ownership in both cases: if an equal entry exists, that one is kept, the new one is
// destroyed and the existing number is returned. A real insertion raises the numbers of all later
// entries by one, so numbers or links obtained earlier may no longer match. Pointers to entries
// stay valid, because only the owning pointers move inside the vector.
int linsolve_vartab_insert(linsolve_vartab* table, std::unique_ptr<linsolve_var> entry) {
  bool found;
  std::size_t pos = lower_bound(table, *entry, &found);
  if (!found) {
    try {
      table->entries.insert(table->entries.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
    } catch (const std::bad_alloc&) {
      fatal("allocation failure in var_vector()");
    }
  }
  return static_cast<int>(pos) + 1;
}

int linsolve_vartab_find(const linsolve_vartab* table, const SmiExpr* identifier) {
  if (table == nullptr || identifier == nullptr) return 0;
  // A link within range is taken as the answer without comparing names, which makes lookups cheap
  // but requires links to be set after the last insertion. A zero or out-of-range link leads to
  // the slow way: a temporary entry is built to obtain the full sort key and then searched for.
  int link = link_get(identifier);
  if (link >= 1 && link <= static_cast<int>(table->entries.size())) return link;
  int unsupported;
  std::unique_ptr<linsolve_var> key = entry_from_node(identifier, &unsupported);
  if (key == nullptr) return 0;
  bool found;
  std::size_t pos = lower_bound(table, *key, &found);
  return found ? static_cast<int>(pos) + 1 : 0;
}

/* ---- Expression lists ---- */

namespace {

int expr_list_compare(listlib_elem stored, listlib_elem sought) {
  // Tells only equal from unequal and never "less", which is why the list is registered with
  // COMPARE_INDUCES_NO_ORDER.
  return smi_expr_is_equal(static_cast<const SmiExpr*>(stored), static_cast<const SmiExpr*>(sought)) ? 0 : 1;
}
listlib_elem expr_list_copy(listlib_elem e) { return smi_expr_copy(static_cast<const SmiExpr*>(e)); }
void expr_list_free(listlib_elem e) { smi_expr_free(static_cast<SmiExpr*>(e)); }

}  // namespace

list_t linsolve_expr_list_new(int kind) {
  list_t l = list_new(kind);
  list_setCompare(l, expr_list_compare, COMPARE_INDUCES_NO_ORDER);
  list_setCopy(l, expr_list_copy);
  list_setFree(l, expr_list_free);
  return l;
}

/* ---- Unsupported constructs ---- */

namespace {

bool is_bitwise(int type) {
  // The range test relies on the binary bitwise operators having consecutive type codes from
  // SMI_EXPR_A_AND to SMI_EXPR_A_XNOR.
  return type == SMI_EXPR_A_NOT || (type >= SMI_EXPR_A_AND && type <= SMI_EXPR_A_XNOR);
}

// One walk for both checks: whether the tree holds a bitwise operator, and its first identifier
// (children first) of a type linsolve cannot handle. Plain identifiers are looked at once per
// variable (`checked`).
struct Unsupported {
  bool bitwise = false;
  const SmiExpr* identifier = nullptr;
  int type = -1;
  std::unordered_set<const symlib_object*> checked;
};

void find_unsupported_node(const SmiExpr* e, Unsupported& u) {
  if (is_bitwise(smi_expr_type_get(e))) {
    u.bitwise = true;
    return;
  }
  // After the first unsupported identifier no more are examined, but the walk goes on because a
  // bitwise operator found later takes precedence in the report.
  if (u.identifier != nullptr || !is_identifier(e)) return;
  // The insert both tests and records the object. Identifiers with an access path skip this
  // shortcut, since two paths into the same variable can end in different types.
  if (smi_expr_obj_get(e) != nullptr && smi_expr_left_get(e) == nullptr && !u.checked.insert(smi_expr_obj_get(e)).second) {
    return;
  }
  int unsupported;
  std::unique_ptr<linsolve_var> v = entry_from_node(e, &unsupported);
  // A negative code covers supported variables as well as constants, for which no entry is made.
  if (unsupported < 0) return;
  u.identifier = e;
  u.type = unsupported;
}

}  // namespace

// A bitwise operator anywhere is reported before an identifier of an unsupported type.
int linsolve_unsupported_check(const SmiExpr* formula) {
  Unsupported u;
  walk_post_order(formula, [&u](const SmiExpr* e) {
    find_unsupported_node(e, u);
    // The result turns false once a bitwise operator is seen, as nothing further in the tree can
    // change the report.
    return !u.bitwise;
  });
  if (u.bitwise) {
    runtime_error("bitwise logic operators are not supported");
    return 1;
  }
  if (u.identifier == nullptr) return 0;
  char* type_name = symlib_type_name(u.type);
  char* text = smi_expr_to_string(u.identifier);
  // One piece, with its own period and no line end.
  std::fprintf(stderr, "linsolve run-time error: type %s\xa0of identifier '%s' not supported.", type_name,
               text != nullptr ? text : "");
  std::fflush(stderr);
  std::free(type_name);
  std::free(text);
  return 1;
}

/* ---- Collecting variables ---- */

namespace {

// The entries of plain identifiers (no access path) by their object and primed flag, so that an
// entry is made once per variable and not once per occurrence. Pass 0 only records that the
// variable was entered (numbers move while the table grows); pass 1 records its number.
struct Seen {
  std::unordered_map<const symlib_object*, int> plain, primed;
  std::unordered_map<const symlib_object*, int>* of(const SmiExpr* e) {
    // Null sends the caller to the table itself: without an object there is no key, and with an
    // access path the object does not identify the entry, since a[1] and a[2] share it.
    if (smi_expr_obj_get(e) == nullptr || smi_expr_left_get(e) != nullptr) return nullptr;
    return smi_expr_type_get(e) == SMI_EXPR_PRIMED_IDENTIFIER ? &primed : &plain;
  }
};

void collect_node(SmiExpr* e, linsolve_vartab* table, int pass, Seen& seen) {
  if (!is_identifier(e)) return;
  // Old links must go before the table is filled, since linsolve_vartab_find would accept one that
  // happens to be in range.
  if (pass == 0) link_set(e, 0);
  auto* known = seen.of(e);
  if (known != nullptr) {
    auto it = known->find(smi_expr_obj_get(e));
    if (it != known->end()) {
      // Only a positive number is a position: -1 comes from pass 0 and 0 stands for an identifier
      // without an entry. A link that is already set is left alone.
      if (pass == 1 && it->second > 0 && link_get(e) == 0) link_set(e, it->second);
      return;
    }
  }
  int unsupported;
  std::unique_ptr<linsolve_var> v = entry_from_node(e, &unsupported);
  int number = v != nullptr ? linsolve_vartab_insert(table, std::move(v)) : 0;
  // Identifiers that yield no entry are remembered too, so a constant used many times is examined
  // once per walk.
  if (known != nullptr) known->emplace(smi_expr_obj_get(e), pass == 1 ? number : -1);
  if (number != 0 && pass == 1 && link_get(e) == 0) link_set(e, number);
}

// Passes 0 and 1 in one walk: enters the identifiers as pass 0 does and remembers the entry of
// each node; the numbers are known once the table is complete.
struct Linked {
  std::unordered_map<const symlib_object*, linsolve_var*> plain[2];  // by primed flag
  std::vector<std::pair<SmiExpr*, linsolve_var*>> nodes;
};

void collect_linked_node(SmiExpr* e, linsolve_vartab* table, Linked& linked) {
  if (!is_identifier(e)) return;
  link_set(e, 0);
  const symlib_object* object = smi_expr_obj_get(e);
  std::unordered_map<const symlib_object*, linsolve_var*>* known = nullptr;
  if (object != nullptr && smi_expr_left_get(e) == nullptr) {
    known = &linked.plain[smi_expr_type_get(e) == SMI_EXPR_PRIMED_IDENTIFIER ? 1 : 0];
    auto it = known->find(object);
    if (it != known->end()) {
      if (it->second != nullptr) linked.nodes.emplace_back(e, it->second);
      return;
    }
  }
  int unsupported;
  std::unique_ptr<linsolve_var> v = entry_from_node(e, &unsupported);
  // The number is turned into a pointer at once, before another insertion can shift it. The
  // pointer remains usable while the table grows.
  linsolve_var* entry = v != nullptr ? linsolve_vartab_entry(table, linsolve_vartab_insert(table, std::move(v))) : nullptr;
  if (known != nullptr) known->emplace(object, entry);
  if (entry != nullptr) linked.nodes.emplace_back(e, entry);
}

}  // namespace

// Pass 0 clears links and fills the table, pass 1 writes the final numbers into the nodes, and
// pass 2 does both in one walk. With several formulas sharing a table, pass 0 has to finish for
// all of them before pass 1 starts. Pass 2 fits when no later call adds entries, because its links
// are final as soon as it returns.
void linsolve_vars_collect(SmiExpr** place, linsolve_vartab* table, int pass) {
  if (place == nullptr || table == nullptr) return;
  if (pass == 2) {
    Linked linked;
    walk_post_order(*place, [&](SmiExpr* e) { collect_linked_node(e, table, linked); });
    std::unordered_map<const linsolve_var*, int> numbers;
    numbers.reserve(table->entries.size());
    // Numbers are assigned only after the walk. If y was entered first as number 1 and x was then
    // placed before it, y is now 2, and its nodes receive 2.
    for (std::size_t n = 0; n < table->entries.size(); ++n) numbers.emplace(table->entries[n].get(), static_cast<int>(n) + 1);
    for (auto [node, entry] : linked.nodes) link_set(node, numbers[entry]);
    return;
  }
  Seen seen;
  walk_post_order(*place, [&](SmiExpr* e) { collect_node(e, table, pass, seen); });
}

/* ---- Integer expressions ---- */

namespace {

// 1 integer, 0 not, -1 a node that is_int_expr does not know. With `enums`, also the nodes
// that the rewriting meets before it has replaced them: enumeration elements (their positions),
// parentheses, remainders, max, min and if-then-else.
int int_expr(const SmiExpr* e, bool enums) {
  if (e == nullptr) return -1;
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_ENUM_COMPONENT:
      return enums ? 1 : -1;
    case SMI_EXPR_PARENTHESES:
      return enums ? int_expr(smi_expr_left_get(e), enums) : -1;
    case SMI_EXPR_MOD:
    case SMI_EXPR_MAX:
    case SMI_EXPR_MIN:
    case SMI_EXPR_ITE: {
      if (!enums) return -1;
      bool ite = smi_expr_type_get(e) == SMI_EXPR_ITE;
      // For if-then-else only the two result branches matter, which are the middle and right
      // children; the condition in the left child does not affect the outcome.
      int l = int_expr(ite ? smi_expr_middle_get(e) : smi_expr_left_get(e), enums);
      if (l <= 0) return l;
      return int_expr(smi_expr_right_get(e), enums);
    }
    case SMI_EXPR_IDENTIFIER: {
      // Without a symbol object the name is the only evidence, so just names with the integer
      // prefix count as integer.
      if (smi_expr_obj_get(e) == nullptr) {
        const char* name = smi_expr_name_get_NC(e);
        return name != nullptr && std::strncmp(name, kIntPrefix, std::strlen(kIntPrefix)) == 0;
      }
      int code;
      symlib_object* type;
      bool constant;
      // Named constants end up as 0 here, because variable_type leaves their code at
      // SYMLIB_TYPE_NONE.
      if (!variable_type(e, &code, &type, &constant)) return 0;
      return code == SYMLIB_TYPE_BIT || code == SYMLIB_TYPE_INTEGER || code == SYMLIB_TYPE_UNBOUNDED_INTEGER ||
             code == SYMLIB_TYPE_CONDITION || code == SYMLIB_TYPE_ENUM;
    }
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_FLOAT:
      return 0;
    case SMI_EXPR_INTEGER:
      return 1;
    case SMI_EXPR_ABS:
    case SMI_EXPR_ASL:
    case SMI_EXPR_ASR:
    case SMI_EXPR_UPLUS:
    case SMI_EXPR_UMINUS:
      return int_expr(smi_expr_left_get(e), enums);
    case SMI_EXPR_ADD:
    case SMI_EXPR_SUB:
    case SMI_EXPR_MUL:
    case SMI_EXPR_DIV: {
      int l = int_expr(smi_expr_left_get(e), enums);
      // Both 0 and -1 are passed up at once, so the right operand is not examined. A float on the
      // left of an unknown node gives 0, while the unknown node on the left gives -1.
      if (l <= 0) return l;
      return int_expr(smi_expr_right_get(e), enums);
    }
    default:
      return -1;
  }
}

}  // namespace

// Meant for trees already reduced to the basic node types: an unknown node or a null ends the
// process. integer_valued accepts the richer trees and answers false instead.
int is_int_expr(const SmiExpr* e) {
  int r = int_expr(e, false);
  if (r < 0) fatal("is_int_expr should not arrive here");
  return r;
}

namespace linsolve_detail {

bool integer_valued(const SmiExpr* e) { return int_expr(e, true) == 1; }

}  // namespace linsolve_detail

/* ---- Reading a relation ---- */

namespace {

struct Reader {
  linsolve_vartab* table;
  bool quiet;
  bool failed = false;

  // Only the first error is reported, and the flag makes side() skip the remaining terms. In quiet
  // mode the failure is recorded without output.
  void fail(const SmiExpr* at, const char* what) {
    if (failed) return;
    failed = true;
    if (quiet) return;
    char* text = smi_expr_to_string(at);
    std::fprintf(stderr, "linsolve run-time error: parse error at %s.\xa0%s.\n", text != nullptr ? text : "", what);
    std::fflush(stderr);
    std::free(text);
  }

  // The value of a constant node, or false.
  static bool constant_value(const SmiExpr* e, double* value) {
    switch (smi_expr_type_get(e)) {
      case SMI_EXPR_INTEGER:
        *value = smi_expr_val_get(e);
        return true;
      case SMI_EXPR_FLOAT:
        *value = smi_expr_dbl_get(e);
        return true;
      case SMI_EXPR_ENUM_COMPONENT: {
        int position = linsolve_enum_index(e);
        if (position < 0) return false;
        *value = position;
        return true;
      }
      default:
        return false;
    }
  }

  linsolve_var* entry_of(const SmiExpr* identifier) {
    return linsolve_vartab_entry(table, linsolve_vartab_find(table, identifier));
  }

  // Strips UMINUS (flipping the sign) and, unless quiet, PARENTHESES.
  const SmiExpr* strip(const SmiExpr* e, double* sign) const {
    for (;;) {
      int t = smi_expr_type_get(e);
      if (t == SMI_EXPR_UMINUS && smi_expr_left_get(e) != nullptr) {
        *sign = -*sign;
      } else if (!(t == SMI_EXPR_PARENTHESES && !quiet && smi_expr_left_get(e) != nullptr)) {
        return e;
      }
      e = smi_expr_left_get(e);
    }
  }

  // Only a product that is not wrapped reaches product(). The node left after stripping signs must
  // be a variable or a constant, so a negated sum or product is rejected.
  void term(const SmiExpr* e, double sign) {
    if (smi_expr_type_get(e) == SMI_EXPR_MUL) {
      product(e, sign);
      return;
    }
    const SmiExpr* inner = strip(e, &sign);
    double value;
    if (is_identifier(inner)) {
      linsolve_var* v = entry_of(inner);
      if (v == nullptr) {
        fail(inner, "Constant, variable or coefficient * variable expected");
        return;
      }
      v->coefficient += sign;
    } else if (constant_value(inner, &value)) {
      // The last entry stands for the constant one, so constants accumulate as its coefficient.
      table->entries.back()->coefficient += sign * value;
    } else {
      fail(inner, "Constant, variable or coefficient * variable expected");
    }
  }

  void product(const SmiExpr* e, double sign) {
    const SmiExpr* left = smi_expr_left_get(e);
    const SmiExpr* right = smi_expr_right_get(e);
    if (left == nullptr || right == nullptr) {
      fail(e, "Constant, variable or coefficient * variable expected");
      return;
    }
    // The coefficient: a number, possibly inside UMINUS or PARENTHESES (quietly: neither).
    double coefficient;
    int lt = smi_expr_type_get(left);
    if (lt == SMI_EXPR_UMINUS || lt == SMI_EXPR_PARENTHESES) {
      if (quiet) {
        fail(left, "Coefficient expected");
        return;
      }
      // Both factors flip the same sign, so in (-2) * (-x) the two minus signs cancel and x
      // receives +2.
      const SmiExpr* number = strip(left, &sign);
      if (!constant_value(number, &coefficient)) {
        fail(number, "Number expected");
        return;
      }
    } else if (!constant_value(left, &coefficient)) {
      fail(left, "Coefficient expected");
      return;
    }
    const SmiExpr* variable = strip(right, &sign);
    if (!is_identifier(variable)) {
      fail(variable, "Identifier expected");
      return;
    }
    linsolve_var* v = entry_of(variable);
    if (v == nullptr) {
      fail(variable, "Identifier expected");
      return;
    }
    // Adding instead of assigning merges repeated variables: 2*x + 3*x leaves 5.
    v->coefficient += sign * coefficient;
  }

  // Splits nested sums into terms while carrying the sign. In a - (b - c) with plain nodes, b gets
  // -1 and c gets +1. A sum lacking an operand is passed to term(), which reports it.
  void side(const SmiExpr* e, double sign) {
    if (failed) return;
    int t = smi_expr_type_get(e);
    if ((t == SMI_EXPR_ADD || t == SMI_EXPR_SUB) && smi_expr_left_get(e) != nullptr &&
        smi_expr_right_get(e) != nullptr) {
      side(smi_expr_left_get(e), sign);
      side(smi_expr_right_get(e), t == SMI_EXPR_SUB ? -sign : sign);
      return;
    }
    term(e, sign);
  }
};

}  // namespace

// Moves everything to the left side and leaves the coefficients in the table, replacing those of
// the previous relation. For 2*x + 3 <= y - 5, x gets 2, y gets -1 and the constant entry 3 + 5 =
// 8, so rhs is -8 and the row reads 2x - y <= -8. On LINSOLVE_ROW_NONE, rhs and strict are not
// written, and the coefficients may be partly filled.
int linsolve_relation_read(const SmiExpr* relation, linsolve_vartab* table, int quiet, double* rhs, int* strict) {
  if (table == nullptr || table->entries.size() < 2) return LINSOLVE_ROW_NONE;
  for (auto& v : table->entries) v->coefficient = 0.0;
  Reader reader{table, quiet != 0};
  int t = relation != nullptr ? smi_expr_type_get(relation) : -1;
  if (relation == nullptr || !(t == SMI_EXPR_EQU || t == SMI_EXPR_LES || t == SMI_EXPR_LEQ || t == SMI_EXPR_GRE ||
                               t == SMI_EXPR_GEQ) ||
      smi_expr_left_get(relation) == nullptr || smi_expr_right_get(relation) == nullptr) {
    if (relation != nullptr) reader.fail(relation, "Constraint expected");
    return LINSOLVE_ROW_NONE;
  }
  reader.side(smi_expr_left_get(relation), 1.0);
  reader.side(smi_expr_right_get(relation), -1.0);
  if (reader.failed) return LINSOLVE_ROW_NONE;
  // The last two entries must be epsilon and the constant one, in that order; only their number is
  // checked, at the top.
  linsolve_var& eps = *table->entries[table->entries.size() - 2];
  linsolve_var& one = *table->entries.back();
  // A strict relation becomes a non-strict row with an epsilon term: x < 5 turns into x + eps <=
  // 5, and x > 5 into x - eps >= 5.
  eps.coefficient = t == SMI_EXPR_LES ? 1.0 : t == SMI_EXPR_GRE ? -1.0 : 0.0;
  if (strict != nullptr) *strict = (t == SMI_EXPR_LES || t == SMI_EXPR_GRE);
  if (rhs != nullptr) *rhs = -one.coefficient;
  return t == SMI_EXPR_EQU ? LINSOLVE_ROW_EQ : (t == SMI_EXPR_LES || t == SMI_EXPR_LEQ) ? LINSOLVE_ROW_LE : LINSOLVE_ROW_GE;
}

/* ---- Enumeration elements and values ---- */

int linsolve_enum_index(const SmiExpr* component) {
  if (component == nullptr || smi_expr_type_get(component) != SMI_EXPR_ENUM_COMPONENT) return -1;
  symlib_object* element = smi_expr_obj_get(component);
  if (element == nullptr) return -1;
  symlib_object* enumeration = symlib_object_instantiating_object_get(element);
  // The enumeration is reached from the element, whose position is then found by identity in a
  // null-terminated array. The result is 0-based, matching the bounds and values of enumeration
  // entries, and -1 means it could not be determined.
  if (enumeration == nullptr || enumeration == element || enumeration->components == nullptr) return -1;
  for (int i = 0; enumeration->components[i] != nullptr; ++i) {
    if (enumeration->components[i] == element) return i;
  }
  return -1;
}

// Accepts the equality either way round. The other side must be a bare constant node, so a value
// under a unary minus gives 0. For an integer variable with bounds 0..7, the value 7 fits, while 8
// and 6.5 do not; unbounded integers need only a whole number.
int linsolve_value_fits(const SmiExpr* equality, const linsolve_vartab* table) {
  if (equality == nullptr || smi_expr_type_get(equality) != SMI_EXPR_EQU) return 0;
  const SmiExpr* x = smi_expr_left_get(equality);
  const SmiExpr* e = smi_expr_right_get(equality);
  if (x == nullptr || e == nullptr) return 0;
  if (!is_identifier(x)) std::swap(x, e);
  linsolve_var* v = linsolve_vartab_entry(table, linsolve_vartab_find(table, x));
  double value;
  if (v == nullptr || !Reader::constant_value(e, &value)) return 0;
  switch (v->kind) {
    case LINSOLVE_KIND_REAL:
      return 1;
    case LINSOLVE_KIND_UNBOUNDED_INTEGER:
      return value == std::trunc(value);
    default:
      return value == std::trunc(value) && v->lower <= value && value <= v->upper;
  }
}
