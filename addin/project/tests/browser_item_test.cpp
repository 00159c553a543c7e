// Texts of the tree items of project objects and statement lines.
#include "QMXBrowserItem.h"
#include "fake_component.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"

#include <gtest/gtest.h>

namespace {

// Checks how a tree item is filled from the thing it stands for, and how two items are ordered.
// The constructor's argument, a project object, a statement line or nothing, decides the item's
// kind and texts. The sort callbacks compare such fields, so the last test sets them by hand
// instead of building items from real sources. The callbacks receive item addresses as integers,
// so an item has to stay alive while it is compared.
TEST(BrowserItem, ItemsOfProjectObjects) {
    FakeComponent component("Comp", "P::A", "/QMX_Comp0/.");
    const std::uint64_t counts[6] = {10, 20, 3, 4, 5, 6};
    std::copy(std::begin(counts), std::end(counts), component.goalStatistics);
    QMXBrowserItem c(&component);
    EXPECT_EQ(c.kind, QMXBrowserItem::kComponent);
    EXPECT_EQ(c.object, &component);
    EXPECT_EQ(c.label, "Comp using P::A");
    EXPECT_EQ(c.sortKey, "Comp");
    EXPECT_EQ(c.name, "Comp");
    EXPECT_EQ(c.itemKey, "QMX_COMPONENT_Comp");
    EXPECT_EQ(c.image, 1);
    // Not a plain copy of goalStatistics. The third count is the sum of the last two statistics, 5
    // + 6 = 11, and 3, 4 and 5 follow it one place later; 6 shows up only inside the sum.
    const std::int64_t shown[6] = {10, 20, 11, 3, 4, 5};
    EXPECT_TRUE(std::equal(std::begin(shown), std::end(shown), c.goalCounts));

    QMXConfiguration configuration("Conf", "/x");
    QMXBrowserItem k(&configuration);
    EXPECT_EQ(k.kind, QMXBrowserItem::kConfiguration);
    EXPECT_EQ(k.label, "Conf");
    EXPECT_EQ(k.itemKey, "QMX_CONFIGURATION_Conf");
    EXPECT_EQ(k.image, 2);

    QMXTestCase testCase;
    // Only the leading '~' is cut, and only for the sort key: "~Motor~x" sorts as "Motor~x", while
    // the name keeps both marks.
    testCase.BROWSER_NAME = "~Motor~x";
    testCase.BMP_NUM = 14;
    QMXBrowserItem t(&testCase);
    EXPECT_EQ(t.kind, QMXBrowserItem::kTestCase);
    EXPECT_EQ(t.label, "");
    EXPECT_EQ(t.sortKey, "Motor~x");
    EXPECT_EQ(t.name, "~Motor~x");
    EXPECT_EQ(t.image, 14);
    EXPECT_EQ(t.itemKey, "");

    QMXBrowserItem empty;
    EXPECT_EQ(empty.kind, QMXBrowserItem::kEmpty);
    EXPECT_EQ(empty.object, nullptr);
}

TEST(BrowserItem, ItemsOfStatementLines) {
    struct Case {
        const char* line;
        const char* info;
        const char* rest;
    };
    // A line splits at "||": line number, path and text come first, then the owner, then the rest,
    // which may contain "||" itself and stays whole ("r||s"). Owners lose everything through their
    // first "::", so "Drive::Motor" gives "Motor" and "::Motor::run" gives "Motor::run". Without
    // such an owner the file name is shown, also when the path uses backslashes.
    const Case cases[] = {
        {"12|src/Motor.cpp|x = 1;||State|Drive::Motor|sc:ROOT:on||r",
         "Statement\n  x = 1; in Line 12\n  of Class Motor", "r"},
        {"12|src/Motor.cpp|x = 1;||Operation|Motor.cpp|::Motor::run||r||s",
         "Statement\n  x = 1; in Line 12\n  of Class Motor::run", "r||s"},
        {"7|gen/sub/free.cpp|y();||Operation|free.cpp|", "Statement\n  y(); in Line 7\n  of File free.cpp",
         ""},
        {"7|C:\\gen\\free.cpp|y();||", "Statement\n  y(); in Line 7\n  of File free.cpp", ""},
    };
    for (const Case& c : cases) {
        QMXBrowserItem item{std::string(c.line)};
        SCOPED_TRACE(c.line);
        EXPECT_EQ(item.kind, QMXBrowserItem::kStatement);
        EXPECT_EQ(item.infoText, c.info);
        EXPECT_EQ(item.label.find('\n'), std::string::npos);
        EXPECT_EQ(item.statementRest, c.rest);
        EXPECT_EQ(item.name, "Statement");
        EXPECT_EQ(item.image, 28);
        EXPECT_EQ(item.object, nullptr);
        // The third place is the statement total, so the item counts as one statement with nothing
        // covered.
        const std::int64_t counts[6] = {0, 0, 1, 0, 0, 0};
        EXPECT_TRUE(std::equal(std::begin(counts), std::end(counts), item.goalCounts));
    }
    QMXBrowserItem item{std::string("12|f.cpp|x = 1;||State|C|s")};
    EXPECT_EQ(item.sortKey, "zzzz12_x = 1;");
    // The label is the info text with its line breaks taken out; the double blanks are what is
    // left of the indentation.
    EXPECT_EQ(item.label, "Statement  x = 1; in Line 12  of Class C");
}

// Both sort callbacks over a table of pairs: the sign each answers for (a, b), and the opposite
// sign for (b, a).
TEST(BrowserItem, SortCallbacks) {
    QMXTestCase stateGoal, codeGoal, codeLower, transitionGoal;
    stateGoal.TYPE = "State";
    codeGoal.TYPE = "Code";
    codeLower.TYPE = "CodeCoverage";
    transitionGoal.TYPE = "transition";
    QMXConfiguration configuration("Conf", "/x");
    // The label is the same for each item, so it cannot settle a comparison; the sign has to come
    // from the other fields.
    auto item = [](int kind, const char* sortKey, int state = 0, QMXAbstractCC* object = nullptr) {
        QMXBrowserItem i;
        i.kind = kind;
        i.sortKey = sortKey;
        i.label = "same label";
        i.solveState = state;
        i.object = object;
        return i;
    };
    using B = QMXBrowserItem;
    struct Case {
        const char* what;
        B a, b;
        int byKind, byState;
    };
    // The state order ignores kind: in the first row it puts "a" before "z" although the kinds say
    // otherwise. A higher solveState goes first (3 before 2, 1 before 0), then items with an
    // object, then TYPE with the Code group last, and the sort key counts only after that. So
    // "CodeCoverage" lands behind "transition", although c sorts before t.
    const Case cases[] = {
        {"kind first, then sort key", item(B::kTestCase, "z"), item(B::kInstance, "a"), -1, 1},
        {"sort key ignores case", item(B::kContext, "alpha"), item(B::kContext, "BETA"), -1, -1},
        {"equal without regard to case", item(B::kContext, "Motor"), item(B::kContext, "motor"), 0, 0},
        {"text order: line 10 before 9", item(B::kStatement, "zzzz10_x"), item(B::kStatement, "zzzz9_x"), -1, -1},
        {"Global Functions first", item(B::kContext, "0"), item(B::kContext, "Alarm"), -1, -1},
        {"solved before partly, partly before not", item(B::kContext, "b", 3), item(B::kContext, "a", 2), 1, -1},
        {"not solved before none", item(B::kContext, "b", 1), item(B::kContext, "a", 0), 1, -1},
        {"an object before none", item(B::kTestCase, "b", 1, &stateGoal), item(B::kTestCase, "a", 1), 1, -1},
        {"Code after the others", item(B::kTestCase, "b", 1, &stateGoal), item(B::kTestCase, "a", 1, &codeGoal), 1, -1},
        {"any TYPE beginning with Code", item(B::kTestCase, "a", 1, &transitionGoal),
         item(B::kTestCase, "a", 1, &codeLower), 0, -1},
        {"then TYPE without regard to case", item(B::kTestCase, "z", 1, &stateGoal),
         item(B::kTestCase, "a", 1, &transitionGoal), 1, -1},
        {"a configuration has no TYPE", item(B::kTestCase, "z", 1, &configuration),
         item(B::kTestCase, "a", 1, &stateGoal), 1, -1},
    };
    // The table fixes the sign of an answer, not its size.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    auto word = [](const B& i) { return reinterpret_cast<std::uintptr_t>(&i); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sign(CompareByKindAndName(word(c.a), word(c.b))), c.byKind);
        // Swapping the arguments has to flip the sign and keep 0 at 0; a sort needs this
        // consistency to give a dependable order.
        EXPECT_EQ(sign(CompareByKindAndName(word(c.b), word(c.a))), -c.byKind);
        EXPECT_EQ(sign(CompareBySolveState(word(c.a), word(c.b))), c.byState);
        EXPECT_EQ(sign(CompareBySolveState(word(c.b), word(c.a))), -c.byState);
        EXPECT_EQ(CompareBrowserItemsByKind(word(c.a), word(c.b)), CompareByKindAndName(word(c.a), word(c.b)));
        EXPECT_EQ(CompareBrowserItemsByState(word(c.a), word(c.b)), CompareBySolveState(word(c.a), word(c.b)));
    }
    const B one = item(B::kContext, "a");
    // Address 0 stands for no item and compares as equal, here on the left for one callback and on
    // the right for the other.
    EXPECT_EQ(CompareByKindAndName(0, word(one)), 0);
    EXPECT_EQ(CompareBySolveState(word(one), 0), 0);
}

}  // namespace
