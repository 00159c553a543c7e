// Simplification of SMI expressions: constant folding, arithmetic normal form, negation of
// comparisons, trivially true/false parts, if-then-else over truth values, if-then-else lifting.
//
// The rewrite runs on every symbolic branch of the interpreter, so it reuses nodes wherever it can:
// operator shells and constant nodes that a rule drops go to a small pool from which the rules
// take their new nodes.
#include "smi_expr_simplify.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "smi_expr_internal.h"
#include "symlib.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Settings and state

bool g_junctions = false;
bool g_negate_cmp = true;
bool g_bool_ite = true;
symlib_symtab* g_truth_symtab = nullptr;

// Known-true / known-false expressions inside the branches of an ITE. The sets share their
// elements with the tree being simplified.
bool g_context = false;
std::vector<const SmiExpr*> g_known_true;
std::vector<const SmiExpr*> g_known_false;

// ---------------------------------------------------------------------------------------------
// Node pool

inline int T(const SmiExpr* e) { return smi_expr_type_get(e); }

inline uint32_t header_of(int type) { return (static_cast<uint32_t>(type) & 0xffu) << 5; }

// Types whose value cell never holds a text that the node owns.
inline bool plain_value(int type) {
  return type != SMI_EXPR_STRING && type != SMI_EXPR_FUNCTION &&
         (type < SMI_EXPR_SELECT || type > SMI_EXPR_ENUM_COMPONENT);
}

struct Pool {
  std::vector<SmiExpr*> free_nodes;
  Pool() { free_nodes.reserve(kCap); }
  ~Pool() {
    for (SmiExpr* n : free_nodes) smi_expr_free(n);
  }
  static constexpr size_t kCap = 1024;
};

Pool g_pool;

inline Pool& pool() { return g_pool; }

// A new node as smi_expr_new_node makes it (cleared value, no children, no client word).
SmiExpr* node(int type) {
  Pool& p = pool();
  if (p.free_nodes.empty() || !plain_value(type)) return smi_expr_new_node(type);
  SmiExpr* n = p.free_nodes.back();
  p.free_nodes.pop_back();
  n->header = header_of(type);
  memset(&n->value, 0, sizeof n->value);
  n->left = n->middle = n->right = nullptr;
  n->additional_data = nullptr;
  return n;
}

// Releases one node whose children were taken elsewhere.
void shell_free(SmiExpr* n) {
  if (!n) return;
  n->left = n->middle = n->right = nullptr;
  Pool& p = pool();
  if (plain_value(T(n)) && p.free_nodes.size() < Pool::kCap) {
    p.free_nodes.push_back(n);
  } else {
    smi_expr_free(n);
  }
}

// Frees a whole tree with an explicit stack: a path condition may be a chain of a million nodes.
void tree_free(SmiExpr* e) {
  if (!e) return;
  SmiExprStack<SmiExpr*> todo;
  todo.push(e);
  while (!todo.empty()) {
    SmiExpr* n = todo.pop();
    if (n->left) todo.push(n->left);
    if (n->middle) todo.push(n->middle);
    if (n->right) todo.push(n->right);
    shell_free(n);
  }
}

// Rewrites that copy operands (multiplying out sums, distributing and over or, xor, max, min,
// abs, if-then-else over truth values) would grow a tree exponentially in the length of a chain
// of such operators. Each of them is made only while the tree it builds stays within this many
// nodes; past that the operator node is kept as it is. A product of two sums of variables is not
// linear, so the solver gives up on it either way.
constexpr long kExpandLimit = 500;
// Distributing a small single term (a constant, a variable, a short product) over a sum of any
// length only grows the sum's terms: it stays allowed whatever the size, so that 3 * (a long sum)
// becomes the linear form the solver reads.
constexpr long kSmallTerm = 8;

// Node count of the tree, counted only up to kExpandLimit + 1.
long size_upto(const SmiExpr* e) {
  if (!e) return 0;
  long n = 0;
  SmiExprStack<const SmiExpr*> todo;
  todo.push(e);
  while (!todo.empty() && n <= kExpandLimit) {
    const SmiExpr* x = todo.pop();
    ++n;
    if (x->left) todo.push(x->left);
    if (x->middle) todo.push(x->middle);
    if (x->right) todo.push(x->right);
  }
  return n;
}

// Operands of the chain of `type` at the top of the tree (1 for any other node), counted only up
// to kExpandLimit + 1.
long terms_upto(const SmiExpr* e, int type) {
  long n = 0;
  SmiExprStack<const SmiExpr*> todo;
  todo.push(e);
  while (!todo.empty() && n <= kExpandLimit) {
    const SmiExpr* x = todo.pop();
    if (smi_expr_type_get(x) == type && x->left && x->right) {
      todo.push(x->left);
      todo.push(x->right);
    } else {
      ++n;
    }
  }
  return n;
}

// Junction flattening distributes and over or (and aAnd over aOr). The limit above bounds each
// step, but negations pushed inward turn the or-chains of one step into the and-chains of the
// next, so a chain of nand, nor or -> would still grow exponentially step after step. With
// flattening on, an outermost call therefore runs as one bounded simplification: the nodes copied
// by these distributions are counted against a budget of kGrowthBase nodes plus kGrowthPerNode per
// node of its input. Once the budget runs out, the run stops rewriting, its result is thrown away
// and the call is done again on a copy of its input with flattening off: a formula either gets its
// flattened form, the same as without a budget, or the form it has without flattening.
constexpr long kGrowthBase = 20000;
constexpr long kGrowthPerNode = 4;

struct Growth {
  bool active = false;    // inside an outermost call with flattening on
  bool exceeded = false;  // the budget ran out: the call is redone without flattening
  long left = 0;          // nodes that distributions may still copy
};

Growth g_growth;

// Node count of the tree (an explicit stack: flattened chains are right chains).
long size_of(const SmiExpr* e) {
  long n = 0;
  SmiExprStack<const SmiExpr*> todo;
  if (e) todo.push(e);
  while (!todo.empty()) {
    const SmiExpr* x = todo.pop();
    ++n;
    if (x->left) todo.push(x->left);
    if (x->middle) todo.push(x->middle);
    if (x->right) todo.push(x->right);
  }
  return n;
}

// A copy made by a distribution of flattening, charged to the budget.
SmiExpr* junction_copy(const SmiExpr* e) {
  SmiExpr* c = smi_expr_copy(e);
  if (g_growth.active) {
    g_growth.left -= size_of(c);
    if (g_growth.left < 0) g_growth.exceeded = true;
  }
  return c;
}

// True when the call must start a bounded simplification (see Growth).
inline bool outermost() { return g_junctions && !g_growth.active; }

// Inside a run whose budget ran out: the operands are freed and a placeholder returned, so that
// the run, whose result is thrown away, ends in time linear in what is left of it.
template <typename... Args>
SmiExpr* dropped(Args... args) {
  (tree_free(args), ...);
  return node(SMI_EXPR_INTEGER);
}

template <typename... Args, size_t... K>
SmiExpr* redo(SmiExpr* (*op)(Args...), SmiExpr* const* saved, std::index_sequence<K...>) {
  return op(saved[K]...);
}

// Runs op(args...) as one bounded simplification; the arguments are taken over as by op.
template <typename... Args>
SmiExpr* bounded(SmiExpr* (*op)(Args...), Args... args) {
  long input = (size_of(args) + ...);
  SmiExpr* saved[] = {smi_expr_copy(args)...};
  g_growth = Growth{true, false, kGrowthBase + kGrowthPerNode * input};
  SmiExpr* r = op(args...);
  bool exceeded = g_growth.exceeded;
  g_growth = Growth{};
  if (!exceeded) {
    for (SmiExpr* s : saved) tree_free(s);
    return r;
  }
  tree_free(r);
  g_junctions = false;
  r = redo(op, saved, std::index_sequence_for<Args...>{});
  g_junctions = true;
  return r;
}

// True when multiplying out a and b over the chain operator `sum` stays within the limit.
bool distribution_fits(const SmiExpr* a, const SmiExpr* b, int sum) {
  long sa = size_upto(a), sb = size_upto(b);
  long ta = terms_upto(a, sum), tb = terms_upto(b, sum);
  if ((ta == 1 && sa <= kSmallTerm) || (tb == 1 && sb <= kSmallTerm)) return true;
  return ta * sb + tb * sa <= kExpandLimit;
}

