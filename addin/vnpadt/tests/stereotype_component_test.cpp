// Stereotypes and their inheritance, the classifier base, components, configurations and use cases.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// The names of the element children of a node, in document order.
std::vector<std::string> childNameList(xmlNodePtr node) {
    // The walk covers direct children only and skips text and other non-element nodes. The result
    // keeps document order and repeats, so comparing it with an expected list checks both which
    // elements are written and where.
    std::vector<std::string> names;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            names.emplace_back(reinterpret_cast<const char*>(child->name));
    return names;
}

// Returns the first direct child with that name and does not look deeper. A node without such a
// child gives nullptr, so callers that go on reading the result rely on the element being there.
xmlNodePtr childNamed(xmlNodePtr node, const std::string& name) {
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(child->name))
            return child;
    return nullptr;
}

// The "id" attributes of the "Ref" children of a role element.
std::vector<std::string> refIds(xmlNodePtr role) {
    std::vector<std::string> ids;
    // The role is read at once, so it must not be null. Every element child counts as a reference,
    // whatever its name, and each is expected to have an "id".
    for (xmlNodePtr ref = role->children; ref != nullptr; ref = ref->next) {
        if (ref->type != XML_ELEMENT_NODE)
            continue;
        // xmlGetProp returns a newly allocated string that the caller owns. The text is therefore
        // copied into the vector first and released with xmlFree afterwards.
        xmlChar* id = xmlGetProp(ref, BAD_CAST "id");
        ids.emplace_back(reinterpret_cast<const char*>(id));
        xmlFree(id);
    }
    return ids;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own builder
// and a package "P" in that builder's project. The helpers create elements below this package and
// name them in a second step, because the factories take only the owner.
class StereotypeComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetXmlIds();
        package = builder.addPackage(builder.project(), "P");
    }

    VNPRhapStereotype* stereotype(const std::string& name) {
        VNPRhapStereotype* created = CreateVNPRhapStereotype(package);
        created->setName(name);
        return created;
    }
    VNPRhapComponent* component(const std::string& name) {
        VNPRhapComponent* created = CreateVNPRhapComponent(package);
        created->setName(name);
        return created;
    }
    // A configuration is created below a component, not directly below the package, so a test
    // needs a component first.
    VNPRhapConfiguration* configuration(VNPRhapComponent* owner, const std::string& name) {
        VNPRhapConfiguration* created = CreateVNPRhapConfiguration(owner);
        created->setName(name);
        return created;
    }

    TestModelBuilder builder;
    // Points into the project of the builder and is set in SetUp. The fixture does not delete it.
    VNPRhapPackage* package = nullptr;
};

// ---- Stereotypes ----

