// A class with members of every kind: its sorted XML against a golden text, and the
// order in which its check visits its members.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Each test runs on a new fixture object and so on a new model with one package, P. Members are
// initialised in the order of their declaration: project needs builder and package needs both, so
// these lines must keep their order.
class ClassXmlTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");

    VNPInterface* cls(const std::string& name, const std::string& guid) {
        VNPInterface* made = CreateVNPInterface(package);
        made->setName(name);
        made->setGUID(guid);
        return made;
    }
    VNPOperation* op(VNPClass* owner, const std::string& name, const std::string& guid) {
        VNPOperation* made = CreateVNPOperation(owner);
        made->setName(name);
        made->setGUID(guid);
        return made;
    }
    // An argument carries two types, the code type and the model classifier, and both have to be
    // set; the direction is fixed to in.
    VNPRhapArgument* argument(VNPOperation* owner, const std::string& name, VNPType* codeType,
                              VNPRhapClassifier* classifier) {
        VNPRhapArgument* made = CreateVNPRhapArgument(owner);
        made->setName(name);
        made->setDirection(VNPRhapArgument::in);
        made->setItsCodeType(codeType);
        made->setItsVNPRhapClassifier(classifier);
        return made;
    }
};

// Ports and parts stay empty here; structure_xml_test writes a class with them.
TEST_F(ClassXmlTest, SortedClassIsWrittenAsTheGoldenXml) {
    // The XML refers to elements by numbered ids, so the numbering has to start afresh here;
    // otherwise the text would depend on what was written earlier in the same process.
    resetXmlIds();
    VNPInterface* device = cls("Device", "GUID-device");
    VNPInterface* motor = cls("Motor", "GUID-motor");
    CreateVNPRhapGeneralization(motor)->setItsVNPBaseClass(device);
    VNPRhapType* number = CreateVNPRhapType(package);
    number->setName("Number");
    number->setGUID("GUID-number");
    VNPIntegerType* integer = CreateVNPIntegerType_predefined(project);
    integer->setIdString("CPP__int");

    // "speed" is created before "direction", the reverse of their order by name, so a text written
    // in stored order would differ from a sorted one.
    for (const char* name : {"speed", "direction"}) {
        VNPRhapAttribute* attribute = CreateVNPRhapAttribute(motor);
        attribute->setName(name);
        attribute->setGUID(std::string("GUID-") + name);
        attribute->setItsVNPRhapClassifier(number);
        attribute->setInitialValue("0");
    }
    // Two overloads of one name: the one with fewer arguments comes first when sorted.
    VNPRoutineType* twoArguments = CreateVNPRoutineType_unnamed(project);
    VNPRoutineType* oneArgument = CreateVNPRoutineType_unnamed(project);
    // twoArguments stands twice in the list and oneArgument once, which gives them two arguments
    // and one.
    for (VNPRoutineType* signature : {twoArguments, oneArgument, twoArguments})
        CreateVNPRoutineArgument(signature)->setItsVNPType(integer);
    // The overload with two arguments is created first, so sorting has to swap the pair. Both are
    // named "set", so the name alone cannot decide their order.
    VNPOperation* setBoth = op(motor, "set", "GUID-set-2");
    setBoth->setItsVNPSignature(twoArguments);
    argument(setBoth, "speed", integer, number);
    argument(setBoth, "direction", integer, number);
    setBoth->setItsReturnType(number);
    VNPOperation* setSpeed = op(motor, "set", "GUID-set-1");
    setSpeed->setItsVNPSignature(oneArgument);
    argument(setSpeed, "speed", integer, number);
    setSpeed->setItsReturnType(number);
    VNPOperation* start = op(motor, "start", "GUID-start");
    start->setCodeName("start");
    start->setIsVirtual(true);
    start->addSourcelineToBody("speed = 1;");
    start->addSourcelineToBody("notify(\"started\" & <now>);");
    start->setItsReturnType(number);

    VNPEvent* stop = CreateVNPEvent(package);
    stop->setName("evStop");
    stop->setGUID("GUID-evStop");
    // The event belongs to the package and the reception to the class; they are joined by
    // setItsVNPEvent below, not by their equal names.
    VNPEventReception* reception = CreateVNPEventReception(motor);
    reception->setName("evStop");
    reception->setGUID("GUID-reception");
    reception->setItsVNPEvent(stop);
    VNPInterface* control = CreateVNPInterface(motor);
    control->setName("IControl");
    control->setGUID("GUID-control");

    // The caller owns the node tree that getXml returns, and its text is copied into a string
    // before the tree is freed.
    xmlNodePtr node = motor->getXml(true);
    const std::string xml = xmlNodeToText(node);
    xmlFreeNode(node);
    // Binary mode keeps the line ends as they are stored. If the file cannot be opened, nothing is
    // copied, the golden string stays empty and the comparison fails.
    std::ifstream in(std::filesystem::path(QMX_TEST_DATA) / "class_sorted.xml", std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(xml, golden.str());
}

// The check visits receptions, types, ..., operations, generalizations, ports, attributes, ...;
// every member is checked even after a failure.
TEST_F(ClassXmlTest, CheckVisitsTheMembersInRoleOrder) {
    // Attribute, operation and reception each lack one link. They are created in the reverse of
    // the order in which they are reported, so the expected sequence cannot come from the order of
    // creation.
    VNPInterface* motor = cls("Motor", "GUID-motor");
    CreateVNPRhapAttribute(motor)->setName("untyped");
    CreateVNPOperation(motor)->setName("noReturnType");
    CreateVNPEventReception(motor)->setName("noEvent");
    LogSink sink;
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPClass*>(motor)));
    std::vector<std::string> roles;
    for (const LoggedReport& report : sink.reports())
        roles.push_back(report.text);
    ASSERT_EQ(roles.size(), 3u);
    EXPECT_NE(roles[0].find("VNPEventReception"), std::string::npos) << roles[0];
    EXPECT_NE(roles[1].find("VNPADT::VNPOperation::itsReturnType"), std::string::npos) << roles[1];
    // The attribute's missing type is reported under VNPRhapVariable, not under VNPRhapAttribute.
    EXPECT_NE(roles[2].find("VNPADT::VNPRhapVariable::itsVNPRhapClassifier"), std::string::npos) << roles[2];
}

