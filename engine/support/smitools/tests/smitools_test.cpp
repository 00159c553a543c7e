/*
 * Checks the rewriting of conditions and assignments on arrays, slices, records and symbolic
 * indexes into forms that use single elements, together with constant folding and the support
 * functions for lists, files and verbosity. Conditions are parsed into trees and the result is
 * compared as text, with a null result shown as <null>. Assignments are put into statement blocks
 * that are rewritten in place and then dumped as text. The expected strings thus fix the order of
 * elements, the parentheses and the guards as well as the meaning. Warnings are captured from the
 * error stream, and fatal errors are checked in a child process.
 */
#include "smitools.h"

#include <gtest/gtest.h>

#include <string>

#include "smilib_test_util.h"
#include "smitools_test_util.h"

namespace {

using smitools_test::str;
using smitools_test::Table;
using smitools_test::take;

using smilib_test::block_of;
using smilib_test::dump_block;

class SmitoolsTest : public testing::Test {
 protected:
  Table tab;

  // Returns the expanded condition as text, or <null> when there was nothing to expand. In that
  // case the null result is still handed to smi_expr_free.
  std::string conditions(const char* text) {
    SmiExpr* e = tab.parse(text);
    EXPECT_NE(e, nullptr) << text;
    SmiExpr* r = smi_expr_expand_conditions(e, tab.t);
    EXPECT_EQ(str(e), text);  // the argument stays as it was
    std::string s = str(r);
    smi_expr_free(r);
    smi_expr_free(e);
    return s;
  }
};

TEST_F(SmitoolsTest, SymbolicIndexBecomesDisjunctionOverTheBounds) {
  // The bounds of a are 0 to 2, so the condition becomes three alternatives, each pairing a value
  // of i with the element it selects.
  EXPECT_EQ(conditions("a[i] > 3"),
            "(((i = 0) and (a[0] > 3)) or ((i = 1) and (a[1] > 3)) or ((i = 2) and (a[2] > 3)))");
  // Every occurrence of the index expression takes the value.
  EXPECT_EQ(conditions("a[i + 1] = i + 1"),
            "(((i + 1 = 0) and (a[0] = 0)) or ((i + 1 = 1) and (a[1] = 1)) or ((i + 1 = 2) and (a[2] = 2)))");
  // Null tells the caller that the condition needs no rewriting, so it must be told apart from a
  // failure by the caller's own knowledge of the input.
  EXPECT_EQ(conditions("v > 3"), "<null>");
  EXPECT_EQ(conditions("a[N] > 3"), "<null>");  // a constant index stays
}

TEST_F(SmitoolsTest, IndexToListNamesTheIndexedVariable) {
  SmiExpr* e = tab.parse("v < r.y[i]");
  SmiExpr** inst = nullptr;
  SmiExpr* idx = nullptr;
  symlib_object* arr = nullptr;
  int lo = -1, hi = -1;
  ASSERT_EQ(smi_expr_expand_index_to_list(e, &inst, &lo, &hi, &idx, &arr), 1);
  // The component array is a fresh allocation and is freed below, while the component objects in
  // it still belong to the table.
  symlib_object** comps = symlib_object_components_get(tab.rec_t);
  EXPECT_EQ(arr, comps[1]);  // the component y
  free(comps);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  // The index expression is returned as a pointer into e, so it is not freed separately and is
  // valid only as long as e is.
  EXPECT_EQ(idx, e->right->left->left);
  ASSERT_NE(inst, nullptr);
  // With bounds 0 to 1 the list holds 1 - 0 + 1 = 2 complete copies of the condition, followed by
  // a null entry.
  EXPECT_EQ(str(inst[0]) + "|" + str(inst[1]), "v < r.y[0]|v < r.y[1]");
  EXPECT_EQ(inst[2], nullptr);
  for (SmiExpr** p = inst; *p; ++p) smi_expr_free(*p);
  free(inst);
  smi_expr_free(e);
}

TEST_F(SmitoolsTest, TwoSymbolicIndexesExpandInTwoPasses) {
  // The first pass resolves j and the second resolves i inside each of its branches, so 3 * 3 = 9
  // element pairs arise. The rfind call with position 0 tests that the text starts with the given
  // prefix.
  std::string r = conditions("a[i] = b[j]");
  EXPECT_EQ(r.rfind("(((j = 0) and ((((i = 0) and (a[0] = b[0])) or ((i = 1) and (a[1] = b[0]))", 0), 0u) << r;
  EXPECT_NE(r.find("((j = 2) and ((((i = 0) and (a[0] = b[2]))"), std::string::npos) << r;
  EXPECT_EQ(r.find("[i]"), std::string::npos);
  EXPECT_EQ(r.find("[j]"), std::string::npos);
}

TEST_F(SmitoolsTest, InnerIndexOfAMatrixRunsOverTheRowBounds) {
  // The outer dimension of m runs from 0 to 1 and the inner one from 0 to 3. Seeing j = 3 but not
  // j = 4 shows that the bounds come from the row type and not from the matrix type.
  std::string r = conditions("m[0][j] > 0");
  EXPECT_NE(r.find("((j = 3) and (m[0][3] > 0))"), std::string::npos) << r;
  EXPECT_EQ(r.find("(j = 4)"), std::string::npos) << r;
}

TEST_F(SmitoolsTest, ArrayComparisonsBecomeElementComparisons) {
  // Equality needs all element pairs to match and is joined with and. Inequality needs just one
  // differing pair and is joined with or.
  EXPECT_EQ(conditions("a = b"), "((a[0] = b[0]) and (a[1] = b[1]) and (a[2] = b[2]))");
  EXPECT_EQ(conditions("a /= b"), "((a[0] /= b[0]) or (a[1] /= b[1]) or (a[2] /= b[2]))");
  // A scalar on the left is moved to the right, so the element stands first in each comparison.
  EXPECT_EQ(conditions("5 = a"), "((a[0] = 5) and (a[1] = 5) and (a[2] = 5))");
  EXPECT_EQ(conditions("a = {1,2,3}"), "((a[0] = 1) and (a[1] = 2) and (a[2] = 3))");
  // Records compare component by component, arrays inside them in a further pass.
  EXPECT_EQ(conditions("v > 0 and r = r"),
            "v > 0 and ((r.x = r.x) and (((r.y[0] = r.y[0]) and (r.y[1] = r.y[1]))))");
}

TEST_F(SmitoolsTest, SliceComparisons) {
  // Offsets are added to both left bounds: offset 1 compares a[0 + 1] with b[1 + 1]. At offset 2
  // the check 0 + 2 <= 1 fails, so no comparison is produced.
  std::string r = conditions("a[0 to 1] = b[1 to 2]");
  EXPECT_NE(r.find("-> (a[0] = b[1])"), std::string::npos) << r;
  EXPECT_NE(r.find("-> (a[0 + 1] = b[1 + 1])"), std::string::npos) << r;
  EXPECT_EQ(r.find("a[0 + 2]"), std::string::npos) << r;  // its range check is false
  // A slice with a scalar: each array index inside the slice is compared with the scalar.
  r = conditions("big[1 to 2] = v");
  // The array indexes 0 to 5 are tried in turn, and only 1 and 2 satisfy both bounds. For 3, the
  // check 3 <= 2 is false and the element is dropped.
  EXPECT_EQ(r, "(((1 <= 1 and 1 <= 2) -> (big[1] = v)) and ((1 <= 2 and 2 <= 2) -> (big[2] = v)))");
  r = conditions("big[4 downto 3] /= 0");
  // For a downto slice the checks use >=, yet the elements are still listed by ascending index.
  EXPECT_EQ(r, "(((4 >= 3 and 3 >= 3) -> (big[3] /= 0)) or ((4 >= 4 and 4 >= 3) -> (big[4] /= 0)))");
}

TEST_F(SmitoolsTest, UnexpectedRightHandSideIsLeftAlone) {
  // The right side is neither an array nor a single operand, so it cannot be paired with elements.
  // The caller gets null plus a warning and keeps the condition.
  SmiExpr* e = tab.parse("a = v + 1");
  testing::internal::CaptureStderr();
  EXPECT_EQ(smi_expr_expand_range_cond(e, tab.t), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "\nSMITOOLS WARNING: smi_expr_expand_range_cond: unexpected expression on right hand side of "
                 "condition (may be swapped)\na = v + 1\n  Try to continue.\n\n");
  smi_expr_free(e);
}

TEST_F(SmitoolsTest, ElementsOfShiftsAndCompounds) {
  SmiExpr* e = tab.parse("asl(a)");
  int lo = -1, hi = -1, n = -1;
  SmiExpr** l = smi_expr_expand_to_elements(e, nullptr, nullptr, &lo, &hi, &n);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(n, 3);
  // The shift to the left moves element k - 1 into place k and fills place 0 with the constant 0.
  // The count stays at 3, so a[2] drops out.
  EXPECT_EQ(str(l[0]) + " " + str(l[1]) + " " + str(l[2]), "0 a[0] a[1]");
  for (int k = 0; k < n; ++k) smi_expr_free(l[k]);
  free(l);
  smi_expr_free(e);
  // The opposite shift takes element k + 1, and the last place is filled with 0.
  EXPECT_EQ(conditions("asr(a) = b"), "((a[1] = b[0]) and (a[2] = b[1]) and (0 = b[2]))");
  // A compound brings no array bounds of its own, so its elements are numbered from 0: two entries
  // give the bounds 0 and 1.
  e = tab.parse("{v,n}");
  l = smi_expr_expand_to_elements(e, nullptr, nullptr, &lo, &hi, &n);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  for (int k = 0; k < n; ++k) smi_expr_free(l[k]);
  free(l);
  smi_expr_free(e);
}

TEST_F(SmitoolsTest, ArrayAssignmentBecomesElementAssignments) {
  smilib_statement* b = block_of({"@[a,b]", "@[v,1]"});
  // The result counts the assignments that were expanded, not the statements produced: one
  // assignment became three here. The pointer b still heads the block although its first statement
  // was replaced.
  EXPECT_EQ(smi_codeblock_smi_expr_expand(b, tab.t), 1);
  EXPECT_EQ(dump_block(b), "@[a[0],b[0]];@[a[1],b[1]];@[a[2],b[2]];@[v,1]");
  smilib_codeblock_free(b);

  // The expanded assignment is the last one in the block here, and the scalar is repeated for each
  // element.
  b = block_of({"@[v,1]", "@[a,0]"});
  EXPECT_EQ(smi_codeblock_smi_expr_expand(b, tab.t), 1);
  EXPECT_EQ(dump_block(b), "@[v,1];@[a[0],0];@[a[1],0];@[a[2],0]");
  smilib_codeblock_free(b);

  // Two slices are paired by offset, and each pair is guarded by a check of both ends. Offset 1
  // gives 1+1 <= 2 and 0+1 <= 1, while offset 2 would give 1+2 <= 2, which is false and adds
  // nothing.
  b = block_of({"@[big[1 to 2],a[0 to 1]]"});
  smi_codeblock_smi_expr_expand(b, tab.t);
  EXPECT_EQ(dump_block(b),
            "dcase{0->SKIP|1+0 <= 2 and 0+0 <= 1->SKIP;@[big[1],a[0]]};"
            "dcase{0->SKIP|1+1 <= 2 and 0+1 <= 1->SKIP;@[big[1 + 1],a[0 + 1]]}");
  smilib_codeblock_free(b);

  // With constant bounds and a scalar value the elements are known beforehand, so plain
  // assignments without guards result.
  b = block_of({"@[big[2 to 3],7]"});
  smi_codeblock_smi_expr_expand(b, tab.t);
  EXPECT_EQ(dump_block(b), "@[big[2],7];@[big[3],7]");
  smilib_codeblock_free(b);

  // A truth-valued assignment gets its array comparison expanded in place.
  b = block_of({"@[c,a = b]"});
  EXPECT_EQ(smi_codeblock_smi_expr_expand(b, tab.t), 1);
  EXPECT_EQ(dump_block(b), "@[c,((a[0] = b[0]) and (a[1] = b[1]) and (a[2] = b[2]))]");
  smilib_codeblock_free(b);

  b = block_of({"@[v,n]"});
  EXPECT_EQ(smi_codeblock_smi_expr_expand(b, tab.t), 0);
  smilib_codeblock_free(b);

  // A value that is neither an array nor a scalar operand is left alone, with a warning.
  b = block_of({"@[a,v + 1]"});
  testing::internal::CaptureStderr();
  // The count stays 0 and the block is not touched, so the caller can go on with the statement as
  // it was.
  EXPECT_EQ(smi_codeblock_smi_expr_expand(b, tab.t), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nSMITOOLS WARNING: smi_expr_expand_range_assign: unexpected expression on right hand side of "
            "assignment\n@[a,v + 1]\n  Try to continue.\n\n");
  EXPECT_EQ(dump_block(b), "@[a,v + 1]");
  smilib_codeblock_free(b);
}

TEST_F(SmitoolsTest, SliceToSliceAssignmentIsGuarded) {
  // The value of i is unknown, so i+0 <= 2 stays in the text as a guard. At offset 2 the other
  // half, 0+2 <= 1, is false by itself, which makes the whole check false whatever i is.
  smilib_statement* b = block_of({"@[big[i to 2],a[0 to 1]]"});
  smi_codeblock_smi_expr_expand(b, tab.t);
  std::string d = dump_block(b);
  EXPECT_EQ(d.rfind("dcase{0->SKIP|i+0 <= 2 and 0+0 <= 1->SKIP;@[big[i],a[0]]};", 0), 0u) << d;
  EXPECT_EQ(d.find("0+2 <= 1"), std::string::npos) << d;  // a false check adds no branch
  smilib_codeblock_free(b);
}

TEST_F(SmitoolsTest, SymbolicIndexAssignmentBecomesCase) {
  // One assignment turns into a case statement with a branch for each index from 0 to 2. The SKIP
  // entries are still there at this stage.
  smilib_statement* b = block_of({"@[a[i],1]"});
  EXPECT_EQ(smi_codeblock_smi_expr_index_expand(b, tab.t), 1);
  EXPECT_EQ(dump_block(b),
            "dcase{0->SKIP|i = 0->SKIP;@[a[0],1]|i = 1->SKIP;@[a[1],1]|i = 2->SKIP;@[a[2],1]}");
  smilib_codeblock_free(b);
}

TEST_F(SmitoolsTest, ProgramExpandAllExpandsFoldsAndCleansUp) {
  smilib_statement* w = smilib_while_gen("a[i] > 1 + 1", block_of({"@[v,2 + 3]"}));
  smilib_statement* b = block_of({"@[a[i],v]", "@[a,b]"});
  smilib_codeblock_statement_append(b, 2, w);
  smilib_statement* p = smilib_program_gen("prog", b);
  // The expansion works in place and returns the same program with the same block. It also removes
  // the SKIP entries that the index expansion leaves in a case, folds 1 + 1 to 2 in the loop
  // condition and 2 + 3 to 5 in the loop body.
  EXPECT_EQ(smi_program_expand_all(p, tab.t), p);
  EXPECT_EQ(smilib_program_codeblock_get(p), b);
  EXPECT_EQ(dump_block(b),
            "dcase{i = 0->@[a[0],v]|i = 1->@[a[1],v]|i = 2->@[a[2],v]};@[a[0],b[0]];@[a[1],b[1]];@[a[2],b[2]];"
            "while((((i = 0) and (a[0] > 2)) or ((i = 1) and (a[1] > 2)) or ((i = 2) and (a[2] > 2)))){@[v,5]}");
  smilib_program_free(p);
}

TEST_F(SmitoolsTest, ComputeFoldsConditionsAndAssignments) {
  smilib_statement* d = smilib_dcase_gen();
  // Both the guard and the block behind it are folded: 2 * 3 becomes 6 and 1 + 1 becomes 2. The
  // assignment of n to v has no constant part and stays.
  smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen("v > 2 * 3", block_of({"@[n,1 + 1]"})));
  smilib_statement* b = block_of({"@[v,n]"});
  smilib_codeblock_statement_append(b, 2, d);
  EXPECT_EQ(smi_codeblock_compute_expressions(b, tab.t), 1);
  EXPECT_EQ(dump_block(b), "@[v,n];dcase{0->SKIP|v > 6->@[n,2]}");
  smilib_codeblock_free(b);
}

