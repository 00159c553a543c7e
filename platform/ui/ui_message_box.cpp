// Message boxes, save-as dialogs and popup menus answered by a responder (ui_message_box.h): the
// headless and the scripted responder, the process-wide responder pointer, and the UI log with its
// sink. A box asked on a worker thread is sent to the UI thread and answered there; the responder
// is owned by whoever installs it.
#include "ui_message_box.h"

#include "ui_menu.h"
#include "ui_system.h"
#include "ui_window.h"

#include <atomic>
#include <cstdio>

namespace qmxui {
namespace {

// Routes each question to the responder in force and supplies two of them: one logs and takes
// defaults, the other replays queued answers and records what it was asked. message_box and
// save_file_dialog move the call to the UI thread when needed, while choose_menu and modal_dialog
// run on whichever thread calls them. A null responder pointer stands for the headless one. The
// scripted queues are independent of each other and share one mutex, which is released before a
// dialog action runs.
HeadlessResponder g_headless;
std::atomic<Responder*> g_responder{nullptr};

std::mutex g_log_mutex;
LogSink g_log_sink;

const char* buttons_name(Buttons b) {
    switch (b) {
        case Buttons::Ok: return "OK";
        case Buttons::OkCancel: return "OK/Cancel";
        case Buttons::RetryCancel: return "Retry/Cancel";
        case Buttons::YesNo: return "Yes/No";
        case Buttons::YesNoCancel: return "Yes/No/Cancel";
        case Buttons::AbortRetryIgnore: return "Abort/Retry/Ignore";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "?";
}

}  // namespace

const char* answer_name(Answer a) {
    switch (a) {
        case Answer::Ok: return "OK";
        case Answer::Cancel: return "Cancel";
        case Answer::Retry: return "Retry";
        case Answer::Yes: return "Yes";
        case Answer::No: return "No";
        case Answer::Abort: return "Abort";
        case Answer::Ignore: return "Ignore";
    }
    return "?";
}

Answer HeadlessResponder::answer(const MessageBoxRequest& request) {
    // The separator is left out with an empty caption: an OK box with text "Done" logs "message
    // box [OK] Done -> OK".
    ui_log("message box [" + std::string(buttons_name(request.buttons)) + "] " + request.caption +
           (request.caption.empty() ? "" : ": ") + request.text + " -> " +
           answer_name(request.default_answer));
    return request.default_answer;
}

void HeadlessResponder::window_shown(const Window& window) {
    ui_log("window shown: " + window.describe());
}

std::optional<std::string> Responder::save_file(const SaveFileRequest& request) {
    // An empty default path means that the dialog is cancelled, so it must not come back as a
    // chosen path.
    if (request.default_answer.empty()) return std::nullopt;
    return request.default_answer;
}

std::optional<std::string> HeadlessResponder::save_file(const SaveFileRequest& request) {
    ui_log("save file [" + request.initial_name + "] " + request.filter + " -> " +
           (request.default_answer.empty() ? std::string("Cancel") : request.default_answer));
    // The base class decides the answer; the log line above mirrors its rule that empty means
    // Cancel.
    return Responder::save_file(request);
}

void ScriptedResponder::push_save(std::optional<std::string> path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A queued nullopt is an explicit cancel. It differs from an empty queue, which falls back to
    // the request's default path.
    save_answers_.push_back(std::move(path));
}

std::optional<std::string> ScriptedResponder::save_file(const SaveFileRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the queue is consulted, so requests answered by default are listed too.
    save_requests_.push_back(request);
    if (save_answers_.empty()) return Responder::save_file(request);
    std::optional<std::string> path = std::move(save_answers_.front());
    save_answers_.pop_front();
    return path;
}

std::vector<SaveFileRequest> ScriptedResponder::save_requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return save_requests_;
}

void ScriptedResponder::push(Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(a);
}

Answer ScriptedResponder::answer(const MessageBoxRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Questions are recorded even when the queue is empty. A queued answer is returned as it is,
    // without a check that the box offers such a button.
    requests_.push_back(request);
    if (answers_.empty()) return request.default_answer;
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

void ScriptedResponder::window_shown(const Window& window) {
    // The text is taken before locking, so the window's code does not run under this mutex.
    std::string text = window.describe();
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(std::move(text));
}

std::vector<MessageBoxRequest> ScriptedResponder::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> ScriptedResponder::shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
}

std::size_t ScriptedResponder::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts message box answers; queued save paths, menu choices and dialog actions are not
    // included.
    return answers_.size();
}

Responder& responder() {
    // Acquire pairs with the release in set_responder, so a thread that sees the pointer also sees
    // the responder as it was set up before installation. The installer must keep it alive while
    // others may still use it.
    Responder* r = g_responder.load(std::memory_order_acquire);
    return r ? *r : g_headless;
}

void set_responder(Responder* r) { g_responder.store(r, std::memory_order_release); }

// Guards nest and must end in reverse order: ending the outer one first would drop the inner
// responder early, and the inner guard would then reinstall the outer one's responder.
ScopedResponder::ScopedResponder(Responder* r) : previous_(g_responder.load()) { set_responder(r); }
ScopedResponder::~ScopedResponder() { set_responder(previous_); }

namespace {

// Runs the question on the UI thread when another thread asks while the window system runs;
// false when it had to be answered by default because the system shut down meanwhile.
template <typename F>
bool ask_on_ui_thread(F&& ask) {
    // On the UI thread, or with no window system, there is no other thread to hand the question
    // to, so it runs in place.
    if (!window_system_running() || on_ui_thread()) {
        ask();
        return true;
    }
    // The callers' lambdas refer to local variables by reference, which relies on the asking
    // thread waiting in send.
    return send(std::forward<F>(ask));
}

}  // namespace

