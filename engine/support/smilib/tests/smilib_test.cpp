/*
 * Builds short statement chains with the library, runs one structural operation at a time and
 * compares both a text dump and the record pointers, because content and record identity change
 * separately when a block head is involved. Trees are released through their outermost owner: a
 * block or record attached to another is freed with it and not by the test. The additional-data
 * release function is state shared by the whole process, so the test that changes it sets it again
 * at its end.
 */
#include "smilib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "smilib_test_util.h"

namespace {

using smilib_test::block_of;
using smilib_test::dump_block;
using smilib_test::dump_stmt;
using smilib_test::take;

TEST(SmilibTest, ConstructorsAndAccessors) {
  smilib_statement* d = smilib_dcase_gen();
  // A new dcase already has one branch, condition 0 with a SKIP block, since a case may never be
  // without a guarded expression.
  EXPECT_EQ(dump_stmt(d), "dcase{0->SKIP}");
  // The toggle changes the type in the same record, so d stays usable as the program's code block
  // below.
  EXPECT_EQ(smilib_case_toggle(d), d);
  EXPECT_EQ(smilib_statement_type_get(d), SMILIB_NDCASE);
  smilib_statement* p = smilib_program_gen("a/b.c", d);
  EXPECT_EQ(take(smilib_program_name_get(p)), "aXbYc");
  // The setter applies the same character mapping as the constructor. It returns the text the
  // record owns, so the result is not passed to take as the getters' copies are.
  EXPECT_STREQ(smilib_program_name_set(p, "x.y/z"), "xYyXz");  // the stored text
  EXPECT_EQ(take(smilib_program_name_get(p)), "xYyXz");
  EXPECT_EQ(smilib_program_codeblock_get(p), d);
  smilib_program_free(p);

  smilib_statement* w = smilib_while_gen("x < 3", block_of({"@[x,x + 1]"}));
  EXPECT_STREQ(smilib_while_condition_set(w, "x < 4"), "x < 4");
  EXPECT_EQ(dump_stmt(w), "while(x < 4){@[x,x + 1]}");
  smilib_statement_free(w);
}

TEST(SmilibTest, RecursiveCount) {
  smilib_statement* b = block_of({"@[x,1]"});
  smilib_codeblock_statement_append(b, 2, smilib_while_gen("c", block_of({"@[y,1]", "@[z,2]"})));
  EXPECT_EQ(smilib_codeblock_statement_count_get(b), 2);
  // The assignment, the while itself and the two statements of its body give 4; the plain count
  // above sees only the two records of the chain.
  EXPECT_EQ(smilib_codeblock_statement_count_get_recursive(b), 4);
  smilib_statement* d = smilib_dcase_gen();
  smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen("c", block_of({"@[u,1]"})));
  smilib_codeblock_statement_append(b, 2, d);
  smilib_statement* p = smilib_program_gen("p", b);
  // The dcase adds 1, the SKIP of its initial branch 1 and the assignment of the inserted branch
  // 1, making 7. Guarded expressions are not counted themselves.
  EXPECT_EQ(smilib_program_statement_count_get(p), 4 + 1 + 1 + 1);
  smilib_program_free(p);
}

TEST(SmilibTest, AppendAtFrontKeepsHeadRecord) {
  smilib_statement* b = block_of({"@[a,1]", "@[b,2]"});
  smilib_statement* s = smilib_assignment_gen("@[z,0]");
  // Contents are exchanged instead of relinking the head: b receives z and s, linked in second
  // place, receives a. After this call s no longer holds the statement it was created with.
  EXPECT_EQ(smilib_codeblock_statement_append(b, 1, s), b);
  EXPECT_EQ(dump_block(b), "@[z,0];@[a,1];@[b,2]");
  EXPECT_EQ(smilib_statement_next_get(b), s);  // the new record holds the former first statement
  EXPECT_EQ(smilib_codeblock_statement_last_get(b), smilib_statement_next_get(s));
  smilib_codeblock_free(b);
}