TEST_F(SmitoolsTest, CaseConditionsWithArrayComparisons) {
  smilib_statement* d = smilib_dcase_gen();
  // The block behind the guard holds only a scalar assignment, so the comparison in the guard is
  // the one thing that can be expanded here.
  smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen("a = b", block_of({"@[v,1]"})));
  smilib_statement* b = smilib_skip_gen();
  smilib_codeblock_statement_append(b, 2, d);
  EXPECT_EQ(smi_codeblock_smi_expr_expand(b, tab.t), 0);  // conditions are not counted
  EXPECT_EQ(dump_block(b), "SKIP;dcase{0->SKIP|((a[0] = b[0]) and (a[1] = b[1]) and (a[2] = b[2]))->@[v,1]}");
  smilib_codeblock_free(b);
}

TEST(SmitoolsSupportTest, TextListsAndSets) {
  // The elements added below are string literals, so neither the list nor the set may free its
  // elements. A list keeps both equal entries, while a set keeps one.
  list_t l = smitools_text_list_new();
  list_append_FL(l, const_cast<char*>("b"));
  list_append_FL(l, const_cast<char*>("b"));
  EXPECT_EQ(list_length(l), 2);
  EXPECT_TRUE(list_isElem(l, const_cast<char*>("b")));
  list_free(l);
  set_t s = smitools_text_set_new();
  set_insertElem_FS(s, const_cast<char*>("b"));
  set_insertElem_FS(s, const_cast<char*>("b"));
  EXPECT_EQ(set_card(s), 1);
  set_free(s);
}

