// Test packages, test component classes and SUT classes: factories and their modification rules,
// owners, deletion through the owner, XML, checks and the replacement queries.
#include "structure_fixture.h"

#include <functional>

namespace VNPADT::testing {
namespace {

// The tests look for this text with find, so a report may carry more words before or after it.
const char kNonModifiable[] = "VNPADTNonModifiableMEIsModifiedException is thrown";

// The search moves on by one character, not by the length of the part, so overlapping hits count
// too: "aa" is found twice in "aaa". An empty part matches at each position including the end,
// which gives the text's size plus one.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class TestArchitectureTest : public StructureTest {
protected:
    // Without an owner the class goes into the fixture's package. The factory tests whether that
    // package may change, so a test that withdraws permission has to call this first. The name is
    // set after the class is made and linked.
    VNPTestComponentClass* tcc(const std::string& name, VNPRhapPackage* owner = nullptr) {
        VNPTestComponentClass* made = CreateVNPTestComponentClass(owner != nullptr ? owner : package);
        made->setName(name);
        return made;
    }
};

// ---- Test packages ----

TEST_F(TestArchitectureTest, ATestPackageUnderTheProjectIsMadeEvenWhenNothingMayChange) {
    project->clearModificationAllowed();
    // Project and package are both closed and the general permission is withdrawn, so a success
    // below can come only from the rule for test packages and not from a flag left on.
    project->setIsModifiable(false);
    package->setIsModifiable(false);
    VNPTestPackage* made = CreateVNPTestPackage(project);
    ASSERT_NE(made, nullptr);
    // The new package is open although the project above it is closed, so the flag is not copied
    // here.
    EXPECT_TRUE(made->getIsModifiable());
    EXPECT_EQ(made->getName(), "");
    // A test package is kept in two lists of its owner, the one for all packages and the one for
    // test packages. The first is read with back() because the project can already hold other
    // packages there.
    EXPECT_EQ(project->getItsVNPRhapPackage().back(), made);
    EXPECT_EQ(project->getItsVNPTestPackage(), std::vector<VNPTestPackage*>{made});
    // Exactly one entry matters: a second link to the same object would remain in the list after a
    // deletion that removes one.
    EXPECT_EQ(std::count(project->getItsVNPRhapPackage().begin(), project->getItsVNPRhapPackage().end(), made), 1);

    // Under a plain package that may not change it throws and adds nothing.
    LogSink log;
    // The project was closed as well and still took its package, so the refusal depends on the
    // owner being a plain package. The exception comes together with one log report.
    EXPECT_THROW(CreateVNPTestPackage(package), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_TRUE(package->getItsVNPRhapPackage().empty());
    EXPECT_TRUE(package->getItsVNPTestPackage().empty());
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_NE(log.reports()[0].text.find(kNonModifiable), std::string::npos);
    // This comes after the log has been read, so for a null owner only the result is tested.
    EXPECT_EQ(CreateVNPTestPackage(nullptr), nullptr);
}

TEST_F(TestArchitectureTest, ATestPackageIsModifiableThroughPlainPackagesAndElseCopiesItsOwner) {
    VNPRhapPackage* inner = builder.addPackage(package, "Inner");
    inner->setIsModifiable(false);
    package->setIsModifiable(false);
    // Both plain packages are closed, but this test leaves the project's permission to modify in
    // place, so the factory does not throw. The path from inner over package to the project meets
    // plain packages only, and the result is open in spite of its closed owner.
    VNPTestPackage* plain = CreateVNPTestPackage(inner);
    EXPECT_TRUE(plain->getIsModifiable());

    // Two test packages under the project that differ only in their flag. A package nested in the
    // first comes out open and one nested in the second closed, which shows the value being copied
    // from the owner.
    VNPTestPackage* open = CreateVNPTestPackage(project);
    VNPTestPackage* closed = CreateVNPTestPackage(project);
    closed->setIsModifiable(false);
    EXPECT_TRUE(CreateVNPTestPackage(open)->getIsModifiable());
    VNPTestPackage* nestedClosed = CreateVNPTestPackage(closed);
    EXPECT_FALSE(nestedClosed->getIsModifiable());
    // A plain package inside a test package does not make the walk reach the project.
    VNPRhapPackage* plainInClosed = CreateVNPRhapPackage(closed);
    // The flag is set by hand so that the copied value, false, differs from the true that a path
    // of plain packages would give.
    plainInClosed->setIsModifiable(false);
    EXPECT_FALSE(CreateVNPTestPackage(plainInClosed)->getIsModifiable());

    struct Case {
        const char* what;
        VNPRhapModelElement* element;
        bool expected;
    };
    // The query goes by the types on the path and not by the flags: package and inner are closed
    // and give true, while the test package is open and gives false. The project counts as lying
    // on such a path itself, and null gives false instead of failing.
    const Case cases[] = {
        {"project", project, true},
        {"plain package", package, true},
        {"plain package two deep", inner, true},
        {"test package", open, false},
        {"plain package in a test package", plainInClosed, false},
        {"class", cls("C"), false},
        {"null", nullptr, false},
    };
    // The query takes the element through its base type, so packages, classes and null go through
    // the same call. The label in each row tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(isOnlyInPlainPackages(c.element), c.expected) << c.what;
}

TEST_F(TestArchitectureTest, ATestPackageIsAPackageButNotAProject) {
    VNPTestPackage* made = CreateVNPTestPackage(package);
    made->setName("Tests");
    EXPECT_EQ(made->getKind(), 93);
    // 54 and 47 are answered by the test component and SUT classes further down as well, so they
    // stand for what packages and classes share. In the next loop 7 and 89 must be refused,
    // because both belong to the class side.
    for (std::int32_t kind : {93, 48, 54, 47})
        EXPECT_TRUE(made->isKindOf(kind)) << kind;
    for (std::int32_t kind : {50, 7, 89})
        EXPECT_FALSE(made->isKindOf(kind)) << kind;
    EXPECT_EQ(made->getOwner(), package);
    EXPECT_EQ(made->getOwningVNPRhapProject(), project);
    EXPECT_TRUE(package->containsElementNamed("Tests"));
    EXPECT_FALSE(made->containsVNPTestContext());
    EXPECT_FALSE(made->containsVNPTestCase());

    const std::string xml = text(made->getXml(false));
    // rfind with position 0 can match only at the very start, so a result of 0 means that the XML
    // begins with this text. The id sits on the outermost element, and the part for the base class
    // follows it directly.
    EXPECT_EQ(xml.rfind("<VNPTestPackage id=\"" + std::string(getXmlId(made)) + "\"><VNPRhapPackage ", 0), 0u) << xml;
    // The owner is written as a reference and not as a nested element; otherwise the XML of a
    // child would contain its whole parent.
    const std::string role = "<VNPTestPackage_itsVNPRhapPackage>" + ref(package) + "</VNPTestPackage_itsVNPRhapPackage>";
    EXPECT_EQ(countOf(xml, role), 1u) << xml;
    // The offset steps back over the closing tag and the role, so the role has to be the last
    // child. With a closing tag of 17 characters, the compared piece ends 17 characters before the
    // end of the text.
    EXPECT_EQ(xml.substr(xml.size() - role.size() - std::string("</VNPTestPackage>").size(), role.size()), role);

    EXPECT_TRUE(ConsistencyCheck(made));
    LogSink log;
    // ConsistencyCheck is overloaded on the pointer type. The cast picks the overload, and the
    // report names that type, so a bare nullptr would not do here.
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPTestPackage*>(nullptr)));
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text,
              "The parameter value NULL of type 'VNPADT::VNPTestPackage*' was passed to function 'VNPADT::ConsistencyCheck'.");

    // Its owner deletes it from both lists.
    made->setGUID("G-tp");
    // The GUID was set just before so that the model's index can be asked afterwards. The package
    // is destroyed by this call, so from here on only its owner's lists and the index may be used,
    // not the pointer.
    EXPECT_TRUE(made->deleteFromOwner());
    EXPECT_TRUE(package->getItsVNPRhapPackage().empty());
    EXPECT_TRUE(package->getItsVNPTestPackage().empty());
    EXPECT_EQ(builder.model()->getElementByGUID("G-tp"), nullptr);
}

