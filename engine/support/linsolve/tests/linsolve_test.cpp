// linsolve's decision procedure against the real lp_solve: codes, values (checked by evaluating
// the formula with them), reports, flags and the stop requests.

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "linsolve_test_util.h"

using namespace linsolve_test;

namespace {

class Solve : public LinsolveTest {};

// Satisfiable formulas: every answer must make the formula true.
TEST_F(Solve, SatisfiableFormulasGetValuesThatSatisfyThem) {
  const char* cases[] = {
      "x > 3 and x < 5",
      "x > 3 and x < 4 or y = 7",
      "2 * x + 3 * y = 12 and x > 0 and y > 0",
      "x /= 0 and x /= 1 and x > -1 and x < 3",
      "r > 3 and r < 4",
      "r * 0.5 + s = 1.25 and s >= 1",
      "x + y + z = 10 and x - y > 2 and z >= x + 1",
      "(x = 1 or x = 2) and (y = x + 1 or y = x - 1) and y > 2",
      "x mod 3 = 1 and x > 10",
      "x mod 4 = -3",
      "x / 3 = 2 and x > 7",
      "x / -2 = 3",
      "asr(x) = 5 and asl(y) = 6",
      "abs(x - 10) < 2 and x /= 10",
      "max(x, y) = 4 and min(x, y) = -2",
      "if x > 0 then y else z fi = 3 and x < 0",
      "b and not c",
      "b = c and c",
      "e = GREEN or e = BLUE and x > 3",
      "e /= RED and e /= GREEN",
      "w > 12 and u = w - 20",
      "n > 3 and n /= 4",
      "x = N + 1",
      "a[i] > 3 and a[0] < 0 and a[1] < 0",
      "x + y > 100000 and x < 60000 and y < 60000",
      "x < 0 -> y = 1",
      "-x = 3 and 2 * y = -8 and 0.5 * z = 2",
      "x$$ = x + 1 and x > 2 and x$$ < 5",
      // Relations with remainders and quotients below NOT, -> and an if-condition.
      "x mod 2 = 0 -> y > 1",
      "not (x mod 2 = 0 or not (y / 2 > 1))",
      "if x mod 2 = 1 then y = 1 else y = 2 fi and x = 3",
      // Branch-and-bound meets integer points with margin 0 before g = 5, h = -5.
      "-5 * g - 4 * h < 7 and 2 * g + 3 * h <= 6 and -2 * g - 4 * h >= 9",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    int code = solve(text);
    ASSERT_EQ(code, LINSOLVE_SAT);
    ASSERT_NE(solution(), nullptr);
    EXPECT_TRUE(solution_satisfies());
  }
}

TEST_F(Solve, UnsatisfiableFormulas) {
  const char* cases[] = {
      "x > 3 and x < 4",
      "x = 1 and x = 2",
      "2 * x = 7",
      "n > 5",
      "n = 1 or n = 6",
      "b = 1 and b = 0",
      "b = 2",
      "e = RED and e = BLUE",
      "x mod 3 = 4",
      "x / 2 = 3 and x > 7",
      "x + y > 5 and x + y < 5",
      "(x = 1 or x = 2) and (x = 3 or x = 4)",
      "w > 15",
      "a[i] > 3 and i > 2",
      "not (b mod 4 - b /= -3)",
      "if x mod 2 = 1 then y = 1 else y = 2 fi and x = 3 and y = 2",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(solve(text), LINSOLVE_UNSAT);
    EXPECT_EQ(solution(), nullptr);
  }
}

// A case is decided without a linear program when its answer is known: its rows equal the
// latest program's, or the latest solution satisfies them (strict ones with a margin).
TEST_F(Solve, KnownAnswersSolveNoProgram) {
  struct {
    const char* formula;
    long programs;
  } cases[] = {
      {"x > 3 and (y = 1 or y = 2)", 1},          // y = 1 leaves the rows of x > 3
      {"x > 3 and (x > 2 or y = 5)", 1},          // x > 2 holds for the solution of x > 3
      {"x > 3 and (y > 0 or y < 0)", 2},          // y = 0 satisfies neither
      {"x > 3 and (x < 0 or y = 5) and z < 9", 2},  // x < 0 contradicts the bound x >= 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    long before = korvex::solve_count();
    ASSERT_EQ(solve(c.formula), LINSOLVE_SAT);
    EXPECT_EQ(korvex::solve_count() - before, c.programs);
    EXPECT_TRUE(solution_satisfies());
  }
}

TEST_F(Solve, StrictRelationsGetAMargin) {
  ASSERT_EQ(solve("x > 3 and x < 5"), LINSOLVE_SAT);
  EXPECT_EQ(values(), (Values{{"x", 4}}));
  ASSERT_EQ(solve("r > 3 and r < 4"), LINSOLVE_SAT);
  double r = values().at("r");
  EXPECT_GT(r, 3.0);
  EXPECT_LT(r, 4.0);
}

TEST_F(Solve, CaseOutsideTheBoundsIsSkipped) {
  // n is 2..5: the case n = 1 fails on the bounds, the case n = 2 holds.
  ASSERT_EQ(solve("n = 1 or n = 2"), LINSOLVE_SAT);
  EXPECT_EQ(values(), (Values{{"n", 2}}));
}

TEST_F(Solve, ValuesHaveTheKindsOfTheirVariables) {
  ASSERT_EQ(solve("e = BLUE and b = 1 and r = 2.5 and x = -7"), LINSOLVE_SAT);
  std::map<std::string, int> types;
  for (list_iterator_t it = list_first(solution()); it != nullptr; it = it_next_FI(it)) {
    auto* a = static_cast<const SmiExpr*>(it_value_NC(it));
    types[text_of(smi_expr_left_get(a))] = smi_expr_type_get(smi_expr_right_get(a));
  }
  EXPECT_EQ(types, (std::map<std::string, int>{{"b", SMI_EXPR_INTEGER},
                                               {"x", SMI_EXPR_INTEGER},
                                               {"e", SMI_EXPR_ENUM_COMPONENT},
                                               {"r", SMI_EXPR_FLOAT}}));
  EXPECT_EQ(values(), (Values{{"b", 1}, {"x", -7}, {"e", 2}, {"r", 2.5}}));
}

TEST_F(Solve, TruthConstants) {
  EXPECT_EQ(solve("1"), LINSOLVE_SAT);
  ASSERT_NE(solution(), nullptr);
  EXPECT_EQ(list_length(solution()), 0);
  EXPECT_EQ(solve("x = x"), LINSOLVE_SAT);
  EXPECT_EQ(solve("0"), LINSOLVE_UNSAT);
  EXPECT_EQ(solution(), nullptr);
  EXPECT_EQ(solve("x < x"), LINSOLVE_UNSAT);
}

TEST_F(Solve, NullFormula) {
  int code = 99;
  testing::internal::CaptureStderr();
  EXPECT_EQ(linsolve_solve(&code, nullptr, symtab()), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "linsolve run-time error: Input is a NULL-pointer.\n");
  EXPECT_EQ(code, LINSOLVE_GAVE_UP);
}

TEST_F(Solve, UnsupportedAndNonLinearFormulasGiveUp) {
  struct {
    const char* formula;
    const char* report;
  } cases[] = {
      {"(x aOr y) = 3", "linsolve run-time error: bitwise logic operators are not supported.\n"},
      {"x * y = 6", "linsolve run-time error: parse error at x.\xa0" "Coefficient expected.\n"},
      {"t = \"ab\"", "linsolve run-time error: type SYMLIB_TYPE_STRING\xa0of identifier 't' not supported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    testing::internal::CaptureStderr();
    EXPECT_EQ(solve(c.formula), LINSOLVE_GAVE_UP);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    EXPECT_EQ(solution(), nullptr);
  }
}

// abs, max and min become if-then-elses that are lifted out of their relations, each doubling
// the formula; nested, they double their operands' too. A formula that would grow past the
// budget is given up at once (unbounded, the last two ran for minutes); a smaller one is solved.
TEST_F(Solve, AbsMaxMinNestingsAreBounded) {
  const char* too_large[] = {
      "max(max(max(max(max(g, h), g + 1), h - 2), g - h), h) > 3",
      "abs(abs(abs(abs(g) - 3) - 2) - h) = 4",
      "abs(abs(abs(g) - 3) - h) = 4 and abs(abs(abs(h) - 3) - g) = 1",
  };
  for (const char* formula : too_large) {
    SCOPED_TRACE(formula);
    testing::internal::CaptureStderr();
    EXPECT_EQ(solve(formula), LINSOLVE_GAVE_UP);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "linsolve run-time error: Formula too large once its if-then-else, abs, max and min are rewritten.\n");
  }
  ASSERT_EQ(solve("max(max(max(g, h), g + 1), h - 2) > 3 and abs(abs(g) - 3) = h"), LINSOLVE_SAT);
  EXPECT_TRUE(solution_satisfies());
}

TEST_F(Solve, SubstitutionCheck) {
  // 49 * r = 1 gives r = 1 / 49, and 49 * r is then 0.9999999999999999 in double precision.
  testing::internal::CaptureStderr();
  EXPECT_EQ(solve("49 * r = 1"), LINSOLVE_SAT_UNCHECKED);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "linsolve run-time error: Consistency check failed.\n");
  EXPECT_NE(solution(), nullptr);  // the values are still handed out
  linsolve_set_subst_off();
  EXPECT_EQ(solve("49 * r = 1"), LINSOLVE_SAT);
  linsolve_set_subst_on();
}

