// Sequence diagrams and their items: factories and owners, the XML of a diagram and its items, the
// cycle check, the links between items and locations (also when a location several items hold is
// destroyed), operators and operands, interaction occurrences, conditions, general messages and
// data flows.
#include "QMXMessageLog.h"
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Tests sequence diagrams and their items by building small models, acting on one end of a link
// and then examining the other end, the log or the written XML. The free functions turn libxml2
// nodes into strings and vectors, with markers for what is absent, so that an expectation can
// compare whole values. Nodes returned by getXml belong to the caller, and withXml frees them
// after the check has run. The fixture supplies package P with diagram S, plus shorthands for
// further diagrams, locations and references between diagrams. Tests about change permission first
// withdraw it for the whole project and then set it on single elements.
std::string attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "<none>";
    // xmlGetProp returns a copy that the caller has to free, so the text is taken over into a
    // std::string first.
    xmlFree(value);
    return text;
}

// Keeps only element nodes, because libxml2 also lists text nodes among the children and these
// would shift the positions the tests count on. The node must not be null.
std::vector<xmlNodePtr> elements(xmlNodePtr node) {
    std::vector<xmlNodePtr> result;
    for (xmlNodePtr c = node->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            result.push_back(c);
    return result;
}

// Each name is followed by a space, the last one too, so expected strings end with a space.
std::string childNames(xmlNodePtr node) {
    std::string names;
    for (xmlNodePtr c : elements(node))
        names += std::string(reinterpret_cast<const char*>(c->name)) + " ";
    return names;
}

// Looks at direct children only and returns the first match, or null. The functions here
// dereference the node they are given, so pass a result on only where the element must exist.
xmlNodePtr child(xmlNodePtr node, const char* name) {
    for (xmlNodePtr c : elements(node))
        if (xmlStrcmp(c->name, BAD_CAST name) == 0)
            return c;
    return nullptr;
}

// The "id" of every "Ref" under the role element, in written order.
std::vector<std::string> refs(xmlNodePtr node, const char* role) {
    std::vector<std::string> ids;
    // A missing role gives "<no role>" and an empty role gives an empty vector. Expecting an empty
    // result therefore also proves that the role element was written.
    xmlNodePtr holder = child(node, role);
    if (holder == nullptr)
        return {"<no role>"};
    for (xmlNodePtr c : elements(holder))
        ids.push_back(attribute(c, "id"));
    return ids;
}

// Runs the writer and frees its node after the check.
void withXml(xmlNodePtr node, const std::function<void(xmlNodePtr)>& check) {
    // A fatal assertion returns only from the function it stands in. A null node thus skips the
    // check while the calling test goes on.
    ASSERT_NE(node, nullptr);
    check(node);
    // For the same reason the node is still freed when an ASSERT inside the check fails, since
    // that leaves only the lambda.
    xmlFreeNode(node);
}

std::string multiplicity(const std::string& relation) {
    return "An invalid multiplicity for the relation '" + relation +
           "' was observed by function 'VNPADT::ConsistencyCheck'.";
}

// Counts reports whose text is exactly equal, so a test can check one message without listing
// everything else that was logged.
int count(const LogSink& sink, const std::string& text) {
    int n = 0;
    for (const LoggedReport& report : sink.reports())
        n += report.text == text ? 1 : 0;
    return n;
}

// Holds the model that each test starts from. The builder is declared first because the
// initializers of the project, the package and the diagram depend on it.
class SDTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPSD* sd = named(CreateVNPSD(package, false), "S");

    // Returns the element with its own type, so it can wrap a factory call inside an expression. A
    // null result of the factory is passed through unnamed.
    template <class T>
    static T* named(T* element, const std::string& name) {
        if (element != nullptr)
            element->setName(name);
        return element;
    }
    VNPSD* diagram(const std::string& name) {
        VNPSD* result = named(CreateVNPSD(package, false), name);
        // The cycle report quotes the qualified name, for example 'P::A', so it is set here along
        // with the plain name.
        result->setQualifiedRhapsodyName("P::" + name);
        return result;
    }
    VNPSDLocation* location(VNPSD* owner, const std::string& name = "") { return named(CreateVNPSDLocation(owner), name); }
    // An occurrence of the owner that refers to the target.
    static VNPSDInteractionOccurrence* refer(VNPSD* owner, VNPSD* target) {
        VNPSDInteractionOccurrence* occurrence = CreateVNPSDInteractionOccurrence(owner);
        occurrence->setItsReferencedSD(target);
        return occurrence;
    }
};