TEST_F(TestArchitectureTest, TestPackagesFindTheirContextsAndTestCasesAtAnyDepth) {
    // The tree is top with middle and sibling below it, and bottom inside middle. Top therefore
    // reaches bottom only through two levels, and sibling is a branch of its own.
    VNPTestPackage* top = CreateVNPTestPackage(project);
    VNPTestPackage* middle = CreateVNPTestPackage(top);
    VNPTestPackage* bottom = CreateVNPTestPackage(middle);
    VNPTestPackage* sibling = CreateVNPTestPackage(top);
    EXPECT_FALSE(top->containsVNPTestContext());
    // A context in a plain package below a test package is not the test package's.
    CreateVNPTestContext(CreateVNPRhapPackage(middle));
    EXPECT_FALSE(top->containsVNPTestContext());

    // This context is two levels below top and one below middle, so both answers that follow need
    // a search that goes down through nested test packages.
    VNPTestContext* deep = CreateVNPTestContext(bottom);
    // Sibling gets a context but no test case, which makes its false at the end of the test mean
    // something.
    CreateVNPTestContext(sibling);
    EXPECT_TRUE(top->containsVNPTestContext());
    EXPECT_TRUE(middle->containsVNPTestContext());
    // At this point there are contexts without test cases, so the two queries are seen to give
    // different answers for the same package.
    EXPECT_FALSE(top->containsVNPTestCase());
    EXPECT_FALSE(bottom->containsVNPTestCase());

    // One test case in the deep context is enough for each test package above it. The search goes
    // downwards only, so sibling does not see what lies in the neighbouring branch.
    CreateVNPTestCase(deep);
    EXPECT_TRUE(top->containsVNPTestCase());
    EXPECT_TRUE(bottom->containsVNPTestCase());
    EXPECT_FALSE(sibling->containsVNPTestCase());
}

// ---- Test component classes and SUT classes: owners ----

