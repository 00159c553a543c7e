// The engine's three Lehmer random-number streams.
#include "random_streams.h"

namespace {

struct Stream {
    std::uint64_t multiplier;
    std::uint64_t modulus;
    std::uint32_t state;
};

constexpr Stream kAtLoad[3] = {
    {1588635695u, 4294967291u, kRngSeedBase},
    {1223106847u, 4294967291u, kRngSeedBase},
    {16807u, 2147483647u, kRngSeedBase},
};

Stream streams[3] = {kAtLoad[0], kAtLoad[1], kAtLoad[2]};

// One step: the product fits in 64 bits (multiplier < 2^31, state < 2^32), so the reduction is
// exact without Schrage's decomposition.
double step(Stream& s) {
    s.state = static_cast<std::uint32_t>((s.multiplier * s.state) % s.modulus);
    return static_cast<double>(s.state) / static_cast<double>(s.modulus);
}

// state / m < 1, so the scaled value lies in [0, 2^31 - 1].
std::int32_t scaled(double fraction) { return static_cast<std::int32_t>(fraction * 2147483648.0); }

void seed(Stream& s, std::uint32_t value) {
    if (value != 0) s.state = kRngSeedBase + value;  // wraps in 32 bits
}

}  // namespace

std::int32_t rng1_next() { return scaled(step(streams[0])); }
std::int32_t rng2_next() { return scaled(step(streams[1])); }
std::int32_t rng3_next() { return scaled(step(streams[2])); }

double rng1_fraction() { return step(streams[0]); }
double rng2_fraction() { return step(streams[1]); }
double rng3_fraction() { return step(streams[2]); }

void rng1_seed(std::uint32_t value) { seed(streams[0], value); }
void rng2_seed(std::uint32_t value) { seed(streams[1], value); }
void rng3_seed(std::uint32_t value) { seed(streams[2], value); }

std::uint32_t rng_seed_base(int stream) { return stream >= 1 && stream <= 3 ? kRngSeedBase : 0; }

std::uint32_t rng_state(int stream) {
    return stream >= 1 && stream <= 3 ? streams[stream - 1].state : 0;
}

void rng_streams_reset() {
    for (int i = 0; i < 3; ++i) streams[i] = kAtLoad[i];
}