TEST_F(SDTest, FactoriesLinkTheDiagramToEachKindOfOwnerInCreationOrder) {
    VNPInterface* cls = named(CreateVNPInterface(package), "C");
    VNPOperation* operation = named(CreateVNPOperation(cls), "op");
    VNPRhapUseCase* useCase = named(CreateVNPRhapUseCase(package), "U");
    project->clearModificationAllowed();
    // With the project's permission withdrawn, the class is opened on its own and accepts
    // diagrams, while the use case is left closed and makes the factory throw further down.
    cls->setIsModifiable(true);
    VNPSD* first = CreateVNPSD(cls, false);
    VNPSD* second = CreateVNPSD(cls, true);
    EXPECT_EQ(cls->getItsVNPSD(), (std::vector<VNPSD*>{first, second}));
    EXPECT_TRUE(first->getIsModifiedLocally());
    // The new diagram carries the modification mark. The class that received it is not marked.
    EXPECT_FALSE(cls->getIsModifiedLocally());
    EXPECT_TRUE(second->getSuppressModificationTracking());
    // A diagram without change tracking stays out of the project's change list when marked.
    project->clearChangeLists();
    EXPECT_TRUE(second->setActivationCondition("TRUE"));
    EXPECT_FALSE(second->getIsModifiedLocally());
    EXPECT_TRUE(project->getModifiedLocallyFlags().empty());
    EXPECT_TRUE(first->setActivationCondition("TRUE"));
    // Exactly one entry shows that the tracked diagram was added and that the untracked one,
    // changed before it, still is not in the list.
    EXPECT_EQ(project->getModifiedLocallyFlags().size(), 1u);
    EXPECT_EQ(first->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(first->getOwner(), cls);
    EXPECT_THROW(CreateVNPSD(useCase, false), VNPADTNonModifiableMEIsModifiedException);
    project->setModificationAllowed();
    VNPSD* ofOperation = CreateVNPSD(operation, false);
    VNPSD* ofUseCase = CreateVNPSD(useCase, false);
    EXPECT_EQ(operation->getItsVNPSD(), std::vector<VNPSD*>{ofOperation});
    EXPECT_EQ(useCase->getItsVNPSD(), std::vector<VNPSD*>{ofUseCase});
    EXPECT_EQ(sd->getOwningVNPRhapPackage(), package);
    // The cast selects the overload, as a bare nullptr would fit several kinds of owner.
    EXPECT_EQ(CreateVNPSD(static_cast<VNPRhapPackage*>(nullptr), false), nullptr);
    EXPECT_TRUE(ofUseCase->deleteFromOwner());
    EXPECT_TRUE(useCase->getItsVNPSD().empty());
}

TEST_F(SDTest, NamesDeletionAndUnbinding) {
    named(CreateVNPSDInstLine(sd), "Obj");
    EXPECT_TRUE(sd->containsElementNamed("Obj"));
    // Names are compared with regard to case.
    EXPECT_FALSE(sd->containsElementNamed("obj"));
    VNPSD* other = diagram("O");
    VNPSDCondition* foreign = CreateVNPSDCondition(other);
    // A diagram deletes only its own items: the call is refused and the condition stays with the
    // other diagram, from which it can still delete itself.
    EXPECT_FALSE(sd->deleteItsVNPSDCondition(foreign));
    EXPECT_EQ(other->getItsVNPSDCondition().size(), 1u);
    EXPECT_TRUE(foreign->deleteFromOwner());
    EXPECT_TRUE(other->getItsVNPSDCondition().empty());
    VNPUninterpretedSDItem* item = CreateVNPUninterpretedSDItem(other);
    EXPECT_TRUE(item->deleteFromOwner());
    // Removing null is answered with false.
    EXPECT_FALSE(sd->removeItsVNPSDInstance(nullptr));
}

TEST_F(SDTest, NewDiagramXmlHasEmptyRolesAndSortsCopiesWhenAsked) {
    withXml(sd->getXml(false), [&](xmlNodePtr node) {
        EXPECT_EQ(attribute(node, "notSupported"), "false");
        EXPECT_EQ(attribute(node, "activationCondition"), "");
        EXPECT_EQ(childNames(node),
                  "VNPRhapModelElement VNPSD_itsVNPSDInstLine VNPSD_itsVNPSDLocation VNPSD_itsVNPSDGeneralMessage "
                  "VNPSD_itsVNPSDTimeInterval VNPSD_itsVNPSDOperator VNPSD_itsVNPSDInteractionOccurrence "
                  "VNPSD_itsVNPSDCondition VNPSD_itsVNPUninterpretedSDItem VNPSD_itsVNPRhapPackage "
                  "VNPSD_itsVNPSDInstance VNPSD_itsReferencedSD_back VNPSD_itsVNPOperation VNPSD_itsVNPClass "
                  "VNPSD_itsDecomposition_back VNPSD_itsVNPRhapUseCase ");
        std::vector<xmlNodePtr> roles = elements(node);
        // Position 0 is the inherited model element part and is skipped. Position 9 is the package
        // role, the only one filled in a new diagram. A role added before it would shift this
        // number.
        for (std::size_t i = 1; i < roles.size(); ++i)
            EXPECT_EQ(elements(roles[i]).size(), i == 9 ? 1u : 0u) << roles[i]->name;
        EXPECT_EQ(refs(node, "VNPSD_itsVNPRhapPackage"), std::vector<std::string>{package->getXmlId()});
    });
    // Created as "b" and then "A", so that creation order and sorted order differ and the two ways
    // of writing can be told apart.
    VNPSDInstLine* b = named(CreateVNPSDInstLine(sd), "b");
    VNPSDInstLine* a = named(CreateVNPSDInstLine(sd), "A");
    auto lineIds = [](xmlNodePtr node) {
        std::vector<std::string> ids;
        for (xmlNodePtr c : elements(child(node, "VNPSD_itsVNPSDInstLine")))
            ids.push_back(attribute(c, "id"));
        return ids;
    };
    withXml(sd->getXml(true), [&](xmlNodePtr node) {
        EXPECT_EQ(lineIds(node), (std::vector<std::string>{a->getXmlId(), b->getXmlId()}));
    });
    withXml(sd->getXml(false), [&](xmlNodePtr node) {
        EXPECT_EQ(lineIds(node), (std::vector<std::string>{b->getXmlId(), a->getXmlId()}));
    });
    // Sorting for the XML works on a copy: the diagram still lists its lines in creation order
    // after both writes.
    EXPECT_EQ(sd->getItsVNPSDInstLine(), (std::vector<VNPSDInstLine*>{b, a}));
}

TEST_F(SDTest, ConsistencyCheckVisitsItemsInOrderAndGoesOn) {
    // The interval is created before the message but is reported after it, so the order follows
    // the kinds of item and not their creation. Each of the two gives two reports, and a failure
    // does not end the check.
    CreateVNPSDTimeInterval(sd);
    CreateVNPSDMessage(sd);
    LogSink sink;
    EXPECT_FALSE(ConsistencyCheck(sd));
    std::vector<std::string> texts;
    for (const LoggedReport& report : sink.reports())
        texts.push_back(report.text);
    EXPECT_EQ(texts, (std::vector<std::string>{multiplicity("VNPADT::VNPSDGeneralMessage"),
                                               multiplicity("VNPADT::VNPSDGeneralMessage"),
                                               multiplicity("VNPADT::VNPSDTimeInterval"),
                                               multiplicity("VNPADT::VNPSDTimeInterval")}));
    sink.clear();
    // The cast picks the overload for diagrams, whose type name appears in the expected text.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPSD*>(nullptr)));
    EXPECT_TRUE(sink.hasText("The parameter value NULL of type 'VNPADT::VNPSD*' was passed to function "
                             "'VNPADT::ConsistencyCheck'."));
}

TEST_F(SDTest, CycleCheckReportsTheFirstDiagramMetAgainOnce) {
    const std::string cyclic = "' references itself by an Interaction Occurrence (directly or indirectly). "
                               "Cyclic TestScenario references are not supported.";
    VNPSD* a = diagram("A");
    VNPSD* b = diagram("B");
    refer(a, b);
    // The second reference makes A reach B twice. Meeting a diagram again on a separate path is
    // not a cycle and must not be reported.
    refer(a, b);
    LogSink sink;
    EXPECT_FALSE(containsCyclicSDInteractionOccurrences(a));
    EXPECT_TRUE(sink.reports().empty());
    refer(b, a);
    EXPECT_TRUE(containsCyclicSDInteractionOccurrences(a));
    // Both references from A lead through B back to A, yet there is one report, and it names A.
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "The TestScenario 'P::A" + cyclic);
    EXPECT_EQ(sink.reports()[0].module, "VNPGeneration");
    EXPECT_EQ(sink.reports()[0].visibility, MessageVisibility::USER);
    sink.clear();
    // The shortest cycle is a diagram that refers to itself. It is also reported only once.
    VNPSD* self = diagram("Self");
    refer(self, self);
    EXPECT_TRUE(containsCyclicSDInteractionOccurrences(self));
    EXPECT_EQ(count(sink, "The TestScenario 'P::Self" + cyclic), 1);
    // A cycle that passes only through an occurrence in an operand is not the check's business.
    VNPSD* c = diagram("C");
    VNPSD* d = diagram("D");
    refer(c, d);
    VNPSDOperand* operand = CreateVNPSDOperand(CreateVNPSDOperator(d));
    CreateVNPSDInteractionOccurrence(operand)->setItsReferencedSD(c);
    EXPECT_FALSE(containsCyclicSDInteractionOccurrences(c));
}

