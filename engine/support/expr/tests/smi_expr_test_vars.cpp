// Tests of the variable operations: substitution, priming, rebinding, named constants, the type
// of an access path and the collection of variables.
#include <gtest/gtest.h>

#include <string>

#include "smi_expr.h"
#include "smi_expr_test_util.h"

using namespace smi_test;

namespace {

// Checks the operations that rewrite variables inside SMI expression trees and those that gather
// variables from them. Most tests parse a short text, with a `Table` where identifiers must be
// bound to symbol objects and with `parse2` where plain names are enough, then apply one operation
// and compare its returned count with the printed tree. Operations that can replace the root take
// the address of a raw pointer, and the test frees whatever that pointer holds afterwards. The
// death tests expect the process to end with a given exit code and message.
TEST(SmiExprSubst, VariableByExpression) {
  Table tab;
  SmiExpr* e = tab.parse("x * 2 + x");
  // The same replacement is used again for the third tree, so the substitution must insert copies
  // and leave `repl` itself intact.
  Tree repl(tab.parse("y + 1"));
  EXPECT_EQ(smi_expr_var_subst(&e, tab.x, repl), 2);
  // The inserted sum gets its parentheses even as an operand of `+`, where precedence would not
  // ask for them; the integer 5 below goes in bare.
  EXPECT_EQ(str(e), "(y + 1) * 2 + (y + 1)");
  smi_expr_free(e);

  e = tab.parse("x * 2");
  Tree five(parse2("5"));
  EXPECT_EQ(smi_expr_var_subst(&e, tab.x, five), 1);
  EXPECT_EQ(str(e), "5 * 2");
  smi_expr_free(e);

  e = tab.parse("x");  // the whole tree is the variable: the place receives the copy
  EXPECT_EQ(smi_expr_var_subst(&e, tab.x, repl), 1);
  EXPECT_EQ(str(e), "(y + 1)");
  smi_expr_free(e);
}

TEST(SmiExprSubst, PrimedVariablesOnly) {
  Table tab;
  SmiExpr* e = tab.parse("x + x$$");
  Tree repl(parse2("7"));
  // Both operands belong to `tab.x`, so the match has to look at the priming mark as well as at
  // the object: `x$$` gives way, `x` stays, and the count is 1.
  EXPECT_EQ(smi_expr_primedvar_subst(&e, tab.x, repl), 1);
  EXPECT_EQ(str(e), "x + 7");
  smi_expr_free(e);
}

// These trees are parsed without a table, so the variable is matched by its text. `a[1]` must
// match neither `a[2]` nor the bare `a`, and `a` must not match the start of `ab`.
TEST(SmiExprSubst, SingleVariableByText) {
  struct Case {
    const char* tree;
    const char* var;
    const char* result;
    int count;
  } cases[] = {
      {"x + x$$", "x$$", "x + 9", 1},
      {"x + x$$", "x", "9 + x$$", 1},
      {"a[1] + a[2] + a", "a[1]", "9 + a[2] + a", 1},
      {"a[i] + i", "i", "a[9] + 9", 2},  // an index is replaced, the access around it stays
      {"ab + a", "a", "ab + 9", 1},
  };
  Tree nine(parse2("9"));
  for (const auto& c : cases) {
    SmiExpr* e = parse2(c.tree);
    EXPECT_EQ(smi_expr_subst_single_var(&e, c.var, nine), c.count) << c.tree;
    EXPECT_EQ(str(e), c.result);
    smi_expr_free(e);
  }
}

TEST(SmiExprSubst, SubexpressionsBeforeTheirChildren) {
  SmiExpr* e = parse2("(x + 1) * (x + 1) - f(x + 1)");
  Tree pattern(parse2("x + 1")), repl(parse2("y - 1"));
  EXPECT_EQ(smi_expr_subexpr_subst(&e, pattern, repl), 3);
  // The parentheses of the source text stay and each replacement brings its own, hence the doubled
  // pair; the argument of `f` had none and gets a single pair.
  EXPECT_EQ(str(e), "((y - 1)) * ((y - 1)) - f((y - 1))");
  smi_expr_free(e);

  Table tab;
  Tree red(tab.parse("RED"));
  e = parse2("g + 1");
  Tree g(parse2("g"));
  EXPECT_EQ(smi_expr_subexpr_subst(&e, g, red), 1);
  EXPECT_EQ(str(e), "RED + 1");  // an enumeration component needs no parentheses
  smi_expr_free(e);
}

TEST(SmiExprVars, RenameAndDeref) {
  Table tab;
  symlib_object* ref = symlib_symtab_insert_reference(tab.t, "xref", nullptr, tab.x);
  Tree e(tab.parse("xref + y * xref"));
  // The count is 3 although two of the leaves are references: `y` is counted as well.
  EXPECT_EQ(smi_expr_var_deref(e), 3);
  EXPECT_EQ(smi_expr_obj_get(smi_expr_left_get(e)), tab.x);
  // Renaming by object comes after the dereference, which is what bound both `xref` leaves to
  // `tab.x`.
  EXPECT_EQ(smi_expr_symtab_var_rename(e, tab.x, tab.z), 2);
  EXPECT_EQ(str(e), "z + y * z");
  EXPECT_NE(ref, nullptr);
}

TEST(SmiExprVars, PrimingModes) {
  Table tab;
  // x input, N constant, y and z locals, q unbound (mode 3 parse keeps it as a name).
  const char* text = "x + N + y + z + q";
  // Mode 1 primes the bound locals, mode 2 the unbound name and mode 3 both, which gives the
  // counts 2, 1 and 3. The input and the constant stay unprimed in all three.
  struct Case {
    int mode;
    const char* result;
    int count;
  } cases[] = {
      {1, "x + N + y$$ + z$$ + q", 2},
      {2, "x + N + y + z + q$$", 1},
      {3, "x + N + y$$ + z$$ + q$$", 3},
  };
  for (const auto& c : cases) {
    Tree e(smi_expr_parse(text, 3, tab.t));
    // Kept for the round trip: unpriming must remove as many marks as priming set and leave a tree
    // equal to this copy.
    Tree original(smi_expr_copy(e));
    EXPECT_EQ(smi_expr_var_prime(e, c.mode), c.count);
    EXPECT_EQ(str(e), c.result);
    EXPECT_EQ(smi_expr_var_unprime(e), c.count);
    EXPECT_TRUE(smi_expr_is_equal(e, original));
  }
  Tree all(smi_expr_parse(text, 3, tab.t));
  // Unlike the three modes above, this call primes the input `x` too, while the unbound `q` and
  // the constant stay as they are.
  EXPECT_EQ(smi_expr_var_prime_all(all), 3);
  EXPECT_EQ(str(all), "x$$ + N + y$$ + z$$ + q");
}

TEST(SmiExprVarsDeathTest, UnknownPrimingMode) {
  Tree e(parse2("x"));
  EXPECT_EXIT(smi_expr_var_prime(e, 4), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_var_prime: internal error, unknown arg 2.");
}

// The mark goes directly behind the base name, ahead of an index or a component. The result is
// null when there is nothing to change (already primed, or not primed) and when the text is no
// variable.
TEST(SmiExprVars, NamePriming) {
  EXPECT_EQ(take_text(smi_expr_name_prime("a[1]")), "a$$[1]");
  EXPECT_EQ(take_text(smi_expr_name_prime("r.f")), "r$$.f");
  EXPECT_EQ(take_text(smi_expr_name_unprime("a$$[1]")), "a[1]");
  EXPECT_EQ(smi_expr_name_prime("a$$"), nullptr);
  EXPECT_EQ(smi_expr_name_unprime("a"), nullptr);
  EXPECT_EQ(smi_expr_name_prime("1 + 2"), nullptr);
}

TEST(SmiExprVars, NamedConstantsTakeTheirInitialValues) {
  Table tab;
  // The rows rest on the initial values in the table, for example `N` = 10 and `C` = {1,2,3}. In
  // `C[N - 9]` just `N` is replaced: the index becomes `10 - 9`, which is not folded to 1, so the
  // access to `C` stays and the count is 1.
  struct Case {
    const char* text;
    const char* result;
    int count;
  } cases[] = {
      {"a[N]", "a[10]", 1},
      {"C[1]", "2", 1},
      {"D[1]", "2", 1},  // 2 downto 0: position 2 - 1
      {"D[2]", "1", 1},
      {"E[2] + E[0]", "5 + 5", 2},  // not a compound: one value for every element
      {"R.f2", "5", 1},
      // An access path that does not lead into the value leaves the constant as it is: an index
      // that is not an integer yet, one beyond the elements, a component of a scalar.
      {"C[N - 9]", "C[10 - 9]", 1},
      {"C[x]", "C[x]", 0},
      {"C[5]", "C[5]", 0},
      {"D[3]", "D[3]", 0},
      {"N[1]", "10", 1},  // a scalar value stands for every element, as for E
      {"M * 2", "(10 + 1) * 2", 2},  // constants inside inserted values count too
      {"C", "{1,2,3}", 1},
      {"x + y", "x + y", 0},
  };
  for (const auto& c : cases) {
    SmiExpr* e = smi_expr_parse(c.text, 1, tab.t);
    // A failed parse ends the test here, because the calls below need a tree.
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_EQ(smi_expr_var_deconst(&e), c.count) << c.text;
    EXPECT_EQ(str(e), c.result) << c.text;
    smi_expr_free(e);
  }
}

TEST(SmiExprVars, DeconstButListAndPrimedWarning) {
  Table tab;
  list_t keep = text_list({"N"});
  SmiExpr* e = tab.parse("N + C[0] + E[1]");
  // `N` is on the list and stays; `C[0]` becomes 1 and `E[1]` becomes 5, which makes the count 2.
  EXPECT_EQ(smi_expr_var_deconst_but_list(&e, keep), 2);
  EXPECT_EQ(str(e), "N + 1 + 5");
  smi_expr_free(e);
  list_free(keep);

  // The hook is a lambda without captures, and static storage is what lets its body reach this
  // string.
  static std::string warned;
  warned.clear();
  smi_expr_warning_hook_set([](const char* format, va_list args) {
    char buf[256];
    vsnprintf(buf, sizeof buf, format, args);
    warned += buf;
  });
  e = tab.parse("N$$");
  EXPECT_EQ(smi_expr_primed_const_warning_get(), 1);
  EXPECT_EQ(smi_expr_var_deconst(&e), 1);
  EXPECT_EQ(str(e), "10");
  // `rfind` with position 0 tests for a prefix, so the warning about the primed constant must come
  // first; the second message may stand anywhere after it.
  EXPECT_EQ(warned.rfind("smi_expr_var_deconst: primed constant \"N\".\n", 0), 0u) << warned;
  EXPECT_NE(warned.find("get init expression of primed variable N$$."), std::string::npos);
  smi_expr_free(e);
  warned.clear();
  smi_expr_primed_const_warning_off();
  e = tab.parse("N$$");
  smi_expr_var_deconst(&e);
  EXPECT_EQ(warned.find("primed constant"), std::string::npos);
  // The switch and the hook outlast this test, so both are put back before it ends.
  smi_expr_primed_const_warning_on();
  smi_expr_warning_hook_set(nullptr);
  smi_expr_free(e);
}

TEST(SmiExprVarsDeathTest, ConstantErrors) {
  Table tab;
  Tree beyond_path(tab.parse("C[5]")), beyond_init(parse2("{1,2,3}"));
  // Asked directly, a path that does not fit the initial value ends the process, whereas
  // `smi_expr_var_deconst` leaves the same `C[5]` as it is.
  EXPECT_EXIT(smi_expr_var_initexpr_get(beyond_path, beyond_init), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_var_initexpr_get: index beyond components.\n  var     : C\\[5\\].");
  tab.var("U", SYMLIB_MODE_CONSTANT, tab.int10);  // a constant without an initial value
  SmiExpr* uninit = tab.parse("U + 1");
  // The statement runs in a child process, so `uninit` is still whole in this one and has to be
  // freed below.
  EXPECT_EXIT(smi_expr_var_deconst(&uninit), ::testing::ExitedWithCode(kExitGeneral),
              "smi_expr_var_deconst: constant \"U\" not initialised in symbol table.\n");
  smi_expr_free(uninit);
  Tree path(tab.parse("C[1]"));
  EXPECT_EXIT(smi_expr_var_initexpr_get(nullptr, path), ::testing::ExitedWithCode(kExitArguments),
              "\\(smi_expr_var_initexpr_get, first argument NULL\\)");
  // A missing argument exits with `kExitArguments`, unlike the misfits between path and value,
  // which exit with `kExitGeneral`. Here the path is known, so the message can name it.
  EXPECT_EXIT(smi_expr_var_initexpr_get(path, nullptr), ::testing::ExitedWithCode(kExitArguments),
              "\\(smi_expr_var_initexpr_get, init_expression argument NULL\\)\nfor access path "
              "C\\[1\\]");
  // Parsed without a table, `C[1]` carries a name but no symbol object, and the lookup needs the
  // object.
  Tree named(parse2("C[1]")), init(parse2("{1,2}"));
  EXPECT_EXIT(smi_expr_var_initexpr_get(named, init), ::testing::ExitedWithCode(kExitGeneral),
              "no object pointer for identifier.\n  SMI_EXPR not parsed with symbol table \\?\n"
              "  C\\[1\\]");
  Tree record(tab.parse("R.f2")), scalar(parse2("3"));
  EXPECT_EXIT(smi_expr_var_initexpr_get(record, scalar), ::testing::ExitedWithCode(kExitGeneral),
              "SMI_EXPR_SELECT requires compound initialization.");
  // `f2` is not the first component of the record, so a compound with the single element 4 has
  // nothing for it.
  Tree short_init(parse2("{4}"));
  EXPECT_EXIT(smi_expr_var_initexpr_get(record, short_init),
              ::testing::ExitedWithCode(kExitGeneral),
              "there are more record components than elements in the compound init expression.\n"
              "  var     : R.f2.");
}

TEST(SmiExprVars, InitialValueOfAnAccessPath) {
  Table tab;
  Tree path(tab.parse("C[2]")), init(parse2("{7,8,{9,10}}"));
  // Index 2 picks the third element, which is itself a compound and is returned whole.
  EXPECT_EQ(str(Tree(smi_expr_var_initexpr_get(path, init))), "{9,10}");
  Tree self(tab.parse("C"));
  Tree whole(tab.parse("C[1]"));
  // The initial value is an identifier here and has no elements to pick from, so the index is
  // carried over to it: `C[1]` taken from `C` gives `C[1]`.
  EXPECT_EQ(str(Tree(smi_expr_var_initexpr_get(whole, self))), "C[1]");
}

TEST(SmiExprVars, TypeOfAnAccessPath) {
  Table tab;
  // A single index leads to the element type, so `a[1]` has the type of `x`. A slice keeps the
  // array type and also hands back its range, which is why `a[0 to 1]` is the one row with `range`
  // set.
  struct Case {
    const char* text;
    int type_class;
    symlib_object* type;
    bool range;
  } cases[] = {
      {"x", SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR, tab.int10, false},
      {"a", SMI_EXPR_VAR_TYPE_ARRAY, tab.arr3, false},
      {"a[1]", SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR, tab.int10, false},
      {"a[0 to 1]", SMI_EXPR_VAR_TYPE_ARRAY, tab.arr3, true},
      {"r", SMI_EXPR_VAR_TYPE_RECORD, tab.rec, false},
      {"r.f1", SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR, tab.int10, false},
      {"c", SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR, tab.color, false},
  };
  for (const auto& c : cases) {
    Tree e(tab.parse(c.text));
    symlib_object* type = nullptr;
    SmiExpr* range = nullptr;
    EXPECT_EQ(smi_expr_var_type_get(e, &type, &range), c.type_class) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(range != nullptr, c.range) << c.text;
  }
  Tree named(parse2("x"));
  // Set to a real object beforehand, so that the null below shows that the call clears it for a
  // name without an object.
  symlib_object* type = tab.x;
  EXPECT_EQ(smi_expr_var_type_get(named, &type, nullptr), SMI_EXPR_VAR_TYPE_NONE);
  EXPECT_EQ(type, nullptr);
}

TEST(SmiExprVars, CollectingVariables) {
  Table tab;
  Tree e(smi_expr_parse("x + y$$ + a[in2] + N + q + x", 3, tab.t));
  list_t all = se_symtab_var_names_get(e, 0, 0);
  // Repeated variables are kept, and a variable used as an index comes before the access that uses
  // it.
  EXPECT_EQ(join_texts(all), "x,y$$,in2,a[in2],x");
  list_free(all);
  list_t inputs = se_symtab_var_names_get(e, 0, 1);
  EXPECT_EQ(join_texts(inputs), "x,in2,x");
  list_free(inputs);
  // The third argument takes 1 for inputs, -1 for the others and 0 for both. This variant also
  // drops the priming mark from its results, so `y$$` is returned as `y`.
  list_t others = se_symtab_var_names_get_unprimed(e, 0, -1);
  EXPECT_EQ(join_texts(others), "y,a[in2]");
  list_free(others);
  list_t primed = se_symtab_var_names_get(e, 1, 0);
  EXPECT_EQ(join_texts(primed), "y$$");
  list_free(primed);
  list_t unprimed_only = se_symtab_var_names_get(e, -1, 0);
  // The second argument works the same way for priming: 1 above gave just `y$$`, and -1 leaves it
  // out.
  EXPECT_EQ(join_texts(unprimed_only), "x,in2,a[in2],x");
  list_free(unprimed_only);
  list_t with_names = se_symtab_vars_get_list(e, 0, 0, 0, 0, SE_VARS_TEXTS, 15, 2047, 3);
  // With these settings the constant `N` and the unbound `q` are returned too, in the order of the
  // expression.
  EXPECT_EQ(join_texts(with_names), "x,y$$,in2,a[in2],N,q,x");
  list_free(with_names);

  list_t objects = se_symtab_vars_get(e, 0, 1, SE_VARS_OBJECTS, 15, 1023, 3);
  ASSERT_EQ(list_length(objects), 5);
  list_iterator_t it = list_first(objects);
  EXPECT_EQ(it_value_NC(it), tab.x);
  it_free(it);
  list_free(objects);

  // The selection looks at the variable before the mark is dropped: asking for primed variables
  // still finds `y$$`, although the expression handed back reads `y`.
  list_t exprs = se_symtab_vars_get_unprimed(e, 1, 0, SE_VARS_EXPRESSIONS, 15, 1023, 3);
  ASSERT_EQ(list_length(exprs), 1);
  it = list_first(exprs);
  EXPECT_EQ(str(static_cast<SmiExpr*>(it_value_NC(it))), "y");
  it_free(it);
  EXPECT_EQ(se_list_exists(exprs, [](void* el) {
              return smi_expr_type_get(static_cast<SmiExpr*>(el)) == SMI_EXPR_IDENTIFIER ? 1 : 0;
            }), 1);
  EXPECT_EQ(se_list_exists(exprs, [](void*) { return 0; }), 0);
  list_free(exprs);

  list_t existing = text_list({"first"});
  EXPECT_EQ(se_symtab_vars_get_int(e, 1, 0, 1, 1, SE_VARS_TEXTS, 15, 1023, 3, existing), 2);
  list_free(existing);
}

TEST(SmiExprVarsDeathTest, UnknownResultKind) {
  Tree e(parse2("x"));
  EXPECT_EXIT(se_symtab_vars_get_list(e, 0, 0, 0, 0, 4, 15, 1023, 3),
              ::testing::ExitedWithCode(kExitGeneral),
              "\nse_symtab_vars_get_list: unknown return type specification");
  list_t l = text_list({});
  EXPECT_EXIT(se_symtab_vars_get_int(e, 0, 0, 0, 0, 0, 15, 1023, 3, l),
              ::testing::ExitedWithCode(kExitGeneral),
              "se_symtab_vars_get_int: unknown return type specification");
  list_free(l);
}

}  // namespace