TEST(SmilibTest, InsertBlockBeforeAndAfter) {
  // Before a head: the head record holds the first inserted statement.
  smilib_statement* b = block_of({"@[a,1]", "@[b,2]"});
  smilib_statement* second = smilib_statement_next_get(b);
  smilib_statement* ins = block_of({"@[x,1]", "@[y,2]"});
  // The return value is the record that followed b before the insertion. The old contents of b now
  // sit behind y in another record, while second is untouched.
  EXPECT_EQ(smilib_codeblock_insert(b, 1, ins), second);
  EXPECT_EQ(dump_block(b), "@[x,1];@[y,2];@[a,1];@[b,2]");
  // Before a record with a previous, and a one-statement block before a head.
  smilib_codeblock_insert(second, 1, block_of({"@[m,0]"}));
  EXPECT_EQ(dump_block(b), "@[x,1];@[y,2];@[a,1];@[m,0];@[b,2]");
  // Here the inserted record is both first and last of its block: it gives its contents to the
  // head and takes the head's former ones.
  smilib_codeblock_insert(b, 1, block_of({"@[h,0]"}));
  EXPECT_EQ(dump_block(b), "@[h,0];@[x,1];@[y,2];@[a,1];@[m,0];@[b,2]");
  // After the last and after a middle record.
  EXPECT_EQ(smilib_codeblock_insert(second, 2, block_of({"@[t,0]"})), nullptr);
  // Inserting after a head needs no move of contents, as the head stays first.
  smilib_statement_insert(b, 2, smilib_break_gen());
  EXPECT_EQ(dump_block(b), "@[h,0];BREAK;@[x,1];@[y,2];@[a,1];@[m,0];@[b,2];@[t,0]");
  smilib_statement_insert(b, 1, smilib_skip_gen());
  EXPECT_EQ(dump_block(b), "SKIP;@[h,0];BREAK;@[x,1];@[y,2];@[a,1];@[m,0];@[b,2];@[t,0]");
  smilib_codeblock_free(b);
}

TEST(SmilibTest, MergeLinksBothWays) {
  smilib_statement* b1 = block_of({"@[a,1]", "@[b,2]"});
  smilib_statement* last1 = smilib_codeblock_statement_last_get(b1);
  smilib_statement* b2 = block_of({"@[c,3]"});
  // From here b2 is an inner record and no longer a block of its own, so freeing b1 releases all
  // three records.
  EXPECT_EQ(smilib_codeblock_merge(b1, b2), b1);
  EXPECT_EQ(smilib_statement_previous_get(b2), last1);
  EXPECT_EQ(dump_block(b1), "@[a,1];@[b,2];@[c,3]");
  smilib_codeblock_free(b1);
}

TEST(SmilibTest, DeleteKeepsHeadAndBlock) {
  smilib_statement* only = block_of({"@[a,1]"});
  // Deletion returns the record holding the statement that followed, or null if there was none.
  // The only record of a block is not removed but turned into SKIP.
  EXPECT_EQ(smilib_statement_delete(only), nullptr);
  EXPECT_EQ(dump_block(only), "SKIP");
  smilib_codeblock_free(only);

  smilib_statement* b = block_of({"@[a,1]", "@[b,2]", "@[c,3]"});
  smilib_statement* third = smilib_codeblock_statement_last_get(b);
  // The head takes over the second record's contents and that second record goes away, so b is
  // also the record of the following statement. The pointer third stays valid because its record
  // is only relinked.
  EXPECT_EQ(smilib_statement_delete(b), b);
  EXPECT_EQ(dump_block(b), "@[b,2];@[c,3]");
  EXPECT_EQ(smilib_statement_next_get(b), third);
  EXPECT_EQ(smilib_statement_delete(third), nullptr);
  EXPECT_EQ(dump_block(b), "@[b,2]");
  smilib_codeblock_free(b);

  smilib_statement* e = block_of({"@[a,1]", "@[b,2]", "@[c,3]"});
  EXPECT_EQ(smilib_empty_codeblock(e), e);
  EXPECT_TRUE(is_codeblock_empty(e));
  smilib_codeblock_free(e);
}

