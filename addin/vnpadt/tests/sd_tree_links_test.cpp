// The links of an expanded interaction-occurrence tree when the things it names go: a lifeline, a
// diagram location, a test component class, an occurrence, a whole referenced diagram, a node or a
// class record deleted after the expansion leave no pointer to freed memory behind (the tree and
// the instance are written and deleted afterwards, which AddressSanitizer watches). Also: the
// expansion drops lifelines cached on the locations it resolves, and a node moves between
// occurrences with one entry in each list.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Top: a message to itsA, then occurrence X of Sub. Sub: messages to itsA and itsB, then
// occurrence Y of Leaf. Leaf: a message to itsA. So node X holds node Y, and A's record collects
// tree locations of the top, of X and of Y.
struct ExpandedTree {
    TestModelBuilder builder;
    VNPRhapPackage* package = builder.addPackage(builder.project(), "P");
    VNPTestContext* context = builder.addTestContext(package, "Ctx");
    VNPTestComponentClass* a = builder.addTestComponentClass(package, "A");
    VNPTestComponentClass* b = builder.addTestComponentClass(package, "B");
    VNPSUTClass* sut = builder.addSUTClass(package, "S");
    VNPInstance* itsA = builder.addPart(context, "itsA", a);
    VNPInstance* itsB = builder.addPart(context, "itsB", b);
    VNPInstance* itsS = builder.addPart(context, "itsS", sut);
    VNPTestCase* testCase = builder.addTestCase(context, "TC");
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);
    VNPSDInstance* instance = CreateVNPSDInstance(behavior);
    VNPSD* top = diagram("Top");
    VNPSD* sub = diagram("Sub");
    VNPSD* leaf = diagram("Leaf");
    VNPSDMessage* t1 = message(top, itsS, itsA);
    VNPSDInteractionOccurrence* x = occurrence(top, sub);
    VNPSDMessage* s1 = message(sub, itsS, itsA);
    VNPSDMessage* s2 = message(sub, itsS, itsB);
    VNPSDInteractionOccurrence* y = occurrence(sub, leaf);
    VNPSDMessage* l1 = message(leaf, itsS, itsA);

    ExpandedTree() {
        instance->setItsVNPSD(top);
        EXPECT_EQ(instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(nullptr, nullptr), nullptr);
        EXPECT_EQ(instance->getItsVNPSDInteractionOccurrenceTreeNode().size(), 1u);
        EXPECT_EQ(treeLocations().size(), 4u);
        builder.model()->setWriteLifelines(true);
    }

    VNPSD* diagram(const std::string& name) {
        VNPSD* sd = CreateVNPSD(package, false);
        sd->setName(name);
        return sd;
    }
    static VNPSDLocation* on(VNPSD* sd, VNPInstance* part) {
        VNPSDInstLine* line = nullptr;
        for (VNPSDInstLine* existing : sd->getItsVNPSDInstLine())
            if (existing->getName() == "Ctx." + part->getName())
                line = existing;
        if (line == nullptr) {
            line = CreateVNPSDInstLine(sd);
            line->setName("Ctx." + part->getName());
            line->setItsVNPClass(part->getItsVNPClass());
        }
        VNPSDLocation* location = CreateVNPSDLocation(sd);
        location->setItsVNPSDInstLine(line);
        return location;
    }
    static VNPSDMessage* message(VNPSD* sd, VNPInstance* from, VNPInstance* to) {
        VNPSDMessage* result = CreateVNPSDMessage(sd);
        result->setItsVNPSDLocationFrom(on(sd, from));
        result->setItsVNPSDLocationTo(on(sd, to));
        return result;
    }
    static VNPSDInteractionOccurrence* occurrence(VNPSD* sd, VNPSD* referenced) {
        VNPSDInteractionOccurrence* result = CreateVNPSDInteractionOccurrence(sd);
        result->setItsReferencedSD(referenced);
        result->setItsVNPSDLocationBegin(CreateVNPSDLocation(sd));
        return result;
    }

    std::vector<VNPLocationInIOTN*> treeLocations() const {
        std::vector<VNPLocationInIOTN*> all;
        for (VNPLifeline* lifeline : instance->getItsVNPLifeline())
            all.insert(all.end(), lifeline->getItsVNPLocationInIOTN().begin(), lifeline->getItsVNPLocationInIOTN().end());
        return all;
    }
    VNPLifeline* lifelineOf(VNPSDMessage* m) const {
        return instance->resolveGBSUTObserverInstance(m->getItsVNPSDLocationTo(), false);
    }
    static std::string written(xmlNodePtr node) {
        std::string text = node != nullptr ? xmlNodeToText(node) : std::string("(null)");
        xmlFreeNode(node);
        return text;
    }
    static void writeNode(VNPSDInteractionOccurrenceTreeNode* node, std::string& text) {
        text += written(node->getXml(true));
        for (VNPSDInteractionOccurrenceTreeNode* child : node->getItsChildVNPSDInteractionOccurrenceTreeNode())
            writeNode(child, text);
    }
    // Writes the instance with its lifelines and tree locations, every node and every record.
    std::string writeAll() const {
        std::string text = written(instance->getXml(true));
        for (VNPSDInteractionOccurrenceTreeNode* node : instance->getItsVNPSDInteractionOccurrenceTreeNode())
            writeNode(node, text);
        for (VNPLocationOfTestComponentClassInIOTN* record : instance->getItsVNPLocationOfTestComponentClassInIOTN())
            text += written(record->getXml(true));
        return text;
    }
};

