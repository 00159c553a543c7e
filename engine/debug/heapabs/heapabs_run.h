/* The one entry of the heap-abstraction experiment: a run reads a system text, prepares it,
 * generates and compiles the target program and explores its state space, each phase whatever the
 * earlier ones reported. It writes abserrors.txt, absvars.txt and abssp.txt into the engine's
 * working folder, or into the folder of the system text when no working folder is set. The
 * exploration's results stay in memory (heapabs_explore.h) until the next run.
 */
#pragma once

#include <string>

#include "heapabs_explore.h"
#include "heapabs_model.h"

// Runs the four phases on the system text at path, starting from empty tables.
void heapabs_run(const std::string& path);
