/* Bob Jenkins' lookup2 hash over 32-bit words and over bytes (little-endian words). The engine's
 * hash tables and state stores key on it; the same input and initial value give the same hash on
 * every run and every host. */
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t lookup2_words(const std::uint32_t* k, std::size_t length, std::uint32_t initval);
std::uint32_t lookup2_bytes(const void* k, std::size_t length, std::uint32_t initval);
