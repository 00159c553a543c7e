// Tests of the solver layer over the real lp_solve 5.5.

#include "korvex_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korvex;

namespace {

// A program over n columns that frees itself.
struct Program {
  explicit Program(int n) : lp(make_lp(0, n)), n(n) {}
  ~Program() { delete_lp(lp); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void row(std::vector<double> coefficients, int type, double rhs) {
    coefficients.insert(coefficients.begin(), 0.0);
    ASSERT_TRUE(add_constraint(lp, coefficients.data(), type, rhs));
  }
  void objective(std::vector<double> coefficients) {
    coefficients.insert(coefficients.begin(), 0.0);
    ASSERT_TRUE(set_obj_fn(lp, coefficients.data()));
  }
  void integer(int column, double lo, double hi) {
    ASSERT_TRUE(set_int(lp, column, true));
    ASSERT_TRUE(set_lowbo(lp, column, lo));
    ASSERT_TRUE(set_upbo(lp, column, hi));
  }
  std::vector<double> values() const {
    std::vector<double> v(n);
    get_variables(lp, v.data());
    return v;
  }

  lprec* lp;
  int n;
};

class KorvexSolve : public ::testing::Test {
 protected:
  void SetUp() override { recursionerroroccured = 0; }
  void TearDown() override {
    bb_depthlimit_set(-50);
    recursionerroroccured = 0;
  }
};

TEST_F(KorvexSolve, ContinuousProgramIsSolvedToItsOptimum) {
  Program p(2);
  p.row({1, 2}, KORVEX_LE, 4);
  p.row({3, 1}, KORVEX_LE, 6);
  p.objective({1, 1});
  set_maxim(p.lp);
  ASSERT_EQ(solve(p.lp), KORVEX_OPTIMAL);
  EXPECT_NEAR(get_objective(p.lp), 2.8, 1e-9);
  auto v = p.values();
  EXPECT_NEAR(v[0], 1.6, 1e-9);
  EXPECT_NEAR(v[1], 1.2, 1e-9);
}

TEST_F(KorvexSolve, BranchAndBoundStoppedAtTheBreakValueIsASolution) {
  // x - y - eps >= 0, 2x - 2y <= 3: the relaxation has eps = 1.5 at a fractional point; the first
  // integer point with eps > 0 stops the search (lp_solve answers SUBOPTIMAL).
  Program p(3);
  p.row({1, -1, -1}, KORVEX_GE, 0);
  p.row({2, -2, 0}, KORVEX_LE, 3);
  p.integer(1, -100, 100);
  p.integer(2, -100, 100);
  ASSERT_TRUE(set_upbo(p.lp, 3, 1073741823));
  p.objective({0, 0, 1});
  set_maxim(p.lp);
  set_break_at_value(p.lp, 0);
  ASSERT_EQ(solve(p.lp), KORVEX_OPTIMAL);
  auto v = p.values();
  EXPECT_GT(get_objective(p.lp), 0.0);
  EXPECT_EQ(v[0], std::round(v[0]));
  EXPECT_EQ(v[1], std::round(v[1]));
  EXPECT_GE(v[0] - v[1] - v[2], -1e-9);
  EXPECT_LE(2 * v[0] - 2 * v[1], 3 + 1e-9);
}

TEST_F(KorvexSolve, SolutionEqualToTheBreakValueDoesNotStopTheSearch) {
  // Maximise eps with -5x - 4y + eps <= 7, 2x + 3y <= 6, -2x - 4y >= 9 over integers -20..20:
  // branch-and-bound meets integer points with eps = 0 before x = 5, y = -5 (eps = 12). lp_solve
  // 5.5 left to itself stops at an objective equal to its break value.
  Program p(3);
  p.row({-5, -4, 1}, KORVEX_LE, 7);
  p.row({2, 3, 0}, KORVEX_LE, 6);
  p.row({-2, -4, 0}, KORVEX_GE, 9);
  p.integer(1, -20, 20);
  p.integer(2, -20, 20);
  ASSERT_TRUE(set_upbo(p.lp, 3, 1073741823));
  p.objective({0, 0, 1});
  set_maxim(p.lp);
  set_break_at_value(p.lp, 0);
  ASSERT_EQ(solve(p.lp), KORVEX_OPTIMAL);
  EXPECT_GT(get_objective(p.lp), 0.0);
}

TEST_F(KorvexSolve, InfeasibleProgramLeavesTheRecursionFlagClear) {
  Program p(1);
  p.row({1}, KORVEX_GE, 5);
  p.row({1}, KORVEX_LE, 4);
  p.integer(1, -10, 10);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int result = solve(p.lp);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(result, KORVEX_INFEASIBLE);
  EXPECT_EQ(recursionerroroccured, 0);
}

// 12a + 14b = 105 has no integer solution (the left side is even), but branch-and-bound only
// finds that out by branching very deep.
void parity_program(Program& p) {
  p.row({12, 14}, KORVEX_EQ, 105);
  p.integer(1, -1000, 1000);
  p.integer(2, -1000, 1000);
}

TEST_F(KorvexSolve, InfeasibleAnswerCutAtTheDepthLimitSetsTheRecursionFlag) {
  Program p(2);
  p.row({12, 14}, KORVEX_EQ, 105);
  p.integer(1, -100000, 100000);
  p.integer(2, -100000, 100000);
  EXPECT_EQ(solve(p.lp), KORVEX_INFEASIBLE);
  EXPECT_EQ(recursionerroroccured, 1);
}

TEST_F(KorvexSolve, SmallProgramIsSearchedToTheEnd) {
  // The integer columns span 4000 units together: the default limit is raised so far that the
  // search ends, and the answer is proven.
  Program p(2);
  parity_program(p);
  EXPECT_EQ(solve(p.lp), KORVEX_INFEASIBLE);
  EXPECT_EQ(recursionerroroccured, 0);
  // An absolute limit is kept as it is: the search is cut, and the answer is not proven.
  bb_depthlimit_set(5);
  Program q(2);
  parity_program(q);
  int result = solve(q.lp);
  EXPECT_TRUE(result == KORVEX_FAILURE || (result == KORVEX_INFEASIBLE && recursionerroroccured == 1)) << result;
}

// lp_solve cuts a search at level 2k under the relative limit -k, however many integer columns
// the program has: a search of six integer columns cut at level 10 is not proven.
TEST_F(KorvexSolve, RelativeLimitIsTwiceItsSizeWhateverTheIntegerColumns) {
  bb_depthlimit_set(-5);
  Program p(6);
  p.row({12, 14, 0, 0, 0, 0}, KORVEX_EQ, 105);
  p.integer(1, -100000, 100000);
  p.integer(2, -100000, 100000);
  for (int column = 3; column <= 6; ++column) p.integer(column, 0, 0);
  int result = solve(p.lp);
  EXPECT_TRUE(result == KORVEX_FAILURE || (result == KORVEX_INFEASIBLE && recursionerroroccured == 1)) << result;
}

TEST_F(KorvexSolve, WrongAnswerOfTheSolverIsAFailureNotASolution) {
  // With a depth limit of 1, lp_solve 5.5 answers OPTIMAL with values that break the row.
  bb_depthlimit_set(1);
  Program p(2);
  parity_program(p);
  EXPECT_EQ(solve(p.lp), KORVEX_FAILURE);
}

TEST_F(KorvexSolve, AbortCallbackStopsALongSolve) {
  bb_depthlimit_set(0);
  Program p(2);
  p.row({12, 14}, KORVEX_EQ, 105);
  p.integer(1, -1073741824, 1073741823);
  p.integer(2, -1073741824, 1073741823);
  int calls = 0;
  put_abortfunc(
      p.lp, [](void* h) { return ++*static_cast<int*>(h) >= 3 ? 1 : 0; }, &calls);
  EXPECT_EQ(solve(p.lp), KORVEX_ABORTED);
  EXPECT_GE(calls, 3);
}

TEST_F(KorvexSolve, UnboundedObjective) {
  Program p(2);
  p.row({1, -1}, KORVEX_LE, 1);
  p.objective({1, 0});
  set_maxim(p.lp);
  EXPECT_EQ(solve(p.lp), KORVEX_UNBOUNDED);
}

TEST_F(KorvexSolve, MisuseIsRefused) {
  Program p(2);
  double row[3] = {0, 1, 1};
  EXPECT_FALSE(set_int(p.lp, 0, true));
  EXPECT_FALSE(set_lowbo(p.lp, 3, 0));
  EXPECT_FALSE(add_constraint(p.lp, row, 7, 0));
  EXPECT_EQ(get_Nrows(p.lp), 0);
  EXPECT_EQ(make_lp(0, -1), nullptr);
  delete_lp(nullptr);
}

}  // namespace
