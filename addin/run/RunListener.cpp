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
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<RunListener*> g_listeners;

std::vector<RunListener*> Listeners() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_listeners;
}

// A completed run's results replace the previous ones: the project file names the new test cases
// before the previous files go. Any other end, and a run the application interrupted, puts the
// previous results back.
void SettleResults(RunEnd end, QMXConfiguration* configuration) {
    if (configuration == nullptr || !configuration->HasRunResultsAside())
        return;
    try {
        if (end == RunEnd::kResults && !GetQMXApp()->IsRunInterrupted()) {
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
}

}  // namespace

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
    if (qmxui::window_system_running() && !qmxui::on_ui_thread()) {
        if (!qmxui::send([&] { SettleResults(end, configuration); }))
            SettleResults(end, configuration);
    } else {
        SettleResults(end, configuration);
    }
    for (RunListener* listener : Listeners()) listener->RunFinished(end, configuration);
    app->SetLastSearchCode(static_cast<int>(end));
    app->SetRunInProgress(false);
}

RunEnd LastRunEnd() { return static_cast<RunEnd>(GetQMXApp()->GetLastSearchCode()); }

