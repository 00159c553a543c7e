// The element root: the modification rule and its change lists, the non-modifiable exception, the
// GUID index, the deletion protocol, the factory protocol, names, casts, checks and XML.
#include "VNPADT.h"
#include "VNPFactory.h"
#include "VNPLogSink.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <new>
#include <stdexcept>

namespace VNPADT::testing {
namespace {

// A plain element under another element (or directly under the project) of a test model.
class Node : public VNPRhapModelElement {
public:
    // The two flags come in the opposite order to those of the base constructor, which takes
    // suppress first. By default a node is not modifiable and does not suppress tracking. Both
    // pointers are borrowed, not owned.
    Node(VNPRhapModelElement* owner, VNPRhapProject* project, bool isModifiable = false, bool suppress = false)
        : VNPRhapModelElement(suppress, isModifiable), owner_(owner), project_(project) {}
    bool deleteFromOwner() override { return false; }
    // The model is reached through the project's back link without a null test, so a node needs a
    // project that outlives it.
    VNPTestModel* getOwningVNPTestModel() override { return project_->getItsVNPRhapProject_back(); }
    VNPRhapProject* getOwningVNPRhapProject() override { return project_; }
    VNPRhapPackage* getOwningVNPRhapPackage() override { return project_; }
    VNPRhapUnit* getOwningVNPRhapUnit() override { return project_; }
    // A null owner stands for the project, so a walk up the owners reaches the project in the end.
    VNPRhapModelElement* getOwner() override { return owner_ != nullptr ? owner_ : project_; }
    // Tests may mark an element as not valid.
    bool valid = true;

private:
    VNPRhapModelElement* owner_;
    VNPRhapProject* project_;
};

// Deletes a node by the deletion protocol.
void destroy(Node* node) {
    // The release must come before the delete: it runs while the node's overrides can still be
    // called, whereas calls made in the base destructor no longer reach Node.
    node->releaseOwnedElements();
    delete node;
}

// The model is declared first because the project takes its address, and for the same reason it is
// destroyed last. Nodes that are local to a test die before both.
class ElementRootTest : public ::testing::Test {
protected:
    VNPTestModel model;
    VNPRhapProject project{&model};
};

TEST_F(ElementRootTest, WhileModificationIsAllowedEveryElementChangesAndNothingIsRecorded) {
    Node a(nullptr, &project);
    ASSERT_TRUE(project.getModificationAllowed());
    EXPECT_TRUE(a.setName("a"));
    EXPECT_EQ(a.getName(), "a");
    EXPECT_FALSE(a.getIsModifiedLocally());
    EXPECT_FALSE(project.getIsModifiedContainer());
    EXPECT_TRUE(project.getModifiedLocallyFlags().empty());
}

TEST_F(ElementRootTest, AChangeOfAnElementThatMayNotChangeIsRefusedAfterReport11517) {
    Node a(nullptr, &project);
    a.setName("before");
    project.clearModificationAllowed();
    LogSink sink;
    try {
        a.setName("after");
        FAIL() << "no exception";
    } catch (const VNPADTNonModifiableMEIsModifiedException& e) {
        EXPECT_EQ(e.getElement(), &a);
        EXPECT_FALSE(e.getRaisedByFactory());
        // setName is refused in the marking step, setIsModifiedLocally, which is the function the
        // exception names. The marking comes before the write, so the name checked below is still
        // "before".
        EXPECT_EQ(e.getFunction(), "VNPADT::VNPRhapModelElement::setIsModifiedLocally");
    }
    EXPECT_EQ(a.getName(), "before");
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].function, "VNPADT::throwVNPADTNonModifiableMEIsModifiedException");
    EXPECT_NE(sink.reports()[0].text.find("(context VNPADT::throwVNPADTNonModifiableMEIsModifiedException, file "),
              std::string::npos);
    EXPECT_NE(sink.reports()[0].text.find("function VNPADT::VNPRhapModelElement::setIsModifiedLocally)."),
              std::string::npos);
    // Copying is refused before anything is copied.
    Node source(nullptr, &project, true);
    source.setName("source");
    EXPECT_THROW(a.copyPropertiesFrom(&source), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(a.getName(), "before");
}

TEST_F(ElementRootTest, AChangeIsRecordedOnceAndMarksTheContainersUpToTheProject) {
    // The owners form the chain project, a, b, c. Each node is modifiable, so its changes still go
    // through once the project's switch is off, and are then recorded.
    Node a(nullptr, &project, true), b(&a, &project, true), c(&b, &project, true);
    project.clearModificationAllowed();
    EXPECT_TRUE(c.setName("c"));
    EXPECT_TRUE(c.getIsModifiedLocally());
    EXPECT_FALSE(c.getIsModifiedContainer());
    EXPECT_TRUE(b.getIsModifiedContainer());
    EXPECT_TRUE(a.getIsModifiedContainer());
    EXPECT_TRUE(project.getIsModifiedContainer());
    // There is one local flag, for c, and three container flags, for b, a and the project.
    EXPECT_EQ(project.getModifiedLocallyFlags().size(), 1u);
    EXPECT_EQ(project.getModifiedContainerFlags().size(), 3u);
    EXPECT_TRUE(c.setDescription("again"));
    EXPECT_TRUE(b.setName("b"));
    // The second change to c adds nothing. Naming b adds its local flag, which makes two, while
    // its owners are already marked, so the containers stay at three. An element can thus be
    // changed itself and be a container of changes.
    EXPECT_EQ(project.getModifiedLocallyFlags().size(), 2u);
    EXPECT_EQ(project.getModifiedContainerFlags().size(), 3u);

    project.clearChangeLists();
    EXPECT_FALSE(c.getIsModifiedLocally());
    EXPECT_FALSE(b.getIsModifiedLocally());
    EXPECT_FALSE(a.getIsModifiedContainer());
    EXPECT_FALSE(project.getIsModifiedContainer());
    EXPECT_TRUE(project.getModifiedLocallyFlags().empty());
    EXPECT_TRUE(project.getModifiedContainerFlags().empty());
}

TEST_F(ElementRootTest, MarkingStopsAtAnOwnerThatSuppressesTracking) {
    // a suppresses tracking and stands between the project and b. The walk up from c marks b and
    // stops at a, so the project stays unmarked.
    Node a(nullptr, &project, true, true), b(&a, &project, true), c(&b, &project, true);
    Node quiet(nullptr, &project, true, true);
    project.clearModificationAllowed();
    c.setName("c");
    EXPECT_TRUE(b.getIsModifiedContainer());
    EXPECT_FALSE(a.getIsModifiedContainer());
    EXPECT_FALSE(project.getIsModifiedContainer());
    // A change of an element that suppresses tracking goes through without a record, so the one
    // local flag counted below is c's.
    quiet.setName("q");
    EXPECT_FALSE(quiet.getIsModifiedLocally());
    EXPECT_EQ(project.getModifiedLocallyFlags().size(), 1u);
}

TEST_F(ElementRootTest, TheGuidIndexFollowsSetGuid) {
    Node first(nullptr, &project), second(nullptr, &project), third(nullptr, &project);
    VNPGUIDIndex& index = model.getVNPRhapModelElement_map();
    EXPECT_TRUE(first.setGUID("G1"));
    EXPECT_TRUE(first.setGUID("G1"));
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(model.getElementByGUID("G1"), &first);
    EXPECT_EQ(model.getElementByGUID("G"), nullptr);
    EXPECT_EQ(model.getElementByGUID("G1 "), nullptr);

    // A second element with the same GUID takes the entry over.
    second.setGUID("G1");
    // The index has one entry per GUID and the last element to set it wins, so two elements with
    // the text "G1" still make one entry.
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(model.getElementByGUID("G1"), &second);
    // The first element still holds the text; changing it leaves the second's entry alone.
    first.setGUID("G2");
    EXPECT_EQ(model.getElementByGUID("G1"), &second);
    EXPECT_EQ(model.getElementByGUID("G2"), &first);

    third.setGUID("G3");
    std::vector<std::string> order;
    for (const VNPGUIDIndex::Entry& e : index)
        order.push_back(e.guid);
    EXPECT_EQ(order, (std::vector<std::string>{"G1", "G2", "G3"}));

    // Releasing an element removes only its own entry.
    auto* holder = new Node(nullptr, &project);
    holder->setGUID("G4");
    second.setGUID("G4"); // second holds G4's entry now, holder still has the text
    destroy(holder);
    EXPECT_EQ(model.getElementByGUID("G4"), &second);
    // "G1" is gone because its entry was second's own and was given up when second changed to
    // "G4".
    EXPECT_EQ(model.getElementByGUID("G1"), nullptr);
}

TEST_F(ElementRootTest, ReleaseDeletesOwnedAnnotationsAndForgetsTheElementsRecords) {
    auto* node = new Node(nullptr, &project, true);
    auto* comment = new VNPRhapComment(node);
    // The annotations are put into the lists by hand, without a factory; from then on the node
    // owns them and its release deletes them.
    node->getItsVNPRhapComment().push_back(comment);
    auto* tag = new VNPTag(node);
    node->getItsOwnedVNPTag().push_back(tag);
    auto* dependency = new VNPRhapDependency(node);
    node->getItsVNPRhapDependency().push_back(dependency);
    EXPECT_EQ(node->getItsDependentElement_back().front(), dependency);
    EXPECT_FALSE(node->deleteItsVNPRhapComment(nullptr));
    EXPECT_TRUE(node->deleteItsVNPRhapComment(comment));
    EXPECT_FALSE(node->deleteItsVNPRhapComment(comment));
    node->setGUID("N");
    project.clearModificationAllowed();
    node->setName("n");
    ASSERT_EQ(project.getModifiedLocallyFlags().size(), 1u);

    destroy(node); // the tag and the dependency go with it; the sanitizer build checks for leaks
    EXPECT_TRUE(project.getModifiedLocallyFlags().empty());
    EXPECT_EQ(project.getModifiedContainerFlags().size(), 1u); // the project's own mark stays
    EXPECT_EQ(model.getElementByGUID("N"), nullptr);
    project.clearChangeLists(); // touches no freed flag
}

TEST_F(ElementRootTest, FactoryProtocol) {
    Node owner(nullptr, &project);
    // Of the three callables given to runFactory the first checks the owner, the second makes the
    // element and the third links it. create fixes the check and leaves the link step empty, so
    // its callers differ only in how the element is made.
    auto create = [&](auto make) {
        return runFactory<Node>(
            "Test.cpp", 1, "VNPADT::CreateNode", [&] { requireModifiableOwner(&owner, "Test.cpp", 1, "VNPADT::CreateNode"); },
            make, [](Node*) {});
    };
    LogSink sink;
    std::unique_ptr<Node> made(create([&] { return new Node(&owner, &project); }));
    EXPECT_NE(made, nullptr);
    EXPECT_TRUE(sink.reports().empty());

    // An allocation failure reports 11503 under the factory's name.
    EXPECT_EQ(create([]() -> Node* { throw std::bad_alloc(); }), nullptr);
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "Not enough memory in VNPADT::CreateNode");

