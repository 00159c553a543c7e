// The action script (ui_script.h): one user action a line, run against a root window as a user
// would act (clicks, checks, typing, keys, focus, combo, tab, tree, option-tree and menu verbs),
// plus dump and answer lines for the scripted responder. A failing line is recorded with its number
// and the script goes on. It runs on the UI thread; the dialogs a line opens report to the
// innermost script running on that thread.
#include "ui_script.h"

#include "ui_controls.h"
#include "ui_dump.h"
#include "ui_frame.h"
#include "ui_option_tree.h"
#include "ui_modal.h"
#include "ui_sheet.h"
#include "ui_system.h"
#include "ui_tree.h"

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace qmxui {
namespace {

// A failed line: its message (without the "line N: " prefix).
struct LineError {
    std::string message;
};

// Splits a line into words at white space. A quote opens a quoted word only at the word's start,
// so ab"c d" gives the two words ab"c and d". A quoted word may hold spaces or be empty, and text
// straight after its closing quote starts a new word.
std::vector<std::string> split_args(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string arg;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    const char e = line[i++];
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                }
                arg += c;
            }
            if (!closed) throw LineError{"unterminated quote"};
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) arg += line[i++];
        }
        out.push_back(std::move(arg));
    }
    return out;
}

// Yields one segment more than there are slashes and keeps empty ones: "a//b" gives "a", "" and
// "b", and an empty path gives one empty segment. A slash has no escape, so it cannot be part of a
// segment. Window, tree and option item paths all go through here.
std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Accepts the whole string or nothing: "12ab" parses as 12 but uses two of four characters, so it
// is refused. std::stoi throws when there are no digits or the value does not fit an int, and both
// cases end as an empty result.
std::optional<int> parse_int(const std::string& s) {
    if (s.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const int v = std::stoi(s, &used);
        if (used != s.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Resolves one path segment below a window: "=text" matches the window text exactly, anything else
// must be a numeric id. Children are searched before owned windows, so a child hides an owned
// window with the same text or id. Among equals the first found wins. Null means no match.
Window* find_step(Window& from, const std::string& segment) {
    if (!segment.empty() && segment[0] == '=') {
        const std::string text = segment.substr(1);
        for (const auto& c : from.children()) {
            if (c->alive() && c->text() == text) return c.get();
        }
        for (Window* o : from.owned()) {
            if (o->alive() && o->text() == text) return o;
        }
        return nullptr;
    }
    const std::optional<int> id = parse_int(segment);
    if (!id) return nullptr;
    if (Window* c = from.child(*id)) return c;
    for (Window* o : from.owned()) {
        if (o->alive() && o->id() == *id) return o;
    }
    return nullptr;
}

// Walks the path from the root, one find_step a segment: "12/=OK" is the window with the text OK
// inside window 12. "." stands for the root only as the whole path; as one segment among others it
// is not a number and fails. The error names the full path, not the segment that failed.
Window& find_window(Window& root, const std::string& path) {
    if (path == ".") return root;
    Window* cur = &root;
    for (const std::string& seg : split_path(path)) {
        cur = find_step(*cur, seg);
        if (cur == nullptr) throw LineError{"no window " + path};
    }
    return *cur;
}

std::string name_of(const Window& w) { return std::string(w.kind()) + " " + std::to_string(w.id()); }

// Throws the refusal when the window takes no user action.
void require_input(const Window& w) {
    if (w.accepts_input()) return;
    // Tested before visibility, so a destroyed window is reported as destroyed and not as hidden.
    if (!w.alive()) throw LineError{name_of(w) + " is destroyed"};
    // The first hidden window up to the top-level one names the refusal, else it is disabled.
    for (const Window* p = &w; p != nullptr; p = p->top_level() ? nullptr : p->parent()) {
        if (!p->visible()) throw LineError{name_of(w) + (p == &w ? " is hidden" : " is in a hidden window")};
    }
    throw LineError{name_of(w) + " is disabled"};
}

// Casts to the control class a verb needs and fails the line otherwise. Being a dynamic_cast, it
// also accepts classes derived from T. The result refers to the same window, so it lives as long
// as w does.
template <typename T>
T& require_kind(Window& w, const char* what) {
    T* t = dynamic_cast<T*>(&w);
    if (t == nullptr) throw LineError{name_of(w) + " is not a " + what};
    return *t;
}

// The count includes the verb itself: "pump" has 1 word, "tab 5 2" has 3. Verbs call this before
// they index into the arguments.
void need(const std::vector<std::string>& args, std::size_t n, const char* usage) {
    if (args.size() != n) throw LineError{std::string("usage: ") + usage};
}

// The answers that are a single word. "save", "menu" and "dialog" are absent because they need
// further words and are handled elsewhere.
const std::map<std::string, Answer>& answers() {
    static const std::map<std::string, Answer> m = {
        {"ok", Answer::Ok},       {"cancel", Answer::Cancel}, {"yes", Answer::Yes},       {"no", Answer::No},
        {"retry", Answer::Retry}, {"abort", Answer::Abort},   {"ignore", Answer::Ignore},
    };
    return m;
}

// What the actions on a dialog write, gathered until the script running when the dialog showed
// takes it (the dialog opens inside one of its lines).
struct DialogSink {
    std::string output;
    std::vector<std::string> errors;
};

// The sinks of the scripts running on this thread, innermost last.
thread_local std::vector<DialogSink*> t_sinks;

// Runs the lines of one script against one root window. While it lives, its sink is on the
// thread's stack, where dialog actions find it. Runners must end in the reverse order of their
// creation, because the destructor pops the last entry without checking whose it is.
class Runner {
public:
    Runner(Window& root, ScriptedResponder& responder, const ScriptOptions& options, ScriptResult& result)
        : root_(root), responder_(responder), options_(options), result_(result) {
        t_sinks.push_back(&sink_);
    }
    ~Runner() { t_sinks.pop_back(); }
    // A copy would not push a sink of its own, yet its destructor would pop one, and t_sinks holds
    // the address of this object's sink_.
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Needs at least one word; run_script filters empty lines out first. Exact names are looked up
    // before the two prefix families, so a verb added to the table under such a prefix would take
    // precedence. Failures leave as LineError for run_script to record.
    void run_line(const std::vector<std::string>& a) {
        const std::string& verb = a[0];
        const auto& table = verbs();
        if (const auto found = table.find(verb); found != table.end()) {
            (this->*found->second)(a);
        } else if (verb.rfind("option-", 0) == 0) {
            option_action(a);
        } else if (verb.rfind("tree-", 0) == 0) {
            tree_action(a);
        } else {
            throw LineError{"unknown verb \"" + verb + "\""};
        }
    }

    // Queues the lines as the actions on the next modal dialog, run with the dialog as root.
    void queue_dialog(std::string text) {
        // The callback captures the responder and the format function by value, not this Runner:
        // with a responder supplied by the caller, a queued dialog may show after this script has
        // ended.
        ScriptedResponder* responder = &responder_;
        auto (*format)(std::uintptr_t) = options_.format_data;
        responder_.push_dialog([text = std::move(text), responder, format](Dialog& dialog) {
            // Chosen when the dialog shows, before the nested run_script pushes a sink of its own,
            // so the text goes to the script that is running around the dialog. With no script
            // running, errors go to the log and the output is dropped.
            DialogSink* sink = t_sinks.empty() ? nullptr : t_sinks.back();
            ScriptOptions inner;
            // The nested script shares this responder, so answers it queues serve the dialogs it
            // opens itself. As the pointer is not null, run_script installs no responder of its
            // own.
            inner.responder = responder;
            inner.format_data = format;
            const ScriptResult r = run_script(dialog, text, inner);
            for (const std::string& e : r.errors) {
                const std::string line = "in dialog " + std::to_string(dialog.template_id()) + ": " + e;
                if (sink != nullptr)
                    sink->errors.push_back(line);
                else
                    ui_log(line);
            }
            if (sink != nullptr) sink->output += r.output;
        });
    }

    // Moves what the dialog actions wrote into the result.
    void drain(int line) {
        // Both parts of the sink are cleared after the move; otherwise the next drain would report
        // them again under a later line number.
        result_.output += sink_.output;
        sink_.output.clear();
        for (const std::string& e : sink_.errors) result_.errors.push_back("line " + std::to_string(line) + ": " + e);
        sink_.errors.clear();
    }

private:
    static int number(const std::string& s) {
        const std::optional<int> v = parse_int(s);
        if (!v) throw LineError{"not a number: " + s};
        return *v;
    }

    using Args = std::vector<std::string>;
    using Verb = void (Runner::*)(const Args&);

    // The verbs by name; the "option-" and "tree-" families are dispatched by their prefix.
    static const std::map<std::string, Verb, std::less<>>& verbs() {
        // close, minimise and restore share one method, which looks at the verb again to pick its
        // command.
        static const std::map<std::string, Verb, std::less<>> table = {
            {"click", &Runner::click}, {"check", &Runner::check}, {"focus", &Runner::focus},
            {"key", &Runner::key}, {"choose", &Runner::choose}, {"dropdown", &Runner::dropdown},
            {"command", &Runner::command}, {"select", &Runner::select}, {"menu", &Runner::menu},
            {"tab", &Runner::tab}, {"type", &Runner::type}, {"close", &Runner::system_command},
            {"minimise", &Runner::system_command}, {"restore", &Runner::system_command},
            {"resize", &Runner::resize}, {"dialog-key", &Runner::dialog_key}, {"answer", &Runner::answer},
            {"pump", &Runner::pump_verb}, {"advance", &Runner::advance_verb}, {"dump", &Runner::dump_verb},
        };
        return table;
    }

    // The window a verb acts on as the user: the line has n words, the second names the window,
    // and the window takes user input.
    Window& input_window(const Args& a, std::size_t n, const char* usage) {
        // The word count comes first, since a[1] is read right after it. Finding the window comes
        // before the input test, so a wrong path and a refused window give different errors.
        need(a, n, usage);
        Window& w = find_window(root_, a[1]);
        require_input(w);
        return w;
    }

    void click(const Args& a) {
        Window& w = input_window(a, 2, "click <window>");
        Window* parent = w.parent();
        // A button outside a dialog is clicked directly, while a control whose parent is a dialog
        // goes through that dialog by its id. A button without a parent also lands here, because
        // dynamic_cast of a null pointer gives null.
        if (auto* b = dynamic_cast<Button*>(&w); b != nullptr && dynamic_cast<Dialog*>(parent) == nullptr) {
            if (!b->click()) throw LineError{name_of(w) + " did not take the click"};
        } else if (auto* d = dynamic_cast<Dialog*>(parent)) {
            d->click(w.id());
        } else if (parent != nullptr) {
            // Any other control takes the focus, then its parent receives the control's id as a
            // command.
            w.set_focus();
            parent->command(w.id());
        } else {
            throw LineError{name_of(w) + " has no parent to press it in"};
        }
    }

    void check(const Args& a) {
        Window& w = input_window(a, 3, "check <window> on|off");
        CheckBox& box = require_kind<CheckBox>(w, "check box");
        if (a[2] != "on" && a[2] != "off") throw LineError{"usage: check <window> on|off"};
        // Clicks only when the state differs, so "check 5 on" on a checked box succeeds without a
        // click and without its side effects. As in click, a box inside a dialog is clicked
        // through the dialog.
        if (box.checked() != (a[2] == "on")) {
            auto* d = dynamic_cast<Dialog*>(box.parent());
            if (!(d != nullptr ? d->click(box.id()) : box.click()))
                throw LineError{name_of(w) + " did not take the click"};
        }
    }

    void focus(const Args& a) { input_window(a, 2, "focus <window>").set_focus(); }

    void key(const Args& a) {
        Window& w = input_window(a, 3, "key <window> return");
        if (a[2] != "return") throw LineError{"unknown key \"" + a[2] + "\""};
        if (!require_kind<Edit>(w, "edit").press_key(kVkReturn))
            throw LineError{name_of(w) + " did not get the focus"};
    }

    void choose(const Args& a) {
        Window& w = input_window(a, 3, "choose <window> <text|#index>");
        ComboBox& box = require_kind<ComboBox>(w, "combo box");
        int index = -1;
        // "#2" means index 2, so an entry whose text is itself "#2" has to be chosen by its index.
        // A single "#" is still looked up as text. Of several equal texts the first is taken.
        if (a[2].size() > 1 && a[2][0] == '#') {
            index = number(a[2].substr(1));
        } else {
            for (int i = 0; i < box.count() && index < 0; ++i)
                if (box.item(i) == a[2]) index = i;
        }
        // Catches both a text that was not found (index still -1) and a given index out of range,
        // such as "#-1" or one equal to the count.
        if (index < 0 || index >= box.count()) throw LineError{"no entry \"" + a[2] + "\" in " + name_of(w)};
        if (!box.choose(index)) throw LineError{name_of(w) + " did not get the focus"};
    }

    void dropdown(const Args& a) {
        Window& w = input_window(a, 2, "dropdown <window>");
        if (!require_kind<ComboBox>(w, "combo box").drop_down())
            throw LineError{name_of(w) + " did not get the focus"};
    }

    void command(const Args& a) {
        Window& w = input_window(a, 3, "command <window> <id>");
        // The command goes to the named window itself, whereas click sends a control's id to the
        // parent.
        w.command(number(a[2]));
    }

    void select(const Args& a) {
        Window& w = input_window(a, 3, "select <window> <row>");
        const int row = number(a[2]);
        bool done = false;
        // The two list classes have different calls for picking a row; whether the row exists is
        // left to the control, whose false result becomes the "no row" error.
        if (auto* lb = dynamic_cast<ListBox*>(&w)) {
            done = lb->select(row);
        } else if (auto* lc = dynamic_cast<ListControl*>(&w)) {
            done = lc->click(row);
        } else {
            throw LineError{name_of(w) + " is not a list"};
        }
        if (!done) throw LineError{"no row " + a[2] + " in " + name_of(w)};
    }

    void menu(const Args& a) {
        need(a, 3, "menu <frame> <command id|label|Menu/Entry>");
        Window& w = find_window(root_, a[1]);
        FrameWindow& frame = require_kind<FrameWindow>(w, "frame");
        require_input(frame);
        // A word that parses completely as a number is taken as a command id, so an entry labelled
        // only with digits cannot be reached by its label.
        const std::optional<int> id = parse_int(a[2]);
        if (!(id ? frame.choose_menu(*id) : frame.choose_menu(a[2])))
            throw LineError{"no enabled menu entry \"" + a[2] + "\" in " + name_of(w)};
    }

    void tab(const Args& a) {
        need(a, 3, "tab <sheet> <index>");
        Window& w = find_window(root_, a[1]);
        PropertySheet& sheet = require_kind<PropertySheet>(w, "sheet");
        TabControl* tabs = sheet.tab_control();
        if (tabs == nullptr) throw LineError{name_of(w) + " has no tabs"};
        // The line names the sheet, but the input test is made on its tab control, since that is
        // what gets clicked. The null test above has to come first.
        require_input(*tabs);
        if (!tabs->click_tab(number(a[2]))) throw LineError{"no tab " + a[2] + " in " + name_of(w)};
    }

    void type(const Args& a) {
        Window& w = input_window(a, 3, "type <window> <text>");
        bool typed = false;
        // The combo box is tried first; whatever else is not an edit is refused by require_kind,
        // whose message names both kinds.
        if (auto* box = dynamic_cast<ComboBox*>(&w)) {
            typed = box->type(a[2]);
        } else {
            typed = require_kind<Edit>(w, "edit or combo box").type(a[2]);
        }
        if (!typed) throw LineError{name_of(w) + " takes no typing (read-only, or it did not get the focus)"};
    }

    // close, minimise and restore: the window menu's commands.
    void system_command(const Args& a) {
        Window& w = input_window(a, 2, "close|minimise|restore <window>");
        const std::string& verb = a[0];
        // Whatever is neither close nor minimise becomes restore. This relies on the verb table
        // sending just those three here; a new verb needs its own case.
        w.system_command(verb == "close" ? kScClose : verb == "minimise" ? kScMinimize : kScRestore);
    }

    void resize(const Args& a) {
        Window& w = input_window(a, 4, "resize <window> <cx> <cy>");
        w.resize(number(a[2]), number(a[3]));
    }

    void dialog_key(const Args& a) {
        need(a, 3, "dialog-key <dialog> return|escape");
        Window& w = find_window(root_, a[1]);
        ModalDialog& d = require_kind<ModalDialog>(w, "modal dialog");
        require_input(d);
        if (a[2] == "return") {
            d.press_return();
        } else if (a[2] == "escape") {
            d.press_escape();
        } else {
            throw LineError{"unknown key \"" + a[2] + "\""};
        }
    }

    void pump_verb(const Args& a) {
        need(a, 1, "pump");
        // Without a running window system the line does nothing and still succeeds.
        if (window_system_running()) pump();
    }

    void advance_verb(const Args& a) {
        need(a, 2, "advance <ms>");
        advance(number(a[1]));
    }

    void tree_action(const std::vector<std::string>& a) {
        const std::string& verb = a[0];
        need(a, 3, "tree-<action> <window> <item path>");
        Window& w = find_window(root_, a[1]);
        TreeControl& tree = require_kind<TreeControl>(w, "tree");
        require_input(tree);
        // The item is looked up before the verb is examined, so an unknown "tree-" verb with a bad
        // path reports the missing item. No action below is reached with a null item.
        const TreeItem item = tree.find_path(split_path(a[2]));
        if (item == nullptr) throw LineError{"no tree item \"" + a[2] + "\" in " + name_of(w)};
        if (verb == "tree-select") {
            tree.click(item);
        } else if (verb == "tree-dblclick") {
            tree.double_click(item);
        } else if (verb == "tree-rclick") {
            tree.right_click(item);
        } else if (verb == "tree-expand") {
            tree.expand(item, Expand::Expand);
        } else if (verb == "tree-collapse") {
            tree.expand(item, Expand::Collapse);
        } else {
            throw LineError{"unknown verb \"" + verb + "\""};
        }
    }

    // The option tree's verbs: items by the path of their labels ("-" for empty space).
    void option_action(const std::vector<std::string>& a) {
        const std::string& verb = a[0];
        if (a.size() < 2) throw LineError{"usage: " + verb + " <window> ..."};
        Window& w = find_window(root_, a[1]);
        COptionTree* tree = COptionTree::FromWindow(&w);
        if (tree == nullptr) throw LineError{name_of(w) + " is not an option tree"};
        require_input(w);
        // Commit acts on the tree and names no item, so it is handled before the word count and
        // the item lookup that the other verbs share.
        if (verb == "option-commit") {
            need(a, 2, "option-commit <window>");
            tree->PressReturn();
            return;
        }
        const std::size_t n = verb == "option-type" ? 4 : 3;
        need(a, n, "option-<toggle|select|rclick> <window> <item path> / option-type <window> <item path> <text>");
        COptionTreeItem* item = nullptr;
        // Only for option-rclick does "-" leave item null, which stands for empty space in
        // RightClick. For the other verbs "-" is looked up like any label, so they are not called
        // with a null item.
        if (!(verb == "option-rclick" && a[2] == "-")) {
            item = tree->FindPath(split_path(a[2]));
            if (item == nullptr) throw LineError{"no option item \"" + a[2] + "\" in " + name_of(w)};
        }
        bool done = false;
        if (verb == "option-toggle") {
            done = tree->ToggleCheck(item);
        } else if (verb == "option-type") {
            done = tree->TypeText(item, a[3]);
        } else if (verb == "option-select") {
            done = tree->Click(item);
        } else if (verb == "option-rclick") {
            done = tree->RightClick(item);
        } else {
            throw LineError{"unknown verb \"" + verb + "\""};
        }
        // substr(7) drops the "option-" prefix, so option-toggle is reported as "refuses toggle".
        // run_line sends only verbs with that prefix here, which keeps the offset within the
        // string.
        if (!done) throw LineError{"option item \"" + a[2] + "\" refuses " + verb.substr(7)};
    }

    void answer(const std::vector<std::string>& a) {
        // Two words queue a plain answer. The "answer dialog" forms do not arrive from run_script,
        // which takes them itself because a block spans several lines.
        if (a.size() == 2) {
            auto it = answers().find(a[1]);
            if (it == answers().end()) throw LineError{"unknown answer \"" + a[1] + "\""};
            responder_.push(it->second);
            return;
        }
        need(a, 3, "answer <answer> | answer save <path>|cancel | answer menu <entry>|#<id>|none");
        if (a[1] == "save") {
            // "cancel" is a reserved word here and queues an empty optional, so a file path
            // spelled exactly like that cannot be given.
            if (a[2] == "cancel") {
                responder_.push_save(std::nullopt);
            } else {
                responder_.push_save(a[2]);
            }
        } else if (a[1] == "menu") {
            if (a[2] == "none") {
                responder_.push_menu_none();
            } else if (a[2].size() > 1 && a[2][0] == '#') {
                // "#12" queues the menu id 12 as a number; other words, including a single "#",
                // are queued as entry text, except the reserved "none".
                responder_.push_menu(number(a[2].substr(1)));
            } else {
                responder_.push_menu(a[2]);
            }
        } else {
            throw LineError{"unknown answer \"" + a[1] + "\""};
        }
    }

    // "nogeom" is accepted in any position, so "dump nogeom" dumps the root, while a window path
    // counts only as the first argument. There is no input test, so hidden and disabled windows
    // can be dumped too.
    void dump_verb(const std::vector<std::string>& a) {
        DumpOptions opts;
        opts.format_data = options_.format_data;
        Window* w = &root_;
        for (std::size_t i = 1; i < a.size(); ++i) {
            if (a[i] == "nogeom") {
                opts.geometry = false;
            } else if (i == 1) {
                w = &find_window(root_, a[i]);
            } else {
                throw LineError{"usage: dump [<window>] [nogeom]"};
            }
        }
        result_.output += dump(*w, opts);
    }

    Window& root_;
    ScriptedResponder& responder_;
    // Held by reference, like the root, the responder and the result, so all four must outlive the
    // Runner. In run_script they do.
    const ScriptOptions& options_;
    ScriptResult& result_;
    DialogSink sink_;
};

}  // namespace

// Runs the script line by line and returns the collected output and errors. Only LineError is
// caught; any other exception from a control or a handler ends the whole run and reaches the
// caller.
ScriptResult run_script(Window& root, const std::string& script, const ScriptOptions& options) {
    ScriptResult result;
    // The order of these locals matters. They are destroyed in reverse, so the Runner pops its
    // sink first, then the guard goes, and the responder it points to goes after it.
    ScriptedResponder own;
    ScriptedResponder& responder = options.responder != nullptr ? *options.responder : own;
    std::optional<ScopedResponder> guard;
    if (options.responder == nullptr) guard.emplace(&own);
    Runner runner(root, responder, options, result);
    std::istringstream in(script);
    std::string line;
    int number = 0;
    // The lines of an "answer dialog" block being gathered (nested blocks stay inside it).
    std::optional<std::string> block;
    int block_line = 0;
    int depth = 0;
    while (std::getline(in, line)) {
        ++number;
        // std::getline splits at "\n", so a script with CRLF line ends would otherwise keep a "\r"
        // on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            const std::vector<std::string> args = split_args(line);
            // Exactly two words open a block. The one-line form has more words and needs no "end",
            // so it must not raise the depth inside a block.
            const bool opens = args.size() == 2 && args[0] == "answer" && args[1] == "dialog";
            const bool closes = args.size() == 1 && args[0] == "end";
            if (block) {
                // An "end" at depth 0 closes the block being gathered. With one block nested in
                // another, the first "end" lowers depth from 1 to 0 and stays in the text, and the
                // second queues it all.
                if (closes && depth == 0) {
                    runner.queue_dialog(std::move(*block));
                    block.reset();
                    continue;
                }
                // The raw line is kept, not its split words, because the nested script splits it
                // again and needs the quotes. Blank and comment lines are kept as well, so line
                // numbers inside the block stay right.
                if (opens) ++depth;
                if (closes) --depth;
                *block += line + "\n";
                continue;
            }
            if (args.empty() || args[0][0] == '#') continue;
            if (args.size() > 2 && args[0] == "answer" && args[1] == "dialog") {
                // The one-line form: each further argument is a line.
                std::string text;
                // The quoting was undone once by split_args and will be undone again in the nested
                // script, so inner quotes need escaping: answer dialog "type 5 \"a b\"" "click 1"
                // queues two lines.
                for (std::size_t i = 2; i < args.size(); ++i) text += args[i] + "\n";
                runner.queue_dialog(std::move(text));
                runner.drain(number);
                continue;
            }
            if (opens) {
                block.emplace();
                block_line = number;
                depth = 0;
                continue;
            }
            if (closes) throw LineError{"\"end\" without \"answer dialog\""};
            runner.run_line(args);
        } catch (const LineError& e) {
            result.errors.push_back("line " + std::to_string(number) + ": " + e.message);
        }
        // Placed after the catch, so a failing line still hands over what its dialogs wrote, with
        // its own error listed first.
        runner.drain(number);
    }
    // The error points to the opening line, not the end of the script. The lines gathered so far
    // are dropped and not queued.
    if (block) result.errors.push_back("line " + std::to_string(block_line) + ": \"answer dialog\" without \"end\"");
    return result;
}

}  // namespace qmxui