TEST(SmilibTest, ReplaceStatement) {
  smilib_statement* b = block_of({"@[a,1]", "@[b,2]"});
  smilib_statement* second = smilib_statement_next_get(b);
  // The head takes x, y is linked behind it, and the result is the former next record.
  EXPECT_EQ(smilib_statement_replace_by_codeblock(b, block_of({"@[x,1]", "@[y,2]"})), second);
  EXPECT_EQ(dump_block(b), "@[x,1];@[y,2];@[b,2]");
  EXPECT_EQ(smilib_statement_replace_by_statement(second, smilib_break_gen()), nullptr);
  EXPECT_EQ(dump_block(b), "@[x,1];@[y,2];BREAK");
  smilib_codeblock_free(b);
}

TEST(SmilibTest, GuardedExpressionAndParComponentDelete) {
  smilib_statement* d = smilib_dcase_gen();
  smilib_statement* g1 = smilib_guarded_expression_first_get(d);
  smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen("a", block_of({"@[x,1]"})));
  smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen("b", block_of({"@[y,1]"})));
  EXPECT_EQ(smilib_guarded_expression_delete(g1), g1);  // the head takes the next branch
  EXPECT_EQ(dump_stmt(d), "dcase{a->@[x,1]|b->@[y,1]}");
  // Fetched anew, because deleting the head branch moved the next branch's contents into g1.
  smilib_statement* g2 = smilib_guarded_expression_next_get(g1);
  EXPECT_EQ(smilib_guarded_expression_delete(g2), nullptr);
  EXPECT_EQ(smilib_guarded_expression_delete(g1), nullptr);  // the last branch stays
  EXPECT_EQ(dump_stmt(d), "dcase{0->SKIP}");
  smilib_statement_free(d);

  smilib_statement* c1 = smilib_par_component_gen(block_of({"@[x,1]"}));
  smilib_statement* par = smilib_par_gen(c1);
  smilib_par_component_insert(par, smilib_par_component_gen(block_of({"@[y,1]"})));
  EXPECT_EQ(smilib_par_component_count_get(par), 2);
  EXPECT_EQ(smilib_par_component_delete(smilib_par_component_last_get(par)), nullptr);
  // As with cases, the last component keeps its record and its block is reset to SKIP.
  EXPECT_EQ(smilib_par_component_delete(c1), nullptr);
  EXPECT_EQ(dump_stmt(par), "par{SKIP}");
  smilib_statement_free(par);
}

TEST(SmilibTest, CleanUpRemovesSkipsAndEmptyBranches) {
  smilib_statement* d = smilib_dcase_gen();
  smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen("a", smilib_skip_gen()));
  smilib_statement* n = smilib_ndcase_gen();
  smilib_ndcase_guarded_expression_insert(n, smilib_guarded_expression_gen("a", smilib_skip_gen()));
  smilib_statement* keep = smilib_dcase_gen();
  smilib_dcase_guarded_expression_insert(keep, smilib_guarded_expression_gen("k", block_of({"@[k,1]"})));
  smilib_statement* w = smilib_while_gen("c", block_of({"@[w,1]"}));
  // The body's head record now holds the SKIP, so cleaning must move the assignment back into it
  // for the while's reference to stay valid.
  smilib_codeblock_statement_append(smilib_while_codeblock_get(w), 1, smilib_skip_gen());

  smilib_statement* b = smilib_skip_gen();
  smilib_codeblock_statement_append(b, 2, d);
  smilib_codeblock_statement_append(b, 2, block_of({"@[a,1]"}));
  smilib_codeblock_statement_append(b, 2, n);
  smilib_codeblock_statement_append(b, 2, smilib_skip_gen());
  smilib_codeblock_statement_append(b, 2, keep);
  smilib_codeblock_statement_append(b, 2, w);
  smilib_statement* p = smilib_program_gen("p", b);
  EXPECT_EQ(smilib_program_clean_up(p), p);
  EXPECT_EQ(smilib_program_codeblock_get(p), b);
  // A dcase whose branches are all empty disappears and one with a useful branch loses only the
  // empty ones, while the ndcase keeps both of its empty branches. The head b started as SKIP and
  // ends up holding the first remaining statement.
  EXPECT_EQ(dump_block(b), "@[a,1];ndcase{0->SKIP|a->SKIP};dcase{k->@[k,1]};while(c){@[w,1]}");
  smilib_program_free(p);

  smilib_statement* all_skip = smilib_skip_gen();
  smilib_codeblock_statement_append(all_skip, 2, smilib_skip_gen());
  smilib_statement_clean_up(all_skip);
  // One SKIP remains, since a block must hold at least one record.
  EXPECT_EQ(dump_block(all_skip), "SKIP");
  smilib_codeblock_free(all_skip);
}

