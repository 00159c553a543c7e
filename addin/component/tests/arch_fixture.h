// The world of the test-architecture tests: a small host model with a code-generation
// configuration and the facade registered, a testing component bound to that configuration, and
// a test model built with the library's own factories whose test contexts the test enters into
// the component's map (the component then owns and releases them).
#pragma once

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

class ArchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the log records added since the test began.
    Strings Logged();
    // The texts of the message boxes asked since the test began.
    Strings Asked();

    // ---- Building test models ----
    // A test model with package "Arch" and test context "Ctx" in it; entered into the component's
    // map under "Ctx" (the component owns it from here on).
    VNPADT::VNPTestContext* NewContext(const std::string& name = "Ctx");
    VNPADT::VNPSUTClass* Sut(const std::string& name);
    VNPADT::VNPTestComponentClass* TestComponent(const std::string& name);
    VNPADT::VNPInstance* Part(VNPADT::VNPClass* owner, const std::string& name,
                              VNPADT::VNPClass* cls, const std::string& multiplicity = "1");
    VNPADT::VNPPort* Port(VNPADT::VNPClass* owner, const std::string& name,
                          const std::string& multiplicity = "1");
    VNPADT::VNPAssociationEnd* End(VNPADT::VNPClass* owner, const std::string& name,
                                   VNPADT::VNPClass* related, int aggregation,
                                   const std::string& multiplicity = "1", bool navigable = true);
    static void Inherit(VNPADT::VNPClass* derived, VNPADT::VNPClass* base);
    // An interface with an operation and an event reception of those names ("" for none).
    VNPADT::VNPInterface* Interface(const std::string& name, const std::string& operation,
                                    const std::string& event);
    // A link in owner between instance 1 (port 1) and instance 2 (port 2); nulls are left unset.
    static VNPADT::VNPLink* Link(VNPADT::VNPClass* owner, VNPADT::VNPRhapInstance* instance1,
                                 VNPADT::VNPPort* port1, VNPADT::VNPRhapInstance* instance2,
                                 VNPADT::VNPPort* port2, VNPADT::VNPAssociationEnd* end1 = nullptr,
                                 VNPADT::VNPAssociationEnd* end2 = nullptr);
    // Gives the project a predefined stereotype of that number, and applies it.
    void Stereotype(VNPADT::VNPRhapModelElement* element, int number);

    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXComponent> component;
    qmxui::ScriptedResponder responder;
    std::unique_ptr<qmxui::ScopedResponder> scoped;
    std::unique_ptr<VNPADT::testing::TestModelBuilder> builder;
    VNPADT::VNPRhapPackage* package = nullptr;
    VNPADT::VNPTestContext* context = nullptr;
};
