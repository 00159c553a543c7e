// The window system of the process (ui_system.h): the queue of posted and sent calls, the timers,
// the window-handle registry, the loops that serve the queue (pump, run_until, wait_while,
// ui_sleep) and shutdown. All state sits in one System object under its mutex, leaked on purpose so
// that a worker calling post or send while the process ends finds a system that is shut down, not
// destroyed. Posts and sends come from any thread; everything else runs on the UI thread.
#include "ui_system.h"

#include "ui_internal.h"
#include "ui_message_box.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qmxui {
namespace {

struct SendState {
    bool done = false;
    bool ok = false;
};

struct Call {
    Hwnd target = 0;
    bool targeted = false;
    UiCall fn;
    std::shared_ptr<SendState> send;  // null for a posted call
};

struct Timer {
    std::int64_t period = 0;
    std::int64_t due = 0;
    bool stamped = false;  // due is set on the UI thread, the first time it serves the timer
    std::uint64_t seq = 0; // order of setting; a restart gets a new one
};

using TimerKey = std::pair<Hwnd, int>;

// All state of the window system. Leaked on purpose: workers may still call post or send while
// the process ends, and must find a system (shut down) rather than a destroyed object.
struct System {
    std::mutex m;
    std::condition_variable work_cv;  // something was queued for the UI thread
    std::condition_variable done_cv;  // a send finished or failed
    bool running = false;
    std::thread::id ui;
    std::deque<Call> sends;
    std::deque<Call> posts;
    std::map<TimerKey, Timer> timers;
    std::uint64_t timer_seq = 0;
    std::atomic<bool> instant{false};
    // The starter's clock; this library's own clock seam until a start.
    std::atomic<std::int64_t (*)()> now{nullptr};
    std::atomic<void (*)(std::int64_t)> sleep{nullptr};
    std::atomic<bool (*)(std::int64_t)> advance{nullptr};

    std::mutex reg_m;
    std::unordered_map<Hwnd, Window*> windows;
    Hwnd next_handle = 1;

    std::atomic<Hwnd> main_window{0};
    std::atomic<int> wait_depth{0};
    std::atomic<int> wait_begins{0};
    std::mutex desktop_m;
    Rect desktop = kDefaultDesktop;
    bool desktop_unreadable = false;
};

System& sys() {
    static System* s = [] {
        auto* fresh = new System;
        const detail::ClockHooks own = detail::caller_clock_hooks();
        fresh->now = own.now;
        fresh->sleep = own.sleep;
        fresh->advance = own.advance;
        return fresh;
    }();
    return *s;
}

std::int64_t now_ms() { return sys().now.load()(); }
void sleep_ms(std::int64_t ms) { sys().sleep.load()(ms); }
// Moves a manual clock on; false when the clock is not manual.
bool move_clock(std::int64_t ms) { return sys().advance.load()(ms); }
bool clock_is_manual() { return move_clock(0); }

// Runs one queued call on the UI thread and reports a send's outcome.
void run_call(Call& c) {
    bool ok = true;
    if (c.targeted && detail::lookup_window(c.target) == nullptr) ok = false;
    if (ok) {
        try {
            c.fn();
        } catch (const std::exception& e) {
            ui_log(std::string("a call on the UI thread failed: ") + e.what());
            ok = false;
        } catch (...) {
            ui_log("a call on the UI thread failed");
            ok = false;
        }
    }
    c.fn = nullptr;
    if (c.send) {
        System& s = sys();
        std::lock_guard<std::mutex> lock(s.m);
        c.send->done = true;
        c.send->ok = ok;
        s.done_cv.notify_all();
    }
}

bool take(std::deque<Call>& q, Call& out) {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.m);
    if (q.empty()) return false;
    out = std::move(q.front());
    q.pop_front();
    return true;
}

int serve_sends() {
    int n = 0;
    Call c;
    while (take(sys().sends, c)) {
        run_call(c);
        ++n;
    }
    return n;
}