TEST_F(SDTest, DeletingADiagramClearsTheLinksThatNameIt) {
    VNPSD* target = diagram("T");
    VNPSDInteractionOccurrence* occurrence = refer(sd, target);
    VNPSDInstLine* line = CreateVNPSDInstLine(sd);
    EXPECT_TRUE(line->setItsDecomposition(target));
    // The repeated call must leave one entry in the target's back list, not two.
    EXPECT_TRUE(line->setItsDecomposition(target));
    EXPECT_EQ(target->getItsDecomposition_back().size(), 1u);
    // The occurrence and the line belong to another diagram and outlive the target, so their
    // pointers have to be cleared when it is destroyed.
    EXPECT_TRUE(package->deleteItsVNPSD(target));
    EXPECT_EQ(occurrence->getItsReferencedSD(), nullptr);
    EXPECT_EQ(line->getItsDecomposition(), nullptr);
    withXml(occurrence->getXml(false), [](xmlNodePtr node) {
        // The role is still written, now without a reference in it.
        EXPECT_TRUE(refs(node, "VNPSDInteractionOccurrence_itsReferencedSD").empty());
    });
}

TEST_F(SDTest, LinesAndLocationsKeepOneEntryPerLink) {
    VNPInterface* cls = named(CreateVNPInterface(package), "C");
    VNPSDInstLine* line = CreateVNPSDInstLine(sd);
    EXPECT_TRUE(line->setItsVNPClass(cls));
    EXPECT_TRUE(line->setItsVNPClass(cls));
    EXPECT_EQ(cls->getItsVNPSDInstLine().size(), 1u);
    VNPSDLocation* b = location(sd, "b");
    VNPSDLocation* a = location(sd, "A");
    VNPSDLocation* c = location(sd, "c");
    // The last step sets b again, which moves it to the end instead of adding it twice: b, then b
    // a, then b a c, then a c b.
    for (VNPSDLocation* l : {b, a, c, b})
        EXPECT_TRUE(l->setItsVNPSDInstLine(line));
    EXPECT_EQ(line->getItsVNPSDLocation(), (std::list<VNPSDLocation*>{a, c, b}));
    withXml(line->getXml(true), [&](xmlNodePtr node) {
        // The sorted XML gives A, b, c, independent of the order a, c, b held by the line.
        EXPECT_EQ(refs(node, "VNPSDInstLine_itsVNPSDLocation"),
                  (std::vector<std::string>{a->getXmlId(), b->getXmlId(), c->getXmlId()}));
        EXPECT_EQ(attribute(node, "hasMonitorTag"), "false");
    });
    VNPSDMessage* concrete = CreateVNPSDMessage(sd);
    VNPSDMessage* abstract = CreateVNPSDMessage(sd);
    EXPECT_TRUE(concrete->setItsAutosarAbstraction(abstract));
    EXPECT_TRUE(concrete->setItsAutosarAbstraction(abstract));
    EXPECT_EQ(abstract->getItsAutosarAbstraction_back().size(), 1u);
    // Returns the abstraction because one is set.
    EXPECT_EQ(concrete->getAutosarAbstractionOrSelf(), abstract);
    EXPECT_TRUE(line->removeItsVNPSDLocation(a));
    // The second removal finds nothing and returns false. The first has already cleared the
    // location's pointer to the line.
    EXPECT_FALSE(line->removeItsVNPSDLocation(a));
    EXPECT_EQ(a->getItsVNPSDInstLine(), nullptr);
    // Deleting the line clears both directions: the locations that named it and the entry in the
    // class's list.
    EXPECT_TRUE(sd->deleteItsVNPSDInstLine(line));
    EXPECT_EQ(b->getItsVNPSDInstLine(), nullptr);
    EXPECT_TRUE(cls->getItsVNPSDInstLine().empty());
    // The three kinds, 69 for the line, 74 for the location and 75 for the message, are checked
    // through their sum of 218.
    EXPECT_EQ(CreateVNPSDInstLine(sd)->getKind() + b->getKind() + concrete->getKind(), 69 + 74 + 75);
    // A message answers to 73 besides its own kind 75, while a location does not.
    EXPECT_TRUE(concrete->isKindOf(73));
    EXPECT_FALSE(b->isKindOf(73));
}

