// The engine's initialisation: the machine layout and set-up, random stream 1, and the source line
// of the current program counter as exit.txt's provider; the export of that source line and the
// plug-in entries of a host that shows the debugger window.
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

// The source line of the interpreter's current program counter, "UNKNOWN" when there is none. It
// never waits for a program load in progress (which has no current line). The text is the
// engine's: it stays valid on the calling thread until that thread's next call.
SARNOL_EXPORT const char* get_currentsourceline();

/* ---- Plug-in entries (a host that shows the debugger window; the driver never calls them) ----
 * There is no module state of a class library to switch on this platform. */

// The debugger window's two actions, installed by the debugger: made hidden under the host's
// window at the plug-in's start, and shown. Null hooks do nothing.
struct DebugWindowHooks {
    void (*create)() = nullptr;
    void (*show)() = nullptr;
};
void debug_window_hooks_set(DebugWindowHooks hooks);

// The interpreter set-up of initDll, then the debugger window's creation; returns 1.
SARNOL_EXPORT std::int32_t OOVMPluginInit();
// Item 101 shows the debugger window; any other number does nothing. Returns 1.
SARNOL_EXPORT std::int32_t OOVMPluginInvokeItem(std::int32_t item);
// Nothing to do; each returns 1.
SARNOL_EXPORT std::int32_t OOVMPluginAnimationStarted();
SARNOL_EXPORT std::int32_t OOVMPluginAnimationStopped();
SARNOL_EXPORT std::int32_t OOVMPluginCleanup();
SARNOL_EXPORT std::int32_t OOVMSavingProject();
