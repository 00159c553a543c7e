// Operations on left chains of a million operands: a long search path builds path conditions with
// one conjunct per symbolic branch, so no operation may recurse once per operand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "smi_expr.h"
#include "smi_expr_simplify.h"

namespace {

constexpr int kOperands = 1000000;

SmiExpr* name(const char* n) {
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
  smi_expr_str_set(e, strdup(n));
  return e;
}

SmiExpr* integer(int v) {
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
  smi_expr_val_set(e, v);
  return e;
}

// op(op(op(leaf(0), leaf(1)), leaf(2)), ...) with kOperands leaves.
template <typename Leaf>
SmiExpr* left_chain(int op, Leaf leaf) {
  SmiExpr* e = leaf(0);
  for (int k = 1; k < kOperands; ++k) e = smi_expr_new_binary(op, e, leaf(k));
  return e;
}

TEST(SmiExprDeep, TextOrderEquivalenceFoldingOfALongSum) {
  SmiExpr* sum = left_chain(SMI_EXPR_ADD, [](int k) {
    if (k % 2) return integer(k % 10);
    SmiExpr* p = smi_expr_new_node(SMI_EXPR_PARENTHESES);
    smi_expr_left_set(p, integer(k % 10));
    return p;
  });
  char* text = smi_expr_to_string(sum);
  ASSERT_EQ(strlen(text), 5u * kOperands - 3);
  EXPECT_EQ(std::string(text, 15), "(0) + 1 + (2) +");
  free(text);
  SmiExpr* other = smi_expr_copy(sum);
  EXPECT_TRUE(smi_expr_is_equal(sum, other));
  EXPECT_EQ(smi_expr_compare(sum, other), 0);
  EXPECT_TRUE(smi_expr_is_equivalent(sum, other, 1));
  EXPECT_EQ(smi_expr_parentheses_remove(&other), kOperands / 2);
  EXPECT_FALSE(smi_expr_is_equal(sum, other));
  EXPECT_TRUE(smi_expr_is_equivalent(sum, other, 0));
  // The last operand differs: found at the far end of the walk.
  smi_expr_val_set(smi_expr_right_get(other), 8);
  EXPECT_EQ(smi_expr_compare(other, sum), -1);
  EXPECT_FALSE(smi_expr_is_equivalent(sum, other, 0));
  EXPECT_EQ(smi_expr_node_count(other), 2 * kOperands - 1);
  EXPECT_FALSE(smi_expr_is_boolean(other));
  EXPECT_TRUE(smi_expr_is_const(other));
  EXPECT_FALSE(smi_expr_is_extended(other));
  EXPECT_GT(smi_expr_compute(&other), 0);
  ASSERT_EQ(smi_expr_type_get(other), SMI_EXPR_INTEGER);
  EXPECT_EQ(smi_expr_val_get(other), 4500000 - 1);
  smi_expr_free(other);
  SmiExpr* simple = smi_expr_simplify(sum);
  ASSERT_EQ(smi_expr_type_get(simple), SMI_EXPR_INTEGER);
  EXPECT_EQ(smi_expr_val_get(simple), 4500000);
  smi_expr_free(simple);
}

TEST(SmiExprDeep, SimplifyingALongPathCondition) {
  SmiExpr* cond = left_chain(SMI_EXPR_AND, [](int k) {
    return smi_expr_new_binary(SMI_EXPR_GRE, name("x"), integer(k % 1000));
  });
  EXPECT_TRUE(smi_expr_is_boolean(cond));
  SmiExpr* simple = smi_expr_simplify(cond);
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(smi_expr_node_count(simple), 4 * kOperands - 1);
  char* text = smi_expr_to_string(simple);
  EXPECT_EQ(std::string(text, 17), "0 < x and 1 < x a");
  free(text);
  // A false conjunct at the end makes the whole chain false: the chain is freed at once.
  simple = smi_expr_simplify(smi_expr_new_binary(SMI_EXPR_AND, simple, smi_expr_new_binary(SMI_EXPR_LES, name("x"), name("x"))));
  ASSERT_NE(simple, nullptr);
  EXPECT_TRUE(smi_expr_is_false(simple));
  smi_expr_free(simple);
  // A long sum of names keeps its shape; a constant at its end moves to its front.
  SmiExpr* sum = left_chain(SMI_EXPR_ADD, [](int) { return name("x"); });
  simple = smi_expr_simplify(smi_expr_new_binary(SMI_EXPR_ADD, sum, integer(1)));
  EXPECT_EQ(smi_expr_node_count(simple), 2 * kOperands + 1);
  text = smi_expr_to_string(simple);
  EXPECT_EQ(std::string(text, 9), "1 + x + x");
  free(text);
  smi_expr_free(simple);
}

}  // namespace