    // An owner that may not change: 11517, then the exception with the factory flag.
    project.clearModificationAllowed();
    sink.clear();
    try {
        // The owner check throws before the making step runs, so no node exists that would have to
        // be destroyed.
        create([&] { return new Node(&owner, &project); });
        FAIL() << "no exception";
    } catch (const VNPADTNonModifiableMEIsModifiedException& e) {
        EXPECT_TRUE(e.getRaisedByFactory());
        EXPECT_EQ(e.getElement(), &owner);
        EXPECT_EQ(e.getFunction(), "VNPADT::CreateNode");
    }
    EXPECT_EQ(sink.reports().size(), 1u);

    // A new element that may not be marked is destroyed before the exception passes (the sanitizer
    // build sees a leak otherwise).
    Node modifiableOwner(nullptr, &project, true);
    // The owner check is left empty and the owner is modifiable, but the new node is not, so the
    // refusal comes when the finished node is to be marked.
    EXPECT_THROW(runFactory<Node>(
                     "Test.cpp", 1, "VNPADT::CreateNode", [] {}, [&] { return new Node(&modifiableOwner, &project); },
                     [](Node*) {}),
                 VNPADTNonModifiableMEIsModifiedException);

    // Another exception after the element exists: destroyed, 11504, null.
    sink.clear();
    // This node is modifiable and passes the marking, so the failure comes from the link step. The
    // refusal above leaves runFactory as an exception, but a runtime_error ends there and becomes
    // a report and a null result.
    EXPECT_EQ(runFactory<Node>(
                  "Test.cpp", 1, "VNPADT::CreateNode", [] {}, [&] { return new Node(&modifiableOwner, &project, true); },
                  [](Node*) { throw std::runtime_error("link"); }),
              nullptr);
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "Unknown exception in VNPADT::CreateNode");
    EXPECT_TRUE(project.getModifiedLocallyFlags().empty()); // its flag left with it
}

