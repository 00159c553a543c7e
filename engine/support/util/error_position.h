/* The place of the program text being read, for the error container (engine_errors.h).
 *
 * A message added while a place is set is written by errorcontainer_dump with
 * " (line N of FILE)" after it, before its two line ends; errorcontainer_list keeps the message
 * as it was added, and errorcontainer_clear forgets the places with the messages. The program
 * reader sets the place for each record it hands on and clears it (null) when the text ends.
 */
#pragma once

#include <string>

// The file name must outlive the setting.
void errorcontainer_position_set(const std::string* file, int line);
