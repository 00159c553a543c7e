/* The engine's three random-number streams: independent multiplicative congruential (Lehmer)
 * generators, each with its own multiplier, modulus and unsigned 32-bit state.
 *
 *   stream 1: state <- 1588635695 * state mod 4294967291 (2^32 - 5)
 *   stream 2: state <- 1223106847 * state mod 4294967291 (2^32 - 5)
 *   stream 3: state <- 16807      * state mod 2147483647 (2^31 - 1)
 *
 * Every state starts at 93186752 (the seed base). A draw advances the state by one step (the
 * product formed exactly in 64 bits) and returns state / m, as a fraction in [0, 1) or scaled by
 * 2^31 and truncated to an integer in [0, 2^31 - 1]; callers reduce draws modulo a count, so
 * draws are never negative. Seeding with a non-zero seed sets the state to the seed base plus the
 * seed (wrapping in 32 bits); seed 0 leaves the stream alone. A state that is a multiple of m
 * stays 0 for ever.
 *
 * Stream 1 serves the step loops, the random state hashing and the random searches; stream 2 the
 * step loops and trace replays; stream 3 the random solver. The states are process-wide and not
 * locked.
 */
#pragma once

#include <cstdint>

// The value every stream starts from and that seeding adds the seed to.
inline constexpr std::uint32_t kRngSeedBase = 93186752u;

std::int32_t rng1_next();
std::int32_t rng2_next();
std::int32_t rng3_next();

double rng1_fraction();
double rng2_fraction();
double rng3_fraction();

void rng1_seed(std::uint32_t seed);
void rng2_seed(std::uint32_t seed);
void rng3_seed(std::uint32_t seed);

// The seed bases of streams 1 to 3 (all kRngSeedBase; nothing changes them).
std::uint32_t rng_seed_base(int stream);

// Test access: the current state of stream 1..3, and the return of all streams to their state
// at load.
std::uint32_t rng_state(int stream);
void rng_streams_reset();
