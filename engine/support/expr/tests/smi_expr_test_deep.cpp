// Operations on long left chains: a long search path builds path conditions with one conjunct per
// symbolic branch, so no operation may recurse once per operand.
//
// Each test runs on a thread with a small stack: 10^5 operands on 512 KB leave about 5 bytes of
// stack per operand, less than 10^6 operands leave on the usual 8 MB stack, so a recursion per
// operand overflows here as it would there, at a tenth of the run time.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "smi_expr.h"
#include "smi_expr_simplify.h"
#include "symlib.h"

namespace {

constexpr int kOperands = 100000;
constexpr size_t kStack = 512 * 1024;

// Runs body on a thread whose stack holds kStack bytes.
void on_small_stack(const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kStack), 0);
  pthread_t thread;
  auto run = [](void* f) -> void* {
    (*static_cast<const std::function<void()>*>(f))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

SmiExpr* deep_integer(int v) {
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

// The first operand of a left chain of `op`.
const SmiExpr* first_operand(const SmiExpr* e, int op) {
  while (smi_expr_type_get(e) == op) e = e->left;
  return e;
}

// A variable x of a table, bound without a name text of its own in every node.
struct DeepTable {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object *x, *b, *c;
  DeepTable() {
    symlib_object* it = symlib_symtab_insert_type_integer(t, "int_t", nullptr, -100, 100);
    symlib_object* bit = symlib_symtab_insert_type_integer(t, "bit_t", nullptr, 0, 1);
    x = insert("x", it);
    b = insert("b", bit);
    c = insert("c", bit);
  }
  symlib_object* insert(const char* name, symlib_object* type) {
    return symlib_symtab_insert_variable(t, name, nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT, type, nullptr,
                                         SYMLIB_EVENT_FAST);
  }
  ~DeepTable() { symlib_symtab_free(t); }
  SmiExpr* var(symlib_object* o = nullptr) const {
    SmiExpr* e = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
    smi_expr_obj_set(e, o ? o : x);
    return e;
  }
};

// 0 + 1 + (2) + 3 + ...: every hundredth operand in parentheses.
SmiExpr* long_sum() {
  return left_chain(SMI_EXPR_ADD, [](int k) {
    if (k % 100 != 2) return deep_integer(k % 10);
    SmiExpr* p = smi_expr_new_node(SMI_EXPR_PARENTHESES);
    smi_expr_left_set(p, deep_integer(k % 10));
    return p;
  });
}

TEST(SmiExprDeep, TextOrderAndEquivalenceOfALongSum) {
  on_small_stack([] {
    SmiExpr* sum = long_sum();
    char* text = smi_expr_to_string(sum);
    ASSERT_EQ(strlen(text), 4u * kOperands - 3 + 2 * (kOperands / 100));
    EXPECT_EQ(std::string(text, 15), "0 + 1 + (2) + 3");
    free(text);
    SmiExpr* other = smi_expr_copy(sum);
    EXPECT_TRUE(smi_expr_is_equal(sum, other));
    EXPECT_EQ(smi_expr_compare(sum, other), 0);
    EXPECT_TRUE(smi_expr_is_equivalent(sum, other, 1));
    // The last operand differs: found at the far end of the walk.
    smi_expr_val_set(smi_expr_right_get(other), 8);
    EXPECT_FALSE(smi_expr_is_equal(sum, other));
    EXPECT_EQ(smi_expr_compare(other, sum), -1);
    EXPECT_FALSE(smi_expr_is_equivalent(sum, other, 0));
    smi_expr_free(other);
    smi_expr_free(sum);
  });
}

TEST(SmiExprDeep, ParenthesesFoldingAndSimplifyingOfALongSum) {
  on_small_stack([] {
    SmiExpr* sum = long_sum();
    SmiExpr* other = smi_expr_copy(sum);
    EXPECT_EQ(smi_expr_parentheses_remove(&other), kOperands / 100);
    EXPECT_TRUE(smi_expr_is_equivalent(sum, other, 0));
    EXPECT_EQ(smi_expr_node_count(other), 2 * kOperands - 1);
    EXPECT_TRUE(smi_expr_is_const(other));
    EXPECT_GT(smi_expr_compute(&other), 0);
    ASSERT_EQ(smi_expr_type_get(other), SMI_EXPR_INTEGER);
    EXPECT_EQ(smi_expr_val_get(other), kOperands / 10 * 45);
    smi_expr_free(other);
    SmiExpr* simple = smi_expr_simplify(sum);
    ASSERT_EQ(smi_expr_type_get(simple), SMI_EXPR_INTEGER);
    EXPECT_EQ(smi_expr_val_get(simple), kOperands / 10 * 45);
    smi_expr_free(simple);
  });
}

// x > 0 and b and c and b and c ...
TEST(SmiExprDeep, SimplifyingALongPathConditionAndSum) {
  on_small_stack([] {
    DeepTable tab;
    SmiExpr* cond = left_chain(SMI_EXPR_AND, [&tab](int k) {
      if (k == 0) return smi_expr_new_binary(SMI_EXPR_GRE, tab.var(), deep_integer(0));
      return tab.var(k % 2 ? tab.b : tab.c);
    });
    EXPECT_TRUE(smi_expr_is_boolean(cond));
    SmiExpr* simple = smi_expr_simplify(cond);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(smi_expr_node_count(simple), 2 * kOperands + 1);
    EXPECT_EQ(smi_expr_type_get(first_operand(simple, SMI_EXPR_AND)), SMI_EXPR_LES);  // x > 0 became 0 < x
    // A false conjunct at the end makes the whole chain false: the chain is freed at once.
    simple = smi_expr_simplify(smi_expr_new_binary(SMI_EXPR_AND, simple, smi_expr_new_binary(SMI_EXPR_LES, tab.var(), tab.var())));
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(smi_expr_is_false(simple));
    smi_expr_free(simple);
    // A long sum of variables keeps its shape; a constant at its end moves to its front.
    SmiExpr* sum = left_chain(SMI_EXPR_ADD, [&tab](int) { return tab.var(); });
    simple = smi_expr_simplify(smi_expr_new_binary(SMI_EXPR_ADD, sum, deep_integer(1)));
    EXPECT_EQ(smi_expr_node_count(simple), 2 * kOperands + 1);
    EXPECT_EQ(smi_expr_type_get(first_operand(simple, SMI_EXPR_ADD)), SMI_EXPR_INTEGER);
    smi_expr_free(simple);
  });
}

}  // namespace
