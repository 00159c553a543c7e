// The world of the add-in entry's tests: a temporary folder with a registry file, an install
// folder and a project folder; a model of the host whose project lies there; the window system
// on the test's thread under a manual clock (no test waits real time), the host's main window and
// a scripted user; and the plug-in object, initialised as the host does.
#pragma once

#include "APIMain.h"
#include "CPPInterface.h"
#include "QMXApp.h"
#include "QMXUserPlugin.h"
#include "host_model.h"
#include "qmx_temp_folder.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The registry file's text; the install key's "Path" is `installValue` unless empty (no
    // value), the key is left out with `withInstallKey` false; the product's key is written when
    // `probatronFolder` is not empty.
    void WriteRegistry(bool withInstallKey, const std::string& installValue,
                       const std::string& probatronFolder = "");
    // A model of the host with the project "name" in the folder; the project holds the component
    // P with the configurations A and B (B active). Every model's project has the same GUID: the
    // same project, saved under another name or in another folder.
    std::shared_ptr<qmxhost::HostModel> MakeModel(const std::string& name, const std::string& folder,
                                                  const std::string& language = "EN");

    // The plug-in methods, checked for success; each answers the integer answer.
    int Connect();
    int Invoke();
    int Cleanup();
    int Saving();
    int AboutToChange();
    int HasChanged();
    // The project change the host makes: about to change, the new model active, has changed.
    void ChangeProject(const std::shared_ptr<qmxhost::HostModel>& next);
    // The model becomes the host's active project without telling the add-in.
    void UseModel(const std::shared_ptr<qmxhost::HostModel>& next);

    // The texts of the message boxes asked since the test began.
    std::vector<std::string> Asked() const;
    // The texts of the log records added since the test began.
    std::vector<std::string> Logged() const;
    // Whether the file exists.
    static bool Exists(const std::string& path);
    static std::string ReadAll(const std::string& path);
    static void WriteAll(const std::string& path, const std::string& text);

    QMXTempFolder tempFolder{"qmx_entry"};
    std::string base = tempFolder.path();      // temporary folder of the test
    std::string install;   // the install folder (below it "install")
    std::string project;   // the project's folder (ends with "/")
    std::string data;      // the project's data folder
    std::string registry;  // the registry file
    std::shared_ptr<qmxhost::HostModel> model;
    std::shared_ptr<IRPInternalOEMPlugin> plugin;
    qmxui::ScriptedResponder user;
    qmxui::Window hostWindow;

private:
    // The host keeps one application object while the active project changes (as qmxhost does).
    class Application;
    std::shared_ptr<Application> application_;
    qmxwin::ManualClock clock_;
    std::unique_ptr<qmxwin::ScopedClock> clockScope_;
    std::unique_ptr<qmxui::WindowSystemScope> windows_;
    std::unique_ptr<qmxui::ScopedResponder> responderScope_;
};
