// Tests of the parser and scanner: grammar and precedence, tokens, name binding, messages,
// recovery and limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "smi_expr.h"
#include "smi_expr_test_util.h"

using namespace smi_test;

namespace {

// Parses in mode 2 and returns the structure, or "null".
std::string shape(const char* text) {
  ::testing::internal::CaptureStderr();
  // Standard error is captured and dropped, so a failed parse shows up only as "null" in the
  // comparison.
  SmiExpr* e = smi_expr_parse(text, 2, nullptr);
  ::testing::internal::GetCapturedStderr();
  // The structure must be copied into s before the tree is freed.
  std::string s = e ? dump(e) : "null";
  smi_expr_free(e);
  return s;
}

// Parses and returns what went to standard error; *ok tells whether a tree came back.
std::string errors_of(const char* text, int mode = 2, symlib_symtab* t = nullptr,
                      bool* ok = nullptr) {
  ::testing::internal::CaptureStderr();
  // The same call serves all modes. A message does not imply failure, because some are only
  // warnings, so the tree is reported separately through ok.
  SmiExpr* e = smi_expr_parse(text, mode, t);
  std::string err = ::testing::internal::GetCapturedStderr();
  if (ok) *ok = e != nullptr;
  smi_expr_free(e);
  return err;
}

// The line number of the first "at line" of a message.
int line_of(const std::string& err) {
  std::smatch m;
  // A text without such a line gives -1, which cannot be mistaken for a line number, as the
  // pattern accepts digits only.
  if (!std::regex_search(err, m, std::regex("   at line ([0-9]+)\n"))) return -1;
  return std::stoi(m[1]);
}

// The deeper a node is nested, the tighter its operator binds: in a or b and c the AND sits inside
// the OR. Lists keep the rest on the left and the element on the right, so {1,2} prints (COMPOUND
// 2) before 1, and parameters do the same. The lowest integer is read as one constant because
// 2147483648 alone is out of range. Characters that belong to no token, such as # or a detached
// $$, are skipped.
TEST(SmiExprParse, GrammarAndPrecedence) {
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {"a - b - c", "(SUB (SUB (IDENTIFIER a) (IDENTIFIER b)) (IDENTIFIER c))"},
      {"a or b and c", "(OR (IDENTIFIER a) (AND (IDENTIFIER b) (IDENTIFIER c)))"},
      {"not a = b", "(EQU (NOT (IDENTIFIER a)) (IDENTIFIER b))"},
      {"-a * b", "(MUL (UMINUS (IDENTIFIER a)) (IDENTIFIER b))"},
      {"a -> b or c", "(IMP (IDENTIFIER a) (OR (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a xor b or c", "(OR (XOR (IDENTIFIER a) (IDENTIFIER b)) (IDENTIFIER c))"},
      {"a and b aImpl c", "(AND (IDENTIFIER a) (A_IMP (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a aOr b aXor c", "(A_OR (IDENTIFIER a) (A_XOR (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a aXnor b aNand c", "(A_XNOR (IDENTIFIER a) (A_NAND (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a aAnd b = c", "(A_AND (IDENTIFIER a) (EQU (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a = b < c", "(EQU (IDENTIFIER a) (LES (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a < b & c", "(LES (IDENTIFIER a) (CONCAT (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a + b mod c", "(ADD (IDENTIFIER a) (MOD (IDENTIFIER b) (IDENTIFIER c)))"},
      {"a nor b nand c", "(NOR (IDENTIFIER a) (NAND (IDENTIFIER b) (IDENTIFIER c)))"},
      {"aNot a aAnd b", "(A_AND (A_NOT (IDENTIFIER a)) (IDENTIFIER b))"},
      {"- 5", "(UMINUS 5)"},
      {"+5", "(UPLUS 5)"},
      {"(1)", "(PARENTHESES 1)"},
      {"(1,2)", "(COMPOUND head (COMPOUND 2) 1)"},
      {"{1,2}", "(COMPOUND head (COMPOUND 2) 1)"},
      {"{1}", "(COMPOUND head 1)"},
      {"{1,2,3}", "(COMPOUND head (COMPOUND (COMPOUND 3) 2) 1)"},
      {"x$$", "(PRIMED_IDENTIFIER x)"},
      {"x $$", "(IDENTIFIER x)"},
      {"a[1]", "(IDENTIFIER a (INDEX 1))"},
      {"a[1 to 3]", "(IDENTIFIER a (RANGE to 1 3))"},
      {"a[3 downto 1]", "(IDENTIFIER a (RANGE downto 3 1))"},
      {"a[1].b[i]", "(IDENTIFIER a (INDEX (SELECT b (INDEX (IDENTIFIER i))) 1))"},
      {"f()", "(FUNCTION f)"},
      {"f(x, 1)", "(FUNCTION f (PARAMETER (PARAMETER 1) (IDENTIFIER x)))"},
      {"f(, x)", "(FUNCTION f (PARAMETER (IDENTIFIER x)))"},
      {"abs(x)", "(ABS (IDENTIFIER x))"},
      {"max(1, 2)", "(MAX 1 2)"},
      {"asr(1)", "(ASR 1)"},
      {"if c then 1 else 2 fi", "(ITE (IDENTIFIER c) 1 2)"},
      {"mux(c, 1, 2)", "(MUX (IDENTIFIER c) 1 2)"},
      {"queue_urgent_put(q, 1)", "(QUEUE_URGENT_PUT (IDENTIFIER q) 1)"},
      {"queue_remove(q)", "(QUEUE_REMOVE (IDENTIFIER q))"},
      {"\"a b\"", "\"a b\""},
      {"1.5", "F1.500000"},
      {"1.5e+5", "F150000.000000"},
      {"2.5E-1", "F0.250000"},
      {"1.0e+400", "Finf"},  // beyond a double: infinity, not 0
      {"1.0e-400", "F0.000000"},
      {"@[a[1], 5]", "(ASSIGNMENT (IDENTIFIER a (INDEX 1)) 5)"},
      {"@[a[0 to 1], {1,2}]",
       "(RANGE_ASSIGNMENT (IDENTIFIER a (RANGE to 0 1)) (COMPOUND head (COMPOUND 2) 1))"},
      {"true and false", "(AND (IDENTIFIER true) (IDENTIFIER false))"},
      {"_x!^9", "(IDENTIFIER _x!^9)"},
      {"andx", "(IDENTIFIER andx)"},
      {"and$$", "(PRIMED_IDENTIFIER and)"},
      {"x # ? ~ + 1", "(ADD (IDENTIFIER x) 1)"},
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
      {"x - -2147483648", "(SUB (IDENTIFIER x) -2147483648)"},
      {"0000000000000000000000000012", "12"},
      {"a\r\n+\tb", "(ADD (IDENTIFIER a) (IDENTIFIER b))"},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(c.text), c.tree) << c.text;
}