Answer message_box(const MessageBoxRequest& request) {
    // Preset, so that a question that could not be sent still returns the default.
    Answer a = request.default_answer;
    if (!ask_on_ui_thread([&] { a = responder().answer(request); })) {
        ui_log("message box " + request.text + " -> " + answer_name(request.default_answer) +
               " (no UI thread)");
    }
    return a;
}

std::optional<std::string> save_file_dialog(const SaveFileRequest& request) {
    // Stays empty when the question could not be sent, which the log line reports as Cancel.
    std::optional<std::string> path;
    if (!ask_on_ui_thread([&] { path = responder().save_file(request); })) {
        ui_log("save file [" + request.initial_name + "] -> Cancel (no UI thread)");
    }
    return path;
}

std::optional<int> Responder::choose_menu(const MenuRequest& request) {
    (void)request;
    return std::nullopt;
}

std::optional<int> HeadlessResponder::choose_menu(const MenuRequest& request) {
    std::string entries;
    if (request.menu != nullptr) {
        // Lists this level only: a submenu appears by its title, without its entries.
        for (const auto& e : request.menu->entries()) {
            if (e.separator()) continue;
            if (!entries.empty()) entries += ", ";
            entries += e.text;
        }
    }
    ui_log("popup menu [" + entries + "] -> none");
    return std::nullopt;
}

namespace {

// The enabled entry with the text or command, in the menu or its submenus.
std::optional<int> find_choice(const Menu& menu, bool by_text, const std::string& text, int command) {
    for (const auto& e : menu.entries()) {
        if (e.sub) {
            // A popup's own title is never a match, even when it equals the wanted text; the
            // search goes on inside it.
            if (auto found = find_choice(*e.sub, by_text, text, command)) return found;
            continue;
        }
        // Disabled entries are passed over rather than ending the search, so a later enabled entry
        // with the same text can still be chosen.
        if (e.separator() || !e.enabled()) continue;
        if (by_text ? e.text == text : e.id == command) return e.id;
    }
    return std::nullopt;
}

}  // namespace

void ScriptedResponder::push_menu(std::string entry_text) {
    std::lock_guard<std::mutex> lock(mutex_);
    menu_choices_.push_back(MenuChoice{false, true, std::move(entry_text), 0});
}

void ScriptedResponder::push_menu(int command) {
    std::lock_guard<std::mutex> lock(mutex_);
    menu_choices_.push_back(MenuChoice{false, false, {}, command});
}

void ScriptedResponder::push_menu_none() {
    std::lock_guard<std::mutex> lock(mutex_);
    menu_choices_.push_back(MenuChoice{true, false, {}, 0});
}

std::optional<int> ScriptedResponder::choose_menu(const MenuRequest& request) {
    std::string record = "menu at " + std::to_string(request.x) + "," + std::to_string(request.y) + " owner " +
                         std::to_string(request.owner_id) + "\n";
    // The dump is built before locking and written into the record at once, because the menu
    // pointer is valid only during this call.
    if (request.menu != nullptr) request.menu->dump(record, "  ");
    std::lock_guard<std::mutex> lock(mutex_);
    menu_requests_.push_back(std::move(record));
    // Without a menu the queued choice is kept for the next request.
    if (menu_choices_.empty() || request.menu == nullptr) return std::nullopt;
    const MenuChoice choice = std::move(menu_choices_.front());
    menu_choices_.pop_front();
    if (choice.none) return std::nullopt;
    // The choice has already left the queue, so one that matches nothing is used up and picks
    // none.
    return find_choice(*request.menu, choice.by_text, choice.text, choice.command);
}

std::vector<std::string> ScriptedResponder::menu_requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return menu_requests_;
}

void set_log_sink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log_sink = std::move(sink);
}

void ui_log(const std::string& line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_log_mutex);
        // The sink is called on a copy after unlocking. It may therefore call ui_log or
        // set_log_sink itself without deadlocking on this non-recursive mutex.
        sink = g_log_sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "[ui] %s\n", line.c_str());
}

}  // namespace qmxui

namespace qmxui {

void HeadlessResponder::modal_dialog(Dialog& dialog) {
    // The dialog is left open here; do_modal then ends it with Cancel.
    ui_log("modal dialog " + std::to_string(dialog.template_id()) + " \"" + dialog.text() + "\": nobody to answer");
}

void ScriptedResponder::push_dialog(DialogAction action) {
    std::lock_guard<std::mutex> lock(mutex_);
    dialog_actions_.push_back(std::move(action));
}

void ScriptedResponder::modal_dialog(Dialog& dialog) {
    DialogAction action;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dialog_requests_.push_back(std::to_string(dialog.template_id()) + " " + dialog.text() + "\n" + dialog.describe());
        // With no action queued the dialog stays open, though the request is recorded.
        if (dialog_actions_.empty()) return;
        // Taken off the queue before it runs, so a nested dialog gets the next action. An empty
        // function is used up and does nothing.
        action = std::move(dialog_actions_.front());
        dialog_actions_.pop_front();
    }
    // Outside the lock: the actions may open further dialogs and questions.
    if (action) action(dialog);
}

std::vector<std::string> ScriptedResponder::dialog_requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dialog_requests_;
}

}  // namespace qmxui
