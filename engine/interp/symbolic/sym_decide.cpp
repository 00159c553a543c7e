// Symbolic branch decision: the quick decision that compares a condition pairwise with the
// conditions of the path, the solver queries through the SMICache, and the branch condition of a
// conditional instruction.
//
// The quick decision reads only comparisons of one variable with a constant. For each pair of such
// comparisons on the same variable it tells whether both can hold, and for integer variables it
// narrows a range lo .. hi and collects the excluded values (x != k), so that a condition whose
// variable has no value left is found infeasible without the solver. For a real variable it
// narrows the interval, so that an exclusion of the one value left goes to the solver. A path is feasible, so when
// c cannot hold NOT c can, and the other way round.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "linsolve.h"
#include "machine_state.h"
#include "oovm_arith.h"
#include "profile_clock.h"
#include "symbolic_ops.h"

namespace {

using I = OOVMInterpreter;

constexpr std::int64_t kQuickLowStart = -1000000000;
constexpr std::int64_t kQuickHighStart = 1000000000;
constexpr std::int32_t kExcludedCapacity = 10000;

enum class Verdict { Yes, No, Unknown };

// The accumulators of one quick decision.
struct QuickBounds {
    std::int64_t lo = kQuickLowStart;
    std::int64_t hi = kQuickHighStart;
    // A real variable: the interval that the comparisons leave (each end open or closed) and
    // whether some x != k was met. Pairwise compatible intervals always meet, but x != k removes
    // the only value of an interval that has shrunk to the point k.
    double realLo = -HUGE_VAL;
    double realHi = HUGE_VAL;
    bool realLoOpen = false;
    bool realHiOpen = false;
    bool realExcludes = false;
    // Values excluded by x != k. `excludedTotal` counts every exclusion; the list keeps the first
    // kExcludedCapacity of them.
    std::int64_t excluded[kExcludedCapacity];
    std::int32_t excludedCount = 0;
    std::int64_t excludedTotal = 0;
    bool available[kExcludedCapacity + 1];

