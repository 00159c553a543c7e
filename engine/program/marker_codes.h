/* The marker-code map: one engine-wide map from the marker names that OOPRAGMA operands carry
 * ("BEG_IF|3") to fixed codes. init_marker_codes fills it with the 269 fixed names, codes 0 to 268;
 * a lookup of any other name enters that name with code 0, so a later lookup yields 0 again.
 * Not locked: the engine reads programs on one thread.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

inline constexpr std::int32_t kMarkerCodeCount = 269;

// Empties the map and enters the 269 fixed names with their codes.
void init_marker_codes();

// Find or insert: the code of the name; an unknown name is entered with code 0 and yields 0.
std::int32_t marker_code_lookup(std::string_view name);

// The map itself, for reading (name order).
const std::map<std::string, std::int32_t, std::less<>>& marker_codes();