// Serves the posted calls queued before this pass (and every send).
int serve_posts() {
    System& s = sys();
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock(s.m);
        count = s.posts.size();
    }
    int n = 0;
    Call c;
    for (std::size_t i = 0; i < count; ++i) {
        n += serve_sends();
        if (!take(s.posts, c)) break;
        run_call(c);
        ++n;
    }
    return n + serve_sends();
}

// Gives a due time to the timers set from other threads. Caller holds s.m.
void stamp_timers(System& s, std::int64_t now) {
    for (auto& [key, t] : s.timers) {
        if (!t.stamped) {
            t.stamped = true;
            t.due = now + t.period;
        }
    }
}

// Delivers one tick to every timer that is due now, in the order of due time, then setting.
int deliver_due_timers() {
    System& s = sys();
    const std::int64_t now = now_ms();
    struct Due {
        std::int64_t due;
        std::uint64_t seq;
        TimerKey key;
    };
    std::vector<Due> due;
    {
        std::lock_guard<std::mutex> lock(s.m);
        stamp_timers(s, now);
        for (const auto& [key, t] : s.timers) {
            if (t.due <= now) due.push_back({t.due, t.seq, key});
        }
    }
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    int n = 0;
    for (const Due& d : due) {
        {
            std::lock_guard<std::mutex> lock(s.m);
            auto it = s.timers.find(d.key);
            // Killed or restarted by an earlier tick of this pass.
            if (it == s.timers.end() || it->second.seq != d.seq) continue;
            it->second.due = now + it->second.period;
        }
        Window* w = detail::lookup_window(d.key.first);
        if (w == nullptr) {
            kill_timer(d.key.first, d.key.second);
            continue;
        }
        w->timer_tick(d.key.second);
        ++n;
    }
    return n;
}

// The earliest due time of a timer, or -1 when there is none.
std::int64_t next_due() {
    System& s = sys();
    const std::int64_t now = now_ms();
    std::lock_guard<std::mutex> lock(s.m);
    stamp_timers(s, now);
    std::int64_t best = -1;
    for (const auto& [key, t] : s.timers) {
        if (best < 0 || t.due < best) best = t.due;
    }
    return best;
}

// The UI thread has nothing to do: waits briefly (real time) for queued work. In instant mode,
// when nothing arrived, the manual clock jumps to the next due timer, at most to `limit`
// (-1: no limit).
void idle(std::int64_t limit) {
    System& s = sys();
    {
        std::unique_lock<std::mutex> lock(s.m);
        if (s.work_cv.wait_for(lock, std::chrono::milliseconds(1),
                               [&] { return !s.sends.empty() || !s.posts.empty(); }))
            return;
    }
    if (!s.instant.load() || !clock_is_manual()) return;
    const std::int64_t now = now_ms();
    std::int64_t to = next_due();
    if (limit >= 0 && (to < 0 || to > limit)) to = limit;
    if (to > now) move_clock(to - now);
}

}  // namespace

namespace detail {

Hwnd register_window(Window* w) {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.reg_m);
    const Hwnd h = s.next_handle++;
    s.windows[h] = w;
    return h;
}

void unregister_window(Hwnd h) {
    System& s = sys();
    {
        std::lock_guard<std::mutex> lock(s.reg_m);
        s.windows.erase(h);
    }
    std::lock_guard<std::mutex> lock(s.m);
    for (auto it = s.timers.begin(); it != s.timers.end();) {
        it = it->first.first == h ? s.timers.erase(it) : std::next(it);
    }
}

Window* lookup_window(Hwnd h) {
    if (h == 0) return nullptr;
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.reg_m);
    auto it = s.windows.find(h);
    return it == s.windows.end() ? nullptr : it->second;
}

}  // namespace detail

