// The progress window: the start of a run, the time and animation texts, the stop request, the
// ends of a run, the details toggle and the layout.
#include "progress_fixture.h"

#include "QMXMessageLog.h"
#include "QMXAccessors.h"
#include "QMXApp.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "win_file.h"

namespace {

using D = QMXSearchDlg;

// Checks the window right after Start, before any timer has ticked, so the texts, ranges and
// buttons seen here come from StartProgress and SetSearchParameters alone.
TEST_F(ProgressTest, StartProgressShowsCountsRangesAndTheInitialState) {
    MakeGoals();
    configuration.CODE_COVERAGE = true;
    // One minute and 30 seconds match the 90 seconds given to Start below; the label is made from
    // the configuration, so the two are kept equal by hand.
    configuration.timeoutMinutes = 1;
    configuration.timeoutSeconds = 30;
    coverage.statementGoals = 70000;  // beyond 16 bits
    OpenWindow();
    Start(90);

    // Count texts and bar ranges: 3 states, 2 transitions, 2 operations + 1 function set,
    // 1 event; 2 bool sets + 1 switch set.
    const std::pair<int, int> counts[] = {{D::kTotal, 9}, {D::kState, 3}, {D::kTransition, 2}, {D::kOperation, 3},
                                          {D::kEvent, 1}, {D::kMcdc, 3},  {D::kStatement, 70000}};
    // The total is 3 + 2 + 3 + 1 = 9. MCDC sets and statements have rows of their own and stay out
    // of it.
    for (auto [row, count] : counts) {
        SCOPED_TRACE(row);
        EXPECT_EQ(dlg->GetControlText(D::kRowControls[row].count), std::to_string(count));
        // Starting from -1 makes the checks fail if GetRange leaves a value unwritten.
        int lower = -1, upper = -1;
        dlg->GetBar(D::kRowControls[row].bar)->GetRange(lower, upper);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, count);
        EXPECT_EQ(BarPos(D::kRowControls[row].bar), 0);
    }
    int lower = -1, upper = -1;
    dlg->GetBar(D::IDC_TIME_BAR)->GetRange(lower, upper);
    // The time bar counts in seconds, one step a second up to the limit.
    EXPECT_EQ(upper, 90);
    EXPECT_EQ(dlg->GetBar(D::IDC_TIME_BAR)->GetShownText(), "00:00:00");
    EXPECT_EQ(dlg->GetControlText(D::IDC_TIME_LABEL), "Timeout: 00:01:30");

    EXPECT_TRUE(dlg->child(D::IDC_STOP)->enabled());
    EXPECT_TRUE(dlg->child(D::IDC_DETAILS)->enabled());
    EXPECT_FALSE(dlg->child(D::IDC_CLOSE)->enabled());
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nInitializing TestCase Generation. --");
    // 350 wide at (100, 100); the details toggled twice keep 600 unless the tree needs more.
    EXPECT_EQ(dlg->rect(), (qmxui::Rect{100, 100, 450, 100 + std::max(600, dlg->GetCompactHeight() + 200)}));
    EXPECT_TRUE(dlg->IsDetailsShown());
    EXPECT_TRUE(dlg->GetTree()->visible());
    EXPECT_TRUE(dlg->visible());
    // OpenWindow had shown the preparing window; starting the progress takes it away.
    EXPECT_FALSE(dlg->GetPreparingWindow()->visible());
    EXPECT_TRUE(HasTimer(D::kRunTimer));
    EXPECT_TRUE(dlg->IsInitializing());
    EXPECT_EQ(dlg->GetBar(D::kRowControls[D::kState].bar)->GetShownText(), "0%");
}

// A configured timeout of 0:00 is shown as one minute. Start passes its default of 600 seconds
// here, which would read 00:10:00, so the label can't come from that argument.
TEST_F(ProgressTest, AnEmptyTimeoutIsOneMinute) {
    configuration.timeoutMinutes = 0;
    configuration.timeoutSeconds = 0;
    OpenWindow();
    Start();
    EXPECT_EQ(dlg->GetControlText(D::IDC_TIME_LABEL), "Timeout: 00:01:00");
}

