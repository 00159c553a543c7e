// The progress window of a test-generation run (dialog 2008), with its preparing window (dialog
// 2013).
//
// While a run lasts the window shows a status line with a small text animation, a time bar that
// shows the run's clock (RunClock.h, which counts the run's seconds itself) against the
// configuration's time limit, one bar per goal kind, and the tree of the run's goals with reached
// counts and overlays. Every second it reads what the engine writes into the working folder
// (PollRunFiles), shows the run's clock and moves the bars; after the driver program has ended it
// reads the final result file once (ReadTestVectors). It writes the stop request "stop.QMX" (an
// empty file in the working folder) when the user presses Stop or closes the window, when the run
// says that its time limit is reached, when every goal is reached, when the pipeline has seen the
// driver program end, and when the application interrupts the search.
//
// The window follows the runs as a RunListener: it registers itself when it is made and leaves when
// it is destroyed, and learns through the listener's calls what it shows (the preparing texts, the
// goals, the start, the end of the driver program, the stop of the clock, the withdrawal). The
// add-in's entry owns the window and reaches it for what the user asks of it.
//
// Threads. The window belongs to the user-interface thread, where its timers tick. The run's worker
// tells it of the driver's end, the clock and the withdrawal, and the entry of the end
// (SearchFinished, CloseSearch): each hands its window steps to the user-interface thread (send)
// and returns when they ran. ReadTestVectors reads the result files on the worker. The poll and the final read share
// one mutex: the final read takes it, marks "results being read" and lets it go, and a poll tests
// that mark under the same mutex before it begins, so no poll runs after the final read has begun
// and the two never touch the coverage object or the goal tree at the same time. The run reaches
// the window only as a registered listener, which it leaves when it is destroyed.
#pragma once

#include "CPPTraceTransform.h"
#include "QMXBrowserItem.h"
#include "RunClock.h"
#include "RunListener.h"
#include "ui_progress.h"
#include "ui_system.h"
#include "ui_tree.h"
#include "ui_window.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QMXConfiguration;
class QMXRunCoverage;
class QMXTestCase;

class QMXSearchDlg : public qmxui::Dialog, public RunListener {
public:
    // Dialog templates, timers, controls and commands.
    enum : int {
        IDD = 2008,
        IDD_PREPARING = 2013,
        IDC_PREPARING_TEXT = 2147,
        kRunTimer = 1224,
        kStopTimer = 1225,
        IDC_STOP = 2005,
        IDC_CLOSE = 2036,
        IDC_DETAILS = 2064,
        IDC_STATUS = 2065,
        IDC_TIME_LABEL = 2076,
        IDC_TIME_BAR = 2070,
        IDC_GOAL_TREE = 2095,
        IDC_GROUP_SUMMARY = 2165,
        IDC_GROUP_MODEL = 2166,
        IDC_GROUP_CODE = 2167,
        IDR_GOAL_MENU = 2016,
        ID_EXPAND_ALL = 32793,
        ID_COLLAPSE_ALL = 32794,
    };
    // The rows of bars: label, count and bar controls.
    enum Row { kTotal, kState, kTransition, kOperation, kEvent, kDecision, kCondition, kMcdc, kStatement, kRows };
    struct RowControls {
        int label;
        int count;
        int bar;
        int text;  // string id of the label
    };
    static const RowControls kRowControls[kRows];

    // Builds the members and the preparing window (created, titled, hidden), and registers the
    // window as a listener of the runs.
    QMXSearchDlg();
    // Leaves the listeners of the runs.
    ~QMXSearchDlg() override;

    // The progress window of the runs: created over the host's main window, its goal tree showing
    // the pictures of the main window's project tree (none without a main window).
    static std::unique_ptr<QMXSearchDlg> MakeOverMainWindow();

    // ---- What a run tells the window (RunListener) ----
    void RunPreparationBegun() override { ShowPreparingWindow(); }
    void RunPreparing(const std::string& text) override { SetPreparingText(text); }
    void RunPreparationOver() override { HidePreparingWindow(); }
    // Shows none of the goals from now until the next RunGoals.
    void RunGoalsDropped() override;
    // Takes the configuration and the goal maps and rebuilds the goal tree.
    void RunGoals(QMXConfiguration* configuration, CPPGoalMap* goals, CPPGoalMap* unnumberedGoals) override;
    // Takes the coverage object and adds the code goals.
    void RunCodeGoals(QMXRunCoverage* coverage) override;
    // StartProgress, then the search parameters (stop display on, no context).
    void RunStarted(const std::string& workingFolder, unsigned timeLimit, QMXRunCoverage* coverage) override;
    // The stop request (once a second until it is written).
    void RunTimeLimitReached() override;
    // The stop request and the final read.
    void RunDriverEnded() override;
    void RunClockStopped() override { StopProgressTimer(); }
    // Closed: CloseSearch without the main frame; otherwise the window hides.
    void RunWithdrawn(bool closed) override;
    // The window's end state is the entry's to set (SearchFinished or the main window).
    void RunFinished(RunEnd end, QMXConfiguration* configuration) override;