TEST(SDTreeLinksTest, WhatTheTreeNamesCanBeDeletedAfterTheExpansion) {
    // Every case deletes one thing in a fresh model; the tree is then written, and the instance is
    // deleted, after which the model keeps no tree location or record.
    using T = ExpandedTree;
    const struct {
        const char* what;
        std::function<void(T&)> remove;
        std::function<void(T&)> expect;
        bool subGone = false;
        bool classAGone = false;
    } cases[] = {
        {"the lifeline of itsA",
         [](T& t) { ASSERT_TRUE(t.instance->deleteItsVNPLifeline(t.lifelineOf(t.t1))); },
         [](T& t) {
             // Only the tree location of itsB's message is left, in node X.
             ASSERT_EQ(t.treeLocations().size(), 1u);
             EXPECT_TRUE(t.instance->getItsVNPLocationInIOTN().empty());
             VNPSDInteractionOccurrenceTreeNode* nodeX = t.instance->getItsVNPSDInteractionOccurrenceTreeNode()[0];
             EXPECT_EQ(nodeX->getItsVNPLocationInIOTN().size(), 1u);
             EXPECT_TRUE(nodeX->getItsChildVNPSDInteractionOccurrenceTreeNode()[0]->getItsVNPLocationInIOTN().empty());
             EXPECT_TRUE(t.t1->getItsVNPSDLocationTo()->getItsVNPLocationInIOTN().empty());
             EXPECT_TRUE(t.instance->findVNPLocationOfTestComponentClassInIOTN(t.a)->getItsVNPLocationInIOTN().empty());
         }},
        {"the receiving location of the top message",
         [](T& t) { ASSERT_TRUE(t.top->deleteItsVNPSDLocation(t.t1->getItsVNPSDLocationTo())); },
         [](T& t) {
             ASSERT_EQ(t.instance->getItsVNPLocationInIOTN().size(), 1u);
             EXPECT_EQ(t.instance->getItsVNPLocationInIOTN().front()->getItsVNPSDLocation(), nullptr);
         }},
        {"the test component class A",
         [](T& t) {
             t.itsA->setItsVNPClass(nullptr);
             ASSERT_TRUE(t.a->deleteFromOwner());
         },
         [](T& t) {
             EXPECT_EQ(t.instance->getItsVNPLocationOfTestComponentClassInIOTN()[0]->getItsVNPTestComponentClass(),
                       nullptr);
         },
         false, true},
        {"occurrence X",
         [](T& t) { ASSERT_TRUE(t.top->deleteItsVNPSDInteractionOccurrence(t.x)); },
         [](T& t) {
             EXPECT_EQ(t.instance->getItsVNPSDInteractionOccurrenceTreeNode()[0]->getItsVNPSDInteractionOccurrence(),
                       nullptr);
         }},
        {"the referenced diagram Sub, with occurrence Y and its locations",
         [](T& t) { ASSERT_TRUE(t.package->deleteItsVNPSD(t.sub)); },
         [](T& t) {
             VNPSDInteractionOccurrenceTreeNode* nodeX = t.instance->getItsVNPSDInteractionOccurrenceTreeNode()[0];
             EXPECT_EQ(nodeX->getItsChildVNPSDInteractionOccurrenceTreeNode()[0]->getItsVNPSDInteractionOccurrence(),
                       nullptr);
             for (VNPLocationInIOTN* location : nodeX->getItsVNPLocationInIOTN())
                 EXPECT_EQ(location->getItsVNPSDLocation(), nullptr);
             EXPECT_EQ(t.x->getItsReferencedSD(), nullptr);
         },
         true, false},
        {"node X with node Y below it",
         [](T& t) {
             ASSERT_TRUE(t.instance->getItsVNPSDInteractionOccurrenceTreeNode()[0]->deleteFromOwner());
         },
         [](T& t) {
             EXPECT_TRUE(t.x->getItsVNPSDInteractionOccurrenceTreeNode().empty());
             EXPECT_TRUE(t.y->getItsVNPSDInteractionOccurrenceTreeNode().empty());
             for (VNPLocationInIOTN* location : t.treeLocations())
                 EXPECT_EQ(location->getItsVNPSDInteractionOccurrenceTreeNode(), nullptr);
         }},
        {"the record of A",
         [](T& t) {
             ASSERT_TRUE(t.instance->deleteItsVNPLocationOfTestComponentClassInIOTN(
                 t.instance->findVNPLocationOfTestComponentClassInIOTN(t.a)));
         },
         [](T& t) {
             EXPECT_TRUE(t.a->getItsVNPLocationOfTestComponentClassInIOTN().empty());
             EXPECT_EQ(t.instance->getItsVNPLocationInIOTN().front()->getItsVNPLocationOfTestComponentClassInIOTN(),
                       nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        T t;
        c.remove(t);
        c.expect(t);
        EXPECT_EQ(t.writeAll().find("(null)"), std::string::npos);
        ASSERT_TRUE(t.behavior->deleteItsVNPSDInstance(t.instance));
        for (VNPSD* sd : {t.top, t.sub, t.leaf}) {
            if (sd == t.sub && c.subGone)
                continue;
            for (VNPSDLocation* location : sd->getItsVNPSDLocation())
                EXPECT_TRUE(location->getItsVNPLocationInIOTN().empty());
        }
        EXPECT_TRUE(t.b->getItsVNPLocationOfTestComponentClassInIOTN().empty());
        if (!c.classAGone) {
            EXPECT_TRUE(t.a->getItsVNPLocationOfTestComponentClassInIOTN().empty());
        }
    }
}

// The expansion resolves the lifelines of message ends without the cache: a lifeline cached on a
// location before is dropped, at both ends, in every diagram the expansion enters.
TEST(SDTreeLinksTest, TheExpansionDropsCachedLifelines) {
    ExpandedTree t;
    VNPSDInstance* instance = t.instance;
    VNPTestComponentClass* a = t.a;
    VNPSDInstance* second = CreateVNPSDInstance(t.behavior);
    second->setItsVNPSD(t.top);
    std::vector<VNPSDLocation*> ends;
    for (VNPSDMessage* m : {t.t1, t.s1, t.s2, t.l1}) {
        ends.push_back(m->getItsVNPSDLocationFrom());
        ends.push_back(m->getItsVNPSDLocationTo());
    }
    for (VNPSDLocation* end : ends) {
        // The first instance's lifelines stand in as the cached answers.
        instance->resolveGBSUTObserverInstance(end, true);
        ASSERT_NE(end->getCachedVNPLifeline(), nullptr);
    }
    ASSERT_EQ(second->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(nullptr, nullptr), nullptr);
    for (VNPSDLocation* end : ends)
        EXPECT_EQ(end->getCachedVNPLifeline(), nullptr);
    // The second tree's locations sit on the second instance's lifelines.
    for (VNPSDMessage* m : {t.t1, t.s1, t.s2, t.l1}) {
        std::list<VNPLocationInIOTN*> mine = m->getItsVNPSDLocationTo()->getItsVNPLocationInIOTNOfSDInstance(second);
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine.front()->getItsVNPLifeline()->getItsVNPSDInstance(), second);
        EXPECT_EQ(m->getItsVNPSDLocationTo()->getItsVNPLocationInIOTNOfSDInstance(instance).size(), 1u);
    }
    // Each class has one record per instance, and the class lists both.
    EXPECT_EQ(a->getItsVNPLocationOfTestComponentClassInIOTN().size(), 2u);
    std::unique_ptr<std::list<VNPLocationOfTestComponentClassInIOTN*>> ofSecond(a->getLocationsInVNPSDInstance(second));
    ASSERT_EQ(ofSecond->size(), 1u);
    EXPECT_EQ(ofSecond->front()->getItsVNPSDInstance(), second);
    EXPECT_EQ(ofSecond->front()->getItsVNPLocationInIOTNOfSDInstance(second).size(), 3u);
    EXPECT_TRUE(ofSecond->front()->getItsVNPLocationInIOTNOfSDInstance(instance).empty());
}

// A node that names another occurrence leaves the first one's list and joins the second's once.
TEST(SDTreeLinksTest, ANodeMovesBetweenOccurrences) {
    ExpandedTree t;
    VNPSDInteractionOccurrence* x = t.x;
    VNPSDInteractionOccurrence* y = t.y;
    VNPSDInteractionOccurrenceTreeNode* nodeX = t.instance->getItsVNPSDInteractionOccurrenceTreeNode()[0];
    EXPECT_TRUE(nodeX->setItsVNPSDInteractionOccurrence(y));
    EXPECT_TRUE(x->getItsVNPSDInteractionOccurrenceTreeNode().empty());
    EXPECT_EQ(y->getItsVNPSDInteractionOccurrenceTreeNode().size(), 2u);
    EXPECT_EQ(y->getItsVNPSDInteractionOccurrenceTreeNode().back(), nodeX);
    EXPECT_TRUE(nodeX->setItsVNPSDInteractionOccurrence(y));
    EXPECT_EQ(y->getItsVNPSDInteractionOccurrenceTreeNode().size(), 2u);
    EXPECT_TRUE(nodeX->setItsVNPSDInteractionOccurrence(x));
    EXPECT_EQ(x->getItsVNPSDInteractionOccurrenceTreeNode(), std::list{nodeX});
    EXPECT_EQ(y->getItsVNPSDInteractionOccurrenceTreeNode().size(), 1u);
    EXPECT_TRUE(t.top->deleteItsVNPSDInteractionOccurrence(x));
    EXPECT_EQ(nodeX->getItsVNPSDInteractionOccurrence(), nullptr);
    EXPECT_TRUE(nodeX->setItsVNPSDInteractionOccurrence(y));
    EXPECT_EQ(y->getItsVNPSDInteractionOccurrenceTreeNode().size(), 2u);
}

} // namespace
} // namespace VNPADT::testing

