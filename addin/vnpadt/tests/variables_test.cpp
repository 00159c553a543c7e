// Attributes and arguments: their defaults and XML, the links to the type classifier and the code
// type, the owned implicit types, the consistency check and the flow-direction test.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Fixture with one package holding a class, which owns the attributes under test, and an event,
// which owns the arguments. The tests create variables through the CreateVNP functions, link them
// to model types and code types, and then look at three things: the lists kept at the far end of
// each link, the XML node, and the reports caught by a LogSink. The static helpers read the
// libxml2 nodes, which each test frees itself.
class VariablesTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    // named() can be used before its declaration because member initialisers see the complete
    // class.
    VNPInterface* cls = named(CreateVNPInterface(package), "C");
    VNPEvent* event = named(CreateVNPEvent(package), "ev");

    template <class T>
    static T* named(T* element, const std::string& name) {
        // Handing the same pointer back lets a test create, name and store an element in one
        // expression.
        element->setName(name);
        return element;
    }
    VNPRhapType* modelType(const std::string& name) { return named(CreateVNPRhapType(package), name); }
    VNPUninterpretedType* codeType(const std::string& name) {
        // Code types are created in the project, whereas model types go into the package.
        VNPUninterpretedType* type = CreateVNPUninterpretedType_named(project);
        type->setName(name);
        return type;
    }
    // The classifier's list of the variables it types (a model type's own getter names its owner).
    static std::list<VNPRhapVariable*>& typed(VNPRhapClassifier* classifier) {
        return classifier->getItsVNPRhapVariable();
    }
    static std::string attribute(xmlNodePtr node, const char* name) {
        xmlChar* value = xmlGetProp(node, BAD_CAST name);
        std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "<none>";
        xmlFree(value);
        return text;
    }
    static std::string childNames(xmlNodePtr node) {
        std::string names;
        // Only direct children count, and text nodes are skipped. Each name is followed by a
        // space, which is why the expected strings end in one.
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                names += std::string(reinterpret_cast<const char*>(child->name)) + " ";
        return names;
    }
    static xmlNodePtr child(xmlNodePtr node, const char* name) {
        for (xmlNodePtr c = node->children; c != nullptr; c = c->next)
            if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0)
                return c;
        return nullptr;
    }
    // The names of the owned type nodes in a variable node's type role, in written order.
    static std::vector<std::string> writtenTypeIds(xmlNodePtr variableNode) {
        std::vector<std::string> ids;
        // The role element must be there, since its children are read without a check. Variables
        // write it even when they own no types, as the default attribute test shows.
        for (xmlNodePtr c = child(variableNode, "VNPRhapVariable_itsVNPRhapType")->children; c != nullptr; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                ids.push_back(attribute(c, "id"));
        return ids;
    }
};

