/* The compiler run: generateCode has the model compiler translate the model's C++ source into an
 * OOVM program text.
 *
 * It writes the compiler's options file compopt.txt into the work folder (one token a line; an
 * option with a value on one line and its value on the next), records the command line in
 * compcall.txt beside it, starts the compiler Trelwick from the compiler folder with
 * "--options_file" and the options file, waits for its end without a time limit, and keeps the
 * program file as the engine's compiled program (the option of setOVSFile). Whether the compiler
 * succeeded shows only in the files it writes: its exit status is not read.
 *
 * The compiler is started with an argument vector, never through a shell; compcall.txt only
 * records the command line. An option that was never set writes an empty value line.
 */
#pragma once

#include <cstdint>
#include <string>

#include "sarnol_export.h"

// The text of compopt.txt for the input file and the program file, from the options as they are.
std::string compiler_options_text(const std::string& inputFile, const std::string& programFile);

// The compiler's path: the compiler folder joined with the compiler program's name.
std::string compiler_path();

// 1 once the compiler has run (also when it failed); 0 for a null argument (nothing written), when
// compopt.txt cannot be created (nothing else happens) or when the compiler cannot be started
// (both files written, the program file kept).
SARNOL_EXPORT std::int32_t generateCode(const char* inputFile, const char* programFile);