namespace VNPADT::testing {
namespace {

// The expansion gives occurrences without ids the ids that createUniqueRefId would give one after
// the other: the smallest "ref_" number that no occurrence of the diagram uses, at any depth, where
// only the exact text counts ("ref_01" does not take 1); an abstraction gets its id in its own
// diagram.
TEST(SDTreeLinksTest, AssignedIdsAreTheSmallestFreeOnesOfEachDiagram) {
    ExpandedTree t;
    VNPSD* top = t.diagram("Ids");
    VNPSD* other = t.diagram("Other");
    VNPSD* sub = t.diagram("Empty");
    VNPSDOperand* operand = CreateVNPSDOperand(CreateVNPSDOperator(top));
    VNPSDOperand* deep = CreateVNPSDOperand(CreateVNPSDOperator(operand));
    CreateVNPSDInteractionOccurrence(top)->setRefId("ref_0");
    CreateVNPSDInteractionOccurrence(top)->setRefId("ref_2");
    CreateVNPSDInteractionOccurrence(top)->setRefId("ref_01");
    CreateVNPSDInteractionOccurrence(operand)->setRefId("ref_x");
    CreateVNPSDInteractionOccurrence(deep)->setRefId("ref_3");
    CreateVNPSDInteractionOccurrence(other)->setRefId("ref_0");
    auto unnamed = [&](VNPSDInteractionOccurrence* occurrence) {
        occurrence->setItsReferencedSD(sub);
        occurrence->setItsVNPSDLocationBegin(CreateVNPSDLocation(top));
        return occurrence;
    };
    VNPSDInteractionOccurrence* first = unnamed(CreateVNPSDInteractionOccurrence(top));
    VNPSDInteractionOccurrence* inOperand = unnamed(CreateVNPSDInteractionOccurrence(operand));
    VNPSDInteractionOccurrence* deeper = unnamed(CreateVNPSDInteractionOccurrence(deep));
    VNPSDInteractionOccurrence* concrete = unnamed(CreateVNPSDInteractionOccurrence(top));
    VNPSDInteractionOccurrence* abstraction = CreateVNPSDInteractionOccurrence(other);
    concrete->setItsAutosarAbstraction(abstraction);
    VNPSDInteractionOccurrence* last = unnamed(CreateVNPSDInteractionOccurrence(top));

    VNPSDInstance* instance = CreateVNPSDInstance(t.behavior);
    bool assigned = false;
    EXPECT_EQ(instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(&assigned, top), nullptr);
    EXPECT_TRUE(assigned);
    EXPECT_EQ(first->getRefId(), "ref_1");
    EXPECT_EQ(inOperand->getRefId(), "ref_4");
    EXPECT_EQ(deeper->getRefId(), "ref_5");
    EXPECT_TRUE(concrete->getRefId().empty());
    EXPECT_EQ(abstraction->getRefId(), "ref_1");
    EXPECT_EQ(last->getRefId(), "ref_6");
    EXPECT_EQ(CreateVNPSDInteractionOccurrence(deep)->createUniqueRefId(), "ref_7");
    std::vector<std::string> paths;
    for (VNPSDInteractionOccurrenceTreeNode* node : instance->getItsVNPSDInteractionOccurrenceTreeNode())
        paths.push_back(node->getPath().substr(0, node->getPath().find('"')));
    EXPECT_EQ(paths, (std::vector<std::string>{"ref_1", "ref_4", "ref_5", "ref_1", "ref_6"}));
}

} // namespace
} // namespace VNPADT::testing
