// The window registry shared by the window model and the window system (not part of the API).
#pragma once

#include "ui_window.h"

namespace qmxui::detail {

// Gives the window a new handle.
Hwnd register_window(Window* w);
// Forgets the handle and kills the window's timers.
void unregister_window(Hwnd h);
// The live window with the handle, or null.
Window* lookup_window(Hwnd h);

}  // namespace qmxui::detail