// The release function receives only the word, so the counter is reached through this pointer. It
// must be set before count_free can run.
int* g_freed = nullptr;
void count_free(void* p) {
  ++*g_freed;
  free(p);
}

TEST(SmilibTest, AdditionalDataReleasedOnDeleteAndFree) {
  int freed = 0;
  g_freed = &freed;
  smilib_additional_data_free_function_set(count_free);
  smilib_statement* b = block_of({"@[a,1]", "@[b,2]"});
  smilib_additional_data_set(b, malloc(4));
  smilib_additional_data_set(smilib_statement_next_get(b), malloc(4));
  smilib_statement_delete(b);  // releases the head's word; the head takes the next one's word
  EXPECT_EQ(freed, 1);
  EXPECT_NE(smilib_statement_additional_data_get(b), nullptr);
  smilib_codeblock_free(b);
  // A total of 2 shows that the word moved into the head is released once, not again with the
  // record it came from.
  EXPECT_EQ(freed, 2);

  // Without a release function the word is kept and a warning is written.
  smilib_additional_data_free_function_set(nullptr);
  smilib_statement* s = smilib_skip_gen();
  int word = 0;
  // The word points to a local variable, which is acceptable only while no release function is
  // set.
  smilib_additional_data_set(s, &word);
  testing::internal::CaptureStderr();
  smilib_statement_additional_data_delete(s);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "\nsmilib WARNING: (smilib_statement_additional_data_delete)\nno free-function for "
                 "additional-data given but additional_data found\nNothing deleted (probably memory "
                 "leaked)\n\n");
  EXPECT_EQ(smilib_statement_additional_data_get(s), &word);
  testing::internal::CaptureStderr();
  smilib_statement_free(s);
  // Ends the capture; the text is dropped without being checked.
  testing::internal::GetCapturedStderr();
  // Puts back the library's initial setting for tests that run later in the same process.
  smilib_additional_data_free_function_set(free);
}

TEST(SmilibDeathTest, MisuseEndsTheProcess) {
  // Exit code -4 is seen as 252, because only the low eight bits are reported (256 - 4). Each
  // checked statement runs in a child process, so b survives in the parent and is freed at the
  // end.
  EXPECT_EXIT(smilib_while_gen(nullptr, smilib_skip_gen()), testing::ExitedWithCode(252),
              "\nsmilib ERROR \\(argument\\(s\\) malformed\\) : \\(smilib_while_gen\\)\n\nExiting!");
  EXPECT_EXIT(smilib_assignment_text_get(smilib_skip_gen()), testing::ExitedWithCode(252),
              "\\(smilib_assignment_text_get\\)");
  smilib_statement* b = block_of({"@[a,1]", "@[b,2]"});
  // Only positions 1 and 2 exist.
  EXPECT_EXIT(smilib_codeblock_statement_append(b, 3, smilib_skip_gen()), testing::ExitedWithCode(252),
              "smilib_codeblock_statement_append");
  // The second record has a previous, so it is not the head of a block.
  EXPECT_EXIT(smilib_codeblock_free(smilib_statement_next_get(b)), testing::ExitedWithCode(252),
              "smilib_codeblock_free");
  // A statement to be inserted must be unlinked, and this one already belongs to b.
  EXPECT_EXIT(smilib_statement_insert(b, 1, smilib_statement_next_get(b)), testing::ExitedWithCode(252),
              ": smilib_statement_insert\n");
  EXPECT_EXIT(smilib_statement_delete(smilib_program_gen("p", smilib_skip_gen())),
              testing::ExitedWithCode(252), "smilib_statement_delete");
  smilib_codeblock_free(b);
}

}  // namespace
