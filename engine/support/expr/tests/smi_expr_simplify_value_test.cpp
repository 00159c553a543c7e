// The simplifier keeps the value of a tree: random typed trees (integers and truth values) under
// random assignments, compared by a reference evaluator wherever the input has a value.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "smi_expr_simplify.h"
#include "smi_expr_value_check.h"
#include "symlib.h"

namespace {

// Copies the printed text into a std::string and frees the C string at once, so the result can be
// streamed into assertion messages without a leak.
std::string value_str(const SmiExpr* e) {
  char* t = smi_expr_to_string(e);
  std::string s = t;
  free(t);
  return s;
}

// x, y, z: integers -4..4; b, c: integers 0..1 (truth values by their type).
struct Vars {
  // The table owns the type and variable objects that ints and bits point to, and that the trees
  // refer to. It has to outlive them, so tests declare Vars before building trees.
  symlib_symtab* t = symlib_symtab_new();
  std::vector<symlib_object*> ints, bits;
  Vars() {
    // These bounds match the values the tests assign: random_assignments draws -4..4, and the
    // fixed test stays within -2..3. A value outside them would make a simplification that relies
    // on the type's range look wrong.
    symlib_object* small = symlib_symtab_insert_type_integer(t, "small_t", nullptr, -4, 4);
    symlib_object* bit = symlib_symtab_insert_type_integer(t, "bit_t", nullptr, 0, 1);
    for (const char* n : {"x", "y", "z"})
      ints.push_back(symlib_symtab_insert_variable(t, n, nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, small,
                                                   nullptr, SYMLIB_EVENT_FAST));
    for (const char* n : {"b", "c"})
      bits.push_back(symlib_symtab_insert_variable(t, n, nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, bit,
                                                   nullptr, SYMLIB_EVENT_FAST));
  }
  ~Vars() { symlib_symtab_free(t); }
  // A copy would hold the same table pointer, and the two destructors would free it twice.
  Vars(const Vars&) = delete;
  Vars& operator=(const Vars&) = delete;
};

// Binds the node to a table object instead of a name text, so the declared type can be reached
// from the tree.
SmiExpr* ident(symlib_object* o) {
  SmiExpr* n = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
  smi_expr_obj_set(n, o);
  return n;
}

// Grows random trees by mutual recursion: integer and truth call each other with depth - 1 and
// stop at a leaf when depth reaches 0. Keeping the two kinds apart ensures that logic operators
// and conditions get truth operands.
struct Gen {
  std::mt19937 rng;
  const Vars& v;
  // Returns 0..n-1, so n must be positive and match the length of the table it indexes. The
  // literals 14, 7, 6 and 9 below have to change together with their arrays.
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  SmiExpr* num() {
    static const int kValues[] = {-3, -2, -1, 0, 1, 2, 3, 5};
    return smi_expr_new_integer(kValues[pick(8)]);
  }

  SmiExpr* integer(int depth) {
    // One time in four a leaf is taken although depth remains, so shallow and lopsided trees occur
    // too.
    if (depth <= 0 || pick(4) == 0) {
      switch (pick(4)) {
        case 0: return num();
        case 1: return ident(v.bits[pick(2)]);
        default: return ident(v.ints[pick(3)]);
      }
    }
    static const int kBinary[] = {SMI_EXPR_ADD, SMI_EXPR_SUB, SMI_EXPR_MUL, SMI_EXPR_DIV, SMI_EXPR_MOD,
                                  SMI_EXPR_MAX, SMI_EXPR_MIN, SMI_EXPR_A_AND, SMI_EXPR_A_OR, SMI_EXPR_A_XOR,
                                  SMI_EXPR_A_IMP, SMI_EXPR_A_NAND, SMI_EXPR_A_NOR, SMI_EXPR_A_XNOR};
    static const int kUnary[] = {SMI_EXPR_ABS, SMI_EXPR_ASL, SMI_EXPR_ASR, SMI_EXPR_UMINUS,
                                 SMI_EXPR_UPLUS, SMI_EXPR_PARENTHESES, SMI_EXPR_A_NOT};
    switch (pick(6)) {
      case 0: case 1: case 2:
        return smi_expr_new_binary(kBinary[pick(14)], integer(depth - 1), integer(depth - 1));
      case 3: {
        SmiExpr* n = smi_expr_new_node(kUnary[pick(7)]);
        n->left = integer(depth - 1);
        return n;
      }
      case 4:
        // The condition comes first in an ITE but last in a MUX, which is why truth changes its
        // position.
        return pick(2) ? smi_expr_new_ternary(SMI_EXPR_ITE, truth(depth - 1), integer(depth - 1), integer(depth - 1))
                       : smi_expr_new_ternary(SMI_EXPR_MUX, integer(depth - 1), integer(depth - 1), truth(depth - 1));
      default:
        return truth(depth - 1);  // a truth value used as the integer 0 or 1
    }
  }

