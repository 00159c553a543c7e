// The progress window: controls, status line, bars, timers, the stop request, the end of a run,
// the details toggle and the layout.
#include "QMXSearchDlg.h"

#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "ExplorerThreadProc.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXErrorHandler.h"
#include "QMXFileUtil.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXMessages.h"
#include "QMXRunCoverage.h"
#include "QMXTestCase.h"
#include "ui_controls.h"
#include "ui_menu.h"
#include "ui_system.h"

#include <algorithm>
#include <cstdio>

// Turns a run's listener calls, two timers and the user's commands into the state of one dialog.
// RunGoals supplies the goals, RunStarted starts the run timer that drives the polls,
// StopSearchingHere replaces it with the stop timer once the stop file is written, and
// SearchFinished enables Close. Public steps such as StopSearching pass through OnUiThread, while
// StopSearchingHere and CloseSearchHere act directly and expect that thread already. on_size
// derives the layout from counts_ and the configuration and leaves compactHeight_ for
// ToggleDetails. The table is indexed by Row, so its entries must keep that enum's order.
const QMXSearchDlg::RowControls QMXSearchDlg::kRowControls[kRows] = {
    {2120, 2071, 2069, 26210},  // Total
    {2123, 2072, 2062, 26211},  // State
    {2124, 2073, 2066, 26212},  // Transition
    {2125, 2074, 2067, 26214},  // Operation
    {2126, 2075, 2068, 26213},  // Event
    {2132, 2083, 2081, 26216},  // Decision
    {2134, 2084, 2082, 26217},  // Condition
    {2135, 2090, 2088, 26218},  // MCDC
    {2140, 2086, 2085, 26215},  // Statement
};

namespace {

// The bars in the order of the window's data exchange.
constexpr int kBars[] = {2081, 2088, 2082, 2085, 2070, 2069, 2062, 2066, 2067, 2068};

std::string ConfigurationName(const QMXConfiguration* configuration) {
    return configuration != nullptr ? configuration->NAME : std::string();
}

void RegisterGoalMenu() {
    qmxui::register_menu_resource(QMXSearchDlg::IDR_GOAL_MENU,
                                  {{"Goals", 0, qmxui::kMenuPopup,
                                    {{"Expand All", QMXSearchDlg::ID_EXPAND_ALL, 0, {}},
                                     {"Collapse All", QMXSearchDlg::ID_COLLAPSE_ALL, 0, {}}}}});
}

}  // namespace

// The listener is registered last, once the preparing window exists, because RunPreparationBegun
// and RunPreparing use that window as soon as a run calls them.
QMXSearchDlg::QMXSearchDlg() : qmxui::Dialog(IDD) {
    RegisterGoalMenu();
    preparing_ = std::make_unique<qmxui::Dialog>(IDD_PREPARING);
    preparing_->create(nullptr);
    preparing_->set_text(LoadMessage(26202));
    preparing_->add_child(std::make_unique<qmxui::Static>(IDC_PREPARING_TEXT, LoadMessage(26203)));
    AddRunListener(this);
}

// Leaves the listeners before the tree is cleared, so that no run calls into a window that is
// being taken apart.
QMXSearchDlg::~QMXSearchDlg() {
    RemoveRunListener(this);
    // The tree owns its items' records; a window never destroyed still frees them here.
    ClearGoalTree();
}

std::unique_ptr<QMXSearchDlg> QMXSearchDlg::MakeOverMainWindow() {
    auto window = std::make_unique<QMXSearchDlg>();
    window->Create(GetHostMainWindow());
    if (qmxui::TreeControl* tree = window->GetTree())
        tree->set_image_list(GetQMXApp()->GetMainImageList());
    return window;
}

// ---- What a run tells the window ----

void QMXSearchDlg::RunGoalsDropped() {
    m_pGoals = nullptr;
    m_pGoals2 = nullptr;
    SetCoverage(nullptr);
    ClearGoalTree();
}

// The three pointers must be stored before InitGoalTree, which builds the tree and the counts from
// them. They stay the run's property and have to remain valid until RunGoalsDropped or the next
// RunGoals.
void QMXSearchDlg::RunGoals(QMXConfiguration* configuration, CPPGoalMap* goals, CPPGoalMap* unnumberedGoals) {
    m_pConfiguration = configuration;
    m_pGoals = goals;
    m_pGoals2 = unnumberedGoals;
    InitGoalTree();
}

