// Sequence diagrams inside the test architecture: instance-line names read as navigation paths from
// a test context, and the tolerances that test cases state for arguments.
#include "QMXMessageLog.h"
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Checks how an instance line's name is turned into navigation steps, and how a tolerance is tied
// to a test case and an operation argument. Each test gets a fresh model with the diagram in
// package Q and the test context in package P, so a testing mode set on one package can be told
// apart from the same setting on the other. The name tests change the line's name, read the steps
// back as text and look at what was logged meanwhile. The tolerance test follows a single
// tolerance from creation through XML, a change of argument and deletion.
class SDArchitectureTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so the builder stays first and each
    // element comes after the owner it is created in.
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* contextPackage = builder.addPackage(project, "P");
    VNPRhapPackage* sdPackage = builder.addPackage(project, "Q");
    VNPTestContext* context = builder.addTestContext(contextPackage, "Ctx");
    VNPTestCase* testCase = builder.addTestCase(context, "TC");
    VNPSD* sd = CreateVNPSD(sdPackage, false);
    VNPSDInstLine* line = CreateVNPSDInstLine(sd);

    // Flattens the steps to text, with brackets only where an index has a value:
    // "itsTester[0].itsMotor" gives "itsTester[0]" and "itsMotor". An empty result means that
    // parsing returned no steps.
    std::vector<std::string> parsedNames(VNPSDInstance* instance) {
        std::vector<std::string> names;
        for (const VNPNavigationStep& step : line->parseName(instance))
            names.push_back(step.name + (step.index.hasValue() ? "[" + std::to_string(step.index.value) + "]" : ""));
        return names;
    }
};

TEST_F(SDArchitectureTest, LineNamesReadAsPathsWithoutAnSDInstance) {
    LogSink sink;
    line->setName("itsTester[0].itsMotor");
    EXPECT_EQ(parsedNames(nullptr), (std::vector<std::string>{"itsTester[0]", "itsMotor"}));
    // The text form drops the brackets for an index of any kind without a value, so the absence of
    // an index is checked on the step itself.
    EXPECT_TRUE(line->parseName(nullptr).back().index.isNone());
    // An index that is not a number makes the whole path fail, not just its step.
    line->setName("itsMotor[x]");
    EXPECT_TRUE(parsedNames(nullptr).empty());
    // Assertion mode on the line's own package changes nothing here: without an instance the
    // failure stays silent.
    sdPackage->setProperty("Probatron.Settings.TestingMode", "AssertionBased");
    EXPECT_TRUE(parsedNames(nullptr).empty());
    EXPECT_TRUE(sink.reports().empty());
}

TEST_F(SDArchitectureTest, WithAnSDInstanceTheContextIndexAndUnreadableNamesAreReported) {
    const std::string unsupported = "Unsupported index used for the test context in the SD instance line name "
                                    "'Ctx[1].itsMotor'. The test context may only by subscribed by the index '0'.";
    const std::string unreadable = "The parsing of the SD instance line name 'a..b' was not successful.";
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);
    ASSERT_NE(behavior, nullptr);
    // Created directly with new rather than by a factory, so the test deletes it at the end.
    auto* instance = new VNPSDInstance(behavior);
    LogSink sink;
    line->setName("Ctx[1].itsMotor");
    EXPECT_EQ(parsedNames(instance).size(), 2u);
    EXPECT_TRUE(sink.reports().empty());  // the line's package is not in assertion mode
    // Once the line's package is in assertion mode, index 1 on the context is reported, yet both
    // steps are still returned.
    sdPackage->setProperty("Probatron.Settings.TestingMode", "AssertionBased");
    EXPECT_EQ(parsedNames(instance), (std::vector<std::string>{"Ctx[1]", "itsMotor"}));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, unsupported);
    EXPECT_EQ(sink.reports()[0].visibility, MessageVisibility::USER);
    sink.clear();
    // None of these is reported: index 0, no index, and index 1 on a first step that does not name
    // the context "Ctx".
    for (const char* name : {"Ctx[0].itsMotor", "Ctx.itsMotor", "Other[1].itsMotor"}) {
        line->setName(name);
        EXPECT_EQ(parsedNames(instance).size(), 2u) << name;
    }
    EXPECT_TRUE(sink.reports().empty());
    line->setName("a..b");
    EXPECT_TRUE(parsedNames(instance).empty());
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, unreadable);
    EXPECT_EQ(sink.reports()[0].visibility, MessageVisibility::USER);
    sink.clear();
    // The line is still named 'a..b'. What changes is the mode of the context's package, after
    // which the single report is INTERNAL instead of USER.
    contextPackage->setProperty("Probatron.Settings.TestingMode", "AnimationBased");
    EXPECT_TRUE(parsedNames(instance).empty());
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].visibility, MessageVisibility::INTERNAL);
    delete instance;
}