TEST_F(Solve, SolutionListsOfAllVariables) {
  Expr f = parse("x = 3 or y = 4");
  int code = 99;
  List only_fixed(linsolve_solve(&code, f.get(), symtab()));
  EXPECT_EQ(code, LINSOLVE_SAT);
  EXPECT_EQ(values_of(only_fixed.l), (Values{{"x", 3}}));

  List all(linsolve_solve_all(&code, f.get(), symtab()));
  EXPECT_EQ(code, LINSOLVE_SAT);
  EXPECT_EQ(values_of(all.l), (Values{{"x", 3}, {"y", 0}}));

  // n is absent from the formula; it appears with its initial value, its lower bound.
  List ids(linsolve_expr_list_new(0));
  Expr n = parse("n");
  list_append_FL(ids.l, n.get());
  List with_vars(linsolve_solve_with_vars(&code, f.get(), symtab(), ids.l));
  EXPECT_EQ(code, LINSOLVE_SAT);
  EXPECT_EQ(values_of(with_vars.l), (Values{{"n", 2}, {"x", 3}, {"y", 0}}));

  int count = 0;
  linsolve_vartab* table = nullptr;
  solve_formula(&code, f.get(), symtab(), &count, &table);
  List empty(linsolve_solution_list(0, table, 0));
  EXPECT_EQ(list_length(empty.l), 0);
  EXPECT_EQ(linsolve_solution_list(count, nullptr, 0), nullptr);
  linsolve_vartab_free(table);
}

