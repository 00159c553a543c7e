/*
 * Builds small test architectures element by element. NewContext has to run first, because it
 * creates the builder, the package and the context that are kept as shared state. Sut,
 * TestComponent and Interface put new elements into that package, while Part, Port, End, Inherit
 * and Link attach theirs to classes the caller passes in. The methods hand out plain pointers into
 * the model, which stay valid only as long as the model's owner keeps it.
 */
#include "arch_builder.h"

VNPADT::VNPTestContext* ArchBuilder::NewContext(QMXComponent* holder, const std::string& name) {
    // A second call replaces builder, package and context, so elements added later go into the new
    // model, while the earlier one stays with the component that holds it.
    builder = std::make_unique<VNPADT::testing::TestModelBuilder>();
    package = builder->addPackage(builder->project(), "Arch");
    package->setQualifiedRhapsodyName("Arch");
    context = builder->addTestContext(package, name);
    context->setQualifiedRhapsodyName("Arch::" + name);
    // The builder gives up ownership before the context enters the holder's map; otherwise both
    // would release the same model. It remains in use for adding further elements.
    builder->take();
    holder->testContexts[name] = context;
    return context;
}

VNPADT::VNPSUTClass* ArchBuilder::Sut(const std::string& name) {
    VNPADT::VNPSUTClass* cls = builder->addSUTClass(package, name);
    // The qualified name is set by hand and has to match the path in the host model where a test
    // relies on both, as with Sut("Motor") and "Arch::Motor".
    cls->setQualifiedRhapsodyName("Arch::" + name);
    return cls;
}

VNPADT::VNPTestComponentClass* ArchBuilder::TestComponent(const std::string& name) {
    VNPADT::VNPTestComponentClass* cls = builder->addTestComponentClass(package, name);
    cls->setQualifiedRhapsodyName("Arch::" + name);
    return cls;
}

VNPADT::VNPInstance* ArchBuilder::Part(VNPADT::VNPClass* owner, const std::string& name,
                                    VNPADT::VNPClass* cls, const std::string& multiplicity) {
    VNPADT::VNPInstance* part = builder->addPart(owner, name, cls);
    part->setMultiplicity(multiplicity);
    return part;
}

VNPADT::VNPPort* ArchBuilder::Port(VNPADT::VNPClass* owner, const std::string& name,
                                const std::string& multiplicity) {
    VNPADT::VNPPort* port = builder->addPort(owner, name);
    port->setMultiplicity(multiplicity);
    return port;
}

VNPADT::VNPAssociationEnd* ArchBuilder::End(VNPADT::VNPClass* owner, const std::string& name,
                                         VNPADT::VNPClass* related, int aggregation,
                                         const std::string& multiplicity, bool navigable) {
    VNPADT::VNPAssociationEnd* end = VNPADT::CreateVNPAssociationEnd(owner);
    end->setName(name);
    end->setItsRelatedClass(related);
    // The number is cast without a range check, so the caller must pass a value of
    // AggregationKind.
    end->setAggregationKind(static_cast<VNPADT::VNPAssociationEnd::AggregationKind>(aggregation));
    end->setMultiplicity(multiplicity);
    end->setIsNavigable(navigable);
    return end;
}

void ArchBuilder::Inherit(VNPADT::VNPClass* derived, VNPADT::VNPClass* base) {
    // The generalization belongs to the derived class and only points to the base.
    VNPADT::CreateVNPRhapGeneralization(derived)->setItsVNPBaseClass(base);
}

VNPADT::VNPInterface* ArchBuilder::Interface(const std::string& name, const std::string& operation,
                                          const std::string& event) {
    VNPADT::VNPInterface* interface = VNPADT::CreateVNPInterface(package);
    interface->setName(name);
    if (!operation.empty())
        VNPADT::CreateVNPOperation(interface)->setName(operation);
    if (!event.empty())
        VNPADT::CreateVNPEventReception(interface)->setName(event);
    return interface;
}

VNPADT::VNPLink* ArchBuilder::Link(VNPADT::VNPClass* owner, VNPADT::VNPRhapInstance* instance1,
                                VNPADT::VNPPort* port1, VNPADT::VNPRhapInstance* instance2,
                                VNPADT::VNPPort* port2, VNPADT::VNPAssociationEnd* end1,
                                VNPADT::VNPAssociationEnd* end2) {
    VNPADT::VNPLink* link = VNPADT::CreateVNPLink(owner);
    // Instance, port and association end with the same digit describe the same side. For a null
    // argument the setter is not called at all, so tests can build links with a side only partly
    // filled in.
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

void ArchBuilder::Stereotype(VNPADT::VNPRhapModelElement* element, int number) {
    VNPADT::VNPRhapProject* project = builder->project();
    VNPADT::VNPRhapStereotype* stereotype = project->getPredefinedStereotype(number);
    // Created once per number: a second element given the same number reuses the project's entry.
    // The name follows the number, so 5 gives "S5".
    if (stereotype == nullptr) {
        stereotype = VNPADT::CreateVNPRhapStereotype(package);
        stereotype->setName("S" + std::to_string(number));
        project->setPredefinedStereotypeEntry(number, stereotype);
    }
    // The element is handed only the number, not the stereotype, which is why the project's entry
    // is filled in first.
    element->setPredefinedStereotype(number);
}
