// The containment backbone: units, packages, the project and the test model.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPXmlText.h"
#include "qmx_temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace VNPADT::testing {
namespace {

namespace fs = std::filesystem;

// A test model with one active project, freed as a whole.
class BackboneTest : public ::testing::Test {
protected:
    // The ids are reset before the model is made, so the XML of a test does not depend on earlier
    // tests. Creating a project does not make it the active one, so that link is set by hand.
    void SetUp() override {
        resetXmlIds();
        model = CreateVNPTestModel();
        project = CreateVNPRhapProject(model);
        model->setItsActiveProject(project);
    }
    // Releases the model together with the projects it still owns. A test that creates a second
    // model has to delete that one itself.
    void TearDown() override { EXPECT_TRUE(VNPTestModel::DeleteVNPTestProject(model)); }

    // A project is accepted as owner too, since it is itself a package; the same helper therefore
    // makes top-level and nested packages.
    VNPRhapPackage* package(VNPRhapPackage* owner, const std::string& name) {
        VNPRhapPackage* created = CreateVNPRhapPackage(owner);
        created->setName(name);
        return created;
    }

    VNPTestModel* model = nullptr;
    VNPRhapProject* project = nullptr;
};

// ---- Units ----

TEST_F(BackboneTest, UnitFlagsStartAsDocumentedAndTheirSettersNeverMark) {
    VNPRhapPackage* p = package(project, "P");
    EXPECT_FALSE(p->getIsReadOnly());
    EXPECT_TRUE(p->getIsSeparateSaveUnit());  // packages are separate save units
    EXPECT_TRUE(p->getIsLoaded());
    EXPECT_EQ(p->getLanguageKind(), lk_unknown);

    // Recorded changes and an element that may not change: the flag setters still only store.
    project->clearModificationAllowed();
    // Makes sure that the package really is locked. If it were not, the successful setters below
    // would prove nothing, so the test stops here.
    ASSERT_FALSE(p->isModifiableInProject());
    EXPECT_TRUE(p->setLanguageKind(lk_java));
    EXPECT_TRUE(p->setIsReadOnly(true));
    EXPECT_TRUE(p->setIsLoaded(false));
    EXPECT_TRUE(p->setIsSeparateSaveUnit(false));
    EXPECT_EQ(p->getLanguageKind(), lk_java);
    EXPECT_FALSE(p->getIsModifiedLocally());
    EXPECT_TRUE(project->getModifiedLocallyFlags().empty());
    project->setModificationAllowed();
}

TEST_F(BackboneTest, QualifiedNamesOfPackagesFollowTheirLanguage) {
    VNPRhapPackage* outer = package(project, "Outer");
    VNPRhapPackage* inner = package(outer, "Inner");
    // The project has no qualified name of its own, which is why the Ada paths below begin with
    // the outermost package.
    EXPECT_EQ(project->getQualifiedName(nullptr), "");
    // Any language but Ada: the namespace name alone, also when empty.
    EXPECT_EQ(inner->getQualifiedName(nullptr), "");
    inner->setNamespaceName("drive");
    inner->setLanguageKind(lk_cpp);
    EXPECT_EQ(inner->getQualifiedName(nullptr), "drive");
    // Ada: the owner path joined by "::".
    outer->setLanguageKind(lk_ada);
    outer->setNamespaceName("ignored");
    inner->setLanguageKind(lk_ada);
    // For Ada the element's name counts and its namespace name does not, so "ignored" does not
    // appear.
    EXPECT_EQ(outer->getQualifiedName(nullptr), "Outer");
    EXPECT_EQ(inner->getQualifiedName(nullptr), "Outer::Inner");
    inner->setName("");
    // A package without a name adds neither a part nor a trailing "::", so just the owner's path
    // is left.
    EXPECT_EQ(inner->getQualifiedName(nullptr), "Outer");
}

TEST_F(BackboneTest, CodeNameMangledNameAndCopiedFlags) {
    VNPRhapPackage* source = package(project, "Source");
    VNPRhapPackage* target = package(project, "Target");
    EXPECT_EQ(source->getCodeName(nullptr), "Source");
    // For a package the flag makes no difference: both forms equal the plain name.
    EXPECT_EQ(source->getMangledName(true, nullptr), "Source");
    EXPECT_EQ(source->getMangledName(false, nullptr), "Source");

    // Each value set here differs from the default of a new package, so a copied value can be told
    // from one that was left alone.
    source->setIsReadOnly(true);
    source->setIsLoaded(false);
    source->setIsSeparateSaveUnit(false);
    source->setLanguageKind(lk_c);
    EXPECT_TRUE(target->copyPropertiesFrom(source));
    EXPECT_FALSE(target->getIsReadOnly());  // not copied
    EXPECT_FALSE(target->getIsLoaded());
    EXPECT_FALSE(target->getIsSeparateSaveUnit());
    EXPECT_EQ(target->getLanguageKind(), lk_c);
    // The name is copied along with the settings, so the project now holds two packages called
    // "Source".
    EXPECT_EQ(target->getName(), "Source");
}

TEST_F(BackboneTest, CopyingIntoAUnitThatMayNotChangeChangesNothing) {
    VNPRhapPackage* source = package(project, "Source");
    VNPRhapPackage* target = package(project, "Target");
    source->setLanguageKind(lk_c);
    project->clearModificationAllowed();
    // The permission has to be asked before the first value is stored. The language setter itself
    // never refuses, so a later check would leave the target with the new language and its old
    // name.
    EXPECT_THROW(target->copyPropertiesFrom(source), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(target->getLanguageKind(), lk_unknown);
    EXPECT_EQ(target->getName(), "Target");
    project->setModificationAllowed();
}

// ---- Packages ----

TEST_F(BackboneTest, ANestedPackageCopiesItsOwnersSettingsOnceAtConstruction) {
    VNPRhapPackage* outer = package(project, "Outer");
    // The timeout of 30 and the 5 iterations differ from the package defaults of 600 and 1, so an
    // inherited value cannot be mistaken for a default.
    outer->setExecutionIdleTimeout(30);
    outer->setOrder(VNPRhapPackage::ok_partial);
    outer->setMode(VNPRhapPackage::mk_blackbox);
    outer->setIterations(5);
    outer->setIsProfile(true);
    outer->setCreateTestArchitectureMode(VNPRhapPackage::advanced);
    outer->setOverwriteTestContextDiagram(VNPRhapPackage::ask_user);
    outer->setAnimatedSUT(VNPRhapPackage::as_false);
    outer->setCoverageKind(VNPRhapPackage::testcontext_flat);
    outer->setNamespaceName("outer");
    VNPRhapPackage* inner = package(outer, "Inner");
    // Changed after the nested package exists: that one keeps 30, because it holds a copy and does
    // not ask its owner again.
    outer->setExecutionIdleTimeout(99);

    EXPECT_EQ(inner->getExecutionIdleTimeout(), 30u);
    EXPECT_EQ(inner->getOrder(), VNPRhapPackage::ok_partial);
    EXPECT_EQ(inner->getMode(), VNPRhapPackage::mk_blackbox);
    EXPECT_EQ(inner->getIterations(), 5u);
    EXPECT_EQ(inner->getAnimatedSUT(), VNPRhapPackage::as_false);
    EXPECT_EQ(inner->getCoverageKind(), VNPRhapPackage::testcontext_flat);
    // Never inherited.
    EXPECT_FALSE(inner->getIsProfile());
    EXPECT_EQ(inner->getCreateTestArchitectureMode(), VNPRhapPackage::standard);
    EXPECT_EQ(inner->getOverwriteTestContextDiagram(), VNPRhapPackage::never);
    EXPECT_EQ(inner->getNamespaceName(), "");
}

TEST_F(BackboneTest, PackageFactoriesFollowTheProjectsModificationFlag) {
    LogSink sink;
    // A null owner is answered with null, without an exception and without a report.
    EXPECT_EQ(CreateVNPRhapPackage(nullptr), nullptr);
    EXPECT_EQ(CreateTestArtifactContainerPackage(nullptr), nullptr);
    EXPECT_TRUE(sink.reports().empty());

    VNPRhapPackage* owner = package(project, "Owner");
    // The two permissions are set against each other: the owner may change, the project forbids
    // it. This shows which of the two a factory asks.
    owner->setIsModifiable(true);
    project->clearModificationAllowed();
    // Caught by hand because the exception itself is examined: it has to say that a factory raised
    // it.
    try {
        CreateVNPRhapPackage(owner);
        ADD_FAILURE() << "no exception";
    } catch (const VNPADTNonModifiableMEIsModifiedException& e) {
        EXPECT_TRUE(e.getRaisedByFactory());
    }
    // The refused creation must leave no package in the owner's list.
    ASSERT_EQ(owner->getItsVNPRhapPackage().size(), 0u);
    // The container package asks the owner only.
    VNPRhapPackage* container = CreateTestArtifactContainerPackage(owner);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(owner->getItsVNPRhapPackage(), std::vector<VNPRhapPackage*>{container});
    // The new package takes over the owner's permission and counts as changed itself, while the
    // owner is marked as the container of a change.
    EXPECT_TRUE(container->getIsModifiable());
    EXPECT_TRUE(container->getIsModifiedLocally());
    EXPECT_TRUE(owner->getIsModifiedContainer());
    project->setModificationAllowed();
}

TEST_F(BackboneTest, DeletingATestPackageOrContextEmptiesBothListsThatNameIt) {
    VNPRhapPackage* p = package(project, "P");
    auto* first = new VNPTestPackage(p);
    auto* second = new VNPTestPackage(p);
    // A test package stands in two lists of its owner, the general one and the one for test
    // packages. Deleting through either has to empty both, or the other would keep a pointer to a
    // released object.
    for (VNPTestPackage* testPackage : {first, second}) {
        p->getItsVNPRhapPackage().push_back(testPackage);
        p->getItsVNPTestPackage().push_back(testPackage);
    }
    EXPECT_TRUE(p->deleteItsVNPRhapPackage(first));
    EXPECT_TRUE(p->deleteItsVNPTestPackage(second));
    EXPECT_TRUE(p->getItsVNPRhapPackage().empty());
    EXPECT_TRUE(p->getItsVNPTestPackage().empty());
    EXPECT_FALSE(p->deleteItsVNPTestPackage(nullptr));

    VNPRhapPackage* other = package(project, "Other");
    // This package belongs to the project and not to P, so P refuses to delete it. The project
    // still holds both of its packages, P and Other.
    EXPECT_FALSE(p->deleteItsVNPRhapPackage(other));
    EXPECT_EQ(project->getItsVNPRhapPackage().size(), 2u);
}

TEST_F(BackboneTest, ContainsElementNamedIsExactAndLooksIntoTheOwnedRoles) {
    VNPRhapPackage* p = package(project, "P");
    VNPRhapPackage* motor = package(p, "Motor");
    EXPECT_TRUE(p->containsElementNamed("Motor"));
    EXPECT_FALSE(p->containsElementNamed("motor"));
    // The package does not count itself among its elements, and the prefix "Mot" shows that the
    // whole name has to match.
    EXPECT_FALSE(p->containsElementNamed("P"));
    EXPECT_FALSE(p->containsElementNamed("Mot"));
    EXPECT_TRUE(p->deleteItsVNPRhapPackage(motor));
    EXPECT_FALSE(p->containsElementNamed("Motor"));
}

TEST_F(BackboneTest, PackageXmlLeavesOutModeAndOrderWithoutLiteralAndFailsOnAnUnknownAnimatedSUT) {
    VNPRhapPackage* p = package(project, "P");
    // The casts produce values for which the writer has no text. It then leaves out just the
    // attribute concerned and still writes the others, such as the iterations.
    p->setMode(static_cast<VNPRhapPackage::Mode>(7));
    p->setOrder(static_cast<VNPRhapPackage::Order>(2));
    xmlNodePtr node = p->getXml(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(xmlHasProp(node, reinterpret_cast<const xmlChar*>("mode")), nullptr);
    EXPECT_EQ(xmlHasProp(node, reinterpret_cast<const xmlChar*>("order")), nullptr);
    EXPECT_NE(xmlHasProp(node, reinterpret_cast<const xmlChar*>("iterations")), nullptr);
    int roles = 0;
    // Counts the direct children only, 1 + 18 = 19. A role that is added to or taken from the
    // package's XML changes this number.
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        ++roles;
    EXPECT_EQ(roles, 19);  // the unit's element and 18 roles
    xmlFreeNode(node);

    p->setAnimatedSUT(static_cast<VNPRhapPackage::AnimatedSUT>(7));
    // An unknown value here is treated differently from mode and order: the whole element fails
    // and null comes back, so there is no tree to free and callers must be ready for null.
    EXPECT_EQ(p->getXml(false), nullptr);
}

// ---- Project ----

TEST_F(BackboneTest, ANewProjectHasItsDefaults) {
    EXPECT_TRUE(project->getModificationAllowed());
    EXPECT_EQ(project->getProjectKind(), VNPRhapProject::pk_none);
    EXPECT_EQ(project->getTestCaseOrderingKind(), VNPRhapProject::browser);
    EXPECT_TRUE(project->getDefaultAcknowledgeApplyChanges());
    EXPECT_TRUE(project->getDefaultResetAppBeforeStart());
    EXPECT_TRUE(project->getDefaultTerminateAppOnQuitTest());
    // This default starts at 0, while the timeout that the project has as a package starts at 600;
    // the two are separate settings.
    EXPECT_EQ(project->getDefaultExecutionIdleTimeout(), 0u);
    EXPECT_EQ(project->getDebugMode(), 0u);
    // Separate from the project-wide permission checked above: a new project allows changes, yet
    // its own modifiable flag is off.
    EXPECT_FALSE(project->getIsModifiable());
    // The package defaults.
    EXPECT_EQ(project->getExecutionIdleTimeout(), 600u);
    EXPECT_EQ(project->getOrder(), VNPRhapPackage::ok_linear);
    EXPECT_EQ(project->getIterations(), 1u);
    // The project is its own owning project, and the way up through units and owners ends here
    // with null. The model above it has its own getter.
    EXPECT_EQ(project->getOwningVNPRhapProject(), project);
    EXPECT_EQ(project->getOwningVNPRhapUnit(), nullptr);
    EXPECT_EQ(project->getOwner(), nullptr);
    EXPECT_EQ(project->getOwningVNPTestModel(), model);
}

TEST_F(BackboneTest, ThePredefinedStereotypeTableHoldsNumbersZeroTo199) {
    VNPRhapStereotype stereotype(project);
    EXPECT_TRUE(project->setPredefinedStereotypeEntry(199, &stereotype));
    EXPECT_TRUE(project->setPredefinedStereotypeEntry(0, &stereotype));
    EXPECT_FALSE(project->setPredefinedStereotypeEntry(200, &stereotype));
    EXPECT_FALSE(project->setPredefinedStereotypeEntry(-1, &stereotype));
    EXPECT_EQ(project->getPredefinedStereotype(199), &stereotype);
    EXPECT_EQ(project->getPredefinedStereotype(0), &stereotype);
    // Numbers outside 0 to 199 read as null, and so does the empty entry 5 below, so null alone
    // does not tell a bad number from an unused one.
    EXPECT_EQ(project->getPredefinedStereotype(200), nullptr);
    EXPECT_EQ(project->getPredefinedStereotype(-1), nullptr);
    EXPECT_EQ(project->getPredefinedStereotype(5), nullptr);
    // The stereotype is a local object that is gone before TearDown releases the project, so the
    // table must not keep its address.
    project->setPredefinedStereotypeEntry(199, nullptr);
    project->setPredefinedStereotypeEntry(0, nullptr);
}

TEST_F(BackboneTest, TypeListsDeleteOnlyTheirOwnTypes) {
    auto* named = new VNPVoidType(project, VNPType::named);
    auto* predefined = new VNPVoidType(project, VNPType::predefined);
    project->getItsNamedType().push_back(named);
    project->getItsPredefinedType().push_back(predefined);
    // Deleting through the wrong list returns false and leaves the type alive, so the later call
    // on the right list still finds it.
    EXPECT_FALSE(project->deleteItsUnnamedType(named));
    EXPECT_FALSE(project->deleteItsNamedType(predefined));
    EXPECT_TRUE(project->deleteItsNamedType(named));
    EXPECT_TRUE(project->getItsNamedType().empty());
    EXPECT_EQ(project->getItsPredefinedType().size(), 1u);  // released with the project
}

TEST_F(BackboneTest, TheTestingProfilePackageIsFoundByItsExactName) {
    package(project, "testingprofile");
    EXPECT_EQ(project->getTestingProfilePackage(), nullptr);
    VNPRhapPackage* profile = package(project, "TestingProfile");
    package(project, "TestingProfile");
    // Two packages have the exact name, and the one created first is returned.
    EXPECT_EQ(project->getTestingProfilePackage(), profile);
}

TEST_F(BackboneTest, DeletingTheActiveProjectLeavesItsModelsWithoutActiveProject) {
    VNPTestModel* other = CreateVNPTestModel();
    // A project can be active in a model that does not own it, and in several models at once.
    other->setItsActiveProject(project);
    EXPECT_EQ(project->getItsActiveProject_back(), (std::list<VNPTestModel*>{model, other}));
    EXPECT_TRUE(project->deleteFromOwner());
    // The back list leads the deletion to every model that uses the project; otherwise either
    // model would keep a pointer to a released project.
    EXPECT_EQ(model->getItsActiveProject(), nullptr);
    EXPECT_EQ(other->getItsActiveProject(), nullptr);
    EXPECT_TRUE(model->getItsVNPRhapProject().empty());
    // TearDown releases only the fixture's own model, so this one is deleted here.
    EXPECT_TRUE(VNPTestModel::DeleteVNPTestProject(other));
}

TEST_F(BackboneTest, TheActiveConfigurationIsLinkedBothWays) {
    // These are local objects, destroyed before TearDown in reverse order: the configurations go
    // before the component that they were made with.
    VNPRhapComponent component(project);
    VNPRhapConfiguration first(&component);
    VNPRhapConfiguration second(&component);
    EXPECT_TRUE(project->setItsActiveConfiguration(&first));
    EXPECT_TRUE(project->setItsActiveConfiguration(&second));
    // Switching to the second configuration has taken the project off the first one's back list.
    EXPECT_TRUE(first.getItsActiveConfiguration_back().empty());
    EXPECT_EQ(second.getItsActiveConfiguration_back(), std::list<VNPRhapProject*>{project});
    // Null unlinks the configuration and still returns false, so false does not mean that nothing
    // changed. The call also frees the project from a local object that is about to be destroyed.
    EXPECT_FALSE(project->setItsActiveConfiguration(nullptr));
    EXPECT_TRUE(second.getItsActiveConfiguration_back().empty());
}

// ---- Test model ----

TEST_F(BackboneTest, TheActiveProjectMovesBetweenBackLists) {
    VNPRhapProject* second = CreateVNPRhapProject(model);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(model->getItsVNPRhapProject(), (std::vector<VNPRhapProject*>{project, second}));
    EXPECT_EQ(model->getItsActiveProject(), project);  // a new project does not become active
    EXPECT_TRUE(model->setItsActiveProject(second));
    EXPECT_TRUE(project->getItsActiveProject_back().empty());
    // Setting the active project again succeeds but adds no second entry to its back list.
    EXPECT_TRUE(model->setItsActiveProject(second));
    EXPECT_EQ(second->getItsActiveProject_back(), std::list<VNPTestModel*>{model});

    VNPTestModel* other = CreateVNPTestModel();
    VNPRhapProject* foreign = CreateVNPRhapProject(other);
    // A project of another model is refused and stays with its owner.
    EXPECT_FALSE(model->deleteItsVNPRhapProject(foreign));
    EXPECT_TRUE(model->deleteItsVNPRhapProject(second));
    // Deleting the active project leaves none active; the model does not fall back to the project
    // it still owns.
    EXPECT_EQ(model->getItsActiveProject(), nullptr);
    EXPECT_TRUE(VNPTestModel::DeleteVNPTestProject(other));
    EXPECT_FALSE(VNPTestModel::DeleteVNPTestProject(nullptr));
}

TEST_F(BackboneTest, ElementsAreFoundByTheirExactGUIDUntilTheyAreReleased) {
    VNPRhapPackage* p = package(project, "P");
    p->setGUID("GUID-a1");
    EXPECT_EQ(model->getElementByGUID("GUID-a1"), p);
    // Neither another case nor a shortened text finds the element.
    EXPECT_EQ(model->getElementByGUID("guid-a1"), nullptr);
    EXPECT_EQ(model->getElementByGUID("GUID-a"), nullptr);
    EXPECT_TRUE(project->deleteItsVNPRhapPackage(p));
    // After the release the search has to give null and not the address of the deleted package.
    EXPECT_EQ(model->getElementByGUID("GUID-a1"), nullptr);
}

TEST_F(BackboneTest, AModelWithoutActiveProjectFailsItsCheckWithOneReport) {
    // The project stays in the model and only the link to it is cleared, so the check has a single
    // thing to report.
    model->setItsActiveProject(nullptr);
    package(project, "P");
    LogSink sink;
    EXPECT_FALSE(ConsistencyCheck(model));
    // Asserted, because the next line reads the first report.
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text,
              "An invalid multiplicity for the relation 'VNPADT::VNPTestModel::itsActiveProject' was observed by "
              "function 'VNPADT::ConsistencyCheck'.");
    model->setItsActiveProject(project);
    // With the link back the same model passes, so its absence alone made the check fail.
    EXPECT_TRUE(ConsistencyCheck(model));
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPTestModel*>(nullptr)));
}

