/*
 * Exercises the QMXXmlNode tree: which kinds accept children, how siblings stay linked, and how
 * searches, copies and dumps walk the nodes. The tests build small trees from heap nodes and never
 * delete a linked node themselves; a successful append or insert leaves it to the parent, so a
 * test owns only the top of a tree, on the stack or in a unique_ptr. Nodes offered in calls that
 * must be refused live on the stack instead.
 */
#include "QMXXmlNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The caller gets a bare pointer and has to link the node into a tree, because nothing else here
// frees it.
QMXXmlNode* Named(QMXXmlNodeType type, const std::string& name, const std::string& value = "") {
    auto* n = new QMXXmlNode(type);
    n->SetName(name);
    n->SetValue(value);
    return n;
}

// The element a with an attribute x = 1 and a text t.
std::unique_ptr<QMXXmlNode> SmallElement() {
    auto a = std::make_unique<QMXXmlNode>(ELEMENT);
    a->SetName("a");
    a->AppendChild(Named(ATTRIBUTE, "x", "1"));
    a->AppendChild(Named(TEXT, "", "t"));
    return a;
}

// The children of a node walked forwards and, as a check of the back links, backwards.
std::vector<const QMXXmlNode*> Children(const QMXXmlNode& parent) {
    std::vector<const QMXXmlNode*> forward;
    for (const QMXXmlNode* c = parent.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        EXPECT_EQ(c->GetParent(), &parent);
        forward.push_back(c);
    }
    std::vector<const QMXXmlNode*> backward;
    for (const QMXXmlNode* c = parent.GetLastChild(); c != nullptr; c = c->GetPreviousSibling()) {
        // Inserting at the front undoes the reversed walk: visiting d, c, b, a, z builds z, a, b,
        // c, d, which compares directly with the forward list.
        backward.insert(backward.begin(), c);
    }
    EXPECT_EQ(forward, backward);
    return forward;
}

TEST(XmlNode, ConstructionGivesAnUnlinkedNodeOfItsKind) {
    QMXXmlNode plain;
    EXPECT_EQ(plain.GetType(), TEXT);
    QMXXmlNode element(ELEMENT);
    EXPECT_EQ(element.GetType(), ELEMENT);
    for (const QMXXmlNode* n : {&plain, &element}) {
        EXPECT_TRUE(n->GetName().empty());
        EXPECT_TRUE(n->GetValue().empty());
        EXPECT_EQ(n->GetParent(), nullptr);
        EXPECT_FALSE(n->HasChildren());
        EXPECT_FALSE(n->HasNextSibling());
        EXPECT_FALSE(n->HasPreviousSibling());
    }
}

TEST(XmlNode, OnlyRootsAndElementsTakeChildren) {
    for (QMXXmlNodeType type : {ATTRIBUTE, TEXT, COMMENT, PROCESSING_INSTRUCTION}) {
        QMXXmlNode parent(type);
        // The child is a stack object, so a refused append must not keep it as something to free
        // later.
        QMXXmlNode child(ELEMENT);
        EXPECT_FALSE(parent.AppendChild(&child)) << type;
        EXPECT_FALSE(parent.HasChildren());
        EXPECT_EQ(child.GetParent(), nullptr);
    }
    QMXXmlNode root(ROOT);
    QMXXmlNode* only = Named(ELEMENT, "e");
    EXPECT_TRUE(root.AppendChild(only));
    EXPECT_EQ(root.GetFirstChild(), only);
    EXPECT_EQ(root.GetLastChild(), only);
    EXPECT_FALSE(only->HasNextSibling());
    EXPECT_FALSE(only->HasPreviousSibling());
}

TEST(XmlNode, InsertingKeepsTheListLinkedBothWays) {
    QMXXmlNode parent(ELEMENT);
    QMXXmlNode* a = Named(ELEMENT, "a");
    QMXXmlNode* c = Named(ELEMENT, "c");
    parent.AppendChild(a);
    parent.AppendChild(c);
    // The list grows from a, c to a, b, c, then a, b, c, d, then z, a, b, c, d, so the three
    // insertions cover the middle and both ends, where the parent's own first and last pointers
    // must move too.
    QMXXmlNode* b = Named(ELEMENT, "b");
    EXPECT_TRUE(a->InsertAfter(b));  // between two siblings
    QMXXmlNode* d = Named(ELEMENT, "d");
    EXPECT_TRUE(c->InsertAfter(d));  // after the last child
    QMXXmlNode* z = Named(ELEMENT, "z");
    EXPECT_TRUE(a->InsertBefore(z));  // before the first child
    const std::vector<const QMXXmlNode*> expected{z, a, b, c, d};
    EXPECT_EQ(Children(parent), expected);
    EXPECT_EQ(parent.GetLastChild(), d);
    EXPECT_EQ(parent.GetFirstChild(), z);

    QMXXmlNode root(ROOT);
    QMXXmlNode loose(ELEMENT);
    QMXXmlNode other(ELEMENT);
    EXPECT_FALSE(root.InsertAfter(&other));
    EXPECT_FALSE(root.InsertBefore(&other));
    EXPECT_FALSE(loose.InsertAfter(&other));  // no parent to link into
    EXPECT_EQ(other.GetParent(), nullptr);
}

