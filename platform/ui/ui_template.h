// Dialog templates as code: a template names a dialog or property page (its resource id), its
// caption and its controls (id, kind, the template's text, styles), in the template's order.
// Templates are registered once by the code that defines them and looked up by id when a window
// is built from them; `make_control` builds the platform's control for one entry. Controls get
// their rectangles from the window's own layout, not from the template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

enum class ControlKind { Static, GroupBox, Edit, Button, CheckBox, ComboBox, Progress, ListBox, ListControl, Tree };

// The style bits the model reads (the platform's values).
inline constexpr unsigned kEsMultiline = 0x0004;
inline constexpr unsigned kEsReadOnly = 0x0800;
inline constexpr unsigned kEsNumber = 0x2000;
inline constexpr unsigned kEsWantReturn = 0x1000;
inline constexpr unsigned kCbsDropDown = 0x0002;
inline constexpr unsigned kCbsSort = 0x0100;
inline constexpr unsigned kSsRight = 0x0002;
inline constexpr unsigned kWsHScroll = 0x00100000;
inline constexpr unsigned kWsVScroll = 0x00200000;

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    unsigned style = 0;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    std::vector<ControlTemplate> controls;
    // The entry of the control id, or null.
    const ControlTemplate* find(int control_id) const;
};

// Registers the template (one of the same id is replaced). Thread-safe.
void register_dialog_template(DialogTemplate t);
// The template of the id, or null. The template stays valid until one of the same id replaces it.
const DialogTemplate* find_dialog_template(int id);

// The platform's control for the entry, with the template's text and styles.
std::unique_ptr<Window> make_control(const ControlTemplate& entry);

}  // namespace qmxui

#pragma GCC visibility pop