// The XML of a small model, written to a file, equals the golden file byte for byte.
TEST_F(BackboneTest, ASmallModelIsWrittenAsTheGoldenXml) {
    project->setName("Project");
    project->setGUID("GUID-project");
    // The owners run from the project through A and b to C, so the golden file covers packages
    // nested three deep. Only b has a namespace name.
    VNPRhapPackage* a = package(project, "A");
    a->setGUID("GUID-a");
    VNPRhapPackage* b = package(a, "b");
    b->setGUID("GUID-b");
    b->setNamespaceName("ns");
    VNPRhapPackage* c = package(b, "C");
    c->setGUID("GUID-c");
    package(project, "Z");

    xmlNodePtr root = model->getXml(true);
    ASSERT_NE(root, nullptr);
    QMXTempFolder folder("vnpadt_backbone");
    const fs::path file = folder.file("model.xml");
    ASSERT_TRUE(WriteXml(root, file.c_str()));
    // Writing the file does not take over the tree, so it is freed here.
    xmlFreeNode(root);
    // Binary mode avoids a conversion of line ends, which a comparison byte for byte could not
    // tolerate.
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(read(file), read(fs::path(QMX_TEST_DATA) / "backbone_small_model.xml"));
}

} // namespace
} // namespace VNPADT::testing