  SmiExpr* truth(int depth) {
    if (depth <= 0 || pick(5) == 0) {
      switch (pick(3)) {
        // An integer leaf is limited to 0 or 1 here, since other numbers are not truth values.
        // num() would break that.
        case 0: return smi_expr_new_integer(pick(2));
        default: return ident(v.bits[pick(2)]);
      }
    }
    static const int kCmp[] = {SMI_EXPR_EQU, SMI_EXPR_NEQ, SMI_EXPR_LES, SMI_EXPR_LEQ, SMI_EXPR_GRE, SMI_EXPR_GEQ};
    static const int kLogic[] = {SMI_EXPR_AND, SMI_EXPR_OR, SMI_EXPR_IMP, SMI_EXPR_NAND,
                                 SMI_EXPR_NOR, SMI_EXPR_XOR, SMI_EXPR_XNOR, SMI_EXPR_EQU, SMI_EXPR_NEQ};
    switch (pick(5)) {
      case 0: case 1:
        return smi_expr_new_binary(kCmp[pick(6)], integer(depth - 1), integer(depth - 1));
      case 2: case 3:
        return smi_expr_new_binary(kLogic[pick(9)], truth(depth - 1), truth(depth - 1));
      default:
        if (pick(2)) {
          SmiExpr* n = smi_expr_new_node(SMI_EXPR_NOT);
          n->left = truth(depth - 1);
          return n;
        }
        return smi_expr_new_ternary(SMI_EXPR_ITE, truth(depth - 1), truth(depth - 1), truth(depth - 1));
    }
  }
};

// Checks the simplified tree against the input under every given assignment.
void expect_same_values(SmiExpr* in, const std::vector<Assignment>& envs) {
  // Text and values are taken before simplifying because the input is handed over: it is neither
  // read nor freed afterwards, and just the result is released.
  std::string text = value_str(in);
  std::vector<std::optional<int32_t>> before;
  for (const Assignment& a : envs) before.push_back(smi_value(in, a, true));
  SmiExpr* out = smi_expr_simplify(in);
  ASSERT_NE(out, nullptr) << text;
  for (size_t k = 0; k < envs.size(); ++k) {
    // Where the input has no value there is nothing to preserve, so the assignment is skipped.
    // Where it has one, the result must have a value as well, and the same one.
    if (!before[k]) continue;
    auto after = smi_value(out, envs[k]);
    ASSERT_TRUE(after.has_value()) << text << "  ->  " << value_str(out);
    ASSERT_EQ(*after, *before[k]) << text << "  ->  " << value_str(out) << "  at x=" << envs[k].at("x")
                                  << " y=" << envs[k].at("y") << " z=" << envs[k].at("z")
                                  << " b=" << envs[k].at("b") << " c=" << envs[k].at("c");
  }
  smi_expr_free(out);
}

// The remainder is cast to a signed type before 4 is subtracted. A draw of 0 thus gives -4 and a
// draw of 8 gives 4, where unsigned arithmetic would wrap.
std::vector<Assignment> random_assignments(std::mt19937& rng, int count) {
  std::vector<Assignment> envs;
  for (int k = 0; k < count; ++k) {
    envs.push_back({{"x", static_cast<int32_t>(rng() % 9) - 4},
                    {"y", static_cast<int32_t>(rng() % 9) - 4},
                    {"z", static_cast<int32_t>(rng() % 9) - 4},
                    {"b", static_cast<int32_t>(rng() % 2)},
                    {"c", static_cast<int32_t>(rng() % 2)}});
  }
  return envs;
}

// Sets the junctions switch for one scope. The destructor turns it off whatever it was before, so
// an early return cannot leak the setting into later tests, but nested uses would not restore an
// outer "on".
struct Junctions {
  explicit Junctions(bool on) { on ? smi_expr_simplify_junctions_on() : smi_expr_simplify_junctions_off(); }
  ~Junctions() { smi_expr_simplify_junctions_off(); }
};

TEST(SimplifyValueTest, RandomTypedTreesKeepTheirValue) {
  Vars vars;
  for (bool junctions : {false, true}) {
    Junctions j(junctions);
    // Fixed seeds, one for each setting. The same generator then supplies the assignments, so an
    // extra draw anywhere changes the trees that follow.
    Gen gen{std::mt19937(junctions ? 20261213u : 4711u), vars};
    for (int k = 0; k < 3000; ++k) {
      SmiExpr* e = k % 2 ? gen.integer(4) : gen.truth(4);
      expect_same_values(e, random_assignments(gen.rng, 6));
      // A failed ASSERT leaves just the helper, not this test. Without this check the loop would
      // go on with further trees after a mismatch.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// Texts that once simplified to another value, checked under every assignment of b and c.
TEST(SimplifyValueTest, FormerlyWrongValues) {
  Vars vars;
  std::vector<Assignment> envs;
  for (int b = 0; b < 2; ++b)
    for (int c = 0; c < 2; ++c)
      for (int x = -2; x <= 2; ++x) envs.push_back({{"x", x}, {"y", 1 - x}, {"z", 0}, {"b", b}, {"c", c}});
  // The first two compare a truth value with 2. With x = 0 and y = 1 the conditional gives 1, with
  // x = 1 and y = 0 it gives 0, so the comparison is false both ways.
  for (const char* text : {"2 = if x < y then 1 else 0 fi", "(x < 1) = 2", "(0 = (b aNor 0)) -> 0",
                           "aNot b = 0", "(b aImpl c) = 1", "aNot b = -1"}) {
    SmiExpr* e = smi_expr_parse(text, 1, vars.t);
    ASSERT_NE(e, nullptr) << text;
    expect_same_values(e, envs);
  }
}

}  // namespace