TEST_F(TestArchitectureTest, TheFactoriesLinkTheClassIntoEachKindOfOwner) {
    // The part and the flow port both belong to this class, and the class lies in the fixture's
    // package. The way up from each of the classes made below therefore ends in the same package
    // and project.
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsPart");
    VNPRhapFlowPort* flowPort = CreateVNPRhapFlowPort(owner);

    // Packages and classes keep lists, so their factories make a new class on each call. A part or
    // a flow port holds a single class, which is why its factory is a CreateOrGet that may hand
    // back the existing one.
    VNPTestComponentClass* inPackage = CreateVNPTestComponentClass(package);
    VNPTestComponentClass* inClass = CreateVNPTestComponentClass(owner);
    VNPTestComponentClass* onPart = CreateOrGetVNPTestComponentClass(part);
    VNPTestComponentClass* onFlowPort = CreateOrGetVNPTestComponentClass(flowPort);
    EXPECT_EQ(package->getItsVNPTestComponentClass(), std::vector<VNPTestComponentClass*>{inPackage});
    EXPECT_EQ(owner->getItsVNPTestComponentClass(), std::vector<VNPTestComponentClass*>{inClass});
    EXPECT_EQ(part->getItsOwnedVNPClass(), onPart);
    EXPECT_EQ(flowPort->getItsOwnedVNPClass(), onFlowPort);

    VNPSUTClass* sutInPackage = CreateVNPSUTClass(package);
    VNPSUTClass* sutInClass = CreateVNPSUTClass(owner);
    EXPECT_EQ(package->getItsVNPSUTClass(), std::vector<VNPSUTClass*>{sutInPackage});
    EXPECT_EQ(owner->getItsVNPSUTClass(), std::vector<VNPSUTClass*>{sutInClass});

    struct Case {
        const char* what;
        VNPClass* made;
        VNPRhapModelElement* owner;
    };
    const Case cases[] = {
        {"tcc in package", inPackage, package},   {"tcc in class", inClass, owner},
        {"tcc on part", onPart, part},            {"tcc on flow port", onFlowPort, flowPort},
        {"sut in package", sutInPackage, package}, {"sut in class", sutInClass, owner},
    };
    // The owner and the owning unit are the direct owner, while the owning package, project and
    // model are found by walking up. For the class on the part the walk goes from the part over
    // the class Owner to the package.
    for (const Case& c : cases) {
        EXPECT_EQ(c.made->getOwner(), c.owner) << c.what;
        EXPECT_EQ(c.made->getOwningVNPRhapUnit(), c.owner) << c.what;
        EXPECT_EQ(c.made->getOwningVNPRhapPackage(), package) << c.what;
        EXPECT_EQ(c.made->getOwningVNPRhapProject(), project) << c.what;
        EXPECT_EQ(c.made->getOwningVNPTestModel(), builder.model()) << c.what;
        // This is the stored link and not the walk: it is set only when the package owns the class
        // directly, although the owning package above is found for all rows.
        EXPECT_EQ(c.made->getItsVNPRhapPackage(), c.owner == package ? package : nullptr) << c.what;
        EXPECT_EQ(c.made->getItsOwnedVNPClass_back(), c.owner == part ? part : nullptr) << c.what;
    }
    EXPECT_EQ(onFlowPort->getItsVNPRhapFlowPort(), flowPort);
    EXPECT_EQ(inClass->getItsVNPClass(), owner);
    EXPECT_EQ(sutInClass->getItsVNPClass(), owner);

    // The two classes share 7, 35, 54 and 47 and differ in 89 and 85. Neither is a kind of the
    // other, so code that asks for one of them does not get the other by accident.
    for (std::int32_t kind : {89, 7, 35, 54, 47})
        EXPECT_TRUE(inPackage->isKindOf(kind)) << kind;
    for (std::int32_t kind : {85, 7, 35, 54, 47})
        EXPECT_TRUE(sutInPackage->isKindOf(kind)) << kind;
    EXPECT_FALSE(inPackage->isKindOf(85));
    EXPECT_FALSE(sutInPackage->isKindOf(89));
    EXPECT_EQ(inPackage->getKind(), 89);
    EXPECT_EQ(sutInPackage->getKind(), 85);
    // The test component class copies its owner's flag; a SUT class is never modifiable.
    for (bool flag : {true, false}) {
        package->setIsModifiable(flag);
        // With the flag at false the package is closed, yet the factory still works because the
        // project allows modification. The test thus sees the copied value in both directions
        // without an exception.
        EXPECT_EQ(CreateVNPTestComponentClass(package)->getIsModifiable(), flag);
        EXPECT_FALSE(CreateVNPSUTClass(package)->getIsModifiable());
    }

    // The lambdas return pointers to two different classes, which std::function converts to the
    // common base so that one loop can call them all. The casts choose between the overloads for
    // the four kinds of owner.
    for (auto factory : std::initializer_list<std::function<VNPClass*()>>{
             [] { return CreateVNPTestComponentClass(static_cast<VNPRhapPackage*>(nullptr)); },
             [] { return CreateVNPTestComponentClass(static_cast<VNPClass*>(nullptr)); },
             [] { return CreateOrGetVNPTestComponentClass(static_cast<VNPInstance*>(nullptr)); },
             [] { return CreateOrGetVNPTestComponentClass(static_cast<VNPRhapFlowPort*>(nullptr)); },
             [] { return CreateVNPSUTClass(static_cast<VNPRhapPackage*>(nullptr)); },
             [] { return CreateVNPSUTClass(static_cast<VNPClass*>(nullptr)); },
             [] { return CreateOrGetVNPSUTClass(static_cast<VNPInstance*>(nullptr)); },
             [] { return CreateOrGetVNPSUTClass(static_cast<VNPRhapFlowPort*>(nullptr)); }})
        EXPECT_EQ(factory(), nullptr);
}

// A class with two owner links, which the factories never make, shows which link each class asks
// first.
struct TwoOwnerTestComponentClass : VNPTestComponentClass {
    // The flow port link goes through the base constructor, and the other three are assigned
    // afterwards because they are members of base classes. These assignments fill only the
    // object's own side of each link; they enter it in no list of an owner.
    TwoOwnerTestComponentClass(VNPRhapPackage* p, VNPClass* c, VNPInstance* i, VNPRhapFlowPort* f)
        : VNPTestComponentClass(f) {
        itsVNPRhapPackage = p;
        itsVNPClass = c;
        itsOwnedVNPClass_back = i;
    }
};
// The same arrangement over the SUT class. It needs its own type because the order in which the
// links are asked is part of each class and differs between the two.
struct TwoOwnerSUTClass : VNPSUTClass {
    TwoOwnerSUTClass(VNPRhapPackage* p, VNPClass* c, VNPInstance* i, VNPRhapFlowPort* f) : VNPSUTClass(f) {
        itsVNPRhapPackage = p;
        itsVNPClass = c;
        itsOwnedVNPClass_back = i;
    }
};

TEST_F(TestArchitectureTest, OwnerOrderIsPackageFirstForTestComponentClassesAndClassFirstForSUTClasses) {
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsPart");
    VNPRhapFlowPort* flowPort = CreateVNPRhapFlowPort(owner);
    struct Case {
        VNPRhapPackage* p;
        VNPClass* c;
        VNPInstance* i;
        VNPRhapModelElement* tccOwner;
        VNPRhapModelElement* sutOwner;
    };
    // Each row takes away a link that was asked earlier, so the next one shows. In the first row
    // all links are set and the answers differ: the test component class names the package, the
    // SUT class names the class. Without a package both name the class, then the part.
    const Case cases[] = {
        {package, owner, part, package, owner},
        {nullptr, owner, part, owner, owner},
        {nullptr, nullptr, part, part, part},
        {nullptr, nullptr, nullptr, flowPort, flowPort},
    };
    // The flow port is passed in every row, so the last row shows that it is used once the other
    // three links are null. The objects live for one turn of the loop only.
    for (const Case& c : cases) {
        TwoOwnerTestComponentClass t(c.p, c.c, c.i, flowPort);
        TwoOwnerSUTClass s(c.p, c.c, c.i, flowPort);
        EXPECT_EQ(t.getOwner(), c.tccOwner);
        EXPECT_EQ(t.getOwningVNPRhapUnit(), c.tccOwner);
        EXPECT_EQ(s.getOwner(), c.sutOwner);
        EXPECT_EQ(s.getOwningVNPRhapUnit(), c.sutOwner);
    }
}

