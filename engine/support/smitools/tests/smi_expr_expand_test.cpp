/*
 * Checks how variable expressions are split into their elements and components, how indexed
 * expressions are built, which initial values follow from types and objects, and how expressions
 * and assignment texts are joined. The fixture parses a text against a small symbol table, calls
 * the function under test and compares printed trees, so expectations are plain strings. The trees
 * and lists that come back belong to the test, and the helpers free them while turning them into
 * text. Inputs that end the process are run in a child process, where both the exit code and the
 * message are checked.
 */
#include "smi_expr_expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smilib.h"
#include "smitools_test_util.h"

namespace {

using smitools_test::str;
using smitools_test::Table;
using smitools_test::take;

// Consumes the list: the trees and the array are freed here, so the pointer is dead afterwards. A
// null list and a list without entries both give an empty vector.
std::vector<std::string> texts(SmiExpr** list) {
  std::vector<std::string> v;
  if (!list) return v;
  for (SmiExpr** p = list; *p; ++p) {
    v.push_back(str(*p));
    smi_expr_free(*p);
  }
  free(list);
  return v;
}

using Strings = std::vector<std::string>;

class ExpandTest : public testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so types and variables added by one
  // test are not seen by the next.
  Table tab;

  Strings level(const char* text) {
    SmiExpr* e = tab.parse(text);
    EXPECT_NE(e, nullptr) << text;
    // Starts at -1 so that a call which never writes the count fails the comparison below, even
    // for an empty list.
    int n = -1;
    SmiExpr** l = smi_expr_var_level_expand(e, &n);
    Strings s = texts(l);
    EXPECT_EQ(n, static_cast<int>(s.size())) << text;
    EXPECT_EQ(str(e), text);  // the argument is left as it was
    smi_expr_free(e);
    return s;
  }

  Strings all(const char* text) {
    SmiExpr* e = tab.parse(text);
    Strings s = texts(smi_expr_var_expand(e));
    smi_expr_free(e);
    return s;
  }

  std::string init_of_type(symlib_object* type) {
    SmiExpr* e = smi_expr_initexpr_for_type_get(type, tab.t);
    std::string s = str(e);
    smi_expr_free(e);
    return s;
  }
};

TEST_F(ExpandTest, OneLevel) {
  EXPECT_EQ(level("d"), (Strings{"d[1]", "d[2]", "d[3]"}));  // 3 downto 1: ascending indices
  EXPECT_EQ(level("big[2 to 3]"), (Strings{"big[2]", "big[3]"}));
  EXPECT_EQ(level("big[3 downto 2]"), (Strings{"big[2]", "big[3]"}));
  EXPECT_EQ(level("r"), (Strings{"r.x", "r.y"}));
  EXPECT_EQ(level("m[1]"), (Strings{"m[1][0]", "m[1][1]", "m[1][2]", "m[1][3]"}));
  EXPECT_EQ(level("v"), (Strings{}));
  EXPECT_EQ(level("a[2]"), (Strings{}));
}