TEST_F(StereotypeComponentTest, SuperclassLinksKeepBothSidesAndRefuseCycles) {
    VNPRhapStereotype* x = stereotype("X");
    VNPRhapStereotype* y = stereotype("Y");
    VNPRhapStereotype* z = stereotype("Z");
    EXPECT_FALSE(x->addItsSuperclass(nullptr));
    EXPECT_TRUE(x->addItsSuperclass(y));
    // The second attempt returns false and must leave one entry in each list, which the next two
    // expectations confirm from both ends.
    EXPECT_FALSE(x->addItsSuperclass(y));  // twice
    EXPECT_EQ(x->getItsSuperclass(), (std::list<VNPRhapStereotype*>{y}));
    EXPECT_EQ(y->getItsSuperclass_back(), (std::list<VNPRhapStereotype*>{x}));
    EXPECT_TRUE(y->addItsSuperclass(z));

    // Links that would close a cycle are refused and change nothing.
    EXPECT_FALSE(z->addItsSuperclass(x));
    // At this point X is below Y and Y is below Z. The attempts cover a loop of three links (Z to
    // X), a loop of two (Z to Y) and a link from X to itself.
    EXPECT_FALSE(z->addItsSuperclass(y));
    EXPECT_FALSE(x->addItsSuperclass(x));
    // A link is held in two lists, the superclass list of one end and the back list of the other.
    // Both ends are checked so that a refused link cannot leave half of itself behind.
    EXPECT_TRUE(z->getItsSuperclass().empty());
    EXPECT_TRUE(x->getItsSuperclass_back().empty());
    // A second path to an ancestor is no cycle.
    EXPECT_TRUE(x->addItsSuperclass(z));

    // Each row asks whether one stereotype inherits from another. Inheritance is transitive and
    // runs upwards only. It is also strict: X does not inherit from itself, and a null ancestor
    // gives false.
    struct Case {
        VNPRhapStereotype* from;
        VNPRhapStereotype* to;
        bool inherits;
    };
    for (const Case& c : std::vector<Case>{{x, y, true}, {x, z, true}, {y, z, true}, {z, x, false}, {y, x, false},
                                           {x, x, false}, {x, nullptr, false}})
        EXPECT_EQ(c.from->inheritsFrom(c.to), c.inherits)
            << c.from->getName() << " -> " << (c.to != nullptr ? c.to->getName() : "null");

    // X is a specialisation of Y, not its superclass. Removal looks at the link in its own
    // direction, so this call finds nothing to remove.
    EXPECT_FALSE(y->removeItsSuperclass(x));  // not a superclass
    EXPECT_FALSE(y->removeItsSuperclass(nullptr));
    EXPECT_TRUE(y->removeItsSuperclass(z));
    // Z had two specialisations, Y and then X through the second path. Removing the link from Y
    // takes only Y out of the back list, and the direct link from X stays.
    EXPECT_EQ(z->getItsSuperclass_back(), (std::list<VNPRhapStereotype*>{x}));
    EXPECT_FALSE(y->inheritsFrom(z));
}

TEST_F(StereotypeComponentTest, DeletingAStereotypeUnlinksItsSpecialisationsSuperclassesAndCarriers) {
    VNPRhapStereotype* x = stereotype("X");
    VNPRhapStereotype* y = stereotype("Y");
    VNPRhapStereotype* z = stereotype("Z");
    // Y is placed in the middle of the chain X, Y, Z, so its deletion has to clean a link below it
    // and a link above it.
    x->addItsSuperclass(y);
    y->addItsSuperclass(z);
    VNPRhapComponent* carrier = component("C");
    ASSERT_TRUE(carrier->addItsVNPRhapStereotype(y));
    // The package owns Y and here carries it as well. These are separate lists, so deletion has to
    // clear the carried entry in addition to the owned one.
    ASSERT_TRUE(package->addItsVNPRhapStereotype(y));

    EXPECT_TRUE(y->deleteFromOwner());
    EXPECT_TRUE(x->getItsSuperclass().empty());
    EXPECT_TRUE(z->getItsSuperclass_back().empty());
    // X reached Z only through Y, so the inheritance ends with the deletion. X and Z are not
    // joined directly in place of the lost link.
    EXPECT_FALSE(x->inheritsFrom(z));
    EXPECT_TRUE(carrier->getItsVNPRhapStereotype().empty());
    EXPECT_TRUE(package->getItsVNPRhapStereotype().empty());
    EXPECT_EQ(package->getItsOwnedVNPRhapStereotype(), (std::vector<VNPRhapStereotype*>{x, z}));
}