    void Reset() {
        lo = kQuickLowStart;
        hi = kQuickHighStart;
        excludedCount = 0;
        excludedTotal = 0;
        realLo = -HUGE_VAL;
        realHi = HUGE_VAL;
        realLoOpen = realHiOpen = realExcludes = false;
    }
    // Whether a real value is left: Unknown when exclusions meet an interval of at most one point.
    Verdict RealValueLeft() const { return realExcludes && !(realLo < realHi) ? Verdict::Unknown : Verdict::Yes; }
    void Exclude(std::int64_t v) {
        ++excludedTotal;
        if (excludedCount < kExcludedCapacity) excluded[excludedCount++] = v;
    }
    // Whether some value of lo .. hi (lo <= hi) is not excluded: Yes, No, or Unknown when more
    // values were excluded than the list holds.
    Verdict ValueLeft() {
        if (excludedTotal < 1 || excludedTotal < hi - lo) return Verdict::Yes;
        // Here hi - lo <= excludedTotal, so the range has at most kExcludedCapacity + 1 values
        // when every exclusion is in the list.
        if (excludedTotal >= kExcludedCapacity) return Verdict::Unknown;
        const std::int64_t n = hi - lo + 1;
        std::fill(available, available + n, true);
        for (std::int32_t i = 0; i < excludedCount; ++i) {
            if (excluded[i] >= lo && excluded[i] <= hi) available[excluded[i] - lo] = false;
        }
        return std::find(available, available + n, true) != available + n ? Verdict::Yes : Verdict::No;
    }
};

QuickBounds& quick() {
    static QuickBounds bounds;
    return bounds;
}

// A comparison read as x R k, with the operator mirrored when the constant stands on the left.
struct Comparison {
    int written = 0;     // operator as written
    int op = 0;          // operator with x on the left
    bool varLeft = true;
    const SmiExpr* x = nullptr;
    double k = 0;
};

bool read_comparison(const SmiExpr* c, Comparison& out) {
    std::int32_t lt = 0, rt = 0;
    if (!I::MatchVarConstComparison(c, &lt, &rt, &out.x, &out.k)) return false;
    out.written = smi_expr_type_get(c);
    out.varLeft = lt == SMI_EXPR_IDENTIFIER;
    out.op = out.written;
    if (!out.varLeft) {
        switch (out.written) {
            case SMI_EXPR_LES: out.op = SMI_EXPR_GRE; break;
            case SMI_EXPR_GRE: out.op = SMI_EXPR_LES; break;
            case SMI_EXPR_LEQ: out.op = SMI_EXPR_GEQ; break;
            case SMI_EXPR_GEQ: out.op = SMI_EXPR_LEQ; break;
            default: break;
        }
    }
    return true;
}

const char* name_of(const SmiExpr* e) {
    const char* n = smi_expr_name_get_NC(e);
    return n != nullptr ? n : "";
}

bool integral_kind(const SmiExpr* x) {
    const char c = name_of(x)[0];
    return c == 'I' || c == 'B';
}

// A double clamped into the range where the integer bounds are exact.
std::int64_t clamp_bound(double v) {
    if (!(v == v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -4.0e15, 4.0e15));
}

// Narrows the interval of a real variable by x R k.
void narrow_real(const Comparison& c) {
    QuickBounds& q = quick();
    const double k = c.k;
    const bool lower = c.op == SMI_EXPR_GRE || c.op == SMI_EXPR_GEQ || c.op == SMI_EXPR_EQU;
    const bool upper = c.op == SMI_EXPR_LES || c.op == SMI_EXPR_LEQ || c.op == SMI_EXPR_EQU;
    if (c.op == SMI_EXPR_NEQ) q.realExcludes = true;
    if (lower) {
        const bool open = c.op == SMI_EXPR_GRE;
        if (k > q.realLo || (k == q.realLo && open)) {
            q.realLo = k;
            q.realLoOpen = open;
        }
    }
    if (upper) {
        const bool open = c.op == SMI_EXPR_LES;
        if (k < q.realHi || (k == q.realHi && open)) {
            q.realHi = k;
            q.realHiOpen = open;
        }
    }
}

// Narrows the bounds of an integer variable by x R k. A bound of an integral variable by a
// non-integral constant is rounded to the integers that satisfy it (x < 2.5 is x <= 2, and no
// integer equals 2.5).
void narrow(const Comparison& c) {
    QuickBounds& q = quick();
    switch (c.op) {
        case SMI_EXPR_EQU:
            q.lo = std::max(q.lo, clamp_bound(std::ceil(c.k)));
            q.hi = std::min(q.hi, clamp_bound(std::floor(c.k)));
            break;
        case SMI_EXPR_NEQ:
            // x != 2.5 excludes no integer.
            if (std::floor(c.k) == c.k) q.Exclude(clamp_bound(c.k));
            break;
        case SMI_EXPR_LES: q.hi = std::min(q.hi, clamp_bound(std::ceil(c.k)) - 1); break;
        case SMI_EXPR_LEQ: q.hi = std::min(q.hi, clamp_bound(std::floor(c.k))); break;
        case SMI_EXPR_GRE: q.lo = std::max(q.lo, clamp_bound(std::floor(c.k)) + 1); break;
        case SMI_EXPR_GEQ: q.lo = std::max(q.lo, clamp_bound(std::ceil(c.k))); break;
        default: break;
    }
}

bool satisfies(double v, int op, double k) {
    switch (op) {
        case SMI_EXPR_EQU: return v == k;
        case SMI_EXPR_NEQ: return v != k;
        case SMI_EXPR_LES: return v < k;
        case SMI_EXPR_LEQ: return v <= k;
        case SMI_EXPR_GRE: return v > k;
        default: return v >= k;
    }
}

bool is_upper(int op) { return op == SMI_EXPR_LES || op == SMI_EXPR_LEQ; }

// The declared bounds of an integer or boolean variable from its table entry; false when the
// name gives no entry.
bool declared_bounds(const SmiExpr* x, double& lower, double& upper) {
    const char* name = name_of(x);
    if (name[0] == 'B') {
        lower = 0;
        upper = 1;
        return true;
    }
    const std::int32_t n = std::atoi(name + 1);
    const SymbolicVariableTable& t = I::symbolicIntTable;
    if (t.entries == nullptr || n <= 0 || n >= t.size) return false;
    lower = t.entries[n].lo;
    upper = t.entries[n].hi;
    return true;
}

// x != k1 against a bound comparison written as k2 < x, x < k2, k2 <= x or x <= k2: the bound
// may leave x only the excluded value among its declared bounds.
bool integer_rule_allows(const Comparison& c1, const Comparison& c2) {
    double lower = 0, upper = 0;
    if (!declared_bounds(c1.x, lower, upper)) return true;
    const double k1 = c1.k, k2 = c2.k;
    if (c2.written == SMI_EXPR_LES) {
        if (!c2.varLeft) return !(k1 == upper && k2 == upper - 1);
        return !(k1 == lower && k2 == lower + 1);
    }
    if (!c2.varLeft) return !(k1 == upper && k2 == upper);
    return !(k1 == lower && k2 == lower);
}

std::int64_t ticks_since(std::int64_t start) { return profile_ticks() - start; }

}  // namespace

