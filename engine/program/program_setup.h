/* What the program model answers about a set-up program, and the goal files around a load.
 *
 * error_kind_name: the three-letter kind of a run-time error code of conf.ovm ("DLE", "LLE", "NPE",
 * "ABE", "DZE", "AVE", "CSE"), compared in that order; null for any other code.
 * source_line_of_pc: the source line of the instruction at pc, or of the nearest instruction
 * before it in the same function that carries one; "UNKNOWN" for a pc outside the program, for a
 * library function (libraryFlag) and when no such line exists. The text lives as long as the
 * loaded program.
 *
 * source_line_of_pc reads the tables that a load frees and replaces: a caller on another thread
 * than the loading one holds OOVMSourceInfo::tablesMutex shared while it calls it and uses the
 * text.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>

const char* error_kind_name(std::int32_t code);
const char* source_line_of_pc(std::int32_t pc);

// Inserts every line of the goals file before its first "END" line (or its end) into goals; a
// file that cannot be opened leaves goals as it was.
void read_goals_file(const std::string& fileName, std::set<std::string>& goals);

// Deletes anaerrors.txt of the working folder when it exists.
void remove_anaerrors_file();
