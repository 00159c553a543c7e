// Test cases, their behaviour records and test objectives, and the export of a generated test
// into a project built the way the test-execution product hands it over.
#include "structure_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace VNPADT::testing {
namespace {

// Adds a test context in package P to the structure fixture. The base class is built first, so
// builder and package are ready when ctx is initialized.
class TestCaseTest : public StructureTest {
protected:
    VNPTestContext* ctx = builder.addTestContext(package, "Ctx");
};

// The four package settings differ from the defaults checked further down: 30 against 600,
// testcontext_flat against sut_flat, false against true and true against false. A test case that
// ignored its package would therefore fail here.
TEST_F(TestCaseTest, SettingsComeFromThePackage) {
    package->setExecutionIdleTimeout(30);
    package->setCoverageKind(VNPRhapPackage::testcontext_flat);
    package->setTerminateAppOnQuitTest(false);
    package->setIsQMXTestCase(true);
    VNPTestCase* testCase = CreateVNPTestCase(ctx);
    ASSERT_NE(testCase, nullptr);
    EXPECT_EQ(testCase->getExecutionIdleTimeout(), 30u);
    EXPECT_EQ(testCase->getCoverageKind(), VNPRhapPackage::testcontext_flat);
    EXPECT_FALSE(testCase->getTerminateAppOnQuitTest());
    EXPECT_TRUE(testCase->getIsQMXTestCase());
    EXPECT_FALSE(testCase->getDriveMessagesToTestComponents());
    EXPECT_EQ(testCase->getName(), "");
    EXPECT_EQ(testCase->getItsReturnType(), nullptr);
    EXPECT_EQ(testCase->getItsVNPTestCaseBehaviorSD(), nullptr);
    // A new test case goes to the end of the context's list.
    EXPECT_EQ(ctx->getItsVNPTestCase().back(), testCase);
    EXPECT_EQ(testCase->getOwner(), ctx);
    EXPECT_EQ(testCase->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(testCase->getOwningVNPTestModel(), builder.model());

    // Without a package the defaults apply.
    VNPTestContext loose(static_cast<VNPRhapPackage*>(nullptr));
    // Built by the constructor and not by the factory, on a context that has no package to take
    // settings from.
    VNPTestCase defaults(&loose);
    EXPECT_EQ(defaults.getExecutionIdleTimeout(), 600u);
    EXPECT_TRUE(defaults.getResetAppBeforeStartTest());
    EXPECT_TRUE(defaults.getTerminateAppOnQuitTest());
    // The nine flags are joined with "or", so the check passes only when every one of them is
    // false; a failure does not tell which flag was set.
    EXPECT_FALSE(defaults.getExecuteWithTracer() || defaults.getWriteExecutionLogfile() ||
                 defaults.getComputeCoverage() || defaults.getMultipleConditionCheck() ||
                 defaults.getIsQMXTestCase() || defaults.getCreateSDForFailedSDInstance() ||
                 defaults.getCallOperationsOnlyWhenCallstackEmpty() || defaults.getUse_OM_RETURN() ||
                 defaults.getDriveMessagesToTestComponents());
    EXPECT_EQ(defaults.getAnimatedSUT(), VNPRhapPackage::as_automatic);
    EXPECT_EQ(defaults.getCoverageKind(), VNPRhapPackage::sut_flat);

    // A null owner gives a null result, not an exception.
    EXPECT_EQ(CreateVNPTestCase(nullptr), nullptr);
    project->clearModificationAllowed();
    // Only the context is marked as not modifiable, yet both creating a test case in it and
    // changing the one it already holds must throw.
    ctx->setIsModifiable(false);
    EXPECT_THROW(CreateVNPTestCase(ctx), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(testCase->setExecutionIdleTimeout(5), VNPADTNonModifiableMEIsModifiedException);
    // The refused creation must leave no half-made entry behind: the list still holds just the
    // first test case.
    EXPECT_EQ(ctx->getItsVNPTestCase().size(), 1u);
    project->setModificationAllowed();
}

// A test case holds at most one behaviour record. The test fills the slot, has a second record
// refused, then empties the slot in both possible ways: through the test case and through the
// record itself.
TEST_F(TestCaseTest, OneBehaviourRecordAtATime) {
    VNPTestCase* testCase = builder.addTestCase(ctx, "tc");
    project->clearModificationAllowed();
    testCase->setIsModifiable(false);
    VNPTestCaseBehaviorSD* record = CreateVNPTestCaseBehaviorSD(testCase);  // no modification test
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getItsVNPTestCase(), testCase);
    EXPECT_EQ(record->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(record->getOwningVNPRhapProject(), project);
    EXPECT_EQ(record->getKind(), 88);
    EXPECT_FALSE(record->isKindOf(47));
    // The sink is made after the first creation, so it sees only what the refused second one
    // reports.
    LogSink log;
    // The refusal is a null result plus a log entry, and the first record stays in place, as
    // checked below.
    EXPECT_EQ(CreateVNPTestCaseBehaviorSD(testCase), nullptr);
    EXPECT_TRUE(log.hasText("No instance was created, because the maximum number of parts is already reached; in "
                            "VNPADT::CreateVNPTestCaseBehaviorSD"));
    EXPECT_EQ(testCase->getItsVNPTestCaseBehaviorSD(), record);
    EXPECT_EQ(CreateVNPTestCaseBehaviorSD(nullptr), nullptr);
    project->setModificationAllowed();

    EXPECT_FALSE(record->deleteItsVNPSDInstance(nullptr));
    EXPECT_TRUE(ConsistencyCheck(record));
    EXPECT_TRUE(testCase->deleteItsVNPTestCaseBehaviorSD());
    EXPECT_EQ(testCase->getItsVNPTestCaseBehaviorSD(), nullptr);
    // The slot is already empty, so a second deletion reports false.
    EXPECT_FALSE(testCase->deleteItsVNPTestCaseBehaviorSD());
    VNPTestCaseBehaviorSD* again = CreateVNPTestCaseBehaviorSD(testCase);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->deleteFromOwner());
    EXPECT_EQ(testCase->getItsVNPTestCaseBehaviorSD(), nullptr);
    // The cast gives the null pointer a type for choosing the overload. A null record counts as
    // not consistent.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPTestCaseBehaviorSD*>(nullptr)));
}

TEST_F(TestCaseTest, TestObjectives) {
    VNPTestCase* testCase = builder.addTestCase(ctx, "tc");
    VNPTestObjective* objective = CreateVNPTestObjective(testCase);
    ASSERT_NE(objective, nullptr);
    objective->setName("Reach");
    VNPInterface* target = cls("Target");
    objective->setItsReferencedElement(target);
    EXPECT_EQ(objective->getItsVNPTestCase(), testCase);
    // The factory makes the test case the dependent end as well as the owner; the test itself sets
    // only the referenced element.
    EXPECT_EQ(objective->getItsDependentElement(), testCase);
    EXPECT_EQ(objective->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(testCase->getItsVNPTestObjective(), (std::vector<VNPTestObjective*>{objective}));

    // The name is found through the objective, as the test case is called "tc". It must match in
    // full and in case, so "reach" and "Reac" are not found.
    EXPECT_TRUE(testCase->containsElementNamed("Reach"));
    EXPECT_FALSE(testCase->containsElementNamed("reach"));
    EXPECT_FALSE(testCase->containsElementNamed("Reac"));
    EXPECT_TRUE(ConsistencyCheck(objective));

    // The objective writes its test case as a mere reference, while the test case below writes the
    // objective in full, so the two do not nest endlessly. The helper text() removes the layout
    // between tags, which lets these one-line fragments match, and frees the node.
    const std::string objectiveXml = text(objective->getXml(false));
    EXPECT_NE(objectiveXml.find("<VNPTestObjective_itsVNPTestCase>" + ref(testCase) +
                                "</VNPTestObjective_itsVNPTestCase>"),
              std::string::npos)
        << objectiveXml;
    const std::string caseXml = text(testCase->getXml(false));
    EXPECT_NE(caseXml.find("<VNPTestCase_itsVNPTestObjective><VNPTestObjective id=\"" +
                           std::string(getXmlId(objective)) + "\">"),
              std::string::npos);

    // Deleting an objective the test case does not hold changes nothing.
    VNPTestCase* otherCase = builder.addTestCase(ctx, "other");
    // This objective belongs to the other test case, so deleting it through the first one must
    // return false and leave it where it is.
    VNPTestObjective* foreign = CreateVNPTestObjective(otherCase);
    EXPECT_FALSE(testCase->deleteItsVNPTestObjective(foreign));
    EXPECT_FALSE(testCase->deleteItsVNPTolerance(nullptr));
    EXPECT_EQ(otherCase->getItsVNPTestObjective().size(), 1u);
    EXPECT_TRUE(objective->deleteFromOwner());
    EXPECT_TRUE(testCase->getItsVNPTestObjective().empty());
}

TEST_F(TestCaseTest, XmlOfATestCase) {
    VNPTestCase* testCase = builder.addTestCase(ctx, "tc");
    std::string xml = text(testCase->getXml(false));
    // Expecting position 0 makes this a test of the beginning of the text, so the attributes must
    // appear in exactly this order. Package P is unchanged here, so the values are the defaults,
    // such as 600.
    EXPECT_EQ(xml.find("<VNPTestCase id=\"" + std::string(getXmlId(testCase)) +
                       "\" executionIdleTimeout=\"600\" resetAppBeforeStartTest=\"true\" executeWithTracer=\"false\" "
                       "writeExecutionLogfile=\"false\" computeCoverage=\"false\" multipleConditionCheck=\"false\" "
                       "isQMXTestCase=\"false\" createSDForFailedSDInstance=\"false\" "
                       "callOperationsOnlyWhenCallstackEmpty=\"false\" use_OM_RETURN=\"false\" "
                       "driveMessagesToTestComponents=\"false\" terminateAppOnQuitTest=\"true\" "
                       "animatedSUT=\"automatic\" coverageKind=\"sut_flat\"><VNPOperation codeName="),
              0u)
        << xml;  // the operation part has no "id"
    // A missing record is written as an empty element and not left out.
    EXPECT_NE(xml.find("<VNPTestCase_itsVNPTestCaseBehaviorSD/>"), std::string::npos);
    EXPECT_NE(xml.find("<VNPTestCase_itsVNPTestContext>" + ref(ctx) + "</VNPTestCase_itsVNPTestContext>"),
              std::string::npos);

    VNPTestCaseBehaviorSD* record = CreateVNPTestCaseBehaviorSD(testCase);
    xml = text(testCase->getXml(true));
    // Now the same element holds the record, which in turn names its test case only by reference.
    EXPECT_NE(xml.find("<VNPTestCase_itsVNPTestCaseBehaviorSD><VNPTestCaseBehaviorSD id=\"" +
                       std::string(getXmlId(record)) +
                       "\"><VNPTestCaseBehaviorSD_itsVNPSDInstance/><VNPTestCaseBehaviorSD_itsVNPTestCase>" +
                       ref(testCase) + "</VNPTestCaseBehaviorSD_itsVNPTestCase></VNPTestCaseBehaviorSD>"),
              std::string::npos)
        << xml;

    // For this cast value the whole result must be null, not a node with a missing or wrong
    // attribute. It comes last because the test case can no longer be written afterwards.
    testCase->setAnimatedSUT(static_cast<VNPRhapPackage::AnimatedSUT>(3));
    EXPECT_EQ(testCase->getXml(false), nullptr);
}

// The export of generated tests into a project as the test-execution product hands it over: the
// project may not be changed, "PredefinedTypesCpp" holds "void" and the stereotype table is full.
class ExportProtocolTest : public StructureTest {
protected:
    // Exports one test case with its behaviour record, instance and diagram, and returns the name
    // it got. The name is settled before the test case is created, so the search sees only the
    // earlier ones.
    static std::string exportTest(VNPTestContext* testContext, int number) {
        char base[32];
        // Pads the number to three digits, so 7 gives "qmx_tc_007". Any int fits into the 32
        // characters.
        std::snprintf(base, sizeof base, "qmx_tc_%03d", number);
        auto taken = [&](const std::string& name) {
            for (VNPTestCase* existing : testContext->getItsVNPTestCase())
                if (existing->getName() == name)
                    return true;
            return false;
        };
        std::string name = base;
        // The suffix is always put on the base name, not on the previous try. Three exports of
        // number 7 give "qmx_tc_007", "qmx_tc_007_0" and "qmx_tc_007_1".
        for (int counter = 0; taken(name); ++counter)
            name = std::string(base) + "_" + std::to_string(counter);
        VNPTestCase* testCase = CreateVNPTestCase(testContext);
        testCase->setName(name);
        testCase->setIsQMXTestCase(true);
        testCase->setItsReturnType(getPredefinedVoidType(testCase->getOwningVNPRhapProject(), 0));
        // The test case is new, so its record slot is free and the record can be made; a second
        // call for the same test case would give null.
        VNPSDInstance* sdInstance = CreateVNPSDInstance(CreateVNPTestCaseBehaviorSD(testCase));
        // Cut from the base name and not from the final one, so repeated exports of 7 all name
        // their instance "QMX_TestCase.007".
        const std::string numberText = std::string(base).substr(std::strlen("qmx_tc_"));
        sdInstance->setName("QMX_TestCase." + numberText);
        sdInstance->setIterations(1);
        sdInstance->setMode(VNPSDInstance::mk_driver);
        sdInstance->setOrder(VNPSDInstance::ok_linear);
        // The diagram is owned by the context's package; the instance only refers to it. Its GUID
        // is built from the unique test case name, so repeated exports do not share one.
        VNPSD* sd = CreateVNPSD(testContext->getItsVNPRhapPackage(), false);
        sd->setActivationCondition("TRUE");
        sd->setGUID("G-sd-" + name);
        sdInstance->setItsVNPSD(sd);
        return name;
    }
};

// The order matters: types and stereotypes are made while the project may still be changed, then
// it is locked, and only then does the export run.
TEST_F(ExportProtocolTest, ExportIntoAHandedOverProject) {
    VNPRhapPackage* types = builder.addPackage(project, "PredefinedTypesCpp", "G-types");
    VNPRhapType* voidType = CreateVNPRhapType(types);
    voidType->setName("void");
    voidType->setGUID("G-void");
    // Each stereotype made here is also noted in predefinedSet, which matters when the model is
    // freed at the end.
    for (std::int32_t index = 0; index < 200; ++index)
        predefined(index);
    project->clearModificationAllowed();
    project->setIsModifiable(false);
    // Locks the packages that exist by now. The test package is created later, so this loop does
    // not mark it.
    for (VNPRhapPackage* owned : project->getItsVNPRhapPackage())
        owned->setIsModifiable(false);
    ASSERT_FALSE(project->containsElementNamed("QMXMultipleTestcontexts"));

    // Creating the package must succeed although the project is locked, because the export adds
    // its own package to it.
    VNPTestPackage* testPackage = CreateVNPTestPackage(project);
    ASSERT_NE(testPackage, nullptr);
    testPackage->setName("QMXMultipleTestcontexts");
    testPackage->setGUID("G-tests");
    ASSERT_TRUE(testPackage->getItsVNPTestContext().empty());
    VNPTestContext* testContext = CreateVNPTestContext(testPackage);
    ASSERT_NE(testContext, nullptr);
    ASSERT_EQ(testPackage->getItsVNPTestContext(), (std::vector<VNPTestContext*>{testContext}));
    testContext->setName("QMXContext");
    testContext->setGUID("G-context");
    EXPECT_EQ(testContext->getItsVNPRhapPackage(), testPackage);

    EXPECT_EQ(exportTest(testContext, 7), "qmx_tc_007");
    EXPECT_EQ(exportTest(testContext, 7), "qmx_tc_007_0");
    EXPECT_EQ(exportTest(testContext, 7), "qmx_tc_007_1");
    for (VNPTestCase* testCase : testContext->getItsVNPTestCase()) {
        EXPECT_TRUE(testCase->getIsQMXTestCase());
        // Compared by pointer: the return type must be the very "void" made above, not a new type
        // of the same name.
        EXPECT_EQ(testCase->getItsReturnType(), voidType);
        ASSERT_NE(testCase->getItsVNPTestCaseBehaviorSD(), nullptr);
        const std::vector<VNPSDInstance*>& instances = testCase->getItsVNPTestCaseBehaviorSD()->getItsVNPSDInstance();
        ASSERT_EQ(instances.size(), 1u);
        EXPECT_EQ(instances[0]->getName(), "QMX_TestCase.007");
        EXPECT_EQ(instances[0]->getMode(), VNPSDInstance::mk_driver);
        ASSERT_NE(instances[0]->getItsVNPSD(), nullptr);
        EXPECT_EQ(instances[0]->getItsVNPSD()->getOwner(), testPackage);
    }
    // One diagram for each of the three exports, collected in the test package.
    EXPECT_EQ(testPackage->getItsVNPSD().size(), 3u);
    // Made right before the check, so on failure the message shows the first report of the check
    // itself and nothing older.
    LogSink log;
    EXPECT_TRUE(ConsistencyCheck(testContext)) << (log.reports().empty() ? "" : log.reports().front().text);

    // Restarts the ids just before writing, so that they agree with those in the golden file.
    resetXmlIds();
    std::ifstream in(std::filesystem::path(QMX_TEST_DATA) / "exported_test_context.xml", std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    xmlNodePtr node = testContext->getXml(true);
    ASSERT_NE(node, nullptr);
    const std::string written = xmlNodeToText(node);
    xmlFreeNode(node);
    EXPECT_EQ(written, golden.str());

    // The export frees the whole model that the context belongs to; the stereotype table goes with it.
    predefinedSet.clear();
    // With predefinedSet empty, the fixture's TearDown does not touch the project, which no longer
    // exists by then. The model is fetched through the context while that is still alive.
    VNPTestModel* model = testContext->getOwningVNPTestModel();
    // Calling take() makes the builder give up the model; without it the builder's destructor
    // would delete the model a second time.
    ASSERT_EQ(model, builder.take());
    EXPECT_TRUE(VNPTestModel::DeleteVNPTestProject(model));
}

} // namespace
} // namespace VNPADT::testing
