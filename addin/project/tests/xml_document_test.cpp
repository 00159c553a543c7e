/*
 * Exercises the in-memory XML tree and its cursor: building, moving, path lookup, ids, saved
 * positions, removal and transfer between documents. The fixture builds one small tree and leaves
 * the cursor on r, so relative paths in the tests start there. Since calls act on the cursor's
 * node, the order of steps matters: a successful SelectPath or move changes what the next call
 * works on. Results are checked through At() for the cursor and through Dump(0) for the shape of a
 * subtree. The builder test starts from an empty document of its own instead.
 */
#include "QMXXmlClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// <r><x n="1">a</x><y n="2">b</y><x n="3" m="v w">c</x></r> with the cursor on r.
class Document : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc_.AddElement("r", true));
        Child("x", "1", "a");
        Child("y", "2", "b");
        Child("x", "3", "c");
        // The cursor is back on r, so the attribute is hung directly on the last x. It lands
        // behind the text "c", which gives that element an attribute that is not among its first
        // children.
        doc_.GetCurrentNode()->GetLastChild()->AppendChild(new QMXXmlNode(ATTRIBUTE));
        doc_.GetCurrentNode()->GetLastChild()->GetLastChild()->SetName("m");
        doc_.GetCurrentNode()->GetLastChild()->GetLastChild()->SetValue("v w");
    }
    // Passing true moves the cursor into the new element, so the attribute and the text land
    // there; Up() returns it to the parent for the next call. A failed ASSERT_TRUE leaves only
    // this helper, not the test that is running.
    void Child(const char* name, const char* n, const char* text) {
        ASSERT_TRUE(doc_.AddElement(name, true));
        doc_.AddAttribute("n", n);
        doc_.AddText(text);
        doc_.Up();
    }
    // The name and text of the cursor's element, or "@" and the value of an attribute, or "root".
    std::string At() const {
        const QMXXmlNode* n = doc_.GetCurrentNode();
        if (n->GetType() == ROOT) return "root";
        if (n->GetType() == ATTRIBUTE) return "@" + n->GetValue();
        // An element without a text of its own ends in the colon: r gives "r:", the first x gives
        // "x:a".
        return n->GetName() + ":" + doc_.GetText();
    }
    QMXXmlClass doc_;
};

TEST_F(Document, BuilderRefusesWhatTheCursorsKindDoesNotAllow) {
    QMXXmlClass doc;
    EXPECT_FALSE(doc.AddAttribute("a", "1"));  // at the root
    EXPECT_FALSE(doc.AddText("t"));
    EXPECT_FALSE(doc.AddComment("c"));
    EXPECT_TRUE(doc.AddProcessingInstruction("pi"));
    // With false the cursor stays at the root, so the next line really tries a second top-level
    // element.
    EXPECT_TRUE(doc.AddElement("top", false));
    EXPECT_FALSE(doc.AddElement("second", false));  // one top-level element only
    EXPECT_TRUE(doc.IsCurrentRoot());
    ASSERT_TRUE(doc.ToFirstChild(ELEMENT));
    EXPECT_TRUE(doc.AddTextElement("t", "", false));  // an empty text child too
    EXPECT_TRUE(doc.IsCurrentElement());
    EXPECT_TRUE(doc.SelectPath("t"));
    EXPECT_EQ(doc.GetCurrentNode()->GetFirstChild()->GetType(), TEXT);
    // The cursor is on t, so u goes below t; true then moves the cursor to u itself, not to its
    // text.
    EXPECT_TRUE(doc.AddTextElement("u", "inner", true));
    EXPECT_EQ(doc.GetCurrentNode()->GetName(), "u");
    ASSERT_TRUE(doc.ToFirstChild(TEXT));
    EXPECT_FALSE(doc.AddElement("no", false));
    EXPECT_FALSE(doc.SetCurrentName("no"));
    // A blank is put between the old value and the addition: "inner" and "more" become "inner
    // more".
    EXPECT_TRUE(doc.AppendToValue("more"));
    EXPECT_EQ(doc.GetCurrentNode()->GetValue(), "inner more");
    EXPECT_TRUE(doc.SetCurrentValue("set"));
    // Back on u, the rules turn round: an element can be renamed but takes no value, whereas its
    // text took a value but no name.
    doc.Up();
    EXPECT_FALSE(doc.SetCurrentValue("no"));
    EXPECT_FALSE(doc.AppendToValue("no"));
    EXPECT_TRUE(doc.SetCurrentName("renamed"));
    EXPECT_EQ(doc.GetText(), "set");
    EXPECT_TRUE(doc.AddComment("c"));
    EXPECT_TRUE(doc.AddProcessingInstruction("p"));
}

