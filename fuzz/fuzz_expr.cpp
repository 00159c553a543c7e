// Fuzz target: the expression parser, followed by the operations on what it accepted.
//
// The text is parsed with a symbol table bound (binding mode 1) and without one (mode 2). For
// every accepted text: printing and parsing the print again gives the same text; a copy compares
// equal, equivalent and structurally equal; folding, the truth and constant tests and the
// simplifier run on copies and must not end the process. For a typed tree (integers and truth
// values over the table's variables) the simplified tree keeps the value of the input under a few
// assignments, wherever the input has a value without overflow.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "smi_expr.h"
#include "smi_expr_simplify.h"
#include "smi_expr_value_check.h"
#include "symlib.h"

namespace {

const char kTable[] =
    "symbol_table\n"
    "('small','',integer(-4,4)),\n"
    "('bit_t','',integer(0,1)),\n"
    "('word','',integer(-1000000,1000000)),\n"
    "('real_t','',real),\n"
    "('color','',enum(('RED',),('GREEN',),('BLUE',))),\n"
    "('shade','',enum(('DARK',),('LIGHT',))),\n"
    "('f1','',component('word')),\n"
    "('f2','',component('small')),\n"
    "('rec','',record('f1','f2')),\n"
    "('arr','',array('small',0,2)),\n"
    "('x','',data_item(input,'small','',fast)),\n"
    "('y','',data_item(input,'small','',fast)),\n"
    "('z','',data_item(input,'small','',fast)),\n"
    "('b','',data_item(input,'bit_t','',fast)),\n"
    "('c','',data_item(input,'bit_t','',fast)),\n"
    "('w','',data_item(input,'word','',fast)),\n"
    "('r','',data_item(input,'real_t','',fast)),\n"
    "('col','',data_item(input,'color','',fast)),\n"
    "('a','',data_item(input,'arr','',fast)),\n"
    "('v','',data_item(input,'rec','',fast)),\n"
    "('N','',data_item(constant,'small','3',fast)),\n"
    "('K','',data_item(constant,'arr','{1,2,3}',fast)),\n"
    "('RC','',data_item(constant,'rec','{7,2}',fast)),\n"
    "('M','',data_item(constant,'small','N + 1',fast))\n"
    "end\n";

symlib_symtab* table() {
  static symlib_symtab* t = [] {
    std::string text = kTable;
    FILE* f = fmemopen(text.data(), text.size(), "r");
    symlib_symtab* s = symlib_symtab_scan(f);
    fclose(f);
    return s;
  }();
  return t;
}

std::string text_of(const SmiExpr* e) {
  char* t = smi_expr_to_string(e);
  std::string s = t ? t : "";
  free(t);
  return s;
}

enum Kind { kNone, kInt, kBool };

// The kind of a typed tree: truth-valued operators over truth values, arithmetic over integers
// (truth values count as the integers 0 and 1), variables x, y, z (integers) and b, c (truth
// values); anything else is kNone.
Kind kind(const SmiExpr* e) {
  if (!e) return kNone;
  int t = smi_expr_type_get(e);
  // The kinds of the two operands, each found once (a tree is walked in linear time).
  bool have_operands = false;
  Kind l = kNone, r = kNone;
  auto both = [&](Kind need) {
    if (!have_operands) {
      l = kind(e->left);
      r = kind(e->right);
      have_operands = true;
    }
    if (l == kNone || r == kNone) return false;
    return need == kInt || (l == kBool && r == kBool);
  };
  switch (t) {
    case SMI_EXPR_INTEGER:
      return e->value.i == 0 || e->value.i == 1 ? kBool : kInt;
    case SMI_EXPR_IDENTIFIER: {
      if (e->left) return kNone;
      const char* n = smi_expr_name_get_NC(e);
      if (!n || n[1]) return kNone;
      if (n[0] == 'x' || n[0] == 'y' || n[0] == 'z') return kInt;
      if (n[0] == 'b' || n[0] == 'c') return kBool;
      return kNone;
    }
    case SMI_EXPR_PARENTHESES: case SMI_EXPR_UPLUS:
      return kind(e->left);
    case SMI_EXPR_UMINUS: case SMI_EXPR_ABS: case SMI_EXPR_ASL: case SMI_EXPR_ASR: case SMI_EXPR_A_NOT:
      return kind(e->left) == kNone ? kNone : kInt;
    case SMI_EXPR_NOT:
      return kind(e->left) == kBool ? kBool : kNone;
    case SMI_EXPR_EQU: case SMI_EXPR_NEQ: case SMI_EXPR_LES: case SMI_EXPR_LEQ: case SMI_EXPR_GRE:
    case SMI_EXPR_GEQ:
      return both(kInt) ? kBool : kNone;
    case SMI_EXPR_ADD: case SMI_EXPR_SUB: case SMI_EXPR_MUL: case SMI_EXPR_DIV: case SMI_EXPR_MOD:
    case SMI_EXPR_MAX: case SMI_EXPR_MIN: case SMI_EXPR_A_IMP: case SMI_EXPR_A_NAND: case SMI_EXPR_A_NOR:
    case SMI_EXPR_A_XNOR:
      return both(kInt) ? kInt : kNone;
    case SMI_EXPR_A_AND: case SMI_EXPR_A_OR: case SMI_EXPR_A_XOR:
      return both(kBool) ? kBool : (both(kInt) ? kInt : kNone);
    case SMI_EXPR_AND: case SMI_EXPR_OR: case SMI_EXPR_IMP: case SMI_EXPR_NAND: case SMI_EXPR_NOR:
    case SMI_EXPR_XOR: case SMI_EXPR_XNOR:
      return both(kBool) ? kBool : kNone;
    case SMI_EXPR_ITE: case SMI_EXPR_MUX: {
      const SmiExpr* cond = t == SMI_EXPR_ITE ? e->left : e->right;
      const SmiExpr* other = t == SMI_EXPR_ITE ? e->right : e->left;
      if (kind(cond) != kBool) return kNone;
      Kind m = kind(e->middle), o = kind(other);
      if (m == kNone || o == kNone) return kNone;
      return m == kBool && o == kBool ? kBool : kInt;
    }
    default:
      return kNone;
  }
}

std::vector<Assignment> assignments() {
  std::vector<Assignment> envs;
  for (int k = 0; k < 12; ++k)
    envs.push_back({{"x", (k * 7) % 9 - 4}, {"y", (k * 5 + 2) % 9 - 4}, {"z", (k * 3 + 1) % 9 - 4},
                    {"b", k % 2}, {"c", (k / 2) % 2}});
  return envs;
}

void check_values(const SmiExpr* in, const SmiExpr* out) {
  static const std::vector<Assignment> envs = assignments();
  for (const Assignment& a : envs) {
    auto before = smi_value(in, a, true);
    if (!before) continue;
    auto after = smi_value(out, a);
    if (!after || *after != *before) {
      char buf[128];
      snprintf(buf, sizeof buf, "\nat x=%d y=%d z=%d b=%d c=%d: %d, simplified %s", a.at("x"), a.at("y"),
               a.at("z"), a.at("b"), a.at("c"), *before, after ? std::to_string(*after).c_str() : "none");
      fuzz_finding("the simplifier changed a value", text_of(in) + "  ->  " + text_of(out) + buf);
    }
  }
}

void exercise(const std::string& text, int mode, symlib_symtab* t) {
  SmiExpr* e = smi_expr_parse(text.c_str(), mode, t);
  if (!e) return;
  std::string printed = text_of(e);
  SmiExpr* back = smi_expr_parse(printed.c_str(), mode, t);
  if (!back) fuzz_finding("the printed text does not parse", text + "\nprinted: " + printed);
  if (text_of(back) != printed) fuzz_finding("print, parse, print differs", printed + "\n" + text_of(back));
  smi_expr_free(back);

  SmiExpr* copy = smi_expr_copy(e);
  if (smi_expr_compare(e, copy) != 0 || !smi_expr_is_equal(e, copy) ||
      !smi_expr_is_equivalent(e, copy, 1) || !smi_expr_is_equivalent(e, copy, 0))
    fuzz_finding("a copy differs", printed);
  smi_expr_is_boolean(copy);
  smi_expr_is_const(copy);
  smi_expr_is_extended(copy);
  smi_expr_node_count(copy);
  smi_expr_parentheses_remove(&copy);
  smi_expr_compute(&copy);
  smi_expr_free(copy);

  Kind k = kind(e);
  SmiExpr* simple = smi_expr_simplify(smi_expr_copy(e));
  if (simple) {
    if (k != kNone) check_values(e, simple);
    SmiExpr* again = smi_expr_copy(simple);
    smi_expr_compute(&again);
    smi_expr_free(again);
    smi_expr_free(simple);
  }
  smi_expr_free(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // the parser reads up to the first zero byte
  exercise(text, 1, table());
  exercise(text, 2, nullptr);
  smi_expr_simplify_junctions_on();
  SmiExpr* e = smi_expr_parse(text.c_str(), 1, table());
  if (e) {
    Kind k = kind(e);
    SmiExpr* simple = smi_expr_simplify(smi_expr_copy(e));
    if (simple && k != kNone) check_values(e, simple);
    smi_expr_free(simple);
    smi_expr_free(e);
  }
  smi_expr_simplify_junctions_off();
  return 0;
}
