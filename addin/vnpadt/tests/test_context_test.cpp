// Test contexts: factories and owners, settings and XML, test-case numbers and test sets, the
// testing configuration, the invariant check, the instance expression, the test component classes
// that stand for classes of the system under test, and the class queries seen from a context.
#include "structure_fixture.h"

namespace VNPADT::testing {
namespace {

// The member initialiser runs before each test body, so every test starts with one context that
// already stands in both of the package's lists. Counts and back() checks on those lists have to
// reckon with it.
class TestContextTest : public StructureTest {
protected:
    VNPTestContext* ctx = builder.addTestContext(package, "Ctx");

    // A null type leaves the object untyped. The implicit-class case needs that, because there the
    // object gets a class of its own afterwards instead of a link to an existing one.
    VNPInstance* packageObject(VNPRhapPackage* owner, const std::string& name, VNPClass* type) {
        VNPInstance* made = CreateVNPInstance(owner);
        made->setName(name);
        if (type != nullptr)
            made->setItsVNPClass(type);
        return made;
    }
    // The element comes in as a plain address, so one helper serves lists of contexts and lists of
    // test component classes. This relies on an object having the same address through both
    // pointer types; a base class placed at another offset would make the count 0.
    template <class T>
    static std::size_t count(const std::vector<T*>& list, const void* element) {
        return static_cast<std::size_t>(std::count(list.begin(), list.end(), element));
    }
};

TEST_F(TestContextTest, FactoriesLinkTheContextIntoItsOwner) {
    // A package keeps a context in two lists, as a context and as a test component class. The
    // counts below make sure that it is entered once in each, since a double entry would still
    // pass the check on back().
    EXPECT_EQ(package->getItsVNPTestContext().back(), ctx);
    EXPECT_EQ(package->getItsVNPTestComponentClass().back(), ctx);
    EXPECT_EQ(count(package->getItsVNPTestContext(), ctx), 1u);
    EXPECT_EQ(count(package->getItsVNPTestComponentClass(), ctx), 1u);
    EXPECT_EQ(ctx->getOwner(), package);
    EXPECT_EQ(ctx->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(ctx->getOwningVNPRhapProject(), project);
    EXPECT_EQ(ctx->getOwningVNPTestModel(), builder.model());

    // A context made in a class goes into that class's list alone. If the package listed it too,
    // it would have two owners.
    VNPInterface* owner = cls("Owner");
    VNPTestContext* inClass = CreateVNPTestContext(owner);
    ASSERT_NE(inClass, nullptr);
    EXPECT_EQ(count(owner->getItsVNPTestComponentClass(), inClass), 1u);
    EXPECT_EQ(count(package->getItsVNPTestComponentClass(), inClass), 0u);
    EXPECT_EQ(inClass->getOwner(), owner);

    // A new context: no name, "standard", arranged automatically.
    EXPECT_EQ(inClass->getName(), "");
    EXPECT_EQ(inClass->getNewTermStereotype(), standard);
    EXPECT_TRUE(inClass->getOperationsAutoArrange());
    const std::string xml = text(inClass->getXml(false));
    // The expected text fixes the order of the attributes as well as their values, so a reordered
    // attribute fails here.
    EXPECT_NE(xml.find("<VNPTestContext id=\"" + std::string(getXmlId(inClass)) +
                       "\" newTermStereotype=\"standard\" operationsAutoArrange=\"true\">"),
              std::string::npos)
        << xml;
    // With no test cases the role is still written, as an empty element, and not left out.
    EXPECT_NE(xml.find("<VNPTestContext_itsVNPTestCase/>"), std::string::npos);

    // The casts choose the overload, as a bare nullptr would fit several of them. A missing owner
    // gives null and no exception.
    EXPECT_EQ(CreateVNPTestContext(static_cast<VNPRhapPackage*>(nullptr)), nullptr);
    EXPECT_EQ(CreateVNPTestContext(static_cast<VNPClass*>(nullptr)), nullptr);
    EXPECT_EQ(CreateOrGetVNPTestContext(static_cast<VNPInstance*>(nullptr)), nullptr);

    project->clearModificationAllowed();
    package->setIsModifiable(false);
    // With the project-wide permission cleared, the package's own flag decides. The exception has
    // to come before any list is touched, which is why the size afterwards is still 1, for ctx
    // alone.
    EXPECT_THROW(CreateVNPTestContext(package), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(package->getItsVNPTestComponentClass().size(), 1u);
    project->setModificationAllowed();
}

// A part or a flow port has room for one owned class. The first call fills it, later calls return
// what is there, and a class of another sort in that place makes the call fail.
TEST_F(TestContextTest, CreateOrGetOnPartsAndFlowPorts) {
    VNPInstance* part = makePart(cls("Holder"), "itsPart");
    VNPTestContext* made = CreateOrGetVNPTestContext(part);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(part->getItsOwnedVNPClass(), made);
    EXPECT_EQ(made->getOwner(), part);
    // The existing context comes back unchanged, also when the part may not be changed.
    project->clearModificationAllowed();
    part->setIsModifiable(false);
    // Getting an existing context is no change, so it must not run into the modification check
    // that creating one would.
    EXPECT_EQ(CreateOrGetVNPTestContext(part), made);
    project->setModificationAllowed();

    VNPInstance* other = makePart(cls("Holder2"), "itsOther");
    // This fills the place with a test component class that is no context. The call below must
    // neither replace it nor return it as a context, so it gives null and reports the reason.
    ASSERT_NE(CreateOrGetVNPTestComponentClass(other), nullptr);
    LogSink log;
    EXPECT_EQ(CreateOrGetVNPTestContext(other), nullptr);
    EXPECT_TRUE(log.hasText("Invalid creation of VNPClass specialization in class VNPInstance: Another "
                            "specialization of VNPClass already owned by parent."));

    VNPRhapFlowPort* port = builder.addFlowPort(cls("Holder3"), "fp");
    VNPTestContext* onPort = CreateOrGetVNPTestContext(port);
    ASSERT_NE(onPort, nullptr);
    EXPECT_EQ(port->getItsOwnedVNPClass(), onPort);
    EXPECT_EQ(CreateOrGetVNPTestContext(port), onPort);
}

TEST_F(TestContextTest, DeletingAContextOwnedByAPartDeletesIt) {
    VNPInstance* part = makePart(cls("Holder"), "itsPart");
    VNPTestContext* owned = CreateOrGetVNPTestContext(part);
    // The GUIDs are the only handle left after the deletion, when owned and its test case are
    // dangling pointers. The test therefore asks the model's index and does not look at the
    // objects.
    owned->setGUID("G-owned-context");
    builder.addTestCase(owned, "tc")->setGUID("G-owned-case");
    VNPTestModel* model = builder.model();
    // This is asserted first, because the null results below would prove nothing if the GUID had
    // never been entered in the index.
    ASSERT_EQ(model->getElementByGUID("G-owned-context"), owned);
    EXPECT_TRUE(owned->deleteFromOwner());
    EXPECT_EQ(part->getItsOwnedVNPClass(), nullptr);
    EXPECT_EQ(model->getElementByGUID("G-owned-context"), nullptr);
    // Deleting the context takes its test cases with it, and their GUIDs must leave the index too,
    // or a lookup would return a deleted element.
    EXPECT_EQ(model->getElementByGUID("G-owned-case"), nullptr);
    // A context owned by a package is taken out of both lists.
    EXPECT_TRUE(ctx->deleteFromOwner());
    EXPECT_TRUE(package->getItsVNPTestContext().empty());
    EXPECT_TRUE(package->getItsVNPTestComponentClass().empty());
}

TEST_F(TestContextTest, TestCasesNumbersAndNames) {
    VNPTestCase* first = builder.addTestCase(ctx, "first");
    VNPTestCase* second = builder.addTestCase(ctx, "second");
    EXPECT_TRUE(ctx->hasTestCases());
    // The map is made anew for each call and belongs to the caller, hence the unique_ptr. Numbers
    // start at 1 and follow the order of the list.
    std::unique_ptr<std::map<VNPTestCase*, std::int32_t>> numbers(ctx->getTestCaseNumbers());
    EXPECT_EQ(*numbers, (std::map<VNPTestCase*, std::int32_t>{{first, 1}, {second, 2}}));
    // A test case listed twice keeps its later position.
    ctx->getItsVNPTestCase().push_back(first);
    numbers.reset(ctx->getTestCaseNumbers());
    // The list is now first, second, first, at positions 1, 2 and 3. The map has one entry for
    // each test case, so the later 3 overwrites the 1.
    EXPECT_EQ((*numbers)[first], 3);
    // The extra entry has to go before first is deleted below. Otherwise the list could keep a
    // pointer to a deleted test case, and the comparison with second alone would fail.
    ctx->getItsVNPTestCase().pop_back();

    // Names match whole and by case: neither another capital nor a mere beginning of the name is
    // enough.
    EXPECT_TRUE(ctx->containsElementNamed("second"));
    EXPECT_FALSE(ctx->containsElementNamed("Second"));
    EXPECT_FALSE(ctx->containsElementNamed("secon"));

    EXPECT_FALSE(ctx->deleteItsVNPTestCase(nullptr));
    // One test case is deleted through the context and the other through itself. Both ways have to
    // end in the same list, and both pointers are dangling afterwards.
    EXPECT_TRUE(ctx->deleteItsVNPTestCase(first));
    EXPECT_EQ(ctx->getItsVNPTestCase(), (std::vector<VNPTestCase*>{second}));
    EXPECT_TRUE(second->deleteFromOwner());
    EXPECT_FALSE(ctx->hasTestCases());

    ctx->setIsModifiable(true);
    EXPECT_TRUE(ctx->setNewTermStereotype(cpp_unit));
    EXPECT_TRUE(ctx->setOperationsAutoArrange(false));
    const std::string xml = text(ctx->getXml(false));
    EXPECT_NE(xml.find("newTermStereotype=\"cpp_unit\" operationsAutoArrange=\"false\""), std::string::npos);
    project->clearModificationAllowed();
    ctx->setIsModifiable(false);
    // The refusal needs both conditions, the project's permission cleared and the context's own
    // flag false. While the project allows changes, an element's false flag does not stop them.
    EXPECT_THROW(ctx->setOperationsAutoArrange(true), VNPADTNonModifiableMEIsModifiedException);
    project->setModificationAllowed();
}

// A comment class of kind 94, as the test-execution product's copy of the library makes them.
class ForeignTestSet : public VNPRhapComment {
public:
    using VNPRhapComment::VNPRhapComment;
    // The number is all that marks the object as a test set. It is no VNPTestSet in C++, so a
    // search by dynamic type would miss it.
    std::int32_t getKind() const override { return 94; }
};

TEST_F(TestContextTest, TestSetsAreTheCommentsOfKind94) {
    // This ordinary comment stands before the test set in the same list and must be passed over,
    // which the size of 1 below confirms.
    CreateVNPRhapComment(ctx);
    auto* set = new ForeignTestSet(ctx);
    // The object is made with new and not by a factory, so the test has to enter it in the
    // context's list itself; the search goes through that list.
    ctx->getItsVNPRhapComment().push_back(set);
    std::unique_ptr<std::list<VNPTestSet*>> sets(ctx->getItsVNPTestSet());
    ASSERT_EQ(sets->size(), 1u);
    // Only the addresses are compared. The object must not be read through the VNPTestSet pointer
    // here, since its real class is another.
    EXPECT_EQ(static_cast<const void*>(sets->front()), static_cast<const void*>(set));
}

TEST_F(TestContextTest, TestingConfigurationAndItsKind) {
    // The setup gives two configurations in the context's own package and one in the profile,
    // because a linked configuration is treated differently depending on where it lives.
    VNPRhapComponent* component = CreateVNPRhapComponent(package);
    VNPRhapConfiguration* active = CreateVNPRhapConfiguration(component);
    VNPRhapConfiguration* sameLinked = CreateVNPRhapConfiguration(component);
    VNPRhapConfiguration* farLinked = CreateVNPRhapConfiguration(CreateVNPRhapComponent(profile));
    EXPECT_EQ(ctx->getItsTestConfiguration(), nullptr);
    project->setItsActiveConfiguration(active);
    // Without a link the project's active configuration is the answer, and before one was set the
    // answer was null.
    EXPECT_EQ(ctx->getItsTestConfiguration(), active);

    // A link counts only when the project knows "AssertionBasedTestingConfiguration".
    VNPRhapDependency* link = ctx->createVNPRhapDependency(farLinked, "link");
    EXPECT_EQ(ctx->getItsTestConfiguration(), active);
    predefined(11);
    // The link has been there since before, but it is found only now that the project knows the
    // stereotype. Neither the link nor the configuration was altered in between.
    EXPECT_EQ(getLinkedVNPRhapConfiguration(ctx), farLinked);
    EXPECT_EQ(ctx->getItsTestConfiguration(), farLinked);  // linked one in another package
    // The same link is turned to a configuration in the context's package. Such a link counts only
    // in assertion mode, so the answer falls back to the active configuration until the property
    // is set.
    link->setItsReferencedElement(sameLinked);
    EXPECT_EQ(ctx->getItsTestConfiguration(), active);  // same package, not in assertion mode
    package->setProperty("Probatron.Settings.TestingMode", "AssertionBased");
    EXPECT_TRUE(ctx->getIsAssertionMode());
    EXPECT_EQ(ctx->getItsTestConfiguration(), sameLinked);
    // An active configuration that carries the stereotype itself comes before the linked one. With
    // no active configuration, the linked one is used again.
    stereotype(active, 11);
    EXPECT_EQ(ctx->getItsTestConfiguration(), active);
    project->setItsActiveConfiguration(nullptr);
    EXPECT_EQ(ctx->getItsTestConfiguration(), sameLinked);

    // The kind: the configuration's own stereotypes, or those of its component for SXF and RXF.
    project->setItsActiveConfiguration(active);
    EXPECT_EQ(ctx->getTestConfigurationKind(), 0);
    // Stereotypes are added and none is taken away, so each new result also shows the precedence.
    // Kind 3 from the configuration beats 1 from the component, which beats 2 from the
    // configuration, which beats 4 from the component.
    stereotype(component, 114);
    EXPECT_EQ(ctx->getTestConfigurationKind(), 4);
    EXPECT_TRUE(ctx->isRXFConfiguration());
    stereotype(active, 93);
    EXPECT_EQ(ctx->getTestConfigurationKind(), 2);
    stereotype(component, 140);
    EXPECT_EQ(ctx->getTestConfigurationKind(), 1);
    stereotype(active, 129);
    EXPECT_EQ(ctx->getTestConfigurationKind(), 3);
    // Each predicate looks for its own stereotype and does not compare the kind, so all three hold
    // together although the kind is the single number 3.
    EXPECT_TRUE(ctx->isSMXFConfiguration() && ctx->isSXFConfiguration() && ctx->isMainLoopConfiguration());
}

TEST_F(TestContextTest, InvariantCheckOperationByLanguage) {
    // The package must start without a package class, or the later check could not show that the
    // lookup made one.
    ASSERT_EQ(package->getItsPackageClass(), nullptr);
    ctx->setLanguageKind(lk_c);
    // For C the operation is sought in the package class. The lookup returns null as there is no
    // such operation yet, but it creates the missing class on the way, so this getter can change
    // the model.
    EXPECT_EQ(ctx->getInvariantCheckOperation(), nullptr);
    VNPSUTClass* packageClass = package->getItsPackageClass();
    ASSERT_NE(packageClass, nullptr);  // made when missing
    // The longer name is added first, so that a search by the beginning of the name would return
    // the wrong operation.
    builder.addOperation(packageClass, "PB_InvariantCheckX");
    VNPOperation* check = builder.addOperation(packageClass, "PB_InvariantCheck");
    ctx->setLanguageKind(lk_cpp);
    EXPECT_EQ(ctx->getInvariantCheckOperation(), check);
    ctx->setLanguageKind(lk_java);
    // For Java the operation is sought in the context itself, so the one in the package class no
    // longer counts until the context gets its own.
    EXPECT_EQ(ctx->getInvariantCheckOperation(), nullptr);
    VNPOperation* own = builder.addOperation(ctx, "PB_InvariantCheck");
    EXPECT_EQ(ctx->getInvariantCheckOperation(), own);
    ctx->setLanguageKind(lk_unknown);
    // An unknown language looks in neither place, although by now both hold an operation of the
    // right name.
    EXPECT_EQ(ctx->getInvariantCheckOperation(), nullptr);

    // This second lookup goes by the stereotype on the operation, so the unknown language still
    // set on the context does not hinder it.
    stereotype(own, 83);
    std::unique_ptr<std::list<VNPOperation*>> functions(getInvariantCheckFunctions(ctx));
    EXPECT_EQ(*functions, (std::list<VNPOperation*>{own}));
}

TEST_F(TestContextTest, InstanceExpression) {
    std::unique_ptr<std::string> expression(ctx->getTestContextInstanceExpr(nullptr));
    EXPECT_EQ(*expression, "");  // C++ without an instance
    VNPRhapPackage* tests = builder.addPackage(project, "Tests");
    VNPInstance* instance = packageObject(tests, "itsTC", ctx);
    // Null as the starting package means the context's own package and then its owners. Tests lies
    // beside that package, so its object is found only when Tests is passed in.
    EXPECT_EQ(findVNPInstanceOfClass(ctx, nullptr), nullptr);  // P, then the project: not Tests
    EXPECT_EQ(findVNPInstanceOfClass(ctx, tests), instance);
    expression.reset(ctx->getTestContextInstanceExpr(tests));
    // In C++ the bare object name is the whole expression; the Java cases below put the package
    // and its class in front.
    EXPECT_EQ(*expression, "itsTC");

    ctx->setLanguageKind(lk_java);
    package->setQualifiedRhapsodyName("P");
    const std::string policyUndefined =
        "The property JAVA_CG::Package::PackageClassNamePolicy of package P is not defined, or the property value "
        "is neither 'Default' nor 'WithSuffix'.";
    // The rows share one package, and a property once set stays set, so the row without the
    // property has to come first. The last row, with its trailing space, shows that the value is
    // compared exactly: it is reported and falls back to the form with the suffix.
    const struct {
        const char* policy;  // null: no property
        const char* expected;
        bool reported;
    } cases[] = {
        {nullptr, "Tests.Tests_pkgClass.itsTC", true},
        {"WithSuffix", "Tests.Tests_pkgClass.itsTC", false},
        {"Default", "Tests.Tests.itsTC", false},
        {"Default ", "Tests.Tests_pkgClass.itsTC", true},
    };
    for (const auto& c : cases) {
        // The property is set on the context's package, while the names in the expression come
        // from Tests. The report accordingly speaks of package P.
        if (c.policy != nullptr)
            package->setProperty("JAVA_CG.Package.PackageClassNamePolicy", c.policy);
        // A new sink for each row keeps a report of an earlier row from being counted for this
        // one.
        LogSink log;
        expression.reset(ctx->getTestContextInstanceExpr(tests));
        EXPECT_EQ(*expression, c.expected) << (c.policy ? c.policy : "(none)");
        EXPECT_EQ(log.hasText(policyUndefined), c.reported) << (c.policy ? c.policy : "(none)");
    }
    VNPSUTClass* packageClass = getOrCreateItsPackageClass(tests);
    // Once Tests has a package class, that class's real name is used. The policy is still the
    // faulty value from the last row, which would otherwise have given Tests.Tests_pkgClass.itsTC.
    packageClass->setName("PC");
    expression.reset(ctx->getTestContextInstanceExpr(tests));
    EXPECT_EQ(*expression, "Tests.PC.itsTC");
}

TEST_F(TestContextTest, TestComponentClassesThatStandForSUTClasses) {
    // A class replaced through "greyboxreplacement" in a sub-package, another through
    // "replacement" in the linked test package.
    VNPInterface* sut = cls("Sut");
    VNPRhapPackage* sub = builder.addPackage(package, "Sub");
    VNPTestComponentClass* standIn = builder.addTestComponentClass(sub, "StandIn");
    depend(standIn, sut, 75);
    VNPInterface* farSut = cls("FarSut");
    VNPTestPackage* linked = builder.addTestPackage(project, "Replacements");
    VNPTestComponentClass* farStandIn = builder.addTestComponentClass(linked, "FarStandIn");
    depend(farStandIn, farSut, 107);
    EXPECT_EQ(ctx->findVNPTestComponentClassFor(sut), standIn);
    // FarStandIn lies outside the context's package. It is found only after the context depends on
    // the linked test package, as the same query shows below.
    EXPECT_EQ(ctx->findVNPTestComponentClassFor(farSut), nullptr);
    depend(ctx, linked, 12);
    EXPECT_EQ(ctx->getLinkedVNPTestPackage(), linked);
    EXPECT_EQ(ctx->findVNPTestComponentClassFor(farSut), farStandIn);
    EXPECT_EQ(ctx->findVNPTestComponentClassFor(nullptr), nullptr);
    EXPECT_EQ(ctx->findVNPTestComponentClassFor(cls("Unreplaced")), nullptr);

    // An implicit class: the object that owns it, replaced by a test component object.
    VNPInstance* object = packageObject(package, "itsSut", nullptr);
    VNPInterface* implicit = CreateOrGetVNPInterface(object);
    implicit->setIsImplicitClass(true);
    EXPECT_EQ(ctx->findVNPTestComponentClassFor(implicit), nullptr);
    VNPTestComponentClass* objectStandIn = builder.addTestComponentClass(package, "ObjectStandIn");
    depend(object, objectStandIn, 181);
    EXPECT_EQ(ctx->findVNPTestComponentClassFor(implicit), objectStandIn);

    // Marked ones carry "TestSUT" and replace through "greyboxreplacement".
    EXPECT_EQ(ctx->findMarkedVNPTestComponentClassFor(sut), nullptr);
    stereotype(standIn, 170);
    EXPECT_EQ(ctx->findMarkedVNPTestComponentClassFor(sut), standIn);
    EXPECT_EQ(ctx->findMarkedVNPTestComponentClassFor(farSut), nullptr);
}

TEST_F(TestContextTest, ClassQueriesSeenFromTheContext) {
    VNPInterface* base = cls("Base");
    VNPInterface* top = cls("Top");
    VNPInterface* derived = cls("Derived");
    generalize(derived, base);
    generalize(base, top);
    VNPTestComponentClass* baseStandIn = builder.addTestComponentClass(package, "BaseStandIn");
    depend(baseStandIn, base, 75);
    generalize(baseStandIn, top);

    EXPECT_EQ(derived->getSuperclassesInTestContext(ctx), (std::list<VNPClass*>{baseStandIn}));
    EXPECT_EQ(derived->getSuperclassesInTestContext(nullptr), (std::list<VNPClass*>{base}));
    EXPECT_TRUE(derived->hasSuperclassInTestContext(top, ctx));
    EXPECT_FALSE(derived->hasSuperclassInTestContext(base, ctx));
    EXPECT_FALSE(derived->hasSuperclassInTestContext(nullptr, ctx));
    EXPECT_TRUE(isSuperclassInTestContext(base, derived, ctx));  // base stands as BaseStandIn
    EXPECT_FALSE(isSuperclassInTestContext(derived, base, ctx));
    std::list<VNPClass::DepthAndClass> collected;
    // The last argument is the depth given to the direct superclasses, and each further level adds
    // one: BaseStandIn gets 1 and Top gets 2.
    derived->collectSuperclassesInTestContext(collected, ctx, 1);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected.front().depth, 1);
    EXPECT_EQ(collected.front().cls, baseStandIn);
    EXPECT_EQ(collected.back().depth, 2);
    EXPECT_EQ(collected.back().cls, top);

    // The inherited test component class whose linked class is the element.
    EXPECT_EQ(findInheritedVNPTestComponentClassFor(ctx, derived, base), baseStandIn);
    EXPECT_EQ(findInheritedVNPTestComponentClassFor(ctx, derived, top), derived);

    // A cyclic graph ends every walk.
    generalize(top, derived);
    EXPECT_FALSE(derived->hasSuperclassInTestContext(cls("Elsewhere"), ctx));
    collected.clear();
    derived->collectSuperclassesInTestContext(collected, ctx, 0);
    // The walk meets BaseStandIn, Top and then Derived again through Top. Each is entered once,
    // and the starting class is included when a cycle leads back to it.
    EXPECT_EQ(collected.size(), 3u);
    EXPECT_EQ(findInheritedVNPTestComponentClassFor(ctx, derived, top), derived);
    VNPTestComponentClass* loopA = builder.addTestComponentClass(package, "LoopA");
    VNPTestComponentClass* loopB = builder.addTestComponentClass(package, "LoopB");
    // This cycle has only test component classes in it and never reaches Top, so the search must
    // stop by remembering where it has been.
    generalize(loopA, loopB);
    generalize(loopB, loopA);
    EXPECT_EQ(findInheritedVNPTestComponentClassFor(ctx, loopA, top), loopA);
}

TEST_F(TestContextTest, GreyboxReplacementInstances) {
    VNPInterface* design = cls("Design");
    VNPRhapControlledFile* sourceFile = CreateVNPRhapControlledFile(package);
    sourceFile->setName("design.c");
    // The design class depends on an implicit test component class whose first object is the
    // replacement; that class in turn depends on the replaced file.
    VNPTestComponentClass* replacing = builder.addTestComponentClass(package, "Replacing");
    // The conditions are met one at a time from here on, with the query repeated after each. Every
    // null result thus tests exactly the one condition that is still open, and reordering the
    // steps would lose that.
    depend(design, replacing, 180);
    EXPECT_EQ(design->findGreyboxFileReplacementInstance("design.c", nullptr), nullptr);  // not implicit
    replacing->setIsImplicitClass(true);
    EXPECT_EQ(design->findGreyboxFileReplacementInstance("design.c", nullptr), nullptr);  // no object
    VNPInstance* object = packageObject(package, "itsFile", replacing);
    EXPECT_EQ(design->findGreyboxFileReplacementInstance("design.c", nullptr), nullptr);  // not "TestSUTFile"
    stereotype(object, 74);
    EXPECT_EQ(design->findGreyboxFileReplacementInstance("design.c", nullptr), nullptr);  // nothing replaced
    replacing->createVNPRhapDependency(sourceFile, "replaces");
    EXPECT_EQ(design->findGreyboxFileReplacementInstance("design.c", nullptr), object);
    // The replaced file may be given as a model element in place of its name.
    EXPECT_EQ(design->findGreyboxFileReplacementInstance("", sourceFile), object);
    EXPECT_EQ(design->findGreyboxFileReplacementInstance("other.c", nullptr), nullptr);

    VNPInstance* owner = packageObject(package, "itsOwner", design);
    VNPInstance* replaced = packageObject(package, "itsReplaced", design);
    VNPTestComponentClass* objectClass = builder.addTestComponentClass(package, "ObjectClass");
    objectClass->setIsImplicitClass(true);
    VNPInstance* standIn = packageObject(package, "itsStandIn", objectClass);
    stereotype(standIn, 73);
    // The chain for objects runs from the owner to the implicit class, from there to the replaced
    // object, and back to the class's own object, which is the result.
    depend(owner, objectClass, 179);
    depend(objectClass, replaced, 76);  // another stereotype: no match
    EXPECT_EQ(findGreyboxInstanceReplacementInstance(replaced, owner), nullptr);
    // The class now has two dependencies on the same object. The search has to go past the first,
    // with its other stereotype, to reach this one.
    depend(objectClass, replaced, 71);
    EXPECT_EQ(findGreyboxInstanceReplacementInstance(replaced, owner), standIn);
    EXPECT_EQ(findGreyboxInstanceReplacementInstance(nullptr, owner), nullptr);
}

TEST_F(TestContextTest, SUTObjectAssociationEnds) {
    VNPInterface* sutClass = cls("SutClass");
    VNPInstance* sutObject = packageObject(package, "itsSut", sutClass);
    // The two ends each lack one thing: this one has the right dependency name without the
    // stereotype, the next has the stereotype with a wrong dependency name. Neither may match.
    VNPAssociationEnd* plain = CreateVNPAssociationEnd(ctx);
    plain->createVNPRhapDependency(sutObject, "itsSUTObject");  // not "instantiated"
    VNPAssociationEnd* end = CreateVNPAssociationEnd(ctx);
    stereotype(end, 79);
    end->createVNPRhapDependency(sutObject, "itsSUTObjectX");
    VNPNavigationPath path = parseNavigationPath("itsSut[3].itsX");
    std::string index;
    VNPInstance* found = nullptr;
    EXPECT_EQ(findSUTObjectAssociationEnd(ctx, path, nullptr, &index, &found), nullptr);
    // The index of the first step is handed out even though no end was found, so a caller must
    // judge success by the returned end and not by the index.
    EXPECT_EQ(index, "3");
    end->createVNPRhapDependency(sutObject, "itsSUTObject");
    // Only the first step of the path, itsSut, has to name the object; the later itsX does not
    // prevent a match. The output pointers may be null when the caller has no use for them.
    EXPECT_EQ(findSUTObjectAssociationEnd(ctx, path, nullptr, nullptr, &found), end);
    EXPECT_EQ(found, sutObject);
    // A class passed in narrows the search to objects of that class, and null accepts any.
    EXPECT_EQ(findSUTObjectAssociationEnd(ctx, path, sutClass, nullptr, nullptr), end);
    EXPECT_EQ(findSUTObjectAssociationEnd(ctx, path, cls("Other"), nullptr, nullptr), nullptr);
    EXPECT_EQ(findSUTObjectAssociationEnd(ctx, parseNavigationPath("itsOther"), nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(findSUTObjectAssociationEnd(ctx, {}, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(TestContextTest, ConsistencyCheckRunsTestCasesFirst) {
    VNPTestCase* broken = builder.addTestCase(ctx, "broken");  // no return type
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(ctx));
    ASSERT_FALSE(log.reports().empty());
    // The first report must concern the test case, so its check runs before the context adds
    // anything of its own.
    EXPECT_NE(log.reports().front().text.find("VNPADT::VNPOperation::itsReturnType"), std::string::npos)
        << log.reports().front().text;
    broken->setItsReturnType(CreateVNPRhapType(package));
    // The sink keeps what it has gathered, and the earlier reports would otherwise show up in the
    // message of the next check.
    log.clear();
    EXPECT_TRUE(ConsistencyCheck(ctx)) << (log.reports().empty() ? "" : log.reports().front().text);
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPTestContext*>(nullptr)));
    EXPECT_TRUE(log.hasText("The parameter value NULL of type 'VNPADT::VNPTestContext*' was passed to function "
                            "'VNPADT::ConsistencyCheck'."));
    EXPECT_TRUE(usesActionLanguage(ctx) == false);
    package->setProperty("Model.General.ActionLanguage", "True");
    // The property was set on the package, not on the context, so the context takes the value from
    // its owner.
    EXPECT_TRUE(usesActionLanguage(ctx));
    EXPECT_TRUE(isInSameVNPRhapPackageAs(ctx, cls("Neighbour")));
    EXPECT_FALSE(isInSameVNPRhapPackageAs(ctx, profile));
}

} // namespace
} // namespace VNPADT::testing
