// A reference evaluator of integer and truth-valued SMI expressions, for tests that check that a
// rewrite keeps the value of a tree: 32-bit arithmetic, division truncated toward zero, truth
// values 0 and 1, the A_ operators bitwise. Identifiers are read from an assignment by name.
#ifndef SMI_EXPR_VALUE_CHECK_H
#define SMI_EXPR_VALUE_CHECK_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "smi_expr.h"

using Assignment = std::map<std::string, int32_t>;

namespace smi_value_detail {

struct Eval {
  const Assignment& env;
  bool strict;
  bool overflow = false;

  int32_t w(int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) overflow = true;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  }

  std::optional<int32_t> of(const SmiExpr* e) {
    if (!e) return std::nullopt;
    int t = smi_expr_type_get(e);
    if (t == SMI_EXPR_INTEGER) return e->value.i;
    if (t == SMI_EXPR_IDENTIFIER) {
      const char* n = smi_expr_name_get_NC(e);
      auto it = n ? env.find(n) : env.end();
      if (it == env.end() || e->left) return std::nullopt;
      return it->second;
    }
    if (t == SMI_EXPR_ITE || t == SMI_EXPR_MUX) {
      auto cv = of(t == SMI_EXPR_ITE ? e->left : e->right);
      auto m = of(e->middle);
      auto o = of(t == SMI_EXPR_ITE ? e->right : e->left);
      if (!cv || !m || !o) return std::nullopt;
      return *cv ? *m : *o;
    }
    auto l = of(e->left);
    if (!l) return std::nullopt;
    int64_t a = *l;
    switch (t) {
      case SMI_EXPR_ABS: return w(a < 0 ? -a : a);
      case SMI_EXPR_ASL: return w(a * 2);
      case SMI_EXPR_ASR: return static_cast<int32_t>(a >> 1);
      case SMI_EXPR_NOT: return a == 0 ? 1 : 0;
      case SMI_EXPR_A_NOT: return ~static_cast<int32_t>(a);
      case SMI_EXPR_UPLUS: case SMI_EXPR_PARENTHESES: return static_cast<int32_t>(a);
      case SMI_EXPR_UMINUS: return w(-a);
      default: break;
    }
    auto r = of(e->right);
    if (!r) return std::nullopt;
    int64_t b = *r;
    int32_t ia = static_cast<int32_t>(a), ib = static_cast<int32_t>(b);
    switch (t) {
      case SMI_EXPR_MAX: return static_cast<int32_t>(a < b ? b : a);
      case SMI_EXPR_MIN: return static_cast<int32_t>(a < b ? a : b);
      case SMI_EXPR_EQU: return a == b;
      case SMI_EXPR_NEQ: return a != b;
      case SMI_EXPR_LES: return a < b;
      case SMI_EXPR_LEQ: return a <= b;
      case SMI_EXPR_GRE: return a > b;
      case SMI_EXPR_GEQ: return a >= b;
      case SMI_EXPR_ADD: return w(a + b);
      case SMI_EXPR_SUB: return w(a - b);
      case SMI_EXPR_MUL: return w(a * b);
      case SMI_EXPR_DIV:
        if (b == 0) return std::nullopt;
        return w(a / b);
      case SMI_EXPR_MOD:
        if (b == 0) return std::nullopt;
        return static_cast<int32_t>(a % b);
      case SMI_EXPR_AND: return a && b;
      case SMI_EXPR_OR: return a || b;
      case SMI_EXPR_IMP: return !a || b;
      case SMI_EXPR_NAND: return !(a && b);
      case SMI_EXPR_NOR: return !(a || b);
      case SMI_EXPR_XOR: return (a != 0) != (b != 0);
      case SMI_EXPR_XNOR: return (a != 0) == (b != 0);
      case SMI_EXPR_A_AND: return ia & ib;
      case SMI_EXPR_A_OR: return ia | ib;
      case SMI_EXPR_A_IMP: return ~ia | ib;
      case SMI_EXPR_A_NAND: return ~(ia & ib);
      case SMI_EXPR_A_NOR: return ~(ia | ib);
      case SMI_EXPR_A_XOR: return ia ^ ib;
      case SMI_EXPR_A_XNOR: return ~(ia ^ ib);
      default: return std::nullopt;
    }
  }
};

}  // namespace smi_value_detail

// The value, or nothing where the tree has none (a division by zero, a node outside the set).
// Every part of the tree is evaluated, the branches of a choice too: a tree has a value only when
// each of its parts has one, so that a rewrite may move parts out of a branch. With `strict`, a
// tree in which an operation's exact result leaves 32 bits has no value either; otherwise such
// results wrap.
inline std::optional<int32_t> smi_value(const SmiExpr* e, const Assignment& env, bool strict = false) {
  smi_value_detail::Eval ev{env, strict};
  auto v = ev.of(e);
  if (strict && ev.overflow) return std::nullopt;
  return v;
}

#endif
