// qmxhost's windows: what the add-in's windows show (qmxhost_windows.h).
#include "qmxhost_windows.h"

#include "ui_window.h"

#include <string>

namespace qmxhost::program {

// Looks through windows for what a user could see and tidies the texts read from them. The search
// descends into owned windows, and a hidden or closed window ends it for everything it owns.
bool showsText(const qmxui::Window& window, const std::string& text) {
    if (!window.alive() || !window.visible())
        return false;
    if (window.describe().find(text) != std::string::npos)
        return true;
    for (const qmxui::Window* owned : window.owned())
        if (showsText(*owned, text))
            return true;
    return false;
}

qmxui::Window* showing(int childId) {
    for (qmxui::Window* window : qmxui::Window::stacking_order())
        if (window->visible() && window->child(childId) != nullptr)
            return window;
    return nullptr;
}

std::string plain(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    const size_t begin = out.find_first_not_of(" \t\n");
    // A text of blanks alone has no first character to start from, and substr would throw at npos.
    if (begin == std::string::npos)
        return "";
    return out.substr(begin, out.find_last_not_of(" \t\n") - begin + 1);
}

// Without three blanks in a row, find gives npos and the whole text is kept; "Goals   3" gives
// "Goals".
std::string itemLabel(const std::string& text) { return text.substr(0, text.find("   ")); }

}  // namespace qmxhost::program
