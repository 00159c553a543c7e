// Tests of expression nodes (creation, copy, fields, order, equality, fatal exits) and of the
// printer (text, parenthesised and flat forms).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "smi_expr.h"
#include "smi_expr_test_util.h"
#include "symlib.h"

using namespace smi_test;

namespace {

// Makes an identifier known by its text alone, unlike tab.parse("x"), whose node refers to a table
// object. The text is duplicated on the heap because the node takes it over.
SmiExpr* ident(const char* name) {
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
  smi_expr_str_set(e, strdup(name));
  return e;
}

// The type has to be chosen before the value is set: smi_expr_val_set depends on it and returns 0
// on a node such as ADD.
SmiExpr* integer(int v) {
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
  smi_expr_val_set(e, v);
  return e;
}

SmiExpr* real(double v) {
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_FLOAT);
  smi_expr_dbl_set(e, v);
  return e;
}

// ---- Nodes ----

TEST(SmiExprNode, NewNodeHasOnlyItsTypeAndACleanValue) {
  for (int type = 0; type < SMI_EXPR_TYPE_COUNT; ++type) {
    Tree e(smi_expr_new_node(type));
    EXPECT_EQ(smi_expr_type_get(e), type);
    // The header packs the type above five low bits, so type 3 gives 3 * 32 = 96 with those bits
    // clear. A new string node differs by having 2 in the low bits.
    EXPECT_EQ(e->header >> 5, static_cast<uint32_t>(type));
    EXPECT_EQ(e->header & 0x1fu, type == SMI_EXPR_STRING ? 2u : 0u) << type;
    EXPECT_EQ(e->left, nullptr);
    EXPECT_EQ(e->middle, nullptr);
    EXPECT_EQ(e->right, nullptr);
    EXPECT_EQ(smi_expr_additional_data_get(e), nullptr);
  }
  // Each kind of value is read through the getter for its own type, as the value getters end the
  // process on a type such as ADD.
  Tree i(smi_expr_new_node(SMI_EXPR_INTEGER));
  EXPECT_EQ(smi_expr_val_get(i), 0);
  Tree f(smi_expr_new_node(SMI_EXPR_FLOAT));
  EXPECT_EQ(smi_expr_dbl_get(f), 0.0);
  Tree s(smi_expr_new_node(SMI_EXPR_STRING));
  EXPECT_EQ(smi_expr_str_get(s), nullptr);
}

TEST(SmiExprNode, NullArgumentsOfCopyFreeAndBinary) {
  EXPECT_EQ(smi_expr_copy(nullptr), nullptr);
  EXPECT_EQ(smi_expr_free(nullptr), nullptr);
  SmiExpr* x = ident("x");
  // A failed call returns null and leaves the operand with the caller. That is why x is still
  // usable in the next two calls, and it passes to the tree when the sum succeeds.
  EXPECT_EQ(smi_expr_new_binary(SMI_EXPR_ADD, x, nullptr), nullptr);
  EXPECT_EQ(smi_expr_new_binary(SMI_EXPR_ADD, nullptr, x), nullptr);
  Tree sum(smi_expr_new_binary(SMI_EXPR_ADD, x, integer(1)));
  EXPECT_EQ(str(sum), "x + 1");
}

TEST(SmiExprNode, CopySharesObjectsAndOwnsTexts) {
  Table tab;
  Tree bound(tab.parse("x"));
  Tree bound_copy(smi_expr_copy(bound));
  // The copy points to the very same table object. Objects belong to the table, so copying a tree
  // must not duplicate them.
  EXPECT_EQ(smi_expr_obj_get(bound_copy), tab.x);

  // Held by a plain pointer because it is freed before the copy is examined. Printing the copy
  // afterwards would read released memory if the two shared a text.
  SmiExpr* named = parse2("q[1] + \"s\"");
  Tree named_copy(smi_expr_copy(named));
  EXPECT_NE(smi_expr_str_get(smi_expr_left_get(named_copy)),
            smi_expr_str_get(smi_expr_left_get(named)));
  smi_expr_free(named);
  EXPECT_EQ(str(named_copy), "q[1] + \"s\"");
  EXPECT_TRUE(smi_expr_is_equal(bound, bound_copy));
}

