// The registry of the run's listeners and the end of a run. The list is copied under its lock and
// the listeners are told outside it, so that a listener may register or remove another. The end
// settles the run's results on the user-interface thread (a worker hands the step over) before the
// listeners are told.
#include "RunListener.h"

#include "CPPInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXSearchDlg.h"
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

// The last resort of the end of a run: 25002 with the step's name, through the project root's
// crash clean-up.
void Crash(const char* name) {
    try {
        const std::string text = LoadMessage(25002, "", "", "", name);
        if (QMXMain* root = GetQMXApp()->GetQMXMain())
            root->CleanUpOnCrash(text);
        else
            QMXMain().CleanUpOnCrash(text);
    } catch (...) {
    }
}

// A completed run's results replace the previous ones: the project file names the new test cases
// before the previous files go. Any other end puts the previous results back.
void SettleResults(int code, QMXConfiguration* configuration) {
    if (configuration == nullptr || !configuration->HasRunResultsAside())
        return;
    try {
        if (code == 0) {
            QMXMain* root = GetQMXApp()->GetQMXMain();
            if (root == nullptr || !root->SaveXML())
                ShowOrLogError("Error: The project file could not be written after the run of '" +
                                   configuration->NAME + "'; save the project to keep its test cases.",
                               "CQMX4RhapsodyApp", "SearchDone", __LINE__, "QMX4Rhapsody");
            configuration->KeepRunResults();
        } else {
            // The progress window shows the run's goals, which the restore deletes.
            CPPInterface* driver = GetQMXApp()->GetGenerationDriver();
            if (driver != nullptr && driver->m_pSearchDlg) {
                driver->m_pSearchDlg->m_pGoals = nullptr;
                driver->m_pSearchDlg->m_pGoals2 = nullptr;
                driver->m_pSearchDlg->SetCoverage(nullptr);
                driver->m_pSearchDlg->ClearGoalTree();
            }
            configuration->RestoreRunResults();
        }
    } catch (...) {
        Crash("CQMX4RhapsodyApp::SearchDone");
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

void NotifyRunPreparing(const std::string& text) {
    for (RunListener* listener : Listeners()) listener->RunPreparing(text);
}

void NotifyRunStarted(const std::string& workingFolder, unsigned timeLimit) {
    for (RunListener* listener : Listeners()) listener->RunStarted(workingFolder, timeLimit);
}

void NotifyRunGoals(QMXConfiguration* configuration, int goals) {
    for (RunListener* listener : Listeners()) listener->RunGoals(configuration, goals);
}

void NotifyRunStatistics(int reachedGoals, int elapsedSeconds) {
    for (RunListener* listener : Listeners()) listener->RunStatistics(reachedGoals, elapsedSeconds);
}

void EndRun(int code, QMXConfiguration* configuration) {
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetSearchRunning(false);
    if (qmxui::window_system_running() && !qmxui::on_ui_thread()) {
        if (!qmxui::send([&] { SettleResults(code, configuration); }))
            SettleResults(code, configuration);
    } else {
        SettleResults(code, configuration);
    }
    for (RunListener* listener : Listeners()) listener->RunFinished(code, configuration);
    app->SetLastSearchCode(code);
    app->SetRunInProgress(false);
}
