/*
 * Formats a signed millisecond count by splitting its magnitude into minutes, seconds and
 * milliseconds, so 65007 gives "(01:05:007) ".
 */
#include "QMXTraceFormat.h"

#include <cstdio>

std::string TimeText(std::int64_t ms) {
    const bool negative = ms < 0;
    // Negating as unsigned keeps the smallest int64 value defined, where -ms would overflow.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    char text[64];
    std::snprintf(text, sizeof text, "(%s%02llu:%02llu:%03llu) ", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 60000),
                  static_cast<unsigned long long>(magnitude / 1000 % 60),
                  static_cast<unsigned long long>(magnitude % 1000));
    return text;
}
