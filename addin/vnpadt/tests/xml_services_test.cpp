// XML ids, attribute setters, coverage-kind and stereotype texts, navigation-path and range texts,
// and writing a tree to a file.
#include "VNPLogSink.h"
#include "VNPXml.h"
#include "VNPXmlText.h"
#include "qmx_temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace VNPADT::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that a comparison sees the exact bytes, line ends included. A file that
// cannot be opened gives an empty string, because the iterator of an unopened stream starts at its
// end.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The numbering is state shared by the whole process and keyed by address, so the test resets it
// first: ids requested by an earlier test would otherwise shift the expected numbers.
TEST(XmlIds, NumberedInOrderOfFirstRequestAndRestartedByReset) {
    resetXmlIds();
    int a = 0, b = 0, c = 0;
    const char* idA = getXmlId(&a);
    EXPECT_STREQ(idA, "_1");
    EXPECT_EQ(getXmlId(&a), idA); // the same text, not just the same value
    EXPECT_STREQ(getXmlId(&b), "_2");
    resetXmlIds();
    EXPECT_STREQ(getXmlId(&c), "_1");
    EXPECT_STREQ(idA, "_1"); // texts handed out before stay valid
    // The reset also forgot which object had which id. Here &c has already taken _1, so &a, once
    // _1 itself, is now the second request and gets _2.
    EXPECT_STREQ(getXmlId(&a), "_2");
}

TEST(XmlAttributes, ValuesAsTextAndNullValuesRefused) {
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("N"));
    // The cast turns 0xFF into -1, and the setter writes a char as its signed decimal number, not
    // as a character.
    EXPECT_TRUE(setXmlAttributeChar(node, "c", static_cast<std::int8_t>(0xFF)));
    EXPECT_TRUE(setXmlAttributeInt(node, "i", -42));
    // The largest 32-bit unsigned value would come out as -1 if it passed through a signed
    // conversion.
    EXPECT_TRUE(setXmlAttributeUnsigned(node, "u", 4294967295u));
    EXPECT_TRUE(setXmlAttributeBool(node, "b", false));
    std::string text = "x\xE9";
    EXPECT_TRUE(setXmlAttributeString(node, "s", &text)); // converted to UTF-8, written as a reference
    EXPECT_TRUE(setXmlAttributeEnum(node, "e", "ak_none"));
    // Setting i a second time replaces the value in place: in the expected text i still stands
    // between c and u.
    EXPECT_TRUE(setXmlAttributeCString(node, "i", "replaced"));
    // A refused null must also leave no empty attribute behind, which the full text below shows by
    // having no ns, ne or nc.
    EXPECT_FALSE(setXmlAttributeString(node, "ns", nullptr));
    EXPECT_FALSE(setXmlAttributeEnum(node, "ne", nullptr));
    EXPECT_FALSE(setXmlAttributeCString(node, "nc", nullptr));
    EXPECT_EQ(xmlNodeToText(node), "<N c=\"-1\" i=\"replaced\" u=\"4294967295\" b=\"false\" s=\"x&#xE9;\" e=\"ak_none\"/>");
    // The node was never linked to a document or a parent, so nothing else would free it.
    xmlFreeNode(node);
}

TEST(XmlTexts, CoverageKindsAndStereotypeNames) {
    const char* texts[] = {"SUT flat", "SUT hierarchical", "TestContext flat", "TestContext hierarchical"};
    // The position in the array is the numeric kind, so the loop pins the numbering as well as the
    // texts, in both directions.
    for (std::int32_t kind = 0; kind < 4; ++kind) {
        EXPECT_STREQ(coverageKindToText(kind), texts[kind]);
        EXPECT_EQ(textToCoverageKind(texts[kind]), kind);
    }
    // Created only after the valid conversions, so the two reports counted below belong to the two
    // failing ones.
    LogSink sink;
    EXPECT_EQ(coverageKindToText(4), nullptr);
    // An unknown text gives 4, one past the last valid kind 3. Callers have to check for that
    // value, as the return type has no other sign of failure.
    EXPECT_EQ(textToCoverageKind("sut_flat"), 4);
    ASSERT_EQ(sink.reports().size(), 2u);
    EXPECT_EQ(sink.reports()[0].text, "An enumeration value could not be converted to a string in VNPADT::coverageKindToText");
    EXPECT_EQ(sink.reports()[1].text, "A string could not be converted to an enumeration value in VNPADT::textToCoverageKind");

    // Spot checks pin the order of the name table: an entry inserted or removed in the middle
    // would shift the later ones. Valid indices run from 0 to 199, and one step outside either end
    // gives null.
    EXPECT_STREQ(getPredefinedStereotypeName(0), "accessedVariable");
    EXPECT_STREQ(getPredefinedStereotypeName(71), "greyboxinstancereplacement");
    EXPECT_STREQ(getPredefinedStereotypeName(75), "greyboxreplacement");
    EXPECT_STREQ(getPredefinedStereotypeName(157), "TestLink");
    EXPECT_STREQ(getPredefinedStereotypeName(187), "Varies");
    EXPECT_STREQ(getPredefinedStereotypeName(199), "TestCounter");
    EXPECT_EQ(getPredefinedStereotypeName(-1), nullptr);
    EXPECT_EQ(getPredefinedStereotypeName(200), nullptr);
}

