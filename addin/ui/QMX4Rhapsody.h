// The add-in's entry: the process-wide values beside the application object (its bodies are in
// QMX4Rhapsody.cpp, its data in addin/base/QMXApp.h).
#pragma once

#include <string>

// The frame-closing flag: cleared just before the main window is created, set just before it is
// destroyed; the main window's page selection does not activate a page while it is set.
bool IsFrameClosing();
void SetFrameClosing(bool closing);

// The rectangle of a new main window for the desktop's work area (see InvokeQMX): left and top
// 100, right 1000, 750 or 700 by the desktop's right edge (1024, 800), bottom 700 or 600 by its
// bottom edge (768); 700 by 600 when the desktop cannot be read.
namespace qmxui {
struct Rect;
}
qmxui::Rect MainFrameRect();

// The install folder from the registry's "Path" value: the part before the first whole path
// component "install" ("/opt/q/install" and "/opt/q/install/bin" give "/opt/q"; "installer"
// is not that component); the whole value when it has none.
std::string InstallFolderOfPath(const std::string& value);