void QMXSearchDlg::RunCodeGoals(QMXRunCoverage* coverage) {
    SetCoverage(coverage);
    AddCoverageGoals();
}

// The order matters: StartProgress sets workFolder_ to a path made from the project name, and
// SetSearchParameters then replaces it with the folder the run really uses. The empty context key
// leaves the stop targets and the clock as they are.
void QMXSearchDlg::RunStarted(const std::string& workingFolder, unsigned timeLimit, QMXRunCoverage* coverage) {
    StartProgress();
    SetSearchParameters(workingFolder, timeLimit, true, coverage, "", "");
}

void QMXSearchDlg::RunTimeLimitReached() {
    OnUiThread([this] {
        // stopRequested_ turns true only after the stop file has been written, so repeated notices
        // of the limit retry a failed write but do nothing after a successful one.
        if (!stopRequested_)
            StopSearchingHere();
    });
}

void QMXSearchDlg::RunDriverEnded() {
    // After an interrupt nothing is saved: the window does not go into its saving step.
    if (GetQMXApp()->IsRunInterrupted())
        StopProgressTimer();
    else
        StopSearching();
    // Called outside OnUiThread on purpose: the files are read on the calling thread, so a long
    // read does not block the window.
    ReadTestVectors();
}

void QMXSearchDlg::RunWithdrawn(bool closed) {
    if (closed) {
        CloseSearch(false);
        return;
    }
    OnUiThread([this] { hide(); });
}

void QMXSearchDlg::RunFinished(RunEnd end, QMXConfiguration* configuration) {
    (void)end;
    (void)configuration;
}

bool QMXSearchDlg::on_init_dialog() {
    set_text("Rhapsody in C++ Morvanic");
    // GetBar finds these bars by id and returns null for an id without one, so a bar used in
    // kRowControls must also be listed in kBars or its row stays without a bar.
    for (int id : kBars) {
        auto* bar = add_child(std::make_unique<qmxui::CProgressCtrlX>(id));
        bar->SetStep(1);
        bar->SetBkColor(qmxui::rgb(192, 192, 192));
        bar->SetBorders(qmxui::Rect{2, 2, 2, 2});
        // The time bar gets no percent format because SetTimeBar writes the elapsed time as its
        // text; the goal bars show their percentage.
        if (id == IDC_TIME_BAR) {
            bar->SetGradientColors(qmxui::rgb(0, 0, 127), qmxui::rgb(255, 127, 0));
        } else {
            bar->SetGradientColors(qmxui::rgb(255, 127, 0), qmxui::rgb(0, 255, 0));
            bar->SetTextFormat("%d%%", qmxui::PBS_SHOW_PERCENT);
        }
    }
    add_child(std::make_unique<qmxui::TreeControl>(IDC_GOAL_TREE));
    add_child(std::make_unique<qmxui::GroupBox>(IDC_GROUP_SUMMARY, LoadMessage(26206)));
    add_child(std::make_unique<qmxui::Static>(IDC_STATUS, LoadMessage(26207)));
    add_child(std::make_unique<qmxui::GroupBox>(IDC_GROUP_MODEL, LoadMessage(26208)));
    add_child(std::make_unique<qmxui::GroupBox>(IDC_GROUP_CODE, LoadMessage(26209)));
    add_child(std::make_unique<qmxui::Button>(IDC_STOP, LoadMessage(26219)));
    add_child(std::make_unique<qmxui::Button>(IDC_CLOSE, LoadMessage(26220)));
    add_child(std::make_unique<qmxui::Button>(IDC_DETAILS, LoadMessage(26221)));
    add_child(std::make_unique<qmxui::Static>(IDC_TIME_LABEL, ""));
    for (const RowControls& row : kRowControls) {
        add_child(std::make_unique<qmxui::Static>(row.label, LoadMessage(row.text)));
        add_child(std::make_unique<qmxui::Static>(row.count, ""));
    }
    // 479 x 401 dialog units.
    move(qmxui::Rect{0, 0, 719, 652});
    detailsShown_ = true;
    stopDisplay_ = true;
    analysisSeen_ = analysisClean_ = false;
    return true;
}