// Both functions are static and work on plain values, so this test needs neither the fixture nor a
// window.
TEST(ProgressTexts, TimeAndAnimation) {
    // The values sit on both sides of the minute and hour carries: 3599 is 59 * 60 + 59, and 3600
    // turns over to a full hour. At 360000 seconds the hours take a third digit instead of
    // wrapping at 100.
    const std::pair<int, const char*> times[] = {{0, "00:00:00"},    {59, "00:00:59"},   {61, "00:01:01"},
                                                 {3599, "00:59:59"}, {3600, "01:00:00"}, {360000, "100:00:00"}};
    for (auto [seconds, text] : times)
        EXPECT_EQ(QMXSearchDlg::FormatTime(seconds), text) << seconds;
    // "--" -> " \" -> " /" -> "--": each step replaces the last two characters.
    EXPECT_EQ(QMXSearchDlg::NextAnimation("Init. --"), "Init.  \\");
    // The two animation characters are a space and a stroke, hence two spaces after "Init."; the
    // text keeps its length through the whole cycle.
    EXPECT_EQ(QMXSearchDlg::NextAnimation("Init.  \\"), "Init.  /");
    EXPECT_EQ(QMXSearchDlg::NextAnimation("Init.  /"), "Init. --");
}

// Start itself polls nothing, so the poll count begins at 0 and what is counted below comes from
// the stop timer.
TEST_F(ProgressTest, StopWritesTheRequestAndPollsOnEveryThirdStopTick) {
    OpenWindow(false);
    Start();
    Write("anaerrors.txt", "");
    Write("SGinfo", "");
    EXPECT_TRUE(dlg->click(D::IDC_STOP));

    ASSERT_TRUE(Exists("stop.QMX"));
    // The request is the presence of the file; it has no content.
    EXPECT_EQ(std::filesystem::file_size(folder + "/stop.QMX"), 0u);
    EXPECT_TRUE(dlg->IsStopRequested());
    // The stop timer takes over from the run timer, so the two don't tick side by side.
    EXPECT_FALSE(HasTimer(D::kRunTimer));
    EXPECT_TRUE(HasTimer(D::kStopTimer));
    EXPECT_FALSE(dlg->child(D::IDC_STOP)->enabled());
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nSaving TestCases. --");

    // Every 500 ms the animation moves; when it comes back to "--" the files are polled, and the
    // stop text stays (the poll's "Generating" text is overwritten).
    std::vector<int> polls;
    std::vector<std::string> tails;
    // Six ticks of 500 ms are two full turns of the three-step animation, with polls after 1500
    // and 3000 ms.
    for (int i = 0; i < 6; ++i) {
        qmxui::advance(500);
        polls.push_back(dlg->GetPollCount());
        tails.push_back(Status().substr(Status().size() - 2));
    }
    EXPECT_EQ(polls, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(tails, (std::vector<std::string>{" \\", " /", "--", " \\", " /", "--"}));
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nSaving TestCases. --");
    // Three seconds have gone by with a clean analysis file in place, the condition under which a
    // run tick would have counted them.
    EXPECT_EQ(dlg->GetElapsedSeconds(), 0);  // no time counts once the stop is requested

    configuration.RECORD_MULTIPLE_COVERAGE = true;
    // A repeated stop still rewrites the status text, so the changed option shows although the
    // request was already made.
    dlg->StopSearching();
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nPostprocessing and saving TestCases. --");
}

// The file is written before anything in the window changes. If it can't be, the window has to
// stay as it was, or the user would have no button left to try again.
TEST_F(ProgressTest, AStopRequestThatCannotBeWrittenChangesNoTimerAndCanBeRepeated) {
    OpenWindow(false);
    Start();
    const std::string path = folder + "/stop.QMX";
    // Taken before the click so that the status can be compared as a whole: a failed stop must not
    // leave the saving text behind.
    const std::string before = Status();
    // Makes opening this one path for writing fail with EACCES until the fault is set back to 0
    // further down.
    qmxwin::set_file_fault(path, EACCES);

    EXPECT_TRUE(dlg->click(D::IDC_STOP));
    LogMessageRef record = GetLastLogMessage();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetText(), "Error: File '" + path + "' could not be opened for writing.");
    // Module, function and file are compared literally, so renaming them in the log call breaks
    // this test.
    EXPECT_EQ(record->GetModule(), "RunTimeInfo");
    EXPECT_EQ(record->GetFunction(), "StopSearching");
    EXPECT_EQ(record->GetFile(), "qmxsearchdlg");
    EXPECT_TRUE(HasTimer(D::kRunTimer));
    EXPECT_FALSE(HasTimer(D::kStopTimer));
    EXPECT_TRUE(dlg->child(D::IDC_STOP)->enabled());
    EXPECT_EQ(Status(), before);
    EXPECT_FALSE(dlg->IsStopRequested());

    // With a user the failure is a box; the interruption reports under its own name.
    SetUserInteractionLevel(1);
    dlg->InterruptSearching();
    // Exactly one request: the click at level 0 went to the log and asked the user nothing.
    ASSERT_EQ(user.requests().size(), 1u);
    EXPECT_EQ(user.requests()[0].text, "Error: File '" + path + "' could not be opened for writing.");
    // A failed interrupt doesn't hide the window either, and the run timer keeps polling.
    EXPECT_TRUE(dlg->visible());
    EXPECT_TRUE(HasTimer(D::kRunTimer));

    qmxwin::set_file_fault(path, 0);
    // The same button works once the fault is lifted, because the failed attempt left it enabled.
    EXPECT_TRUE(dlg->click(D::IDC_STOP));
    EXPECT_TRUE(Exists("stop.QMX"));
    EXPECT_TRUE(HasTimer(D::kStopTimer));
    EXPECT_FALSE(HasTimer(D::kRunTimer));
}

