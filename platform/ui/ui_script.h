// The action script: a small reader of user actions, one a line, that drives windows from a root
// window and dumps them. Tests and the host program use it.
//
// A line is a verb and its arguments, separated by blanks; an argument with blanks is written in
// double quotes (with \", \\, \n and \t escapes). Empty lines and lines starting with "#" are
// skipped. A window is named by a path from the root: "." is the root itself; otherwise segments
// joined by "/", each a control id (a child, or else an owned top-level window, with that id) or
// "=" and a text (the child or owned window with that text, first match).
//
//   click <win>                     press a button or check box (its parent's command)
//   command <win> <id>              send the window a command (a menu bar's command)
//   menu <frame> <id|label>         choose a frame's menu-bar entry by command id or label
//                                   ("Entry" anywhere, or "Menu/Entry")
//   tab <sheet> <index>             click a property sheet's tab
//   select <win> <row>              select a list box row / click a list control row
//   type <win> <text>               click into an edit or a combo box's field and type the text
//   key <win> return                press Return in an edit
//   check <win> on|off              click a check box unless it already has that state
//   focus <win>                     give the window the keyboard focus
//   choose <win> <text|#index>      choose a combo box's entry (by its exact text or its index)
//   dropdown <win>                  open a combo box's list
//   tree-select <win> <A/B/C>       click the tree item found by its path of texts
//   tree-dblclick <win> <A/B/C>     double-click it
//   tree-rclick <win> <A/B/C>       right-click it
//   tree-expand <win> <A/B/C>       expand it (tree-collapse: collapse it)
//   option-toggle <win> <A/B/C>     toggle the option tree's check box found by its labels
//   option-type <win> <A/B/C> <text>   type into its edit item (the text stays pending)
//   option-select <win> <A/B/C>     click an option item (commits what was pending elsewhere)
//   option-commit <win>             Return in the option tree: commit the pending text
//   option-rclick <win> <A/B/C>|-   right-click an option item's row, or ("-") empty space
//   close <win>                     the title bar's close button (system close)
//   minimise <win> / restore <win>  the title bar's minimise and restore
//   resize <win> <cx> <cy>          drag the window to a size (clamped to its tracking limits)
//   answer <ok|cancel|yes|no|retry|abort|ignore>   queue the next message box's answer
//   answer save <path>|cancel      queue the next save-as dialog's answer
//   answer menu <entry text>|#<command>|none       queue the next popup menu's choice
//   answer dialog                   queue the actions on the next modal dialog: the lines up to the
//     <lines>                       matching "end" run with the dialog as root when it shows
//   end                             (blocks nest, for a dialog that opens another); one line:
//   answer dialog <line> <line>...  each further argument is one line of the block
//                                   What the lines dump or fail goes to the script running when
//                                   the dialog shows (the one whose line opened it).
//   dialog-key <dialog> return|escape   press Return or Escape in a modal dialog
//   pump                            serve the UI queue (posted calls, menu commands)
//   advance <ms>                    move the manual clock, delivering timer ticks
//   dump [<win>] [nogeom]           append the window's dump to the output
//
// A line with an unknown verb, a missing window, control or item, or an action the control refuses
// (disabled, hidden) gives an error "line N: ..." and nothing further of that line runs; the script
// goes on with the next line. Answers go to the responder of the options, or to a scripted
// responder that the run installs for its duration.
#pragma once

#include <string>
#include <vector>

#include "ui_message_box.h"
#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

struct ScriptOptions {
    // Where "answer" queues; null: a responder of the run's own, installed while it runs.
    ScriptedResponder* responder = nullptr;
    // The data formatter of the dumps.
    std::string (*format_data)(std::uintptr_t data) = nullptr;
};

struct ScriptResult {
    std::string output;               // the dumps, in order
    std::vector<std::string> errors;  // "line N: ..."
    bool ok() const { return errors.empty(); }
};

ScriptResult run_script(Window& root, const std::string& script, const ScriptOptions& options = {});

}  // namespace qmxui

#pragma GCC visibility pop