// Only the structures are compared, so the spelling used in the text must leave no trace in the
// tree: rem builds the same node as mod, and (1,2) the same compound as {1,2}.
TEST(SmiExprParse, SameTreesForSynonyms) {
  const char* pairs[][2] = {{"x rem 2", "x mod 2"}, {"a -> b", "a impl b"}, {"(1,2)", "{1,2}"}};
  for (const auto& p : pairs) EXPECT_EQ(shape(p[0]), shape(p[1])) << p[0];
}

TEST(SmiExprParse, SyntaxErrors) {
  // Several rows sit next to accepted forms: an exponent needs a sign (1.5e+5 parses), a parameter
  // may be missing before a comma but not after it, and an assignment must be the whole text.
  // Nothing may follow a range, and an if needs its else.
  const char* bad[] = {"a[1 to 3][2]", "{}", "1.5e5", "a +", "()", "f(x,)", "a b", "",
                       "(a", "if a then b fi", "x.1", "@[a, 1] + 1", "(1 to 2)"};
  for (const char* text : bad) {
    // Set to true first, so that only the outcome of the parse can make it false.
    bool ok = true;
    std::string err = errors_of(text, 2, nullptr, &ok);
    EXPECT_FALSE(ok) << text;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the given text.
    EXPECT_EQ(err.rfind("Error while parsing SMI expressions: syntax error\n   at expr \"", 0), 0u)
        << text << ": " << err;
  }
}

