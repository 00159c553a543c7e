// The world of the environment tests: a temporary project folder, a small host model with the
// facade registered, a testing component with one test-generation configuration, a source model
// loaded from an entity-list text, and a test model whose test context the component holds.
//
// The configuration counts every entity of its source model as an interface entity, so that the
// tests choose what is offered only through the selections (and the access word of routines).
#pragma once

#include "QMX2RhapsodyInterface.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "SourceInterface.h"
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"
#include "host_model.h"
#include "qmx_temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the entity list into the component's source model; every entity is linked, classes
    // named in the host model's package Drive to their model elements.
    void Load(const std::string& lines);
    void Select(const std::string& key, const std::string& selection, bool provided = true);
    // The texts of the log records added since the test began.
    Strings Logged();
    CppType* Type(const std::string& text);

    // ---- Test architecture ----
    // A test model with the test context of that name; the component holds it from here on.
    VNPADT::VNPTestContext* NewContext(const std::string& name = "Ctx");
    VNPADT::VNPSUTClass* Sut(const std::string& name);
    VNPADT::VNPInstance* Part(VNPADT::VNPClass* owner, const std::string& name, VNPADT::VNPClass* cls,
                              const std::string& multiplicity = "1");
    // The test model's class takes the host class Drive::<name>'s GUID, so that its property
    // CPP_CG.Class.Embeddable decides.
    void Embeddable(VNPADT::VNPClass* cls, const std::string& hostName);

    QMXTempFolder tempFolder{"qmx_env"};
    std::string base = tempFolder.path();
    std::string work;  // the working folder of the runs
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    std::unique_ptr<VNPADT::testing::TestModelBuilder> builder;
    VNPADT::VNPRhapPackage* package = nullptr;
    VNPADT::VNPTestContext* context = nullptr;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadAll(const std::string& path);
// The golden file of that name in the tests' data folder.
std::string Golden(const std::string& name);