    // What the window shows (set by RunGoals; the window's tests set them directly; not owned).
    QMXConfiguration* m_pConfiguration = nullptr;
    CPPGoalMap* m_pGoals = nullptr;
    CPPGoalMap* m_pGoals2 = nullptr;

    // Creates the window (hidden) over the parent.
    bool Create(qmxui::Window* parent) { return create(parent); }

    // ---- Preparing window ----
    void ShowPreparingWindow();
    void SetPreparingText(std::string text);
    void HidePreparingWindow();
    qmxui::Dialog* GetPreparingWindow() const { return preparing_.get(); }

    // ---- The run ----
    // Resets the counts and rebuilds the goal tree from the two goal maps.
    void InitGoalTree();
    void SetCoverage(QMXRunCoverage* coverage) { coverage_ = coverage; }
    // Adds the code goals to the counts and to the tree, then finishes the tree.
    void AddCoverageGoals();
    // Resets and shows the window and starts the run timer.
    void StartProgress();
    // The working folder (without trailing separator), the time limit in seconds (the run's clock
    // keeps it), the stop display, the coverage object, and a context key and text (a non-empty key
    // recomputes the stop targets from that context's goals).
    void SetSearchParameters(const std::string& folder, unsigned timeLimit, bool stopDisplay,
                             QMXRunCoverage* coverage, const std::string& contextKey,
                             const std::string& contextText);
    // Writes the stop request and switches to the stop timer (any thread).
    void StopSearching();
    // Writes the stop request and hides the window without waiting for results.
    void InterruptSearching();
    // Kills the run timer and disables Stop (any thread).
    void StopProgressTimer();
    // The final read of the results (any thread; the files are read on the calling thread).
    void ReadTestVectors();
    // The end of the run: Close enabled, status "Finished" (any thread).
    void SearchFinished();
    // Hides both windows, clears the analysis flags, optionally shows the main frame (any thread).
    void CloseSearch(bool showMainFrame);
    // Hides the window, clears the analysis flags, kills the run timer.
    void HideAndStopProgress();
    // One poll of the run files (the timers' work).
    void PollRunFiles();

    // ---- Goal tree ----
    using StatementMap = std::vector<std::pair<std::string, std::string>>;
    // Hands each reached statement (key, element text) to the visitor.
    using StatementVisitor = std::function<void(const std::string& key, const std::string& element)>;
    using ReachedStatements = std::function<void(const StatementVisitor& visit)>;
    void AddGoalsToTree(const std::vector<QMXTestCase*>& goals, const StatementMap* openStatements);
    void FinishGoalTree();
    // The solved goals and, when given, the reached statements.
    void UpdateGoalTree(const std::vector<QMXTestCase*>& solved, const ReachedStatements* reached);
    void SortGoalTree(qmxui::TreeItem item = nullptr);
    void ClearGoalTree();
    // The tree's context menu at a point of the tree's client area (WM_CONTEXTMENU).
    void OnContextMenu(qmxui::Point point);

    // ---- What the window shows and holds (UI thread) ----
    qmxui::TreeControl* GetTree() const;
    qmxui::CProgressCtrlX* GetBar(int control) const;
    std::string GetControlText(int control) const;
    // The seconds of the run's clock that the time bar shows, and those counted against the limit.
    int GetElapsedSeconds() const { return clock_.ElapsedSeconds(); }
    int GetTimedSeconds() const { return clock_.TimedSeconds(); }
    int GetGoalCount(Row row) const;
    bool IsStopRequested() const { return stopRequested_; }
    bool IsInitializing() const { return initializing_; }
    bool IsDetailsShown() const { return detailsShown_; }
    int GetCompactHeight() const { return compactHeight_; }
    int GetDetailsHeight() const { return detailsHeight_; }
    const std::string& GetWorkingFolder() const { return workFolder_; }
    // How many polls did their work (any thread).
    int GetPollCount() const { return pollsDone_.load(); }
    // Formats seconds as the time bar shows them: hh:mm:ss, at least two digits each.
    static std::string FormatTime(int seconds);
    // One step of the status-line animation: the last two characters replaced by the next of
    // "--", " \", " /".
    static std::string NextAnimation(const std::string& text);

