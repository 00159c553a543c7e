// The world of the test-architecture tests: a small host model with a code-generation
// configuration and the facade registered, a testing component bound to that configuration, and
// a test model (ArchBuilder) whose test contexts the test enters into the component's map (the
// component then owns and releases them).
#pragma once

#include "arch_builder.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXMessageLog.h"
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"
#include "host_model.h"
#include "ui_message_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

class ArchTest : public ::testing::Test, protected ArchBuilder {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the log records added since the test began.
    Strings Logged();
    // The texts of the message boxes asked since the test began.
    Strings Asked();

    // A test model with package "Arch" and test context name in it; entered into the
    // component's map under name (the component owns it from here on).
    VNPADT::VNPTestContext* NewContext(const std::string& name = "Ctx") {
        return ArchBuilder::NewContext(component.get(), name);
    }

    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXComponent> component;
    qmxui::ScriptedResponder responder;
    std::unique_ptr<qmxui::ScopedResponder> scoped;
};
