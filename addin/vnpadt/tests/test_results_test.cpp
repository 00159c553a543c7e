// The lookups of execution results of test contexts, test cases and test packages: which element
// counts as which result, the tie to the testing configuration, and the order of the searches.
#include "structure_fixture.h"

#include "VNPTestResults.h"

#include <functional>

namespace VNPADT::testing {
namespace {

// Builds small models of test contexts, test cases and test packages, hangs result files,
// hyperlinks and comments on them, and checks by pointer which one each lookup returns. SetUp
// makes one of two configurations the project's active one, which the lookups take as the testing
// configuration. A result reaches a lookup either as an element owned by the tested element or,
// through attach, as an element of the results package that depends on it. tie adds the dependency
// on a configuration by which context and test case lookups accept or skip a result; package
// lookups ignore it.
class TestResultsTest : public StructureTest {
protected:
    // Member initializers run in declaration order, so the component has to stand before the two
    // configurations created in it.
    VNPRhapComponent* component = named(CreateVNPRhapComponent(package), "Component");
    VNPRhapConfiguration* active = named(CreateVNPRhapConfiguration(component), "Active");
    VNPRhapConfiguration* other = named(CreateVNPRhapConfiguration(component), "Other");
    VNPRhapPackage* results = builder.addPackage(project, "Results");

    void SetUp() override {
        // Tests that want no testing configuration clear this again; context and test case lookups
        // then return null.
        project->setItsActiveConfiguration(active);
        predefined(60);  // the unit's attachment stereotypes its dependency "ExecutedElement"
    }

