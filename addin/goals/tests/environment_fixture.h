// The world of the environment tests: the project objects' world (a temporary project folder, a
// host model with the facade registered, the project root) over this folder's own small model,
// with a testing component holding one test-generation configuration, a source model loaded from
// an entity-list text, and a test architecture (ArchBuilder) whose test context the component
// holds.
//
// The configuration counts every entity of its source model as an interface entity, so that the
// tests choose what is offered only through the selections (and the access word of routines).
#pragma once

#include "arch_builder.h"
#include "project_fixture.h"

#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "SourceInterface.h"
#include "VNPADT.h"

#include <gtest/gtest.h>

#include <string>

class EnvironmentTest : public ProjectTest, protected ArchBuilder {
protected:
    EnvironmentTest();
    void SetUp() override;
    void TearDown() override;

    // Loads the entity list into the component's source model; every entity is linked, classes
    // named in the host model's package Drive to their model elements.
    void Load(const std::string& lines);
    void Select(const std::string& key, const std::string& selection, bool provided = true);
    CppType* Type(const std::string& text);

    // ---- Test architecture ----
    // A test model with the test context of that name; the component holds it from here on.
    VNPADT::VNPTestContext* NewContext(const std::string& name = "Ctx") {
        return ArchBuilder::NewContext(component, name);
    }
    // The test model's class takes the host class Drive::<name>'s GUID, so that its property
    // CPP_CG.Class.Embeddable decides.
    void Embeddable(VNPADT::VNPClass* cls, const std::string& hostName);

    std::string work;  // the working folder of the runs
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
};

// The golden file of that name in the tests' data folder.
std::string Golden(const std::string& name);