TEST_F(TestArchitectureTest, CreateOrGetReturnsTheOwnedClassOrRefusesAnotherKind) {
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsPart");
    VNPRhapFlowPort* flowPort = CreateVNPRhapFlowPort(owner);
    // The two owners get classes of different kinds, so below each of them can be asked once for
    // the kind it has and once for the kind it lacks.
    VNPTestComponentClass* onFlowPort = CreateOrGetVNPTestComponentClass(flowPort);
    VNPSUTClass* onPart = CreateOrGetVNPSUTClass(part);
    ASSERT_NE(onPart, nullptr);

    // Asked again, the same class comes back without a modification test.
    project->clearModificationAllowed();
    // With all three owners closed and the permission withdrawn, making anything here would throw.
    // Getting the existing pointer back shows that the lookup comes before the modification test.
    owner->setIsModifiable(false);
    part->setIsModifiable(false);
    flowPort->setIsModifiable(false);
    EXPECT_EQ(CreateOrGetVNPTestComponentClass(flowPort), onFlowPort);
    EXPECT_EQ(CreateOrGetVNPSUTClass(part), onPart);

    LogSink log;
    // A request for another kind is answered with null and a report, not with an exception, so
    // callers have to test the result. The third call asks for a plain interface and is refused in
    // the same way.
    EXPECT_EQ(CreateOrGetVNPSUTClass(flowPort), nullptr);
    EXPECT_EQ(CreateOrGetVNPTestComponentClass(part), nullptr);
    EXPECT_EQ(CreateOrGetVNPInterface(part), nullptr);
    ASSERT_EQ(log.reports().size(), 3u);
    // The report names the type of the parent, here the flow port and in the next one the part,
    // while the function field names the factory that was called.
    EXPECT_EQ(log.reports()[0].text, "Invalid creation of VNPClass specialization in class VNPRhapFlowPort: Another "
                                     "specialization of VNPClass already owned by parent.");
    EXPECT_EQ(log.reports()[0].function, "VNPADT::CreateOrGetVNPSUTClass");
    EXPECT_EQ(log.reports()[1].text, "Invalid creation of VNPClass specialization in class VNPInstance: Another "
                                     "specialization of VNPClass already owned by parent.");
    // A refusal does not replace or unlink the class that is already there.
    EXPECT_EQ(flowPort->getItsOwnedVNPClass(), onFlowPort);
    EXPECT_EQ(part->getItsOwnedVNPClass(), onPart);

    // A test context is a test component class: CreateOrGet gives it back.
    project->setModificationAllowed();
    VNPInstance* contextPart = makePart(owner, "itsContext");
    VNPTestContext* context = CreateOrGetVNPTestContext(contextPart);
    ASSERT_NE(context, nullptr);
    // The owned class is accepted when it is of the requested kind or derived from it. The caller
    // then holds the context itself through a base pointer. Asking for a SUT class on the same
    // part fails, since a context is not one.
    EXPECT_EQ(CreateOrGetVNPTestComponentClass(contextPart), context);
    EXPECT_EQ(CreateOrGetVNPSUTClass(contextPart), nullptr);
}

