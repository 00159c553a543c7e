/* Numeric evaluation of an expression under known values.
 *
 * The trace writers replace the symbolic variables of a finished run by the concrete values that
 * the solver found. A known-value map holds those values as texts, keyed by variable name; a value
 * text that contains "." is a float (read as atof reads it), any other an integer (as atoi reads
 * it). evaluate_known_values computes an arithmetic expression over such values.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct SmiExpr;

// Variable name to the text of its concrete value.
using KnownValueMap = std::map<std::string, std::string, std::less<>>;

// Evaluates expr with the map's values put in for its identifiers. The result goes to int_result
// or, when a float took part (is_float set to 1), to float_result; the caller initialises all four
// outputs. Computed are identifiers, integer and float constants, unary minus, bitwise not,
// parentheses, + - * / (in float as soon as one operand is float; an integer division by 0 gives
// 0, a float one follows IEEE) and the integer operators % & | ^ (a remainder by 0 gives 0);
// integer arithmetic wraps at 32 bits. An identifier without a value counts as 0 and leaves its
// name in unknown_name (the last one met). Returns false when the expression holds a node of
// another kind (a comparison, a logical operator, a string...), whose value is not computed: the
// outputs stay as they were for such a top node, and such a node inside an operator counts as 0.
bool evaluate_known_values(const SmiExpr* expr, const KnownValueMap& values, int32_t& int_result,
                           double& float_result, int& is_float, std::string& unknown_name);