TEST_F(Solve, Implication) {
  struct {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"x > 5", "x > 3", 1},  {"x > 3", "x > 5", 0},  {"0", "x > 5", 1},
      {"x > 3", "1", 1},      {"1", "0", 0},          {"x = 1 or x = 2", "x < 3", 1},
      {"x * y > 1", "x > 0", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " -> " + c.b);
    Expr a = parse(c.a), b = parse(c.b);
    testing::internal::CaptureStderr();
    EXPECT_EQ(linsolve_implies(a.get(), b.get(), symtab()), c.result);
    testing::internal::GetCapturedStderr();
  }
}

TEST_F(Solve, SolverFailureIsNeverSatisfiable) {
  // With a branch-and-bound depth limit of 1, lp_solve 5.5 answers this program "optimal" with
  // values that break its equation; that answer must not come out as a solution.
  korvex::bb_depthlimit_set(1);
  EXPECT_EQ(solve("12 * p + 14 * q = 105"), LINSOLVE_GAVE_UP);
  EXPECT_EQ(solution(), nullptr);
}

TEST_F(Solve, RecursionErrorOfTheSolverGivesUp) {
  // 12p + 14q is even; with a depth limit of 3 branch-and-bound stops before it can tell.
  korvex::bb_depthlimit_set(3);
  EXPECT_EQ(solve("12 * p + 14 * q = 105"), LINSOLVE_GAVE_UP);
  EXPECT_EQ(korvex::recursionerroroccured, 0);  // read and cleared
  // With the default limit, p, q in -1000 .. 1000 make a program small enough to be searched to
  // the end.
  korvex::bb_depthlimit_set(-50);
  EXPECT_EQ(solve("12 * p + 14 * q = 105"), LINSOLVE_UNSAT);
  EXPECT_EQ(solve("12 * p + 14 * q = 106"), LINSOLVE_SAT);
  EXPECT_TRUE(solution_satisfies());
}

