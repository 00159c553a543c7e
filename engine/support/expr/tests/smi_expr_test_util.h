// Helpers shared by the smi_expr tests: parsing and printing to std::string, a structural dump,
// and a small symbol table with variables, constants, an array, a record and an enumeration.
#ifndef SMI_EXPR_TEST_UTIL_H
#define SMI_EXPR_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "smi_expr.h"
#include "symlib.h"

namespace smi_test {

// Death tests see a negative exit code modulo 256.
constexpr int kExitMemory = 254;
constexpr int kExitArguments = 253;
constexpr int kExitGeneral = 252;

// Frees a tree when it goes out of scope.
struct Tree {
  SmiExpr* e = nullptr;
  Tree() = default;
  explicit Tree(SmiExpr* t) : e(t) {}
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree() { smi_expr_free(e); }
  SmiExpr* operator->() const { return e; }
  operator SmiExpr*() const { return e; }
};

inline std::string take_text(char* text) {
  std::string s = text ? text : "<null>";
  free(text);
  return s;
}

inline std::string str(const SmiExpr* e) { return take_text(smi_expr_to_string(e)); }

// Parses without a table (names stay texts); fails the test on a parse error.
inline SmiExpr* parse2(const char* text) {
  SmiExpr* e = smi_expr_parse(text, 2, nullptr);
  EXPECT_NE(e, nullptr) << "parse failed: " << text;
  return e;
}

// Structure as an s-expression: (TYPE children...), leaves by their text; PARENTHESES as "(P x)".
inline std::string dump(const SmiExpr* e) {
  if (!e) return "_";
  int t = smi_expr_type_get(e);
  std::string name = smi_expr_type_name(t) ? smi_expr_type_name(t) + 9 : "?";
  switch (t) {
    case SMI_EXPR_INTEGER:
      return std::to_string(smi_expr_val_get(e));
    case SMI_EXPR_FLOAT:
      return "F" + std::to_string(smi_expr_dbl_get(e));
    case SMI_EXPR_STRING:
      return std::string("\"") + (smi_expr_str_get(e) ? smi_expr_str_get(e) : "") + "\"";
    default:
      break;
  }
  std::string s = "(" + name;
  if (t == SMI_EXPR_RANGE) s += smi_expr_range_dir_get(e) ? " downto" : " to";
  if (t == SMI_EXPR_COMPOUND && smi_expr_val_get(e)) s += " head";
  if (const char* n = smi_expr_name_get_NC(e)) {
    s += " ";
    s += n;
    if (smi_expr_obj_get(e)) s += "@";
  }
  for (const SmiExpr* c : {smi_expr_left_get(e), smi_expr_middle_get(e), smi_expr_right_get(e)})
    if (c) s += " " + dump(c);
  s += ")";
  return s;
}

// A symbol table for the binding, constant and variable tests:
//   types int10 (0..10), bool01 (0..1), arr3 (int10, 0 to 2), arr3d (int10, 2 downto 0),
//   color (RED, GREEN, BLUE), rec (components f1, f2 of int10)
//   inputs x, in2; locals y, z, a (arr3), r (rec), c (color), flag (bool01)
//   constants N = 10, C: arr3 = {1,2,3}, D: arr3d = {1,2,3}, E: arr3 = 5, R: rec = {4,5},
//   M = N + 1
struct Table {
  symlib_symtab* t = nullptr;
  symlib_object *int10, *bool01, *arr3, *arr3d, *color, *rec, *f1, *f2;
  symlib_object *x, *in2, *y, *z, *a, *r, *c, *flag, *N, *C, *D, *E, *R, *M;

  Table() {
    t = symlib_symtab_new();
    int10 = symlib_symtab_insert_type_integer(t, "int10", nullptr, 0, 10);
    bool01 = symlib_symtab_insert_type_integer(t, "bool01", nullptr, 0, 1);
    arr3 = symlib_symtab_insert_type_array(t, "arr3", nullptr, int10, 0, 2);
    arr3d = symlib_symtab_insert_type_array(t, "arr3d", nullptr, int10, 2, 0);
    const char* names[] = {"RED", "GREEN", "BLUE", nullptr};
    const char* shorts[] = {nullptr, nullptr, nullptr};
    color = symlib_symtab_insert_type_enum(t, "color", nullptr, names, shorts);
    f1 = symlib_symtab_insert_type_component(t, "f1", nullptr, int10);
    f2 = symlib_symtab_insert_type_component(t, "f2", nullptr, int10);
    symlib_object* comps[] = {f1, f2, nullptr};
    rec = symlib_symtab_insert_type_record(t, "rec", nullptr, comps);
    x = var("x", SYMLIB_MODE_INPUT, int10);
    in2 = var("in2", SYMLIB_MODE_INPUT, int10);
    y = var("y", SYMLIB_MODE_LOCAL, int10);
    z = var("z", SYMLIB_MODE_LOCAL, int10);
    a = var("a", SYMLIB_MODE_LOCAL, arr3);
    r = var("r", SYMLIB_MODE_LOCAL, rec);
    c = var("c", SYMLIB_MODE_LOCAL, color);
    flag = var("flag", SYMLIB_MODE_LOCAL, bool01);
    N = var("N", SYMLIB_MODE_CONSTANT, int10, "10");
    C = var("C", SYMLIB_MODE_CONSTANT, arr3, "{1,2,3}");
    D = var("D", SYMLIB_MODE_CONSTANT, arr3d, "{1,2,3}");
    E = var("E", SYMLIB_MODE_CONSTANT, arr3, "5");
    R = var("R", SYMLIB_MODE_CONSTANT, rec, "{4,5}");
    M = var("M", SYMLIB_MODE_CONSTANT, int10, "N + 1");
  }
  ~Table() { symlib_symtab_free(t); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  symlib_object* var(const char* name, int mode, symlib_object* type,
                     const char* init = nullptr) {
    return symlib_symtab_insert_variable(t, name, nullptr, SYMLIB_OBJECT_DATA, mode, type, init,
                                         SYMLIB_EVENT_FAST);
  }
  symlib_object* find(const char* name) { return symlib_symtab_find(t, name); }
  // Parses in mode 1; fails the test on a parse error.
  SmiExpr* parse(const char* text) {
    SmiExpr* e = smi_expr_parse(text, 1, t);
    EXPECT_NE(e, nullptr) << "parse failed: " << text;
    return e;
  }
};

// A list of texts (strcmp order, owned copies).
inline list_t text_list(std::initializer_list<const char*> texts) {
  list_t l = list_new(LISTLIB_LIST);
  list_setCompare(l, [](listlib_elem a, listlib_elem b) {
    return strcmp(static_cast<char*>(a), static_cast<char*>(b));
  }, COMPARE_INDUCES_ORDER);
  list_setFree(l, [](listlib_elem e) { free(e); });
  list_setCopy(l, [](listlib_elem e) -> listlib_elem { return strdup(static_cast<char*>(e)); });
  for (const char* s : texts) list_append_FA(l, strdup(s));
  return l;
}

// The texts of a list of texts, joined by ",".
inline std::string join_texts(list_t l) {
  std::string s;
  for (list_iterator_t it = list_first(l); it; it = it_next_FI(it)) {
    if (!s.empty()) s += ",";
    s += static_cast<char*>(it_value_NC(it));
  }
  return s;
}

}  // namespace smi_test

#endif