TEST(SmiExprNode, TypeSetKeepsWhatTheNewTypeCanHold) {
  Table tab;
  Tree e(tab.parse("x"));
  // Both identifier types can hold an object, so the binding survives the change there and back;
  // just the printed "$$" comes and goes.
  smi_expr_type_set(e, SMI_EXPR_PRIMED_IDENTIFIER);
  EXPECT_EQ(smi_expr_obj_get(e), tab.x);
  EXPECT_EQ(str(e), "x$$");
  smi_expr_type_set(e, SMI_EXPR_IDENTIFIER);
  EXPECT_EQ(smi_expr_obj_get(e), tab.x);

  // The same check for an unbound name: the text survives the change to a primed identifier and
  // then to a string, both of which hold a text.
  Tree n(ident("name"));
  smi_expr_type_set(n, SMI_EXPR_PRIMED_IDENTIFIER);
  EXPECT_STREQ(smi_expr_name_get_NC(n), "name");
  smi_expr_type_set(n, SMI_EXPR_STRING);
  EXPECT_STREQ(smi_expr_str_get(n), "name");
  // An integer cannot hold the text, so the value starts again at 0 and does not expose what the
  // string node stored.
  smi_expr_type_set(n, SMI_EXPR_INTEGER);
  EXPECT_EQ(smi_expr_val_get(n), 0);
  EXPECT_EQ(str(n), "0");
}

TEST(SmiExprNode, SettersAndGettersByType) {
  Tree add(smi_expr_new_binary(SMI_EXPR_ADD, ident("a"), ident("b")));
  // Setters that do not fit the node's type report 0 and leave it unchanged, which the final print
  // confirms. The text, object and name getters return null here, whereas the value getters exit.
  EXPECT_EQ(smi_expr_val_set(add, 3), 0);
  EXPECT_EQ(smi_expr_dbl_set(add, 1.0), 0);
  EXPECT_EQ(smi_expr_range_dir_set(add, 1), 0);
  EXPECT_EQ(smi_expr_str_set(add, nullptr), 0);
  EXPECT_EQ(smi_expr_obj_set(add, nullptr), 0);
  EXPECT_EQ(smi_expr_str_get(add), nullptr);
  EXPECT_EQ(smi_expr_obj_get(add), nullptr);
  EXPECT_EQ(smi_expr_name_get_NC(add), nullptr);
  EXPECT_EQ(str(add), "a + b");

  EXPECT_EQ(smi_expr_middle_set(add, nullptr), 0);
  // Unlike smi_expr_new_binary, the ternary constructor accepts a missing child, so the middle can
  // be filled in later. smi_expr_middle_set then returns 1, against 0 on the ADD node above.
  Tree ite(smi_expr_new_ternary(SMI_EXPR_ITE, ident("c"), nullptr, ident("e")));
  EXPECT_EQ(smi_expr_middle_set(ite, ident("t")), 1);
  EXPECT_EQ(str(ite), "if c then t else e fi");

  Tree range(smi_expr_new_binary(SMI_EXPR_RANGE, integer(3), integer(0)));
  // For a range the value is its direction, read back by smi_expr_range_dir_get; 1 prints as
  // "downto".
  EXPECT_EQ(smi_expr_val_set(range, 1), 1);
  EXPECT_EQ(smi_expr_range_dir_get(range), 1);
  EXPECT_EQ(str(range), "[3 downto 0]");

  // The elements of a compound hang on its right side, and the value 1 selects braces when
  // printing.
  Tree comp(smi_expr_new_node(SMI_EXPR_COMPOUND));
  smi_expr_right_set(comp, ident("x"));
  smi_expr_val_set(comp, 1);
  EXPECT_EQ(str(comp), "{x}");
}

TEST(SmiExprNode, TypeNames) {
  EXPECT_STREQ(smi_expr_type_name(SMI_EXPR_ASSIGNMENT), "SMI_EXPR_ASSIGNMENT");
  EXPECT_STREQ(smi_expr_type_name(SMI_EXPR_PARAMETER), "SMI_EXPR_PARAMETER");
  // Numbers that name no type yield null instead of a text, both above the range and below it.
  // Giving 58 to a new type would require changing this line.
  EXPECT_EQ(smi_expr_type_name(58), nullptr);
  EXPECT_EQ(smi_expr_type_name(-1), nullptr);
  EXPECT_EQ(take_text(smi_expr_type_name_dup(SMI_EXPR_MUX)), "SMI_EXPR_MUX");
}

