// The UI thread, its queue and timers, across threads. Built also under the sanitizers: the
// cross-thread tests are what ThreadSanitizer and AddressSanitizer must see.
#include "ui_message_box.h"
#include "ui_system.h"
#include "ui_tree.h"
#include "ui_window.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qmxui {
namespace {

// A window that records its timer ticks with the clock's time and the thread they ran on.
class TickWindow : public Window {
public:
    struct Tick {
        int id;
        std::int64_t at;
        bool operator==(const Tick&) const = default;
    };
    std::vector<Tick> ticks;
    std::thread::id tick_thread;
    int kill_after = 0;  // kills the timer inside its handler at this many ticks of it
    int kill_id = 0;

protected:
    void on_timer(int id) override {
        ticks.push_back({id, qmxwin::clock_now_ms()});
        tick_thread = std::this_thread::get_id();
        if (id == kill_id && count(id) == kill_after) kill_timer(*this, id);
    }

private:
    int count(int id) const {
        int n = 0;
        for (const Tick& t : ticks) n += t.id == id;
        return n;
    }
};

// Every test runs with a manual clock and the test's thread as the UI thread.
class UiThread : public ::testing::Test {
protected:
    UiThread() : clock_guard_(&clock_) { start_window_system(); }
    ~UiThread() override {
        shutdown_window_system();
        set_log_sink(nullptr);
    }

    // Waits (really, briefly) until a worker's send has arrived in the queue.
    static void until_send_queued() {
        while (pending_sends() == 0) std::this_thread::yield();
    }