TEST_F(Document, NavigationMovesOnlyWhereThereIsANode) {
    EXPECT_TRUE(doc_.ToFirstChild());
    EXPECT_EQ(At(), "x:a");
    EXPECT_TRUE(doc_.ToFirstChild(ATTRIBUTE));
    EXPECT_EQ(At(), "@1");
    EXPECT_TRUE(doc_.ToNextSibling());  // attributes and texts are siblings too
    EXPECT_EQ(doc_.GetCurrentNode()->GetType(), TEXT);
    // A refused move leaves the cursor on the text; the step back to the attribute below depends
    // on that.
    EXPECT_FALSE(doc_.ToNextSibling());
    EXPECT_FALSE(doc_.ToFirstChild());
    EXPECT_TRUE(doc_.ToPrevSibling(ATTRIBUTE));
    EXPECT_FALSE(doc_.ToPrevSibling());
    EXPECT_TRUE(doc_.Up());
    EXPECT_TRUE(doc_.ToNextSibling(ELEMENT));
    EXPECT_EQ(At(), "y:b");
    EXPECT_TRUE(doc_.Up());
    EXPECT_TRUE(doc_.ToLastChild());
    EXPECT_EQ(At(), "x:c");
    EXPECT_TRUE(doc_.ToLastChild(ATTRIBUTE));
    EXPECT_EQ(At(), "@v w");
    EXPECT_TRUE(doc_.SelectPath("/"));
    EXPECT_FALSE(doc_.Up());
    EXPECT_FALSE(doc_.ToLastChild(TEXT));
}

TEST_F(Document, SelectPathTable) {
    struct Case {
        const char* path;
        const char* selects;  // null: nothing (the cursor stays on r)
    };
    // Indexes count from 0 among the elements the name matches: r holds x, y, x, so "x[1]" is the
    // third child, while "[1]" counts them all and finds y. An attribute condition without a
    // value, or with __NOCOMPARE__, asks only that the attribute exists.
    const Case cases[] = {
        {"", nullptr},
        {"   ", nullptr},
        {"/", "root"},
        {"  /r", "r:"},
        {"/r//x", "x:a"},  // an empty step is skipped
        {"x", "x:a"},
        {"x/", "x:a"},
        {"x[0]", "x:a"},
        {"x[1]", "x:c"},
        {"[1]", "y:b"},  // any name
        {"x[2]", nullptr},
        {"x[-1]", nullptr},
        {"x[one]", "x:a"},  // not a number: 0
        {"x[ 1]]", "x:c"},
        {"z", nullptr},
        {"x/@n", "@1"},
        {"x[1]/@m", "@v w"},
        {"@n", nullptr},
        {"x[@n]", "x:a"},
        {"x[@n=]", "x:a"},
        {"x[@n=__NOCOMPARE__]", "x:a"},
        {"x[@n=3]", "x:c"},
        {"x[@n =3]", "x:c"},  // blanks before "=" are dropped
        {"x[@n= 3]", nullptr},  // blanks after it belong to the value
        {"x[@m=v w]", "x:c"},
        {"x[@q]", nullptr},
        {"[@n=2]", "y:b"},
        {"y/x", nullptr},
    };
    for (const Case& c : cases) {
        // A case that matched has moved the cursor, so the start is set again with an absolute
        // path before each relative one.
        ASSERT_TRUE(doc_.SelectPath("/r"));
        const bool selected = doc_.SelectPath(c.path);
        EXPECT_EQ(selected, c.selects != nullptr) << c.path;
        if (selected) {
            EXPECT_EQ(At(), c.selects) << c.path;
        } else {
            // A path that fails halfway must also restore the cursor: "y/x" finds y, then no x in
            // it, and ends on r again.
            EXPECT_EQ(doc_.GetCurrentNode()->GetName(), "r") << c.path;
        }
    }
}