bool SymbolicOps::PairCompatible(const SmiExpr* c1, const SmiExpr* c2) {
    Comparison a, b;
    if (!read_comparison(c1, a) || !read_comparison(c2, b) || a.x != b.x) return false;
    if (integral_kind(a.x)) {
        narrow(b);
        narrow(a);
    } else {
        narrow_real(b);
        narrow_real(a);
    }
    const int r1 = a.op, r2 = b.op;
    const double k1 = a.k, k2 = b.k;
    if (r1 == SMI_EXPR_EQU) {
        if (r2 == SMI_EXPR_EQU) return k1 == k2;
        if (r2 == SMI_EXPR_NEQ) return k1 != k2;
        return satisfies(k1, r2, k2);
    }
    if (r1 == SMI_EXPR_NEQ) {
        if (r2 == SMI_EXPR_EQU) return k1 != k2;
        if (a.varLeft && integral_kind(a.x) && (b.written == SMI_EXPR_LES || b.written == SMI_EXPR_LEQ)) {
            return integer_rule_allows(a, b);
        }
        return true;
    }
    if (r2 == SMI_EXPR_EQU) return satisfies(k2, r1, k1);
    if (r2 == SMI_EXPR_NEQ) return true;
    if (is_upper(r1) == is_upper(r2)) return true;
    // An upper bound u and a lower bound l: the half-lines meet.
    const double u = is_upper(r1) ? k1 : k2;
    const double l = is_upper(r1) ? k2 : k1;
    const bool bothInclusive = (r1 == SMI_EXPR_LEQ || r1 == SMI_EXPR_GEQ) && (r2 == SMI_EXPR_LEQ || r2 == SMI_EXPR_GEQ);
    return bothInclusive ? u >= l : u > l;
}