// The title bar's close has three meanings in turn: it requests the stop while the run goes on,
// does nothing while the stop is pending, and closes the window once the run has finished.
TEST_F(ProgressTest, TheTitleBarCloseStopsOnceAndClosesWhenFinished) {
    OpenWindow(false);
    Start();
    ASSERT_TRUE(dlg->user_close());
    EXPECT_TRUE(Exists("stop.QMX"));
    EXPECT_TRUE(dlg->visible());
    // Removing the file makes a second request visible: if the next close wrote one, the file
    // would be back.
    std::filesystem::remove(folder + "/stop.QMX");
    ASSERT_TRUE(dlg->user_close());
    EXPECT_FALSE(Exists("stop.QMX"));  // nothing until Close is enabled
    EXPECT_TRUE(dlg->visible());

    // Called directly, without a final read, since only the end state of the window matters here.
    dlg->SearchFinished();
    EXPECT_FALSE(HasTimer(D::kStopTimer));
    EXPECT_TRUE(dlg->child(D::IDC_CLOSE)->enabled());
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nTestCase Generation Finished.");
    // Five seconds would be ten stop ticks; an unchanged text shows that no timer animates the
    // status any more.
    qmxui::advance(5000);
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nTestCase Generation Finished.");

    ASSERT_TRUE(dlg->user_close());
    EXPECT_FALSE(dlg->visible());
    // The file removed above has not come back, so closing a finished window requests nothing.
    EXPECT_FALSE(Exists("stop.QMX"));
}

// A stop swaps the run timer for the stop timer and keeps the window up to show the saving. An
// interrupt writes the same file but leaves no timer running and hides the window at once.
TEST_F(ProgressTest, InterruptingHidesTheWindowWithoutWaiting) {
    OpenWindow(false);
    Start();
    dlg->InterruptSearching();
    EXPECT_TRUE(Exists("stop.QMX"));
    EXPECT_FALSE(HasTimer(D::kRunTimer));
    EXPECT_FALSE(HasTimer(D::kStopTimer));
    EXPECT_FALSE(dlg->visible());
    EXPECT_TRUE(dlg->IsStopRequested());
}

// After an interrupt (the application's, or the host's stop) nothing is saved: the driver's end
// that follows shows no saving step and starts no stop timer.
TEST_F(ProgressTest, TheDriversEndAfterAnInterruptShowsNoSaving) {
    // Both marks are reached through global functions and would outlast this test. The destructor
    // withdraws them even when an assertion or exception ends the test early.
    struct StopWithdrawn {
        ~StopWithdrawn() {
            qmxui::request_application_stop(false);
            GetQMXApp()->SetRunInterrupted(false);
        }
    } withdraw;
    const struct {
        const char* name;
        std::function<void()> interrupt;
    } cases[] = {
        {"the application's interrupt", [] { GetQMXApp()->SetRunInterrupted(true); }},
        {"the host's stop", [] { qmxui::request_application_stop(); }},
    };
    // One window serves both cases; Start at the top of each pass sets it running again.
    OpenWindow(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Taken before the interrupt, so a change made by either the interrupt or the driver's end
        // would show.
        const std::string before = Status();
        c.interrupt();
        dlg->RunDriverEnded();
        EXPECT_EQ(Status(), before);
        EXPECT_FALSE(HasTimer(D::kStopTimer));
        // Start had set the run timer, so by now it has been removed without the stop timer taking
        // its place.
        EXPECT_FALSE(HasTimer(D::kRunTimer));
        // Withdrawn inside the loop as well, so that the second case is tested with the host's
        // stop alone.
        qmxui::request_application_stop(false);
        GetQMXApp()->SetRunInterrupted(false);
    }
}

