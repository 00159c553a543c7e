// Menu resources as code and the Menu operations (ui_menu.h). The resource registry is
// process-wide, guarded by a mutex and never destroyed (menus may be loaded while static objects
// are torn down); a menu owns its entries and its sub-menus. track_popup_menu hands the popup to
// the responder.
#include "ui_menu.h"

#include "ui_dump.h"
#include "ui_message_box.h"
#include "ui_system.h"

#include <map>
#include <mutex>

namespace qmxui {
namespace {

// Turns registered templates into menus, edits them by command or position, and runs popup menus.
// A template is copied out of the shared map under the mutex and built afterwards without it, so
// menus never share entries with the registry. Searches by command descend into submenus in entry
// order and take the first match. track_popup_menu looks the responder's answer up again in the
// same menu before it returns, posts or runs the command.
std::mutex g_resources_mutex;
// Created at the first call, so static initialisers elsewhere can register at any time. Callers
// hold g_resources_mutex for as long as they use the reference.
std::map<int, MenuTemplate>& resources() {
    static auto* r = new std::map<int, MenuTemplate>;
    return *r;
}

void build(Menu& menu, const std::vector<MenuTemplateEntry>& entries) {
    for (const MenuTemplateEntry& e : entries) {
        // The separator flag wins: text, id and sub entries of such a template entry are dropped.
        if ((e.flags & kMenuSeparator) != 0) {
            menu.append_separator();
        } else if (!e.sub.empty() || (e.flags & kMenuPopup) != 0) {
            // kMenuPopup without sub entries gives an empty submenu. The popup's own id is not
            // carried over.
            auto sub = std::make_unique<Menu>();
            build(*sub, e.sub);
            menu.append_popup(std::move(sub), e.text);
        } else {
            menu.append(e.id, e.text, e.flags);
        }
    }
}

}  // namespace

void register_menu_resource(int resource_id, MenuTemplate menu) {
    std::lock_guard<std::mutex> lock(g_resources_mutex);
    resources()[resource_id] = std::move(menu);
}

bool Menu::load(int resource_id) {
    if (!entries_.empty()) return false;
    MenuTemplate t;
    {
        std::lock_guard<std::mutex> lock(g_resources_mutex);
        auto it = resources().find(resource_id);
        if (it == resources().end()) return false;
        // The copy lets build run after the lock is released, untouched by a later registration
        // under the same id.
        t = it->second;
    }
    build(*this, t);
    return true;
}

bool Menu::create_popup() { return entries_.empty(); }

// Submenus go with their entries, so pointers obtained from sub_menu or find_command dangle
// afterwards.
void Menu::destroy() { entries_.clear(); }

Menu* Menu::sub_menu(int position) const {
    if (position < 0 || position >= count()) return nullptr;
    return entries_[position].sub.get();
}

int Menu::item_id(int position) const {
    if (position < 0 || position >= count()) return 0;
    const Entry& e = entries_[position];
    // Popups are told apart by their submenu, before the id is looked at.
    if (e.sub) return -1;
    return e.separator() ? 0 : e.id;
}

// The cast lets both versions share one search; find itself changes nothing.
const Menu::Entry* Menu::find_command(int command) const { return const_cast<Menu*>(this)->find(command); }

// Popups and separators never match by their own id, which stays 0. The result points into a
// vector and is invalid once entries are added or deleted.
Menu::Entry* Menu::find(int command) {
    for (Entry& e : entries_) {
        if (e.sub) {
            if (Entry* found = e.sub->find(command)) return found;
        } else if (!e.separator() && e.id == command) {
            return &e;
        }
    }
    return nullptr;
}

std::string Menu::text_of_command(int command) const {
    const Entry* e = find_command(command);
    return e != nullptr ? e->text : std::string();
}

bool Menu::set_text_by_command(int command, std::string text) {
    Entry* e = find(command);
    if (e == nullptr) return false;
    e->text = std::move(text);
    return true;
}

bool Menu::set_text_by_position(int position, std::string text) {
    // Unlike the search by command, a position can also name a popup, whose title is then changed.
    if (position < 0 || position >= count() || entries_[position].separator()) return false;
    entries_[position].text = std::move(text);
    return true;
}

std::optional<bool> Menu::enable_command(int command, bool enable) {
    Entry* e = find(command);
    if (e == nullptr) return std::nullopt;
    const bool was = e->enabled();
    // Both bits are cleared first, so enabling lifts kMenuDisabled too. Disabling an entry with
    // flags 0x2 leaves 0x1 and answers false.
    e->flags &= ~(kMenuGrayed | kMenuDisabled);
    if (!enable) e->flags |= kMenuGrayed;
    return was;
}

bool Menu::delete_command(int command) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->sub) {
            if (it->sub->delete_command(command)) return true;
        } else if (!it->separator() && it->id == command) {
            // Erasing invalidates the iterator, hence the immediate return. A popup that loses its
            // last command stays as an empty submenu.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

void Menu::append(int command, std::string text, unsigned flags) {
    Entry e;
    e.text = std::move(text);
    e.id = command;
    // Other bits are masked out, so a command entry cannot pose as a separator or as a popup
    // without a submenu: 0x801 becomes 0x1.
    e.flags = flags & (kMenuGrayed | kMenuDisabled);
    entries_.push_back(std::move(e));
}

void Menu::append_separator() {
    Entry e;
    e.flags = kMenuSeparator;
    entries_.push_back(std::move(e));
}

void Menu::append_popup(std::unique_ptr<Menu> sub, std::string text) {
    Entry e;
    e.text = std::move(text);
    e.flags = kMenuPopup;
    // Every popup entry gets a submenu, even for null, because the other methods recognise popups
    // by sub.
    e.sub = sub ? std::move(sub) : std::make_unique<Menu>();
    entries_.push_back(std::move(e));
}

void Menu::dump(std::string& out, const std::string& indent) const {
    for (const Entry& e : entries_) {
        out += indent;
        if (e.separator()) {
            out += "separator\n";
            continue;
        }
        if (e.sub) {
            out += "popup " + quote_text(e.text) + "\n";
            e.sub->dump(out, indent + "  ");
            continue;
        }
        out += "item " + std::to_string(e.id) + " " + quote_text(e.text);
        if ((e.flags & kMenuGrayed) != 0) out += " greyed";
        if ((e.flags & kMenuDisabled) != 0) out += " disabled";
        out += '\n';
    }
}

int track_popup_menu(const Menu& menu, unsigned flags, Point screen, Window* owner) {
    MenuRequest request;
    request.menu = &menu;
    request.x = screen.x;
    request.y = screen.y;
    if (owner != nullptr) {
        request.owner_id = owner->id();
        request.owner_text = owner->text();
    }
    const std::optional<int> chosen = responder().choose_menu(request);
    // Only an enabled entry of this menu can be chosen.
    const Menu::Entry* entry = chosen ? menu.find_command(*chosen) : nullptr;
    // Dismissal, an unknown command and a disabled entry all end here as 0.
    if (entry == nullptr || !entry->enabled()) return 0;
    const int command = entry->id;
    if ((flags & kTrackReturnCmd) != 0) return command;
    if (owner == nullptr) return 1;
    // The menu has closed: the command arrives as a message from the queue.
    if (window_system_running()) {
        // The handle is captured instead of the pointer because the owner may be gone when the
        // queue runs; the command is then dropped.
        post(owner->handle(), [h = owner->handle(), command] {
            if (Window* w = Window::from_handle(h)) w->command(command);
        });
    } else {
        owner->command(command);
    }
    return 1;
}

}  // namespace qmxui
