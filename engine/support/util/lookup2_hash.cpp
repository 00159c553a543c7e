/*
 * Folds a key into three 32-bit accumulators, three words or twelve bytes per round, stirring them
 * with mix after each full round and once more after the tail. The caller's initval starts c, and
 * c is also the result, so an earlier hash passed as initval chains several keys into one. All
 * sums are unsigned and wrap at 32 bits.
 */
#include "lookup2_hash.h"

namespace {

// Each step can be undone, so different triples stay different. Step order and shift counts fix
// the hash values: changing one changes the stored keys' hashes.
inline void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

constexpr std::uint32_t kGoldenRatio = 0x9e3779b9u;

// Assembling the word from single bytes makes it independent of host byte order and of p's
// alignment.
inline std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

std::uint32_t lookup2_words(const std::uint32_t* k, std::size_t length, std::uint32_t initval) {
    std::uint32_t a = kGoldenRatio, b = kGoldenRatio, c = initval;
    std::size_t len = length;
    while (len >= 3) {
        a += k[0];
        b += k[1];
        c += k[2];
        mix(a, b, c);
        k += 3;
        len -= 3;
    }
    // Adding the length separates keys that differ only in trailing zero words, such as {5} and
    // {5, 0}.
    c += static_cast<std::uint32_t>(length);
    switch (len) {
        case 2: b += k[1]; [[fallthrough]];
        case 1: a += k[0]; break;
        default: break;
    }
    mix(a, b, c);
    return c;
}

std::uint32_t lookup2_bytes(const void* data, std::size_t length, std::uint32_t initval) {
    const unsigned char* k = static_cast<const unsigned char*>(data);
    std::uint32_t a = kGoldenRatio, b = kGoldenRatio, c = initval;
    std::size_t len = length;
    while (len >= 12) {
        a += le32(k);
        b += le32(k + 4);
        c += le32(k + 8);
        mix(a, b, c);
        k += 12;
        len -= 12;
    }
    // The length takes c's low byte, so tail bytes 8 to 10 enter c from bit 8 upwards.
    c += static_cast<std::uint32_t>(length);
    switch (len) {
        case 11: c += std::uint32_t{k[10]} << 24; [[fallthrough]];
        case 10: c += std::uint32_t{k[9]} << 16; [[fallthrough]];
        case 9: c += std::uint32_t{k[8]} << 8; [[fallthrough]];
        case 8: b += std::uint32_t{k[7]} << 24; [[fallthrough]];
        case 7: b += std::uint32_t{k[6]} << 16; [[fallthrough]];
        case 6: b += std::uint32_t{k[5]} << 8; [[fallthrough]];
        case 5: b += k[4]; [[fallthrough]];
        case 4: a += std::uint32_t{k[3]} << 24; [[fallthrough]];
        case 3: a += std::uint32_t{k[2]} << 16; [[fallthrough]];
        case 2: a += std::uint32_t{k[1]} << 8; [[fallthrough]];
        case 1: a += k[0]; break;
        default: break;
    }
    mix(a, b, c);
    return c;
}
