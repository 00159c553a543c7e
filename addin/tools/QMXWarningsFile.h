// The C++ tools' messages file Warnings.QMX in the working folder: one message a line, blocks
// separated by empty lines.
//
// ParseWarningsFile reduces it to what the user has to act on (failure blocks whole, and every
// line holding "error:" with the line before it) and moves the abstraction blocks into
// abstractions.txt beside it. ExtractWarningsFileErrors copies the blocks that begin with a line
// holding ": error:" into Warnings.QMX_tmp and leaves Warnings.QMX as it is. Both create a
// missing Warnings.QMX empty; all opens are silent with three retries.
#pragma once

#include <string>

void ParseWarningsFile();
void ExtractWarningsFileErrors();

// The file-level work of the two functions, on the paths given (the functions above pass the
// working folder's files).
void ParseWarningsFileAt(const std::string& warnings, const std::string& abstractions);
void ExtractWarningsFileErrorsAt(const std::string& warnings, const std::string& errors);