TEST_F(StereotypeComponentTest, StereotypeXmlWritesSuperclassesInNameOrderOnlyWhenSorting) {
    VNPRhapStereotype* x = stereotype("X");
    VNPRhapStereotype* b = stereotype("b");
    VNPRhapStereotype* a = stereotype("A");
    // "b" is added before "A", so the order of adding differs from the name order and the two
    // passes of the loop expect different results.
    x->addItsSuperclass(b);
    x->addItsSuperclass(a);
    for (bool sort : {false, true}) {
        xmlNodePtr node = x->getXml(sort);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(childNameList(node),
                  (std::vector<std::string>{"VNPRhapClassifier", "VNPRhapStereotype_itsVNPRhapPackage",
                                            "VNPRhapStereotype_itsSuperclass", "VNPRhapStereotype_itsSuperclass_back"}));
        // The ids are listed in the order of adding, b and then A. In the sorted pass the two are
        // swapped, because "A" comes before "b".
        std::vector<std::string> expected{b->getXmlId(), a->getXmlId()};
        if (sort)
            std::swap(expected[0], expected[1]);
        EXPECT_EQ(refIds(childNamed(node, "VNPRhapStereotype_itsSuperclass")), expected) << "sorted " << sort;
        EXPECT_EQ(refIds(childNamed(node, "VNPRhapStereotype_itsVNPRhapPackage")),
                  (std::vector<std::string>{package->getXmlId()}));
        // The test releases the node after each pass, since getXml builds a new one on every call.
        xmlFreeNode(node);
    }
    EXPECT_EQ(x->getItsSuperclass(), (std::list<VNPRhapStereotype*>{b, a}));  // the list keeps its order
}

TEST_F(StereotypeComponentTest, KindsOfStereotypesComponentsConfigurationsAndUseCases) {
    VNPRhapStereotype* s = stereotype("S");
    VNPRhapComponent* c = component("C");
    VNPRhapConfiguration* g = configuration(c, "G");
    VNPRhapUseCase* u = CreateVNPRhapUseCase(package);
    // One element can answer to several kinds. For example, 35 and 54 both hold for the stereotype
    // and the use case, while the component accepts 54 but not 35, and the configuration accepts
    // 47 but not 54.
    struct Case {
        VNPRhapModelElement* element;
        std::int32_t kind;
        bool is;
    };
    for (const Case& k : std::vector<Case>{{s, 52, true},  {s, 35, true},  {s, 54, true},  {s, 47, true},
                                           {s, 48, false}, {c, 37, true},  {c, 35, false}, {c, 54, true},
                                           {c, 38, false}, {g, 38, true},  {g, 54, false}, {g, 47, true},
                                           {u, 55, true},  {u, 35, true},  {u, 54, true},  {u, 38, false}})
        EXPECT_EQ(k.element->isKindOf(k.kind), k.is) << k.element->getKind() << " isKindOf " << k.kind;
}

TEST_F(StereotypeComponentTest, StereotypeFactoryAndCheck) {
    // Without an owner the factory creates nothing and returns nullptr.
    EXPECT_EQ(CreateVNPRhapStereotype(nullptr), nullptr);
    VNPRhapStereotype* s = stereotype("S");
    EXPECT_EQ(s->getItsVNPRhapPackage(), package);
    EXPECT_EQ(s->getOwningVNPRhapProject(), builder.project());
    EXPECT_TRUE(ConsistencyCheck(s));
    // The sink is set up after the successful check, so the reports read below belong to the check
    // of the null pointer.
    LogSink log;
    // ConsistencyCheck is overloaded by element type. A bare nullptr would not select one
    // overload, so the cast names the one under test.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapStereotype*>(nullptr)));
    EXPECT_FALSE(log.reports().empty());

    // The permission to modify is held by the project, yet it also governs creating elements in a
    // package below it.
    builder.project()->clearModificationAllowed();
    EXPECT_THROW(CreateVNPRhapStereotype(package), VNPADTNonModifiableMEIsModifiedException);
    builder.project()->setModificationAllowed();
    // The refused creation must leave no trace: only "S" is in the owned list.
    EXPECT_EQ(package->getItsOwnedVNPRhapStereotype().size(), 1u);
}

// ---- Classifier base ----