TEST(SmiExprParse, MessageNamesTheTokenAndTheLine) {
  std::string first = errors_of("a + ]");
  // The counter depends on the parses that ran before this test, so the first line is read from
  // the message and the later ones are checked relative to it.
  int line = line_of(first);
  EXPECT_EQ(first, "Error while parsing SMI expressions: syntax error\n   at expr \"]\"\n"
                   "   at line " + std::to_string(line) + "\n\n");
  // The line counter keeps growing over every newline that any parse reads.
  std::string second = errors_of("a\n+\n\n)");
  // Three newlines stand before the closing parenthesis, hence line + 3.
  EXPECT_EQ(line_of(second), line + 3);
  // A successful parse moves the counter too: its one newline makes the next message report line +
  // 4.
  Tree ok(parse2("x\n"));
  // The error is found at the end of the text, where there is no token left, so the quoted
  // expression is empty.
  std::string third = errors_of("(");
  EXPECT_EQ(third, "Error while parsing SMI expressions: syntax error\n   at expr \"\"\n"
                   "   at line " + std::to_string(line + 4) + "\n\n");
}

// An error inside @[...] is reported twice, first as a plain syntax error and then as one in the
// assignment, both with the same token and line. No tree comes back, although more text follows
// the bracket.
TEST(SmiExprParse, ErrorInsideAnAssignment) {
  bool ok = true;
  std::string err = errors_of("@[a, ] + b c", 2, nullptr, &ok);
  EXPECT_FALSE(ok);
  int line = line_of(err);
  EXPECT_EQ(err, "Error while parsing SMI expressions: syntax error\n   at expr \"]\"\n   at line " +
                     std::to_string(line) +
                     "\n\nError while parsing SMI expressions: syntax error in assignment\n"
                     "   at expr \"]\"\n   at line " + std::to_string(line) + "\n\n");
  // The pending name and the skipped names and strings are released (the sanitizer build checks).
  err = errors_of("@[a b \"s\" c$$ d]", 2, nullptr, &ok);
  EXPECT_FALSE(ok);
  // The quoted token is b, the first one that does not fit, and not one of those skipped after it.
  EXPECT_NE(err.find("syntax error in assignment\n   at expr \"b\""), std::string::npos) << err;
  // The rest of the text is skipped: the next parse starts clean.
  Tree next(parse2("x + 1"));
  EXPECT_EQ(str(next), "x + 1");
}