// True when a rewrite that copies each of the trees once more stays within the limit.
bool copy_fits(const SmiExpr* a, const SmiExpr* b = nullptr, const SmiExpr* c = nullptr) {
  return 2 * (size_upto(a) + size_upto(b) + size_upto(c)) <= kExpandLimit;
}

SmiExpr* mk1(int type, SmiExpr* l) {
  SmiExpr* n = node(type);
  n->left = l;
  return n;
}

SmiExpr* mk2(int type, SmiExpr* l, SmiExpr* r) {
  SmiExpr* n = node(type);
  n->left = l;
  n->right = r;
  return n;
}

SmiExpr* mk3(int type, SmiExpr* l, SmiExpr* m, SmiExpr* r) {
  SmiExpr* n = node(type);
  n->left = l;
  n->middle = m;
  n->right = r;
  return n;
}

SmiExpr* int_node(int v) {
  SmiExpr* n = node(SMI_EXPR_INTEGER);
  n->value.i = v;
  return n;
}

SmiExpr* float_node(double v) {
  SmiExpr* n = node(SMI_EXPR_FLOAT);
  n->value.d = v;
  return n;
}

inline SmiExpr* copy(const SmiExpr* e) { return smi_expr_copy(e); }

inline int wrap_add(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int wrap_mul(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int wrap_neg(int a) { return static_cast<int>(0u - static_cast<uint32_t>(a)); }

// ---------------------------------------------------------------------------------------------
// Constant view: the operand with a named constant replaced by its value.

struct View {
  int type;
  int i;
  double d;
};

bool names_constant(const SmiExpr* e) {
  int t = T(e);
  if (t != SMI_EXPR_IDENTIFIER && t != SMI_EXPR_PRIMED_IDENTIFIER) return false;
  symlib_object* o = smi_expr_obj_get(e);
  if (!o) return false;
  symlib_object* d = symlib_object_deref(o);
  return d && symlib_object_mode_get(d) == SYMLIB_MODE_CONSTANT;
}

View view(const SmiExpr* e) {
  View v{T(e), 0, 0.0};
  if (v.type == SMI_EXPR_INTEGER) {
    v.i = e->value.i;
    v.d = e->value.i;
  } else if (v.type == SMI_EXPR_FLOAT) {
    v.d = e->value.d;
  } else if (names_constant(e)) {
    // A constant whose access path does not lead into its value (N.x, N[y] with y a variable)
    // stays as it is: it has no constant view.
    SmiExpr* c = copy(e);
    if (smi_expr_var_deconst(&c) > 0 && !names_constant(c)) v = view(c);
    smi_expr_free(c);
  }
  return v;
}

inline bool is_num(const View& v) { return v.type == SMI_EXPR_INTEGER || v.type == SMI_EXPR_FLOAT; }

// The constant node of a view (the operand itself is freed).
SmiExpr* const_of(SmiExpr* e, const View& v) {
  if (T(e) == v.type) return e;
  tree_free(e);
  return v.type == SMI_EXPR_INTEGER ? int_node(v.i) : float_node(v.d);
}

// ---------------------------------------------------------------------------------------------
// Truth tests

bool in_set(const std::vector<const SmiExpr*>& set, const SmiExpr* e) {
  for (const SmiExpr* k : set)
    if (smi_expr_compare(k, e) == 0) return true;
  return false;
}

inline bool equiv(const SmiExpr* a, const SmiExpr* b) { return smi_expr_is_equivalent(a, b, 0) != 0; }

bool is_cmp(int t) { return t >= SMI_EXPR_EQU && t <= SMI_EXPR_GEQ; }

// Truth-valued operator nodes.
bool is_truth_op(int t) {
  return t == SMI_EXPR_NOT || is_cmp(t) || (t >= SMI_EXPR_AND && t <= SMI_EXPR_XNOR);
}

// 1 holds, 0 fails, -1 not two numeric constants.
int numeric_cmp(const SmiExpr* e) {
  int t = T(e);
  if (!is_cmp(t) || !e->left || !e->right) return -1;
  View a = view(e->left);
  if (!is_num(a)) return -1;
  View b = view(e->right);
  if (!is_num(b)) return -1;
  bool r;
  if (a.type == SMI_EXPR_INTEGER && b.type == SMI_EXPR_INTEGER) {
    switch (t) {
      case SMI_EXPR_EQU: r = a.i == b.i; break;
      case SMI_EXPR_NEQ: r = a.i != b.i; break;
      case SMI_EXPR_LES: r = a.i < b.i; break;
      case SMI_EXPR_LEQ: r = a.i <= b.i; break;
      case SMI_EXPR_GRE: r = a.i > b.i; break;
      default: r = a.i >= b.i; break;
    }
  } else {
    switch (t) {
      case SMI_EXPR_EQU: r = a.d == b.d; break;
      case SMI_EXPR_NEQ: r = a.d != b.d; break;
      case SMI_EXPR_LES: r = a.d < b.d; break;
      case SMI_EXPR_LEQ: r = a.d <= b.d; break;
      case SMI_EXPR_GRE: r = a.d > b.d; break;
      default: r = a.d >= b.d; break;
    }
  }
  return r ? 1 : 0;
}

bool named(const SmiExpr* e, const char* name) {
  if (T(e) != SMI_EXPR_IDENTIFIER || e->left) return false;
  const char* n = smi_expr_name_get_NC(e);
  return n && strcmp(n, name) == 0;
}

bool truth(const SmiExpr* e, bool want_true);

bool truth_view(const SmiExpr* e, const View& v, bool want_true) {
  switch (v.type) {
    case SMI_EXPR_IDENTIFIER:
      return named(e, want_true ? "true" : "false");
    case SMI_EXPR_INTEGER:
      return want_true ? v.i != 0 : v.i == 0;
    case SMI_EXPR_FLOAT:
      return want_true ? v.d != 0.0 : v.d == 0.0;
    case SMI_EXPR_NOT:
      return e->left && truth(e->left, !want_true);
    case SMI_EXPR_IMP:
      if (!e->left || !e->right) return false;
      if (want_true) return truth(e->left, false) || truth(e->right, true);
      return truth(e->left, true) && truth(e->right, false);
    default:
      break;
  }
  if (is_cmp(v.type) && e->left && e->right) {
    bool reflexive_true = v.type == SMI_EXPR_EQU || v.type == SMI_EXPR_LEQ || v.type == SMI_EXPR_GEQ;
    int n = numeric_cmp(e);
    if (n >= 0) return want_true ? n == 1 : n == 0;
    if (reflexive_true == want_true && equiv(e->left, e->right)) return true;
  }
  return false;
}

bool truth(const SmiExpr* e, bool want_true) {
  if (!e) return false;
  View v = view(e);
  if (truth_view(e, v, want_true)) return true;
  if (g_context) return in_set(want_true ? g_known_true : g_known_false, e);
  return false;
}

inline bool is_t(const SmiExpr* e) { return truth(e, true); }
inline bool is_f(const SmiExpr* e) { return truth(e, false); }

SmiExpr* truth_new(bool value) {
  if (g_truth_symtab) {
    symlib_object* o = symlib_symtab_find(g_truth_symtab, value ? "true" : "false");
    if (o) {
      SmiExpr* n = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
      smi_expr_obj_set(n, o);
      return n;
    }
  }
  return int_node(value ? 1 : 0);
}

// Frees the operands and returns a new truth value.
SmiExpr* truth_result(bool value, SmiExpr* a, SmiExpr* b = nullptr) {
  tree_free(a);
  tree_free(b);
  return truth_new(value);
}

inline bool is_bool(const SmiExpr* e) { return smi_expr_is_boolean(e) != 0; }

// ---------------------------------------------------------------------------------------------
// Step J: flattening of AND, OR, A_AND and A_OR chains.

// The operands of the chain of `type` at e, left before right; the chain's shells are freed.
void collect_chain(SmiExpr* e, int type, std::vector<SmiExpr*>& out) {
  std::vector<SmiExpr*> todo{e};
  while (!todo.empty()) {
    SmiExpr* x = todo.back();
    todo.pop_back();
    if (T(x) == type) {
      todo.push_back(x->right);
      todo.push_back(x->left);
      shell_free(x);
    } else {
      out.push_back(x);
    }
  }
}

bool has_child_of_type(const SmiExpr* e, int type) {
  return (e->left && T(e->left) == type) || (e->right && T(e->right) == type);
}

// Sorts by smi_expr_compare of key(x) and frees every element equal to one before it.
template <typename Key>
void sort_unique(std::vector<SmiExpr*>& v, Key key) {
  std::stable_sort(v.begin(), v.end(),
                   [&](const SmiExpr* a, const SmiExpr* b) { return smi_expr_compare(key(a), key(b)) < 0; });
  size_t kept = 0;
  for (size_t k = 0; k < v.size(); ++k) {
    if (kept > 0 && smi_expr_compare(key(v[kept - 1]), key(v[k])) == 0) {
      tree_free(v[k]);
    } else {
      v[kept++] = v[k];
    }
  }
  v.resize(kept);
}

// Sorting first keeps the work at n log n comparisons for a chain of n operands.
SmiExpr* junction(SmiExpr* e, int type) {
  const int neg_type = (type == SMI_EXPR_AND || type == SMI_EXPR_OR) ? SMI_EXPR_NOT : SMI_EXPR_A_NOT;
  std::vector<SmiExpr*> operands;
  collect_chain(e, type, operands);
  std::vector<SmiExpr*> pos, neg;  // neg holds the NOT nodes; their operands are the elements
  // The integer operands of a bitwise chain fold into one.
  const bool bitwise = type == SMI_EXPR_A_AND || type == SMI_EXPR_A_OR;
  const int unit = type == SMI_EXPR_A_AND ? -1 : 0;
  int folded = unit;
  bool any_int = false;
  for (SmiExpr* o : operands) {
    if (bitwise && T(o) == SMI_EXPR_INTEGER) {
      folded = type == SMI_EXPR_A_AND ? (folded & o->value.i) : (folded | o->value.i);
      any_int = true;
      tree_free(o);
    } else if (T(o) == neg_type && o->left) {
      neg.push_back(o);
    } else {
      pos.push_back(o);
    }
  }
  if (any_int && (folded == ~unit || (pos.empty() && neg.empty()))) {
    for (SmiExpr* p : pos) tree_free(p);
    for (SmiExpr* n : neg) tree_free(n);
    return int_node(folded);
  }
  if (any_int && folded != unit) pos.push_back(int_node(folded));
  sort_unique(pos, [](const SmiExpr* x) { return x; });
  sort_unique(neg, [](const SmiExpr* x) { return static_cast<const SmiExpr*>(x->left); });
  bool clash = false;
  for (size_t i = 0, j = 0; i < pos.size() && j < neg.size() && !clash;) {
    int c = smi_expr_compare(pos[i], neg[j]->left);
    if (c == 0) clash = true;
    else if (c < 0) ++i;
    else ++j;
  }
  if (clash) {
    for (SmiExpr* p : pos) tree_free(p);
    for (SmiExpr* n : neg) tree_free(n);
    switch (type) {
      case SMI_EXPR_AND: return truth_new(false);
      case SMI_EXPR_OR: return truth_new(true);
      case SMI_EXPR_A_AND: return int_node(0);
      default: return int_node(-1);
    }
  }
  SmiExpr* chain = nullptr;
  for (SmiExpr* p : pos) chain = chain ? mk2(type, p, chain) : p;
  for (SmiExpr* n : neg) chain = chain ? mk2(type, n, chain) : n;
  return chain;
}

SmiExpr* step_j(SmiExpr* e) {
  int t = T(e);
  if (!g_junctions) return e;
  if (t != SMI_EXPR_AND && t != SMI_EXPR_OR && t != SMI_EXPR_A_AND && t != SMI_EXPR_A_OR) return e;
  if (!has_child_of_type(e, t)) return e;
  return junction(e, t);
}

// ---------------------------------------------------------------------------------------------
// Comparison pairs of and / or

enum class Pair { kNone, kSame, kSwapped };

Pair operands_pair(const SmiExpr* a, const SmiExpr* b) {
  if (!a->left || !a->right || !b->left || !b->right) return Pair::kNone;
  if (equiv(a->left, b->left) && equiv(a->right, b->right)) return Pair::kSame;
  if (equiv(a->left, b->right) && equiv(a->right, b->left)) return Pair::kSwapped;
  return Pair::kNone;
}

struct CmpRule {
  int first, second;
  Pair pair;
};

// x < y with x >= y, x < y with y <= x, x <= y with x > y, x <= y with y < x, x > y with x <= y,
// x > y with y >= x, x >= y with x < y, x >= y with y > x.
constexpr CmpRule kComplementary[] = {
    {SMI_EXPR_LES, SMI_EXPR_GEQ, Pair::kSame}, {SMI_EXPR_LES, SMI_EXPR_LEQ, Pair::kSwapped},
    {SMI_EXPR_LEQ, SMI_EXPR_GRE, Pair::kSame}, {SMI_EXPR_LEQ, SMI_EXPR_LES, Pair::kSwapped},
    {SMI_EXPR_GRE, SMI_EXPR_LEQ, Pair::kSame}, {SMI_EXPR_GRE, SMI_EXPR_GEQ, Pair::kSwapped},
    {SMI_EXPR_GEQ, SMI_EXPR_LES, Pair::kSame}, {SMI_EXPR_GEQ, SMI_EXPR_GRE, Pair::kSwapped},
};
// The same, and x < y with x > y, x < y with y < x, x > y with x < y.
constexpr CmpRule kContradictoryExtra[] = {
    {SMI_EXPR_LES, SMI_EXPR_GRE, Pair::kSame},
    {SMI_EXPR_LES, SMI_EXPR_LES, Pair::kSwapped},
    {SMI_EXPR_GRE, SMI_EXPR_LES, Pair::kSame},
};

// true when a and b (in this order) match one of the rules.
template <size_t N>
bool match_rules(const CmpRule (&rules)[N], const SmiExpr* a, const SmiExpr* b, Pair p) {
  for (const CmpRule& r : rules)
    if (r.first == T(a) && r.second == T(b) && r.pair == p) return true;
  return false;
}

// For and (contradictory) or or (complementary): comparisons over equivalent operands that can
// never both hold / never both fail. Both operand orders count.
bool cmp_pair(const SmiExpr* a, const SmiExpr* b, bool contradictory) {
  int ta = T(a), tb = T(b);
  if (!is_cmp(ta) || !is_cmp(tb)) return false;
  Pair p = operands_pair(a, b);
  if (p == Pair::kNone) return false;
  if ((ta == SMI_EXPR_EQU && tb == SMI_EXPR_NEQ) || (ta == SMI_EXPR_NEQ && tb == SMI_EXPR_EQU)) return true;
  for (int k = 0; k < 2; ++k) {
    const SmiExpr* x = k ? b : a;
    const SmiExpr* y = k ? a : b;
    if (match_rules(kComplementary, x, y, p)) return true;
    if (contradictory && match_rules(kContradictoryExtra, x, y, p)) return true;
  }
  return false;
}

// one is the NOT of a tree equivalent to the other
bool negation_pair(const SmiExpr* a, const SmiExpr* b) {
  if (T(a) == SMI_EXPR_NOT && a->left && equiv(a->left, b)) return true;
  if (T(b) == SMI_EXPR_NOT && b->left && equiv(b->left, a)) return true;
  return false;
}

bool a_negation_pair(const SmiExpr* a, const SmiExpr* b) {
  if (T(a) == SMI_EXPR_A_NOT && a->left && equiv(a->left, b)) return true;
  if (T(b) == SMI_EXPR_A_NOT && b->left && equiv(b->left, a)) return true;
  return false;
}

// A negative operand whose negation is positive. The smallest integer is its own negation: moving
// its sign to the other operand would never end.
bool sign_moves(const SmiExpr* e) {
  if (!smi_expr_is_negative(e)) return false;
  View v = view(e);
  return v.type != SMI_EXPR_INTEGER || v.i != INT32_MIN;
}

// False when e cannot have the smallest integer as value: a numeric constant other than it, a
// truth value, a quotient by a constant other than -1, 0, 1 and the smallest integer, or a plain
// variable (no access path) of a bounded integer type that excludes it. Negating the smallest
// integer gives itself, so a negation moves through a division only onto a side that is never it.
bool may_be_least_int(const SmiExpr* e) {
  View v = view(e);
  if (v.type == SMI_EXPR_INTEGER) return v.i == INT32_MIN;
  if (v.type == SMI_EXPR_FLOAT) return false;
  const int t = T(e);
  if (is_truth_op(t)) return false;
  if (t == SMI_EXPR_DIV && e->right) {
    View d = view(e->right);
    return d.type != SMI_EXPR_INTEGER || (d.i >= -1 && d.i <= 1) || d.i == INT32_MIN;
  }
  if (t == SMI_EXPR_IDENTIFIER && !e->left) {
    symlib_object* o = smi_expr_obj_get(e);
    symlib_object* var = o ? symlib_object_deref(o) : nullptr;
    if (!var || symlib_object_class_get(var) != SYMLIB_CLASS_VAR_DEFINITION) return true;
    symlib_object* type = symlib_object_type_reference_get(var);
    type = type ? symlib_object_deref(type) : nullptr;
    if (!type) return true;
    const int code = symlib_object_type_get(type);
    if (code == SYMLIB_TYPE_BIT || code == SYMLIB_TYPE_CONDITION || code == SYMLIB_TYPE_ENUM) return false;
    return code != SYMLIB_TYPE_INTEGER || symlib_object_integer_lower_bound_get(type) == INT32_MIN;
  }
  return true;
}

// Takes the children of a binary node and frees its shell.
inline void split(SmiExpr* e, SmiExpr*& l, SmiExpr*& r) {
  l = e->left;
  r = e->right;
  shell_free(e);
}

}  // namespace

// =============================================================================================
// Settings

void smi_expr_simplify_junctions_on(void) { g_junctions = true; }
void smi_expr_simplify_junctions_off(void) { g_junctions = false; }
void smi_expr_simplify_negate_cmp_on(void) { g_negate_cmp = true; }
void smi_expr_simplify_negate_cmp_off(void) { g_negate_cmp = false; }
void smi_expr_simplify_bool_ite_on(void) { g_bool_ite = true; }
void smi_expr_simplify_bool_ite_off(void) { g_bool_ite = false; }
void smi_expr_truth_symtab_set(symlib_symtab* symtab) { g_truth_symtab = symtab; }
symlib_symtab* smi_expr_truth_symtab_get(void) { return g_truth_symtab; }

void smi_expr_simplify_context_new(void) {
  g_known_true.clear();
  g_known_false.clear();
  g_context = true;
}

void smi_expr_simplify_context_free(void) {
  g_known_true.clear();
  g_known_false.clear();
  g_context = false;
}

// =============================================================================================
// Small helpers of the interface

int smi_expr_is_true(const SmiExpr* e) { return is_t(e) ? 1 : 0; }
int smi_expr_is_false(const SmiExpr* e) { return is_f(e) ? 1 : 0; }
int smi_expr_is_truth_const(const SmiExpr* e) { return is_t(e) || is_f(e) ? 1 : 0; }
SmiExpr* smi_expr_true_new(void) { return truth_new(true); }
SmiExpr* smi_expr_false_new(void) { return truth_new(false); }

int smi_expr_const_type_get(const SmiExpr* e) { return view(e).type; }

int smi_expr_const_val_get(const SmiExpr* e) {
  View v = view(e);
  return v.type == SMI_EXPR_INTEGER ? v.i : static_cast<int>(v.d);
}

double smi_expr_const_dbl_get(const SmiExpr* e) { return view(e).d; }

static int view_is(const SmiExpr* e, int k) {
  View v = view(e);
  if (v.type == SMI_EXPR_INTEGER) return v.i == k;
  if (v.type == SMI_EXPR_FLOAT) return v.d == static_cast<double>(k);
  return 0;
}

int smi_expr_is_zero(const SmiExpr* e) { return view_is(e, 0); }
int smi_expr_is_one(const SmiExpr* e) { return view_is(e, 1); }
int smi_expr_is_minus_one(const SmiExpr* e) { return view_is(e, -1); }

int smi_expr_is_negative(const SmiExpr* e) {
  if (T(e) == SMI_EXPR_UMINUS) return 1;
  View v = view(e);
  if (v.type == SMI_EXPR_INTEGER) return v.i < 0;
  if (v.type == SMI_EXPR_FLOAT) return v.d < 0.0;
  return 0;
}

SmiExpr* smi_expr_new_integer(int value) { return int_node(value); }
SmiExpr* smi_expr_new_float(double value) { return float_node(value); }

SmiExpr* smi_expr_node_copy(const SmiExpr* e) {
  if (!e) return nullptr;
  SmiExpr shell = *e;
  shell.left = shell.middle = shell.right = nullptr;
  return smi_expr_copy(&shell);
}

// =============================================================================================
// Arithmetic

SmiExpr* smi_expr_simplify_neg(SmiExpr* a) {
  if (!a) return nullptr;
  View v = view(a);
  if (v.type == SMI_EXPR_INTEGER) {
    tree_free(a);
    return int_node(wrap_neg(v.i));
  }
  if (v.type == SMI_EXPR_FLOAT) {
    tree_free(a);
    return float_node(-v.d);
  }
  SmiExpr *p, *q;
  switch (T(a)) {
    case SMI_EXPR_UPLUS:
      a->header = header_of(SMI_EXPR_UMINUS);
      return a;
    case SMI_EXPR_UMINUS:
      p = a->left;
      shell_free(a);
      return p;
    case SMI_EXPR_ADD:
      a->left = smi_expr_simplify_neg(a->left);
      a->right = smi_expr_simplify_neg(a->right);
      return a;
    case SMI_EXPR_SUB:
      split(a, p, q);
      return smi_expr_simplify_add(smi_expr_simplify_neg(p), q);
    case SMI_EXPR_MUL:
      split(a, p, q);
      return smi_expr_simplify_mul(smi_expr_simplify_neg(p), q);
    case SMI_EXPR_DIV:
      // -(p / q) is (-p) / q unless p can be the smallest integer (its negation wraps).
      if (a->left && may_be_least_int(a->left)) return mk1(SMI_EXPR_UMINUS, a);
      split(a, p, q);
      return smi_expr_simplify_div(smi_expr_simplify_neg(p), q);
    default:
      return mk1(SMI_EXPR_UMINUS, a);
  }
}

SmiExpr* smi_expr_simplify_add(SmiExpr* a, SmiExpr* b) {
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  View vb = view(b);
  if (is_num(vb)) {
    std::swap(a, b);
    View va = vb;
    vb = view(b);
    if (is_num(vb)) {
      a = const_of(a, va);
      b = const_of(b, vb);
      if (va.type == SMI_EXPR_INTEGER && vb.type == SMI_EXPR_INTEGER) {
        a->value.i = wrap_add(va.i, vb.i);
      } else {
        double s = va.d + vb.d;
        if (T(a) != SMI_EXPR_FLOAT) {
          tree_free(a);
          a = float_node(s);
        } else {
          a->value.d = s;
        }
      }
      tree_free(b);
      return a;
    }
  }
  if (T(b) == SMI_EXPR_ADD) {
    // add(a, p + q) is add(add(a, p), q), unrolled along p's chain so that a constant moving
    // into a long sum needs no recursion per operand.
    std::vector<SmiExpr*> rights;
    while (T(b) == SMI_EXPR_ADD) {
      SmiExpr *p, *q;
      split(b, p, q);
      rights.push_back(q);
      b = p;
    }
    SmiExpr* acc = smi_expr_simplify_add(a, b);
    for (size_t k = rights.size(); k-- > 0;) acc = smi_expr_simplify_add(acc, rights[k]);
    return acc;
  }
  if ((T(a) == SMI_EXPR_UMINUS && a->left && equiv(a->left, b)) ||
      (T(b) == SMI_EXPR_UMINUS && b->left && equiv(b->left, a))) {
    tree_free(a);
    tree_free(b);
    return int_node(0);
  }
  if (smi_expr_is_zero(a)) {
    tree_free(a);
    return b;
  }
  if (smi_expr_is_zero(b)) {
    tree_free(b);
    return a;
  }
  return mk2(SMI_EXPR_ADD, a, b);
}

SmiExpr* smi_expr_simplify_mul(SmiExpr* a, SmiExpr* b) {
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  View vb = view(b);
  if (is_num(vb)) std::swap(a, b);
  if (sign_moves(b)) return smi_expr_simplify_neg(smi_expr_simplify_mul(a, smi_expr_simplify_neg(b)));
  View va = view(a);
  vb = view(b);
  if (is_num(va) && is_num(vb)) {
    a = const_of(a, va);
    b = const_of(b, vb);
    if (va.type == SMI_EXPR_INTEGER && vb.type == SMI_EXPR_INTEGER) {
      a->value.i = wrap_mul(va.i, vb.i);
    } else {
      double p = va.d * vb.d;
      if (T(a) != SMI_EXPR_FLOAT) {
        tree_free(a);
        a = float_node(p);
      } else {
        a->value.d = p;
      }
    }
    tree_free(b);
    return a;
  }
  SmiExpr *p, *q;
  if (T(b) == SMI_EXPR_MUL) {
    std::vector<SmiExpr*> rights;  // unrolled as for add
    while (T(b) == SMI_EXPR_MUL) {
      split(b, p, q);
      rights.push_back(q);
      b = p;
    }
    SmiExpr* acc = smi_expr_simplify_mul(a, b);
    for (size_t k = rights.size(); k-- > 0;) acc = smi_expr_simplify_mul(acc, rights[k]);
    return acc;
  }
  bool spread = (T(a) == SMI_EXPR_ADD || T(b) == SMI_EXPR_ADD) && distribution_fits(a, b, SMI_EXPR_ADD);
  if (spread && T(a) == SMI_EXPR_ADD) {
    split(a, p, q);
    SmiExpr* b2 = copy(b);
    return smi_expr_simplify_add(smi_expr_simplify_mul(p, b), smi_expr_simplify_mul(q, b2));
  }
  if (spread && T(b) == SMI_EXPR_ADD) {
    split(b, p, q);
    SmiExpr* a2 = copy(a);
    return smi_expr_simplify_add(smi_expr_simplify_mul(a, p), smi_expr_simplify_mul(a2, q));
  }
  for (int k = 0; k < 2; ++k) {
    SmiExpr* z = k ? b : a;
    SmiExpr* other = k ? a : b;
    View vz = k ? vb : va;
    if (!is_num(vz)) continue;
    double d = vz.type == SMI_EXPR_INTEGER ? vz.i : vz.d;
    if (d == 0.0) {
      tree_free(other);
      tree_free(z);
      return vz.type == SMI_EXPR_FLOAT ? float_node(0.0) : int_node(0);
    }
    if (d == 1.0) {
      tree_free(z);
      return other;
    }
    if (d == -1.0) {
      tree_free(z);
      return smi_expr_simplify_neg(other);
    }
  }
  return mk2(SMI_EXPR_MUL, a, b);
}

// Division keeps x / x and (-x) / x unless x is a non-zero constant: rewriting them to 1 and -1
// would hide a division by zero on paths where x = 0 from the solver, which adds the divisor's
// side condition x /= 0 to every quotient it sees.
SmiExpr* smi_expr_simplify_div(SmiExpr* a, SmiExpr* b) {
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  // a / -b is (-a) / b unless a can be the smallest integer (its negation wraps).
  if (sign_moves(b) && !may_be_least_int(a))
    return smi_expr_simplify_div(smi_expr_simplify_neg(a), smi_expr_simplify_neg(b));
  View va = view(a), vb = view(b);
  if (is_num(va) && is_num(vb)) {
    if (va.type == SMI_EXPR_INTEGER && vb.type == SMI_EXPR_INTEGER) {
      if (vb.i != 0) {
        int r = (vb.i == -1) ? wrap_neg(va.i) : va.i / vb.i;
        tree_free(a);
        tree_free(b);
        return int_node(r);
      }
    } else if (vb.d != 0.0) {
      tree_free(a);
      tree_free(b);
      return float_node(va.d / vb.d);
    }
    return mk2(SMI_EXPR_DIV, a, b);  // a division by zero stays for the solver to see
  }
  // (x / y) / b stays: as x / (y * b) the product of the divisors can leave 32 bits and wrap,
  // even to 0, where the two quotients had a value; with b not a constant neither form is linear.
  if (smi_expr_is_one(b)) {
    tree_free(b);
    return a;
  }
  return mk2(SMI_EXPR_DIV, a, b);
}

SmiExpr* smi_expr_simplify_mod(SmiExpr* a, SmiExpr* b) {
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  View va = view(a), vb = view(b);
  if (va.type == SMI_EXPR_INTEGER && vb.type == SMI_EXPR_INTEGER && vb.i != 0) {
    tree_free(a);
    tree_free(b);
    return int_node(vb.i == -1 ? 0 : va.i % vb.i);
  }
  return mk2(SMI_EXPR_MOD, a, b);
}

static SmiExpr* cmp_les(SmiExpr* a, SmiExpr* b) { return smi_expr_simplify(mk2(SMI_EXPR_LES, a, b)); }

SmiExpr* smi_expr_simplify_abs(SmiExpr* a) {
  if (outermost()) return bounded(smi_expr_simplify_abs, a);
  if (g_growth.exceeded) return dropped(a);
  if (!a) return nullptr;
  View v = view(a);
  if ((v.type == SMI_EXPR_INTEGER && v.i < 0) || (v.type == SMI_EXPR_FLOAT && v.d < 0.0))
    return smi_expr_simplify_neg(a);
  if (!copy_fits(a, a)) return mk1(SMI_EXPR_ABS, a);
  SmiExpr* c = cmp_les(copy(a), int_node(0));
  return smi_expr_simplify_ite(c, smi_expr_simplify_neg(copy(a)), a);
}

static SmiExpr* extremum(SmiExpr* a, SmiExpr* b, bool max) {
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  View va = view(a), vb = view(b);
  if (is_num(va) && is_num(vb)) {
    bool first;
    if (va.type == SMI_EXPR_INTEGER && vb.type == SMI_EXPR_INTEGER)
      first = max ? va.i > vb.i : va.i < vb.i;
    else
      first = max ? va.d > vb.d : va.d < vb.d;
    if (first) {
      tree_free(b);
      return const_of(a, va);
    }
    tree_free(a);
    return const_of(b, vb);
  }
  if (!copy_fits(a, b)) return mk2(max ? SMI_EXPR_MAX : SMI_EXPR_MIN, a, b);
  SmiExpr* c = cmp_les(copy(a), copy(b));
  return max ? smi_expr_simplify_ite(c, b, a) : smi_expr_simplify_ite(c, a, b);
}

SmiExpr* smi_expr_simplify_max(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_max, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  return extremum(a, b, true);
}
SmiExpr* smi_expr_simplify_min(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_min, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  return extremum(a, b, false);
}

static SmiExpr* shift(SmiExpr* a, bool left) {
  if (!a) return nullptr;
  View v = view(a);
  if (v.type == SMI_EXPR_INTEGER) {
    tree_free(a);
    return int_node(left ? wrap_mul(v.i, 2) : (v.i >> 1));
  }
  if (T(a) == SMI_EXPR_COMPOUND) {
    std::vector<SmiExpr*> cells;
    for (SmiExpr* c = a; c; c = c->left) cells.push_back(c);
    size_t n = cells.size();
    if (left) {
      tree_free(cells[0]->right);
      for (size_t k = 0; k + 1 < n; ++k) cells[k]->right = cells[k + 1]->right;
      cells[n - 1]->right = int_node(0);
    } else {
      tree_free(cells[n - 1]->right);
      for (size_t k = n - 1; k > 0; --k) cells[k]->right = cells[k - 1]->right;
      cells[0]->right = int_node(0);
    }
    return a;
  }
  return mk1(left ? SMI_EXPR_ASL : SMI_EXPR_ASR, a);
}

SmiExpr* smi_expr_simplify_asl(SmiExpr* a) { return shift(a, true); }
SmiExpr* smi_expr_simplify_asr(SmiExpr* a) { return shift(a, false); }

// =============================================================================================
// Truth-valued operations

SmiExpr* smi_expr_simplify_not(SmiExpr* a) {
  if (outermost()) return bounded(smi_expr_simplify_not, a);
  if (g_growth.exceeded) return dropped(a);
  if (!a) return nullptr;
  if (is_t(a)) return truth_result(false, a);
  if (is_f(a)) return truth_result(true, a);
  SmiExpr *p, *q;
  int t = T(a);
  switch (t) {
    case SMI_EXPR_NOT:
      p = a->left;
      shell_free(a);
      return p;
    case SMI_EXPR_EQU:
    case SMI_EXPR_NEQ:
    case SMI_EXPR_LES:
    case SMI_EXPR_LEQ:
    case SMI_EXPR_GRE:
    case SMI_EXPR_GEQ:
      if (!g_negate_cmp) break;
      switch (t) {
        case SMI_EXPR_EQU: a->header = header_of(SMI_EXPR_NEQ); break;
        case SMI_EXPR_NEQ: a->header = header_of(SMI_EXPR_EQU); break;
        case SMI_EXPR_LES: a->header = header_of(SMI_EXPR_LEQ); std::swap(a->left, a->right); break;
        case SMI_EXPR_LEQ: a->header = header_of(SMI_EXPR_LES); std::swap(a->left, a->right); break;
        case SMI_EXPR_GRE: a->header = header_of(SMI_EXPR_LEQ); break;
        default: a->header = header_of(SMI_EXPR_LES); break;
      }
      return a;
    case SMI_EXPR_AND:
      split(a, p, q);
      return smi_expr_simplify_or(smi_expr_simplify_not(p), smi_expr_simplify_not(q));
    case SMI_EXPR_OR:
      split(a, p, q);
      return smi_expr_simplify_and(smi_expr_simplify_not(p), smi_expr_simplify_not(q));
    case SMI_EXPR_NAND:
      split(a, p, q);
      return smi_expr_simplify_and(p, q);
    case SMI_EXPR_NOR:
      split(a, p, q);
      return smi_expr_simplify_or(p, q);
    case SMI_EXPR_XNOR:
      split(a, p, q);
      return smi_expr_simplify_xor(p, q);
    case SMI_EXPR_ITE: {
      SmiExpr* c = a->left;
      SmiExpr* th = a->middle;
      SmiExpr* el = a->right;
      shell_free(a);
      return smi_expr_simplify_ite(c, smi_expr_simplify_not(th), smi_expr_simplify_not(el));
    }
    default:
      break;
  }
  return mk1(SMI_EXPR_NOT, a);
}

SmiExpr* smi_expr_simplify_and(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_and, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  if (is_f(a) || is_f(b) || negation_pair(a, b)) return truth_result(false, a, b);
  if (is_t(a)) {
    tree_free(a);
    return b;
  }
  if (is_t(b)) {
    tree_free(b);
    return a;
  }
  if (equiv(a, b)) {
    tree_free(b);
    return a;
  }
  SmiExpr *p, *q;
  if (g_junctions && T(a) == SMI_EXPR_OR && distribution_fits(a, b, SMI_EXPR_OR)) {
    split(a, p, q);
    SmiExpr* b2 = junction_copy(b);
    return smi_expr_simplify_or(smi_expr_simplify_and(p, b), smi_expr_simplify_and(q, b2));
  }
  if (g_junctions && T(b) == SMI_EXPR_OR && distribution_fits(a, b, SMI_EXPR_OR)) {
    split(b, p, q);
    SmiExpr* a2 = junction_copy(a);
    return smi_expr_simplify_or(smi_expr_simplify_and(a, p), smi_expr_simplify_and(a2, q));
  }
  if (cmp_pair(a, b, true)) return truth_result(false, a, b);
  return step_j(mk2(SMI_EXPR_AND, a, b));
}

SmiExpr* smi_expr_simplify_or(SmiExpr* a, SmiExpr* b) {
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  if (is_t(a) || is_t(b) || negation_pair(a, b)) return truth_result(true, a, b);
  if (is_f(a)) {
    tree_free(a);
    return b;
  }
  if (is_f(b)) {
    tree_free(b);
    return a;
  }
  if (equiv(a, b)) {
    tree_free(a);
    return b;
  }
  if (cmp_pair(a, b, false)) return truth_result(true, a, b);
  return step_j(mk2(SMI_EXPR_OR, a, b));
}

SmiExpr* smi_expr_simplify_xor(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_xor, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  if (is_t(a)) {
    tree_free(a);
    return smi_expr_simplify_not(b);
  }
  if (is_t(b)) {
    tree_free(b);
    return smi_expr_simplify_not(a);
  }
  if (is_f(a)) {
    tree_free(a);
    return b;
  }
  if (is_f(b)) {
    tree_free(b);
    return a;
  }
  if (!copy_fits(a, b)) return mk2(SMI_EXPR_XOR, a, b);
  SmiExpr* a2 = copy(a);
  SmiExpr* b2 = copy(b);
  return smi_expr_simplify_or(smi_expr_simplify_and(smi_expr_simplify_not(a), b),
                              smi_expr_simplify_and(a2, smi_expr_simplify_not(b2)));
}

SmiExpr* smi_expr_simplify_xnor(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_xnor, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  return smi_expr_simplify_not(smi_expr_simplify_xor(a, b));
}

static bool enum_object(const SmiExpr* e, symlib_object** out) {
  int t = T(e);
  if (t != SMI_EXPR_ENUM_COMPONENT && t != SMI_EXPR_IDENTIFIER) return false;
  symlib_object* o = smi_expr_obj_get(e);
  if (!o) return false;
  if (t == SMI_EXPR_IDENTIFIER && symlib_object_class_get(o) != SYMLIB_CLASS_ENUM_COMPONENT) return false;
  *out = o;
  return true;
}

SmiExpr* smi_expr_simplify_equ(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_equ, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  symlib_object *oa, *ob;
  if (enum_object(a, &oa) && enum_object(b, &ob)) return truth_result(oa == ob, a, b);
  View va = view(a), vb = view(b);
  if (is_num(va) && is_num(vb)) {
    bool eq = (va.type == SMI_EXPR_INTEGER && vb.type == SMI_EXPR_INTEGER) ? va.i == vb.i : va.d == vb.d;
    return truth_result(eq, a, b);
  }
  if (T(a) == SMI_EXPR_STRING && T(b) == SMI_EXPR_STRING) {
    const char* sa = smi_expr_str_get(a);
    const char* sb = smi_expr_str_get(b);
    if (strcmp(sa ? sa : "", sb ? sb : "") != 0) return truth_result(false, a, b);
  }
  for (int k = 0; k < 2; ++k) {
    SmiExpr* c = k ? b : a;
    SmiExpr* t = k ? a : b;
    // A truth-valued operator is 0 or 1: equal to 1 it is itself, equal to 0 its negation, and
    // never equal to any other integer.
    if (view(c).type == SMI_EXPR_INTEGER && is_truth_op(T(t))) {
      int k = view(c).i;
      if (k != 0 && k != 1) return truth_result(false, c, t);
      tree_free(c);
      return k == 1 ? t : mk1(SMI_EXPR_NOT, t);
    }
  }
  if (equiv(a, b)) return truth_result(true, a, b);
  if (is_bool(a) && is_bool(b)) {
    if (is_t(a)) {
      tree_free(a);
      return b;
    }
    if (is_t(b)) {
      tree_free(b);
      return a;
    }
    if (is_f(a)) {
      tree_free(a);
      return smi_expr_simplify_not(b);
    }
    if (is_f(b)) {
      tree_free(b);
      return smi_expr_simplify_not(a);
    }
  }
  return mk2(SMI_EXPR_EQU, a, b);
}

SmiExpr* smi_expr_simplify_ite(SmiExpr* c, SmiExpr* t, SmiExpr* e) {
  if (outermost()) return bounded(smi_expr_simplify_ite, c, t, e);
  if (g_growth.exceeded) return dropped(c, t, e);
  if (!c || !t || !e) {
    tree_free(c);
    tree_free(t);
    tree_free(e);
    return nullptr;
  }
  if (g_bool_ite && is_bool(t) && is_bool(e) && copy_fits(c, c, nullptr) && copy_fits(t, e)) {
    SmiExpr* c2 = copy(c);
    return smi_expr_simplify_or(smi_expr_simplify_and(c, t),
                                smi_expr_simplify_and(smi_expr_simplify_not(c2), e));
  }
  if (T(t) == SMI_EXPR_ITE && equiv(t->right, e)) {
    SmiExpr* c2 = t->left;
    SmiExpr* t2 = t->middle;
    tree_free(t->right);
    shell_free(t);
    return smi_expr_simplify_ite(smi_expr_simplify_and(c, c2), t2, e);
  }
  if (is_t(c)) {
    tree_free(c);
    tree_free(e);
    return t;
  }
  if (is_f(c)) {
    tree_free(c);
    tree_free(t);
    return e;
  }
  if (equiv(t, e)) {
    tree_free(c);
    tree_free(e);
    return t;
  }
  if (T(e) == SMI_EXPR_ITE && equiv(t, e->middle)) {
    SmiExpr* c3 = e->left;
    SmiExpr* e3 = e->right;
    tree_free(e->middle);
    shell_free(e);
    return smi_expr_simplify_ite(smi_expr_simplify_or(c, c3), t, e3);
  }
  return mk3(SMI_EXPR_ITE, c, t, e);
}

// =============================================================================================
// Bitwise operations

static bool int_view(const SmiExpr* e, int* v) {
  View w = view(e);
  if (w.type != SMI_EXPR_INTEGER) return false;
  *v = w.i;
  return true;
}

SmiExpr* smi_expr_simplify_a_not(SmiExpr* a) {
  if (outermost()) return bounded(smi_expr_simplify_a_not, a);
  if (g_growth.exceeded) return dropped(a);
  if (!a) return nullptr;
  int v;
  if (int_view(a, &v)) {
    tree_free(a);
    return int_node(~v);
  }
  SmiExpr *p, *q;
  switch (T(a)) {
    case SMI_EXPR_A_NOT:
      p = a->left;
      shell_free(a);
      return p;
    case SMI_EXPR_A_AND:
      split(a, p, q);
      return smi_expr_simplify_a_or(smi_expr_simplify_a_not(p), smi_expr_simplify_a_not(q));
    case SMI_EXPR_A_OR:
      split(a, p, q);
      return smi_expr_simplify_a_and(smi_expr_simplify_a_not(p), smi_expr_simplify_a_not(q));
    default:
      return mk1(SMI_EXPR_A_NOT, a);
  }
}

SmiExpr* smi_expr_simplify_a_and(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_a_and, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  int va, vb;
  bool ia = int_view(a, &va), ib = int_view(b, &vb);
  if (ia && ib) {
    tree_free(a);
    tree_free(b);
    return int_node(va & vb);
  }
  if ((ia && va == 0) || (ib && vb == 0) || a_negation_pair(a, b)) {
    tree_free(a);
    tree_free(b);
    return int_node(0);
  }
  if (ia && va == -1) {
    tree_free(a);
    return b;
  }
  if (ib && vb == -1) {
    tree_free(b);
    return a;
  }
  if (equiv(a, b)) {
    tree_free(b);
    return a;
  }
  // A left A_AND chain keeps its place: swapping it to the right would re-associate it back to
  // the left, and the two rules would rotate the chain forever.
  int tb = T(b);
  if ((tb == SMI_EXPR_INTEGER || tb == SMI_EXPR_A_NOT || tb == SMI_EXPR_A_OR) && T(a) > tb &&
      T(a) != SMI_EXPR_A_AND)
    std::swap(a, b);
  SmiExpr *p, *q;
  if (T(b) == SMI_EXPR_A_AND) {
    split(b, p, q);
    return smi_expr_simplify_a_and(smi_expr_simplify_a_and(a, p), q);
  }
  if (g_junctions && T(a) == SMI_EXPR_A_OR && distribution_fits(a, b, SMI_EXPR_A_OR)) {
    split(a, p, q);
    SmiExpr* b2 = junction_copy(b);
    return smi_expr_simplify_a_or(smi_expr_simplify_a_and(p, b), smi_expr_simplify_a_and(q, b2));
  }
  return step_j(mk2(SMI_EXPR_A_AND, a, b));
}

SmiExpr* smi_expr_simplify_a_or(SmiExpr* a, SmiExpr* b) {
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  int va, vb;
  bool ia = int_view(a, &va), ib = int_view(b, &vb);
  if (ia && ib) {
    tree_free(a);
    tree_free(b);
    return int_node(va | vb);
  }
  if ((ia && va == -1) || (ib && vb == -1) || a_negation_pair(a, b)) {
    tree_free(a);
    tree_free(b);
    return int_node(-1);
  }
  if (ia && va == 0) {
    tree_free(a);
    return b;
  }
  if (ib && vb == 0) {
    tree_free(b);
    return a;
  }
  if (equiv(a, b)) {
    tree_free(b);
    return a;
  }
  // With flattening on, an A_OR chain keeps its place too (as for A_AND): the chain that the
  // swap puts on the right is taken apart operand by operand, flattening sorts the constant back
  // to its end, and the constant would go round the chain forever.
  if (ib && T(a) > T(b) && !(g_junctions && T(a) == SMI_EXPR_A_OR)) std::swap(a, b);
  if (T(b) == SMI_EXPR_A_OR) {
    SmiExpr *p, *q;
    split(b, p, q);
    return smi_expr_simplify_a_or(smi_expr_simplify_a_or(a, p), q);
  }
  return step_j(mk2(SMI_EXPR_A_OR, a, b));
}

SmiExpr* smi_expr_simplify_a_xor(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_a_xor, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  if (!a || !b) {
    tree_free(a);
    tree_free(b);
    return nullptr;
  }
  if (!copy_fits(a, b)) return mk2(SMI_EXPR_A_XOR, a, b);
  SmiExpr* a2 = copy(a);
  SmiExpr* b2 = copy(b);
  return smi_expr_simplify_a_or(smi_expr_simplify_a_and(smi_expr_simplify_a_not(a), b),
                                smi_expr_simplify_a_and(a2, smi_expr_simplify_a_not(b2)));
}

SmiExpr* smi_expr_simplify_a_xnor(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_a_xnor, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  return smi_expr_simplify_a_not(smi_expr_simplify_a_xor(a, b));
}

SmiExpr* smi_expr_simplify_a_imp(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_a_imp, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  return smi_expr_simplify_a_or(smi_expr_simplify_a_not(a), b);
}

SmiExpr* smi_expr_simplify_a_nand(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_a_nand, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  return smi_expr_simplify_a_not(smi_expr_simplify_a_and(a, b));
}

SmiExpr* smi_expr_simplify_a_nor(SmiExpr* a, SmiExpr* b) {
  if (outermost()) return bounded(smi_expr_simplify_a_nor, a, b);
  if (g_growth.exceeded) return dropped(a, b);
  return smi_expr_simplify_a_not(smi_expr_simplify_a_or(a, b));
}

SmiExpr* smi_expr_junction_normalize(SmiExpr* e, int type) {
  if (!e) return nullptr;
  if (type != SMI_EXPR_AND && type != SMI_EXPR_OR && type != SMI_EXPR_A_AND && type != SMI_EXPR_A_OR)
    smi_expr_error_arguments("%s: junction type %d is none of AND, OR, A_AND and A_OR.\n",
                             "smi_expr_junction_normalize", type);
  if (T(e) != type) return e;
  return junction(e, type);
}

// =============================================================================================
// The simplifier

namespace {

// Adds e to the set unless it is held; true when added.
bool context_push(std::vector<const SmiExpr*>& set, const SmiExpr* e) {
  if (!e || in_set(set, e)) return false;
  set.push_back(e);
  return true;
}

void context_pop(std::vector<const SmiExpr*>& set, const SmiExpr* e) {
  for (size_t k = set.size(); k-- > 0;)
    if (set[k] == e) {
      set.erase(set.begin() + static_cast<long>(k));
      return;
    }
}

SmiExpr* rewrite(SmiExpr* n) {
  SmiExpr* l = n->left;
  SmiExpr* m = n->middle;
  SmiExpr* r = n->right;
  const int t = T(n);
  switch (t) {
    case SMI_EXPR_ABS: shell_free(n); return smi_expr_simplify_abs(l);
    case SMI_EXPR_MAX: shell_free(n); return smi_expr_simplify_max(l, r);
    case SMI_EXPR_MIN: shell_free(n); return smi_expr_simplify_min(l, r);
    case SMI_EXPR_ASL: shell_free(n); return smi_expr_simplify_asl(l);
    case SMI_EXPR_ASR: shell_free(n); return smi_expr_simplify_asr(l);
    case SMI_EXPR_NOT: shell_free(n); return smi_expr_simplify_not(l);
    case SMI_EXPR_A_NOT: shell_free(n); return smi_expr_simplify_a_not(l);
    case SMI_EXPR_UPLUS:
    case SMI_EXPR_PARENTHESES: shell_free(n); return l;
    case SMI_EXPR_UMINUS: shell_free(n); return smi_expr_simplify_neg(l);
    case SMI_EXPR_EQU: shell_free(n); return smi_expr_simplify_equ(l, r);
    case SMI_EXPR_NEQ: shell_free(n); return smi_expr_simplify_not(smi_expr_simplify_equ(l, r));
    case SMI_EXPR_GRE:
    case SMI_EXPR_GEQ:
      n->header = header_of(t == SMI_EXPR_GRE ? SMI_EXPR_LES : SMI_EXPR_LEQ);
      n->left = r;
      n->right = l;
      return n;
    case SMI_EXPR_ADD: shell_free(n); return smi_expr_simplify_add(l, r);
    case SMI_EXPR_SUB: shell_free(n); return smi_expr_simplify_add(l, smi_expr_simplify_neg(r));
    case SMI_EXPR_MUL: shell_free(n); return smi_expr_simplify_mul(l, r);
    case SMI_EXPR_DIV: shell_free(n); return smi_expr_simplify_div(l, r);
    case SMI_EXPR_MOD: shell_free(n); return smi_expr_simplify_mod(l, r);
    case SMI_EXPR_AND: shell_free(n); return smi_expr_simplify_and(l, r);
    case SMI_EXPR_OR: shell_free(n); return smi_expr_simplify_or(l, r);
    case SMI_EXPR_XOR: shell_free(n); return smi_expr_simplify_xor(l, r);
    case SMI_EXPR_IMP: shell_free(n); return smi_expr_simplify_or(smi_expr_simplify_not(l), r);
    case SMI_EXPR_NAND: shell_free(n); return smi_expr_simplify_not(smi_expr_simplify_and(l, r));
    case SMI_EXPR_NOR: shell_free(n); return smi_expr_simplify_not(smi_expr_simplify_or(l, r));
    case SMI_EXPR_XNOR: shell_free(n); return smi_expr_simplify_not(smi_expr_simplify_xor(l, r));
    case SMI_EXPR_A_AND: shell_free(n); return smi_expr_simplify_a_and(l, r);
    case SMI_EXPR_A_OR: shell_free(n); return smi_expr_simplify_a_or(l, r);
    case SMI_EXPR_A_XOR: shell_free(n); return smi_expr_simplify_a_xor(l, r);
    case SMI_EXPR_A_IMP: shell_free(n); return smi_expr_simplify_a_imp(l, r);
    case SMI_EXPR_A_NAND: shell_free(n); return smi_expr_simplify_a_nand(l, r);
    case SMI_EXPR_A_NOR: shell_free(n); return smi_expr_simplify_a_nor(l, r);
    case SMI_EXPR_A_XNOR: shell_free(n); return smi_expr_simplify_a_xnor(l, r);
    case SMI_EXPR_ITE: shell_free(n); return smi_expr_simplify_ite(l, m, r);
    case SMI_EXPR_MUX: shell_free(n); return smi_expr_simplify_ite(r, m, l);
    default:
      return n;  // LES, LEQ, CONCAT and the non-operator types stay over their children
  }
}

bool truth_kind(int t) { return is_truth_op(t) || t == SMI_EXPR_IMP; }

bool is_truth_value_node(const SmiExpr* e, bool value) {
  if (g_truth_symtab) return false;
  return T(e) == SMI_EXPR_INTEGER && e->value.i == (value ? 1 : 0) && !e->additional_data;
}

}  // namespace

namespace {

// Steps 1 (middle and right children) to 3 for a node whose left child is simplified already.
SmiExpr* simplify_node(SmiExpr* n) {
  const int t = T(n);
  if (t == SMI_EXPR_ITE && g_context) {
    const SmiExpr* c = n->left;
    bool added = context_push(g_known_true, c);
    if (n->middle) n->middle = smi_expr_simplify(n->middle);
    if (added) context_pop(g_known_true, c);
    added = context_push(g_known_false, c);
    if (n->right) n->right = smi_expr_simplify(n->right);
    if (added) context_pop(g_known_false, c);
  } else {
    if (n->middle) n->middle = smi_expr_simplify(n->middle);
    if (n->right) n->right = smi_expr_simplify(n->right);
  }
  SmiExpr* r = rewrite(n);
  if (r && truth_kind(t)) {
    if (is_t(r)) {
      if (!is_truth_value_node(r, true)) r = truth_result(true, r);
    } else if (is_f(r)) {
      if (!is_truth_value_node(r, false)) r = truth_result(false, r);
    }
  }
  return r;
}

}  // namespace

// The left children are walked in a loop, so that a left chain (a long sum, a long path
// condition) needs no recursion per operand.
SmiExpr* smi_expr_simplify(SmiExpr* n) {
  if (!n) return nullptr;
  if (outermost()) return bounded(smi_expr_simplify, n);
  if (g_growth.exceeded) return dropped(n);
  // The spines of nested calls share one stack (no allocation per call): each call works above
  // its callers' part and leaves the stack as it found it.
  static thread_local std::vector<SmiExpr*> spine;
  const size_t base = spine.size();
  for (SmiExpr* x = n; x; x = x->left) spine.push_back(x);
  SmiExpr* done = nullptr;
  while (spine.size() > base) {
    SmiExpr* x = spine.back();
    spine.pop_back();
    x->left = done;
    done = simplify_node(x);
  }
  return done;
}

// =============================================================================================
// If-then-else lifting

namespace {

// The place of the first ITE, children before their parent (left, middle, right). Both searches
// keep an explicit stack: a path condition is a chain as long as its conditions.
SmiExpr** first_ite_post(SmiExpr** place) {
  struct Frame {
    SmiExpr** place;
    int next;
  };
  SmiExprStack<Frame> todo;
  if (*place) todo.push({place, 0});
  while (!todo.empty()) {
    Frame f = todo.pop();
    SmiExpr* e = *f.place;
    if (f.next < 3) {
      SmiExpr** c = f.next == 0 ? &e->left : f.next == 1 ? &e->middle : &e->right;
      todo.push({f.place, f.next + 1});
      if (*c) todo.push({c, 0});
      continue;
    }
    if (T(e) == SMI_EXPR_ITE) return f.place;
  }
  return nullptr;
}

// The place of the first ITE, the node before its children.
SmiExpr** first_ite_pre(SmiExpr** place) {
  SmiExprStack<SmiExpr**> todo;
  if (*place) todo.push(place);
  while (!todo.empty()) {
    SmiExpr** at = todo.pop();
    SmiExpr* e = *at;
    if (T(e) == SMI_EXPR_ITE) return at;
    for (SmiExpr** c : {&e->right, &e->middle, &e->left}) {
      if (*c) todo.push(c);
    }
  }
  return nullptr;
}

// Copies of the whole tree with the ITE at `ite_place` replaced by its then- and else-value.
// The ITE may be the root itself.
void instances(SmiExpr** root, SmiExpr** ite_place, SmiExpr** with_then, SmiExpr** with_else) {
  SmiExpr* ite = *ite_place;
  *ite_place = ite->middle;
  *with_then = smi_expr_copy(*root);
  *ite_place = ite->right;
  *with_else = smi_expr_copy(*root);
  *ite_place = ite;
}

}  // namespace

int smi_expr_ite_lift_bool(SmiExpr** place) {
  if (!place || !*place) return 0;
  SmiExpr** ip = first_ite_post(place);
  if (!ip) return 0;
  SmiExpr* whole = *place;
  SmiExpr* c = smi_expr_copy((*ip)->left);
  SmiExpr *ea, *eb;
  instances(place, ip, &ea, &eb);
  SmiExpr* a1 = smi_expr_new_binary(SMI_EXPR_AND, c, ea);
  SmiExpr* a2 = smi_expr_new_binary(SMI_EXPR_AND, mk1(SMI_EXPR_NOT, smi_expr_copy(c)), eb);
  smi_expr_free(whole);
  *place = smi_expr_new_binary(SMI_EXPR_OR, a1, a2);
  smi_expr_ite_lift_bool(&a1->right);
  smi_expr_ite_lift_bool(&a2->right);
  return 1;
}

int smi_expr_ite_lift(SmiExpr** place) {
  if (!place || !*place) return 0;
  SmiExpr* e = *place;
  if (T(e) == SMI_EXPR_ITE) {
    int r = smi_expr_ite_lift(&e->left);
    r |= smi_expr_ite_lift(&e->middle);
    r |= smi_expr_ite_lift(&e->right);
    return r;
  }
  if (!e->middle && e->left && e->right && is_bool(e->left) && is_bool(e->right)) {
    int r = smi_expr_ite_lift(&e->left);
    r |= smi_expr_ite_lift(&e->right);
    return r;
  }
  SmiExpr** ip = nullptr;
  if (e->left) ip = first_ite_pre(&e->left);
  if (!ip && e->middle) ip = first_ite_pre(&e->middle);
  if (!ip && e->right) ip = first_ite_pre(&e->right);
  if (!ip) return 0;
  SmiExpr* c = smi_expr_copy((*ip)->left);
  SmiExpr *ea, *eb;
  instances(place, ip, &ea, &eb);
  smi_expr_free(e);
  SmiExpr* lifted = smi_expr_new_ternary(SMI_EXPR_ITE, c, ea, eb);
  *place = lifted;
  smi_expr_ite_lift(&lifted->left);
  smi_expr_ite_lift(&lifted->middle);
  smi_expr_ite_lift(&lifted->right);
  return 1;
}
