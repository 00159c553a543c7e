// The registry of the run's listeners and the end of a run. The list is copied under its lock and
// the listeners are told outside it, so that a listener may register or remove another. The end
// settles the run's results on the user-interface thread (a worker hands the step over) before the
// listeners are told.
#include "RunListener.h"

#include "RunClock.h"

#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "ui_system.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<RunListener*> g_listeners;
std::mutex g_endPointMutex;
std::function<void(RunEndPoint)> g_endPointHook;

std::vector<RunListener*> Listeners() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_listeners;
}

// The one decision of a run's end: a completed run's results replace the previous ones (the
// project file names the new test cases before the previous files go); any other end, and a run
// the application interrupted however late, puts the previous results back. Answers the end the
// run has now: a run with results that were put back ended without them.
RunEnd SettleResults(RunEnd end, QMXConfiguration* configuration) {
    if (configuration == nullptr || !configuration->HasRunResultsAside())
        return end;
    const bool keep = end == RunEnd::kResults && !GetQMXApp()->IsRunInterrupted();
    try {
        if (keep) {
            QMXMain* root = GetQMXApp()->GetQMXMain();
            if (root == nullptr || !root->SaveXML())
                ShowOrLogError("Error: The project file could not be written after the run of '" +
                                   configuration->NAME + "'; save the project to keep its test cases.",
                               "CQMX4RhapsodyApp", "SearchDone", __LINE__, "QMX4Rhapsody");
            configuration->KeepRunResults();
        } else {
            // The listeners show the run's goals, which the restore deletes.
            NotifyRunGoalsDropped();
            configuration->RestoreRunResults();
        }
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("CQMX4RhapsodyApp::SearchDone");
    }
    return keep || end != RunEnd::kResults ? end : RunEnd::kNotImported;
}

}  // namespace

void SetRunEndPointHook(std::function<void(RunEndPoint)> hook) {
    std::lock_guard<std::mutex> lock(g_endPointMutex);
    g_endPointHook = std::move(hook);
}

void ReachRunEndPoint(RunEndPoint point) {
    std::function<void(RunEndPoint)> hook;
    {
        std::lock_guard<std::mutex> lock(g_endPointMutex);
        hook = g_endPointHook;
    }
    if (hook) hook(point);
}

void AddRunListener(RunListener* listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (listener != nullptr && std::find(g_listeners.begin(), g_listeners.end(), listener) == g_listeners.end())
        g_listeners.push_back(listener);
}

void RemoveRunListener(RunListener* listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listeners.erase(std::remove(g_listeners.begin(), g_listeners.end(), listener), g_listeners.end());
}

void NotifyRunPreparationBegun() {
    for (RunListener* listener : Listeners()) listener->RunPreparationBegun();
}

void NotifyRunPreparing(const std::string& text) {
    for (RunListener* listener : Listeners()) listener->RunPreparing(text);
}

void NotifyRunPreparationOver() {
    for (RunListener* listener : Listeners()) listener->RunPreparationOver();
}

void NotifyRunGoalsDropped() {
    for (RunListener* listener : Listeners()) listener->RunGoalsDropped();
}

void NotifyRunGoals(QMXConfiguration* configuration, CPPGoalMap* goals, CPPGoalMap* unnumberedGoals) {
    for (RunListener* listener : Listeners()) listener->RunGoals(configuration, goals, unnumberedGoals);
}

void NotifyRunCodeGoals(QMXRunCoverage* coverage) {
    for (RunListener* listener : Listeners()) listener->RunCodeGoals(coverage);
}

void NotifyRunStarted(const std::string& workingFolder, unsigned timeLimit, QMXRunCoverage* coverage) {
    GetRunClock().Start(workingFolder, timeLimit, NotifyRunTimeLimitReached);
    for (RunListener* listener : Listeners()) listener->RunStarted(workingFolder, timeLimit, coverage);
}

void NotifyRunTimeLimitReached() {
    for (RunListener* listener : Listeners()) listener->RunTimeLimitReached();
}

void NotifyRunDriverEnded() {
    // No time counts once the driver program has ended: the report states the seconds now shown.
    GetRunClock().Stop();
    for (RunListener* listener : Listeners()) listener->RunDriverEnded();
}

void NotifyRunClockStopped() {
    GetRunClock().Stop();
    for (RunListener* listener : Listeners()) listener->RunClockStopped();
}

void NotifyRunWithdrawn(bool closed) {
    for (RunListener* listener : Listeners()) listener->RunWithdrawn(closed);
}

void EndRun(RunEnd end, QMXConfiguration* configuration) {
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetSearchRunning(false);
    ReachRunEndPoint(RunEndPoint::kSettling);
    RunEnd settled = end;
    if (qmxui::window_system_running() && !qmxui::on_ui_thread()) {
        if (!qmxui::send([&] { settled = SettleResults(end, configuration); }))
            settled = SettleResults(end, configuration);
    } else {
        settled = SettleResults(end, configuration);
    }
    // Whatever the listeners, the end code and the scripting interface say from here on is the
    // settled end: an interrupt that came after the results were read withdraws the run.
    if (settled != end) NotifyRunWithdrawn(true);
    for (RunListener* listener : Listeners()) listener->RunFinished(settled, configuration);
    app->SetLastSearchCode(static_cast<int>(settled));
    app->SetRunInProgress(false);
}

RunEnd LastRunEnd() { return static_cast<RunEnd>(GetQMXApp()->GetLastSearchCode()); }