TEST_F(ElementRootTest, UniqueNamesAvoidOwnedAnnotations) {
    Node node(nullptr, &project);
    auto* comment = new VNPRhapComment(&node);
    comment->setName("x");
    node.getItsVNPRhapComment().push_back(comment);
    auto* tag = new VNPTag(&node);
    tag->setName("x_0");
    node.getItsOwnedVNPTag().push_back(tag);
    // A free name comes back unchanged. "x" belongs to the comment and "x_0" to the tag, so the
    // first free suffix gives "x_1".
    EXPECT_EQ(node.makeUniqueName("y"), "y");
    EXPECT_EQ(node.makeUniqueName("x"), "x_1");
    EXPECT_TRUE(node.containsElementNamed("x_0"));
    EXPECT_FALSE(node.containsElementNamed("X"));
    // The node lies on the stack, so destroy cannot be used for it; this call deletes the
    // annotations that were made with new.
    node.releaseOwnedElements();
}

TEST_F(ElementRootTest, CastsAndChecksOfNull) {
    LogSink sink;
    // A cast that does not fit returns null and logs a report instead of throwing. Of the five
    // calls in this test the two failed casts and the null check report, which makes the three
    // entries below.
    EXPECT_EQ(vnp_cast<VNPClass>(static_cast<VNPRhapModelElement*>(nullptr)), nullptr);
    Node node(nullptr, &project);
    EXPECT_EQ(vnp_cast<VNPClass>(&node), nullptr);
    EXPECT_EQ(vnp_cast<Node>(static_cast<VNPRhapModelElement*>(&node)), &node);
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPRhapModelElement*>(nullptr)));
    EXPECT_TRUE(ConsistencyCheck(static_cast<VNPRhapModelElement*>(&node)));
    std::vector<LoggedReport> reports = sink.reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].text, "Unknown exception in VNPADT::vnp_cast<VNPRhapModelElement>");
    EXPECT_EQ(reports[1].text, "Unknown exception in VNPADT::vnp_cast<VNPRhapModelElement>");
    EXPECT_EQ(reports[2].text,
              "The parameter value NULL of type 'VNPADT::VNPRhapModelElement*' was passed to function "
              "'VNPADT::ConsistencyCheck'.");
}