// Several items may hold one location, which names only the last; destroying it must leave none
// of them with a pointer to it (run under AddressSanitizer).
TEST_F(SDTest, DestroyingALocationDetachesEveryItemThatHoldsIt) {
    VNPSDLocation* shared = location(sd);
    VNPSDMessage* first = CreateVNPSDMessage(sd);
    VNPSDMessage* second = CreateVNPSDMessage(sd);
    VNPSDTimeInterval* interval = CreateVNPSDTimeInterval(sd);
    // Builds a chain of diagram, operator, operand, nested operator, operand and occurrence. The
    // last item is two operators deep, so detaching has to descend through the operands to reach
    // it.
    VNPSDOperand* operand = CreateVNPSDOperand(CreateVNPSDOperator(sd));
    VNPSDOperator* nested = CreateVNPSDOperator(operand);
    VNPSDInteractionOccurrence* deep = CreateVNPSDInteractionOccurrence(CreateVNPSDOperand(nested));
    first->setItsVNPSDLocationTo(shared);
    second->setItsVNPSDLocationTo(shared);
    interval->setItsVNPSDLocationBegin(shared);
    interval->setItsVNPSDLocationEnd(shared);
    nested->setItsVNPSDLocationBegin(shared);
    deep->setItsVNPSDLocationBegin(shared);
    // This item holds the location twice, as its begin and in its list, and both have to go.
    deep->addItsVNPSDLocation(shared);
    // The location names only the item linked last. Its own pointer therefore cannot lead to the
    // other holders, which still point to it.
    EXPECT_EQ(shared->getItsVNPSDItem(), deep);
    EXPECT_EQ(first->getItsVNPSDLocationTo(), shared);
    EXPECT_TRUE(sd->deleteItsVNPSDLocation(shared));
    for (VNPSDGeneralMessage* message : {static_cast<VNPSDGeneralMessage*>(first), static_cast<VNPSDGeneralMessage*>(second)}) {
        EXPECT_EQ(message->getItsVNPSDLocationTo(), nullptr);
        withXml(message->getXml(false), [](xmlNodePtr node) {
            // The inherited part of a message is written as a nested element, so the role is
            // looked up one level deeper.
            EXPECT_TRUE(refs(child(node, "VNPSDGeneralMessage"), "VNPSDGeneralMessage_itsVNPSDLocationTo").empty());
        });
    }
    EXPECT_EQ(interval->getItsVNPSDLocationBegin(), nullptr);
    EXPECT_EQ(interval->getItsVNPSDLocationEnd(), nullptr);
    EXPECT_EQ(nested->getItsVNPSDLocationBegin(), nullptr);
    EXPECT_EQ(deep->getItsVNPSDLocationBegin(), nullptr);
    EXPECT_TRUE(deep->getItsVNPSDLocation().empty());
    // Nothing is checked in the node. Writing the complete diagram follows the remaining links, so
    // a pointer to the destroyed location would be used here and show up under AddressSanitizer.
    withXml(sd->getXml(true), [](xmlNodePtr) {});
}

