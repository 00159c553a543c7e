// The text dump of a window tree (ui_dump.h): one line a window, the content lines that each
// control writes through dump_content, then its children and owned windows. It reads the windows
// only and runs on the UI thread.
#include "ui_dump.h"

#include "ui_menu.h"

namespace qmxui {
namespace {

void dump_window(const Window& w, const std::string& indent, const DumpOptions& options, std::string& out,
                 const char* prefix) {
    out += indent;
    out += prefix;
    out += w.kind();
    out += ' ';
    out += std::to_string(w.id());
    out += ' ';
    out += quote_text(w.text());
    if (options.geometry) {
        const Rect& r = w.rect();
        out += " [" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height()) + "]";
    }
    if (!w.visible()) out += " hidden";
    if (!w.enabled()) out += " disabled";
    if (w.minimised()) out += " minimised";
    if (w.topmost()) out += " topmost";
    out += '\n';
    const std::string inner = indent + "  ";
    w.dump_content(out, inner, options);
    if (w.menu() != nullptr) {
        out += inner + "menu\n";
        w.menu()->dump(out, inner + "  ");
    }
    for (const auto& c : w.children()) dump_window(*c, inner, options, out, "");
    for (const Window* o : w.owned()) {
        if (o->alive()) dump_window(*o, inner, options, out, "owned ");
    }
}

}  // namespace

std::string quote_text(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default: out += c; break;
        }
    }
    out += '"';
    return out;
}

std::string dump(const Window& window, const DumpOptions& options) {
    std::string out;
    dump_window(window, "", options, out, "");
    return out;
}

}  // namespace qmxui