// A new SUT class may not be changed: it can be made only while the project allows modification,
// and a refused one is destroyed (LeakSanitizer checks that nothing stays behind).
TEST_F(TestArchitectureTest, SUTClassesNeedTheProjectsModificationFlag) {
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsPart");
    VNPRhapFlowPort* flowPort = CreateVNPRhapFlowPort(owner);
    project->clearModificationAllowed();
    // Modifiable owners: the package and class owners, the part and the flow port.
    package->setIsModifiable(true);
    // All owners are open, so the exceptions below cannot come from them. What stops the factories
    // is the new class, which is never modifiable itself.
    owner->setIsModifiable(true);
    part->setIsModifiable(true);
    flowPort->setIsModifiable(true);
    LogSink log;
    EXPECT_THROW(CreateVNPSUTClass(package), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPSUTClass(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateOrGetVNPSUTClass(part), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateOrGetVNPSUTClass(flowPort), VNPADTNonModifiableMEIsModifiedException);
    // Each of the four refused calls writes one report before it throws.
    EXPECT_EQ(log.reports().size(), 4u);
    // The refused class is destroyed, so no owner may have kept a link to it: the lists must be
    // empty and the single links null.
    EXPECT_TRUE(package->getItsVNPSUTClass().empty());
    EXPECT_TRUE(owner->getItsVNPSUTClass().empty());
    EXPECT_EQ(part->getItsOwnedVNPClass(), nullptr);
    EXPECT_EQ(flowPort->getItsOwnedVNPClass(), nullptr);
    // A test component class in the modifiable class is made.
    EXPECT_NE(CreateVNPTestComponentClass(owner), nullptr);

    // With the flag on, a package that may not change still takes a SUT class; the test component
    // class factories test the owner itself.
    project->setModificationAllowed();
    package->setIsModifiable(false);
    // The package is closed at this point, but the project's permission outweighs that and the
    // closed state of the new class.
    EXPECT_NE(CreateVNPSUTClass(package), nullptr);
    EXPECT_NE(CreateOrGetVNPSUTClass(part), nullptr);
    project->clearModificationAllowed();
    // The permission is gone again and the package is still closed, so this factory throws because
    // of its owner. The class Owner is still open here and is closed only in the step after this.
    EXPECT_THROW(CreateVNPTestComponentClass(package), VNPADTNonModifiableMEIsModifiedException);
    owner->setIsModifiable(false);
    EXPECT_THROW(CreateVNPTestComponentClass(owner), VNPADTNonModifiableMEIsModifiedException);
    // The test component class made earlier went into the class Owner, so nothing was ever added
    // to the package's list.
    EXPECT_EQ(package->getItsVNPTestComponentClass().size(), 0u);
}

// A class owned by a part or a flow port is deleted with everything it owns: it leaves the GUID
// index instead of staying alive with an owner link that outlives the part.
TEST_F(TestArchitectureTest, DeletingAClassFromItsOwnerDeletesItForEveryKindOfOwner) {
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsPart");
    // A part holds one class at most, so the SUT class needs a second part beside that of the test
    // component class.
    VNPInstance* sutPart = makePart(owner, "itsSut");
    VNPRhapFlowPort* flowPort = CreateVNPRhapFlowPort(owner);
    VNPTestComponentClass* onPart = CreateOrGetVNPTestComponentClass(part);
    VNPSUTClass* sutOnPart = CreateOrGetVNPSUTClass(sutPart);
    VNPTestComponentClass* onFlowPort = CreateOrGetVNPTestComponentClass(flowPort);
    VNPTestComponentClass* inClass = CreateVNPTestComponentClass(owner);
    VNPSUTClass* sutInPackage = CreateVNPSUTClass(package);
    VNPSUTClass* sutInClass = CreateVNPSUTClass(owner);
    VNPTestComponentClass* inPackage = tcc("InPackage");
    // The GUIDs are the way to see, after the deletion, whether an object is still known to the
    // model. The operations get one as well, to show that deleting a class also takes out what it
    // owns.
    onPart->setGUID("G-1");
    sutOnPart->setGUID("G-2");
    onFlowPort->setGUID("G-3");
    CreateVNPDriverOperation(onPart)->setGUID("G-op");
    CreateVNPOperation(sutOnPart)->setGUID("G-sut-op");

    // None of the seven owns another, so the order of deletion does not matter. Inside the loop,
    // cls is the pointer and hides the helper of that name. After the loop all seven pointers are
    // dangling, and the checks go through the owners and the GUID index only.
    VNPClass* all[] = {onPart, sutOnPart, onFlowPort, inClass, sutInPackage, sutInClass, inPackage};
    for (VNPClass* cls : all)
        EXPECT_TRUE(cls->deleteFromOwner());
    EXPECT_EQ(part->getItsOwnedVNPClass(), nullptr);
    EXPECT_EQ(sutPart->getItsOwnedVNPClass(), nullptr);
    EXPECT_EQ(flowPort->getItsOwnedVNPClass(), nullptr);
    EXPECT_TRUE(owner->getItsVNPTestComponentClass().empty());
    EXPECT_TRUE(owner->getItsVNPSUTClass().empty());
    EXPECT_TRUE(package->getItsVNPSUTClass().empty());
    EXPECT_TRUE(package->getItsVNPTestComponentClass().empty());
    for (const char* guid : {"G-1", "G-2", "G-3", "G-op", "G-sut-op"})
        EXPECT_EQ(builder.model()->getElementByGUID(guid), nullptr) << guid;

    // The package's own package class is not in its list of SUT classes and is not deleted so.
    VNPSUTClass* packageClass = getOrCreateItsPackageClass(package);
    EXPECT_FALSE(packageClass->deleteFromOwner());
    EXPECT_EQ(package->getItsPackageClass(), packageClass);
}

// The permission is withdrawn first, which makes the ordinary SUT class factories throw. The
// package class is made all the same, so code that needs it can ask for it in a project that is
// closed to changes.
TEST_F(TestArchitectureTest, ThePackageClassIsMadeOnce) {
    project->clearModificationAllowed();
    VNPSUTClass* packageClass = getOrCreateItsPackageClass(package);
    ASSERT_NE(packageClass, nullptr);
    EXPECT_EQ(getOrCreateItsPackageClass(package), packageClass);
    EXPECT_EQ(packageClass->getOwner(), package);
    EXPECT_EQ(packageClass->getItsVNPRhapPackage(), package);
    // The package is its owner and is linked from it, but the class hangs on a separate link and
    // stays out of the list. Code that walks the list does not meet it.
    EXPECT_TRUE(package->getItsVNPSUTClass().empty());
}

// ---- XML ----

TEST_F(TestArchitectureTest, TheXmlOfATestComponentClassNamesItsOwnerInThePackageRole) {
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsPart");
    VNPTestComponentClass* inClass = CreateVNPTestComponentClass(owner);
    VNPTestComponentClass* onPart = CreateOrGetVNPTestComponentClass(part);
    // True is not the default, so the attribute in the expected text shows that the stored value
    // is written. The context and the class on the part below keep false.
    inClass->setIsTestCaseScheduler(true);

    const std::string xml = text(inClass->getXml(false));
    EXPECT_EQ(xml.rfind("<VNPTestComponentClass id=\"" + std::string(getXmlId(inClass)) +
                            "\" isTestCaseScheduler=\"true\"><VNPClass ",
                        0),
              0u)
        << xml;
    // The role named for the package carries whatever element owns the class. Here that is a
    // class, so the same reference appears twice, once in the package role and once in the class
    // role. Roles without a value are still written, as empty elements.
    const std::string tail = "<VNPTestComponentClass_itsVNPDriverOperation/>"
                             "<VNPTestComponentClass_itsVNPStubOperation/>"
                             "<VNPTestComponentClass_itsVNPStubbedOperation/>"
                             "<VNPTestComponentClass_itsVNPDefaultOperation/>"
                             "<VNPTestComponentClass_itsVNPRhapPackage>" +
                             ref(owner) +
                             "</VNPTestComponentClass_itsVNPRhapPackage>"
                             "<VNPTestComponentClass_itsVNPRhapFlowPort/>"
                             "<VNPTestComponentClass_itsVNPClass>" +
                             ref(owner) +
                             "</VNPTestComponentClass_itsVNPClass>"
                             "<VNPTestComponentClass_itsOwnedVNPClass_back/>"
                             "</VNPTestComponentClass>";
    EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail) << xml;

    // A test context's own element carries the id; its test-component part has none.
    VNPTestContext* context = CreateVNPTestContext(package);
    const std::string contextXml = text(context->getXml(false));
    EXPECT_NE(contextXml.find("<VNPTestComponentClass isTestCaseScheduler=\"false\"><VNPClass "), std::string::npos)
        << contextXml;
    // The leading blank and the closing quote are part of the searched text, so an id that merely
    // starts with this one is not counted.
    EXPECT_EQ(countOf(contextXml, " id=\"" + std::string(getXmlId(context)) + "\""), 1u) << contextXml;

    const std::string partXml = text(onPart->getXml(false));
    EXPECT_NE(partXml.find("isTestCaseScheduler=\"false\""), std::string::npos);
    // The part stands in the package role and in its own back role. The class role is empty
    // although the part lies in a class, because only direct owner links are written.
    EXPECT_NE(partXml.find("<VNPTestComponentClass_itsVNPRhapPackage>" + ref(part)), std::string::npos) << partXml;
    EXPECT_NE(partXml.find("<VNPTestComponentClass_itsOwnedVNPClass_back>" + ref(part)), std::string::npos) << partXml;
    EXPECT_NE(partXml.find("<VNPTestComponentClass_itsVNPClass/>"), std::string::npos) << partXml;
}

