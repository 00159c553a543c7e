// The world of CPPExtern's tests: a temporary project folder (W below it), a framework root written
// by make-omroot, an installation root whose install/ and LangCppOXF/ are the staged root's and
// whose config/ is the test's own, a model with one configuration C whose properties the test sets,
// a manual clock and a scripted responder.
#pragma once

#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXMessageLog.h"
#include "host_model.h"
#include "qmx_temp_folder.h"
#include "ui_message_box.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

class ExternTest : public ::testing::Test {
public:
    static std::string Read(const std::string& path);
    // Writes the file, creating its folders.
    static void Write(const std::string& path, const std::string& text);
    static bool Exists(const std::string& path);

protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the project folder base/<name>/ (W is below it).
    void UseProjectFolder(const std::string& name);
    // Replaces the model by one read from the text (it must hold a configuration C).
    void UseModel(const std::string& text);
    // Sets a property of the configuration C.
    void Set(const std::string& key, const std::string& value);
    CPPExtern::Configuration Config();
    // The texts of the log records added since the test began.
    Strings Logged();

    QMXTempFolder tempFolder{"qmx_extern"};
    std::string base = tempFolder.path();  // temporary folder of the test
    std::string omroot;   // the framework root (make-omroot --msvc)
    std::string install;  // the installation root
    std::string working;  // W
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    qmxwin::ManualClock clock;
    qmxui::ScriptedResponder responder;

private:
    std::unique_ptr<qmxwin::ScopedClock> scopedClock_;
    std::unique_ptr<qmxui::ScopedResponder> scopedResponder_;
};