TEST_F(StereotypeComponentTest, AClassifierIsCORBAWhenItCarriesTheCORBAInterfaceStereotype) {
    VNPRhapUseCase* u = CreateVNPRhapUseCase(package);
    VNPRhapStereotype* corba = stereotype("CORBAInterface");
    VNPRhapStereotype* special = stereotype("SpecialCORBAInterface");
    special->addItsSuperclass(corba);
    EXPECT_FALSE(isCORBAClassifier(nullptr));
    // The use case carries only the specialised stereotype. A positive answer later therefore
    // depends on following the superclass link to the CORBAInterface one.
    u->addItsVNPRhapStereotype(special);
    EXPECT_FALSE(isCORBAClassifier(u));  // the project has no such stereotype yet
    // Entry 32 is what makes the project know the stereotype. The name alone is not enough, as the
    // expectation before this line shows.
    builder.project()->setPredefinedStereotypeEntry(32, corba);
    EXPECT_TRUE(isCORBAClassifier(u));
    u->removeItsVNPRhapStereotype(special);
    EXPECT_FALSE(isCORBAClassifier(u));
}


TEST_F(StereotypeComponentTest, ClassifierXmlWritesItsTextsAndRolesInOrder) {
    VNPRhapUseCase* u = CreateVNPRhapUseCase(package);
    u->setName("U");
    EXPECT_TRUE(u->setItsSerialization("ser(x)"));
    EXPECT_TRUE(u->setItsUnserialization("unser(x)"));
    EXPECT_TRUE(u->setIsTemplate(true));
    xmlNodePtr node = u->getXml(true);
    ASSERT_NE(node, nullptr);
    // The classifier part is a nested element inside the use case's node, so its attributes and
    // roles are looked up there and not on the outer node.
    xmlNodePtr classifier = childNamed(node, "VNPRhapClassifier");
    ASSERT_NE(classifier, nullptr);
    std::string text = xmlNodeToText(classifier);
    // The three attributes are searched for as one string, so the test fixes their order and that
    // no other attribute stands between them.
    EXPECT_NE(text.find("itsSerialization=\"ser(x)\" itsUnserialization=\"unser(x)\" isTemplate=\"true\""),
              std::string::npos)
        << text;
    // The test links nothing into these roles, yet their elements are expected, so a role without
    // entries is still written.
    EXPECT_EQ(childNameList(classifier),
              (std::vector<std::string>{"VNPRhapUnit", "VNPRhapClassifier_itsVNPType",
                                        "VNPRhapClassifier_itsVNPRhapVariable",
                                        "VNPRhapClassifier_itsVNPRhapClassifier_back",
                                        "VNPRhapClassifier_itsReturnType_back",
                                        "VNPRhapClassifier_itsSerializationFunction",
                                        "VNPRhapClassifier_itsUnserializationFunction",
                                        "VNPRhapClassifier_itsBehavioralDiagram", "VNPRhapClassifier_itsMainBehavior",
                                        "VNPRhapClassifier_itsVNPRhapPin"}));
    // The base class part comes first, followed by the role that the use case adds itself.
    EXPECT_EQ(childNameList(node), (std::vector<std::string>{"VNPRhapClassifier", "VNPRhapUseCase_itsVNPSD"}));
    xmlFreeNode(node);
}

// A pin as the copy of the library that makes pins would: it only needs its classifier link here.
class LonePin : public VNPRhapPin {
public:
    LonePin() : VNPRhapPin(false, true) {}
    // The base class leaves these methods to be answered by the derived class. A pin here has no
    // owner, so deletion reports false and every owner query gives nullptr.
    bool deleteFromOwner() override { return false; }
    VNPTestModel* getOwningVNPTestModel() override { return nullptr; }
    VNPRhapProject* getOwningVNPRhapProject() override { return nullptr; }
    VNPRhapPackage* getOwningVNPRhapPackage() override { return nullptr; }
    VNPRhapUnit* getOwningVNPRhapUnit() override { return nullptr; }
    VNPRhapModelElement* getOwner() override { return nullptr; }
};