TEST_F(ExpandTest, ElementStepsAreBoundToTheArrayType) {
  SmiExpr* e = tab.parse("m");
  int n = 0;
  SmiExpr** l = smi_expr_var_level_expand(e, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(smi_expr_obj_get(l[0]->left), tab.mat_t);
  // Appending leaves l[0] intact: inner is a tree of its own, freed separately before texts(l)
  // releases the list.
  SmiExpr* inner = smi_expr_var_index_append(l[0], 3);
  EXPECT_EQ(str(inner), "m[0][3]");
  EXPECT_EQ(smi_expr_obj_get(inner->left->left), tab.row_t);
  smi_expr_free(inner);
  texts(l);
  smi_expr_free(e);
}

TEST_F(ExpandTest, RangeOutsideTheArrayOrNotConstantEndsTheProcess) {
  // The array big runs from 0 to 5, so 9 lies past its end.
  EXPECT_EXIT(level("big[4 to 9]"), testing::ExitedWithCode(252), "right bound of range out of range");
  // The -1 is written on the right of downto but reported as the left bound, because the message
  // names the bounds in ascending order.
  EXPECT_EXIT(level("big[1 downto -1]"), testing::ExitedWithCode(252), "left bound of range out of range");
  EXPECT_EXIT(level("big[n to 3]"), testing::ExitedWithCode(252),
              "smi_expr_expand_array_range: left bound of range not constant in:\n big\\[n to 3\\]");
}

TEST_F(ExpandTest, RangeBoundsAreFoldedInPlace) {
  SmiExpr* e = tab.parse("big[1 + 1 to 2 * 2]");
  // This range is a node inside e, not a copy. Folding 1 + 1 to 2 and 2 * 2 to 4 therefore shows
  // up when e is printed again below.
  SmiExpr* range = e->left;
  int n = 0;
  EXPECT_EQ(texts(smi_expr_expand_array_range(e, tab.big_t, range, &n)), (Strings{"big[2]", "big[3]", "big[4]"}));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(str(e), "big[2 to 4]");
  smi_expr_free(e);
}

TEST_F(ExpandTest, FullExpansionIsBreadthFirst) {
  // A scalar has nothing to split and gives an empty list, not a list holding itself.
  EXPECT_EQ(all("v"), (Strings{}));
  EXPECT_EQ(all("s"), (Strings{"s.ri", "s.rr"}));
  // The component x is finished after one step, while y is an array and is replaced by its two
  // elements.
  EXPECT_EQ(all("r"), (Strings{"r.x", "r.y[0]", "r.y[1]"}));
  EXPECT_EQ(all("m"), (Strings{"m[0][0]", "m[0][1]", "m[0][2]", "m[0][3]", "m[1][0]", "m[1][1]", "m[1][2]",
                               "m[1][3]"}));
}

TEST_F(ExpandTest, IndexAppendAndRangeStrip) {
  SmiExpr* a = tab.parse("a");
  // The parsed index becomes part of the result and is released with it. The variable a is left
  // alone and serves again for the next append.
  SmiExpr* e = smi_expr_var_index_append_expr(a, tab.parse("i + 1"));
  EXPECT_EQ(str(e), "a[i + 1]");
  EXPECT_EQ(smi_expr_obj_get(e->left), tab.arr_t);
  smi_expr_free(e);
  e = smi_expr_var_index_append_int(a, 2);
  EXPECT_EQ(str(e), "a[2]");
  smi_expr_free(e);
  smi_expr_free(a);

  // Without a symbol table the name has no object. The general append accepts that and leaves the
  // index node unbound, whereas the variant below ends the process.
  SmiExpr* unbound = smi_expr_parse("a", 2, nullptr);
  e = smi_expr_var_index_append(unbound, 1);
  EXPECT_EQ(str(e), "a[1]");
  EXPECT_EQ(smi_expr_obj_get(e->left), nullptr);
  smi_expr_free(e);
  EXPECT_EXIT(smi_expr_var_index_append_int(unbound, 1), testing::ExitedWithCode(244), "symlib ERROR");
  smi_expr_free(unbound);

  SmiExpr* s = tab.parse("big[1 to 2]");
  // The result is a separate tree, so both it and the sliced original are freed.
  e = smi_expr_var_range_strip(s);
  EXPECT_EQ(str(e), "big");
  smi_expr_free(e);
  smi_expr_free(s);
}

TEST_F(ExpandTest, InitialValuesOfTypes) {
  // The type runs from 5 to 10, so the initial value is its lower bound and not zero.
  EXPECT_EQ(init_of_type(tab.int5_t), "5");
  EXPECT_EQ(init_of_type(tab.barr_t), "{0,0,0}");
  EXPECT_EQ(init_of_type(tab.rec2_t), "{0,0.000000}");
  EXPECT_EQ(init_of_type(tab.rec_t), "{0,{0,0}}");
  EXPECT_EQ(init_of_type(tab.down_t), "{0,0,0}");
  EXPECT_EQ(init_of_type(symlib_symtab_insert_type_string(tab.t, "str_t", nullptr, 4)), "\"\"");
  const char* names[] = {"RED", "GREEN", nullptr};
  const char* shorts[] = {nullptr, nullptr};
  EXPECT_EQ(init_of_type(symlib_symtab_insert_type_enum(tab.t, "color_t", nullptr, names, shorts)), "RED");
  symlib_object* q = symlib_symtab_insert_type_queue(tab.t, "queue_t", nullptr, tab.int_t);
  // A queue type yields the initial value of its element type, here the lower bound 0 of int_t.
  EXPECT_EQ(init_of_type(q), "0");
}

TEST_F(ExpandTest, InitialValuesOfObjects) {
  auto init = [&](const char* name) {
    SmiExpr* e = smi_expr_object_initexpr_get(symlib_symtab_find(tab.t, name), tab.t);
    std::string s = str(e);
    smi_expr_free(e);
    return s;
  };
  EXPECT_EQ(init("N"), "4");
  // No initial expression was given for k5, so the value comes from its type.
  EXPECT_EQ(init("k5"), "5");
  EXPECT_EQ(init("flags"), "{0,0,0}");
  tab.var("self", tab.int5_t, SYMLIB_MODE_LOCAL, "self");  // an initial value naming itself
  // Resolving the name leads back to the same object, so the search has to stop there and fall
  // back to the lower bound 5 of the type.
  EXPECT_EQ(init("self"), "5");
}

TEST_F(ExpandTest, JoinsAndAssignmentTexts) {
  SmiExpr* x = tab.parse("v");
  // With one side null the other operand comes back as the same pointer, so there is still just
  // one tree to free.
  EXPECT_EQ(smi_expr_binary_join(nullptr, SMI_EXPR_AND, x), x);
  EXPECT_EQ(smi_expr_binary_join(x, SMI_EXPR_AND, nullptr), x);
  SmiExpr* j = smi_expr_binary_join(x, SMI_EXPR_ADD, tab.parse("n"));
  // The operands move into the new node at each step, which is why freeing w at the end releases
  // everything built from x.
  SmiExpr* p = smi_expr_binary_parenthesized(j, SMI_EXPR_MUL, tab.parse("2"));
  EXPECT_EQ(str(p), "((v + n) * 2)");
  SmiExpr* w = smi_expr_parentheses_wrap(p);
  EXPECT_EQ(smi_expr_type_get(w), SMI_EXPR_PARENTHESES);
  smi_expr_free(w);

  smilib_statement* s = smi_assignment_from_texts("a[1]", "5");
  EXPECT_EQ(take(smilib_assignment_text_get(s)), "@[a[1],5]");
  // The two texts are heap copies because the new statement takes them over. It is linked behind
  // s, so freeing the block from s releases both statements.
  smilib_statement* n = smi_codeblock_assignment_insert(s, strdup("v"), strdup("n + 1"));
  EXPECT_EQ(smilib_statement_next_get(s), n);
  EXPECT_EQ(take(smilib_assignment_text_get(n)), "@[v,n + 1]");
  smilib_codeblock_free(s);
}

}  // namespace