    // ---- Compatibility with the add-in entry's tests ----
    bool IsVisible() const { return visible(); }
    bool IsFinished() const;

protected:
    bool on_init_dialog() override;
    void on_command(int id) override;
    void on_timer(int timer_id) override;
    void on_sys_command(int sc) override;
    void on_show_window(bool show, qmxui::ShowStatus status) override;
    void on_get_min_max_info(qmxui::MinMaxInfo& info) override;
    void on_size(int cx, int cy) override;
    void on_destroy() override;
    void on_control_notify(qmxui::ControlNotify& n) override;

private:
    // Counts of one read of the run files.
    struct ReadCounts {
        int state = 0, transition = 0, operation = 0, event = 0, mcdc = 0, statement = 0;
        int total() const { return state + transition + operation + event; }
        std::vector<QMXTestCase*> solved;
        std::unordered_set<std::string> seenKeys;
        StatementMap reached;
        bool hasReached = false;
    };
    // Per tree key: the item and the six counters (goals, reached goals, code goals, reached code
    // goals, statements, reached statements); the last two exist only on nodes made with code
    // coverage.
    struct NodeEntry {
        qmxui::TreeItem item = nullptr;
        std::int64_t counter[6] = {0, 0, 0, 0, 0, 0};
        bool hasStatementCounters = false;
        // What the item shows now: an update that changes neither rebuilds no text.
        std::int64_t shown[6] = {-1, -1, -1, -1, -1, -1};
        int shownOverlay = -1;
        // A statement's entry: the entry of its element's node.
        NodeEntry* element = nullptr;
    };
    // The record of every item of the goal tree: the browser item with its entry.
    struct GoalItem : QMXBrowserItem {
        using QMXBrowserItem::QMXBrowserItem;
        NodeEntry* entry = nullptr;
    };
    enum Counter { kGoals, kReachedGoals, kCodeGoals, kReachedCodeGoals, kStatements, kReachedStatements };

    // Runs the call on the user-interface thread (at once when called there or without a window
    // system) and returns when it ran.
    template <typename F>
    void OnUiThread(F&& call) {
        if (qmxui::window_system_running() && !qmxui::on_ui_thread())
            qmxui::send([&call] { call(); });
        else
            call();
    }

    void WriteStopRequest(const char* function, bool* written);
    void StopSearchingHere();
    void SetStatus(const std::string& text);
    void SetTimeBar();
    void SetBarPositions(const ReadCounts& counts);
    void ToggleDetails();
    void PlaceControl(int id, int x, int y, int cx, int cy, bool show);
    void PlaceRow(Row row, int y, bool flag);
    bool ShowsControls() const;
    bool HostMinimised() const;
    void ShowUnlessHostMinimised();
    void CloseSearchHere(bool showMainFrame);

    // Reading.
    void CountGoalName(const std::string& line, ReadCounts& counts);
    void CountTestCase(QMXTestCase* testCase, ReadCounts& counts);
    // Marks the coverage object from the statement file; the final read keeps a copy of the
    // reached statements (the poll hands the coverage object's own to the tree). retries: further
    // attempts, 500 ms apart, to open a file that is not there yet (none for the poll, which runs
    // on the user-interface thread and reads again at its next tick).
    void CountCoverage(ReadCounts& counts, const std::string& covFile, bool pairs, bool copyReached, int retries);

    // Tree.
    NodeEntry& Entry(const std::string& key);
    NodeEntry* FindNode(const std::string& key);
    qmxui::TreeItem InsertNode(QMXBrowserItem* data, qmxui::TreeItem parent, const std::string& text,
                               int image);
    void RegisterNode(const std::string& key, qmxui::TreeItem item);
    GoalItem* DataOf(qmxui::TreeItem item) const;
    // The entry of an item (entries keep their place while the map grows), or null.
    NodeEntry* EntryOf(qmxui::TreeItem item) const;
    void SetEntityImage(QMXBrowserItem& node, const std::string& contextKey);
    std::string CountSuffix(const QMXBrowserItem& node, const NodeEntry& entry, bool zeroReached) const;
    void DeleteSubtree(qmxui::TreeItem item);
    void ExpandAll();
    void CollapseAll();
    void OnDoubleClick(qmxui::ControlNotify& n);
    void CrashReport();

    std::unique_ptr<qmxui::Dialog> preparing_;
    QMXRunCoverage* coverage_ = nullptr;

    // The run's clock, which the window shows.
    RunClock& clock_ = GetRunClock();
    int counts_[kRows] = {};
    int targetTotal_ = 1;
    int targetMcdc_ = 1;
    int targetCode_ = 1;
    bool runTimer_ = false;
    bool stopTimer_ = false;
    bool detailsShown_ = true;
    bool initializing_ = false;
    bool analysisSeen_ = false;
    bool analysisClean_ = false;
    bool userStop_ = false;
    bool stopRequested_ = false;
    bool stopDisplay_ = true;
    bool rightClickPending_ = false;
    int detailsHeight_ = 0;
    int compactHeight_ = 0;
    std::string workFolder_;

    // The poll and the final read (see Threads above).
    std::mutex readMutex_;
    std::atomic<bool> resultsBeingRead_{false};
    std::atomic<bool> pollBusy_{false};
    std::atomic<int> pollsDone_{0};

    // The entries lie side by side (a walk over all of them is a walk through memory); the map
    // finds them by tree key.
    std::deque<NodeEntry> entries_;
    std::unordered_map<std::string, NodeEntry*> nodes_;
};
