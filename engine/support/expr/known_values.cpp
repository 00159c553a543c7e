// Evaluation of expressions under known values.
#include "known_values.h"

#include <cstdlib>
#include <limits>

#include "record_tokens.h"
#include "smi_expr.h"

namespace {

// is_float tells which of the two numbers counts. A fresh Value is the integer 0, and setting a
// float leaves i at 0.
struct Value {
    int32_t i = 0;
    double f = 0.0;
    bool is_float = false;

    double as_double() const { return is_float ? f : static_cast<double>(i); }
};

// Integer arithmetic on 64 bits, wrapped to 32 as the machine's words are.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Walks the tree recursively, one evaluator per expression: complete_ turns false at the first
// node without a value and does not return to true. unknown_name_ refers to the caller's string,
// so a name met on the way is written there directly.
class Evaluator {
public:
    Evaluator(const KnownValueMap& values, std::string& unknown_name)
        : values_(values), unknown_name_(unknown_name) {}

    bool complete() const { return complete_; }

    // Evaluates e into v; false (v untouched) for a node kind that has no value here.
    bool eval(const SmiExpr* e, Value& v) {
        // A missing operand is treated like a node kind without a value: it counts as 0 in its
        // parent and makes the result incomplete.
        if (e == nullptr) return unsupported();
        switch (smi_expr_type_get(e)) {
            case SMI_EXPR_IDENTIFIER: {
                const char* name = smi_expr_name_get_NC(e);
                const std::string key = name ? name : "";
                const auto it = values_.find(key);
                if (it == values_.end()) {
                    // is_float is left false, so an unknown name takes part as an integer 0 and
                    // does not turn its operator into a float one. It does not make the result
                    // incomplete either.
                    unknown_name_ = key;
                    v.i = 0;
                    v.f = 0.0;
                } else if (it->second.find('.') != std::string::npos) {
                    v.f = std::atof(it->second.c_str());
                    v.is_float = true;
                } else {
                    v.i = oovm_atoi(it->second);  // as atoi, held at the nearest 32-bit value
                }
                return true;
            }
            case SMI_EXPR_INTEGER:
                v.i = e->value.i;
                return true;
            case SMI_EXPR_FLOAT:
                v.f = e->value.d;
                v.is_float = true;
                return true;
            case SMI_EXPR_A_NOT: {
                Value c = child(smi_expr_left_get(e));
                v.i = ~c.i;
                return true;
            }
            case SMI_EXPR_UMINUS: {
                Value c = child(smi_expr_left_get(e));
                if (c.is_float) {
                    v.f = -c.f;
                    v.is_float = true;
                } else {
                    // Negated in 64 bits because -2147483648 has no positive counterpart in 32;
                    // the result 2147483648 wraps back to -2147483648.
                    v.i = wrap(-static_cast<int64_t>(c.i));
                }
                return true;
            }
            case SMI_EXPR_PARENTHESES:
                // Takes over the whole Value, is_float included, so parentheses do not change the
                // kind of the number.
                v = child(smi_expr_left_get(e));
                return true;
            case SMI_EXPR_ADD:
            case SMI_EXPR_SUB:
            case SMI_EXPR_MUL:
            case SMI_EXPR_DIV: {
                // The first child before the last: the last unknown name met is reported.
                const Value a = child(smi_expr_left_get(e));
                const Value b = child(smi_expr_right_get(e));
                arithmetic(smi_expr_type_get(e), a, b, v);
                return true;
            }
            case SMI_EXPR_MOD:
            case SMI_EXPR_A_AND:
            case SMI_EXPR_A_OR:
            case SMI_EXPR_A_XOR: {
                const Value a = child(smi_expr_left_get(e));
                const Value b = child(smi_expr_right_get(e));
                switch (smi_expr_type_get(e)) {
                    // The zero test must come before the remainder. The 64-bit left operand also
                    // keeps -2147483648 % -1 defined, with result 0. The sign follows the left
                    // operand: -7 % 3 is -1.
                    case SMI_EXPR_MOD: v.i = b.i == 0 ? 0 : wrap(static_cast<int64_t>(a.i) % b.i); break;
                    case SMI_EXPR_A_AND: v.i = a.i & b.i; break;
                    case SMI_EXPR_A_OR: v.i = a.i | b.i; break;
                    default: v.i = a.i ^ b.i; break;
                }
                return true;
            }
            default:
                return unsupported();
        }
    }

private:
    bool unsupported() {
        complete_ = false;
        return false;
    }

    // A child's value; a child without a value counts as 0.
    Value child(const SmiExpr* e) {
        // Starting from a fresh Value lets the result of eval be ignored: if it fails, v is still
        // the integer 0. So (a < b) + 2 yields 2, with complete_ set to false.
        Value v;
        eval(e, v);
        return v;
    }

    static void arithmetic(int type, const Value& a, const Value& b, Value& v) {
        if (!a.is_float && !b.is_float) {
            const int64_t x = a.i;
            const int64_t y = b.i;
            switch (type) {
                case SMI_EXPR_ADD: v.i = wrap(x + y); break;
                case SMI_EXPR_SUB: v.i = wrap(x - y); break;
                case SMI_EXPR_MUL: v.i = wrap(x * y); break;
                // The default is division, since eval passes only the four basic operators here.
                // It truncates toward zero, so -7 / 2 is -3, and -2147483648 / -1 is computed as
                // 2147483648 and wraps to -2147483648.
                default: v.i = y == 0 ? 0 : wrap(x / y); break;
            }
            return;
        }
        // One float operand is enough to come here, and the integer one is converted: 1 + 0.5
        // gives 1.5.
        const double x = a.as_double();
        const double y = b.as_double();
        v.is_float = true;
        switch (type) {
            case SMI_EXPR_ADD: v.f = x + y; break;
            case SMI_EXPR_SUB: v.f = x - y; break;
            case SMI_EXPR_MUL: v.f = x * y; break;
            default: v.f = x / y; break;
        }
    }

    const KnownValueMap& values_;
    std::string& unknown_name_;
    bool complete_ = true;
};

}  // namespace

bool evaluate_known_values(const SmiExpr* expr, const KnownValueMap& values, int32_t& int_result,
                           double& float_result, int& is_float, std::string& unknown_name) {
    Evaluator evaluator(values, unknown_name);
    Value v;
    // eval fails here only for the top node. An incomplete node deeper down still gives a number,
    // so a result can be written while the function returns false; a caller has to look at the
    // return value before using it.
    if (evaluator.eval(expr, v)) {
        if (v.is_float) {
            float_result = v.f;
            is_float = 1;
        } else {
            int_result = v.i;
        }
    }
    return evaluator.complete();
}