TEST(XmlTexts, NavigationPathsAndTrimming) {
    // The first step carries an index and is printed with brackets; the second has an empty
    // VNPIndex and is printed as the bare name.
    VNPNavigationPath path = {VNPNavigationStep("itsPart", VNPIndex(2)), VNPNavigationStep("itsPort", VNPIndex())};
    EXPECT_EQ(navigationPathToString(path), "itsPart[2].itsPort");
    EXPECT_EQ(navigationPathToString({}), "");
    VNPNavigationPath otherIndex = {VNPNavigationStep("itsPart", VNPIndex(7)), VNPNavigationStep("itsPort", VNPIndex())};
    VNPNavigationPath shorter = {VNPNavigationStep("itsPart", VNPIndex(2))};
    EXPECT_TRUE(isSameNavigationPath(path, otherIndex)); // indices are not compared
    EXPECT_FALSE(isSameNavigationPath(path, shorter));
    EXPECT_FALSE(isSameNavigationPath({}, shorter));
    EXPECT_TRUE(isSameNavigationPath({}, {}));
    // Form feed counts as whitespace but vertical tab does not. From the right, the newline and
    // the blank are removed, then trimming stops at \v, which stays in the result.
    EXPECT_EQ(trimWhitespace(" \t\r\n\fa b\v \n"), "a b\v");
    EXPECT_EQ(trimWhitespace(" \t "), "");
}

TEST(XmlTexts, RangeOperatorAndItsSides) {
    struct Case {
        std::string text;
        bool found;
        std::size_t position;
        std::string lower, upper;
    };
    // Positions count from 0 and name the first dot of the operator. Dots inside quotes are
    // skipped, and an escaped quote does not end the quoted part: in the fourth case the dots at 5
    // and 6 are still text and the operator is at 9. The sides are not symmetrical: an empty lower
    // side is accepted, an empty or blank upper side is not.
    const Case cases[] = {
        {"[ 1 .. 5 ]", true, 4, "1", "5"},
        {"[1..5]", true, 2, "1", "5"},
        {"[\"a..b\"..\"c\"]", true, 7, "\"a..b\"", "\"c\""},
        {"[\"a\\\"..b\"..z]", true, 9, "\"a\\\"..b\"", "z"},
        {"[..5]", true, 1, "", "5"},
        {"[1..]", false, 0, "", ""},
        {"[1...]", false, 0, "", ""},
        {"[ 1.. \t]", false, 0, "", ""},
        {"1..5", false, 0, "", ""},
        {"[ ]", false, 0, "", ""},
        {"[]", false, 0, "", ""},
        {"[", false, 0, "", ""},
        {"[15]", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t position = 0;
        // ASSERT ends the whole test at the first wrong case, and the trace above names its text.
        // For texts without an operator the position is not compared, so the zeros in the table
        // carry no meaning.
        ASSERT_EQ(findRangeOperator(c.text, position), c.found);
        if (c.found) {
            EXPECT_EQ(position, c.position);
            EXPECT_EQ(getRangeLowerText(c.text, position), c.lower);
            EXPECT_EQ(getRangeUpperText(c.text, position), c.upper);
        }
    }
}

// Gives each test its own temporary folder and a two-level tree. The tree has no document, so each
// test frees the root itself.
class WriteXmlTest : public ::testing::Test {
protected:
    static xmlNodePtr smallTree() {
        xmlNodePtr root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPTestModel"));
        setXmlAttributeCString(root, "id", "_1");
        xmlNodePtr child = xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>("Child"), nullptr);
        // The byte 0xFC is ü in Latin-1 and brings a character outside ASCII into the written
        // file.
        setXmlAttributeCString(child, "name", "M\xFC" "ller");
        return root;
    }
    // Must stay declared before dir_: members are initialised in declaration order, and dir_ asks
    // folder_ for its path.
    QMXTempFolder folder_{"vnpadt_xml"};
    fs::path dir_ = folder_.path();
};

TEST_F(WriteXmlTest, WritesTheGoldenBytesAndLeavesTheTreeToTheCaller) {
    xmlNodePtr root = smallTree();
    std::string before = xmlNodeToText(root);
    fs::path target = dir_ / "model.xml";
    ASSERT_TRUE(WriteXml(root, target.c_str()));
    EXPECT_EQ(readFile(target), readFile(fs::path(QMX_TEST_DATA) / "write_xml_small.xml"));
    EXPECT_EQ(xmlNodeToText(root), before);
    // A root still linked to a document would show that WriteXml had kept hold of the tree it was
    // lent.
    EXPECT_EQ(root->doc, nullptr);
    // Written again over the old file.
    ASSERT_TRUE(WriteXml(root, target.c_str()));
    // One entry means that the second save replaced the file and that neither save left a helper
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    xmlFreeNode(root);
}

TEST_F(WriteXmlTest, AMissingFolderIsReportedAndTheOldFileStays) {
    xmlNodePtr root = smallTree();
    std::string before = xmlNodeToText(root);
    LogSink sink;
    EXPECT_FALSE(WriteXml(root, (dir_ / "missing" / "model.xml").c_str()));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "File could not be opened in VNPADT::WriteXml");
    EXPECT_EQ(xmlNodeToText(root), before);

    // A save that cannot replace the target keeps the old content: the target is a folder here.
    fs::create_directories(dir_ / "taken.xml" / "inside");
    // The inner folder serves as the content to protect: finding it afterwards shows that the
    // failed save did not clear the target first.
    EXPECT_FALSE(WriteXml(root, (dir_ / "taken.xml").c_str()));
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.xml" / "inside"));
    xmlFreeNode(root);
}

} // namespace
} // namespace VNPADT::testing
