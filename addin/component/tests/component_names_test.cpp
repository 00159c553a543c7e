// Animation names of the test model's classes and parts, the class of a part and its
// embeddability.
#include "project_fixture.h"

#include "CVNPRhapConverter.h"
#include "QMXComponent.h"
#include "VNPTestModelBuilder.h"

namespace {

using namespace VNPADT;

// The tests build a small VNPADT model by hand, so that each naming rule or class lookup has one
// element that shows it.
class ComponentNamesTest : public ProjectTest {
protected:
    VNPSUTClass* Nested(VNPClass* owner, const std::string& name) {
        VNPSUTClass* cls = CreateVNPSUTClass(owner);
        cls->setName(name);
        return cls;
    }
    // The implicit class of an object, named like the element it stands for.
    VNPSUTClass* ImplicitClass(VNPInstance* object, const std::string& name) {
        // The class belongs to the object itself and not to a package. Its expected animation name
        // ends in _C, so p becomes p_C.
        VNPSUTClass* cls = CreateOrGetVNPSUTClass(object);
        cls->setName(name);
        return cls;
    }

    VNPADT::testing::TestModelBuilder builder;
};

TEST_F(ComponentNamesTest, AnimationNames) {
    VNPRhapPackage* plain = builder.addPackage(builder.project(), "Plain");
    // This package has a qualified name but no namespace, so its class A is plainly A. The package
    // below has namespace N, and its class becomes ::N::A; the package name Spaced does not
    // appear.
    plain->setQualifiedRhapsodyName("Plain");
    VNPRhapPackage* spaced = builder.addPackage(builder.project(), "Spaced");
    spaced->setNamespaceName("N");

    VNPSUTClass* a = builder.addSUTClass(plain, "A");
    VNPSUTClass* na = builder.addSUTClass(spaced, "A");
    VNPSUTClass* nb = Nested(na, "B");
    VNPSUTClass* cClass = Nested(nb, "Cee");
    // The C language kind cuts the name down to the class's own: Cee, although it is nested in
    // ::N::A::B.
    cClass->setLanguageKind(lk_c);

    // An object declared in a package, and a part of its implicit class.
    VNPInstance* global = CreateVNPInstance(plain);
    global->setName("g");
    VNPSUTClass* ofGlobal = ImplicitClass(global, "p");

    // An object in a class that stands for its package (same qualified name) and in an ordinary one.
    VNPSUTClass* packageClass = builder.addSUTClass(plain, "PlainClass");
    // Sharing the package's qualified name makes this class drop out of the prefix: the implicit
    // class of o1 is p_C. K has a name of its own, so the one of o2 is ::N::K::p_C.
    packageClass->setQualifiedRhapsodyName("Plain");
    VNPInstance* inPackageClass = builder.addPart(packageClass, "o1");
    VNPSUTClass* k = builder.addSUTClass(spaced, "K");
    k->setQualifiedRhapsodyName("Spaced::K");
    VNPInstance* inK = builder.addPart(k, "o2");

    VNPRhapFlowPort* flowPort = builder.addFlowPort(a, "fp");
    // The implicit class of a flow port gets no _C, unlike that of an object.
    VNPSUTClass* ofFlowPort = CreateOrGetVNPSUTClass(flowPort);
    ofFlowPort->setName("F");

    VNPOperation* operation = builder.addOperation(a, "op");
    // An argument stands for the kinds without an animation name, which give an empty string.
    VNPRhapArgument* argument = CreateVNPRhapArgument(operation);
    argument->setName("arg");

    struct Case {
        VNPRhapModelElement* element;
        const char* expected;
    };
    const Case cases[] = {
        {a, "A"},
        {na, "::N::A"},
        {nb, "::N::A::B"},
        {cClass, "Cee"},
        {ofGlobal, "p_C"},
        {ImplicitClass(inPackageClass, "p"), "p_C"},
        {ImplicitClass(inK, "p"), "::N::K::p_C"},
        {inK, "::N::K::o2"},
        {ofFlowPort, "F"},
        {argument, ""},
        {nullptr, ""},
    };
    QMXComponent component("C", "P::A", "/QMX_Comp0/.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CVNPRhapConverter::getAnimationName(c.element), c.expected);
        // The component's method takes classes, so parts, the argument and null are compared
        // through the converter alone.
        if (auto* cls = dynamic_cast<VNPClass*>(c.element)) {
            EXPECT_EQ(component.GetElementAnimationName(cls), c.expected);
        }
    }
}

TEST_F(ComponentNamesTest, PartClassAndEmbeddability) {
    VNPRhapPackage* package = builder.addPackage(builder.project(), "Drive");
    VNPSUTClass* motor = builder.addSUTClass(package, "Motor");
    VNPSUTClass* port = builder.addSUTClass(package, "Port");
    // The model elements of the classes by GUID, with their property values.
    auto element = model->find<IRPModelElement>("Drive::Motor");
    std::string guid;
    // The GUID ties the hand-built class to its model element, where the property is looked up. A
    // return value of 0 means success.
    ASSERT_EQ(element->getGUID(&guid), 0);
    motor->setGUID(guid);
    // The value is compared with its case: True makes Motor embeddable, while true on Port does
    // not.
    element->setPropertyValue("CPP_CG.Class.Embeddable", "True");
    auto portElement = model->find<IRPModelElement>("Drive::Port");
    ASSERT_EQ(portElement->getGUID(&guid), 0);
    port->setGUID(guid);
    portElement->setPropertyValue("CPP_CG.Class.Embeddable", "true");
    // No model element has this GUID, so the property cannot be found and the class counts as not
    // embeddable.
    VNPSUTClass* unknown = builder.addSUTClass(package, "Gone", "{no-such-guid}");

    VNPInstance* embeddable = builder.addPart(motor, "e", motor);
    VNPInstance* lowerCase = builder.addPart(motor, "l", port);
    VNPInstance* untyped = builder.addPart(motor, "u");
    VNPInstance* ofUnknown = builder.addPart(motor, "x", unknown);
    VNPAssociationEnd* end = CreateVNPAssociationEnd(port);
    // An association end gets its class from this relation, where a part gets it from its type.
    end->setItsRelatedClass(motor);
    VNPOperation* operation = builder.addOperation(motor, "start");
    VNPPort* umlPort = builder.addPort(motor, "pt");

    EXPECT_EQ(QMXComponent::GetPartClass(embeddable), motor);
    EXPECT_EQ(QMXComponent::GetPartClass(end), motor);
    EXPECT_EQ(QMXComponent::GetPartClass(untyped), nullptr);
    EXPECT_EQ(QMXComponent::GetPartClass(operation), nullptr);
    EXPECT_EQ(QMXComponent::GetPartClass(nullptr), nullptr);

    struct Case {
        VNPRhapModelElement* element;
        int expected;
    };
    // Null gives -1, apart from the 0 for a part whose class is missing, unknown or not
    // embeddable. Motor itself gives 0 too, because the question is about the class of a part;
    // IsClassEmbeddable is the one to ask about a class.
    const Case cases[] = {
        {nullptr, -1}, {embeddable, 1}, {end, 1},       {lowerCase, 0}, {untyped, 0},
        {ofUnknown, 0}, {operation, 0}, {umlPort, 0}, {motor, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element != nullptr ? c.element->getName() : "null");
        EXPECT_EQ(QMXComponent::IsPartClassEmbeddable(c.element), c.expected);
    }
    EXPECT_TRUE(QMXComponent::IsClassEmbeddable(motor));
    EXPECT_FALSE(QMXComponent::IsClassEmbeddable(port));
    EXPECT_FALSE(QMXComponent::IsClassEmbeddable(nullptr));
}

}  // namespace