namespace {

bool in_set(const SmiExpr* c, const IntHashSet& set) {
    for (std::int32_t i = 0; i < set.Count(); ++i) {
        if (I::ExprEqual(c, set.ExprAt(i))) return true;
    }
    return false;
}

// The identifier nodes of c, in a scratch set.
IntHashSet& identifiers_of(const SmiExpr* c) {
    static IntHashSet ids{64};
    ids.Clear();
    I::CollectIdentifiersInto(c, ids);
    return ids;
}

// One side of a quick decision: whether `assumed` (c, or the negated comparison of c) is
// compatible with every condition of the path that mentions ids and leaves a value to its
// variable. Unknown when the excluded values overflow their list, or when a real variable's
// interval has shrunk to a point that an exclusion may remove.
Verdict compatible_with_path(const SmiExpr* assumed, const IntHashSet& ids) {
    quick().Reset();
    // Only a comparison of a variable with a constant can be judged pairwise.
    Comparison own;
    if (!read_comparison(assumed, own)) return Verdict::Unknown;
    // The assumption narrows the range also when nothing on the path mentions its variable.
    const bool integral = integral_kind(own.x);
    if (integral) {
        narrow(own);
    } else {
        narrow_real(own);
    }
    for (std::int32_t i = 0; i < I::positiveConditions.Count(); ++i) {
        const SmiExpr* p = I::positiveConditions.ExprAt(i);
        if (I::ExprMentionsIdentifierIn(p, ids) && !SymbolicOps::PairCompatible(assumed, p)) return Verdict::No;
    }
    if (quick().lo > quick().hi) return Verdict::No;
    for (std::int32_t i = 0; i < I::negativeConditions.Count(); ++i) {
        const SmiExpr* n = I::negativeConditions.ExprAt(i);
        if (!I::ExprMentionsIdentifierIn(n, ids)) continue;
        SmiExpr* negated = I::NegateComparison(n);
        const bool ok = negated != nullptr && SymbolicOps::PairCompatible(negated, assumed);
        I::FreeNode(negated);
        if (!ok) return Verdict::No;
    }
    if (quick().lo > quick().hi) return Verdict::No;
    return integral ? quick().ValueLeft() : quick().RealValueLeft();
}

// Whether `other` (the opposite assumption) is compatible pairwise with the path; the answer
// 2 when it is.
bool opposite_compatible(const SmiExpr* other, const IntHashSet& ids) {
    if (other == nullptr) return false;
    for (std::int32_t i = 0; i < I::positiveConditions.Count(); ++i) {
        const SmiExpr* p = I::positiveConditions.ExprAt(i);
        if (I::ExprMentionsIdentifierIn(p, ids) && !SymbolicOps::PairCompatible(other, p)) return false;
    }
    for (std::int32_t i = 0; i < I::negativeConditions.Count(); ++i) {
        const SmiExpr* n = I::negativeConditions.ExprAt(i);
        if (!I::ExprMentionsIdentifierIn(n, ids)) continue;
        SmiExpr* negated = I::NegateComparison(n);
        const bool ok = negated != nullptr && SymbolicOps::PairCompatible(negated, other);
        I::FreeNode(negated);
        if (!ok) return false;
    }
    return true;
}

// The quick decision about `assumed` against its opposite `other` (c and NOT c, or the other way
// round): 1 assumed is compatible, 2 only the opposite is, 0 undecided. equalOn / equalOff: the
// sets in which an equal member settles the answer 1 / 2.
std::int32_t quick_decide(const SmiExpr* assumed, const SmiExpr* other, const SmiExpr* c, const IntHashSet& equalOn,
                          const IntHashSet& equalOff) {
    const IntHashSet& ids = identifiers_of(c);
    const Verdict v = compatible_with_path(assumed, ids);
    if (v == Verdict::Yes || in_set(c, equalOn)) return 1;
    // Whether assumed can hold is not known here (no comparison with a constant, or too many
    // excluded values): that the opposite can hold proves nothing.
    if (v == Verdict::Unknown) return in_set(c, equalOff) ? 2 : 0;
    if (opposite_compatible(other, ids)) return 2;
    if (in_set(c, equalOff)) return 2;
    return 0;
}

}  // namespace

std::int32_t SymbolicOps::QuickDecideTrue(const SmiExpr* c) {
    const std::int64_t start = profile_ticks();
    SmiExpr* negated = NegateComparison(c);
    const std::int32_t r = quick_decide(c, negated, c, positiveConditions, negativeConditions);
    FreeNode(negated);
    symbolicProfile.profile4Ticks += ticks_since(start);
    return r;
}

std::int32_t SymbolicOps::QuickDecideFalse(const SmiExpr* c) {
    const std::int64_t start = profile_ticks();
    SmiExpr* negated = NegateComparison(c);
    const std::int32_t r = quick_decide(negated, c, c, negativeConditions, positiveConditions);
    FreeNode(negated);
    symbolicProfile.profile5Ticks += ticks_since(start);
    return r;
}