TEST_F(StereotypeComponentTest, DeletingAClassifierClearsTheClassifierLinkOfItsPins) {
    VNPRhapUseCase* u = CreateVNPRhapUseCase(package);
    // The pins live on the stack of the test and outlast the deletion of the use case below. Two
    // are used so that clearing only the first link would be noticed.
    LonePin pins[2];
    for (LonePin& pin : pins) {
        // Both sides are filled by hand: the link in the pin and the entry in the classifier's
        // list. The list is how the classifier can find its pins when it is deleted.
        pin.setItsVNPRhapClassifierLink(u);
        u->getItsVNPRhapPin().push_back(&pin);
    }
    // The use case no longer exists after this call. Only the pins may be read from here on, not
    // u.
    ASSERT_TRUE(package->deleteItsVNPRhapUseCase(u));
    for (const LonePin& pin : pins)
        EXPECT_EQ(pin.getItsVNPRhapClassifier(), nullptr);
}

TEST_F(StereotypeComponentTest, ClassifierSettersMarkAndCopyLeavesTheTemplateFlag) {
    VNPRhapUseCase* source = CreateVNPRhapUseCase(package);
    VNPRhapUseCase* target = CreateVNPRhapUseCase(package);
    source->setName("Source");
    source->setItsSerialization("s");
    source->setItsUnserialization("u");
    // Set on the source only, so that the last expectation can tell a copied flag from one left at
    // its initial value.
    source->setIsTemplate(true);

    builder.project()->clearModificationAllowed();
    EXPECT_THROW(target->setItsSerialization("x"), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(target->copyPropertiesFrom(source), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(target->getItsSerialization(), "");  // marked before anything was copied
    EXPECT_EQ(target->getName(), "");
    builder.project()->setModificationAllowed();

    // The same copy that threw above succeeds once modification is allowed again. Both texts and
    // the name arrive, while the template flag of the target stays false.
    EXPECT_TRUE(target->copyPropertiesFrom(source));
    EXPECT_EQ(target->getItsSerialization(), "s");
    EXPECT_EQ(target->getItsUnserialization(), "u");
    EXPECT_EQ(target->getName(), "Source");
    EXPECT_FALSE(target->getIsTemplate());
}

TEST_F(StereotypeComponentTest, TemplateClassifierWithoutTypeIsRecordedOnceAndNamedByItsName) {
    VNPRhapUseCase* u = CreateVNPRhapUseCase(package);
    u->setName("List");
    EXPECT_EQ(u->getItsVNPType(0), nullptr);
    // A classifier that is not a template can be asked for its code name without a usage object.
    EXPECT_EQ(u->getCodeName(nullptr), "List");
    u->setIsTemplate(true);
    // Collects what getCodeName meets on the way: a flag that a template was used, and the list of
    // the template classifiers.
    VNPTemplateUsage usage;
    EXPECT_EQ(u->getCodeName(&usage), "List");
    // The repeated call is deliberate. The list checked below must still hold the use case once,
    // not twice.
    EXPECT_EQ(u->getCodeName(&usage), "List");
    EXPECT_TRUE(usage.usesTemplate);
    EXPECT_EQ(usage.templates, (std::vector<VNPRhapClassifier*>{u}));
}

// ---- Components, configurations, use cases ----

TEST_F(StereotypeComponentTest, NestedComponentsAnswerTheirOwners) {
    VNPRhapComponent* outer = component("Outer");
    VNPRhapComponent* middle = CreateVNPRhapComponent(outer);
    VNPRhapComponent* inner = CreateVNPRhapComponent(middle);
    EXPECT_EQ(outer->getItsParentVNPRhapComponent(), nullptr);
    EXPECT_EQ(outer->getItsVNPRhapPackage(), package);
    // This getter answers for the direct owner only, and that is the component "middle". The
    // getOwning methods below climb instead: from inner over middle and outer to the package.
    EXPECT_EQ(inner->getItsVNPRhapPackage(), nullptr);
    EXPECT_EQ(inner->getOwner(), middle);
    EXPECT_EQ(inner->getOwningVNPRhapUnit(), middle);
    EXPECT_EQ(inner->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(inner->getOwningVNPRhapProject(), builder.project());
    EXPECT_EQ(inner->getOwningVNPTestModel(), builder.model());

    VNPRhapConfiguration* debug = configuration(inner, "Debug");
    // The climb also works from a configuration, starting at the component that owns it.
    EXPECT_EQ(debug->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(debug->getOwner(), inner);

    // The configuration "Debug" belongs to inner, so neither inner nor debug is used after this
    // call.
    EXPECT_TRUE(inner->deleteFromOwner());
    // Only the list of the direct owner loses an entry. The lists of outer and of the package hold
    // one component each, as before.
    EXPECT_TRUE(middle->getItsVNPRhapComponent().empty());
    EXPECT_EQ(outer->getItsVNPRhapComponent(), (std::vector<VNPRhapComponent*>{middle}));
    EXPECT_EQ(package->getItsVNPRhapComponent(), (std::vector<VNPRhapComponent*>{outer}));
}

TEST_F(StereotypeComponentTest, ContainsElementNamedIsExact) {
    VNPRhapComponent* c = component("C");
    configuration(c, "Debug");
    CreateVNPRhapComponent(c)->setName("Nested");
    // The search covers configurations as well as nested components.
    EXPECT_TRUE(c->containsElementNamed("Debug"));
    EXPECT_TRUE(c->containsElementNamed("Nested"));
    // The comparison respects case, and the next line shows that a mere beginning of a name does
    // not match either.
    EXPECT_FALSE(c->containsElementNamed("debug"));
    EXPECT_FALSE(c->containsElementNamed("Debu"));
}

TEST_F(StereotypeComponentTest, DeletingConfigurationsAndTheActiveOne) {
    VNPRhapComponent* c = component("C");
    VNPRhapComponent* other = component("Other");
    VNPRhapConfiguration* debug = configuration(c, "Debug");
    VNPRhapConfiguration* release = configuration(c, "Release");
    // A component deletes only configurations of its own. A foreign one and a null pointer give
    // false, and both configurations stay in place.
    EXPECT_FALSE(other->deleteItsVNPRhapConfiguration(debug));
    EXPECT_FALSE(c->deleteItsVNPRhapConfiguration(nullptr));
    EXPECT_EQ(c->getItsVNPRhapConfiguration().size(), 2u);

    VNPRhapProject* project = builder.project();
    EXPECT_TRUE(project->setItsActiveConfiguration(debug));
    // Setting the active configuration also enters the project in the configuration's back list,
    // which the XML below then writes as a reference to the project's id.
    EXPECT_EQ(debug->getItsActiveConfiguration_back(), (std::list<VNPRhapProject*>{project}));
    xmlNodePtr node = debug->getXml(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(refIds(childNamed(node, "VNPRhapConfiguration_itsActiveConfiguration_back")),
              (std::vector<std::string>{project->getXmlId()}));
    xmlFreeNode(node);

    EXPECT_TRUE(debug->deleteFromOwner());
    // Deleting the active configuration clears the project's pointer to it. "Release" is still
    // there but does not become active in its place.
    EXPECT_EQ(project->getItsActiveConfiguration(), nullptr);
    EXPECT_EQ(c->getItsVNPRhapConfiguration(), (std::vector<VNPRhapConfiguration*>{release}));
}

TEST_F(StereotypeComponentTest, ConfigurationSettersFollowTheModificationRule) {
    VNPRhapConfiguration* g = configuration(component("C"), "G");
    EXPECT_TRUE(g->setDirectory("out/debug"));
    EXPECT_TRUE(g->setIncludePath("inc"));
    EXPECT_TRUE(g->setLibrary("m"));
    builder.project()->clearModificationAllowed();
    // The setter throws before the value changes, so "out/debug" is still read back afterwards.
    EXPECT_THROW(g->setDirectory("elsewhere"), VNPADTNonModifiableMEIsModifiedException);
    builder.project()->setModificationAllowed();
    EXPECT_EQ(g->getDirectory(), "out/debug");

    xmlNodePtr node = g->getXml(false);
    ASSERT_NE(node, nullptr);
    std::string text = xmlNodeToText(node);
    // One search string for all three attributes fixes their order and adjacency.
    EXPECT_NE(text.find("directory=\"out/debug\" includePath=\"inc\" library=\"m\""), std::string::npos) << text;
    xmlFreeNode(node);
}

TEST_F(StereotypeComponentTest, ComponentXmlKeepsCreationOrderWhenSorting) {
    VNPRhapComponent* c = component("C");
    // Both pairs are created against the alphabet, Zeta before Alpha and Release before Debug. Any
    // sorting by name would swap them, although getXml is called with true.
    VNPRhapComponent* zeta = CreateVNPRhapComponent(c);
    zeta->setName("Zeta");
    VNPRhapComponent* alpha = CreateVNPRhapComponent(c);
    alpha->setName("Alpha");
    configuration(c, "Release");
    configuration(c, "Debug");
    xmlNodePtr node = c->getXml(true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(childNameList(node),
              (std::vector<std::string>{"VNPRhapUnit", "VNPRhapComponent_itsVNPRhapComponent",
                                        "VNPRhapComponent_itsVNPRhapConfiguration"}));
    std::string text = xmlNodeToText(node);
    // The position of the first occurrence in the text stands for the order in which the elements
    // were written.
    EXPECT_LT(text.find("Zeta"), text.find("Alpha"));
    EXPECT_LT(text.find("Release"), text.find("Debug"));
    xmlFreeNode(node);
}

TEST_F(StereotypeComponentTest, AComponentsCheckGoesOnAfterAFailedConfiguration) {
    VNPRhapComponent* c = component("C");
    VNPRhapPackage* gone = builder.addPackage(builder.project(), "Gone");
    // A dependency whose dependent element was deleted fails its configuration's check.
    for (const char* name : {"Debug", "Release"})
        CreateVNPRhapDependency(configuration(c, name))->setItsDependentElement(gone);
    ASSERT_TRUE(builder.project()->deleteItsVNPRhapPackage(gone));

    // Opened after the deletion of the package, so the count below covers only what the check
    // itself reports.
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapComponent*>(c)));
    std::vector<LoggedReport> reports = log.reports();
    // One report is expected for each configuration. A check that stopped at "Debug" would give
    // only one.
    ASSERT_EQ(reports.size(), 2u);
    for (const LoggedReport& report : reports)
        EXPECT_NE(report.text.find("VNPADT::VNPRhapDependency::itsDependentElement"), std::string::npos);
}

TEST_F(StereotypeComponentTest, ChecksOfComponentsAndUseCases) {
    VNPRhapComponent* c = component("C");
    configuration(c, "Debug");
    // The nested component is left without a name, and the check of its parent still passes.
    CreateVNPRhapComponent(c);
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPRhapComponent*>(c)));
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPRhapUseCase*>(CreateVNPRhapUseCase(package))));

    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapComponent*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapUseCase*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapConfiguration*>(nullptr)));
    std::vector<LoggedReport> reports = log.reports();
    // The loop below would pass without testing anything if there were no reports, so an empty
    // list ends the test here.
    ASSERT_FALSE(reports.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // function name begins with the namespace.
    for (const LoggedReport& report : reports)
        EXPECT_EQ(report.function.rfind("VNPADT::", 0), 0u) << report.text;
}

} // namespace
} // namespace VNPADT::testing
