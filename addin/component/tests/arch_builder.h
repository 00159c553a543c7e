// Test architectures built with the test-model library's own factories: a test model with the
// package "Arch" and a test context, and the classes, parts, ports, association ends, interfaces
// and links inside it. The component whose map the test context enters owns the model from then
// on. The tests of the component's searches and of the generated test environment use it.
#pragma once

#include "QMXComponent.h"
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <memory>
#include <string>

class ArchBuilder {
public:
    // A test model with package "Arch" and the test context name in it, entered into the
    // holder's map under name.
    VNPADT::VNPTestContext* NewContext(QMXComponent* holder, const std::string& name);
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

    std::unique_ptr<VNPADT::testing::TestModelBuilder> builder;
    VNPADT::VNPRhapPackage* package = nullptr;
    VNPADT::VNPTestContext* context = nullptr;
};