TEST(SmiExprNode, StrSetTakesTheTextOver) {
  Tree e(ident("old"));
  char* text = strdup("new");
  EXPECT_EQ(smi_expr_str_set(e, text), 1);
  // Compares pointers, not characters: the setter keeps the passed text itself. The caller must
  // therefore hand over a heap string and must not free it.
  EXPECT_EQ(smi_expr_str_get(e), text);
  EXPECT_EQ(take_text(smi_expr_name_get(e)), "new");
}

TEST(SmiExprNode, ClientWordCopyAndRelease) {
  // The callbacks are lambdas without captures, so what they record has to be static. It is
  // cleared at the start because statics keep their contents if the test is repeated in one
  // process.
  static std::vector<void*> released;
  static int copies;
  released.clear();
  copies = 0;
  SmiExpr* e = smi_expr_new_binary(SMI_EXPR_ADD, ident("a"), ident("b"));
  // The word is opaque to the library. 7 is not a valid address, so this also shows that copying
  // and freeing do not dereference it.
  smi_expr_additional_data_set(e, reinterpret_cast<void*>(7));
  // A plain copy carries the word over unchanged; smi_expr_copy_with stores what the callback
  // returns instead, here 7 + 1 = 8.
  SmiExpr* plain = smi_expr_copy(e);
  EXPECT_EQ(smi_expr_additional_data_get(plain), reinterpret_cast<void*>(7));
  smi_expr_free(plain);
  SmiExpr* c = smi_expr_copy_with(e, [](void* w) -> void* {
    ++copies;
    return w ? reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(w) + 1) : nullptr;
  });
  EXPECT_EQ(copies, 3);  // every node, also those whose word is 0
  EXPECT_EQ(smi_expr_additional_data_get(c), reinterpret_cast<void*>(8));
  auto release = [](void* w) { released.push_back(w); };
  smi_expr_free_with(c, release);
  // The copy has three nodes but one non-null word, and one entry is recorded: release is not
  // called for null words, although the copy callback is.
  EXPECT_EQ(released, std::vector<void*>{reinterpret_cast<void*>(8)});
  smi_expr_free(e);
}

