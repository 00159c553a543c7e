#include "arch_fixture.h"

namespace {

const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1"/>
  <Project name="Shop">
    <Package name="Arch">
      <Class name="Ctx"><stereotype name="TestContext" newterm="1"/></Class>
      <Class name="Motor"/>
      <Class name="Port"><stereotype name="Interface"/></Class>
    </Package>
    <Component name="Comp">
      <Configuration name="Debug"/>
    </Component>
  </Project>
</hostmodel>
)";

}  // namespace

void ArchTest::SetUp() {
    std::string error;
    model = qmxhost::HostModel::loadText(kModel, "arch.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
    component = std::make_unique<QMXComponent>("C", "Comp::Debug", "C");
    scoped = std::make_unique<qmxui::ScopedResponder>(&responder);
    ClearMessageLog();
    SetUserInteractionLevel(0);
}

void ArchTest::TearDown() {
    component.reset();
    builder.reset();
    scoped.reset();
    SetRhapsodyInterface(nullptr);
    GetQMXApp()->SetProbatronDllPath("");
    SetUserInteractionLevel(1);
}

Strings ArchTest::Logged() {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    Strings out;
    for (const auto& r : records)
        out.push_back(r->GetText());
    return out;
}

Strings ArchTest::Asked() {
    Strings out;
    for (const auto& r : responder.requests())
        out.push_back(r.text);
    return out;
}

VNPADT::VNPTestContext* ArchTest::NewContext(const std::string& name) {
    builder = std::make_unique<VNPADT::testing::TestModelBuilder>();
    package = builder->addPackage(builder->project(), "Arch");
    package->setQualifiedRhapsodyName("Arch");
    context = builder->addTestContext(package, name);
    context->setQualifiedRhapsodyName("Arch::" + name);
    builder->take();
    component->testContexts[name] = context;
    return context;
}

VNPADT::VNPSUTClass* ArchTest::Sut(const std::string& name) {
    VNPADT::VNPSUTClass* cls = builder->addSUTClass(package, name);
    cls->setQualifiedRhapsodyName("Arch::" + name);
    return cls;
}

VNPADT::VNPTestComponentClass* ArchTest::TestComponent(const std::string& name) {
    VNPADT::VNPTestComponentClass* cls = builder->addTestComponentClass(package, name);
    cls->setQualifiedRhapsodyName("Arch::" + name);
    return cls;
}

VNPADT::VNPInstance* ArchTest::Part(VNPADT::VNPClass* owner, const std::string& name,
                                    VNPADT::VNPClass* cls, const std::string& multiplicity) {
    VNPADT::VNPInstance* part = builder->addPart(owner, name, cls);
    part->setMultiplicity(multiplicity);
    return part;
}

VNPADT::VNPPort* ArchTest::Port(VNPADT::VNPClass* owner, const std::string& name,
                                const std::string& multiplicity) {
    VNPADT::VNPPort* port = builder->addPort(owner, name);
    port->setMultiplicity(multiplicity);
    return port;
}

VNPADT::VNPAssociationEnd* ArchTest::End(VNPADT::VNPClass* owner, const std::string& name,
                                         VNPADT::VNPClass* related, int aggregation,
                                         const std::string& multiplicity, bool navigable) {
    VNPADT::VNPAssociationEnd* end = VNPADT::CreateVNPAssociationEnd(owner);
    end->setName(name);
    end->setItsRelatedClass(related);
    end->setAggregationKind(static_cast<VNPADT::VNPAssociationEnd::AggregationKind>(aggregation));
    end->setMultiplicity(multiplicity);
    end->setIsNavigable(navigable);
    return end;
}

void ArchTest::Inherit(VNPADT::VNPClass* derived, VNPADT::VNPClass* base) {
    VNPADT::CreateVNPRhapGeneralization(derived)->setItsVNPBaseClass(base);
}

VNPADT::VNPInterface* ArchTest::Interface(const std::string& name, const std::string& operation,
                                          const std::string& event) {
    VNPADT::VNPInterface* interface = VNPADT::CreateVNPInterface(package);
    interface->setName(name);
    if (!operation.empty())
        VNPADT::CreateVNPOperation(interface)->setName(operation);
    if (!event.empty())
        VNPADT::CreateVNPEventReception(interface)->setName(event);
    return interface;
}

VNPADT::VNPLink* ArchTest::Link(VNPADT::VNPClass* owner, VNPADT::VNPRhapInstance* instance1,
                                VNPADT::VNPPort* port1, VNPADT::VNPRhapInstance* instance2,
                                VNPADT::VNPPort* port2, VNPADT::VNPAssociationEnd* end1,
                                VNPADT::VNPAssociationEnd* end2) {
    VNPADT::VNPLink* link = VNPADT::CreateVNPLink(owner);
    if (instance1 != nullptr)
        link->setItsVNPInstance_1(instance1);
    if (instance2 != nullptr)
        link->setItsVNPInstance_2(instance2);
    if (port1 != nullptr)
        link->setItsVNPPort_1(port1);
    if (port2 != nullptr)
        link->setItsVNPPort_2(port2);
    if (end1 != nullptr)
        link->setItsVNPAssociationEnd_1(end1);
    if (end2 != nullptr)
        link->setItsVNPAssociationEnd_2(end2);
    return link;
}

void ArchTest::Stereotype(VNPADT::VNPRhapModelElement* element, int number) {
    VNPADT::VNPRhapProject* project = builder->project();
    VNPADT::VNPRhapStereotype* stereotype = project->getPredefinedStereotype(number);
    if (stereotype == nullptr) {
        stereotype = VNPADT::CreateVNPRhapStereotype(package);
        stereotype->setName("S" + std::to_string(number));
        project->setPredefinedStereotypeEntry(number, stereotype);
    }
    element->setPredefinedStereotype(number);
}