TEST_F(ElementRootTest, ElementsSortByNameInEachMode) {
    // This vector keeps the nodes alive for the whole test, as named returns bare pointers. When
    // it grows it moves the unique_ptrs and not the nodes, so earlier pointers stay valid.
    std::vector<std::unique_ptr<Node>> nodes;
    auto named = [&](std::initializer_list<const char*> names) {
        std::vector<VNPRhapModelElement*> v;
        for (const char* n : names) {
            nodes.push_back(std::make_unique<Node>(nullptr, &project));
            nodes.back()->setName(n);
            v.push_back(nodes.back().get());
        }
        return v;
    };
    auto names = [](const auto& elements) {
        std::vector<std::string> result;
        for (const VNPRhapModelElement* e : elements)
            result.push_back(e->getName());
        return result;
    };
    using V = std::vector<std::string>;
    auto v = named({"b", "A", "a", "B"});
    // Mode 0 compares without case first and puts upper case before lower on a tie; plain
    // character order would give A, B, a, b.
    Sort_vector(v.begin(), v.end(), 0);
    EXPECT_EQ(names(v), (V{"A", "a", "B", "b"}));
    v = named({"sig_10", "sig_9", "sig_1"});
    // Mode 2 compares the number at the end as a number; as text, "sig_10" would come before
    // "sig_9".
    Sort_vector(v.begin(), v.end(), 2);
    EXPECT_EQ(names(v), (V{"sig_1", "sig_9", "sig_10"}));
    std::list<VNPRhapModelElement*> l;
    for (VNPRhapModelElement* e : named({"a.10.b", "a.9.z", "a.9.c"}))
        l.push_back(e);
    // Mode 3 compares the part between the dots as a number, so 9 comes before 10, and within a.9
    // the last part decides, c before z. A list has no random access iterators, so Sort_vector
    // must not depend on them.
    Sort_vector(l.begin(), l.end(), 3);
    EXPECT_EQ(names(l), (V{"a.9.c", "a.9.z", "a.10.b"}));
}