TEST(SmiExprNode, ClientWordsInTreeOrder) {
  // (a + b) * c with the words MUL 1, ADD 2, a 3, b 4, c 5: a node is copied before its
  // subtrees and released after them.
  static std::vector<uintptr_t> seen;
  seen.clear();
  SmiExpr* e = smi_expr_new_binary(SMI_EXPR_MUL,
                                   smi_expr_new_binary(SMI_EXPR_ADD, ident("a"), ident("b")),
                                   ident("c"));
  // Listed as node, left subtree, right subtree, so the words 1 to 5 count up in the order in
  // which copying visits the nodes.
  SmiExpr* nodes[] = {e, e->left, e->left->left, e->left->right, e->right};
  for (uintptr_t k = 0; k < 5; ++k) smi_expr_additional_data_set(nodes[k], reinterpret_cast<void*>(k + 1));
  SmiExpr* c = smi_expr_copy_with(e, [](void* w) -> void* {
    seen.push_back(reinterpret_cast<uintptr_t>(w));
    return w;
  });
  EXPECT_EQ(seen, (std::vector<uintptr_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(smi_expr_is_equal(c, e));
  seen.clear();
  smi_expr_free_with(c, [](void* w) { seen.push_back(reinterpret_cast<uintptr_t>(w)); });
  // Read as a, b, ADD, c, MUL: both subtrees are released before the node above them.
  EXPECT_EQ(seen, (std::vector<uintptr_t>{3, 4, 2, 5, 1}));
  smi_expr_free(e);
}

TEST(SmiExprNode, TotalOrder) {
  Table tab;
  Tree x_text(ident("x"));
  Tree x_bound(tab.parse("x"));
  Tree one(integer(1)), two(integer(2));
  Tree y_text(ident("y"));
  // An identifier with neither text nor object, which sorts after null but before named ones.
  Tree nameless(smi_expr_new_node(SMI_EXPR_IDENTIFIER));
  // Each entry sorts strictly before the next.
  std::vector<const SmiExpr*> ordered = {nullptr, nameless, x_text, y_text, x_bound, one, two};
  for (size_t i = 0; i < ordered.size(); ++i) {
    EXPECT_EQ(smi_expr_compare(ordered[i], ordered[i]), 0) << i;
    // Compares every pair, not just neighbours, and in both directions: 7 entries give 21 pairs.
    // This catches an order that is not transitive or not antisymmetric, which would break
    // sorting.
    for (size_t j = i + 1; j < ordered.size(); ++j) {
      EXPECT_EQ(smi_expr_compare(ordered[i], ordered[j]), -1) << i << " " << j;
      EXPECT_EQ(smi_expr_compare(ordered[j], ordered[i]), 1) << i << " " << j;
    }
  }
  // The bounds are equal, so the direction alone decides, and "to" comes first.
  Tree to(parse2("a[1 to 2]")), downto(parse2("a[1 downto 2]"));
  EXPECT_EQ(smi_expr_compare(to, downto), -1);
  Tree f1(real(1.5)), f2(real(2.5));
  EXPECT_EQ(smi_expr_compare(f1, f2), -1);
  Tree s1(parse2("\"abc\"")), s2(parse2("\"abd\""));
  EXPECT_EQ(smi_expr_compare(s2, s1), 1);
  // The left operands are equal, so the comparison has to go on to the right ones.
  Tree sum1(parse2("x + 1")), sum2(parse2("x + 2"));
  EXPECT_EQ(smi_expr_compare(sum1, sum2), -1);
}

TEST(SmiExprNode, StructuralEquality) {
  Table tab;
  EXPECT_TRUE(smi_expr_is_equal(nullptr, nullptr));
  Tree x(parse2("x + 1"));
  EXPECT_FALSE(smi_expr_is_equal(x, nullptr));
  Tree same(parse2("x + 1"));
  EXPECT_TRUE(smi_expr_is_equal(x, same));
  Tree bound(tab.parse("x + 1"));
  EXPECT_FALSE(smi_expr_is_equal(x, bound));  // text and object differ
  // NaN differs from itself, and the node keeps that rule even against itself. A shortcut
  // returning true for identical pointers would fail here.
  Tree nan(real(std::nan("")));
  EXPECT_FALSE(smi_expr_is_equal(nan, nan));
  Tree to(parse2("a[1 to 2]")), downto(parse2("a[1 downto 2]"));
  EXPECT_FALSE(smi_expr_is_equal(to, downto));
  // The two bracket styles count as the same compound, so equal trees may still print differently.
  Tree c1(parse2("{1,2}")), c2(parse2("(1,2)"));
  EXPECT_TRUE(smi_expr_is_equal(c1, c2));
  Tree i1(tab.parse("a[1]")), i2(tab.parse("a[1]"));
  smi_expr_obj_set(smi_expr_left_get(i2), tab.int10);  // objects of index steps are not compared
  EXPECT_TRUE(smi_expr_is_equal(i1, i2));
}

// ---- Fatal exits ----

using SmiExprNodeDeathTest = ::testing::Test;

TEST(SmiExprNodeDeathTest, ValueGettersOfTheWrongTypeEndTheProcess) {
  // EXPECT_EXIT runs its statement in a child process, so this tree stays intact for the following
  // checks. The message is a regular expression matched against stderr, hence the escaped
  // parentheses.
  Tree add(parse2("a + b"));
  EXPECT_EXIT(smi_expr_val_get(add), ::testing::ExitedWithCode(kExitArguments),
              "SMIEXPR ERROR: argument\\(s\\) malformed\nsmi_expr_val_get: node type "
              "\"SMI_EXPR_ADD\" has no value.\n\n\nExiting!");
  EXPECT_EXIT(smi_expr_dbl_get(add), ::testing::ExitedWithCode(kExitArguments),
              "smi_expr_dbl_get: node type \"SMI_EXPR_ADD\" has no double value.");
  EXPECT_EXIT(smi_expr_range_dir_get(add), ::testing::ExitedWithCode(kExitArguments),
              "smi_expr_range_dir_get: node type \"SMI_EXPR_ADD\" has no range direction.");
  Tree comp(parse2("{1}"));
  EXPECT_EXIT(smi_expr_val_set(comp, 2), ::testing::ExitedWithCode(kExitArguments),
              "smi_expr_val_set: SMI_EXPR_COMPOUND value has to be \"0\" or \"1\".");
  Tree range(parse2("a[1 to 2]"));
  // A range accepts 1 as its direction, yet 2 ends the process with the same "has no value" text
  // as a node without a value.
  EXPECT_EXIT(smi_expr_val_set(smi_expr_left_get(range), 2),
              ::testing::ExitedWithCode(kExitArguments),
              "smi_expr_val_set: node type \"SMI_EXPR_RANGE\" has no value.");
}

TEST(SmiExprNodeDeathTest, VerbosityAboveThreeIsAGeneralError) {
  // 3 is the highest level the tests set without an exit. Going above it counts as a general
  // error, not as a malformed argument.
  EXPECT_EXIT(smi_expr_verbosity_set(4), ::testing::ExitedWithCode(kExitGeneral),
              "SMIEXPR ERROR: \nUnknown verbosity level.\n\nExiting!");
}

TEST(SmiExprNodeDeathTest, MessagesOffKeepsTheExit) {
  // Messages are switched off in the child process alone, so the next check still sees its text.
  // The pattern "^$" demands that stderr stays empty while the exit code is unchanged.
  EXPECT_EXIT(
      {
        smi_expr_messages_off();
        smi_expr_error(-4, "%s", "hidden");
      },
      ::testing::ExitedWithCode(kExitGeneral), "^$");
  EXPECT_EXIT(smi_expr_error_memory("%s: not enough memory!\n", "se2str_rec"),
              ::testing::ExitedWithCode(kExitMemory),
              "SMIEXPR ERROR: memory allocation_error\nse2str_rec: not enough memory!");
}

TEST(SmiExprNode, VerbosityGatesTheMessagePrinters) {
  // Relies on the level still being 1, so a test that changes it has to restore it, as the last
  // line here does.
  EXPECT_EQ(smi_expr_verbosity_get(), 1);
  // Sets a level, calls both printers and returns what reached stdout. The checks below show info
  // appearing from level 2 and debug from level 3.
  auto printed = [](int level) {
    smi_expr_verbosity_set(level);
    ::testing::internal::CaptureStdout();
    smi_expr_info("info ");
    smi_expr_debug("debug");
    return ::testing::internal::GetCapturedStdout();
  };
  EXPECT_EQ(printed(0), "");
  EXPECT_EQ(printed(1), "");
  EXPECT_EQ(printed(2), "info ");
  EXPECT_EQ(printed(3), "info debug");
  smi_expr_verbosity_set(1);
}

TEST(SmiExprNode, WarningsGoToTheHookOnly) {
  static std::string seen;
  seen.clear();
  Tree add(parse2("a + b"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(smi_expr_str_get(add), nullptr);  // silent by default
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The hook receives the format and its arguments unformatted. vsnprintf cuts the text at 255
  // characters, which is ample for the one message expected.
  smi_expr_warning_hook_set([](const char* format, va_list args) {
    char buf[256];
    vsnprintf(buf, sizeof buf, format, args);
    seen += buf;
  });
  smi_expr_obj_get(add);
  // The hook is shared state, so it is removed before the test ends; otherwise later warnings
  // would still be appended to seen.
  smi_expr_warning_hook_set(nullptr);
  EXPECT_EQ(seen, "smi_expr_obj_get: node type \"SMI_EXPR_ADD\" has no value for symlib object "
                  "pointer.\n");
}

// ---- Printer ----

TEST(SmiExprText, PrintsBuiltTreesByPrecedence) {
  // The wrapped cases matter because the grouping changes the value: 5 - (3 - 1) is 3, while 5 - 3
  // - 1 is 1. For a sum the grouping may be dropped, so a + (b + c) prints without parentheses.
  struct Case {
    // Owned by the array until the loop below has printed and freed it.
    SmiExpr* tree;
    const char* text;
  } cases[] = {
      {integer(-5), "-5"},
      {real(1.5), "1.500000"},
      {real(-0.25), "-0.250000"},
      // A right operand of the same precedence is wrapped unless the operator is the same
      // associative one: the text must read back as the same expression.
      {smi_expr_new_binary(SMI_EXPR_SUB, ident("a"),
                           smi_expr_new_binary(SMI_EXPR_SUB, ident("b"), ident("c"))),
       "a - (b - c)"},
      {smi_expr_new_binary(SMI_EXPR_DIV, ident("x"),
                           smi_expr_new_binary(SMI_EXPR_MUL, ident("y"), ident("z"))),
       "x / (y * z)"},
      {smi_expr_new_binary(SMI_EXPR_MUL, ident("a"),
                           smi_expr_new_binary(SMI_EXPR_DIV, ident("b"), ident("c"))),
       "a * (b / c)"},
      {smi_expr_new_binary(SMI_EXPR_EQU, ident("a"),
                           smi_expr_new_binary(SMI_EXPR_NEQ, ident("b"), ident("c"))),
       "a = (b /= c)"},
      {smi_expr_new_binary(SMI_EXPR_ADD, ident("a"),
                           smi_expr_new_binary(SMI_EXPR_ADD, ident("b"), ident("c"))),
       "a + b + c"},
      {smi_expr_new_binary(SMI_EXPR_AND, ident("a"),
                           smi_expr_new_binary(SMI_EXPR_AND, ident("b"), ident("c"))),
       "a and b and c"},
      {smi_expr_new_binary(SMI_EXPR_SUB,
                           smi_expr_new_binary(SMI_EXPR_SUB, ident("a"), ident("b")), ident("c")),
       "a - b - c"},
      {smi_expr_new_binary(SMI_EXPR_MUL,
                           smi_expr_new_binary(SMI_EXPR_ADD, ident("a"), ident("b")), ident("c")),
       "(a + b) * c"},
      {smi_expr_new_ternary(SMI_EXPR_UMINUS,
                            smi_expr_new_binary(SMI_EXPR_ADD, ident("x"), ident("y")), nullptr,
                            nullptr),
       "-(x + y)"},
      {smi_expr_new_ternary(SMI_EXPR_NOT,
                            smi_expr_new_binary(SMI_EXPR_AND, ident("a"), ident("b")), nullptr,
                            nullptr),
       "not (a and b)"},
      {smi_expr_new_binary(SMI_EXPR_AND,
                           smi_expr_new_ternary(SMI_EXPR_NOT, ident("a"), nullptr, nullptr),
                           ident("b")),
       "not a and b"},
      {smi_expr_new_binary(SMI_EXPR_ASSIGNMENT, parse2("a[1]"), integer(5)), "@[a[1],5]"},
      {smi_expr_new_ternary(SMI_EXPR_ASL,
                            smi_expr_new_binary(SMI_EXPR_EQU, ident("a"), ident("b")), nullptr,
                            nullptr),
       "asl(a = b)"},
  };
  for (auto& c : cases) {
    // EXPECT rather than ASSERT: after a mismatch the loop still frees this tree and goes on to
    // the others.
    EXPECT_EQ(str(c.tree), c.text);
    smi_expr_free(c.tree);
  }
}

TEST(SmiExprText, LargeFloatsPrintCompletely) {
  for (double v : {1e300, -1.7976931348623157e308, 123456789012345678901234567890.0}) {
    Tree f(real(v));
    // The longest value here has 309 digits before the point. With the sign, the point and six
    // decimals that makes 317 characters, so 400 leaves room.
    char expected[400];
    snprintf(expected, sizeof expected, "%f", v);
    EXPECT_EQ(str(f), expected);
  }
  Tree huge(real(1e300));
  // Checked without snprintf: 1e300 has 301 digits, plus the point and six decimals, which makes
  // 308.
  EXPECT_EQ(str(huge).size(), 308u);
}

TEST(SmiExprText, ParsedTextsPrintAsWritten) {
  // Entries must be spelled exactly as the printer writes them, including spaces and six decimals,
  // because the output is compared with the input text.
  const char* texts[] = {
      "a - b - c", "a - (b - c)", "-(x + y)", "not (a and b)", "not a and b", "{a,b,c}",
      "{x}", "@[a[1],5]", "@[a[0 to 1],{1,2}]", "a[1 to 3]", "b[4 downto 2]", "x$$[2].f",
      "r.f1.g", "if a then b else c fi", "mux(a,b,c)", "queue_put(q,1)",
      "queue_urgent_put(q,x + 1)", "queue_get(q)", "queue_remove(q)", "queue_flush(q)",
      "queue_length(q) > 0", "f(x,y)", "f()", "\"str\" & \"b\"", "abs(x) + max(a,b) - min(c,d)",
      "asl(x) + asr(y)", "asl(a + b) * 2", "a aAnd b aOr c", "aNot a aXor b aXnor c",
      "a aNand b aNor c aImpl d", "a nand b nor c xor d xnor e -> f", "x mod 2 / 3 * 4",
      "a = b /= c", "a < b <= c > d >= e", "+x", "-x * y", "--x", "x - -1", "not not a",
      "1.500000 + 2.000000", "(1)", "true or false",
  };
  for (const char* text : texts) {
    Tree e(parse2(text));
    EXPECT_EQ(str(e), text);
    // Reads the printed text back. If the text check above fails, this one still runs and tells
    // whether just the spelling changed or the expression too.
    Tree again(parse2(str(e).c_str()));
    EXPECT_TRUE(smi_expr_is_equal(e, again)) << text;
  }
}

TEST(SmiExprText, FilePrinterWritesTheSameText) {
  Tree e(parse2("-(x + y) * a[1].b"));
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  smi_expr_fprint(f, e);
  // A stream opened for update must be repositioned between writing and reading; this also returns
  // to the start of the text.
  rewind(f);
  char buf[128] = {0};
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  EXPECT_EQ(std::string(buf, n), str(e));
}

TEST(SmiExprText, ParenthesisedForms) {
  Tree e(parse2("a[1] + 2"));
  EXPECT_EQ(take_text(smi_expr_to_string_parenthesized(e)), "(a([(1)])) + (2)");
  Tree m(parse2("a + b * c"));
  // The result is a separate tree, so m keeps its form. Wrapping reaches nested operators as well:
  // the product is wrapped as an operand of the sum, and b and c inside it.
  Tree ops(smi_expr_parenthesize_operands(m));
  EXPECT_EQ(str(ops), "(a) + ((b) * (c))");
  Tree f(parse2("f(x + 1)"));
  Tree fops(smi_expr_parenthesize_operands(f));  // not an operator: its parameter is not wrapped
  EXPECT_EQ(str(fops), "f(((x) + (1)))");
  // Concatenation is left alone, so its operands stay bare, unlike those of the sum above.
  Tree cat(parse2("a & b"));
  Tree catops(smi_expr_parenthesize_operands(cat));
  EXPECT_EQ(str(catops), "a & b");
}

TEST(SmiExprText, FlatForm) {
  struct Case {
    const char* text;
    // Brackets and dots become underscores and a minus becomes "_m_", so a[-1].b turns into
    // a__m_1__b. The prime mark moves behind the whole name, giving a__m_1__b$$.
    const char* flat;
    // The expected return value. It does not count single index steps: m[1][2] has two and gives
    // 1, while plain names give 0.
    int steps;
  } cases[] = {
      {"a[-1].b", "a__m_1__b", 1},
      {"a$$[-1].b", "a__m_1__b$$", 1},
      {"x", "x", 0},
      {"x$$ + y", "x$$ + y", 0},
      {"m[1][2]", "m_1__2_", 1},
  };
  for (const auto& c : cases) {
    Tree e(parse2(c.text));
    char* out = nullptr;
    EXPECT_EQ(smi_expr_to_flat_string(e, &out), c.steps) << c.text;
    EXPECT_EQ(take_text(out), c.flat);
  }
  // The normal printer is unaffected by an earlier flat print.
  Tree e(parse2("a$$[-1].b"));
  EXPECT_EQ(str(e), "a$$[-1].b");
}

TEST(SmiExprText, PrecedenceTable) {
  // A higher number binds tighter: UMINUS at 104 comes before MOD at 103. The printer's
  // parentheses have to agree with these levels for a text to read back as the same tree.
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_IMP), 91);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_A_NAND), 98);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_GEQ), 100);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_ASR), 101);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_CONCAT), 102);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_MOD), 103);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_UMINUS), 104);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_A_NOT), 105);
  // Types that are not prefix or infix operators get 0. A conditional, for example, brings its own
  // delimiters, "if" and "fi".
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_ITE), 0);
  EXPECT_EQ(smi_expr_precedence(SMI_EXPR_INDEX), 0);
}

TEST(SmiExprText, NamelessIdentifierPrintsUnderscore) {
  Tree e(smi_expr_new_node(SMI_EXPR_IDENTIFIER));
  EXPECT_EQ(str(e), "_");
  // Calls the recursive printer directly with its own bracket and dot texts, showing that the
  // placeholder does not depend on the public wrapper.
  char* s = se2str_rec(e, "[", "]", ".", "", 0);
  EXPECT_EQ(take_text(s), "_");
}

}  // namespace
