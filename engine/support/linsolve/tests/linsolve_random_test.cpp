// linsolve against brute force: random small formulas over a few bounded integer variables, with
// remainders, quotients, absolute values, shifts, max/min and comparisons of truth values. Every
// answer must be decided (no -1), a satisfiable answer must come with values that make the formula
// true, and an unsatisfiable one must have no solution in the variables' ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "korvex_solve.h"
#include "linsolve.h"
#include "listlib.h"
#include "smi_expr.h"
#include "symlib.h"

namespace {

struct Variable {
  const char* name;
  int lower, upper;
};

// a, b and e are small; c has a few hundred values.
constexpr Variable kVariables[] = {{"a", -3, 3}, {"b", -12, 12}, {"c", -100, 100}, {"e", 0, 7}};
// Variable sets of one formula, small enough to enumerate.
const std::vector<std::vector<int>> kPools = {{2}, {0, 2}, {1, 2}, {2, 3}, {0, 1}, {0, 1, 3}};

symlib_symtab* random_symtab() {
  static symlib_symtab* t = [] {
    symlib_symtab* s = symlib_symtab_new();
    for (const Variable& v : kVariables) {
      std::string type = std::string("t_") + v.name;
      symlib_object* o = symlib_symtab_insert_type_integer(s, type.c_str(), nullptr, v.lower, v.upper);
      symlib_symtab_insert_variable(s, v.name, v.name, SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT, o, nullptr,
                                    SYMLIB_EVENT_FAST);
    }
    return s;
  }();
  return t;
}

// A formula as a small tree of its own, evaluated without the code under test.
enum Op { VAR, NUM, NEG, ADD, SUB, SCALE, MOD, DIV, ABS, ASL, ASR, MAX, MIN, REL, TRUTH_EQ, TRUTH_NE, NOT, AND, OR };
enum Rel { EQ, NE, LT, LE, GT, GE };

struct Node {
  Op op;
  int value = 0;  // VAR: variable index; NUM, SCALE, MOD, DIV: the constant; REL: the relation
  int left = -1, right = -1;
};

struct Formula {
  std::vector<Node> nodes;
  int root = -1;

  int add(Node n) {
    nodes.push_back(n);
    return static_cast<int>(nodes.size()) - 1;
  }

  int64_t eval(int i, const int64_t* values) const {
    const Node& n = nodes[i];
    switch (n.op) {
      case VAR: return values[n.value];
      case NUM: return n.value;
      case NEG: return -eval(n.left, values);
      case ADD: return eval(n.left, values) + eval(n.right, values);
      case SUB: return eval(n.left, values) - eval(n.right, values);
      case SCALE: return n.value * eval(n.left, values);
      case MOD: return eval(n.left, values) % n.value;  // the sign of the dividend
      case DIV: return eval(n.left, values) / n.value;  // toward zero
      case ABS: return std::llabs(eval(n.left, values));
      case ASL: return 2 * eval(n.left, values);
      case ASR: return eval(n.left, values) >> 1;  // toward minus infinity
      case MAX: return std::max(eval(n.left, values), eval(n.right, values));
      case MIN: return std::min(eval(n.left, values), eval(n.right, values));
      case REL: {
        int64_t a = eval(n.left, values), b = eval(n.right, values);
        switch (n.value) {
          case EQ: return a == b;
          case NE: return a != b;
          case LT: return a < b;
          case LE: return a <= b;
          case GT: return a > b;
          default: return a >= b;
        }
      }
      case TRUTH_EQ: return eval(n.left, values) == eval(n.right, values);
      case TRUTH_NE: return eval(n.left, values) != eval(n.right, values);
      case NOT: return !eval(n.left, values);
      case AND: return eval(n.left, values) && eval(n.right, values);
      case OR: return eval(n.left, values) || eval(n.right, values);
    }
    return 0;
  }

