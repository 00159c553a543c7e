/* Exact 32-bit value semantics of the OOVM's arithmetic, comparison and cast instructions.
 *
 * A machine word is a signed 32-bit integer; a float lives in a word as its IEEE 754
 * single-precision bit pattern. These helpers give every concrete result the instructions
 * compute, independent of what the host's C++ leaves undefined:
 *   - integer add, subtract and multiply wrap modulo 2^32;
 *   - division truncates toward zero and the remainder has the sign of the dividend; the one
 *     quotient that does not fit, INT_MIN / -1, wraps to INT_MIN with remainder 0 (no trap);
 *     the callers test a zero divisor before they divide;
 *   - shifts use the low five bits of the count; the right shift copies the sign bit;
 *   - float arithmetic is single precision, round to nearest, ties to even (the host's default);
 *   - float comparisons follow IEEE 754: with a NaN operand only "not equal" is true;
 *   - int to float rounds to the nearest float, ties to even; float to int truncates toward zero
 *     and gives INT_MIN for a NaN and for every value outside the 32-bit range.
 * All are inline: they sit on the interpreter's hottest path.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace oovm {

inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

inline float FloatOf(std::int32_t word) { return std::bit_cast<float>(word); }
inline std::int32_t WordOf(float value) { return std::bit_cast<std::int32_t>(value); }

inline std::int32_t AddI(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t SubI(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t MulI(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// b must not be 0. INT_MIN / -1 gives INT_MIN.
inline std::int32_t DivI(std::int32_t a, std::int32_t b) { return b == -1 ? SubI(0, a) : a / b; }
// b must not be 0. INT_MIN mod -1 gives 0.
inline std::int32_t ModI(std::int32_t a, std::int32_t b) { return b == -1 ? 0 : a % b; }

inline std::int32_t ShlI(std::int32_t a, std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (count & 31));
}
inline std::int32_t ShrI(std::int32_t a, std::int32_t count) { return a >> (count & 31); }

// The factor of a left shift by a concrete count applied to a symbolic value: 2 to the power of
// the count's low five bits, as the concrete shift takes them, in 32-bit arithmetic (INT_MIN for
// 31; never 0).
inline std::int32_t ShiftFactor(std::int32_t count) {
    return static_cast<std::int32_t>(std::uint32_t{1} << (count & 31));
}

inline std::int32_t AddF(std::int32_t a, std::int32_t b) { return WordOf(FloatOf(a) + FloatOf(b)); }
inline std::int32_t SubF(std::int32_t a, std::int32_t b) { return WordOf(FloatOf(a) - FloatOf(b)); }
inline std::int32_t MulF(std::int32_t a, std::int32_t b) { return WordOf(FloatOf(a) * FloatOf(b)); }
inline std::int32_t DivF(std::int32_t a, std::int32_t b) { return WordOf(FloatOf(a) / FloatOf(b)); }
// The zero test of a float divisor: +0.0 and -0.0 are zero, a NaN is not.
inline bool IsZeroF(std::int32_t b) { return FloatOf(b) == 0.0f; }

inline std::int32_t CastIntToFloat(std::int32_t a) { return WordOf(static_cast<float>(a)); }
inline std::int32_t CastFloatToInt(std::int32_t word) {
    const float f = FloatOf(word);
    // -2^31 is a float; 2^31 is the first float above the range. A NaN fails both tests.
    if (f >= -2147483648.0f && f < 2147483648.0f) return static_cast<std::int32_t>(f);
    return kIntMin;
}

// The truth word of a comparison: 1 or 0.
inline std::int32_t Truth(bool b) { return b ? 1 : 0; }

}  // namespace oovm
