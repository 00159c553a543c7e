// Tests of constant folding, equivalence, matching and the tests on trees.
#include <gtest/gtest.h>

#include <string>

#include "smi_expr.h"
#include "smi_expr_test_util.h"

using namespace smi_test;

namespace {

// Parses text in mode 2 without a symbol table, folds the tree and returns its printed form. The
// tree is folded through its address because the root itself may be replaced, so only the updated
// e may be printed and freed. The change count goes to *count when the caller asks for it.
std::string folded(const char* text, int* count = nullptr) {
  SmiExpr* e = parse2(text);
  int n = smi_expr_compute(&e);
  if (count) *count = n;
  std::string s = str(e);
  smi_expr_free(e);
  return s;
}

// Each row gives a text and its printed form after folding. Division truncates toward zero, so -7
// / 2 gives -3 and -7 mod 2 gives -1. Mixed integer and float operands fold in comparisons (2.5 <
// 3 gives 1) but not in max, where max(1, 2.5) stays a call. A folded condition does not select a
// branch: the if keeps both. Parentheses vanish around a constant but stay around x.
TEST(SmiExprCompute, FoldsConstants) {
  // The result is compared as text, which also pins the kind of the node: a float prints with six
  // decimals, so abs(-2.5) must give 2.500000, while abs(-4) must give plain 4.
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"3 * x + 0", "3 * x"},
      {"(2 + 3) * x", "5 * x"},
      {"0 - x", "-x"},
      {"0 - 5", "-5"},
      {"x - 0", "x"},
      {"7 mod 1", "0"},
      {"x mod 1", "0"},
      {"-7 mod 2", "-1"},
      {"-7 / 2", "-3"},
      {"x / 1", "x"},
      {"2.5 < 3", "1"},
      {"3 < 2.5", "0"},
      {"3 = 3.0", "1"},
      {"1.5 /= 1.5", "0"},
      {"2 >= 2", "1"},
      {"\"abc\" < \"abd\"", "1"},
      {"\"abc\" = \"abc\"", "1"},
      {"\"b\" <= \"a\"", "0"},
      {"0 -> x", "1"},
      {"1 -> x", "x"},
      {"x -> 0", "not x"},
      {"x -> 2", "1"},
      {"abs(-4)", "4"},
      {"abs(-2.5)", "2.500000"},
      {"max(1, 2)", "2"},
      {"min(2.5, 1.5)", "1.500000"},
      {"max(1, 2.5)", "max(1,2.500000)"},
      {"not 0", "1"},
      {"not 3", "0"},
      {"+x", "x"},
      {"-(2)", "-2"},
      {"-2.5", "-2.500000"},
      {"((5))", "5"},
      {"(x)", "(x)"},
      {"1 or x", "1"},
      {"x or 1", "1"},
      {"0 or x", "x"},
      {"2 or 3", "5"},
      {"1 and x", "x"},
      {"x and 0", "0"},
      {"0 * x", "0"},
      {"x * 1", "x"},
      {"6 * 7", "42"},
      {"a[1 + 1]", "a[2]"},
      {"if 1 = 1 then 2 + 2 else x fi", "if 1 then 4 else x fi"},
      // 32-bit two's complement arithmetic wraps.
      {"2147483647 + 1", "-2147483648"},
      {"-2147483648 - 1", "2147483647"},
      {"65536 * 65536", "0"},
      {"abs(-2147483648)", "-2147483648"},
      {"-(-2147483648)", "-2147483648"},
      // No value for these: they stay as they are, and the process goes on.
      {"x / 0", "x / 0"},
      {"7 / 0", "7 / 0"},
      {"7 mod 0", "7 mod 0"},
      {"-2147483648 / -1", "-2147483648"},
      {"-2147483648 mod -1", "0"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed text tells which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(folded(c.text), c.result) << c.text;
}

TEST(SmiExprCompute, CountsChanges) {
  // Starting at -1 makes sure that the 0 expected next was really written by folded.
  int n = -1;
  folded("x + y", &n);
  EXPECT_EQ(n, 0);
  folded("(2 + 3) * x", &n);
  EXPECT_EQ(n, 1);  // the sum, then its parentheses: the node that folds counts once
  // Both arguments fold on their own, 1 + 1 and 2 + 2, for one change each. The call stays and
  // adds nothing.
  folded("f(1 + 1, 2 + 2)", &n);
  EXPECT_EQ(n, 2);
  // The address must be valid, but the tree behind it may be null: that counts as no change.
  SmiExpr* null_tree = nullptr;
  EXPECT_EQ(smi_expr_compute(&null_tree), 0);
}

// Calls the comparison step directly, with the operator passed in separately from the node.
TEST(SmiExprCompute, BoolCmpOnlyFoldsConstants) {
  Tree e(parse2("x < 3"));
  // Folding goes through a copy of the pointer, so e still owns the tree. This works only because
  // x < 3 must not fold: the check on t below proves that the node was not replaced.
  SmiExpr* t = e.e;
  EXPECT_EQ(smi_expr_compute_bool_cmp(&t, SMI_EXPR_LES), 0);
  EXPECT_EQ(t, e.e);
  // This tree does fold, so it is held by a plain pointer that the call can update, and it is
  // freed by hand.
  SmiExpr* c = parse2("2 < 3");
  // The node holds 2 < 3, which would give 1. The 0 printed below can come only from the operator
  // in the argument.
  EXPECT_EQ(smi_expr_compute_bool_cmp(&c, SMI_EXPR_GRE), 1);  // the given comparison applies
  EXPECT_EQ(str(c), "0");
  smi_expr_free(c);
}

// Elements fold only when a table has bound them: the same text RED = RED gives 1 through the
// table and stays unchanged when parsed in mode 2.
TEST(SmiExprCompute, EnumerationComponents) {
  Table tab;
  SmiExpr* e = tab.parse("RED = RED");
  EXPECT_EQ(smi_expr_compute(&e), 1);
  EXPECT_EQ(str(e), "1");
  smi_expr_free(e);
  e = tab.parse("RED /= GREEN");
  smi_expr_compute(&e);
  EXPECT_EQ(str(e), "1");
  smi_expr_free(e);
  e = parse2("RED = RED");  // unbound components are names here: not folded
  smi_expr_compute(&e);
  EXPECT_EQ(str(e), "RED = RED");
  smi_expr_free(e);
}

// The parser accepts ordered comparisons of enumeration elements: they fold by the elements'
// places in their enumeration.
TEST(SmiExprCompute, OrderedComparisonOfEnumerationComponents) {
  // The table declares RED, GREEN, BLUE in this order, so RED < GREEN gives 1 and BLUE >= GREEN
  // gives 1. In the last row RED + 1 is no plain element, so neither the sum nor the comparison
  // folds.
  Table tab;
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {
      {"RED < GREEN", "1"}, {"GREEN < RED", "0"}, {"BLUE >= GREEN", "1"},
      {"RED > RED", "0"},   {"RED <= RED", "1"},  {"GREEN < RED + 1", "GREEN < RED + 1"},
  };
  for (const auto& c : cases) {
    SmiExpr* e = tab.parse(c.text);
    // Stops the test here on a failed parse, before a null tree reaches the folding and printing
    // below.
    ASSERT_NE(e, nullptr) << c.text;
    smi_expr_compute(&e);
    EXPECT_EQ(str(e), c.folded) << c.text;
    smi_expr_free(e);
  }
}

// Type 60 is a number that these functions do not handle, and each of them must end the process
// with its own message. EXPECT_EXIT runs its statement in a child process, so e survives in the
// parent and can be used again for the next check and freed at the end.
TEST(SmiExprComputeDeathTest, UnknownNodeType) {
  SmiExpr* e = smi_expr_new_node(60);
  EXPECT_EXIT(smi_expr_compute(&e), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_compute: unknown expression type.");
  EXPECT_EXIT(smi_expr_is_const(e), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_is_const: unknown expression type.");
  EXPECT_EXIT(smi_expr_is_extended(e), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_is_extended: unknown expression type.");
  EXPECT_EXIT(smi_expr_is_boolean(e), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_is_boolean: dead code alived.");
  list_t names = text_list({"x"});
  EXPECT_EXIT(smi_expr_has_var(e, names), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_has_var: unexpected expression type\n");
  list_free(names);
  smi_expr_free(e);
}

// N is 10 in the table, so the index N - 9 becomes 1. M is a constant as well, but it stands
// outside an index and keeps its name.
TEST(SmiExprCompute, IndexIsFreedOfConstantsFirst) {
  Table tab;
  SmiExpr* e = tab.parse("a[N - 9] + M");
  EXPECT_GT(smi_expr_compute(&e), 0);
  EXPECT_EQ(str(e), "a[1] + M");  // only index expressions lose their constants
  smi_expr_free(e);
}

// ---- Equivalence ----

TEST(SmiExprEquivalent, UpToParenthesesAndCommutativity) {
  // The field loose is the result expected with a last argument of 0, strict the one with 1.
  // Parentheses are ignored in both, operand order only in the loose form: a + b against (b + a)
  // gives 1 and 0. A mirrored comparison such as a < b against b > a is equivalent in neither.
  struct Case {
    const char* a;
    const char* b;
    int loose;
    int strict;
  } cases[] = {
      {"a + b", "(b + a)", 1, 0},
      {"a + b", "((a + b))", 1, 1},
      {"a < b", "b > a", 0, 0},
      {"a < b", "(a) < (b)", 1, 1},
      {"a - b", "b - a", 0, 0},
      {"a * (b + c)", "(c + b) * a", 1, 0},
      {"a = b", "b = a", 1, 0},
      {"max(a,b)", "max(b,a)", 1, 0},
      {"a aAnd b", "b aAnd a", 1, 0},
      {"a xnor b", "b xnor a", 1, 0},
      {"a -> b", "b -> a", 0, 0},
      {"a[i + 1]", "a[1 + i]", 1, 0},
      {"a[i]", "a$$[i]", 0, 0},
      {"x.f", "x.g", 0, 0},
      {"f(a, b)", "f(a, b)", 1, 1},
      {"f(a)", "g(a)", 0, 0},
      {"{1,2}", "{2,1}", 0, 0},
      {"a[1 to 2]", "a[1 downto 2]", 0, 0},
      {"if c then 1 else 2 fi", "if (c) then 1 else 2 fi", 1, 1},
      {"1.5", "1.500000", 1, 1},
      {"\"s\"", "\"t\"", 0, 0},
      {"-x", "-(x)", 1, 1},
  };
  for (const auto& c : cases) {
    Tree a(parse2(c.a)), b(parse2(c.b));
    EXPECT_EQ(smi_expr_is_equivalent(a, b, 0), c.loose) << c.a << " ~ " << c.b;
    EXPECT_EQ(smi_expr_is_equivalent(a, b, 1), c.strict) << c.a << " ~strict " << c.b;
  }
  // Two missing trees count as equivalent, while a missing tree never equals the present tree x
  // below.
  EXPECT_EQ(smi_expr_is_equivalent(nullptr, nullptr, 0), 1);
  Tree x(parse2("x"));
  EXPECT_EQ(smi_expr_is_equivalent(x, nullptr, 0), 0);
}

TEST(SmiExprEquivalent, BoundAndNamedIdentifiers) {
  Table tab;
  // The trees are declared after the table, so they are destroyed before it and none outlives the
  // objects it is bound to.
  Tree bound(tab.parse("x + y")), bound2(tab.parse("y + x")), named(parse2("x + y"));
  EXPECT_EQ(smi_expr_is_equivalent(bound, bound2, 0), 1);
  // The texts agree, yet a bound x is not equivalent to an x that is only a name.
  EXPECT_EQ(smi_expr_is_equivalent(bound, named, 0), 0);
  // Identifiers with neither name nor object have nothing to compare, so even two of them are not
  // equivalent.
  Tree nameless1(smi_expr_new_node(SMI_EXPR_IDENTIFIER));
  Tree nameless2(smi_expr_new_node(SMI_EXPR_IDENTIFIER));
  EXPECT_EQ(smi_expr_is_equivalent(nameless1, nameless2, 0), 0);
}

// ---- Matching ----

TEST(SmiExprMatch, RenamingPairs) {
  // The match returns 0 for identical trees, 1 when renaming identifiers makes them equal and 2
  // when they differ. Only a result of 1 leaves a list in pairs, which the caller must free, so
  // the pointer is reset to null before it is used for another match.
  list_t pairs = nullptr;
  Tree p1(parse2("x + 1")), t1(parse2("y + 1"));
  EXPECT_EQ(smi_expr_match(p1, t1, &pairs), 1);
  ASSERT_NE(pairs, nullptr);
  ASSERT_EQ(list_length(pairs), 1);
  list_iterator_t it = list_first(pairs);
  auto* pair = static_cast<smi_expr_match_pair*>(it_value_NC(it));
  EXPECT_STREQ(pair->pattern_text, "x");
  EXPECT_STREQ(pair->tree_text, "y");
  it_free(it);
  list_free(pairs);

  pairs = nullptr;
  // Here x would have to stand for both y and z. A name may have only one partner, so the result
  // is 2 and no partial list is left behind.
  Tree p2(parse2("x + x")), t2(parse2("y + z"));
  EXPECT_EQ(smi_expr_match(p2, t2, &pairs), 2);
  EXPECT_EQ(pairs, nullptr);

  // Both uses of x now map to y, and the repeated pair is stored once.
  Tree t3(parse2("y + y"));
  EXPECT_EQ(smi_expr_match(p2, t3, &pairs), 1);
  EXPECT_EQ(list_length(pairs), 1);
  list_free(pairs);

  pairs = nullptr;
  Tree same(parse2("a[i] * 2"));
  EXPECT_EQ(smi_expr_match(same, same, &pairs), 0);
  EXPECT_EQ(pairs, nullptr);
  Tree renamed_path(parse2("b[j] * 2"));
  EXPECT_EQ(smi_expr_match(same, renamed_path, &pairs), 1);  // the whole access path is one name
  list_free(pairs);
}

// Renaming covers identifiers only: constants, operators and function names must agree, and a name
// cannot stand for a constant. In the last row both roots are sums ending in 1, but the left sides
// are x and x + 1.
TEST(SmiExprMatch, Differences) {
  struct Case {
    const char* p;
    const char* t;
  } cases[] = {{"1", "2"}, {"x + 1", "x - 1"}, {"x", "1"}, {"1.5", "2.5"},
               {"\"a\"", "\"b\""}, {"f(x)", "g(x)"}, {"x + 1", "x + 1 + 1"}};
  for (const auto& c : cases) {
    list_t pairs = nullptr;
    Tree p(parse2(c.p)), t(parse2(c.t));
    EXPECT_EQ(smi_expr_match(p, t, &pairs), 2) << c.p << " / " << c.t;
    EXPECT_EQ(pairs, nullptr);
  }
  list_t pairs = nullptr;
  EXPECT_EQ(smi_expr_match(nullptr, nullptr, &pairs), 0);
}

TEST(SmiExprMatch, BoundTreeIdentifiersOnlyMatchThemselves) {
  Table tab;
  Tree p(tab.parse("x + 1")), t(tab.parse("y + 1")), named(parse2("q + 1"));
  // The first two matches leave this null, so it needs no reset between them. Only the third one
  // creates a list to free.
  list_t pairs = nullptr;
  EXPECT_EQ(smi_expr_match(p, p, &pairs), 0);
  EXPECT_EQ(smi_expr_match(p, t, &pairs), 2);
  EXPECT_EQ(smi_expr_match(p, named, &pairs), 1);  // bound pattern, named tree: by texts
  list_free(pairs);
}

// ---- Tests on trees ----

TEST(SmiExprTests, IsBoolean) {
  // Most rows are decided by form alone. Comparisons and logical operators are boolean, and so are
  // constants worth 0 or 1, including -0. An if needs both branches boolean, and aAnd needs both
  // operands, while aNot and aNand are refused even over comparisons.
  Table tab;
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"a < b", 1}, {"not a", 1}, {"a and b", 1}, {"a -> b", 1}, {"a xnor b", 1},
      {"0", 1}, {"1", 1}, {"2", 0}, {"-0", 1}, {"-1", 0}, {"(a = b)", 1},
      {"aNot (a = b)", 0}, {"(a < b) aNand (c = d)", 0}, {"(a < b) aXor (c = d)", 1}, {"+1", 1}, {"(a < b) aAnd (c = d)", 1}, {"(a < b) aAnd 3", 0},
      {"if a then 1 else 0 fi", 1}, {"if a then 1 else 2 fi", 0}, {"a + b", 0},
      {"1.0", 0}, {"\"s\"", 0},
  };
  for (const auto& c : cases) {
    Tree e(parse2(c.text));
    EXPECT_EQ(smi_expr_is_boolean(e), c.expected) << c.text;
  }
  // Without a table there is no type to look at, so a bare name is not boolean.
  Tree unbound(parse2("flag"));
  EXPECT_EQ(smi_expr_is_boolean(unbound), 0);
  // For bound variables the range of the type decides: 0..1 is boolean, 0..10 is not.
  Tree flag(tab.parse("flag")), y(tab.parse("y")), arr(tab.parse("a"));
  EXPECT_EQ(smi_expr_is_boolean(flag), 1);  // integer 0..1
  EXPECT_EQ(smi_expr_is_boolean(y), 0);     // integer 0..10
  EXPECT_EQ(smi_expr_is_boolean(arr), 0);   // an array
}

TEST(SmiExprTests, IsConstAndIsExtended) {
  Table tab;
  // N and C are constants of the table, and so is the element C[1] with its constant index. The
  // unbound N is only a name, so it does not count as constant.
  Tree constant(tab.parse("N + C[1] * 2")), variable(tab.parse("N + x")), named(parse2("N"));
  Tree plain(parse2("1 + 2"));
  EXPECT_EQ(smi_expr_is_const(constant), 1);
  EXPECT_EQ(smi_expr_is_const(variable), 0);
  EXPECT_EQ(smi_expr_is_const(named), 0);
  EXPECT_EQ(smi_expr_is_const(plain), 1);
  EXPECT_EQ(smi_expr_is_const(nullptr), 1);
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"x + 1", 0}, {"1.5", 1}, {"\"s\"", 1}, {"f()", 1}, {"a[queue_length(q)]", 1},
               {"if c then {1,2} else {3,4} fi", 0}, {"queue_flush(q)", 1}};
  for (const auto& c : cases) {
    // The row a[queue_length(q)] shows that the search also goes into index expressions: neither a
    // nor the access itself is extended.
    Tree e(parse2(c.text));
    EXPECT_EQ(smi_expr_is_extended(e), c.expected) << c.text;
  }
}

TEST(SmiExprTests, HasVar) {
  Table tab;
  // The list may hold a plain name, a whole access path or the name of a record component.
  list_t names = text_list({"x", "a[1]", "f1"});
  Tree named(parse2("y + x")), none(parse2("y + z")), sel(parse2("r.f1"));
  EXPECT_EQ(smi_expr_has_var(named, names), 1);
  EXPECT_EQ(smi_expr_has_var(none, names), 0);
  EXPECT_EQ(smi_expr_has_var(sel, names), 1);  // a named select step is looked up by its name
  // The path is compared with its index: a[1] is in the list, a[2] is not, although both belong to
  // the same array.
  Tree bound_path(tab.parse("a[1] + y")), bound_other(tab.parse("a[2] + y"));
  EXPECT_EQ(smi_expr_has_var(bound_path, names), 1);
  EXPECT_EQ(smi_expr_has_var(bound_other, names), 0);
  list_t constants = text_list({"N"});
  Tree constant(tab.parse("N + 1"));
  EXPECT_EQ(smi_expr_has_var(constant, constants), 0);  // constants never count
  list_free(names);
  list_free(constants);
}

// An identifier without name or object ends the process instead of being reported as not found.
// The exit happens in the child process of EXPECT_EXIT, so the parent still has to free the node
// and the list.
TEST(SmiExprTestsDeathTest, HasVarOfANamelessIdentifier) {
  list_t names = text_list({"x"});
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
  EXPECT_EXIT(smi_expr_has_var(e, names), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_has_var: empty identifier.");
  smi_expr_free(e);
  list_free(names);
}

TEST(SmiExprTests, NodeCountAndParenthesesRemoval) {
  EXPECT_EQ(smi_expr_node_count(nullptr), 0);
  SmiExpr* e = parse2("((a + (b)) * (f((c))))");
  // The 12 nodes are five pairs of parentheses, the product, the sum, a, b, the call, its
  // parameter node and c. Removing the five leaves 7.
  EXPECT_EQ(smi_expr_node_count(e), 12);
  // The outermost node is itself a pair of parentheses, so the root changes and the call needs the
  // address of e.
  EXPECT_EQ(smi_expr_parentheses_remove(&e), 5);
  EXPECT_EQ(str(e), "(a + b) * f(c)");  // the printer adds what precedence needs
  EXPECT_EQ(smi_expr_node_count(e), 7);
  smi_expr_free(e);
}

}  // namespace
