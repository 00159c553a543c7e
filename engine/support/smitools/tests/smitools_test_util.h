// A symbol table with arrays, records and scalars for the expansion tests, and text helpers.
#ifndef SMITOOLS_TEST_UTIL_H
#define SMITOOLS_TEST_UTIL_H

#include <cstdlib>
#include <string>

#include "smi_expr.h"
#include "symlib.h"

namespace smitools_test {

inline std::string str(const SmiExpr* e) {
  if (!e) return "<null>";
  char* t = smi_expr_to_string(e);
  std::string s = t;
  free(t);
  return s;
}

inline std::string take(char* t) {
  std::string s = t ? t : "<null>";
  free(t);
  return s;
}

// Types and variables:
//   a, b: array 0..2 of int_t      big: array 0..5 of int_t     d: array 3 downto 1 of int_t
//   m: array 0..1 of (array 0..3 of int_t)                       flags: array 1..3 of bool_t
//   r: record (x: int_t, y: array 0..1 of int_t)                 s: record (ri: int_t, rr: real)
//   i, j, v, n: int_t (0..9)     c: bool_t (0..1)     N: constant int_t = 4   k5: int5_t (5..10)
struct Table {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* int_t;
  symlib_object* bool_t;
  symlib_object* int5_t;
  symlib_object* arr_t;
  symlib_object* big_t;
  symlib_object* down_t;
  symlib_object* barr_t;
  symlib_object* row_t;
  symlib_object* mat_t;
  symlib_object* rec_t;
  symlib_object* rec2_t;
  symlib_object* real_t;

  symlib_object* var(const char* name, symlib_object* type, int mode = SYMLIB_MODE_LOCAL,
                     const char* init = nullptr) {
    return symlib_symtab_insert_variable(t, name, nullptr, SYMLIB_OBJECT_DATA, mode, type, init,
                                         SYMLIB_EVENT_FAST);
  }

  Table() {
    int_t = symlib_symtab_insert_type_integer(t, "int_t", nullptr, 0, 9);
    bool_t = symlib_symtab_insert_type_integer(t, "bool_t", nullptr, 0, 1);
    int5_t = symlib_symtab_insert_type_integer(t, "int5_t", nullptr, 5, 10);
    real_t = symlib_symtab_insert_type_real(t, "real_t", nullptr);
    arr_t = symlib_symtab_insert_type_array(t, "arr_t", nullptr, int_t, 0, 2);
    big_t = symlib_symtab_insert_type_array(t, "big_t", nullptr, int_t, 0, 5);
    down_t = symlib_symtab_insert_type_array(t, "down_t", nullptr, int_t, 3, 1);
    barr_t = symlib_symtab_insert_type_array(t, "barr_t", nullptr, bool_t, 1, 3);
    row_t = symlib_symtab_insert_type_array(t, "row_t", nullptr, int_t, 0, 3);
    mat_t = symlib_symtab_insert_type_array(t, "mat_t", nullptr, row_t, 0, 1);
    symlib_object* pair_t = symlib_symtab_insert_type_array(t, "pair_t", nullptr, int_t, 0, 1);
    symlib_object* x = symlib_symtab_insert_type_component(t, "x", nullptr, int_t);
    symlib_object* y = symlib_symtab_insert_type_component(t, "y", nullptr, pair_t);
    symlib_object* comps[] = {x, y, nullptr};
    rec_t = symlib_symtab_insert_type_record(t, "rec_t", nullptr, comps);
    symlib_object* ri = symlib_symtab_insert_type_component(t, "ri", nullptr, int_t);
    symlib_object* rr = symlib_symtab_insert_type_component(t, "rr", nullptr, real_t);
    symlib_object* comps2[] = {ri, rr, nullptr};
    rec2_t = symlib_symtab_insert_type_record(t, "rec2_t", nullptr, comps2);
    var("a", arr_t);
    var("b", arr_t);
    var("big", big_t);
    var("d", down_t);
    var("m", mat_t);
    var("flags", barr_t);
    var("r", rec_t);
    var("s", rec2_t);
    var("i", int_t);
    var("j", int_t);
    var("v", int_t);
    var("n", int_t);
    var("c", bool_t);
    var("k5", int5_t);
    var("N", int_t, SYMLIB_MODE_CONSTANT, "4");
  }
  ~Table() { symlib_symtab_free(t); }

  SmiExpr* parse(const char* text) { return smi_expr_parse(text, 1, t); }
};

}  // namespace smitools_test

#endif