namespace {
// Lock-free, so that a signal handler may set it.
std::atomic<bool> g_application_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void request_application_stop(bool requested) { g_application_stop.store(requested); }

bool application_stop_requested() { return g_application_stop.load(); }

void start_window_system(const detail::ClockHooks& clock) {
    System& s = sys();
    g_application_stop.store(false);
    s.now = clock.now;
    s.sleep = clock.sleep;
    s.advance = clock.advance;
    {
        std::lock_guard<std::mutex> lock(s.m);
        s.running = true;
        s.ui = std::this_thread::get_id();
    }
    s.instant = false;
    s.main_window = 0;
    s.wait_depth = 0;
    s.wait_begins = 0;
    std::lock_guard<std::mutex> lock(s.desktop_m);
    s.desktop = kDefaultDesktop;
    s.desktop_unreadable = false;
}

void shutdown_window_system() {
    System& s = sys();
    std::deque<Call> failed;
    std::deque<Call> dropped;
    {
        std::lock_guard<std::mutex> lock(s.m);
        s.running = false;
        s.ui = std::thread::id();
        failed.swap(s.sends);
        dropped.swap(s.posts);
        s.timers.clear();
        for (Call& c : failed) {
            c.send->done = true;
            c.send->ok = false;
        }
        s.done_cv.notify_all();
    }
    for (std::size_t i = 0; i < failed.size(); ++i) ui_log("send failed: the window system shut down");
    for (std::size_t i = 0; i < dropped.size(); ++i) ui_log("post dropped: the window system shut down");
}

bool window_system_running() {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.m);
    return s.running;
}

bool on_ui_thread() {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.m);
    return s.running && s.ui == std::this_thread::get_id();
}

namespace {

bool post_call(Hwnd target, bool targeted, UiCall call) {
    System& s = sys();
    {
        std::lock_guard<std::mutex> lock(s.m);
        if (s.running) {
            s.posts.push_back(Call{target, targeted, std::move(call), nullptr});
            s.work_cv.notify_all();
            return true;
        }
    }
    ui_log("post refused: the window system is not running");
    return false;
}

bool send_call(Hwnd target, bool targeted, UiCall call) {
    System& s = sys();
    std::unique_lock<std::mutex> lock(s.m);
    if (!s.running) {
        lock.unlock();
        ui_log("send failed: the window system is not running");
        return false;
    }
    if (s.ui == std::this_thread::get_id()) {
        lock.unlock();
        if (targeted && detail::lookup_window(target) == nullptr) return false;
        call();
        return true;
    }
    auto state = std::make_shared<SendState>();
    s.sends.push_back(Call{target, targeted, std::move(call), state});
    s.work_cv.notify_all();
    s.done_cv.wait(lock, [&] { return state->done; });
    return state->ok;
}

}  // namespace

bool post(UiCall call) { return post_call(0, false, std::move(call)); }
bool post(Hwnd window, UiCall call) { return post_call(window, true, std::move(call)); }
bool send(UiCall call) { return send_call(0, false, std::move(call)); }
bool send(Hwnd window, UiCall call) { return send_call(window, true, std::move(call)); }

int pending_sends() {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.m);
    return static_cast<int>(s.sends.size());
}

int pump() {
    int total = 0;
    for (;;) {
        int n = serve_posts();
        n += deliver_due_timers();
        n += serve_sends();
        if (n == 0) return total;
        total += n;
    }
}

bool run_until(const std::function<bool()>& done, std::int64_t limit_ms) {
    const std::int64_t limit = std::max<std::int64_t>(limit_ms, 0);
    const std::int64_t deadline = now_ms() + limit;
    // A manual clock moves only in instant mode (or when a test moves it): while it stands, the
    // limit is counted in real time too, so that a wait that can never end still ends, and a
    // worker that ends the wait meanwhile is still served.
    constexpr std::int64_t kLongestRealWait = std::int64_t{1} << 40;
    const auto real_deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min(limit, kLongestRealWait));
    for (;;) {
        pump();
        if (done()) return true;
        if (now_ms() >= deadline) return false;
        if (!sys().instant.load() && clock_is_manual() && std::chrono::steady_clock::now() >= real_deadline) {
            ui_log("run_until: the limit of " + std::to_string(limit) +
                   " ms passed in real time; the manual clock stood still (not in instant mode)");
            return false;
        }
        idle(deadline);
    }
}