// A run can end before the main window exists. The preparing window works without Create, and
// SearchFinished has to take it down without showing the window that was never made.
TEST_F(ProgressTest, AWindowNeverCreatedClosesAtTheEndOfTheRun) {
    // A local window, not the fixture's dlg, so it is gone before TearDown removes the window
    // system.
    QMXSearchDlg never;
    never.ShowPreparingWindow();
    never.SetPreparingText("Generating code");
    EXPECT_EQ(never.GetPreparingWindow()->child(D::IDC_PREPARING_TEXT)->text(), "Generating code");
    EXPECT_TRUE(never.GetPreparingWindow()->visible());
    EXPECT_TRUE(never.GetPreparingWindow()->topmost());
    never.SearchFinished();
    EXPECT_FALSE(never.GetPreparingWindow()->visible());
    EXPECT_FALSE(never.visible());
}

// Each text of the preparation brings the preparing window back above a window that came up
// after it; a destroyed preparing window takes no text and stays out of the stacking order.
TEST_F(ProgressTest, APreparingTextBringsThePreparingWindowToTheTop) {
    OpenWindow(false);
    qmxui::Dialog* preparing = dlg->GetPreparingWindow();
    // No Start here: OpenWindow leaves the preparing window up, and starting the progress would
    // hide it.
    EXPECT_EQ(qmxui::Window::top_window(), preparing);
    qmxui::Dialog other(100);
    ASSERT_TRUE(other.create(nullptr));
    other.show();
    // The other window is made topmost too. Otherwise the preparing window would stay above it by
    // that attribute alone, and the test would pass without any raising.
    other.set_topmost(true);
    ASSERT_EQ(qmxui::Window::top_window(), &other);
    dlg->SetPreparingText("Instrumenting source files");
    EXPECT_EQ(qmxui::Window::top_window(), preparing);
    EXPECT_EQ(preparing->child(D::IDC_PREPARING_TEXT)->text(), "Instrumenting source files");

    // Puts the other window on top first, so that a text wrongly raising the destroyed window
    // would change the order.
    other.bring_to_top();
    preparing->destroy();
    dlg->SetPreparingText("Analyzing Model for Test Generation");
    EXPECT_EQ(qmxui::Window::top_window(), &other);
    const std::vector<qmxui::Window*> order = qmxui::Window::stacking_order();
    // The pointer is only compared with the entries of the list, not followed.
    EXPECT_EQ(std::count(order.begin(), order.end(), preparing), 0);
}