TEST(XmlNode, SearchesByKindSkipOtherKinds) {
    QMXXmlNode parent(ELEMENT);
    QMXXmlNode* text = Named(TEXT, "", "t");
    QMXXmlNode* attr = Named(ATTRIBUTE, "x", "1");
    QMXXmlNode* e1 = Named(ELEMENT, "e1");
    QMXXmlNode* comment = Named(COMMENT, "", "c");
    QMXXmlNode* e2 = Named(ELEMENT, "e2");
    // The order matters: a comment separates the two elements, so looking only at the adjacent
    // sibling would fail, and the text comes first, so FindLastChild(TEXT) has to walk back over
    // the four others.
    for (QMXXmlNode* n : {text, attr, e1, comment, e2}) parent.AppendChild(n);

    EXPECT_EQ(parent.FindFirstChild(ATTRIBUTE), attr);
    EXPECT_EQ(parent.FindFirstChild(ELEMENT), e1);
    EXPECT_EQ(parent.FindLastChild(ELEMENT), e2);
    EXPECT_EQ(parent.FindLastChild(TEXT), text);
    EXPECT_EQ(parent.FindFirstChild(PROCESSING_INSTRUCTION), nullptr);
    EXPECT_EQ(e1->FindNextSibling(ELEMENT), e2);
    EXPECT_EQ(e2->FindNextSibling(ELEMENT), nullptr);  // the last child
    EXPECT_EQ(e2->FindPreviousSibling(ELEMENT), e1);
    EXPECT_EQ(e1->FindPreviousSibling(ELEMENT), nullptr);  // never itself
    EXPECT_EQ(e2->FindPreviousSibling(TEXT), text);
}

TEST(XmlNode, CopiesAreDeepUnlessAskedOtherwise) {
    std::unique_ptr<QMXXmlNode> a = SmallElement();
    QMXXmlNode* inner = Named(ELEMENT, "b");
    inner->AppendChild(Named(TEXT, "", "deep"));
    a->AppendChild(inner);
    QMXXmlNode parent(ROOT);
    // release() hands the element over to the root on the stack; source stays valid as long as
    // parent does.
    parent.AppendChild(a.release());
    const QMXXmlNode& source = *parent.GetFirstChild();

    QMXXmlNode copy(source, false);
    EXPECT_EQ(copy.GetParent(), nullptr);
    // Equal dumps show that kinds, names, values and order agree at each depth, including the text
    // inside b.
    EXPECT_EQ(copy.Dump(0), source.Dump(0));
    for (const QMXXmlNode* c : Children(copy)) EXPECT_EQ(c->GetParent(), &copy);
    EXPECT_NE(copy.GetFirstChild(), source.GetFirstChild());

    QMXXmlNode shallow(source, true);
    EXPECT_EQ(shallow.GetName(), "a");
    EXPECT_FALSE(shallow.HasChildren());
}

TEST(XmlNode, DumpWritesOneLineANodeIndentedByDepth) {
    // An empty name or value is left out together with the " = ": the attribute prints x = 1, the
    // text only t, the element only a.
    EXPECT_EQ(SmallElement()->Dump(0), "[ELEMENT] a\n\t[ATTRIBUTE] x = 1\n\t[TEXT] t\n");
    QMXXmlNode root(ROOT);
    root.AppendChild(SmallElement().release());
    root.AppendChild(Named(COMMENT, "", "c"));
    root.AppendChild(Named(PROCESSING_INSTRUCTION, "", "p"));
    // The argument is the starting depth: with 1 the root gets one tab, its children two and the
    // children of a three.
    EXPECT_EQ(root.Dump(1),
              "\t[ROOT]\n\t\t[ELEMENT] a\n\t\t\t[ATTRIBUTE] x = 1\n\t\t\t[TEXT] t\n"
              "\t\t[COMMENT] c\n\t\t[PROCESSING_INSTRUCTION] p\n");
}

TEST(XmlNode, DeepTreesAreCopiedAndDeletedWithoutRecursion) {
    // Far deeper than a recursive walk could go on a thread's stack.
    auto top = std::make_unique<QMXXmlNode>(ELEMENT);
    QMXXmlNode* at = top.get();
    for (int i = 0; i < 100000; ++i) {
        QMXXmlNode* child = Named(ELEMENT, "d");
        // The attribute goes in first, so the depth count below has to skip it on the way down to
        // the nested element.
        at->AppendChild(Named(ATTRIBUTE, "i", "1"));
        at->AppendChild(child);
        at = child;
    }
    auto copy = std::make_unique<QMXXmlNode>(*top, false);
    int depth = 0;
    for (const QMXXmlNode* n = copy.get(); n != nullptr; n = n->FindFirstChild(ELEMENT)) ++depth;
    // The top element plus the 100000 nested ones.
    EXPECT_EQ(depth, 100001);
    // The copy goes first; nodes shared with the source would be touched again when top is freed.
    copy.reset();
    top.reset();
}

}  // namespace