// Auxiliary variables get the bounds their definitions imply, so that the programs of small
// formulas are small and decided; remainders take the sign of the dividend.
TEST_F(Solve, RemaindersQuotientsAndShiftsOfSmallVariablesAreDecided) {
  struct {
    const char* formula;
    int code;
  } cases[] = {
      {"m mod 5 >= 4", LINSOLVE_UNSAT},
      {"(5 * m) mod 3 + m < -4", LINSOLVE_UNSAT},
      {"m mod 3 = -2 and m < 0", LINSOLVE_SAT},
      {"g mod 3 = 2 and g < 0", LINSOLVE_UNSAT},
      {"abs(1 mod 3) /= 0 * g", LINSOLVE_SAT},
      {"g / 7 = -2 and asr(g) > -8", LINSOLVE_SAT},
      {"g / 7 = -2 and asr(g) > -7", LINSOLVE_UNSAT},
      {"(g mod 4) mod (-3) = -2", LINSOLVE_SAT},
      {"(g mod 4) mod (-3) = 2 and g < 0", LINSOLVE_UNSAT},
      // A case whose search goes some hundred levels deep (the limit lp_solve applies by
      // default stopped it with an accuracy error).
      {"not (0 = -c100) and ((asr(e7 - 1) mod 2 >= 2) or ((c100 mod (-2) + (-c100) mod 2 /= -1) and "
       "not (max(e7, e7 - c100) > (e7 - c100) mod 2)))",
       LINSOLVE_SAT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(solve(c.formula), c.code);
    if (c.code == LINSOLVE_SAT) {
      EXPECT_TRUE(solution_satisfies());
    }
  }
}

// An equality or inequality between conditions is an equivalence (or its negation).
TEST_F(Solve, ComparisonsOfConditions) {
  struct {
    const char* formula;
    int code;
  } cases[] = {
      {"(max(x, 1) = 2) = (y = 1)", LINSOLVE_SAT},
      {"(max(x, 1) = 2) /= (y = 1)", LINSOLVE_SAT},
      {"((x > 3) = (x > 5)) and x = 4", LINSOLVE_UNSAT},
      {"((x > 3) /= (x > 5)) and x = 4", LINSOLVE_SAT},
      {"((x > 3) = (y < 0 or y > 5)) and x = 9 and y = 2", LINSOLVE_UNSAT},
      // y mod 2 is 0 or -1 for y in -2 .. 0: unsatisfiable. The case that needs y mod 2 = 1 and
      // y < 1 once came back with a margin a little below 0.
      {"((x mod 2 = 1) = (y mod 2 = 1)) and x = 3 and y < 1 and y > -3", LINSOLVE_UNSAT},
      {"((x mod 2 = 1) = (y mod 2 = -1)) and x = 3 and y < 1 and y > -3", LINSOLVE_SAT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(solve(c.formula), c.code);
    if (c.code == LINSOLVE_SAT) {
      EXPECT_TRUE(solution_satisfies());
    }
  }
  // What the rewriting cannot bring into relations is not linear: -1, and the process goes on.
  testing::internal::CaptureStderr();
  EXPECT_EQ(solve("x + 1"), LINSOLVE_GAVE_UP);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "linsolve run-time error: parse error at 1 + x.\xa0" "Constraint expected.\n");
}

TEST_F(Solve, CounterAndInSolverFlag) {
  int before = linsolve_numalarmcalled_get();
  solve("x > 1 and x < 9");
  solve("1");  // trivially true: no case enumeration
  EXPECT_EQ(linsolve_numalarmcalled_get(), before + 1);
  EXPECT_EQ(linsolve_lininsolver_get(), 0);
  linsolve_solver_state_set(1);
  EXPECT_EQ(linsolve_lininsolver_get(), 1);
  linsolve_solver_state_set(-1);
  EXPECT_EQ(linsolve_lininsolver_get(), 1);
  linsolve_solver_state_set(0);
  EXPECT_EQ(linsolve_lininsolver_get(), 0);
  EXPECT_EQ(linsolve_numalarmcalled_get(), before + 2);
}

// 2^20 combinations of even values (f0..f19 are 0..2), each of which fails only at the last
// choice, on an odd sum: an enumeration that runs for hours.
std::string long_enumeration() {
  std::string text, sum = "0";
  for (int k = 0; k < 20; ++k) {
    std::string f = "f" + std::to_string(k);
    text += "(" + f + " = 0 or " + f + " = 2) and ";
    sum += " + " + f;
  }
  return text + "(" + sum + " = 41 or " + sum + " = 43)";
}

// Calls `stop` from another thread once a solve is running.
std::thread when_running(void (*stop)()) {
  return std::thread([stop] {
    while (linsolve_lininsolver_get() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop();
  });
}

std::thread terminator() {
  return when_running([] { EXPECT_EQ(linsolve_terminate_set(), 1); });
}

TEST_F(Solve, TerminateRequestStopsALongEnumeration) {
  std::string text = long_enumeration();
  std::thread t = terminator();
  EXPECT_EQ(solve(text.c_str()), LINSOLVE_GAVE_UP);
  t.join();
  EXPECT_EQ(linsolve_lininsolver_get(), 0);
  // The next solve starts with no request pending.
  EXPECT_EQ(solve("x = 1"), LINSOLVE_SAT);
}

TEST_F(Solve, AlarmStopsTheSolveWithMinusTwo) {
  std::string text = long_enumeration();
  std::thread t = when_running([] { linsolve_alarm(SIGALRM); });  // as the signal would
  EXPECT_EQ(solve(text.c_str()), LINSOLVE_TIMED_OUT);
  t.join();
  std::signal(SIGALRM, SIG_DFL);
  EXPECT_EQ(solve("x = 1"), LINSOLVE_SAT);
}

TEST_F(Solve, TerminateRequestStopsALongSingleSolve) {
  // Without a depth limit this branch-and-bound runs for hours.
  korvex::bb_depthlimit_set(0);
  std::thread t = terminator();
  EXPECT_EQ(solve("12 * u + 14 * v = 105"), LINSOLVE_GAVE_UP);
  t.join();
  EXPECT_EQ(solve("u = 1"), LINSOLVE_SAT);
}

int g_random_calls = 0;
list_t no_answer(const SmiExpr*) {
  ++g_random_calls;
  return nullptr;
}
list_t empty_answer(const SmiExpr*) {
  ++g_random_calls;
  return linsolve_expr_list_new(0);
}

TEST_F(Solve, RandomSolverFirstAndAfterAGiveUp) {
  EXPECT_EQ(linsolve_random_solver_get(), nullptr);
  EXPECT_EQ(linsolve_rand_solve_set(), 1);
  EXPECT_EQ(linsolve_random_first_get(), 1);
  EXPECT_EQ(linsolve_random_retry_get(), 1);
  // No random solver installed: the linear programs alone.
  ASSERT_EQ(solve("x = 5 and y > x"), LINSOLVE_SAT);
  EXPECT_TRUE(solution_satisfies());

  g_random_calls = 0;
  linsolve_random_solver_set(&no_answer);
  ASSERT_EQ(solve("x = 5 and y > x"), LINSOLVE_SAT);
  EXPECT_TRUE(solution_satisfies());
  EXPECT_EQ(g_random_calls, 1);
  // linsolve refuses the bitwise operator: the random solver is tried before and once more after.
  testing::internal::CaptureStderr();
  EXPECT_EQ(solve("(x aAnd 1024) = 1024 and x = 3"), LINSOLVE_GAVE_UP);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "linsolve run-time error: bitwise logic operators are not supported.\n");
  EXPECT_EQ(g_random_calls, 3);

  // An answer of the random solver is the answer.
  linsolve_random_solver_set(&empty_answer);
  testing::internal::CaptureStderr();
  EXPECT_EQ(solve("(x aAnd 1024) = 1024 and x = 3"), LINSOLVE_SAT);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(list_length(solution()), 0);
  EXPECT_EQ(g_random_calls, 4);
  linsolve_random_solver_set(nullptr);
}

TEST_F(Solve, TimeLimitAndAlarm) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(linsolve_time_limit_set(-1), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "linsolve run-time error: time_limit must be a non-negative integer..\n");
  EXPECT_EQ(linsolve_time_limit_set(5), 0);
  EXPECT_EQ(linsolve_time_limit_get(), 5);
}