TEST_F(TestArchitectureTest, TheXmlOfATestComponentClassWritesItsOperationsByRoleAndSortsThemWhenAsked) {
    VNPTestComponentClass* t = tcc("T");
    // The factories return different operation types. Passing them through this helper names each
    // one and turns it into the common base pointer, which the search by id below can use.
    auto named = [](VNPOperation* operation, const char* name) {
        operation->setName(name);
        return operation;
    };
    // The driver named b is made before a, so the order of creation and the order of names differ
    // and sorting becomes visible. Without sorting b comes first, with sorting a does.
    VNPOperation* driverB = named(CreateVNPDriverOperation(t), "b");
    VNPOperation* driverA = named(CreateVNPDriverOperation(t), "a");
    VNPOperation* stub = named(CreateVNPStubOperation(t), "s");
    VNPOperation* stubbed = named(CreateVNPStubbedOperation(t), "sd");
    VNPOperation* defaultOperation = named(CreateVNPDefaultOperation(t), "d");
    // Operations are located by their id attribute, since short names such as "a" or "s" would
    // also match other text in the XML.
    auto at = [](const std::string& xml, VNPOperation* operation) { return xml.find(" id=\"" + std::string(getXmlId(operation)) + "\""); };

    const std::string unsorted = text(t->getXml(false));
    const std::string sorted = text(t->getXml(true));
    EXPECT_LT(at(unsorted, driverB), at(unsorted, driverA));
    EXPECT_LT(at(sorted, driverA), at(sorted, driverB));
    for (const std::string& xml : {unsorted, sorted}) {
        // Each comparison ties the start of one role to the operation of the next, which fixes the
        // sequence driver, stub, stubbed, default in both outputs. For the last role nothing
        // follows, so only its presence is tested.
        EXPECT_LT(xml.find("<VNPTestComponentClass_itsVNPDriverOperation><VNPDriverOperation"), at(xml, stub));
        EXPECT_LT(xml.find("<VNPTestComponentClass_itsVNPStubOperation><VNPStubOperation"), at(xml, stubbed));
        EXPECT_LT(xml.find("<VNPTestComponentClass_itsVNPStubbedOperation><VNPStubbedOperation"),
                  at(xml, defaultOperation));
        EXPECT_NE(xml.find("<VNPTestComponentClass_itsVNPDefaultOperation><VNPDefaultOperation"), std::string::npos);
    }
    // The vector keeps its order.
    EXPECT_EQ(t->getItsVNPDriverOperation()[0], driverB);
}

TEST_F(TestArchitectureTest, TheXmlOfASUTClassNamesTheSetOwnerLinkOnly) {
    VNPInterface* owner = cls("Owner");
    VNPSUTClass* inClass = CreateVNPSUTClass(owner);
    const std::string xml = text(inClass->getXml(false));
    EXPECT_EQ(xml.rfind("<VNPSUTClass id=\"" + std::string(getXmlId(inClass)) + "\"><VNPClass ", 0), 0u) << xml;
    // Unlike for a test component class, the package role stays empty when a class is the owner.
    // Code that reads the owner from the XML therefore has to treat the two elements differently.
    const std::string tail = "<VNPSUTClass_itsVNPRhapPackage/><VNPSUTClass_itsVNPRhapFlowPort/><VNPSUTClass_itsVNPClass>" +
                             ref(owner) + "</VNPSUTClass_itsVNPClass><VNPSUTClass_itsOwnedVNPClass_back/></VNPSUTClass>";
    EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail) << xml;
}

// ---- Members, checks and queries ----