    // Hands back the element it was given, so that a creation call can be named inside an
    // initializer or an argument.
    template <class T>
    static T* named(T* element, const std::string& name) {
        element->setName(name);
        return element;
    }
    // A controlled file of the owner carrying the predefined stereotypes.
    VNPRhapControlledFile* file(VNPRhapModelElement* owner, const std::string& name,
                                std::initializer_list<std::int32_t> stereotypes) {
        // The name matters beyond identification: the _xml and _log lookups go by its ending.
        VNPRhapControlledFile* made = named(CreateVNPRhapControlledFile(owner), name);
        // An empty list leaves the file without any stereotype. In the cases below 165 marks
        // "TestResult", 35 "CoverageResult" and 96 "ModelCoverageResult".
        for (std::int32_t index : stereotypes)
            stereotype(made, index);
        return made;
    }
    // The result, owned elsewhere, attached to the tested element by an "ExecutedElement" dependency.
    template <class T>
    T* attach(T* result, VNPRhapModelElement* tested) {
        // The dependency runs from the result to the tested element, so a lookup meets it among
        // the elements that reference the tested one. Index 60 is needed as well as the role name:
        // a dependency with the name alone is not collected, as the last test shows.
        depend(result, tested, 60, "itsTestElement");
        return result;
    }
    template <class T>
    T* tie(T* result, VNPRhapConfiguration* configuration) {
        // A file with this tie to the active configuration is preferred, one tied elsewhere is
        // skipped, and a file without a tie serves as a fallback.
        depend(result, configuration, 153, "configuration");
        return result;
    }
};

TEST_F(TestResultsTest, FileLookupsOfATestContext) {
    using Lookup = VNPRhapControlledFile* (*)(VNPTestContext*);
    struct Case {
        const char* name;
        // The same function names are called with a test package further down, so this parameter
        // type picks the overloads for contexts.
        Lookup lookup;
        // Builds the files of a fresh context; returns the file that the lookup must find (or null).
        std::function<VNPRhapControlledFile*(VNPTestContext*)> build;
    };
    const Case cases[] = {
        {"a file tied to another configuration is skipped, an untied one found", &getItsTestResult,
         [&](VNPTestContext* c) {
             // a.html comes first and has the right stereotype, so only its tie to Other can make
             // the lookup pass on to b.html.
             tie(file(c, "a.html", {165}), other);
             return file(c, "b.html", {165});
         }},
        {"a file tied to the configuration wins over an untied one before it", &getItsTestResult,
         [&](VNPTestContext* c) {
             // With the untied file first in the list, a lookup that stopped at the first usable
             // file would return a.html instead of b.html.
             file(c, "a.html", {165});
             return tie(file(c, "b.html", {165}), active);
         }},
        {"a tie without \"TestConfiguration\" counts as tied to another", &getItsTestResult,
         [&](VNPTestContext* c) {
             // The dependency does lead to the active configuration, but without the stereotype
             // the file is neither tied to it nor free to serve as the untied fallback.
             file(c, "a.html", {165})->createVNPRhapDependency(active, "plain");
             return static_cast<VNPRhapControlledFile*>(nullptr);
         }},
        {"an attached result wins over an owned one", &getItsTestResult,
         [&](VNPTestContext* c) {
             // The owned file has the better tie and the attached one has none. The attached one
             // still wins, so where a file hangs is decided before its tie.
             tie(file(c, "own.html", {165}), active);
             return attach(file(results, "attached.html", {165}), c);
         }},
        {"a coverage-marked file is not a test result", &getItsTestResult,
         [&](VNPTestContext* c) {
             // Index 165 alone would make both files test results; the additional 35 or 96 rules
             // them out.
             file(c, "cov.html", {165, 35});
             file(c, "model.html", {165, 96});
             return static_cast<VNPRhapControlledFile*>(nullptr);
         }},
        {"a file without \"TestResult\" is none", &getItsTestResult,
         [&](VNPTestContext* c) {
             file(c, "plain.html", {});
             return static_cast<VNPRhapControlledFile*>(nullptr);
         }},
        {"a file named exactly .xml matches, report.XML does not", &getItsTestResult_xml,
         [&](VNPTestContext* c) {
             // The ending is compared with regard to case, and it may be the whole name, as in
             // ".xml".
             file(c, "report.XML", {165});
             file(c, "report.html", {165});
             return file(c, ".xml", {165});
         }},
        {"a log ends in .txt", &getItsTestResult_log,
         [&](VNPTestContext* c) {
             file(c, "run.html", {165});
             return file(c, "run.txt", {165});
         }},
        {"\"ModelCoverageResult\" wins over \"CoverageResult\" in one list", &getItsModelCoverageResult,
         [&](VNPTestContext* c) {
             // old.html stands first, so the stereotype outranks the position in the list.
             file(c, "old.html", {35});
             return file(c, "model.html", {96});
         }},
        {"\"CoverageResult\" counts when the list has no \"ModelCoverageResult\"", &getItsModelCoverageResult,
         [&](VNPTestContext* c) {
             file(c, "test.html", {165});
             return file(c, "old.html", {35});
         }},
        {"the lists are judged apart: the attached \"CoverageResult\" is found", &getItsModelCoverageResult,
         [&](VNPTestContext* c) {
             // Preferring 96 across both lists would return model.html. The attached list is
             // searched first, and its own fallback to 35 ends the search there.
             file(c, "model.html", {96});
             return attach(file(results, "old.html", {35}), c);
         }},
        {"model coverage in XML", &getItsModelCoverageResult_xml,
         [&](VNPTestContext* c) {
             file(c, "model.html", {96});
             return file(c, "model.xml", {96});
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        // Each row gets its own context, Ctx0, Ctx1 and so on, so files of earlier rows cannot
        // answer a later lookup.
        VNPTestContext* testContext = builder.addTestContext(package, "Ctx" + std::to_string(number++));
        VNPRhapControlledFile* expected = c.build(testContext);
        EXPECT_EQ(c.lookup(testContext), expected) << c.name;
    }
}

TEST_F(TestResultsTest, NoTestingConfigurationFindsNoFile) {
    VNPTestContext* testContext = builder.addTestContext(package, "Ctx");
    file(testContext, "r.html", {165});
    file(testContext, "m.html", {96});
    project->setItsActiveConfiguration(nullptr);
    EXPECT_EQ(getItsTestResult(testContext), nullptr);
    EXPECT_EQ(getItsModelCoverageResult(testContext), nullptr);
    VNPTestCase* testCase = builder.addTestCase(testContext, "tc");
    file(testCase, "r.html", {165});
    EXPECT_EQ(testCase->getItsTestResult(), nullptr);
    // Finding the same untied files again shows that the nulls above came from the missing
    // configuration and not from the files.
    project->setItsActiveConfiguration(active);
    EXPECT_NE(getItsTestResult(testContext), nullptr);
    EXPECT_NE(testCase->getItsTestResult(), nullptr);
}

TEST_F(TestResultsTest, CodeAndRequirementCoverageAreTiedToTheConfiguration) {
    VNPTestContext* testContext = builder.addTestContext(package, "Ctx");
    // The unit's attachment makes a hyperlink without stereotype; the table's entry 23 makes it a
    // code-coverage result.
    VNPRhapHyperlink* untied = testContext->createCodeCoverageResult(results);
    VNPRhapHyperlink* coverage = testContext->createCodeCoverageResult(results);
    coverage->createVNPRhapDependency(active, "configuration");
    EXPECT_TRUE(coverage->getItsVNPRhapStereotype().empty());
    EXPECT_EQ(getItsCoverageResult(testContext), nullptr);  // no entry 23 in the table
    predefined(23);
    EXPECT_EQ(getItsCoverageResult(testContext), coverage);
    // Now both hyperlinks have a dependency, and the older one, tied to Other, must still be
    // passed over.
    untied->createVNPRhapDependency(other, "configuration");
    EXPECT_EQ(getItsCoverageResult(testContext), coverage);

    // Requirement coverage: an attached comment first, then the context's own comments.
    VNPRhapComment* own = CreateVNPRhapComment(testContext);
    stereotype(own, 109);
    // Unlike a file, an untied comment is no fallback: it counts only after the tie that follows.
    EXPECT_EQ(testContext->getItsRequirementCoverageResult(), nullptr);
    tie(own, active);
    EXPECT_EQ(testContext->getItsRequirementCoverageResult(), own);
    VNPRhapComment* attached = attach(CreateVNPRhapComment(results), testContext);
    stereotype(attached, 109);
    tie(attached, active);
    EXPECT_EQ(testContext->getItsRequirementCoverageResult(), attached);
    VNPRhapComment* wrongTie = CreateVNPRhapComment(testContext);
    stereotype(wrongTie, 109);
    tie(wrongTie, other);
    EXPECT_EQ(testContext->getItsRequirementCoverageResult(), attached);
}

TEST_F(TestResultsTest, TestCaseLookupsUseItsOwnElements) {
    VNPTestContext* testContext = builder.addTestContext(package, "Ctx");
    VNPTestCase* testCase = builder.addTestCase(testContext, "tc");
    // A result of the surrounding context must not be taken for one of the test case.
    file(testContext, "context.html", {165});
    EXPECT_EQ(testCase->getItsTestResult(), nullptr);
    VNPRhapControlledFile* own = file(testCase, "own.html", {165});
    VNPRhapControlledFile* attached = attach(file(results, "attached.html", {165}), testCase);
    EXPECT_EQ(testCase->getItsTestResult(), attached);
    EXPECT_EQ(testCase->getItsTestResult_xml(), nullptr);
    VNPRhapControlledFile* log = file(testCase, "a.txt", {165});
    EXPECT_EQ(testCase->getItsTestResult_log(), log);
    VNPRhapControlledFile* model = tie(file(testCase, "m.xml", {96}), active);
    EXPECT_EQ(testCase->getItsModelCoverageResult_xml(), model);
    // m.xml is tied and correctly marked, yet the lookup without a suffix does not accept an XML
    // file.
    EXPECT_EQ(testCase->getItsModelCoverageResult(), nullptr);

    predefined(23);
    VNPRhapHyperlink* coverage = testCase->createCodeCoverageResult(results);
    // The test case has a hyperlink, but without a dependency on the active configuration it is
    // not returned.
    EXPECT_EQ(testCase->getItsCodeCoverageResult(), nullptr);
    coverage->createVNPRhapDependency(active, "configuration");
    EXPECT_EQ(testCase->getItsCodeCoverageResult(), coverage);
    VNPRhapComment* requirement = tie(CreateVNPRhapComment(testCase), active);
    stereotype(requirement, 109);
    EXPECT_EQ(testCase->getItsRequirementCoverageResult(), requirement);
    (void)own;
}

TEST_F(TestResultsTest, TestPackageLookupsNeedNoConfiguration) {
    VNPTestPackage* testPackage = builder.addTestPackage(package, "Tests");
    project->setItsActiveConfiguration(nullptr);
    VNPRhapControlledFile* own = tie(file(testPackage, "own.html", {165}), other);  // ties do not matter
    EXPECT_EQ(getItsTestResult(testPackage), own);
    VNPRhapControlledFile* attached = attach(file(results, "attached.html", {165}), testPackage);
    EXPECT_EQ(getItsTestResult(testPackage), attached);
    EXPECT_EQ(getItsTestResult_xml(testPackage), nullptr);
    VNPRhapControlledFile* log = file(testPackage, "x.txt", {165});
    EXPECT_EQ(getItsTestResult_log(testPackage), log);
    // An empty ending matches nothing, although the package has three result files at this point.
    EXPECT_EQ(testPackage->getTestResultFile(""), nullptr);

    predefined(23);
    EXPECT_EQ(getItsCoverageResult(testPackage), nullptr);
    VNPRhapHyperlink* coverage = testPackage->createCodeCoverageResult(results);
    // For a package the hyperlink counts without any tie, while contexts and test cases demand
    // one.
    EXPECT_EQ(getItsCoverageResult(testPackage), coverage);
}

TEST_F(TestResultsTest, AuxiliaryCollectorsKeepListOrderAndKind) {
    VNPTestContext* testContext = builder.addTestContext(package, "Ctx");
    VNPRhapControlledFile* first = attach(file(results, "1", {}), testContext);
    VNPRhapComment* comment = attach(CreateVNPRhapComment(results), testContext);
    // The role name is right but the stereotype is missing, so this file must not show up among
    // the collected ones.
    file(results, "not attached", {})->createVNPRhapDependency(testContext, "itsTestElement");
    VNPRhapControlledFile* second = attach(file(results, "2", {}), testContext);
    const auto& referencing = testContext->getItsReferencedElement_back().list();
    std::vector<VNPRhapControlledFile*> files;
    collectExecutedControlledFiles(referencing, files);
    EXPECT_EQ(files, (std::vector<VNPRhapControlledFile*>{first, second}));
    std::vector<VNPRhapComment*> comments;
    collectExecutedComments(referencing, comments);
    EXPECT_EQ(comments, (std::vector<VNPRhapComment*>{comment}));
    std::list<VNPRhapDependency*> dependencies;
    collectExecutedDependencies(referencing, dependencies);
    // The collector gathers results that are themselves dependencies; here only files and a
    // comment are attached.
    EXPECT_TRUE(dependencies.empty());
    EXPECT_FALSE(hasModelCoverageResultFile(files));
    stereotype(second, 96);
    EXPECT_TRUE(hasModelCoverageResultFile(files));
    // One marked file is enough for false, although the first file still carries no mark.
    EXPECT_FALSE(hasNoModelCoverageResultFile(files));
}

} // namespace
} // namespace VNPADT::testing