  std::string text(int i) const {
    const Node& n = nodes[i];
    auto sub = [&](int k) { return "(" + text(k) + ")"; };
    static const char* rels[] = {" = ", " /= ", " < ", " <= ", " > ", " >= "};
    switch (n.op) {
      case VAR: return kVariables[n.value].name;
      case NUM: return n.value < 0 ? "(" + std::to_string(n.value) + ")" : std::to_string(n.value);
      case NEG: return "-" + sub(n.left);
      case ADD: return sub(n.left) + " + " + sub(n.right);
      case SUB: return sub(n.left) + " - " + sub(n.right);
      case SCALE: return "(" + std::to_string(n.value) + ") * " + sub(n.left);
      case MOD: return sub(n.left) + " mod (" + std::to_string(n.value) + ")";
      case DIV: return sub(n.left) + " / (" + std::to_string(n.value) + ")";
      case ABS: return "abs" + sub(n.left);
      case ASL: return "asl" + sub(n.left);
      case ASR: return "asr" + sub(n.left);
      case MAX: return "max(" + text(n.left) + ", " + text(n.right) + ")";
      case MIN: return "min(" + text(n.left) + ", " + text(n.right) + ")";
      case REL: return sub(n.left) + rels[n.value] + sub(n.right);
      case TRUTH_EQ: return sub(n.left) + " = " + sub(n.right);
      case TRUTH_NE: return sub(n.left) + " /= " + sub(n.right);
      case NOT: return "not " + sub(n.left);
      case AND: return sub(n.left) + " and " + sub(n.right);
      case OR: return sub(n.left) + " or " + sub(n.right);
    }
    return "";
  }
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  Formula next() {
    Formula f;
    pool_ = &kPools[pick(static_cast<int>(kPools.size()))];
    int relations = 1 + pick(4);
    f.root = formula(f, relations);
    return f;
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  int divisor() {
    static const int d[] = {2, 3, 5, -2, -3, 4, 7};
    return d[pick(7)];
  }

  int variable(Formula& f) { return f.add({VAR, (*pool_)[pick(static_cast<int>(pool_->size()))]}); }
  int number(Formula& f) { return f.add({NUM, pick(13) - 6}); }

  // A variable, a number, k * x or x + c.
  int linear(Formula& f) {
    switch (pick(5)) {
      case 0: return number(f);
      case 1: return f.add({SCALE, pick(7) - 3, variable(f)});
      case 2: return f.add({ADD, 0, variable(f), number(f)});
      case 3: return f.add({SUB, 0, variable(f), variable(f)});
      default: return variable(f);
    }
  }

  // An operator applied to linear terms, now and then to another operator.
  int atom(Formula& f, int depth) {
    auto operand = [&] { return depth > 0 && pick(8) == 0 ? atom(f, depth - 1) : linear(f); };
    switch (pick(12)) {
      case 0:
      case 1: return f.add({MOD, divisor(), operand()});
      case 2:
      case 3: return f.add({DIV, divisor(), operand()});
      case 4: return f.add({ABS, 0, operand()});
      case 5: return f.add({ASL, 0, operand()});
      case 6: return f.add({ASR, 0, operand()});
      case 7: return f.add({NEG, 0, operand()});
      case 8: return pick(4) == 0 ? f.add({pick(2) == 0 ? MAX : MIN, 0, linear(f), linear(f)}) : linear(f);
      default: return linear(f);
    }
  }

  // One or two atoms.
  int term(Formula& f) {
    int a = atom(f, 1);
    switch (pick(8)) {
      case 0: return f.add({ADD, 0, a, atom(f, 0)});
      case 1: return f.add({SUB, 0, a, atom(f, 0)});
      default: return a;
    }
  }

  int relation(Formula& f) { return f.add({REL, pick(6), term(f), pick(3) == 0 ? number(f) : term(f)}); }

  // A combination of the given number of relations.
  int formula(Formula& f, int relations) {
    int node;
    if (relations == 1) {
      node = relation(f);
    } else if (relations == 2 && pick(6) == 0) {
      node = f.add({pick(2) == 0 ? TRUTH_EQ : TRUTH_NE, 0, relation(f), relation(f)});
    } else {
      int left = 1 + pick(relations - 1);
      node = f.add({pick(2) == 0 ? AND : OR, 0, formula(f, left), formula(f, relations - left)});
    }
    if (pick(5) == 0) node = f.add({NOT, 0, node});
    return node;
  }

  std::mt19937 rng_;
  const std::vector<int>* pool_ = nullptr;
};

// Whether some assignment of the formula's variables within their ranges makes it true.
bool brute_force_sat(const Formula& f) {
  std::vector<int> used;
  for (const Node& n : f.nodes) {
    if (n.op == VAR && std::find(used.begin(), used.end(), n.value) == used.end()) used.push_back(n.value);
  }
  int64_t values[4] = {0, 0, 0, 0};
  for (int v : used) values[v] = kVariables[v].lower;
  for (;;) {
    if (f.eval(f.root, values) != 0) return true;
    std::size_t k = 0;
    for (; k < used.size(); ++k) {
      int v = used[k];
      if (values[v] < kVariables[v].upper) {
        ++values[v];
        break;
      }
      values[v] = kVariables[v].lower;
    }
    if (k == used.size()) return false;
  }
}

// The values of a solution list; variables it does not fix keep 0.
bool solution_values(list_t solution, int64_t* values) {
  for (int k = 0; k < 4; ++k) values[k] = 0;
  for (list_iterator_t it = list_first(solution); it != nullptr; it = it_next_FI(it)) {
    auto* a = static_cast<const SmiExpr*>(it_value_NC(it));
    const SmiExpr* v = smi_expr_right_get(a);
    if (smi_expr_type_get(v) != SMI_EXPR_INTEGER) return false;
    const char* name = smi_expr_name_get_NC(smi_expr_left_get(a));
    for (int k = 0; k < 4; ++k) {
      if (name != nullptr && std::string(name) == kVariables[k].name) values[k] = smi_expr_val_get(v);
    }
  }
  return true;
}

// Whether the build checks addresses (gcc names it with a macro, clang with a feature test).
#if defined(__SANITIZE_ADDRESS__)
#define QMX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QMX_ASAN 1
#endif
#endif
#if defined(QMX_ASAN)
constexpr int kFormulas = 150;  // the sanitizer build is twenty times slower
#else
constexpr int kFormulas = 10000;
#endif

TEST(LinsolveRandom, AgreesWithBruteForce) {
  ASSERT_NE(random_symtab(), nullptr);
  linsolve_set_subst_on();
  linsolve_random_first_set(0);
  linsolve_random_retry_set(0);
  Generator gen(20261213u);
  std::map<int, int> codes;
  int failures = 0;
  for (int k = 0; k < kFormulas; ++k) {
    Formula f = gen.next();
    std::string text = f.text(f.root);
    SmiExpr* e = smi_expr_parse(text.c_str(), 1, random_symtab());
    ASSERT_NE(e, nullptr) << text;
    int code = 99;
    list_t solution = linsolve_solve(&code, e, random_symtab());
    smi_expr_free(e);
    ++codes[code];
    bool sat = brute_force_sat(f);
    std::string problem;
    if (code == LINSOLVE_SAT) {
      int64_t values[4];
      if (!sat) {
        problem = "satisfiable, brute force finds no solution";
      } else if (!solution_values(solution, values) || f.eval(f.root, values) == 0) {
        problem = "the values do not satisfy the formula";
      }
    } else if (code == LINSOLVE_UNSAT) {
      if (sat) problem = "unsatisfiable, brute force finds a solution";
    } else if (code == LINSOLVE_SAT_UNCHECKED) {
      // The values hold in the linear programs, but substituted they leave a variable that the
      // rewriting cancelled (x - x): allowed for a satisfiable formula only.
      if (!sat) problem = "satisfiable (unchecked), brute force finds no solution";
    } else {
      problem = "code " + std::to_string(code) + ", brute force says " + (sat ? "satisfiable" : "unsatisfiable");
    }
    list_free(solution);
    if (!problem.empty()) {
      ADD_FAILURE() << text << ": " << problem;
      if (++failures >= 20) break;
    }
  }
  std::ostringstream summary;
  for (auto [c, n] : codes) summary << " code " << c << ": " << n;
  std::printf("%d formulas;%s; %ld linear programs\n", kFormulas, summary.str().c_str(), korvex::solve_count());
}

}  // namespace