void wait_while(const std::function<bool()>& busy) {
    if (!on_ui_thread()) {
        while (busy()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        return;
    }
    for (;;) {
        pump();
        if (!busy()) return;
        idle(-1);
    }
}

bool wait_while(const std::function<bool()>& busy, std::int64_t limit_ms) {
    if (on_ui_thread()) return run_until([&busy] { return !busy(); }, limit_ms);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(limit_ms, 0));
    while (busy()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void ui_sleep(std::int64_t ms) {
    if (!on_ui_thread()) {
        sleep_ms(ms);
        return;
    }
    // Sleeps in slices through the clock seam and serves the sends between them.
    constexpr std::int64_t kSlice = 10;
    const std::int64_t deadline = now_ms() + ms;
    for (;;) {
        serve_sends();
        const std::int64_t rest = deadline - now_ms();
        if (rest <= 0) break;
        sleep_ms(std::min(rest, kSlice));
    }
    serve_sends();
}

int set_timer(Hwnd window, int timer_id, std::int64_t ms) {
    if (timer_id == 0 || ms < 0 || detail::lookup_window(window) == nullptr) return 0;
    const bool ui = on_ui_thread();
    const std::int64_t now = ui ? now_ms() : 0;
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.m);
    Timer& t = s.timers[TimerKey(window, timer_id)];
    t.period = std::max<std::int64_t>(ms, 1);
    t.seq = ++s.timer_seq;
    // From another thread the UI thread stamps the due time: only the UI thread reads the clock.
    t.stamped = ui;
    t.due = now + t.period;
    s.work_cv.notify_all();
    return timer_id;
}

bool kill_timer(Hwnd window, int timer_id) {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.m);
    return s.timers.erase(TimerKey(window, timer_id)) > 0;
}

bool has_timer(Hwnd window, int timer_id) {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.m);
    return s.timers.count(TimerKey(window, timer_id)) > 0;
}

void set_instant(bool on) { sys().instant = on; }

void advance(std::int64_t ms) {
    pump();
    if (!clock_is_manual()) {
        ui_log("advance: no manual clock installed");
        return;
    }
    const std::int64_t target = now_ms() + std::max<std::int64_t>(ms, 0);
    for (;;) {
        const std::int64_t due = next_due();
        if (due < 0 || due > target) break;
        const std::int64_t now = now_ms();
        if (due > now) move_clock(due - now);
        pump();
    }
    const std::int64_t now = now_ms();
    if (target > now) move_clock(target - now);
    pump();
}

void set_thread_main_window(Window* w) { sys().main_window = w != nullptr ? w->handle() : 0; }
Window* thread_main_window() { return detail::lookup_window(sys().main_window.load()); }

void begin_wait_cursor() {
    ++sys().wait_depth;
    ++sys().wait_begins;
}

void end_wait_cursor() {
    int d = sys().wait_depth.load();
    while (d > 0 && !sys().wait_depth.compare_exchange_weak(d, d - 1)) {
    }
}

int wait_cursor_depth() { return sys().wait_depth.load(); }
int wait_cursor_begins() { return sys().wait_begins.load(); }

void set_desktop_rect(const Rect& r) {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.desktop_m);
    s.desktop = r;
}

void set_desktop_unreadable(bool on) {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.desktop_m);
    s.desktop_unreadable = on;
}

bool desktop_rect(Rect* out) {
    System& s = sys();
    std::lock_guard<std::mutex> lock(s.desktop_m);
    if (s.desktop_unreadable) return false;
    if (out != nullptr) *out = s.desktop;
    return true;
}

}  // namespace qmxui