TEST_F(Document, QueriesPutTheCursorBack) {
    // Kept as a pointer so that the check below proves the very same node is current, not just one
    // with an equal name.
    const QMXXmlNode* r = doc_.GetCurrentNode();
    EXPECT_EQ(doc_.GetValue("x/@n"), "1");
    EXPECT_EQ(doc_.GetValue("y"), "b");
    EXPECT_EQ(doc_.GetValue("/"), "");
    EXPECT_EQ(doc_.GetValue("missing"), "");
    // The preset value shows that a failed query leaves the output string untouched.
    std::string out = "kept";
    EXPECT_FALSE(doc_.QueryValue("missing", out));
    EXPECT_FALSE(doc_.QueryValue("/", out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(doc_.QueryValue("x[1]/@m", out));
    EXPECT_EQ(out, "v w");
    EXPECT_EQ(doc_.GetCurrentNode(), r);

    // GetText: the texts each with a line feed, trailing white space of the whole removed.
    ASSERT_TRUE(doc_.SelectPath("y"));
    // y now holds "b", "  second  " and a text of white space. Joined with line feeds and trimmed
    // at the end, that gives "b\n  second": the blanks before "second" survive, those after it do
    // not.
    doc_.AddText("  second  ");
    doc_.AddText(" \t ");
    EXPECT_EQ(doc_.GetText(), "b\n  second");
    ASSERT_TRUE(doc_.SelectPath("@n"));
    EXPECT_EQ(doc_.GetText(), "");

    EXPECT_TRUE(QMXXmlClass::HasAttribute(r->GetFirstChild(), "n", "1"));
    EXPECT_TRUE(QMXXmlClass::HasAttribute(r->GetFirstChild(), "n", "__NOCOMPARE__"));
    EXPECT_FALSE(QMXXmlClass::HasAttribute(r->GetFirstChild(), "n", "2"));
    EXPECT_FALSE(QMXXmlClass::HasAttribute(nullptr, "n", "__NOCOMPARE__"));
}

TEST_F(Document, IdsAndPositionsNeverReachARemovedNode) {
    ASSERT_TRUE(doc_.SelectPath("y"));
    doc_.AddAttribute("id", "Y");
    ASSERT_TRUE(doc_.AddElement("inner", true));
    doc_.AddAttribute("id", "I");
    // Numbers start at 1. Position 1 is inner, while 2 and 3 below both stand for the second x.
    EXPECT_EQ(doc_.PushPosition(), 1u);
    // Registers inner under a second id that no attribute carries, so removal must also find
    // entries made this way.
    doc_.RegisterId("byhand", doc_.GetCurrentNode());
    ASSERT_TRUE(doc_.SelectPath("/r/x[1]"));
    doc_.AddAttribute("id", "X");
    EXPECT_EQ(doc_.PushPosition(), 2u);
    EXPECT_EQ(doc_.PushPosition(), 3u);

    EXPECT_TRUE(doc_.SelectById("I"));
    EXPECT_EQ(doc_.GetCurrentNode()->GetName(), "inner");
    // Restoring does not use a position up: number 2 is restored again after y has been removed.
    EXPECT_TRUE(doc_.RestorePosition(2));
    EXPECT_EQ(At(), "x:c");
    EXPECT_FALSE(doc_.RestorePosition(0));
    EXPECT_FALSE(doc_.RestorePosition(4));
    EXPECT_FALSE(doc_.SelectById("none"));

    // A later element with the same id takes the entry over.
    ASSERT_TRUE(doc_.SelectPath("/r/x"));
    doc_.AddAttribute("id", "X");
    ASSERT_TRUE(doc_.SelectById("X"));
    EXPECT_EQ(At(), "x:a");

    // Destroying y takes the entries of y and of everything below it.
    ASSERT_TRUE(doc_.SelectPath("/r/y"));
    ASSERT_TRUE(doc_.RemoveCurrent(true));
    EXPECT_EQ(doc_.GetCurrentNode()->GetName(), "r");
    EXPECT_FALSE(doc_.SelectById("Y"));
    EXPECT_FALSE(doc_.SelectById("I"));
    EXPECT_FALSE(doc_.SelectById("byhand"));
    EXPECT_FALSE(doc_.RestorePosition(1));
    EXPECT_TRUE(doc_.RestorePosition(2));
    EXPECT_TRUE(doc_.SelectById("X"));

    // So does clearing the children of r, while r's own position stays.
    ASSERT_TRUE(doc_.SelectPath("/r"));
    EXPECT_EQ(doc_.PushPosition(), 4u);
    // Positions 2 and 3 point at the second x, which goes here; position 4 is r itself and remains
    // valid.
    EXPECT_TRUE(doc_.RemoveChildElements());
    EXPECT_FALSE(doc_.SelectById("X"));
    EXPECT_FALSE(doc_.RestorePosition(2));
    EXPECT_FALSE(doc_.RestorePosition(3));
    EXPECT_TRUE(doc_.RestorePosition(4));
    EXPECT_EQ(doc_.PushPosition(), 5u);  // numbers are never reused
}

TEST_F(Document, RemovalKeepsAttributesAndHandsOutUndeletedNodes) {
    ASSERT_TRUE(doc_.SelectPath("x[1]"));
    doc_.AddComment("c");
    doc_.AddAttribute("late", "1");
    // Despite the name, the text and the comment go as well; the attributes stay in their order,
    // even those added after the text.
    EXPECT_TRUE(doc_.RemoveChildElements());
    EXPECT_EQ(doc_.GetCurrentNode()->Dump(0), "[ELEMENT] x\n\t[ATTRIBUTE] n = 3\n\t[ATTRIBUTE] m = v w\n\t[ATTRIBUTE] late = 1\n");

    doc_.AddAttribute("id", "K");
    // The pointer has to be fetched before the removal, while the node is still current. With
    // false the node is unlinked but not deleted, so the caller owns it and the unique_ptr frees
    // it.
    QMXXmlNode* taken = doc_.GetCurrentNode();
    ASSERT_TRUE(doc_.RemoveCurrent(false));
    std::unique_ptr<QMXXmlNode> owned(taken);
    EXPECT_EQ(taken->GetParent(), nullptr);
    EXPECT_FALSE(doc_.SelectById("K"));
    EXPECT_EQ(doc_.GetRoot()->Dump(0),
              "[ROOT]\n\t[ELEMENT] r\n\t\t[ELEMENT] x\n\t\t\t[ATTRIBUTE] n = 1\n\t\t\t[TEXT] a\n"
              "\t\t[ELEMENT] y\n\t\t\t[ATTRIBUTE] n = 2\n\t\t\t[TEXT] b\n");
    ASSERT_TRUE(doc_.SelectPath("/"));
    EXPECT_FALSE(doc_.RemoveCurrent(true));
}

TEST_F(Document, CopyingMovingDetachingAndCloning) {
    ASSERT_TRUE(doc_.SelectPath("y"));
    doc_.AddAttribute("id", "Y");
    doc_.Up();
    const std::string before = doc_.GetRoot()->Dump(0);

    // A copy goes under the other document's element only; its ids are not registered there.
    QMXXmlClass other;
    EXPECT_FALSE(doc_.CopyCurrentTo(other));  // the other cursor is its root
    other.AddElement("holder", true);
    EXPECT_TRUE(doc_.CopyCurrentTo(other));
    EXPECT_EQ(other.GetRoot()->GetFirstChild()->GetFirstChild()->Dump(0), doc_.GetCurrentNode()->Dump(0));
    EXPECT_FALSE(other.SelectById("Y"));

    std::unique_ptr<QMXXmlClass> fresh = doc_.CopyCurrentToNewDocument();
    EXPECT_TRUE(fresh->IsCurrentRoot());
    // The new document's root does not hold the copy directly: an element with an empty name
    // stands between them.
    const QMXXmlNode* holder = fresh->GetRoot()->GetFirstChild();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetType(), ELEMENT);
    EXPECT_EQ(holder->GetName(), "");
    EXPECT_EQ(holder->GetFirstChild()->Dump(0), doc_.GetCurrentNode()->Dump(0));
    EXPECT_EQ(doc_.GetRoot()->Dump(0), before);

    // CloneNode returns a node the caller must delete. Its flag means shallow: false copies the
    // whole subtree, true the node without its children.
    std::unique_ptr<QMXXmlNode> deep(QMXXmlClass::CloneNode(doc_.GetCurrentNode(), false));
    EXPECT_EQ(deep->Dump(0), doc_.GetCurrentNode()->Dump(0));
    std::unique_ptr<QMXXmlNode> shallow(QMXXmlClass::CloneNode(doc_.GetCurrentNode(), true));
    EXPECT_EQ(shallow->Dump(0), "[ELEMENT] r\n");

    // Moving: refused onto a text, then every child in order; the ids stay behind.
    QMXXmlClass target;
    target.AddElement("t", true);
    target.AddText("x");
    target.ToFirstChild();
    EXPECT_FALSE(doc_.MoveChildrenTo(target));
    target.Up();
    ASSERT_TRUE(doc_.SelectPath("/r"));
    // Cutting off r's own line leaves the lines of its children, indented by one tab. They sit one
    // level below the dumped node in both later comparisons too, so the string can be reused
    // unchanged.
    const std::string children = doc_.GetCurrentNode()->Dump(0).substr(std::string("[ELEMENT] r\n").size());
    EXPECT_TRUE(doc_.MoveChildrenTo(target));
    EXPECT_FALSE(doc_.GetCurrentNode()->HasChildren());
    // Moved children are appended behind what the target already holds, here the text "x".
    EXPECT_EQ(target.GetCurrentNode()->Dump(0), "[ELEMENT] t\n\t[TEXT] x\n" + children);
    EXPECT_FALSE(doc_.SelectById("Y"));
    EXPECT_FALSE(target.SelectById("Y"));
    EXPECT_TRUE(doc_.MoveChildrenTo(doc_));  // onto itself: nothing moves

    // Detaching hands the children to a new document's root.
    std::unique_ptr<QMXXmlClass> detached = target.DetachChildren();
    EXPECT_FALSE(target.GetCurrentNode()->HasChildren());
    EXPECT_EQ(detached->GetRoot()->Dump(0), "[ROOT]\n\t[TEXT] x\n" + children);
}

}  // namespace
