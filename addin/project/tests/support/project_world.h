// The world of the project objects' tests: a temporary data folder and install folder, a small
// model with the facade registered, the project root registered with the application object, and
// a component factory installed (fake components, unless a floor above installs its own).
#pragma once

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAbstractComponent.h"
#include "QMXApp.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"
#include "host_model.h"
#include "qmx_temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ProjectWorldTest : public ::testing::Test {
protected:
    ProjectWorldTest() = default;
    // A world whose model is read from that text (a host model file's content) in place of the
    // default model.
    ProjectWorldTest(const char* modelText, const char* modelName)
        : modelText_(modelText), modelName_(modelName) {}

    void SetUp() override;
    void TearDown() override;
    // The factory SetUp installs: fake components (FakeComponentFactory).
    virtual QMXComponentFactory ComponentFactory();

    // A file below the data folder with some text (folders created).
    void WriteFile(const std::string& relative, const std::string& text);
    // The texts of the log records added since the test began.
    std::vector<std::string> Logged();
    // Loads the entity-list text into the component's source model.
    void LoadSourceModel(QMXAbstractCC* component, const std::string& lines);

    QMXTempFolder tempFolder{"qmx_project"};
    std::string base = tempFolder.path();  // temporary folder of the test
    std::string data;     // the project's data folder
    std::string install;  // the installation folder
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;

private:
    const char* modelText_ = nullptr;
    const char* modelName_ = nullptr;
};

using Strings = std::vector<std::string>;

// The whole content of a file ("" when it cannot be read).
std::string ReadAll(const std::string& path);
// The texts of the log records added since the test began.
Strings LoggedTexts();