// Follows the height through three changes: hidden, shown again, and shown again after the user
// has made the window small.
TEST_F(ProgressTest, DetailsToggleAndTrackingLimits) {
    OpenWindow(false);
    Start();
    const int compact = dlg->GetCompactHeight();
    ASSERT_GT(compact, 0);

    ASSERT_TRUE(dlg->click(D::IDC_DETAILS));
    EXPECT_FALSE(dlg->IsDetailsShown());
    // Hiding the tree changes the height alone; position and the width of 350 stay.
    EXPECT_EQ(dlg->rect(), (qmxui::Rect{100, 100, 450, 100 + compact}));
    EXPECT_FALSE(dlg->GetTree()->visible());
    EXPECT_EQ(dlg->GetControlText(D::IDC_DETAILS), "Show Details");
    qmxui::MinMaxInfo limits = dlg->tracking_limits();
    // The minimum width of 600 limits resizing by the user. The window itself still has the 350 it
    // was started with, as the rectangle above shows.
    EXPECT_EQ(limits.min_cx, 600);
    EXPECT_EQ(limits.min_cy, compact);
    // Equal minimum and maximum fix the height while the tree is hidden.
    EXPECT_EQ(limits.max_cy, compact);
    // Of the requested 700 x 900 only the width is taken.
    ASSERT_TRUE(dlg->resize(700, 900));  // the height cannot grow without the tree
    EXPECT_EQ(dlg->rect().height(), compact);
    EXPECT_EQ(dlg->rect().width(), 700);

    ASSERT_TRUE(dlg->click(D::IDC_DETAILS));
    // The starting height was the larger of 600 and compact + 200, so expecting 600 relies on a
    // compact height of at most 400 in this setup.
    EXPECT_EQ(dlg->rect().height(), 600);  // the height it had with the tree
    EXPECT_TRUE(dlg->GetTree()->visible());
    EXPECT_EQ(dlg->GetControlText(D::IDC_DETAILS), "Hide Details");
    // The maximum that held the height at compact is gone again, and the resize below depends on
    // that.
    EXPECT_EQ(dlg->tracking_limits().max_cy, 0);

    // A window made small with the tree comes back at least 200 higher than the compact one.
    ASSERT_TRUE(dlg->resize(700, compact + 50));
    // The first click hides the tree at a height of compact + 50, the second shows it again. The
    // remembered height is below the minimum of compact + 200, so the minimum wins.
    ASSERT_TRUE(dlg->click(D::IDC_DETAILS));
    ASSERT_TRUE(dlg->click(D::IDC_DETAILS));
    EXPECT_EQ(dlg->rect().height(), compact + 200);
    // The raised height is also what the window remembers, not the compact + 50 it had before.
    EXPECT_EQ(dlg->GetDetailsHeight(), compact + 200);
}

