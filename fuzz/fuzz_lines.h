// An upper bound of the lines that the engine's line reader delivers from fuzz input: the line
// ends, plus the pieces of lines longer than its limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "read_line.h"

inline std::size_t fuzz_line_count(const uint8_t* data, size_t size) {
    std::size_t lines = 1 + size / kReadLineMaxChars;
    for (size_t k = 0; k < size; ++k) lines += data[k] == '\n' || data[k] == '\r';
    return lines;
}
