// The engine's initialisation: the machine layout and set-up, and the source line of the current
// program counter as exit.txt's provider.
#pragma once

#include <string>

// Reads and checks conf.ovm (confPath, or the install folder's), sets up the machine and installs
// the source-line provider of exit.txt. Returns true when the machine is ready; a layout fault
// fails every later load.
bool engine_machine_init(const std::string& confPath = {});