// The layout over the coverage flags and the counts: every row's label, count and bar, the
// groups, the buttons and the tree, at a client size of 600 x 800.
TEST_F(ProgressTest, LayoutOverCoverageFlagsAndCounts) {
    // A hidden row has a position too: it takes no room, so its y is where the next row begins.
    struct RowAt {
        int y;
        bool shown;
    };
    // One setup with its expected layout. The counts are turned into goals and sets below; a row
    // is shown if its count is above zero and the flag of its group is set.
    struct Case {
        const char* what;
        bool me, code;
        int states, transitions, operations, events, boolSets, statements;
        RowAt rows[D::kRows];  // Total, State, Transition, Operation, Event, Decision, Condition, MCDC, Statement
        qmxui::Rect modelGroup, codeGroup, summary;
        bool modelShown, codeShown;
        int buttonsY, compact;
    };
    // A shown row takes 35: a 12 high text, a gap of 4, a 15 high bar and another gap of 4. Rows
    // start 20 below the top of their group. In the first case Total, State, Operation and Event
    // stand at 120, 155, 190 and 225; the next row would be at 260, so the group ends at 266, the
    // summary at 272, and the buttons start at 278. The compact height is 51 more, 329.
    const Case cases[] = {
        {"model elements only", true, false, 2, 0, 1, 3, 0, 0,
         {{120, true}, {155, true}, {190, false}, {190, true}, {225, true}, {266, false}, {266, false}, {266, false}, {266, false}},
         {15, 100, 585, 266}, {15, 266, 585, 266}, {5, 20, 595, 272}, true, false, 278, 329},
        {"code only: Operation above MCDC", false, true, 0, 0, 2, 0, 4, 0,
         {{120, false}, {120, false}, {120, false}, {120, true}, {120, false}, {155, false}, {155, false}, {155, true}, {190, false}},
         {15, 100, 585, 120}, {15, 100, 585, 196}, {5, 20, 595, 202}, false, true, 208, 259},
        {"neither", false, false, 1, 1, 1, 1, 0, 0,
         {{120, false}, {120, false}, {120, false}, {100, false}, {120, false}, {100, false}, {100, false}, {100, false}, {100, false}},
         {15, 100, 585, 120}, {15, 100, 585, 100}, {5, 20, 595, 106}, false, false, 112, 163},
        {"both", true, true, 1, 1, 0, 0, 1, 5,
         {{120, true}, {155, true}, {190, true}, {225, false}, {225, false}, {251, false}, {251, false}, {251, true}, {286, true}},
         {15, 100, 585, 231}, {15, 231, 585, 327}, {5, 20, 595, 333}, true, true, 339, 390},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the map doesn't delete the goals; the fixture keeps them, so the window of the
        // previous case, still open here, has no dangling pointers.
        goals.clear();
        coverage.sets.clear();
        const std::pair<const char*, int> kinds[] = {
            {"State", c.states}, {"Transition", c.transitions}, {"Operation", c.operations}, {"Event", c.events}};
        for (auto [type, n] : kinds)
            for (int i = 0; i < n; ++i) {
                const std::string name = std::string(type) + std::to_string(i);
                goals[name] = Goal(type, std::string(type) + "|" + name + "|-1", "Class|A", "A", name);
            }
        for (int i = 0; i < c.boolSets; ++i)
            coverage.sets.push_back({"bool", {200 + i}, nullptr, false});
        coverage.statementGoals = c.statements;
        // Set before the window is opened and started, since the flags decide which rows and
        // groups it lays out.
        configuration.ME_COVERAGE = c.me;
        configuration.CODE_COVERAGE = c.code;
        // The first case has no window yet. Later ones destroy the old window before OpenWindow
        // replaces the object that owns it.
        if (dlg)
            dlg->destroy();
        OpenWindow();
        Start();
        // Start has placed the window at (100, 100) with a width of 350; the expected rectangles
        // hold for this size.
        dlg->move(qmxui::Rect{0, 0, 600, 800});

        for (int r = 0; r < D::kRows; ++r) {
            SCOPED_TRACE(r);
            const D::RowControls& ids = D::kRowControls[r];
            const RowAt at = c.rows[r];
            EXPECT_EQ(dlg->child(ids.label)->rect(), (qmxui::Rect{65, at.y, 65 + 470, at.y + 12}));
            EXPECT_EQ(dlg->child(ids.count)->rect(), (qmxui::Rect{550, at.y, 575, at.y + 12}));
            // In a shown row the bar sits below the text, 12 + 4 = 16 lower. In a hidden row both
            // share the same y.
            const int barY = at.y + (at.shown ? 16 : 0);
            EXPECT_EQ(dlg->child(ids.bar)->rect(), (qmxui::Rect{25, barY, 575, barY + 15}));
            EXPECT_EQ(dlg->child(ids.label)->visible(), at.shown);
            EXPECT_EQ(dlg->child(ids.count)->visible(), at.shown);
            EXPECT_EQ(dlg->child(ids.bar)->visible(), at.shown);
        }
        EXPECT_EQ(dlg->child(D::IDC_GROUP_MODEL)->rect(), c.modelGroup);
        EXPECT_EQ(dlg->child(D::IDC_GROUP_MODEL)->visible(), c.modelShown);
        EXPECT_EQ(dlg->child(D::IDC_GROUP_CODE)->rect(), c.codeGroup);
        EXPECT_EQ(dlg->child(D::IDC_GROUP_CODE)->visible(), c.codeShown);
        EXPECT_EQ(dlg->child(D::IDC_GROUP_SUMMARY)->rect(), c.summary);
        // The summary is visible even when neither flag is set, as it also surrounds the status
        // text and the time bar.
        EXPECT_TRUE(dlg->child(D::IDC_GROUP_SUMMARY)->visible());
        EXPECT_EQ(dlg->child(D::IDC_STATUS)->rect(), (qmxui::Rect{15, 35, 585, 65}));
        EXPECT_EQ(dlg->child(D::IDC_TIME_LABEL)->rect(), (qmxui::Rect{15, 65, 585, 77}));
        EXPECT_EQ(dlg->child(D::IDC_TIME_BAR)->rect(), (qmxui::Rect{15, 81, 585, 96}));
        const int by = c.buttonsY;
        EXPECT_EQ(dlg->child(D::IDC_STOP)->rect(), (qmxui::Rect{5, by, 85, by + 20}));
        EXPECT_EQ(dlg->child(D::IDC_CLOSE)->rect(), (qmxui::Rect{515, by, 595, by + 20}));
        // Centred between the other two buttons: (600 - 80) / 2 = 260.
        EXPECT_EQ(dlg->child(D::IDC_DETAILS)->rect(), (qmxui::Rect{260, by, 340, by + 20}));
        EXPECT_EQ(dlg->GetCompactHeight(), c.compact);
        // The tree starts 6 below the 20 high buttons and reaches to 5 above the lower edge, so it
        // takes whatever height the rows leave.
        EXPECT_EQ(dlg->GetTree()->rect(), (qmxui::Rect{5, by + 26, 595, 800 - 5}));
        EXPECT_TRUE(dlg->GetTree()->visible());
    }
}

}  // namespace