TEST_F(VariablesTest, NewAttributesAndArgumentsWriteTheirDefaults) {
    VNPRhapAttribute* a = named(CreateVNPRhapAttribute(cls), "x");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cls->getItsVNPRhapAttribute(), std::vector<VNPRhapAttribute*>{a});
    // The flag asks for sorted output. The node belongs to the caller, who must free it.
    xmlNodePtr node = a->getXml(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(attribute(node, "id"), a->getXmlId());
    for (const char* text : {"multiplicity", "mutator", "initialValue", "accessor"})
        EXPECT_EQ(attribute(node, text), "") << text;
    for (const char* flag : {"isJavaEnumValue", "isMutable", "isReference", "isStatic"})
        EXPECT_EQ(attribute(node, flag), "false") << flag;
    EXPECT_EQ(childNames(node), "VNPRhapVariable ");
    // The attribute's node wraps one node for its variable part, and that inner node holds the
    // model element and the two roles. Both roles appear although nothing is linked yet.
    EXPECT_EQ(childNames(node->children),
              "VNPRhapModelElement VNPRhapVariable_itsVNPRhapClassifier VNPRhapVariable_itsVNPRhapType ");
    xmlFreeNode(node);

    VNPRhapArgument* arg = named(CreateVNPRhapArgument(event), "p");
    ASSERT_NE(arg, nullptr);
    EXPECT_EQ(event->getItsVNPRhapArgument(), std::vector<VNPRhapArgument*>{arg});
    node = arg->getXml(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(attribute(node, "direction"), "unknown");
    // An argument has the same inner variable node, followed by three roles of its own.
    EXPECT_EQ(childNames(node), "VNPRhapVariable VNPRhapArgument_itsVNPTolerance VNPRhapArgument_itsVNPArgValueSpec "
                                "VNPRhapArgument_itsCodeType ");
    xmlFreeNode(node);

    // Without an owner, creation returns null and does not throw.
    EXPECT_EQ(CreateVNPRhapAttribute(nullptr), nullptr);
    EXPECT_EQ(CreateVNPRhapArgument(nullptr), nullptr);
}

TEST_F(VariablesTest, AttributeSettersAreWritten) {
    VNPRhapAttribute* a = CreateVNPRhapAttribute(cls);
    EXPECT_TRUE(a->setMultiplicity("3"));
    EXPECT_TRUE(a->setMutator("setX"));
    EXPECT_TRUE(a->setInitialValue("0"));
    EXPECT_TRUE(a->setAccessor("getX"));
    EXPECT_TRUE(a->setInitialValue(a->getInitialValue()));  // copying onto itself keeps the text
    EXPECT_TRUE(a->setIsStatic(true));
    EXPECT_TRUE(a->setIsReference(true));
    xmlNodePtr node = a->getXml(false);
    EXPECT_EQ(attribute(node, "multiplicity"), "3");
    EXPECT_EQ(attribute(node, "mutator"), "setX");
    EXPECT_EQ(attribute(node, "initialValue"), "0");
    EXPECT_EQ(attribute(node, "accessor"), "getX");
    EXPECT_EQ(attribute(node, "isStatic"), "true");
    EXPECT_EQ(attribute(node, "isReference"), "true");
    // The one flag not set above keeps its default, so the other setters did not touch it.
    EXPECT_EQ(attribute(node, "isMutable"), "false");
    xmlFreeNode(node);

    // The multiplicity text parsed: a constant, unbounded, or not evaluable.
    EXPECT_EQ(a->getVNPMultiplicity(), VNPMultiplicity(3));
    a->setMultiplicity("*");
    EXPECT_TRUE(a->getVNPMultiplicity().isUnbounded());
    // A range is not evaluated, even with an open upper bound: "1..*" is not evaluable, while "*"
    // alone is unbounded.
    a->setMultiplicity("1..*");
    EXPECT_TRUE(a->getVNPMultiplicity().isNotEvaluable());
}

TEST_F(VariablesTest, ANonModifiableOwnerRefusesNewMembersAndChanges) {
    VNPRhapAttribute* a = CreateVNPRhapAttribute(cls);
    // Set while changes are still allowed, so that there is a known value to compare after the
    // refused change.
    a->setMutator("m");
    project->clearModificationAllowed();
    // Each refused call logs one report as well as throwing, so the four calls below leave four
    // reports, in call order.
    LogSink log;
    EXPECT_THROW(CreateVNPRhapAttribute(cls), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPRhapArgument(event), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(a->setMutator("other"), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(a->setIsMutable(true), VNPADTNonModifiableMEIsModifiedException);
    // Only the attribute made before the lock is listed; a refused creation must not leave a
    // member in its owner.
    EXPECT_EQ(cls->getItsVNPRhapAttribute().size(), 1u);
    EXPECT_TRUE(event->getItsVNPRhapArgument().empty());
    EXPECT_EQ(a->getMutator(), "m");
    EXPECT_FALSE(a->getIsMutable());
    // This has to be an ASSERT, because the lines below index into the reports.
    ASSERT_EQ(log.reports().size(), 4u);
    EXPECT_NE(log.reports()[0].text.find("VNPADT::CreateVNPRhapAttribute"), std::string::npos);
    EXPECT_NE(log.reports()[1].text.find("VNPADT::CreateVNPRhapArgument"), std::string::npos);
}

TEST_F(VariablesTest, DirectionTextsAndOutOfRangeDirections) {
    VNPRhapArgument* arg = CreateVNPRhapArgument(event);
    // The setter takes any number and returns true, even for -1 and 4. The range is checked only
    // when the XML is made, where a bad value gives a null node and no report.
    const struct {
        std::int32_t direction;
        const char* text;  // null: no XML
    } cases[] = {{0, "in"}, {1, "out"}, {2, "inout"}, {3, "unknown"}, {-1, nullptr}, {4, nullptr}};
    for (const auto& c : cases) {
        EXPECT_TRUE(arg->setDirection(c.direction));
        LogSink log;
        xmlNodePtr node = arg->getXml(true);
        if (c.text == nullptr) {
            EXPECT_EQ(node, nullptr) << c.direction;
            EXPECT_TRUE(log.reports().empty()) << c.direction;
        } else {
            ASSERT_NE(node, nullptr) << c.direction;
            EXPECT_EQ(attribute(node, "direction"), c.text);
        }
        // Also reached with a null node, which xmlFreeNode ignores.
        xmlFreeNode(node);
    }
}

TEST_F(VariablesTest, ANewArgumentFailsItsCheckOncePerMissingLink) {
    // A new argument has neither a type classifier nor a code type. Each missing link gives its
    // own report, with the one from the variable part first.
    VNPRhapArgument* arg = CreateVNPRhapArgument(event);
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(arg));
    std::vector<LoggedReport> reports = log.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "An invalid multiplicity for the relation 'VNPADT::VNPRhapVariable::itsVNPRhapClassifier' "
                               "was observed by function 'VNPADT::ConsistencyCheck'.");
    EXPECT_EQ(reports[1].text, "An invalid multiplicity for the relation 'VNPADT::VNPRhapArgument::itsCodeType' was "
                               "observed by function 'VNPADT::ConsistencyCheck'.");

    arg->setItsVNPRhapClassifier(modelType("int"));
    arg->setItsCodeType(codeType("int"));
    // Drops the two earlier reports, so that an empty log proves the second check found nothing.
    log.clear();
    EXPECT_TRUE(ConsistencyCheck(arg));
    EXPECT_TRUE(log.reports().empty());

    // An attribute has no code type link, so only the missing classifier is reported.
    VNPRhapAttribute* a = CreateVNPRhapAttribute(cls);
    EXPECT_FALSE(ConsistencyCheck(a));
    EXPECT_EQ(log.reports().size(), 1u);
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one list. The casts pick the overload, which a bare
    // null could not.
    for (auto check : {+[] { return ConsistencyCheck(static_cast<const VNPRhapAttribute*>(nullptr)); },
                       +[] { return ConsistencyCheck(static_cast<const VNPRhapArgument*>(nullptr)); }}) {
        log.clear();
        EXPECT_FALSE(check());
        ASSERT_EQ(log.reports().size(), 1u);
        // Searching backwards from position 0 makes this a test for how the text starts. The
        // prefix stops inside the type name, so it fits both the attribute and the argument.
        EXPECT_EQ(log.reports()[0].text.rfind("The parameter value NULL of type 'VNPADT::VNPRhap", 0), 0u);
    }
}

TEST_F(VariablesTest, TheTypeClassifierListsTheVariableOnce) {
    VNPRhapType* t1 = modelType("T1");
    VNPRhapType* t2 = modelType("T2");
    VNPRhapAttribute* a = CreateVNPRhapAttribute(cls);
    VNPRhapArgument* arg = CreateVNPRhapArgument(event);
    EXPECT_TRUE(a->setItsVNPRhapClassifier(t1));
    // Setting the same classifier again succeeds but must not list the variable twice.
    EXPECT_TRUE(a->setItsVNPRhapClassifier(t1));
    EXPECT_TRUE(arg->setItsVNPRhapClassifier(t1));
    EXPECT_EQ(typed(t1), (std::list<VNPRhapVariable*>{a, arg}));
    // Moving to another classifier has to update three places: the variable's link, the old list
    // and the new list.
    EXPECT_TRUE(a->setItsVNPRhapClassifier(t2));
    EXPECT_EQ(typed(t1), std::list<VNPRhapVariable*>{arg});
    EXPECT_EQ(typed(t2), std::list<VNPRhapVariable*>{a});
    // False here does not mean that nothing happened: a null classifier still removes the old link
    // at both ends.
    EXPECT_FALSE(a->setItsVNPRhapClassifier(nullptr));
    EXPECT_EQ(a->getItsVNPRhapClassifier(), nullptr);
    EXPECT_TRUE(typed(t2).empty());

    // Deleting the argument leaves the list; deleting the classifier clears the attribute's link.
    a->setItsVNPRhapClassifier(t2);
    EXPECT_TRUE(arg->deleteFromOwner());
    EXPECT_TRUE(typed(t1).empty());
    EXPECT_TRUE(t2->deleteFromOwner());
    EXPECT_EQ(a->getItsVNPRhapClassifier(), nullptr);
}

TEST_F(VariablesTest, TheCodeTypeListsTheArgumentOnce) {
    VNPUninterpretedType* t1 = codeType("t1");
    VNPUninterpretedType* t2 = codeType("t2");
    VNPRhapArgument* arg = CreateVNPRhapArgument(event);
    EXPECT_TRUE(arg->setItsCodeType(t1));
    // The code type link follows the same rules as the classifier link: no duplicates, and a move
    // leaves the old list.
    EXPECT_TRUE(arg->setItsCodeType(t1));
    EXPECT_EQ(t1->getItsCodeType_back(), std::list<VNPRhapArgument*>{arg});
    EXPECT_TRUE(arg->setItsCodeType(t2));
    EXPECT_TRUE(t1->getItsCodeType_back().empty());
    // As with the classifier, null returns false but still unlinks.
    EXPECT_FALSE(arg->setItsCodeType(nullptr));
    EXPECT_TRUE(t2->getItsCodeType_back().empty());

    arg->setItsCodeType(t1);
    xmlNodePtr node = arg->getXml(false);
    // The code type is written as a reference that holds its id; the type itself is not nested in
    // the argument.
    EXPECT_EQ(attribute(child(child(node, "VNPRhapArgument_itsCodeType"), "Ref"), "id"), t1->getXmlId());
    xmlFreeNode(node);
    EXPECT_TRUE(event->deleteItsVNPRhapArgument(arg));
    EXPECT_TRUE(t1->getItsCodeType_back().empty());
    // The first argument is gone, so a new one is needed to try the opposite order, where the type
    // is deleted before the argument that uses it.
    VNPRhapArgument* second = CreateVNPRhapArgument(event);
    second->setItsCodeType(t2);
    EXPECT_TRUE(t2->deleteFromOwner());
    EXPECT_EQ(second->getItsCodeType(), nullptr);
}

TEST_F(VariablesTest, OwnedTypesBelongToTheirVariable) {
    VNPRhapAttribute* a = CreateVNPRhapAttribute(cls);
    VNPRhapArgument* arg = CreateVNPRhapArgument(event);
    VNPRhapType* attributeType = named(CreateVNPRhapType(a), "b");
    VNPRhapType* argumentType = named(CreateVNPRhapType(arg), "Implicit");
    // The owning unit is the class or event that holds the variable, while getOwner stops at the
    // variable itself.
    EXPECT_EQ(attributeType->getOwningVNPRhapUnit(), cls);
    EXPECT_EQ(attributeType->getOwner(), a);
    EXPECT_EQ(argumentType->getOwningVNPRhapUnit(), event);
    EXPECT_EQ(argumentType->getOwner(), arg);
    EXPECT_EQ(argumentType->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(argumentType->getOwningVNPRhapProject(), project);

    EXPECT_TRUE(arg->containsElementNamed("Implicit"));
    EXPECT_FALSE(arg->containsElementNamed("implicit"));  // case counts
    EXPECT_FALSE(a->containsElementNamed("Implicit"));

    // Another variable's type is not this variable's to delete.
    EXPECT_FALSE(a->deleteItsVNPRhapType(argumentType));
    EXPECT_EQ(arg->getItsVNPRhapType(), std::vector<VNPRhapType*>{argumentType});
    EXPECT_FALSE(a->deleteItsVNPRhapType(nullptr));
    EXPECT_TRUE(argumentType->deleteFromOwner());
    EXPECT_TRUE(arg->getItsVNPRhapType().empty());

    // With sorting, owned types are written by name ignoring case; the vector keeps its order.
    VNPRhapType* c = named(CreateVNPRhapType(a), "c");
    VNPRhapType* upperA = named(CreateVNPRhapType(a), "A");
    // The types were created in the order b, c, A. Sorted output gives A, b, c, and unsorted
    // output gives b, c, A.
    xmlNodePtr node = a->getXml(true);
    EXPECT_EQ(writtenTypeIds(child(node, "VNPRhapVariable")),
              (std::vector<std::string>{upperA->getXmlId(), attributeType->getXmlId(), c->getXmlId()}));
    xmlFreeNode(node);
    // Written after the sorted output on purpose: had sorting changed the vector itself, this
    // order would be wrong.
    node = a->getXml(false);
    EXPECT_EQ(writtenTypeIds(child(node, "VNPRhapVariable")),
              (std::vector<std::string>{attributeType->getXmlId(), c->getXmlId(), upperA->getXmlId()}));
    xmlFreeNode(node);
    EXPECT_EQ(a->getItsVNPRhapType(), (std::vector<VNPRhapType*>{attributeType, c, upperA}));

    // The owning class deletes the attribute with its types, also when one of them is the
    // attribute's own type classifier and types another attribute as well.
    a->setItsVNPRhapClassifier(c);
    // The sibling uses a type that the first attribute owns, so its link would dangle if deleting
    // that attribute did not clear it.
    VNPRhapAttribute* sibling = CreateVNPRhapAttribute(cls);
    sibling->setItsVNPRhapClassifier(c);
    EXPECT_TRUE(a->deleteFromOwner());
    EXPECT_EQ(cls->getItsVNPRhapAttribute(), std::vector<VNPRhapAttribute*>{sibling});
    EXPECT_EQ(sibling->getItsVNPRhapClassifier(), nullptr);
}

TEST_F(VariablesTest, CopyingAnArgumentTakesItsDirectionAndName) {
    VNPRhapArgument* source = named(CreateVNPRhapArgument(event), "p");
    source->setDirection(VNPRhapArgument::inout);
    VNPRhapArgument* copy = CreateVNPRhapArgument(event);
    // The copy takes the name although both arguments are in the same event; a duplicate name is
    // not refused.
    EXPECT_TRUE(copy->copyPropertiesFrom(source));
    EXPECT_EQ(copy->getDirection(), VNPRhapArgument::inout);
    EXPECT_EQ(copy->getName(), "p");
}

// Value specs and tolerances name their argument through their own setters; these
// stand-ins set the link and join the argument's list as those setters do.
class LinkedTolerance : public VNPTolerance {
public:
    // The test case goes to the base class and is what getVNPToleranceForTestCase later matches.
    // The body sets both ends of the link, since removal and deletion work on both.
    LinkedTolerance(VNPTestCase* testCase, VNPRhapArgument* argument) : VNPTolerance(testCase) {
        itsVNPRhapArgument = argument;
        argument->getItsVNPTolerance().push_back(this);
    }
};
class LinkedValueSpec : public VNPArgValueSpec {
public:
    // The cast selects the constructor that takes a message; the spec is built without one, so
    // getOwner below returns null.
    explicit LinkedValueSpec(VNPRhapArgument* argument) : VNPArgValueSpec(static_cast<VNPSDMessage*>(nullptr)) {
        itsVNPRhapArgument = argument;
        argument->getItsVNPArgValueSpec().push_back(this);
    }
    VNPSDGeneralMessage* getOwner() override { return nullptr; }
};

TEST_F(VariablesTest, ValueSpecificationsAndTolerancesOutliveTheirArgument) {
    VNPTestContext context(package);
    VNPTestCase tc1(&context);
    VNPTestCase tc2(&context);
    VNPRhapArgument* arg = CreateVNPRhapArgument(event);
    LinkedTolerance first(&tc1, arg);
    // This tolerance and the next share a test case, which gives the lookup two candidates.
    LinkedTolerance second(&tc2, arg);
    LinkedTolerance third(&tc2, arg);
    LinkedValueSpec b(arg);
    LinkedValueSpec a(arg);
    VNPRhapArgument* other = CreateVNPRhapArgument(event);
    // Linked to a different argument, to check that calls on the first one leave it alone.
    LinkedTolerance stranger(&tc1, other);

    EXPECT_EQ(arg->getVNPToleranceForTestCase(&tc1), &first);
    // With two matches the first in list order is returned.
    EXPECT_EQ(arg->getVNPToleranceForTestCase(&tc2), &second);
    EXPECT_EQ(arg->getVNPToleranceForTestCase(nullptr), nullptr);

    // Both lists are written in list order, also when sorted output is asked for.
    // (No ASSERT before the arguments are deleted: the stand-ins must not outlive their links.)
    xmlNodePtr node = arg->getXml(true);
    EXPECT_NE(node, nullptr);
    std::vector<std::string> written;
    // The roles are read in this order, so the three tolerance ids are expected before the two
    // value spec ids.
    for (const char* role : {"VNPRhapArgument_itsVNPTolerance", "VNPRhapArgument_itsVNPArgValueSpec"})
        for (xmlNodePtr ref = node != nullptr ? child(node, role)->children : nullptr; ref != nullptr; ref = ref->next)
            written.push_back(attribute(ref, "id"));
    EXPECT_EQ(written, (std::vector<std::string>{first.getXmlId(), second.getXmlId(), third.getXmlId(), b.getXmlId(),
                                                 a.getXmlId()}));
    xmlFreeNode(node);

    EXPECT_FALSE(arg->removeItsVNPTolerance(nullptr));
    // A tolerance of another argument is refused and keeps its link, as the next line checks.
    EXPECT_FALSE(arg->removeItsVNPTolerance(&stranger));
    EXPECT_EQ(stranger.getItsVNPRhapArgument(), other);
    EXPECT_TRUE(arg->removeItsVNPTolerance(&second));
    EXPECT_EQ(second.getItsVNPRhapArgument(), nullptr);
    EXPECT_EQ(arg->getItsVNPTolerance(), (std::list<VNPTolerance*>{&first, &third}));
    // With the second tolerance removed, the lookup moves on to the next one for the same test
    // case.
    EXPECT_EQ(arg->getVNPToleranceForTestCase(&tc2), &third);

    // Deleting the argument leaves the tolerances and value specs without argument.
    EXPECT_TRUE(event->deleteItsVNPRhapArgument(arg));
    for (VNPTolerance* tolerance : {&first, &third})
        EXPECT_EQ(tolerance->getItsVNPRhapArgument(), nullptr);
    for (VNPArgValueSpec* spec : {&b, &a})
        EXPECT_EQ(spec->getItsVNPRhapArgument(), nullptr);
    EXPECT_EQ(stranger.getItsVNPRhapArgument(), other);
    // The last tolerance is still linked here. Its argument has to go while the tolerance is
    // alive, because the fixture would otherwise delete the argument after the tolerance.
    EXPECT_TRUE(event->deleteItsVNPRhapArgument(other));
}

TEST_F(VariablesTest, FlowDirectionOfAnAttribute) {
    // Entries 65 and 51 are the two stereotypes under which a direction tag is read, each with its
    // own set of words.
    VNPRhapStereotype* flowProperty = CreateVNPRhapStereotype(package);
    flowProperty->setGUID("GUID-65");
    project->setPredefinedStereotypeEntry(65, flowProperty);
    VNPRhapStereotype* directed = CreateVNPRhapStereotype(package);
    directed->setGUID("GUID-51");
    project->setPredefinedStereotypeEntry(51, directed);

    // The words are matched exactly: 65 knows "In" but not "in", and 51 does not know "In". An
    // unknown word matches neither direction, whereas a missing tag or stereotype counts as
    // provided only. For example, "Out" under 65 gives false for provided and true for required.
    const struct {
        std::int32_t stereotype;  // 0: none
        const char* direction;    // null: no tag
        bool provided;
        bool required;
    } cases[] = {
        {65, "Bidirectional", true, true}, {65, "In", true, false},     {65, "Out", false, true},
        {65, "in", false, false},          {65, nullptr, true, false},  {51, "providedrequired", true, true},
        {51, "provided", true, false},     {51, "required", false, true}, {51, "In", false, false},
        {0, nullptr, true, false},
    };
    for (const auto& c : cases) {
        // A fresh attribute for each row keeps the stereotypes and tags of earlier rows out of the
        // result.
        VNPRhapAttribute* a = CreateVNPRhapAttribute(cls);
        if (c.stereotype != 0) {
            a->addItsVNPRhapStereotype(c.stereotype == 65 ? flowProperty : directed);
            if (c.direction != nullptr) {
                // The tag is set for the same stereotype number that was just added to the
                // attribute.
                ASSERT_NE(a->setTag("direction", c.direction, c.stereotype), nullptr);
            }
        }
        // The second argument selects the question: false asks for provided, true for required.
        EXPECT_EQ(matchesFlowDirection(a, false), c.provided) << c.stereotype << " " << (c.direction ? c.direction : "");
        EXPECT_EQ(matchesFlowDirection(a, true), c.required) << c.stereotype << " " << (c.direction ? c.direction : "");
    }
}

TEST_F(VariablesTest, AttributesExpandOnlyTheirPlainKeyword) {
    VNPRhapAttribute* a = named(CreateVNPRhapAttribute(cls), "x");
    std::string result;
    // "$attribute" becomes x and "$attribute:c" becomes X. The form in parentheses stays as it is,
    // and so does "$me", even though the last argument passes "this".
    expandPropertyKeywords(result, a, "$attribute/$attribute:c/$(attribute)/$me", nullptr, nullptr, nullptr, nullptr,
                           nullptr, "this");
    EXPECT_EQ(result, "x/X/$(attribute)/$me");
}

} // namespace
} // namespace VNPADT::testing
