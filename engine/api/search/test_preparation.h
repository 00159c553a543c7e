/* The load of a compiled program before a search: reset, interface patch, read, link, flatten.
 *
 * prepare_program: the program model, the interpreter (ResetAll, which waits for the solved-goals
 * writer) and the error container are emptied; the input interface description is read and the
 * program file patched with it; omvex.ovs and then the program file are read (a file that cannot be
 * opened is skipped; what it lacks shows as link errors); the container is written to
 * anaerrors.txt when it holds messages, the program is linked, anaerrors.txt is written again
 * (always: an empty container leaves an empty file), the program is flattened into the instruction
 * array, and with the program checks on (setCheckCode) anaerrors.txt is written once more when
 * the container holds messages.
 *
 * The outcome is the size of anaerrors.txt: 6 bytes or more is a failure. A preparation whose last
 * write of the file could not create it fails as well, since the file then cannot tell.
 */
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>

// Frees the program model, resets the interpreter fully (ResetAll: its wait for the solved-goals
// writer goes through the clock seam) and empties the error container.
void reset_engine();

// Loads the program as above. False when the last write of anaerrors.txt failed.
bool prepare_program();
// The same without the interface description (nothing patched).
bool prepare_program_without_interface();

// 1 when anaerrors.txt in the work folder exists and holds 6 bytes or more, else 0.
std::int32_t check_analysis_errors();

// The preparation export's work: stop flag and solved-goal count cleared, anaerrors.txt deleted,
// prepare_program; 1 on success, 0 when analysis errors were left (or could not be written).
std::int32_t prepare_test_generation();

// Inserts every text of the list into the set.
void copy_texts_to_set(const std::list<std::string>& texts, std::set<std::string>& set);

// When names is not empty and its first name holds "_active": with P the text of that name before
// its first "_active", every name r of the sets (in their order) that holds P + "_subState" is
// inserted into names with the text from r's first "_subState" on replaced by "_active" followed
// by what came after that "_subState".
void complete_state_names(const std::list<std::set<std::string>>& sets, std::set<std::string>& names);