qmxui::TreeControl* QMXSearchDlg::GetTree() const {
    return dynamic_cast<qmxui::TreeControl*>(child(IDC_GOAL_TREE));
}

qmxui::CProgressCtrlX* QMXSearchDlg::GetBar(int control) const {
    return dynamic_cast<qmxui::CProgressCtrlX*>(child(control));
}

std::string QMXSearchDlg::GetControlText(int control) const {
    qmxui::Window* c = child(control);
    return c != nullptr ? c->text() : std::string();
}

int QMXSearchDlg::GetGoalCount(Row row) const { return counts_[row]; }

// The enabled Close button is itself the record that a run is over: StartProgress disables it and
// SearchFinished enables it. Changing the button elsewhere would also change this answer and what
// on_sys_command does.
bool QMXSearchDlg::IsFinished() const {
    qmxui::Window* close = child(IDC_CLOSE);
    return created() && close != nullptr && close->enabled();
}

std::string QMXSearchDlg::FormatTime(int seconds) {
    char text[48];
    // Hours are not wrapped at a day and may take more than two digits: 3725 gives 01:02:05 and
    // 360000 gives 100:00:00.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}

std::string QMXSearchDlg::NextAnimation(const std::string& text) {
    // A text too short to hold a tail gets one appended. A longer text always loses its last two
    // characters, so callers that want it animated end it with " --" first; otherwise the first
    // step would eat into the words.
    if (text.size() < 2)
        return text + "--";
    const std::string tail = text.substr(text.size() - 2);
    // The cycle is "--", then a backslash, then a slash, then "--" again, each two characters wide
    // so the text keeps its length. An unknown tail also becomes "--", which restarts the cycle.
    const char* next = tail == "--" ? " \\" : tail == " \\" ? " /" : "--";
    return text.substr(0, text.size() - 2) + next;
}

bool QMXSearchDlg::HostMinimised() const {
    qmxui::Window* host = GetHostMainWindow();
    return host != nullptr && host->minimised();
}

void QMXSearchDlg::ShowUnlessHostMinimised() {
    if (!HostMinimised())
        show();
}

void QMXSearchDlg::SetStatus(const std::string& text) {
    if (qmxui::Window* status = child(IDC_STATUS))
        status->set_text(text);
}

void QMXSearchDlg::SetTimeBar() {
    if (qmxui::CProgressCtrlX* bar = GetBar(IDC_TIME_BAR)) {
        const int elapsed = clock_.ElapsedSeconds();
        bar->SetText(FormatTime(elapsed));
        bar->SetPos(elapsed);
    }
}

// ---- Preparing window ----

void QMXSearchDlg::ShowPreparingWindow() {
    OnUiThread([this] {
        if (!preparing_)
            return;
        preparing_->show();
        preparing_->set_topmost(true);
    });
}

void QMXSearchDlg::SetPreparingText(std::string text) {
    // Capturing the parameter by reference works because OnUiThread returns only after the call
    // has run; a posted call that ran later would find the string gone.
    OnUiThread([this, &text] {
        if (!preparing_)
            return;
        if (qmxui::Window* label = preparing_->child(IDC_PREPARING_TEXT))
            label->set_text(std::move(text));
        // Each step of the preparation shows its text above whatever window came up meanwhile.
        preparing_->bring_to_top();
    });
}

void QMXSearchDlg::HidePreparingWindow() {
    OnUiThread([this] {
        if (preparing_)
            preparing_->hide();
    });
}

// ---- The run ----

void QMXSearchDlg::StartProgress() {
    OnUiThread([this] {
        userStop_ = false;
        std::string project;
        if (QMX2RhapsodyInterface* facade = GetProjectFacade())
            project = facade->GetProjectName();
        workFolder_ = GetQMXApp()->GetProjectDir() + project + "_QMX" + ".tmp" + "/";
        analysisSeen_ = analysisClean_ = false;
        {
            // The marks of the previous run's final read are reset under the mutex that the poll
            // takes to test them. If resultsBeingRead_ stayed set, the polls of the new run would
            // not begin.
            std::lock_guard<std::mutex> lock(readMutex_);
            resultsBeingRead_ = false;
            pollBusy_ = false;
        }
        qmxui::TreeControl* tree = GetTree();
        if (tree != nullptr && tree->root_item() != nullptr)
            tree->expand(tree->root_item(), qmxui::Expand::Expand);

        const int limit = static_cast<int>(ExplorerTimeLimit(m_pConfiguration));
        if (qmxui::CProgressCtrlX* bar = GetBar(IDC_TIME_BAR)) {
            bar->SetText(FormatTime(0));
            bar->SetRange32(0, limit);
            bar->SetPos(0);
        }
        // Full int ranges: statement counts of a large model exceed 16 bits.
        for (int row = 0; row < kRows; ++row) {
            if (qmxui::CProgressCtrlX* bar = GetBar(kRowControls[row].bar)) {
                // Each bar ends at the number of goals of its kind, so the counts must be complete
                // before the run starts: with 40 states, position 10 stands for 25%.
                bar->SetRange32(0, counts_[row]);
                bar->SetPos(0);
            }
        }
        if (qmxui::Window* label = child(IDC_TIME_LABEL))
            label->set_text(LoadMessage(26223) + FormatTime(limit));
        // Decision and condition are left out here; on_size keeps both of those rows hidden.
        for (Row row : {kTotal, kState, kTransition, kOperation, kEvent, kMcdc, kStatement})
            if (qmxui::Window* count = child(kRowControls[row].count))
                count->set_text(std::to_string(counts_[row]));

        if (qmxui::Window* stop = child(IDC_STOP))
            stop->enable(true);
        if (qmxui::Window* details = child(IDC_DETAILS))
            details->enable(true);
        if (qmxui::Window* close = child(IDC_CLOSE))
            close->enable(false);
        // The trailing " --" is the tail that NextAnimation replaces on the timer ticks.
        SetStatus(LoadMessage(26227, "", "", "", ConfigurationName(m_pConfiguration)) + " --");
        runTimer_ = qmxui::set_timer(handle(), kRunTimer, 1000) != 0;

        move(qmxui::Rect{100, 100, 100 + 350, 100 + 600});
        stopRequested_ = false;
        // Twice: the tree keeps its state, both heights are refreshed.
        ToggleDetails();
        ToggleDetails();
        show();
        // While this is set, each tick of the run timer moves the status animation one step; the
        // polling goes on whether it is set or not.
        initializing_ = true;
        if (preparing_)
            preparing_->hide();
    });
}

void QMXSearchDlg::SetSearchParameters(const std::string& folder, unsigned timeLimit, bool stopDisplay,
                                       QMXRunCoverage* coverage, const std::string& contextKey,
                                       const std::string& contextText) {
    (void)contextText;
    // The run's clock keeps the time limit and tells when it is reached.
    (void)timeLimit;
    OnUiThread([&] {
        coverage_ = coverage;
        // Without a context key the targets, the stop timer and the clock stay untouched, and only
        // the coverage object, the folder and the flags below are taken over.
        if (!contextKey.empty()) {
            // The stop targets of one context's goals.
            int total = 0;
            if (m_pGoals != nullptr) {
                for (const auto& [name, testCase] : *m_pGoals) {
                    if (testCase == nullptr || testCase->CONTEXT_KEY != contextKey)
                        continue;
                    // The kind is the part of the key before the first '|', so a key starting with
                    // "State|" counts as "State". A key without '|' is compared whole, since
                    // substr then runs to the end.
                    const std::string kind = testCase->KEY.substr(0, testCase->KEY.find('|'));
                    if (kind == "State" || kind == "Action" || kind == "Transition" || kind == "ADTransition" ||
                        kind == "Operation" || kind == "Event")
                        ++total;
                }
            }
            // Zeroed first, so that without a coverage object no code target is left over from an
            // earlier context.
            targetMcdc_ = 0;
            targetCode_ = 0;
            if (coverage_ != nullptr) {
                // Operation sets from the code coverage count towards the same total as the model
                // goals; the "bool" and "switch" sets together form the separate MCDC target.
                total += coverage_->CountSetsOfKind("operation");
                targetMcdc_ = coverage_->CountSetsOfKind("bool") + coverage_->CountSetsOfKind("switch");
                targetCode_ = coverage_->GetGoalCount();
            }
            targetTotal_ = total;
            qmxui::kill_timer(handle(), kStopTimer);
            stopTimer_ = false;
            clock_.RestartTimed();
        }
        // The separator is added here, and WriteStopRequest simply appends the file name, so the
        // folder must come in without one: "a/b" leads to "a/b/stop.QMX".
        workFolder_ = folder + "/";
        stopDisplay_ = stopDisplay;
        stopRequested_ = false;
    });
}

// The existence of the file is the whole message, so it is closed again without content. A failure
// is reported under the caller's name, and written tells the caller to leave its state unchanged.
void QMXSearchDlg::WriteStopRequest(const char* function, bool* written) {
    const std::string path = workFolder_ + "stop.QMX";
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(path, true, 3);
    *written = file != nullptr;
    if (file) {
        file->Close();
        return;
    }
    ShowOrLogError(LoadMessage(26201, "", "", "", path), "RunTimeInfo", function, __LINE__, "qmxsearchdlg");
}

void QMXSearchDlg::StopSearching() {
    OnUiThread([this] { StopSearchingHere(); });
}

// Must run on the user-interface thread. The file comes first and every change of state after it,
// so a failed write leaves the run timer, the Stop button and the flag as they were.
void QMXSearchDlg::StopSearchingHere() {
    bool written = false;
    WriteStopRequest("StopSearching", &written);
    if (!written)
        return;  // the run goes on; the next request tries again
    stopRequested_ = true;
    qmxui::kill_timer(handle(), kRunTimer);
    runTimer_ = false;
    if (qmxui::Window* stop = child(IDC_STOP))
        stop->enable(false);
    // With RECORD_MULTIPLE_COVERAGE set, the status shows a different text for the time after the
    // stop.
    const bool postprocessing = m_pConfiguration != nullptr && m_pConfiguration->RECORD_MULTIPLE_COVERAGE;
    SetStatus(LoadMessage(postprocessing ? 26228 : 26226, "", "", "", ConfigurationName(m_pConfiguration)) + " --");
    // Polling goes on after the stop request, now driven by this timer, so results that still
    // arrive are shown until SearchFinished kills it.
    stopTimer_ = qmxui::set_timer(handle(), kStopTimer, 500) != 0;
}

// Unlike StopSearching it kills both timers and hides the window, so no timer polls for late
// results. If the file cannot be written, the window stays up and the timers keep running.
void QMXSearchDlg::InterruptSearching() {
    OnUiThread([this] {
        userStop_ = true;
        bool written = false;
        WriteStopRequest("InterruptSearching", &written);
        if (!written)
            return;
        stopRequested_ = true;
        qmxui::kill_timer(handle(), kRunTimer);
        qmxui::kill_timer(handle(), kStopTimer);
        runTimer_ = stopTimer_ = false;
        hide();
    });
}

// Writes no stop file and leaves stopRequested_ alone: it ends the ticking of the run timer
// without asking the engine for anything.
void QMXSearchDlg::StopProgressTimer() {
    OnUiThread([this] {
        qmxui::kill_timer(handle(), kRunTimer);
        runTimer_ = false;
        if (qmxui::Window* stop = child(IDC_STOP))
            stop->enable(false);
    });
}

void QMXSearchDlg::SearchFinished() {
    OnUiThread([this] {
        qmxui::kill_timer(handle(), kStopTimer);
        stopTimer_ = false;
        qmxui::Window* close = child(IDC_CLOSE);
        // Without a created window or a Close button the user could not end the display, so the
        // search is closed at once and the main frame comes back.
        if (!created() || close == nullptr) {
            CloseSearchHere(true);
            return;
        }
        close->enable(true);
        // The final text has no " --" tail, since the stop timer that animated it has just been
        // killed.
        SetStatus(LoadMessage(26224, "", "", "", ConfigurationName(m_pConfiguration)));
    });
}

void QMXSearchDlg::CloseSearch(bool showMainFrame) {
    OnUiThread([this, showMainFrame] { CloseSearchHere(showMainFrame); });
}

void QMXSearchDlg::CloseSearchHere(bool showMainFrame) {
    if (preparing_)
        preparing_->hide();
    hide();
    analysisSeen_ = analysisClean_ = false;
    if (showMainFrame)
        GetQMXApp()->ShowMainFrame();
}

// Goes further than CloseSearchHere by killing the run timer, but does not bring up the main frame
// and writes no stop request.
void QMXSearchDlg::HideAndStopProgress() {
    OnUiThread([this] {
        hide();
        analysisSeen_ = analysisClean_ = false;
        qmxui::kill_timer(handle(), kRunTimer);
        runTimer_ = false;
    });
}

// ---- Messages ----

void QMXSearchDlg::on_timer(int timer_id) {
    if (timer_id == kRunTimer) {
        if (initializing_)
            SetStatus(NextAnimation(GetControlText(IDC_STATUS)));
        PollRunFiles();
    } else if (timer_id == kStopTimer) {
        const std::string animated = NextAnimation(GetControlText(IDC_STATUS));
        // The stop timer ticks every 500 ms but polls only when the animation comes round to "--",
        // which is every third tick. A text ending in "--" becomes backslash, slash, then "--"
        // with a poll, so the files are read about every 1.5 seconds.
        if (animated.size() >= 2 && animated.compare(animated.size() - 2, 2, "--") == 0)
            PollRunFiles();
        SetStatus(animated);
    }
}

void QMXSearchDlg::on_command(int id) {
    switch (id) {
    case IDC_STOP:
        // userStop_ marks the stop as the user's own, so a later press of the close box does not
        // request it again; StartProgress clears it for the next run.
        userStop_ = true;
        StopSearchingHere();
        break;
    case IDC_CLOSE:
        CloseSearchHere(true);
        break;
    case IDC_DETAILS:
        ToggleDetails();
        break;
    case ID_EXPAND_ALL:
        ExpandAll();
        break;
    case ID_COLLAPSE_ALL:
        CollapseAll();
        break;
    default:
        qmxui::Dialog::on_command(id);
        break;
    }
}

void QMXSearchDlg::on_sys_command(int sc) {
    if (sc != qmxui::kScClose) {
        qmxui::Dialog::on_sys_command(sc);
        return;
    }
    // The close box follows the state of the run: after the end it acts as the Close button,
    // before that it asks for a stop and the window stays open until the results are in.
    qmxui::Window* close = child(IDC_CLOSE);
    if (close != nullptr && close->enabled()) {
        CloseSearchHere(true);
    } else if (!userStop_) {
        userStop_ = true;
        StopSearchingHere();
    }
}

void QMXSearchDlg::on_show_window(bool show, qmxui::ShowStatus status) {
    // Shown again with its owner while minimised itself: it stays minimised.
    if (show && status == qmxui::ShowStatus::ParentOpening && minimised()) {
        qmxui::Window::show();
        return;
    }
    qmxui::Dialog::on_show_window(show, status);
}

void QMXSearchDlg::on_destroy() {
    // The items' records are freed while the tree control still exists. The destructor calls
    // ClearGoalTree again, so that method has to cope with a tree already emptied or gone.
    ClearGoalTree();
    qmxui::Dialog::on_destroy();
}

// ---- Details and layout ----

void QMXSearchDlg::ToggleDetails() {
    const bool wasShown = detailsShown_;
    // Flipped before the move, because on_size and on_get_min_max_info read this flag and must see
    // the new state if the move calls them.
    detailsShown_ = !detailsShown_;
    const qmxui::Rect r = rect();
    qmxui::Window* tree = child(IDC_GOAL_TREE);
    qmxui::Window* button = child(IDC_DETAILS);
    if (wasShown) {
        // The height is remembered before the window shrinks, so the next expansion returns to the
        // size the user had chosen.
        detailsHeight_ = r.height();
        move(qmxui::Rect{r.left, r.top, r.right, r.top + compactHeight_});
        if (tree != nullptr)
            tree->hide();
        if (button != nullptr)
            button->set_text(LoadMessage(26222));
    } else {
        // Leaves at least 200 for the tree even if the remembered height is small: with a compact
        // height of 300, a remembered 400 becomes 500, while 652 stays.
        detailsHeight_ = std::max(detailsHeight_, compactHeight_ + 200);
        move(qmxui::Rect{r.left, r.top, r.right, r.top + detailsHeight_});
        if (tree != nullptr && !HostMinimised())
            tree->show();
        if (button != nullptr)
            button->set_text(LoadMessage(26221));
    }
}

void QMXSearchDlg::on_get_min_max_info(qmxui::MinMaxInfo& info) {
    qmxui::Dialog::on_get_min_max_info(info);
    info.min_cx = 600;
    info.min_cy = compactHeight_;
    // With the details hidden, the minimum and maximum height are equal, so the window can be
    // resized in width only.
    if (!detailsShown_)
        info.max_cy = compactHeight_;
}

void QMXSearchDlg::PlaceControl(int id, int x, int y, int cx, int cy, bool show) {
    qmxui::Window* control = child(id);
    if (control == nullptr)
        return;
    // Hidden first in every case, so a control that is not to be shown needs no further step, and
    // one under a minimised host stays hidden. An x or y of -1 keeps the old position.
    control->hide();
    if (x != -1 && y != -1)
        control->move(qmxui::Rect{x, y, x + cx, y + cy});
    if (show && !HostMinimised())
        control->show();
}

void QMXSearchDlg::on_size(int cx, int cy) {
    // The child controls can be placed only once the window exists; a size message before that is
    // ignored.
    if (!created())
        return;
    const bool a = m_pConfiguration != nullptr && m_pConfiguration->ME_COVERAGE;
    const bool b = m_pConfiguration != nullptr && m_pConfiguration->CODE_COVERAGE;
    const int c = cx - 30;
    const int d = cx - 130;
    const int e = cx - 50;
    // A row at y with flag f: label, count and bar, all shown when f; answers the height it took.
    auto row = [&](Row r, int y, bool f) {
        const RowControls& ids = kRowControls[r];
        PlaceControl(ids.label, 65, y, d, 12, f);
        PlaceControl(ids.count, e, y, 25, 12, f);
        PlaceControl(ids.bar, 25, y + 16 * f, e, 15, f);
        // The flag counts as 0 or 1, so a hidden row takes no height and the next row moves up
        // into its place.
        return 35 * f;
    };
    PlaceControl(IDC_STATUS, 15, 35, c, 30, true);
    PlaceControl(IDC_TIME_LABEL, 15, 65, c, 12, true);
    PlaceControl(IDC_TIME_BAR, 15, 81, c, 15, true);

    int y = 120;
    y += row(kTotal, y, a);
    y += row(kState, y, a && counts_[kState] > 0);
    y += row(kTransition, y, a && counts_[kTransition] > 0);
    // The operation row has a single set of controls, used in the model group when a is set and
    // otherwise in the code group. Placing it in both would let the second call undo the first.
    if (a)
        y += row(kOperation, y, counts_[kOperation] > 0);
    const bool eventShown = a && counts_[kEvent] > 0;
    row(kEvent, y, eventShown);
    // The event row's height is added here rather than to y. With model coverage, states but no
    // transitions, operations or events, y goes 120, 155, 190 and g becomes 196, which makes the
    // model group 96 high.
    const int g = y + 35 * eventShown + 6 * a;
    PlaceControl(IDC_GROUP_MODEL, 15, 100, c, g - 100, a);

    const int h = a ? g : 100;
    // Continues from g = 196 with code coverage: l starts at 216, the MCDC and statement rows take
    // it to 286 and the margin to 292. With neither coverage it stays at 100.
    int l = h + 20 * b;
    if (!a)
        l += row(kOperation, l, b && counts_[kOperation] > 0);
    l += row(kDecision, l, false);
    l += row(kCondition, l, false);
    l += row(kMcdc, l, b && counts_[kMcdc] > 0);
    l += row(kStatement, l, b && counts_[kStatement] > 0);
    l += 6 * b;
    PlaceControl(IDC_GROUP_CODE, 15, h, c, l - h, b);
    PlaceControl(IDC_GROUP_SUMMARY, 5, 20, cx - 10, l - 14, true);

    PlaceControl(IDC_STOP, 5, l + 12, 80, 20, true);
    PlaceControl(IDC_CLOSE, cx - 85, l + 12, 80, 20, true);
    PlaceControl(IDC_DETAILS, (cx - 10) / 2 - 35, l + 12, 80, 20, true);

    // Follows from the rows shown, so it changes with the counts and the configuration: l = 292
    // gives 355. Until the first layout it is 0, and ToggleDetails and the size limits rely on it.
    compactHeight_ = l + 63;
    // The tree takes the height that is left and ends 5 above the lower edge: with cy = 600 and l
    // = 292 it starts at 330 and is 265 high.
    PlaceControl(IDC_GOAL_TREE, 5, l + 38, cx - 10, cy - l - 43, detailsShown_);
    update_window();
}
