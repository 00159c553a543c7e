// Menus: resources written as code, the menu operations the program calls, and popup menus that
// the responder answers.
//
// A menu resource is registered under its id (`register_menu_resource`), as a list of popups, each
// with entries (command id, text, flags), separators and submenus. `Menu::load` builds a menu from
// it. A Menu is a list of entries; a popup entry owns its submenu. Commands are found anywhere in
// the menu (submenus included), positions only in the menu itself.
//
// Tracking a popup menu at a screen point hands the menu to the responder in force
// (ui_message_box.h), which picks an enabled entry or none (the headless responder picks none and
// logs the menu). Unless the caller asks for the command back (kTrackReturnCmd), the chosen command
// reaches the owner window as a command message after the menu has closed: it is posted to the UI
// thread, so it runs at the next pump (directly, when no window system runs).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

// Entry flags.
inline constexpr unsigned kMenuGrayed = 0x1;     // shown grey: cannot be chosen
inline constexpr unsigned kMenuDisabled = 0x2;   // cannot be chosen (not grey)
inline constexpr unsigned kMenuSeparator = 0x800;
inline constexpr unsigned kMenuPopup = 0x10;

// A menu resource as code: popups with entries. An entry with kMenuSeparator is a separator; one
// with `sub` entries is a submenu.
struct MenuTemplateEntry {
    std::string text;
    int id = 0;
    unsigned flags = 0;
    std::vector<MenuTemplateEntry> sub;
};
using MenuTemplate = std::vector<MenuTemplateEntry>;

// Registers (or replaces) the menu resource with that id, for the whole process.
void register_menu_resource(int resource_id, MenuTemplate menu);

class Menu {
public:
    struct Entry {
        std::string text;
        int id = 0;
        unsigned flags = 0;         // kMenuGrayed, kMenuDisabled, kMenuSeparator, kMenuPopup
        std::unique_ptr<Menu> sub;  // for a popup entry
        bool separator() const { return (flags & kMenuSeparator) != 0; }
        bool enabled() const { return (flags & (kMenuGrayed | kMenuDisabled | kMenuSeparator)) == 0; }
    };

    Menu() = default;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Builds the menu from the resource: false (the menu left empty) when there is no such
    // resource or the menu already holds entries.
    bool load(int resource_id);
    // Makes this an empty popup menu (false when it already holds entries).
    bool create_popup();
    // Removes every entry.
    void destroy();
    bool empty() const { return entries_.empty(); }

    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }
    // The submenu at the position, or null.
    Menu* sub_menu(int position) const;
    // The id of the entry at the position (-1 for a popup, 0 for a separator or none).
    int item_id(int position) const;
    // The text of the entry with the command (searched in submenus too), "" when none.
    std::string text_of_command(int command) const;
    // The entry with the command, anywhere in the menu, or null.
    const Entry* find_command(int command) const;

    // Relabels the entry with the command (false when none).
    bool set_text_by_command(int command, std::string text);
    // Relabels the entry at the position (false when none).
    bool set_text_by_position(int position, std::string text);
    // Enables or greys the entry with the command; answers the previous state (true: it was
    // enabled), or nothing when there is no such entry.
    std::optional<bool> enable_command(int command, bool enable);
    // Deletes the entry with the command (its submenu too); false when none.
    bool delete_command(int command);
    // Appends a command entry, a separator, or a submenu (taken over).
    void append(int command, std::string text, unsigned flags = 0);
    void append_separator();
    void append_popup(std::unique_ptr<Menu> sub, std::string text);

    // The dump's lines of the menu: one an entry, submenus indented by two blanks.
    void dump(std::string& out, const std::string& indent) const;

private:
    Entry* find(int command);
    std::vector<Entry> entries_;
};

// Track flags.
inline constexpr unsigned kTrackReturnCmd = 0x100;

// Tracks the popup menu at the screen point for the owner window. Without kTrackReturnCmd: answers
// 1 when an entry was chosen (its command then goes to the owner), 0 otherwise. With it: answers
// the chosen command or 0, and sends nothing.
int track_popup_menu(const Menu& menu, unsigned flags, Point screen, Window* owner);

}  // namespace qmxui

#pragma GCC visibility pop