TEST_F(TestArchitectureTest, MembersNamesAndTheSchedulerFlag) {
    VNPTestComponentClass* t = tcc("T");
    CreateVNPStubbedOperation(t)->setName("stubbed");
    CreateVNPDefaultOperation(t)->setName("fallback");
    EXPECT_TRUE(t->containsElementNamed("stubbed"));
    EXPECT_TRUE(t->containsElementNamed("fallback"));
    // Names are compared with regard to case, and the class's own name does not count as one of
    // its members.
    EXPECT_FALSE(t->containsElementNamed("Stubbed"));
    EXPECT_FALSE(t->containsElementNamed("T"));

    // The caller owns the returned list, which is why it goes straight into a unique_ptr. This
    // frees the list itself and not the elements that its pointers refer to.
    std::unique_ptr<std::list<VNPLocationOfTestComponentClassInIOTN*>> locations(t->getLocationsInVNPSDInstance(nullptr));
    EXPECT_TRUE(locations->empty());

    // Another class's operation is not deleted.
    VNPTestComponentClass* other = tcc("Other");
    VNPDriverOperation* foreign = CreateVNPDriverOperation(other);
    // Deletion looks in the class's own list, returns false when the operation is not there and
    // leaves it alive. That is why foreign can still be deleted through its real owner afterwards.
    EXPECT_FALSE(t->deleteItsVNPDriverOperation(foreign));
    EXPECT_EQ(other->getItsVNPDriverOperation().size(), 1u);
    EXPECT_TRUE(foreign->deleteFromOwner());
    EXPECT_TRUE(other->getItsVNPDriverOperation().empty());

    EXPECT_FALSE(t->getIsTestCaseScheduler());
    EXPECT_TRUE(t->setIsTestCaseScheduler(true));
    EXPECT_TRUE(t->getIsTestCaseScheduler());
    project->clearModificationAllowed();
    // The project's permission and the class's own flag are both taken away before the setter is
    // tried. It throws before it stores the value, so the flag is still true afterwards.
    t->setIsModifiable(false);
    EXPECT_THROW(t->setIsTestCaseScheduler(false), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_TRUE(t->getIsTestCaseScheduler());
}

TEST_F(TestArchitectureTest, TheCheckTestsEveryOperationAndThenTheClass) {
    VNPTestComponentClass* t = tcc("T");
    EXPECT_TRUE(ConsistencyCheck(t));
    VNPSUTClass* s = CreateVNPSUTClass(package);
    EXPECT_TRUE(ConsistencyCheck(s));
    // Both operations are left without their links and return types. The check does not stop at
    // the first finding: the driver gives reports 0 to 2 and the default operation reports 3 and
    // 4, so index 3 is the first one of the default operation.
    CreateVNPDriverOperation(t);
    CreateVNPDefaultOperation(t);
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(t));
    // Driver: item, instance, return type; default: stubbed operation, return type.
    ASSERT_EQ(log.reports().size(), 5u);
    EXPECT_NE(log.reports()[0].text.find("VNPADT::VNPDriverOperation::itsVNPSDItem"), std::string::npos);
    EXPECT_NE(log.reports()[3].text.find("VNPADT::VNPDefaultOperation::itsVNPStubbedOperation"), std::string::npos);

    // The log is emptied so that the two null calls are found at index 0 and 1.
    log.clear();
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPTestComponentClass*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPSUTClass*>(nullptr)));
    ASSERT_EQ(log.reports().size(), 2u);
    EXPECT_EQ(log.reports()[0].text, "The parameter value NULL of type 'VNPADT::VNPTestComponentClass*' was passed to "
                                     "function 'VNPADT::ConsistencyCheck'.");
    EXPECT_EQ(log.reports()[1].text,
              "The parameter value NULL of type 'VNPADT::VNPSUTClass*' was passed to function 'VNPADT::ConsistencyCheck'.");
}

