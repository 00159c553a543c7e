// The world of the run tests: a temporary project folder with a code folder of generated sources,
// an installation root whose install/ and LangCppOXF/ are the staged root's (the tool stand-ins)
// and whose config/ is the test's own, a host model of one package with two classes, an event and
// a component whose configuration A generates into the code folder, the project root holding a
// testing component bound to P::A with one test-generation configuration, a scripted responder and
// a recorder of documents opened.
#pragma once

#include "QMX2RhapsodyInterface.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "RunListener.h"
#include "host_model.h"
#include "qmx_temp_folder.h"
#include "ui_message_box.h"
#include "win_clock.h"
#include "win_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The scripted responder, with an action that runs when a message box asks (before its answer):
// a test's way to change the world in the middle of a run.
class RunResponder : public qmxui::ScriptedResponder {
public:
    std::function<void(const qmxui::MessageBoxRequest&)> onQuestion;
    qmxui::Answer answer(const qmxui::MessageBoxRequest& request) override {
        if (onQuestion) onQuestion(request);
        return ScriptedResponder::answer(request);
    }
};

// A listener of the runs in place of the windows above the run: it records each step, the
// preparing texts and each end.
class RecordingRunListener : public RunListener {
public:
    struct End {
        int code;
        QMXConfiguration* configuration;
    };
    std::vector<std::string> steps;
    std::vector<std::string> preparing;
    std::vector<End> ends;
    void RunPreparationBegun() override { steps.push_back("preparation begun"); }
    void RunPreparing(const std::string& text) override {
        steps.push_back("preparing " + text);
        preparing.push_back(text);
    }
    void RunPreparationOver() override { steps.push_back("preparation over"); }
    void RunGoalsDropped() override { steps.push_back("goals dropped"); }
    void RunGoals(QMXConfiguration*, CPPGoalMap* goals, CPPGoalMap*) override {
        steps.push_back(goals != nullptr ? "goals" : "no goals");
    }
    void RunCodeGoals(QMXRunCoverage* coverage) override {
        steps.push_back(coverage != nullptr ? "code goals" : "no code goals");
    }
    void RunStarted(const std::string& workingFolder, unsigned timeLimit, QMXRunCoverage*) override {
        steps.push_back("started " + workingFolder + " " + std::to_string(timeLimit));
    }
    void RunDriverEnded() override { steps.push_back("driver ended"); }
    void RunClockStopped() override { steps.push_back("clock stopped"); }
    void RunWithdrawn(bool closed) override { steps.push_back(closed ? "withdrawn, closed" : "withdrawn"); }
    void RunFinished(RunEnd end, QMXConfiguration* configuration) override {
        const int code = static_cast<int>(end);
        steps.push_back("finished " + std::to_string(code));
        ends.push_back({code, configuration});
    }
};

class RunTest : public ::testing::Test {
public:
    static std::string Read(const std::string& path);
    // Writes the file, creating its folders.
    static void Write(const std::string& path, const std::string& text);
    static bool Exists(const std::string& path);

protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the entity list into the component's source model ("@" stands for the code folder).
    void LoadSourceModel(std::string lines);
    // Sets a property of the host configuration A, of an element by its full path.
    void SetConfigurationProperty(const std::string& key, const std::string& value);
    void SetElementProperty(const std::string& path, const std::string& key, const std::string& value);
    // The texts of the log records added since the test began.
    Strings Logged();

    QMXTempFolder tempFolder{"qmx_run"};
    std::string base = tempFolder.path();  // the project folder
    std::string code;                      // the configuration's code folder
    std::string install;                   // the installation root
    std::string working;                   // W
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    QMXComponent* component = nullptr;          // owned by the project tree
    QMXConfiguration* configuration = nullptr;  // owned by the project tree
    RunResponder responder;
    qmxwin::ProcessRecorder processes;  // records documents opened; starts run for real
    qmxwin::ManualClock clock;
    RecordingRunListener listener;  // registered for the test

private:
    std::unique_ptr<qmxui::ScopedResponder> scopedResponder_;
    std::unique_ptr<qmxwin::ScopedProcessRecorder> scopedProcesses_;
    std::unique_ptr<qmxwin::ScopedClock> scopedClock_;
};