    qmxwin::ManualClock clock_;
    qmxwin::ScopedClock clock_guard_;
};

TEST_F(UiThread, WorkerSendChangesATreeItemWhileTheUiThreadWaits) {
    TreeControl tree(7);
    const TreeItem item = tree.insert("before");
    std::atomic<bool> done{false};
    bool sent = false;
    std::thread worker([&] {
        sent = send(tree.handle(), [&] { tree.set_item_text(item, "after"); });
        done = true;
    });
    wait_while([&] { return !done.load(); });
    worker.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(tree.item_text(item), "after");
}

TEST_F(UiThread, PostsRunInOrderAtThePumpAndSendOnTheUiThreadRunsAtOnce) {
    std::vector<int> order;
    std::thread worker([&] {
        post([&] { order.push_back(1); });
        post([&] { order.push_back(2); });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(send([&] { order.push_back(0); }));  // on the UI thread: at once, before the posts
    EXPECT_EQ(pump(), 2);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// A manual clock whose first sleep lets the worker send and lasts until its send is queued, so
// that the send certainly arrives during the UI thread's sleep.
class SleepUntilSendClock : public qmxwin::ManualClock {
public:
    std::atomic<bool> sleeping{false};
    void sleep_ms(std::int64_t ms) override {
        if (!sleeping.exchange(true)) {
            while (pending_sends() == 0) std::this_thread::yield();
        }
        ManualClock::sleep_ms(ms);
    }
};

TEST(UiSleep, ServesSendsButNoTimerAndNoPostedCall) {
    SleepUntilSendClock clock;
    qmxwin::ScopedClock guard(&clock);
    WindowSystemScope ui;
    TickWindow w;
    ASSERT_EQ(set_timer(w, 1224, 5), 1224);
    bool posted_ran = false;
    post([&] { posted_ran = true; });
    bool send_ran = false;
    std::thread worker([&] {
        while (!clock.sleeping.load()) std::this_thread::yield();
        EXPECT_TRUE(send([&] { send_ran = true; }));
    });
    ui_sleep(1000);
    worker.join();
    EXPECT_TRUE(send_ran);
    EXPECT_FALSE(posted_ran);
    EXPECT_TRUE(w.ticks.empty());
    EXPECT_EQ(clock.now_ms(), 1000);
    // The next pump runs the posted call and one tick only: missed periods are not caught up.
    pump();
    EXPECT_TRUE(posted_ran);
    EXPECT_EQ(w.ticks, (std::vector<TickWindow::Tick>{{1224, 1000}}));
}

TEST_F(UiThread, CallsForADestroyedWindowAreDropped) {
    auto w = std::make_unique<Window>(3);
    const Hwnd h = w->handle();
    bool ran = false;
    bool sent = true;
    std::thread worker([&] { sent = send(h, [&] { ran = true; }); });
    until_send_queued();
    ASSERT_TRUE(post(h, [&] { ran = true; }));
    w.reset();
    pump();
    worker.join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Window::from_handle(h), nullptr);
    // Handles are never reused.
    Window other;
    EXPECT_NE(other.handle(), h);
}

TEST_F(UiThread, SendsFailAndPostsAreDroppedWithARecordWhenTheWindowSystemShutsDown) {
    std::vector<std::string> log;
    std::mutex log_mutex;
    set_log_sink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(log_mutex);
        log.push_back(line);
    });
    bool ran = false;
    bool pending_result = true;
    std::thread waiting([&] { pending_result = send([&] { ran = true; }); });
    until_send_queued();
    ASSERT_TRUE(post([&] { ran = true; }));
    shutdown_window_system();
    waiting.join();
    EXPECT_FALSE(pending_result);
    EXPECT_FALSE(ran);
    bool later_result = true;
    std::thread late([&] { later_result = send([&] { ran = true; }); });
    late.join();
    EXPECT_FALSE(later_result);
    EXPECT_FALSE(post([&] { ran = true; }));
    EXPECT_FALSE(ran);
    std::lock_guard<std::mutex> lock(log_mutex);
    EXPECT_EQ(log, (std::vector<std::string>{"send failed: the window system shut down",
                                             "post dropped: the window system shut down",
                                             "send failed: the window system is not running",
                                             "post refused: the window system is not running"}));
}

// A responder that records the thread that answers.
class ThreadRecordingResponder : public ScriptedResponder {
public:
    Answer answer(const MessageBoxRequest& request) override {
        answered_on = std::this_thread::get_id();
        return ScriptedResponder::answer(request);
    }
    std::thread::id answered_on;
};

TEST_F(UiThread, AMessageBoxAskedOnAWorkerIsAnsweredOnTheUiThread) {
    ThreadRecordingResponder script;
    ScopedResponder guard(&script);
    script.push(Answer::Yes);
    std::atomic<bool> done{false};
    Answer answer = Answer::Cancel;
    std::thread worker([&] {
        MessageBoxRequest r;
        r.text = "Stop?";
        r.buttons = Buttons::YesNo;
        r.default_answer = Answer::No;
        answer = message_box(r);
        done = true;
    });
    wait_while([&] { return !done.load(); });
    worker.join();
    EXPECT_EQ(answer, Answer::Yes);
    EXPECT_EQ(script.answered_on, std::this_thread::get_id());
}

TEST_F(UiThread, TimersOnOneWindowTickAtTheirPeriodsInOrder) {
    TickWindow w;
    ASSERT_EQ(set_timer(w, 1224, 1000), 1224);
    ASSERT_EQ(set_timer(w, 1225, 500), 1225);
    advance(2000);
    using T = TickWindow::Tick;
    EXPECT_EQ(w.ticks, (std::vector<T>{{1225, 500}, {1224, 1000}, {1225, 1000}, {1225, 1500}, {1224, 2000},
                                       {1225, 2000}}));
    // Ids are per window: another window's 1224 is its own timer.
    TickWindow other;
    ASSERT_EQ(set_timer(other, 1224, 300), 1224);
    EXPECT_TRUE(kill_timer(w, 1224));
    EXPECT_FALSE(kill_timer(w, 1224));
    advance(300);
    EXPECT_EQ(other.ticks, (std::vector<T>{{1224, 2300}}));
    EXPECT_TRUE(has_timer(w.handle(), 1225));
    EXPECT_EQ(set_timer(w, 0, 100), 0);
}

TEST_F(UiThread, KillingATimerInItsHandlerAndDestroyingTheWindowStopTheTicks) {
    TickWindow w;
    w.kill_id = 1;
    w.kill_after = 2;
    set_timer(w, 1, 100);
    advance(1000);
    EXPECT_EQ(w.ticks.size(), 2u);
    EXPECT_FALSE(has_timer(w.handle(), 1));

    auto doomed = std::make_unique<TickWindow>();
    set_timer(*doomed, 2, 100);
    advance(100);
    EXPECT_EQ(doomed->ticks.size(), 1u);
    const Hwnd h = doomed->handle();
    doomed->destroy();
    EXPECT_FALSE(has_timer(h, 2));
    advance(1000);
    EXPECT_EQ(doomed->ticks.size(), 1u);
    EXPECT_EQ(set_timer(*doomed, 2, 100), 0);  // a destroyed window takes no timer
}

TEST_F(UiThread, ATimerSetFromAWorkerTicksOnTheUiThread) {
    TickWindow w;
    const Hwnd h = w.handle();
    int id = 0;
    std::thread worker([&] { id = set_timer(h, 1224, 250); });
    worker.join();
    EXPECT_EQ(id, 1224);
    advance(250);
    ASSERT_EQ(w.ticks.size(), 1u);
    EXPECT_EQ(w.tick_thread, std::this_thread::get_id());
}

TEST_F(UiThread, InstantModeJumpsTheClockToTheNextTimerAndRunUntilStopsAtItsLimit) {
    set_instant(true);
    TickWindow w;
    set_timer(w, 9, 400);
    EXPECT_TRUE(run_until([&] { return w.ticks.size() == 3; }, 60000));
    EXPECT_EQ(clock_.now_ms(), 1200);
    EXPECT_FALSE(run_until([] { return false; }, 100));
    EXPECT_EQ(clock_.now_ms(), 1300);
}

// Without instant mode a manual clock stands still, so only real time can end the limit: a wait
// that nothing ends fails (and says why) instead of hanging, and a worker can still end one.
TEST_F(UiThread, RunUntilUnderAStandingManualClockEndsAtItsLimitInRealTime) {
    std::vector<std::string> logged;
    set_log_sink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_FALSE(run_until([] { return false; }, 20));
    EXPECT_EQ(clock_.now_ms(), 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("run_until: the limit of 20 ms passed in real time", 0), 0u) << logged[0];

    std::atomic<bool> done{false};
    std::thread worker([&] { post([&] { done = true; }); });
    EXPECT_TRUE(run_until([&] { return done.load(); }, 600000));
    worker.join();
    EXPECT_EQ(clock_.now_ms(), 0);
    EXPECT_EQ(logged.size(), 1u);
}

// Many workers send and post to windows, set timers and ask questions while the UI thread waits
// for them; then the system shuts down while some still send, and they stop on the failure. Under
// ThreadSanitizer this is the test that must stay quiet.
TEST_F(UiThread, ManyWorkersAndAShutdownWhileTheyStillSend) {
    set_instant(true);
    ScriptedResponder script;
    ScopedResponder guard(&script);
    TreeControl tree(1);
    const TreeItem item = tree.insert("n");
    TickWindow ticker;
    const Hwnd tree_h = tree.handle();
    const Hwnd ticker_h = ticker.handle();
    int counter = 0;  // UI-thread data: only calls on the UI thread touch it
    constexpr int kWorkers = 4;
    constexpr int kCalls = 200;
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int k = 0; k < kWorkers; ++k) {
        workers.emplace_back([&, k] {
            for (int i = 0; i < kCalls; ++i) {
                send(tree_h, [&] {
                    ++counter;
                    tree.set_data(item, static_cast<std::uintptr_t>(counter));
                });
                post(tree_h, [&] { ++counter; });
                if (i % 50 == 0) set_timer(ticker_h, 100 + k, 10);
            }
            MessageBoxRequest r;
            r.text = "done " + std::to_string(k);
            message_box(r);
            ++finished;
        });
    }
    wait_while([&] { return finished.load() < kWorkers; });
    for (auto& t : workers) t.join();
    pump();
    EXPECT_EQ(counter, 2 * kWorkers * kCalls);
    EXPECT_EQ(script.requests().size(), static_cast<std::size_t>(kWorkers));

    // Workers that send until the system refuses: the shutdown ends them.
    std::atomic<int> stopped{0};
    std::vector<std::thread> late;
    for (int k = 0; k < kWorkers; ++k) {
        late.emplace_back([&] {
            while (send(tree_h, [&] { ++counter; })) {
            }
            ++stopped;
        });
    }
    set_log_sink([](const std::string&) {});
    run_until([&] { return counter > 2 * kWorkers * kCalls + 20; }, 60000);
    shutdown_window_system();
    for (auto& t : late) t.join();
    EXPECT_EQ(stopped.load(), kWorkers);
    start_window_system();  // for the fixture's shutdown
}

}  // namespace
}  // namespace qmxui