TEST_F(SDTest, AnItemLetsGoOfALocationOnlyWhileTheLocationNamesIt) {
    VNPSDLocation* shared = location(sd);
    VNPSDMessage* first = CreateVNPSDMessage(sd);
    VNPSDMessage* second = CreateVNPSDMessage(sd);
    first->setItsVNPSDLocationFrom(shared);
    // Both messages now hold the location, but it names the second one only.
    second->setItsVNPSDLocationFrom(shared);
    EXPECT_EQ(first->getItsVNPSDLocationFrom(), shared);
    // Deleting the first message must not clear the location's pointer, because that already
    // belongs to the second.
    EXPECT_TRUE(sd->deleteItsVNPSDGeneralMessage(first));
    EXPECT_EQ(shared->getItsVNPSDItem(), second);
    // Clearing the link returns false, yet it takes effect: the location names no item afterwards.
    EXPECT_FALSE(second->setItsVNPSDLocationFrom(nullptr));
    EXPECT_EQ(shared->getItsVNPSDItem(), nullptr);
}

TEST_F(SDTest, OperatorsAndOperands) {
    VNPSDOperator* sdOperator = CreateVNPSDOperator(sd);
    LogSink sink;
    EXPECT_FALSE(ConsistencyCheck(sdOperator));
    EXPECT_EQ(count(sink, multiplicity("VNPADT::VNPSDOperator")), 2);
    // A new operator is written with the kind "alt".
    withXml(sdOperator->getXml(false), [](xmlNodePtr node) { EXPECT_EQ(attribute(node, "operatorKind"), "alt"); });
    sdOperator->setOperatorKind(7);
    // The value 7 has no written name, so the attribute is left out altogether and not replaced by
    // a default.
    withXml(sdOperator->getXml(false), [](xmlNodePtr node) { EXPECT_EQ(attribute(node, "operatorKind"), "<none>"); });
    VNPSDOperand* first = named(CreateVNPSDOperand(sdOperator), "First");
    VNPSDOperand* second = named(CreateVNPSDOperand(sdOperator), "Second");
    VNPSDOperand* third = CreateVNPSDOperand(sdOperator);
    EXPECT_TRUE(sdOperator->containsElementNamed("First"));
    EXPECT_FALSE(sdOperator->containsElementNamed("first"));
    VNPSDOperator* nested = CreateVNPSDOperator(second);
    EXPECT_EQ(nested->getOwner(), second);
    EXPECT_EQ(second->getOwner(), sdOperator);
    // The nested operator finds its package by climbing from operand to operator to diagram, as it
    // has no direct link to a package.
    EXPECT_EQ(nested->getOwningVNPRhapUnit(), package);
    EXPECT_EQ(nested->getOwningVNPRhapPackage(), package);
    EXPECT_TRUE(nested->deleteFromOwner());
    EXPECT_TRUE(second->getItsVNPSDOperator().empty());
    VNPSDMessage* b = named(CreateVNPSDMessage(sd), "b");
    VNPSDMessage* a = named(CreateVNPSDMessage(sd), "A");
    EXPECT_TRUE(first->addItsVNPSDItem(b));
    // An item is listed once per operand, and a second attempt is refused with false. This differs
    // from setting a single link again, which succeeds.
    EXPECT_FALSE(first->addItsVNPSDItem(b));
    EXPECT_TRUE(first->addItsVNPSDItem(a));
    EXPECT_EQ(b->getItsVNPSDOperand(), std::list<VNPSDOperand*>{first});
    withXml(first->getXml(true), [&](xmlNodePtr node) {
        // The inherited item part comes last here, whereas a diagram writes its inherited part
        // first.
        EXPECT_EQ(childNames(node), "VNPSDOperand_itsVNPSDItem VNPSDOperand_itsVNPSDInteractionOccurrence "
                                    "VNPSDOperand_itsVNPSDOperator VNPSDItem ");
        EXPECT_EQ(refs(node, "VNPSDOperand_itsVNPSDItem"), (std::vector<std::string>{a->getXmlId(), b->getXmlId()}));
    });
    EXPECT_TRUE(first->removeItsVNPSDItem(b));
    EXPECT_TRUE(b->getItsVNPSDOperand().empty());
    // Removes the operand in the middle. The other two keep their order.
    EXPECT_TRUE(sdOperator->deleteItsVNPSDOperand(second));
    EXPECT_EQ(sdOperator->getItsVNPSDOperand(), (std::vector<VNPSDOperand*>{first, third}));
    // The operands go with their operator, but the messages belong to the diagram and survive, so
    // their lists must be cleared of the destroyed operands.
    EXPECT_TRUE(sd->deleteItsVNPSDOperator(sdOperator));
    EXPECT_TRUE(a->getItsVNPSDOperand().empty());
}

