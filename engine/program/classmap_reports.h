/* Reports about the class map, appended as one line each to the run-time error log
 * "runtimeerrs.QMX" in the engine's working folder. Each line begins with a line break and ends
 * with the interpreter's program counter and stack pointer ("[oovmpc=%d, oovmsp=%d]"). A log that
 * cannot be opened gets nothing; a report never stops its caller.
 *
 * The registers belong to the interpreter, a layer above the program model: it installs a reader
 * with classmap_set_register_reader at start-up. Until then the reports show 0 for both.
 */
#pragma once

#include <cstdint>
#include <string>

using ClassmapRegisterReader = void (*)(std::int32_t& pc, std::int32_t& sp);
void classmap_set_register_reader(ClassmapRegisterReader reader);

// 1 when the class map holds the name; else appends
// "\nclassmapprecheck(<name>) class not in map [oovmpc=.., oovmsp=..]" and returns 0.
std::int32_t classmapprecheck(const std::string& name);

// Appends "\nclassmapcreationerror [oovmpc=.., oovmsp=..]": a class name with unbalanced "<" ">".
void classmapcreationerror();

// Appends "\nclassmapiteratorerror [oovmpc=.., oovmsp=..]": a class-map entry without a class.
void classmapiteratorerror();
