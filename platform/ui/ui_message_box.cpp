#include "ui_message_box.h"

#include "ui_window.h"

#include <atomic>
#include <cstdio>

namespace qmxui {
namespace {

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
    ui_log("message box [" + std::string(buttons_name(request.buttons)) + "] " + request.caption +
           (request.caption.empty() ? "" : ": ") + request.text + " -> " +
           answer_name(request.default_answer));
    return request.default_answer;
}

void HeadlessResponder::window_shown(const Window& window) {
    ui_log("window shown: " + window.describe());
}

std::optional<std::string> Responder::save_file(const SaveFileRequest& request) {
    if (request.default_answer.empty()) return std::nullopt;
    return request.default_answer;
}

std::optional<std::string> HeadlessResponder::save_file(const SaveFileRequest& request) {
    ui_log("save file [" + request.initial_name + "] " + request.filter + " -> " +
           (request.default_answer.empty() ? std::string("Cancel") : request.default_answer));
    return Responder::save_file(request);
}

void ScriptedResponder::push_save(std::optional<std::string> path) {
    std::lock_guard<std::mutex> lock(mutex_);
    save_answers_.push_back(std::move(path));
}

std::optional<std::string> ScriptedResponder::save_file(const SaveFileRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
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
    requests_.push_back(request);
    if (answers_.empty()) return request.default_answer;
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

void ScriptedResponder::window_shown(const Window& window) {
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
    return answers_.size();
}

Responder& responder() {
    Responder* r = g_responder.load(std::memory_order_acquire);
    return r ? *r : g_headless;
}

void set_responder(Responder* r) { g_responder.store(r, std::memory_order_release); }

ScopedResponder::ScopedResponder(Responder* r) : previous_(g_responder.load()) { set_responder(r); }
ScopedResponder::~ScopedResponder() { set_responder(previous_); }

Answer message_box(const MessageBoxRequest& request) { return responder().answer(request); }

std::optional<std::string> save_file_dialog(const SaveFileRequest& request) {
    return responder().save_file(request);
}

void set_log_sink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log_sink = std::move(sink);
}

void ui_log(const std::string& line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_log_mutex);
        sink = g_log_sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "[ui] %s\n", line.c_str());
}

}  // namespace qmxui
