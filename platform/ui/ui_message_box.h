// Message boxes and the responder that answers them.
//
// The system asks its user modal questions (Retry or Cancel, Yes or No, OK). Here every question
// goes to the process-wide Responder in force, which stands in for the user: a test installs a
// ScriptedResponder with the answers it wants and reads back what was asked; a run without a user
// keeps the HeadlessResponder, which writes each question to the UI log and takes the question's
// default answer. The responder also sees every top-level window that is shown, so that a
// headless run logs what a user would have read there, and it picks the entry of every popup
// menu that is tracked (ui_menu.h).
//
// Threads: a question asked on another thread while the window system runs (ui_system.h) is
// answered on the UI thread: the asking thread waits, as it would for a send. After the window
// system shut down, such a question takes its default answer (and is logged). Without a running
// window system the question is answered on the thread that asks.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

namespace qmxui {

class Window;
class Menu;
class Dialog;

enum class Buttons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Retry, Yes, No, Abort, Ignore };
enum class Icon { None, Information, Warning, Error, Question };

struct MessageBoxRequest {
    std::string caption;  // empty: the application's title
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // The answer taken when nobody is there to answer. Callers choose one that ends their loop.
    Answer default_answer = Answer::Ok;
};

const char* answer_name(Answer a);

// A save-as file dialog: the user picks the file to write.
struct SaveFileRequest {
    std::string default_extension;  // "xml": added to a chosen name without extension
    std::string initial_name;       // the proposed file name
    std::string filter;             // "xml Files (*.xml)|*.xml|All Files (*.*)|*.*||"
    unsigned options = 0;           // the platform's dialog option bits
    // The path taken when nobody is there to answer; empty: the dialog is cancelled.
    std::string default_answer;
};

// A popup menu being tracked: the menu (valid during the responder's call only), the screen
// point, and the owner's control id and text.
struct MenuRequest {
    const Menu* menu = nullptr;
    int x = 0;
    int y = 0;
    int owner_id = 0;
    std::string owner_text;
};

// Stands in for the user.
class Responder {
public:
    virtual ~Responder() = default;
    // Answers one modal question; called on the thread that asks.
    virtual Answer answer(const MessageBoxRequest& request) = 0;
    // Told whenever a top-level window is shown (also when it is shown again).
    virtual void window_shown(const Window& window) { (void)window; }
    // Told when a shown top-level window is about to be hidden or destroyed, while it still shows
    // what it showed: the last look a user gets at a window that closes between two glances.
    virtual void window_hiding(const Window& window) { (void)window; }
    // Answers a save-as file dialog: the chosen path, or nothing when the user cancels. Unless
    // overridden, the request's default answer.
    virtual std::optional<std::string> save_file(const SaveFileRequest& request);
    // Picks the command of an enabled entry of a tracked popup menu, or nothing (the menu is
    // dismissed). Unless overridden, nothing.
    virtual std::optional<int> choose_menu(const MenuRequest& request);
    // A modal dialog is shown (ui_modal.h): act on its live controls like a user and end it with
    // OK or Cancel. Unless overridden, nothing: the dialog then ends with Cancel.
    virtual void modal_dialog(Dialog& dialog) { (void)dialog; }
};

// The responder of a run without a user: logs every question, shown window and menu, takes the
// defaults (a menu: no entry).
class HeadlessResponder : public Responder {
public:
    Answer answer(const MessageBoxRequest& request) override;
    void window_shown(const Window& window) override;
    std::optional<std::string> save_file(const SaveFileRequest& request) override;
    std::optional<int> choose_menu(const MenuRequest& request) override;
    void modal_dialog(Dialog& dialog) override;
};

// A responder for tests: hands out queued answers in order (the default answer once the queue is
// empty) and records every question and every shown window. Thread-safe.
class ScriptedResponder : public Responder {
public:
    void push(Answer a);
    // Queues the answer of the next save-as dialog (nothing: cancelled).
    void push_save(std::optional<std::string> path);
    Answer answer(const MessageBoxRequest& request) override;
    void window_shown(const Window& window) override;
    std::optional<std::string> save_file(const SaveFileRequest& request) override;
    std::vector<SaveFileRequest> save_requests() const;
    // Queues the choice of the next tracked menu: the enabled entry with that text or command
    // (in submenus too), or no entry (push_menu_none). A choice that names no enabled entry picks
    // none. Once the queue is empty, menus pick none.
    void push_menu(std::string entry_text);
    void push_menu(int command);
    void push_menu_none();
    std::optional<int> choose_menu(const MenuRequest& request) override;
    // Each tracked menu: its dump (ui_menu.h) after a line "menu at x,y owner <id>".
    std::vector<std::string> menu_requests() const;
    // Queues the user's actions on the next modal dialog (run on the live dialog; they end it
    // with OK or Cancel). Once the queue is empty, dialogs are left open (and so cancelled).
    using DialogAction = std::function<void(Dialog&)>;
    void push_dialog(DialogAction action);
    void modal_dialog(Dialog& dialog) override;
    // Each modal dialog: its template id and caption on the first line, then its describe() text
    // as it was shown.
    std::vector<std::string> dialog_requests() const;

    std::vector<MessageBoxRequest> requests() const;
    // What each shown window showed: its describe() text at the moment it was shown.
    std::vector<std::string> shown() const;
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<MessageBoxRequest> requests_;
    std::deque<std::optional<std::string>> save_answers_;
    std::vector<SaveFileRequest> save_requests_;
    std::vector<std::string> shown_;
    struct MenuChoice {
        bool none = false;
        bool by_text = false;
        std::string text;
        int command = 0;
    };
    std::deque<MenuChoice> menu_choices_;
    std::vector<std::string> menu_requests_;
    std::deque<DialogAction> dialog_actions_;
    std::vector<std::string> dialog_requests_;
};

// The responder in force: the headless one unless another was installed.
Responder& responder();
// Installs a responder (not owned) for the whole process; null restores the headless one.
void set_responder(Responder* r);

// Installs a responder for the lifetime of the guard, then restores the previous one.
class ScopedResponder {
public:
    explicit ScopedResponder(Responder* r);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder* previous_;
};

// Asks the question modally on the calling thread and returns the answer.
Answer message_box(const MessageBoxRequest& request);
// Shows the save-as dialog modally on the calling thread: the chosen path, or nothing.
std::optional<std::string> save_file_dialog(const SaveFileRequest& request);

// The UI log: where the headless responder writes. Standard error unless a sink is installed
// (an empty function restores standard error).
using LogSink = std::function<void(const std::string& line)>;
void set_log_sink(LogSink sink);
void ui_log(const std::string& line);

}  // namespace qmxui

#pragma GCC visibility pop
