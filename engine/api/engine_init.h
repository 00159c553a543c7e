// The engine's initialisation: the machine layout and set-up, random stream 1, and the source line
// of the current program counter as exit.txt's provider.
#pragma once

#include <cstdint>
#include <string>

#include "sarnol_export.h"

// Reads and checks conf.ovm (confPath, or the install folder's), sets up the machine and installs
// the source-line provider of exit.txt. Returns true when the machine is ready; a layout fault, or
// a memory that cannot be had, fails every later load.
bool engine_machine_init(const std::string& confPath = {});

// The export that sets up the interpreter, after setInstallDir and before every other option:
// engine_machine_init from the install folder, the goal checks behind the interpreter's hooks,
// then random stream 1 seeded with 23. Returns 1;
// a fault shows in the error container and fails every later load.
SARNOL_EXPORT std::int32_t initDll();
