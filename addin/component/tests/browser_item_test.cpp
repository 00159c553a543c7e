// Texts of the tree items of project objects and statement lines.
#include "QMXBrowserItem.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"

#include <gtest/gtest.h>

namespace {

TEST(BrowserItem, ItemsOfProjectObjects) {
    QMXComponent component("Comp", "P::A", "/QMX_Comp0/.");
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
    // The first two counts are taken over as they are. The third shown value is none of the six
    // inputs; the inputs 3, 4 and 5 move up one place behind it, and the last input, 6, is not
    // shown itself.
    const std::int64_t shown[6] = {10, 20, 11, 3, 4, 5};
    EXPECT_TRUE(std::equal(std::begin(shown), std::end(shown), c.goalCounts));

    QMXConfiguration configuration("Conf", "/x");
    QMXBrowserItem k(&configuration);
    EXPECT_EQ(k.kind, QMXBrowserItem::kConfiguration);
    EXPECT_EQ(k.label, "Conf");
    EXPECT_EQ(k.itemKey, "QMX_CONFIGURATION_Conf");
    EXPECT_EQ(k.image, 2);

    QMXTestCase testCase;
    // Only the leading "~" is dropped for the sort key, the inner one stays, and the name keeps
    // both. The image comes from BMP_NUM, unlike the fixed 1 and 2 above.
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
    // A line holds number, file and statement, then after "||" the element it belongs to, and
    // after the next "||" the rest, which is kept whole ("r||s"). A State names its class by the
    // last part of the path, so "Drive::Motor" gives Motor; an Operation uses the path after the
    // file name without its leading "::". With no such path the file name is shown, cut at "/" or
    // "\".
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
        // A statement counts as one in the third place and as nothing elsewhere.
        const std::int64_t counts[6] = {0, 0, 1, 0, 0, 0};
        EXPECT_TRUE(std::equal(std::begin(counts), std::end(counts), item.goalCounts));
    }
    QMXBrowserItem item{std::string("12|f.cpp|x = 1;||State|C|s")};
    // The key is "zzzz", the line number, "_" and the statement. In a plain text comparison the
    // prefix places statements behind most ordinary names.
    EXPECT_EQ(item.sortKey, "zzzz12_x = 1;");
    // The label is the info text with its line breaks taken out; the two blanks that began each
    // line remain as separators.
    EXPECT_EQ(item.label, "Statement  x = 1; in Line 12  of Class C");
}

}  // namespace