// Verbosity and the handling of file errors are settings of the whole process, so the test puts
// both back at its end for the tests that follow.
TEST(SmitoolsSupportTest, VerbosityAndFiles) {
  EXPECT_EQ(smitools_verbosity_get(), 1);
  EXPECT_EXIT(smitools_verbosity_set(4), testing::ExitedWithCode(252),
              "\n\nSMITOOLS ERROR: Unknown verbosity level.\n\nExiting!\n\n");
  EXPECT_EQ(smitools_file_errors_fatal_get(), 1);
  EXPECT_EXIT(smitools_fopen("/nonexistent/x", "r"), testing::ExitedWithCode(250),
              "SMITOOLS ERROR: unable to open file \"/nonexistent/x\"");
  // Without this switch a failed open would end the process. With it the caller gets null and a
  // warning.
  smitools_file_errors_fatal_off();
  testing::internal::CaptureStderr();
  EXPECT_EQ(smitools_fopen("/nonexistent/x", "r"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nSMITOOLS WARNING: unable to open file \"/nonexistent/x\"\n\n\n");
  // At verbosity 0 the failed open is silent, so the null result is the only sign of it.
  smitools_verbosity_set(0);
  testing::internal::CaptureStderr();
  smitools_fopen("/nonexistent/x", "r");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  smitools_verbosity_set(1);
  smitools_file_errors_fatal_on();
}

TEST(SmitoolsSupportTest, IndexWithoutArrayVariableEndsTheProcess) {
  // Only the right operand is set, so the index node has no array to its left from which bounds
  // could be taken.
  SmiExpr* idx = smi_expr_new_node(SMI_EXPR_INDEX);
  smi_expr_right_set(idx, smi_expr_parse("i", 2, nullptr));
  EXPECT_EXIT(smi_expr_expand_index_condition(idx, nullptr), testing::ExitedWithCode(42),
              "smi_expr_expand_index_to_list: index without array variable.\n");
  smi_expr_free(idx);
}

}  // namespace
