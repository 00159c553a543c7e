/* Reports about the class map, each one entry of the engine's run-time error log (runtime_log.h):
 * "\n<report> [oovmpc=%d, oovmsp=%d]" appended to "runtimeerrs.QMX" in the working folder, with
 * the registers that the interpreter installs there. The entries count toward the log's bound; a
 * log that cannot be opened gets nothing; a report never stops its caller.
 */
#pragma once

#include <cstdint>
#include <string>

// 1 when the class map holds the name; else appends
// "\nclassmapprecheck(<name>) class not in map [oovmpc=.., oovmsp=..]" and returns 0.
std::int32_t classmapprecheck(const std::string& name);

// Appends "\nclassmapcreationerror [oovmpc=.., oovmsp=..]": a class name with unbalanced "<" ">".
void classmapcreationerror();

// Appends "\nclassmapiteratorerror [oovmpc=.., oovmsp=..]": a class-map entry without a class.
void classmapiteratorerror();