// A path condition is a chain of one conjunction per condition, AND(path, condition), as the
// interpreter conjoins them; callers may as well build it the other way, AND(condition, rest).
// Deciding one of 10^5 conditions must not need a stack deeper than a thread of 512 KB has, in
// either direction: every walk over the formula keeps its own stack.
TEST_F(Solve, LongConjunctionsAreDecidedOnASmallStack) {
  constexpr int kConditions = 100000;
  struct Case {
    const char* what;
    const char* first;
    bool right_leaning;
    int code;
  };
  const Case cases[] = {
      {"satisfiable", "x < 7", false, LINSOLVE_SAT},
      {"unsatisfiable", "x < -5000", false, LINSOLVE_UNSAT},
      {"satisfiable, right-leaning", "x < 7", true, LINSOLVE_SAT},
      {"unsatisfiable, right-leaning", "x < -5000", true, LINSOLVE_UNSAT},
  };
  // The conditions repeat "x > 0" .. "x > -999": each is parsed once and copied where it recurs
  // (the formula is the same as parsing each occurrence; the parser is not what is tested here).
  constexpr int kDistinct = 1000;
  std::vector<SmiExpr*> distinct(kDistinct);
  for (int k = 0; k < kDistinct; ++k) {
    distinct[k] = smi_expr_parse(("x > " + std::to_string(-k)).c_str(), 1, symtab());
    ASSERT_NE(distinct[k], nullptr);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmiExpr* f = smi_expr_parse(c.first, 1, symtab());
    for (int k = 1; k < kConditions; ++k) {
      SmiExpr* condition = smi_expr_copy(distinct[k % kDistinct]);
      ASSERT_NE(condition, nullptr);
      f = c.right_leaning ? smi_expr_new_binary(SMI_EXPR_AND, condition, f)
                          : smi_expr_new_binary(SMI_EXPR_AND, f, condition);
    }
    struct Job {
      SmiExpr* formula;
      int code = 99;
      list_t solution = nullptr;
    } job{f};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                    auto* j = static_cast<Job*>(p);
                    j->solution = linsolve_solve(&j->code, j->formula, symtab());
                    return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(job.code, c.code);
    List owned(job.solution);
    smi_expr_free(f);
  }
  for (SmiExpr* e : distinct) smi_expr_free(e);
}

}  // namespace