TEST_F(SDArchitectureTest, TolerancesOfTestCases) {
    VNPInterface* cls = CreateVNPInterface(contextPackage);
    VNPOperation* operation = CreateVNPOperation(cls);
    VNPRhapArgument* argument = CreateVNPRhapArgument(operation);
    VNPTolerance* tolerance = CreateVNPTolerance(testCase);
    ASSERT_NE(tolerance, nullptr);
    EXPECT_EQ(testCase->getItsVNPTolerance(), std::vector<VNPTolerance*>{tolerance});
    EXPECT_EQ(tolerance->getOwningVNPRhapPackage(), contextPackage);
    LogSink sink;
    // With the test case set but no argument, only the argument relation is reported.
    EXPECT_FALSE(ConsistencyCheck(tolerance));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "An invalid multiplicity for the relation 'VNPADT::VNPTolerance::itsVNPRhapArgument' "
                                      "was observed by function 'VNPADT::ConsistencyCheck'.");
    xmlNodePtr node = tolerance->getXml(false);
    ASSERT_NE(node, nullptr);
    // The argument role is written first and stays empty, while the test case role after it
    // already has content. An unset link therefore still has its element in the XML.
    xmlNodePtr argumentRole = node->children;
    ASSERT_NE(argumentRole, nullptr);
    EXPECT_EQ(argumentRole->children, nullptr);
    ASSERT_NE(argumentRole->next, nullptr);
    EXPECT_NE(argumentRole->next->children, nullptr);
    xmlFreeNode(node);
    EXPECT_TRUE(tolerance->setSpecification("+-0.5"));
    EXPECT_TRUE(tolerance->setItsVNPRhapArgument(argument));
    // Setting the same argument again succeeds but must not add a second entry to the argument's
    // list, which the next check compares as a whole.
    EXPECT_TRUE(tolerance->setItsVNPRhapArgument(argument));
    EXPECT_EQ(argument->getItsVNPTolerance(), std::list<VNPTolerance*>{tolerance});
    EXPECT_EQ(argument->getVNPToleranceForTestCase(testCase), tolerance);
    node = tolerance->getXml(true);
    // Whitespace between tags is removed first, so the comparison covers elements, attributes and
    // their order but not the indentation.
    EXPECT_EQ(std::regex_replace(xmlNodeToText(node), std::regex(">\\s+<"), "><"),
              "<VNPTolerance id=\"" + std::string(tolerance->getXmlId()) +
                  "\" specification=\"+-0.5\"><VNPTolerance_itsVNPRhapArgument><Ref id=\"" + argument->getXmlId() +
                  "\"/></VNPTolerance_itsVNPRhapArgument><VNPTolerance_itsVNPTestCase><Ref id=\"" +
                  testCase->getXmlId() + "\"/></VNPTolerance_itsVNPTestCase></VNPTolerance>");
    xmlFreeNode(node);
    // A signature copy with transfer moves the tolerance to the new argument.
    VNPOperation* copy = CreateVNPOperation(cls);
    ASSERT_TRUE(copy->copyRhapsodySignatureFrom(static_cast<VNPRhapInterfaceItem*>(operation), true));
    VNPRhapArgument* moved = copy->getItsVNPRhapArgument().at(0);
    EXPECT_EQ(tolerance->getItsVNPRhapArgument(), moved);
    EXPECT_TRUE(argument->getItsVNPTolerance().empty());
    // Deleting the argument leaves the tolerance alive without an argument.
    EXPECT_TRUE(copy->deleteItsVNPRhapArgument(moved));
    EXPECT_EQ(tolerance->getItsVNPRhapArgument(), nullptr);
    EXPECT_TRUE(tolerance->deleteFromOwner());
    EXPECT_TRUE(testCase->getItsVNPTolerance().empty());
    // A test case that may not change refuses a new tolerance, and nothing is left behind.
    project->clearModificationAllowed();
    // With the project's permission withdrawn as well, this flag makes the factory throw. The list
    // checked afterwards must not hold a half-made tolerance.
    testCase->setIsModifiable(false);
    EXPECT_THROW(CreateVNPTolerance(testCase), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_TRUE(testCase->getItsVNPTolerance().empty());
    project->setModificationAllowed();
}

} // namespace
} // namespace VNPADT::testing