TEST_F(TestArchitectureTest, ReplacementQueriesFollowTheDependenciesWithTheirStereotypes) {
    VNPInterface* replaced = cls("Replaced");
    VNPInterface* other = cls("Other");
    struct Case {
        std::int32_t stereotype;
        bool linked;
        bool replacement;
        bool greybox;
        bool greyboxInstance;
    };
    // All rows with a linked class are read by the general query, but the three special ones
    // answer to one stereotype each: 107, 75 and 71. The rows 184, 78, 62 and 72 give a link
    // without any special answer, and 181 and 157 give nothing at all.
    const Case cases[] = {
        {107, true, true, false, false}, {184, true, false, false, false}, {75, true, false, true, false},
        {78, true, false, false, false}, {71, true, false, false, true},   {62, true, false, false, false},
        {72, true, false, false, false}, {181, false, false, false, false}, {157, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh class, so the dependencies of earlier rows cannot influence its
        // answers.
        VNPTestComponentClass* t = tcc("T" + std::to_string(c.stereotype));
        // A dependency on something that is not a class comes first and is passed over.
        depend(t, package, c.stereotype, "toPackage");
        // Two classes are linked with the same stereotype. The expected result is the first of
        // them, so the order in which dependencies are added decides.
        depend(t, replaced, c.stereotype);
        depend(t, other, c.stereotype, "second");
        EXPECT_EQ(t->getLinkedVNPClass(), c.linked ? replaced : nullptr) << c.stereotype;
        EXPECT_EQ(getReplacementClass(t), c.replacement ? replaced : nullptr) << c.stereotype;
        EXPECT_EQ(getGreyboxReplacementClass(t), c.greybox ? replaced : nullptr) << c.stereotype;
        EXPECT_EQ(getGreyboxInstanceReplacementClass(t), c.greyboxInstance ? replaced : nullptr) << c.stereotype;
    }

    // Instantiated: by its own instances or by those of the class it replaces.
    VNPTestComponentClass* replacing = tcc("Replacing");
    EXPECT_FALSE(isInstantiatedClass(replacing));
    // In the table above, 184 gives a linked class but no replacement class. That it works here
    // shows that the general link is enough for this query. The link alone does not count as an
    // instance, so the answer stays false until an object exists.
    depend(replacing, replaced, 184);
    EXPECT_FALSE(isInstantiatedClass(replacing));
    // One object of the replaced class changes the answer for two classes: for its own class
    // directly, and for the replacing one through the dependency.
    VNPInstance* object = CreateVNPInstance(package);
    object->setItsVNPClass(replaced);
    EXPECT_TRUE(isInstantiatedClass(replaced));
    EXPECT_TRUE(isInstantiatedClass(replacing));
    // Other is the target of several dependencies from the loop, but has no instances. Being
    // depended on does not make a class instantiated.
    EXPECT_FALSE(isInstantiatedClass(other));
    EXPECT_FALSE(isInstantiatedClass(nullptr));
}

TEST_F(TestArchitectureTest, ClassesOwnedByStereotypedPartsAndTheirCInterfaceFileSuperclass) {
    VNPInterface* owner = cls("Owner");
    // The queries look at the stereotypes of the part that owns a test component class.
    struct Case {
        std::int32_t stereotype;
        bool testComponentObject;
        bool stereotypedClass;
        bool testSUTObject;
    };
    // Two stereotypes, 155 and 74, lead to the same answer, while 158 and 73 have one each. The
    // last row shows that a part with a different stereotype, 21, makes all three queries false.
    const Case cases[] = {
        {158, true, false, false}, {155, false, true, false}, {74, false, true, false},
        {73, false, false, true},  {21, false, false, false},
    };
    for (const Case& c : cases) {
        VNPInstance* part = makePart(owner, "p" + std::to_string(c.stereotype));
        stereotype(part, c.stereotype);
        VNPTestComponentClass* t = CreateOrGetVNPTestComponentClass(part);
        EXPECT_EQ(t->isTestComponentClassOwnedByTestComponentObject(), c.testComponentObject) << c.stereotype;
        EXPECT_EQ(t->isTestComponentClassOwnedByStereotypedClass(), c.stereotypedClass) << c.stereotype;
        EXPECT_EQ(t->isTestComponentClassOwnedByTestSUTObject(), c.testSUTObject) << c.stereotype;
    }
    // Not owned by a part, or not a test component class: all false.
    VNPInstance* sutPart = makePart(owner, "sut");
    // With this stereotype on the part, a test component class gave true in the table. The false
    // answers below therefore come from the type of the owned class and not from the part.
    stereotype(sutPart, 73);
    VNPSUTClass* sut = CreateOrGetVNPSUTClass(sutPart);
    // The queries are called through the common base type, so any model element can be asked
    // without a cast.
    for (VNPRhapModelElement* element : std::initializer_list<VNPRhapModelElement*>{tcc("InPackage"), sut}) {
        EXPECT_FALSE(element->isTestComponentClassOwnedByTestComponentObject());
        EXPECT_FALSE(element->isTestComponentClassOwnedByStereotypedClass());
        EXPECT_FALSE(element->isTestComponentClassOwnedByTestSUTObject());
    }

    // The C interface file superclass: the first superclass owned by a "CInterfaceFile" part.
    VNPInstance* testFile = makePart(owner, "testFile");
    // The class that is asked has to sit on a marked part itself; the same superclass under an
    // unmarked part yields null at the end of this test.
    stereotype(testFile, 155);
    VNPTestComponentClass* fileClass = CreateOrGetVNPTestComponentClass(testFile);
    VNPInstance* plainFile = makePart(owner, "plainFile");
    VNPInstance* interfaceFile = makePart(owner, "interfaceFile");
    stereotype(interfaceFile, 21);
    VNPInstance* secondInterfaceFile = makePart(owner, "secondInterfaceFile");
    stereotype(secondInterfaceFile, 21);
    VNPClass* plainBase = CreateOrGetVNPSUTClass(plainFile);
    VNPClass* interfaceBase = CreateOrGetVNPSUTClass(interfaceFile);
    VNPClass* secondInterfaceBase = CreateOrGetVNPSUTClass(secondInterfaceFile);
    EXPECT_EQ(getCInterfaceFileSuperclass(fileClass), nullptr);
    // The first two superclasses must be passed over: one has no part as owner, and the part of
    // the other has no stereotype. The third is the expected result, and the fourth, equally
    // suitable, shows that the search stops at the first match.
    generalize(fileClass, cls("NoPart"));
    generalize(fileClass, plainBase);
    generalize(fileClass, interfaceBase);
    generalize(fileClass, secondInterfaceBase);
    EXPECT_EQ(getCInterfaceFileSuperclass(fileClass), interfaceBase);
    // The same superclasses under a class of an unstereotyped part give nothing.
    VNPTestComponentClass* unmarked = CreateOrGetVNPTestComponentClass(makePart(owner, "unmarked"));
    generalize(unmarked, interfaceBase);
    EXPECT_EQ(getCInterfaceFileSuperclass(unmarked), nullptr);
    EXPECT_EQ(getCInterfaceFileSuperclass(nullptr), nullptr);
}

TEST_F(TestArchitectureTest, TheLinkedTestComponentClassIsTheGreyboxReplacementUse) {
    VNPInterface* sutClass = cls("Sut");
    VNPTestComponentClass* greybox = tcc("Greybox");
    VNPSUTClass* notATestComponentClass = CreateVNPSUTClass(package);
    // The first dependency has the right stereotype but leads to a SUT class, the second leads to
    // the right class with another stereotype. Neither is enough, and neither ends the search,
    // since the third, which meets both conditions, is still found behind them.
    depend(sutClass, notATestComponentClass, 181, "first");
    depend(sutClass, greybox, 75, "second");
    EXPECT_EQ(sutClass->getLinkedVNPTestComponentClass(), nullptr);
    depend(sutClass, greybox, 181, "third");
    EXPECT_EQ(sutClass->getLinkedVNPTestComponentClass(), greybox);
}

// In C, a type declared in a file (a model type of the class of a part of kind "file") is named
// by its own name.
TEST_F(TestArchitectureTest, TheCNameOfATypeDeclaredInAFileIsItsName) {
    VNPInterface* owner = cls("Owner");
    // Builds the same chain for each instance kind: a part, the class on it, a model type in that
    // class and an enum type that points to the model type. The kind is the only difference that
    // matters; it is also put into the part's name to keep the names apart.
    auto enumIn = [&](std::int32_t instanceKind) {
        VNPInstance* part = makePart(owner, "itsFile" + std::to_string(instanceKind));
        part->setInstanceKind(instanceKind);
        VNPSUTClass* fileClass = CreateOrGetVNPSUTClass(part);
        fileClass->setName("FileClass");
        VNPRhapType* modelType = CreateVNPRhapType(fileClass);
        // The model type and the enum type get different names, so the returned prefix tells which
        // of the two was used.
        modelType->setName("E_decl");
        modelType->setLanguageKind(lk_c);
        // The enum type itself is made under the project. Its only tie to the part is the
        // classifier link set below, so the prefix has to be worked out by going from the model
        // type to its class and on to the part.
        VNPEnumType* type = CreateVNPEnumType_named(project);
        type->setName("E");
        type->setItsVNPRhapClassifier(modelType);
        return type;
    };
    // For a part of kind file the result is the keyword and the enum's own name, without anything
    // of E_decl in it.
    EXPECT_EQ(enumIn(VNPInstance::ik_file)->getPrefixOfTypeDeclaration(lk_c, nullptr, false), "enum E");
    // For an object the name is formed with that of the model type. The test fixes only that
    // E_decl occurs in it and leaves the rest of the form open.
    const std::string inObject = enumIn(VNPInstance::ik_object)->getPrefixOfTypeDeclaration(lk_c, nullptr, false);
    EXPECT_NE(inObject, "enum E");
    EXPECT_NE(inObject.find("E_decl"), std::string::npos) << inObject;
}

} // namespace
} // namespace VNPADT::testing
