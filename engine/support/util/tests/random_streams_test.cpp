/*
 * Checks three random number streams, each a multiplicative generator whose step is state = a *
 * state mod m. A draw scales the new state to 31 bits and a fraction divides it by m, so both
 * advance the stream by one step. The tests compare them with fixed values and with 64-bit
 * arithmetic, and cover wrapping seeds and the state 0. The states are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include "random_streams.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t kM12 = 4294967291u;  // 2^32 - 5
constexpr std::uint64_t kM3 = 2147483647u;   // 2^31 - 1

struct StreamFns {
    std::int32_t (*next)();
    double (*fraction)();
    void (*seed)(std::uint32_t);
    std::uint64_t a;
    std::uint64_t m;
};

// Index s holds stream s + 1, the number that rng_state takes.
const StreamFns kStreams[3] = {
    {rng1_next, rng1_fraction, rng1_seed, 1588635695u, kM12},
    {rng2_next, rng2_fraction, rng2_seed, 1223106847u, kM12},
    {rng3_next, rng3_fraction, rng3_seed, 16807u, kM3},
};

class RandomStreams : public ::testing::Test {
protected:
    void SetUp() override { rng_streams_reset(); }
    void TearDown() override { rng_streams_reset(); }
};

// Values computed independently (exact integer arithmetic): state and floor(state * 2^31 / m).
TEST_F(RandomStreams, KnownSequences) {
    // The draw is not just half the state in streams 1 and 2: 2537614515 / 2 is 1268807257.5, but
    // times 2^31 / (2^32 - 5) it is about 1268807258.98, hence 1268807258.
    struct Expect { std::uint32_t state; std::int32_t draw; };
    rng1_seed(23);
    EXPECT_EQ(rng_state(1), 93186752u + 23u);
    for (Expect e : {Expect{2537614515u, 1268807258}, {3976986484u, 1988493244}, {1392374073u, 696187037}}) {
        EXPECT_EQ(rng1_next(), e.draw);
        EXPECT_EQ(rng_state(1), e.state);
    }
    for (Expect e : {Expect{3533361724u, 1766680864}, {903717293u, 451858647}}) {
        EXPECT_EQ(rng2_next(), e.draw);
        EXPECT_EQ(rng_state(2), e.state);
    }
    // A non-zero seed starts again from the base, not from the drawn state: one more in the start
    // adds a to the first result, 3533361724 + 1223106847 - m = 461501280.
    rng2_seed(1);
    for (Expect e : {Expect{461501280u, 230750640}, {3622224884u, 1811112444}}) {
        EXPECT_EQ(rng2_next(), e.draw);
        EXPECT_EQ(rng_state(2), e.state);
    }
    // Stream 3 is the minimal standard generator started at 93186752.
    for (Expect e : {Expect{674162201u, 674162201}, {520390635u, 520390635}, {1651991861u, 1651991861}}) {
        EXPECT_EQ(rng3_next(), e.draw);
        EXPECT_EQ(rng_state(3), e.state);
    }
}

// Long runs against a 64-bit reference, from the load state and from states at or above m.
TEST_F(RandomStreams, MatchesReferenceArithmetic) {
    for (int s = 0; s < 3; ++s) {
        const StreamFns& fn = kStreams[s];
        for (std::uint32_t seed : {0u, 23u, 0xFFFFFFFFu, static_cast<std::uint32_t>(kM12 - 93186752u + 3)}) {
            // Needed for seed 0, which leaves the state where the previous run ended.
            rng_streams_reset();
            fn.seed(seed);
            std::uint64_t state = static_cast<std::uint32_t>(93186752u + seed);
            for (int i = 0; i < 20000; ++i) {
                // Fits in 64 bits: a is below 2^31 and the state below 2^32. The shift by 31 below
                // fits for the same reason.
                state = fn.a * state % fn.m;
                if (i % 2 == 0) {
                    ASSERT_EQ(fn.next(), static_cast<std::int32_t>((state << 31) / fn.m)) << s << ' ' << i;
                } else {
                    // Exact equality holds because both operands are exact as doubles, leaving the
                    // division as the only rounding.
                    ASSERT_EQ(fn.fraction(), static_cast<double>(state) / static_cast<double>(fn.m));
                }
                ASSERT_EQ(rng_state(s + 1), state);
            }
        }
    }
}

TEST_F(RandomStreams, SeedsAndIndependence) {
    rng1_next();
    const std::uint32_t after_draw = rng_state(1);
    rng1_seed(0);  // no change
    EXPECT_EQ(rng_state(1), after_draw);
    EXPECT_EQ(rng_state(2), 93186752u);  // streams are independent
    EXPECT_EQ(rng_state(3), 93186752u);
    rng3_seed(0xFFFFFFFFu);  // wraps in 32 bits
    EXPECT_EQ(rng_state(3), 93186751u);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(rng_seed_base(s), 93186752u);
}

TEST_F(RandomStreams, StateZeroStaysZero) {
    rng3_seed(4201780544u);  // 93186752 + seed wraps to 0
    EXPECT_EQ(rng_state(3), 0u);
    // With no added constant in the step, 0 can never be left.
    rng1_seed(static_cast<std::uint32_t>(kM12 - 93186752u));  // state m, reduced to 0 by the step
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rng3_next(), 0);
        EXPECT_EQ(rng1_next(), 0);
        EXPECT_EQ(rng1_fraction(), 0.0);
    }
}

TEST_F(RandomStreams, LargestDrawStaysBelow2To31) {
    // Seeds that make the next state m - 1 (computed with the modular inverse of a).
    const std::uint32_t seeds[3] = {331071231u, 4272868179u, 646619895u};
    for (int s = 0; s < 3; ++s) {
        rng_streams_reset();
        kStreams[s].seed(seeds[s]);
        EXPECT_EQ(kStreams[s].next(), 2147483647) << s + 1;
        EXPECT_EQ(rng_state(s + 1), kStreams[s].m - 1);
        // The draw above has moved the state, so the fraction needs the same start again.
        rng_streams_reset();
        kStreams[s].seed(seeds[s]);
        EXPECT_LT(kStreams[s].fraction(), 1.0);
    }
}

}  // namespace
