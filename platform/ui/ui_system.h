// The window system of the process: its UI thread, the queue of posted and sent calls, timers,
// and the process-wide states that windows read (the thread's main window, the wait cursor, the
// desktop rectangle).
//
// There is one window system per process: platform/ui is a shared library (libqmxui.so) that
// the host program and the add-in library both link, so the host's main window, the add-in's
// windows, the UI thread and the responder are one model.
//
// The UI thread is the thread that calls `start_window_system` (the host's main thread, or a
// test's thread). Every window belongs to it. Other threads reach windows only through:
//   post(call)         queue the call for the UI thread and return at once;
//   send(call)         queue it and wait until the UI thread has run it (on the UI thread: run at
//                      once). False when the call was dropped or the system is shut down.
// Both take an optional window handle: a call whose window is destroyed before it runs is
// dropped. Calls run in the order they were queued; sends go before posts.
//
// The UI thread serves the queue only where it waits, in four places:
//   pump()                 everything due now: sends, posts, due timer ticks;
//   run_until(done, ms)    serves until done() holds or the clock passed the limit (hosts, tests);
//   wait_while(busy)       the one way UI-thread code waits for another thread (a worker's end);
//   modal loops            (modal dialogs) serve as run_until does.
// A sleep on the UI thread (`ui_sleep`) goes through the clock seam and serves sends only: no
// timer ticks and no posted calls run inside it, and a worker that sends meanwhile is not left
// waiting.
//
// Timers: `set_timer(window, id, ms)` from any thread; ids are per window. A tick reaches the
// window's on_timer on the UI thread when a loop runs and the clock says it is due: one tick per
// due period, missed periods are not caught up. A timer killed inside its handler stops;
// destroying the window kills its timers.
//
// Tests: under a qmxwin::ManualClock, `advance(ms)` moves the clock from due time to due time and
// delivers the ticks in order. In instant mode (`set_instant`) an idle loop jumps the manual clock
// to the next due timer (or to its limit), yielding briefly between jumps so that other threads
// make progress; no test waits real time.
//
// Shutdown: `shutdown_window_system` (UI thread) fails the sends that are waiting (they answer
// false and are logged), drops the posted calls (each logged) and the timers; serve the queue
// first where what is queued must still happen. Later posts and sends are refused
// the same way, so no worker waits for ever. Windows stay as they are; their owners delete them.
// Stop or join the workers after the shutdown, and destroy the windows after the workers: a worker
// that still sends then gets false instead of reaching a deleted window.
#pragma once

#include <cstdint>
#include <functional>

#include "ui_window.h"
#include "win_clock.h"

// Clock. The window system reads time through the clock seam (win_clock.h) of the module that
// starts it: start_window_system is compiled into the caller, and hands the library the caller's
// clock functions. So a test's qmxwin::ScopedClock governs the UI thread's timers and sleeps.