TEST_F(SDTest, UniqueRefIdsCountEveryOccurrenceOfTheDiagram) {
    // No occurrence has an id yet, so numbering starts at 0. The call only proposes an id, which
    // is why ids are set separately below.
    EXPECT_EQ(CreateVNPSDInteractionOccurrence(sd)->createUniqueRefId(), "ref_0");
    VNPSDInteractionOccurrence* x = sd->getItsVNPSDInteractionOccurrence()[0];
    x->setRefId("ref_0");
    VNPSDInteractionOccurrence* y = CreateVNPSDInteractionOccurrence(sd);
    y->setRefId("ref_2");
    // ref_0 and ref_2 are taken, so the gap at 1 is used rather than the number after the highest.
    EXPECT_EQ(y->createUniqueRefId(), "ref_1");
    VNPSDOperand* outer = CreateVNPSDOperand(CreateVNPSDOperator(sd));
    CreateVNPSDInteractionOccurrence(outer)->setRefId("ref_1");
    VNPSDOperand* inner = CreateVNPSDOperand(CreateVNPSDOperator(outer));
    VNPSDInteractionOccurrence* deep = CreateVNPSDInteractionOccurrence(inner);
    deep->setRefId("ref_3");
    // The nested occurrence climbs to the diagram; the occurrence two operators deep counts too.
    EXPECT_EQ(deep->createUniqueRefId(), "ref_4");
    // Asking for a new id leaves the occurrence's present one unchanged.
    EXPECT_EQ(deep->getRefId(), "ref_3");
}

TEST_F(SDTest, OccurrenceLocations) {
    VNPSDInteractionOccurrence* occurrence = CreateVNPSDInteractionOccurrence(sd);
    LogSink sink;
    EXPECT_FALSE(ConsistencyCheck(occurrence));
    EXPECT_EQ(count(sink, multiplicity("VNPADT::VNPSDInteractionOccurrence")), 2);
    VNPSDLocation* begin = location(sd, "b");
    VNPSDLocation* further = location(sd, "A");
    EXPECT_TRUE(occurrence->addItsVNPSDLocation(begin));
    // The same location is not listed twice. The second attempt returns false.
    EXPECT_FALSE(occurrence->addItsVNPSDLocation(begin));
    EXPECT_TRUE(occurrence->addItsVNPSDLocation(further));
    // A location that the occurrence does not hold cannot be removed from it.
    EXPECT_FALSE(occurrence->removeItsVNPSDLocation(location(sd)));
    withXml(occurrence->getXml(true), [&](xmlNodePtr node) {
        EXPECT_EQ(refs(node, "VNPSDInteractionOccurrence_itsVNPSDLocation"),
                  (std::vector<std::string>{further->getXmlId(), begin->getXmlId()}));
    });
    // The location is now held both as begin and in the list. Deleting it has to clear both and
    // leave the other entry alone.
    EXPECT_TRUE(occurrence->setItsVNPSDLocationBegin(begin));
    EXPECT_TRUE(sd->deleteItsVNPSDLocation(begin));
    EXPECT_EQ(occurrence->getItsVNPSDLocationBegin(), nullptr);
    EXPECT_EQ(occurrence->getItsVNPSDLocation(), std::list<VNPSDLocation*>{further});
    EXPECT_TRUE(occurrence->removeItsVNPSDLocation(further));
    // Removing a location from the list also clears the location's pointer back to the occurrence,
    // after which another item can take it.
    EXPECT_EQ(further->getItsVNPSDItem(), nullptr);
    VNPUninterpretedSDItem* item = CreateVNPUninterpretedSDItem(sd);
    EXPECT_TRUE(item->addItsVNPSDLocation(further));
    // A single location in its list is enough for an uninterpreted item to pass the check.
    EXPECT_TRUE(ConsistencyCheck(item));
    EXPECT_TRUE(sd->deleteItsVNPSDLocation(further));
    EXPECT_TRUE(item->getItsVNPSDLocation().empty());
}

// A condition whose special kind was set elsewhere: objects that cross from the test-execution
// side may carry any value.
class RawKindCondition : public VNPSDCondition {
public:
    using VNPSDCondition::VNPSDCondition;
    // Writes the inherited field directly, so a value that the condition's own setter would not
    // produce can be tried.
    void setRawKind(std::int32_t kind) { specialKind = kind; }
};

