// A text dump of windows, for tests, golden files and the host's action scripts.
//
// One line a window, indented two blanks a level, children in creation order:
//   <kind> <control id> "<text>" [x,y wxh] hidden disabled minimised topmost
// The text is quoted with \n, \r, \t, \\ and \" escaped; the rectangle is left out when the
// options say so; only the flags that are set appear. A window's content follows on lines
// indented one level deeper than the window (list rows with "*" at the selection, tree items,
// progress bars, the window's menu), then its children. Top-level windows owned by the dumped
// window follow as "owned" entries. A dump holds no address, handle or time: data words print
// only through the caller's formatter (DumpOptions, ui_window.h).
#pragma once

#include <string>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

// The dump of the window and everything below it; every line ends with "\n".
std::string dump(const Window& window, const DumpOptions& options = {});

// The text quoted and escaped as the dump writes it.
std::string quote_text(const std::string& text);

}  // namespace qmxui

#pragma GCC visibility pop
