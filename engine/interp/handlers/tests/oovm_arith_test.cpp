// Exact 32-bit semantics of the value instructions.
#include "oovm_arith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace oovm;

// Calls the arithmetic, shift and cast helpers directly on chosen operands, with no machine set
// up, and compares each result with a constant or with the host's own float arithmetic. Integer
// helpers take and return plain values, so one table of function pointers can drive them. The
// float helpers work on words, so their operands go in through WordOf and float results come back
// through FloatOf.
TEST(OovmArithTest, IntegerOperations) {
    struct Case {
        std::int32_t (*op)(std::int32_t, std::int32_t);
        std::int32_t a, b, result;
        const char* what;
    };
    const Case cases[] = {
        {AddI, 2147483647, 1, kIntMin, "add wraps"},
        {SubI, kIntMin, 1, 2147483647, "subtract wraps"},
        {MulI, 65536, 65537, 65536, "multiply keeps the low 32 bits"},
        {DivI, -7, 2, -3, "division truncates toward zero"},
        {DivI, 7, -2, -3, "division truncates toward zero"},
        {ModI, -7, 2, -1, "remainder has the dividend's sign"},
        {ModI, 7, -2, 1, "remainder has the dividend's sign"},
        {DivI, kIntMin, -1, kIntMin, "INT_MIN / -1 wraps"},
        {ModI, kIntMin, -1, 0, "INT_MIN mod -1 is 0"},
        {DivI, 5, -1, -5, "plain division by -1"},
        {ShlI, 1, 33, 2, "shift count modulo 32"},
        {ShlI, 1, 31, kIntMin, "shift into the sign bit"},
        {ShlI, 3, -1, kIntMin, "count -1 is 31"},
        {ShrI, -8, 1, -4, "arithmetic right shift"},
        {ShrI, -7, 1, -4, "arithmetic right shift rounds down"},
        {ShrI, kIntMin, 31, -1, "sign copied in"},
        {ShrI, 64, 34, 16, "count modulo 32"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.op(c.a, c.b), c.result) << c.what << ": " << c.a << ", " << c.b;
}

TEST(OovmArithTest, ShiftFactorOfASymbolicValue) {
    // The count's low five bits, as the concrete shift takes them.
    EXPECT_EQ(ShiftFactor(0), 1);
    EXPECT_EQ(ShiftFactor(3), 8);
    // Bit 30 is the highest factor that stays positive; a count of 31 reaches the sign bit and
    // gives kIntMin.
    EXPECT_EQ(ShiftFactor(30), 1 << 30);
    EXPECT_EQ(ShiftFactor(31), kIntMin);
    EXPECT_EQ(ShiftFactor(32), 1);
    EXPECT_EQ(ShiftFactor(33), 2);
    EXPECT_EQ(ShiftFactor(-1), kIntMin);
    EXPECT_EQ(ShiftFactor(-32), 1);
    // Multiplying by the factor must equal the shift even when the product wraps: count -33 has
    // low five bits 31, and 7 * kIntMin keeps only the sign bit, as 7 << 31 does.
    for (std::int32_t count : {-33, -1, 0, 1, 5, 31, 32, 33, 100}) {
        EXPECT_EQ(MulI(7, ShiftFactor(count)), ShlI(7, count)) << count;
    }
}

TEST(OovmArithTest, Casts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218; the tie goes to the
    // even significand. Below, 16777219 goes up to 16777220 by the same rule.
    EXPECT_EQ(FloatOf(CastIntToFloat(16777217)), 16777216.0f) << "ties to even";
    EXPECT_EQ(FloatOf(CastIntToFloat(16777219)), 16777220.0f) << "ties to even";
    EXPECT_EQ(FloatOf(CastIntToFloat(-1)), -1.0f);
    struct Case {
        float f;
        std::int32_t result;
    };
    // Fractions are cut toward zero, while NaN, infinity and values outside the int range give
    // kIntMin. -2147483648.0f is in range and gives kIntMin as its true value; 2147483520.0f is
    // the largest float below 2^31.
    const Case cases[] = {{2.7f, 2},          {-2.7f, -2},        {2.9f, 2},         {-0.5f, 0},
                          {3.0e9f, kIntMin},  {-3.0e9f, kIntMin}, {nan, kIntMin},    {2147483648.0f, kIntMin},
                          {-2147483648.0f, kIntMin}, {2147483520.0f, 2147483520},
                          {std::numeric_limits<float>::infinity(), kIntMin}};
    for (const Case& c : cases) EXPECT_EQ(CastFloatToInt(WordOf(c.f)), c.result) << c.f;
}

TEST(OovmArithTest, FloatOperationsAndZeroTest) {
    EXPECT_EQ(FloatOf(AddF(WordOf(0.1f), WordOf(0.2f))), 0.1f + 0.2f);
    EXPECT_EQ(FloatOf(DivF(WordOf(1.0f), WordOf(3.0f))), 1.0f / 3.0f);
    EXPECT_TRUE(IsZeroF(WordOf(0.0f)));
    // Negative zero has its sign bit set, so comparing the raw word with 0 would miss it.
    EXPECT_TRUE(IsZeroF(WordOf(-0.0f)));
    EXPECT_FALSE(IsZeroF(WordOf(std::numeric_limits<float>::quiet_NaN())));
    // NaN compares unequal to itself, so EXPECT_EQ could not check this result.
    EXPECT_TRUE(std::isnan(FloatOf(DivF(WordOf(std::numeric_limits<float>::quiet_NaN()), WordOf(2.0f)))));
}

}  // namespace