namespace qmxui {

namespace detail {
struct ClockHooks {
    std::int64_t (*now)();
    void (*sleep)(std::int64_t ms);
    // Moves a manual clock on; false when the clock in force is not a qmxwin::ManualClock.
    bool (*advance)(std::int64_t ms);
};
// Module-local (hidden): the hooks of the caller's own clock seam.
__attribute__((visibility("hidden"))) inline ClockHooks caller_clock_hooks() {
    return ClockHooks{
        &qmxwin::clock_now_ms,
        &qmxwin::clock_sleep_ms,
        [](std::int64_t ms) {
            auto* manual = dynamic_cast<qmxwin::ManualClock*>(&qmxwin::clock());
            if (manual == nullptr) return false;
            manual->advance(ms);
            return true;
        },
    };
}
}  // namespace detail

#pragma GCC visibility push(default)

// Starts (or restarts) the window system with the calling thread as its UI thread and the given
// clock, and resets the process-wide window states (main window, wait cursor, desktop rectangle).
void start_window_system(const detail::ClockHooks& clock);
// Shuts the window system down (see above). Call it on the UI thread.
void shutdown_window_system();
// Whether the window system runs, and whether the calling thread is its UI thread.
bool window_system_running();
bool on_ui_thread();

#pragma GCC visibility pop

// Starts the window system on the calling thread with the caller's clock seam.
__attribute__((visibility("hidden"))) inline void start_window_system() {
    start_window_system(detail::caller_clock_hooks());
}

// Starts the window system for its lifetime, then shuts it down.
class __attribute__((visibility("hidden"))) WindowSystemScope {
public:
    WindowSystemScope() { start_window_system(); }
    ~WindowSystemScope() { shutdown_window_system(); }
    WindowSystemScope(const WindowSystemScope&) = delete;
    WindowSystemScope& operator=(const WindowSystemScope&) = delete;
};

#pragma GCC visibility push(default)

using UiCall = std::function<void()>;

// Queues the call for the UI thread; false (logged) when the system is not running.
bool post(UiCall call);
bool post(Hwnd window, UiCall call);
// Runs the call on the UI thread and waits for it; true when it ran. False (logged) when the
// system is not running or shuts down before the call ran; false (silently) when the window is
// gone by then.
bool send(UiCall call);
bool send(Hwnd window, UiCall call);

// How many sends wait to be served (for tests that must know a worker's send has arrived).
int pending_sends();

// UI thread: serves everything due now (sends, posts, due ticks), and again while the serving
// queued more. Returns the number of calls and ticks served.
int pump();
// UI thread: serves until done() holds (true) or the clock reaches now + limit_ms (false). Under a
// manual clock outside instant mode the clock stands still, so the limit is also counted in real
// time: when it passes there, the wait ends with false and a line in the UI log.
bool run_until(const std::function<bool()>& done, std::int64_t limit_ms);
// Waits until busy() is false. On the UI thread it serves the queue and the timers meanwhile;
// on another thread it only waits.
void wait_while(const std::function<bool()>& busy);
// The same for at most limit_ms (run_until's limit on the UI thread, real time elsewhere): true
// when busy() turned false, false when the limit passed first.
bool wait_while(const std::function<bool()>& busy, std::int64_t limit_ms);
// Sleeps ms through the clock seam. On the UI thread it serves sends only.
void ui_sleep(std::int64_t ms);

// Timers (any thread). set_timer answers the id (0 when the id is 0, the window is gone or ms < 0);
// setting an existing id restarts it. kill_timer answers whether the timer existed.
int set_timer(Hwnd window, int timer_id, std::int64_t ms);
inline int set_timer(const Window& w, int timer_id, std::int64_t ms) { return set_timer(w.handle(), timer_id, ms); }
bool kill_timer(Hwnd window, int timer_id);
inline bool kill_timer(const Window& w, int timer_id) { return kill_timer(w.handle(), timer_id); }
// Whether the window has that timer.
bool has_timer(Hwnd window, int timer_id);

// Tests: instant mode (see above), and advancing a manual clock with the ticks on the way.
void set_instant(bool on);
// UI thread, with a qmxwin::ManualClock installed (in the starter's clock seam): moves the clock by ms, delivering each tick at
// its due time in order (posted calls and sends are served along the way).
void advance(std::int64_t ms);

// The thread's main window: the host's main window, parent of the add-in's top-level windows.
// Null when none was set or it is gone.
void set_thread_main_window(Window* w);
Window* thread_main_window();

// The wait cursor: begin and end nest; the cursor shows while the depth is above 0. `begins`
// counts every begin since start, for tests.
void begin_wait_cursor();
void end_wait_cursor();
int wait_cursor_depth();
int wait_cursor_begins();
class WaitCursor {
public:
    WaitCursor() { begin_wait_cursor(); }
    ~WaitCursor() { end_wait_cursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The application's stop: the host asks every part of the process to end what it does now (a stop
// signal: the user's Ctrl-C). Set from any thread, and from a signal handler (a lock-free flag);
// code that waits without serving the queue (a tool program the UI thread runs and waits for, a
// worker waiting for a program) reads it and ends its wait. start_window_system clears it, and so
// does a request with false (tests).
void request_application_stop(bool requested = true);
bool application_stop_requested();

// The desktop's work area: (0, 0, 1280, 1024) unless set. desktop_rect answers false (and leaves
// out untouched) while the failure switch is on.
inline constexpr Rect kDefaultDesktop{0, 0, 1280, 1024};
void set_desktop_rect(const Rect& r);
void set_desktop_unreadable(bool on);
bool desktop_rect(Rect* out);

#pragma GCC visibility pop

}  // namespace qmxui