TEST_F(SDTest, ConditionsWriteTheirKindAndBody) {
    auto* odd = new RawKindCondition(sd);
    // No factory made this condition, so it is entered in the diagram's list by hand.
    sd->getItsVNPSDCondition().push_back(odd);
    odd->setRawKind(5);
    // An unknown kind is written as "none". An operator with an unknown kind omits its attribute
    // instead.
    withXml(odd->getXml(false), [](xmlNodePtr node) { EXPECT_EQ(attribute(node, "specialKind"), "none"); });
    VNPSDCondition* condition = CreateVNPSDCondition(sd);
    EXPECT_TRUE(condition->addSourcelineToBody("a > 1"));
    // A text containing a line break is not one source line and is refused. The body keeps its
    // single line, so "b" becomes index 1.
    EXPECT_FALSE(condition->addSourcelineToBody("x\ny"));
    EXPECT_TRUE(condition->addSourcelineToBody("b"));
    // Indexes start at 0, so the body changes from "a > 1", "b" to "a > 1", "c".
    EXPECT_TRUE(condition->changeSourceline(1, "c"));
    withXml(condition->getXml(false), [](xmlNodePtr node) {
        EXPECT_EQ(attribute(node, "specialKind"), "none");
        std::vector<xmlNodePtr> lines = elements(child(node, "VNPSDCondition_body"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(attribute(lines[1], "code"), "c");
    });
    EXPECT_TRUE(condition->setIsCheckCondition());
    EXPECT_TRUE(condition->getIsCheckCondition());
    withXml(condition->getXml(false), [](xmlNodePtr node) { EXPECT_EQ(attribute(node, "specialKind"), "check_condition"); });
    project->clearModificationAllowed();
    condition->setIsModifiable(false);
    // The mark comes before the line is looked at, also for a line that is then refused.
    EXPECT_THROW(condition->addSourcelineToBody("x\ny"), VNPADTNonModifiableMEIsModifiedException);
    // Clearing is refused too, and it throws before anything is removed: both lines are still
    // there.
    EXPECT_THROW(condition->clearBody(), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(condition->getBody().size(), 2u);
    // Passing true lets the body be cleared although the condition may not be changed.
    EXPECT_TRUE(condition->clearBody(true));
    EXPECT_TRUE(condition->getBody().empty());
}

TEST_F(SDTest, FindConcreteItemsThroughReferencesWithoutHangingOnCycles) {
    VNPSD* a = diagram("A");
    VNPSD* b = diagram("B");
    VNPSD* c = diagram("C");
    // The concrete items are placed in C, two references away from A, so finding them requires
    // following references through B.
    refer(a, b);
    refer(b, c);
    VNPSDInteractionOccurrence* abstract = CreateVNPSDInteractionOccurrence(sd);
    VNPSDInteractionOccurrence* concrete = CreateVNPSDInteractionOccurrence(c);
    concrete->setItsAutosarAbstraction(abstract);
    VNPSDMessage* abstractMessage = CreateVNPSDMessage(sd);
    VNPSDMessage* concreteMessage = CreateVNPSDMessage(c);
    concreteMessage->setItsAutosarAbstraction(abstractMessage);
    // Without a diagram to search, the given item itself is the answer.
    EXPECT_EQ(findConcreteInteractionOccurrence(abstract, nullptr), abstract);
    EXPECT_EQ(findConcreteInteractionOccurrence(abstract, a), concrete);
    EXPECT_EQ(findConcreteGeneralMessage(abstractMessage, a), concreteMessage);
    // C does contain a message, but it stands for a different one. The match depends on the
    // abstraction link, and without one the given message is returned.
    VNPSDMessage* unmatched = CreateVNPSDMessage(sd);
    EXPECT_EQ(findConcreteGeneralMessage(unmatched, a), unmatched);
    // A cycle A -> D -> A where the concrete items are not found ends with the given item.
    VNPSD* d = diagram("D");
    refer(d, a);
    refer(a, d);
    // With both links cleared nothing can match, so the search has to go through all reachable
    // diagrams, the cycle included, before it gives up.
    concrete->setItsAutosarAbstraction(nullptr);
    concreteMessage->setItsAutosarAbstraction(nullptr);
    EXPECT_EQ(findConcreteInteractionOccurrence(abstract, a), abstract);
    EXPECT_EQ(findConcreteGeneralMessage(abstractMessage, a), abstractMessage);
}

// Layers of diagrams, each referring twice to the next: a search that entered a shared diagram
// once per path would take 2^60 steps before answering that nothing stands for the item.
TEST_F(SDTest, FindConcreteItemsSearchesASharedDiagramOnce) {
    std::vector<VNPSD*> layers;
    for (int i = 0; i < 60; ++i)
        layers.push_back(diagram("L" + std::to_string(i)));
    // Joins neighbours only: 60 diagrams give 59 steps with two references each, 118 occurrences
    // in all, while the number of paths doubles at every step.
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) {
        refer(layers[i], layers[i + 1]);
        refer(layers[i], layers[i + 1]);
    }
    VNPSDInteractionOccurrence* abstract = CreateVNPSDInteractionOccurrence(sd);
    VNPSDMessage* abstractMessage = CreateVNPSDMessage(sd);
    // Nothing matches yet, which is the costly case, because no early hit can end the search.
    EXPECT_EQ(findConcreteInteractionOccurrence(abstract, layers.front()), abstract);
    EXPECT_EQ(findConcreteGeneralMessage(abstractMessage, layers.front()), abstractMessage);
    // Now the match lies in the last layer. Skipping diagrams already searched must not keep the
    // search from reaching it.
    VNPSDInteractionOccurrence* concrete = CreateVNPSDInteractionOccurrence(layers.back());
    concrete->setItsAutosarAbstraction(abstract);
    VNPSDMessage* concreteMessage = CreateVNPSDMessage(layers.back());
    concreteMessage->setItsAutosarAbstraction(abstractMessage);
    EXPECT_EQ(findConcreteInteractionOccurrence(abstract, layers.front()), concrete);
    EXPECT_EQ(findConcreteGeneralMessage(abstractMessage, layers.front()), concreteMessage);
}

TEST_F(SDTest, GeneralMessageLinesAndChecks) {
    VNPSDDataFlow* flow = CreateVNPSDDataFlow(sd);
    VNPSDDataFlow* second = CreateVNPSDDataFlow(sd);
    EXPECT_EQ(sd->getItsVNPSDGeneralMessage(), (std::vector<VNPSDGeneralMessage*>{flow, second}));
    project->clearChangeLists();
    project->clearModificationAllowed();
    flow->setIsModifiable(true);
    // The line is refused, but the message is marked as modified all the same, as the next check
    // shows.
    EXPECT_FALSE(flow->addSourcelineToDriverCall("a\nb"));
    EXPECT_TRUE(flow->getIsModifiedLocally());
    // An empty line is accepted as a source line. Only the line break caused the refusal.
    EXPECT_TRUE(flow->addSourcelineToDriverCall(""));
    EXPECT_TRUE(flow->addSourcelineToDriverCall("go();"));
    EXPECT_EQ(flow->getDriverCall(), (std::list<std::string>{"", "go();"}));
    // Starting at index 0, this removes one line and keeps "go();", so the second argument is not
    // the index of a last line to be removed as well.
    EXPECT_TRUE(flow->removeSourcelineFromDriverCall(0, 1));
    EXPECT_EQ(flow->getDriverCall(), std::list<std::string>{"go();"});
    second->setIsModifiable(false);
    EXPECT_THROW(second->setMessageId("m"), VNPADTNonModifiableMEIsModifiedException);
    // A refused line still marks the message: the mark comes first and throws here.
    EXPECT_THROW(second->addSourcelineToDriverInit("a\nb"), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_TRUE(second->getDriverInit().empty());
    // The diagram was not opened for changes while the project's permission is withdrawn, so it
    // takes no new item.
    EXPECT_THROW(CreateVNPSDDataFlow(sd), VNPADTNonModifiableMEIsModifiedException);
    project->setModificationAllowed();
    LogSink sink;
    EXPECT_FALSE(ConsistencyCheck(flow));
    EXPECT_EQ(count(sink, multiplicity("VNPADT::VNPSDGeneralMessage")), 2);
    withXml(flow->getXml(false), [](xmlNodePtr node) {
        EXPECT_EQ(childNames(node), "VNPSDGeneralMessage VNPSDDataFlow_itsVNPArgValueSpec VNPSDDataFlow_itsVNPGeneralPort ");
        xmlNodePtr base = child(node, "VNPSDGeneralMessage");
        // The nested inherited part carries no id of its own.
        EXPECT_EQ(attribute(base, "id"), "<none>");
        // The one remaining source line is written as a Line element with its text in the
        // attribute "code".
        EXPECT_EQ(attribute(child(child(base, "VNPSDGeneralMessage_driverCall"), "Line"), "code"), "go();");
        EXPECT_TRUE(elements(child(node, "VNPSDDataFlow_itsVNPArgValueSpec")).empty());
    });
}

TEST_F(SDTest, DeletingAnItemClearsTheLinksOfItsTestOperations) {
    VNPTestComponentClass* tester = named(CreateVNPTestComponentClass(package), "T");
    VNPDriverOperation* driver = CreateVNPDriverOperation(tester);
    VNPStubOperation* stub = CreateVNPStubOperation(tester);
    VNPSDMessage* message = CreateVNPSDMessage(sd);
    EXPECT_TRUE(driver->setItsVNPSDItem(message));
    // Linking twice must leave one entry, which the comparison with the message's whole list
    // confirms below.
    EXPECT_TRUE(driver->setItsVNPSDItem(message));
    EXPECT_TRUE(stub->setItsVNPSDGeneralMessage(message));
    EXPECT_EQ(message->getItsVNPDriverOperation(), std::list<VNPDriverOperation*>{driver});
    withXml(message->getXml(false), [&](xmlNodePtr node) {
        EXPECT_EQ(refs(child(node, "VNPSDGeneralMessage"), "VNPSDGeneralMessage_itsVNPStubOperation"),
                  std::vector<std::string>{stub->getXmlId()});
    });
    // The driver and stub operations belong to the test component and outlive the message, so both
    // must lose their pointer to it.
    EXPECT_TRUE(sd->deleteItsVNPSDGeneralMessage(message));
    EXPECT_EQ(driver->getItsVNPSDItem(), nullptr);
    EXPECT_EQ(stub->getItsVNPSDGeneralMessage(), nullptr);
}

} // namespace
} // namespace VNPADT::testing