std::int32_t SymbolicOps::SolveQuery(const SmiExpr* query, bool cached) {
    char* text = nullptr;
    if (cached) {
        text = smi_expr_to_string(query);
        const std::intptr_t known = text != nullptr ? SMICache.LookupText(text) : -1;
        if (known != -1) {
            std::free(text);
            ++symbolicProfile.cacheAnswers;
            return static_cast<std::int32_t>(known);
        }
    }
    const std::int64_t start = profile_ticks();
    int code = -1;
    list_t solution = linsolve_solve(&code, query, symtab);
    if (solution != nullptr) list_free(solution);
    ++symbolicProfile.solvedConstraints;
    symbolicProfile.constraintSolvingTicks += ticks_since(start);
    // A give-up or a stop is no answer about the query (a terminate request, a time-out): it is
    // not kept, so that a later decision asks again.
    if (text != nullptr && code >= 0) SMICache.PutText(text, code);
    std::free(text);
    return code;
}

namespace {

// A constant node holding a concrete stack word: an INTEGER, or a FLOAT (widened) for the float
// members.
SmiExpr* constant_of(std::int32_t word, bool floatMember) {
    if (floatMember) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_FLOAT);
        smi_expr_dbl_set(n, static_cast<double>(oovm::FloatOf(word)));
        return n;
    }
    SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
    smi_expr_val_set(n, word);
    return n;
}

int comparison_type(std::int32_t opcode) {
    static constexpr int kTypes[6] = {SMI_EXPR_EQU, SMI_EXPR_LES, SMI_EXPR_LEQ, SMI_EXPR_GRE, SMI_EXPR_GEQ, SMI_EXPR_NEQ};
    if (opcode >= OOIFEQI && opcode <= OOIFNEQI) return kTypes[opcode - OOIFEQI];
    return kTypes[opcode - OOIFEQF];
}

}  // namespace

SymbolicOps::BranchCondition SymbolicOps::BuildBranchCondition(std::int32_t opcode) {
    BranchCondition bc;
    const std::int32_t top = sp;
    const auto fresh = [&](SmiExpr* n) {
        bc.fresh[bc.freshCount++] = n;
        return n;
    };
    EnsureConstantNodes();
    if (opcode == OOIFI || opcode == OOIFNOTI || opcode == OOIFF || opcode == OOIFNOTF) {
        SmiExpr* x = flags[top];
        if (x == nullptr) return bc;
        const int type = opcode == OOIFI || opcode == OOIFF ? SMI_EXPR_NEQ : SMI_EXPR_EQU;
        bc.condition = fresh(smi_expr_new_binary(type, x, zeroNode));
        return bc;
    }
    SmiExpr* a = flags[top - 1];
    SmiExpr* b = flags[top];
    if (a == nullptr && b == nullptr) return bc;
    if (opcode == OOIFANDI || opcode == OOIFORI) {
        const auto part = [&](SmiExpr* e, std::int32_t word) {
            if (e != nullptr) return fresh(smi_expr_new_binary(SMI_EXPR_NEQ, e, zeroNode));
            return word != 0 ? oneNode : zeroNode;
        };
        // The symbolic part always comes first.
        SmiExpr* first = a != nullptr ? part(a, 0) : part(b, 0);
        SmiExpr* second = a != nullptr ? part(b, memory[top]) : part(nullptr, memory[top - 1]);
        bc.condition = fresh(smi_expr_new_binary(opcode == OOIFANDI ? SMI_EXPR_AND : SMI_EXPR_OR, first, second));
        return bc;
    }
    const bool floatMember = opcode >= OOIFEQF;
    SmiExpr* left = a != nullptr ? a : fresh(constant_of(memory[top - 1], floatMember));
    SmiExpr* right = b != nullptr ? b : fresh(constant_of(memory[top], floatMember));
    bc.condition = fresh(smi_expr_new_binary(comparison_type(opcode), left, right));
    return bc;
}

void SymbolicOps::FreeBranchCondition(BranchCondition& bc) {
    for (std::int32_t i = 0; i < bc.freshCount; ++i) FreeNode(bc.fresh[i]);
    bc = BranchCondition{};
}