TEST_F(ElementRootTest, XmlWritesStereotypesInStoredOrSortedOrder) {
    resetXmlIds();
    Node node(nullptr, &project);
    node.setGUID("G");
    node.setName("n<1>");
    VNPRhapStereotype upper(&project), lower(&project);
    upper.setName("B");
    upper.setQualifiedRhapsodyName("P::B");
    lower.setName("a");
    lower.setQualifiedRhapsodyName("P::a");
    node.addItsVNPRhapStereotype(&upper);
    node.addItsVNPRhapStereotype(&lower);
    EXPECT_FALSE(node.addItsVNPRhapStereotype(&lower));

    auto stereotypeRefs = [&](bool sort) {
        xmlNodePtr xml = node.getXml(sort);
        EXPECT_NE(xml, nullptr);
        std::string text = xmlNodeToText(xml);
        xmlFreeNode(xml);
        return text;
    };
    const std::string head =
        "<VNPRhapModelElement guid=\"G\" name=\"n&lt;1&gt;\" qualifiedRhapsodyName=\"\" description=\"\" "
        "isComplete=\"false\" isModifiedLocally=\"false\" isModifiable=\"false\" isModifiedContainer=\"false\" "
        "invalidityKind=\"none\">\n"
        "  <VNPRhapModelElement_properties/>\n"
        "  <VNPRhapModelElement_itsVNPRhapComment/>\n"
        "  <VNPRhapModelElement_itsOwnedVNPTag/>\n"
        "  <VNPRhapModelElement_itsVNPRhapRequirement/>\n"
        "  <VNPRhapModelElement_itsVNPRhapControlledFile/>\n"
        "  <VNPRhapModelElement_itsVNPRhapDependency/>\n"
        "  <VNPRhapModelElement_itsReferencedElement_back/>\n"
        "  <VNPRhapModelElement_itsVNPUnsupportedModelElement/>\n"
        "  <VNPRhapModelElement_itsVNPRhapStereotype>\n";
    const std::string tail =
        "  </VNPRhapModelElement_itsVNPRhapStereotype>\n"
        "  <VNPRhapModelElement_itsDependentElement_back/>\n"
        "  <VNPRhapModelElement_itsVNPTag/>\n"
        "</VNPRhapModelElement>";
    // Ids are handed out at the first writing: after the reset the unsorted call writes B first,
    // so B gets _1 and a gets _2. The sorted call then shows the same ids in swapped places, so
    // the two comparisons below must keep their order.
    const std::string refB = "    <Ref stereotype_name=\"P::B\" id=\"_1\"/>\n";
    const std::string refA = "    <Ref stereotype_name=\"P::a\" id=\"_2\"/>\n";
    EXPECT_EQ(stereotypeRefs(false), head + refB + refA + tail);
    EXPECT_EQ(stereotypeRefs(true), head + refA + refB + tail);
    // The stored order is kept.
    EXPECT_EQ(node.getItsVNPRhapStereotype().front(), &upper);

    node.setInvalidityError(VNPRhapModelElement::TestSetElementInvalidReferenceTargetKind, "why");
    EXPECT_NE(stereotypeRefs(false).find("invalidityKind=\"TestSetElementInvalidReferenceTargetKind\" "
                                         "invalidityError=\"why\""),
              std::string::npos);
    LogSink sink;
    node.setInvalidityError(static_cast<VNPRhapModelElement::InvalidityKind>(10), "");
    // For a kind it cannot write getXml returns null and no partial tree, so a caller has to test
    // the result before using it.
    EXPECT_EQ(node.getXml(false), nullptr);
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "Unknown error reported by the XML library in VNPADT::VNPRhapModelElement::getXml");
    // upper and lower were declared after node and are destroyed before it, so the links to them
    // have to be taken away first. The removal also clears the back list.
    node.removeItsVNPRhapStereotype(&upper);
    node.removeItsVNPRhapStereotype(&lower);
    EXPECT_TRUE(upper.getItsVNPRhapStereotype_back().empty());
}

} // namespace
} // namespace VNPADT::testing
