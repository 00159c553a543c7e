/* The object bounds of the guarded-command program.
 *
 * stmcg.txt.tnm: lines of a class name, "|" and the number of objects of the class, then "END".
 * mc_read_name_map enters each line into a map from the class's type index (0 for a name that is
 * no type) to its number (the leading decimal number of the rest, 0 without one); a later line
 * overwrites an earlier one with the same key, and reading stops at "END" or at the end of the file.
 * A file that cannot be opened leaves the map unchanged.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Type index of a class -> number of its objects; read by the object creation and the casts of the
// translation and by the model checker.
extern std::map<std::int32_t, std::int32_t> mc_class_object_counts;

void mc_read_name_map(const std::string& fileName, std::map<std::int32_t, std::int32_t>& map);