// Attributes, receptions, operations and types: a member of another class is refused, names are
// found, and deleting the class leaves the elements typed by it without their link.
TEST_F(ClassXmlTest, MemberRolesDeleteOnlyTheirOwnMembers) {
    VNPInterface* motor = cls("Motor", "GUID-motor");
    VNPInterface* stranger = cls("Stranger", "GUID-stranger");
    // The order in the returned vector is fixed: 0 attribute, 1 reception, 2 operation, 3 type.
    // The static_casts below rely on it, and nothing checks them at run time.
    auto members = [](VNPClass* owner, const std::string& suffix) {
        VNPRhapAttribute* attribute = CreateVNPRhapAttribute(owner);
        attribute->setName("speed" + suffix);
        VNPEventReception* reception = CreateVNPEventReception(owner);
        reception->setName("evGo" + suffix);
        VNPOperation* operation = CreateVNPOperation(owner);
        operation->setName("start" + suffix);
        VNPRhapType* type = CreateVNPRhapType(owner);
        type->setName("Mode" + suffix);
        return std::vector<VNPRhapModelElement*>{attribute, reception, operation, type};
    };
    const std::vector<VNPRhapModelElement*> own = members(motor, "");
    const std::vector<VNPRhapModelElement*> foreign = members(stranger, "X");
    // A refused call returns false and leaves the stranger's member alive; foreign[0] and
    // foreign[2] are used again at the end of the test.
    EXPECT_FALSE(motor->deleteItsVNPRhapAttribute(static_cast<VNPRhapAttribute*>(foreign[0])));
    EXPECT_FALSE(motor->deleteItsVNPEventReception(static_cast<VNPEventReception*>(foreign[1])));
    EXPECT_FALSE(motor->deleteItsVNPOperation(static_cast<VNPOperation*>(foreign[2])));
    EXPECT_FALSE(motor->deleteItsVNPRhapType(static_cast<VNPRhapType*>(foreign[3])));
    for (const char* name : {"speed", "evGo", "start", "Mode"})
        EXPECT_TRUE(motor->containsElementNamed(name)) << name;
    EXPECT_FALSE(motor->containsElementNamed("startX"));
    EXPECT_FALSE(motor->containsElementNamed("Start"));
    // The pointers in own dangle after this loop. getName runs only when the expectation fails, so
    // a deleted member is not read.
    for (VNPRhapModelElement* member : own)
        EXPECT_TRUE(member->deleteFromOwner()) << member->getName();
    EXPECT_FALSE(motor->containsElementNamed("start"));
    EXPECT_TRUE(motor->getItsVNPRhapAttribute().empty() && motor->getItsVNPEventReception().empty() &&
                motor->getItsVNPOperation().empty() && motor->getItsVNPRhapType().empty());

    auto* typedByMotor = static_cast<VNPRhapAttribute*>(foreign[0]);
    auto* returningMotor = static_cast<VNPOperation*>(foreign[2]);
    // The attribute and the operation belong to Stranger, so they outlive Motor and can show that
    // its deletion resets links held by elements it does not own.
    typedByMotor->setItsVNPRhapClassifier(motor);
    returningMotor->setItsReturnType(motor);
    ASSERT_TRUE(motor->deleteFromOwner());
    EXPECT_EQ(typedByMotor->getItsVNPRhapClassifier(), nullptr);
    EXPECT_EQ(returningMotor->getItsReturnType(), nullptr);
}

} // namespace
} // namespace VNPADT::testing