TEST(SmiExprParse, IntegersBeyondThirtyTwoBits) {
  // The first value is 2 to the power 32, which would wrap to 0 in 32 bits, and the second is one
  // above the largest integer. In the last text the minus is a subtraction, so its operand is out
  // of range, whereas x - -2147483648 is accepted.
  const char* texts[] = {"4294967296", "2147483648", "x + 99999999999999999999", "x - 2147483648"};
  for (const char* text : texts) {
    bool ok = true;
    std::string err = errors_of(text, 2, nullptr, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(err.rfind("Error while parsing SMI expressions: integer constant out of range\n"
                        "   at expr \"", 0), 0u) << err;
  }
  std::string err = errors_of("4294967296");
  // The message quotes the digits as written, not a wrapped value.
  EXPECT_NE(err.find("at expr \"4294967296\""), std::string::npos);
}

TEST(SmiExprParse, StackLimit) {
  // Every open parenthesis occupies the parser stack until it is closed. A depth of 4000 must fit,
  // giving 4000 parentheses nodes and one integer, while 12000 must end in a message and a null
  // tree. The token quoted is "(" because the limit is hit while they are still being opened.
  std::string deep = std::string(4000, '(') + "1" + std::string(4000, ')');
  Tree ok(parse2(deep.c_str()));
  EXPECT_EQ(smi_expr_node_count(ok), 4001);
  std::string too_deep = std::string(12000, '(') + "1" + std::string(12000, ')');
  bool parsed = true;
  std::string err = errors_of(too_deep.c_str(), 2, nullptr, &parsed);
  EXPECT_FALSE(parsed);
  EXPECT_EQ(err.rfind("Error while parsing SMI expressions: parser stack overflow\n   at expr \"(\"",
                      0), 0u);
  std::string long_sum = "0";
  for (int i = 0; i < 20000; ++i) long_sum += " + 1";
  SmiExpr* sum = parse2(long_sum.c_str());  // left-associative: the stack stays small
  // All 20000 additions fold into one constant, which counts as a single change.
  EXPECT_EQ(smi_expr_compute(&sum), 1);
  EXPECT_EQ(str(sum), "20000");
  smi_expr_free(sum);
}

TEST(SmiExprParse, NameBindingModes) {
  Table tab;
  // In the dump an @ after a name marks a node bound to a table object, so this one text covers a
  // variable, an array element, a record component and an enumeration variable.
  Tree bound(tab.parse("x + a[1] + r.f1 + c"));
  EXPECT_EQ(dump(bound),
            "(ADD (ADD (ADD (IDENTIFIER x@) (IDENTIFIER a@ (INDEX 1))) (IDENTIFIER r@ "
            "(SELECT f1@))) (IDENTIFIER c@))");
  // The root adds c, its left child adds r.f1, and the left child of that is x + a[1], whose right
  // operand is the array access.
  const SmiExpr* a = smi_expr_right_get(smi_expr_left_get(smi_expr_left_get(bound)));
  EXPECT_EQ(smi_expr_obj_get(smi_expr_left_get(a)), tab.arr3);  // the index knows its array
  Tree range(tab.parse("a[0 to 1]"));
  EXPECT_EQ(smi_expr_obj_get(smi_expr_left_get(range)), tab.arr3);
  Tree sel(tab.parse("r.f2"));
  // The select step carries the component's own object, not that of the record r.
  EXPECT_EQ(smi_expr_obj_get(smi_expr_left_get(sel)), tab.f2);

  // Mode 2 keeps every name as text, also those that the table knows.
  Tree named(smi_expr_parse("x + RED", 2, tab.t));
  // No @ appears although the table was passed in and knows both names. RED also stays an ordinary
  // identifier here.
  EXPECT_EQ(dump(named), "(ADD (IDENTIFIER x) (IDENTIFIER RED))");

  // Mode 3 keeps unknown names without a message.
  bool ok = false;
  EXPECT_EQ(errors_of("x + unknown", 3, tab.t, &ok), "");
  EXPECT_TRUE(ok);

  // Mode 1 warns about every unknown name and fails after the whole text.
  std::string err = errors_of("unknown1 + x + unknown2 + f(y)", 1, tab.t, &ok);
  EXPECT_FALSE(ok);
  // The three messages come from one parse: an unknown name does not stop it, and the name of a
  // called function is looked up like the others.
  EXPECT_NE(err.find(" unknown1 not in symbol table.\n\n"), std::string::npos) << err;
  EXPECT_NE(err.find(" unknown2 not in symbol table.\n\n"), std::string::npos) << err;
  EXPECT_NE(err.find(" f not in symbol table.\n\n"), std::string::npos) << err;
  EXPECT_EQ(err.rfind("\nSMI_EXPR parser warning: line ", 0), 0u) << err;
}

TEST(SmiExprParse, EnumerationComponents) {
  Table tab;
  Tree red(tab.parse("c = RED"));
  EXPECT_EQ(dump(red), "(EQU (IDENTIFIER c@) (ENUM_COMPONENT RED@))");
  bool ok = false;
  // Priming an element only causes a warning: the $$ is dropped and the parse succeeds, so both
  // the message and ok are checked.
  std::string err = errors_of("GREEN$$", 1, tab.t, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(err.find("  GREEN is primed enum component.\n  Switching to unprimed.\n\n"),
            std::string::npos) << err;
  ::testing::internal::CaptureStderr();
  // Mode 3 is silent about unknown names but still gives this warning.
  Tree green(smi_expr_parse("GREEN$$", 3, tab.t));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("is primed enum component"),
            std::string::npos);
  EXPECT_EQ(smi_expr_type_get(green), SMI_EXPR_ENUM_COMPONENT);
  EXPECT_EQ(str(green), "GREEN");
  // An element is a value: an access path after it is refused, in every binding mode that binds.
  for (const char* text : {"RED[1]", "RED.x + 1", "RED[1 to 2]", "c = RED[c].f1"}) {
    // Mode 2 is left out because it never recognises RED as an element: there it is a name like
    // any other.
    for (int mode : {1, 3}) {
      err = errors_of(text, mode, tab.t, &ok);
      EXPECT_FALSE(ok) << text;
      EXPECT_NE(err.find("Error while parsing SMI expressions: enumeration element with an index"),
                std::string::npos) << err;
    }
  }
}

// Mode 7 is no binding mode. The exit comes only when a name has to be bound, and with code 42
// instead of the general code used by the tree functions.
TEST(SmiExprParseDeathTest, UnknownBindingMode) {
  EXPECT_EXIT(smi_expr_parse("x", 7, nullptr), ::testing::ExitedWithCode(42),
              "SMI_EXPR, set_valid_node_name: internal parser error.");
  Tree no_names(smi_expr_parse("1 + 2", 7, nullptr));  // the mode only matters for names
  EXPECT_NE(no_names.e, nullptr);
}

TEST(SmiExprParse, StringAndFileEntries) {
  Table tab;
  Tree s(smi_expr_parse_string("x + 1", tab.t));
  ASSERT_NE(s.e, nullptr);
  // The entry for strings takes no mode, yet it binds names: x must lead to the table's object.
  EXPECT_EQ(smi_expr_obj_get(smi_expr_left_get(s)), tab.x);
  // A null text gives a null tree.
  EXPECT_EQ(smi_expr_parse(nullptr, 2, nullptr), nullptr);

  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  std::string big = "0";
  for (int i = 0; i < 5000; ++i) big += "\n + x";  // longer than one scanner buffer
  fputs(big.c_str(), f);
  // Writing leaves the position at the end of the file, so the parse needs it moved back to the
  // start.
  rewind(f);
  SmiExpr* e = smi_expr_parse_file(f, 3, tab.t);
  // The file is closed before the check on e, so a failed parse cannot leave it open when
  // ASSERT_NE ends the test.
  fclose(f);
  ASSERT_NE(e, nullptr);
  // One 0 and 5000 uses of x are joined by 5000 additions: 5001 + 5000 = 10001 nodes.
  EXPECT_EQ(smi_expr_node_count(e), 10001);
  smi_expr_free(e);
}

TEST(SmiExprParse, PrintedTreesParseBackEqual) {
  Table tab;
  const char* texts[] = {
      "x + a[N] * C[1] - r.f1",
      "if x > 0 then y$$ else -z fi",
      "@[a[0 to 1],{N,2}]",
      "not (x = y) and c /= RED",
      "max(x,y) mod 3 >= abs(z - 1)",
  };
  for (const char* text : texts) {
    Tree e(tab.parse(text));
    // The tree is printed and parsed again with the same table, so that both trees are bound to
    // the same objects when they are compared. The temporary string lives until the parse has
    // returned.
    Tree again(tab.parse(str(e).c_str()));
    EXPECT_TRUE(smi_expr_is_equal(e, again)) << text;
  }
  // Negative values come back as a unary minus over the positive value; floats keep six decimals.
  SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
  // The value is set directly because the parser would build a unary minus over 5 for this text,
  // which is exactly what the printed -5 turns into below.
  smi_expr_val_set(n, -5);
  Tree neg(n);
  EXPECT_EQ(dump(Tree(parse2(str(neg).c_str()))), "(UMINUS 5)");
  // In mode 2 an enumeration component comes back as an identifier.
  Tree red(tab.parse("RED"));
  // The printed text carries only the name, so the link to the enumeration is lost when it is
  // parsed without the table.
  EXPECT_EQ(dump(Tree(parse2(str(red).c_str()))), "(IDENTIFIER RED)");
}

}  // namespace
