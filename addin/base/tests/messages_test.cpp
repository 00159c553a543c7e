/*
 * Checks how message texts are found by number and filled in. LoadMessage looks up a text and puts
 * its arguments in the placeholders, while LoadResourceString returns the text alone. A localized
 * table can be laid over the built-in English one, and it stays for the whole process until it is
 * cleared.
 */
#include "QMXMessages.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

const std::string kLocalized = std::string(QMX_TEST_DATA) + "/localized.txt";

TEST(LoadMessage, FillsTheGeneralPlaceholder) {
    EXPECT_EQ(LoadMessage(25027, "", "", "", "/p/x.txt"), "File '/p/x.txt' could not be opened for reading.");
    EXPECT_EQ(LoadMessage(25025), "File '' could not be opened for writing.");
    // %EC is not filled here; it stays in the text for the caller to replace with the error code.
    EXPECT_EQ(LoadMessage(25020, "", "", "", "d"), "Could not delete folder 'd'. Error code is: '%EC'.\n");
}

TEST(LoadMessage, LabelsComeBackUnchanged) {
    const char* labels[] = {"UNKNOWN", "INFORMATION", "WARNING", "ERROR", "LOW", "MEDIUM", "HIGH",
                            "USER", "INTERNAL", "TIME", "MSG", "SEVERITY", "CRITICALITY", "MODULE",
                            "FUNCTION", "LINE", "FILE", "VISIBILITY", "ID"};
    for (int id = 19501; id <= 19519; ++id) {
        // The array follows the numbering, so 19504 is labels[3], "ERROR".
        EXPECT_EQ(LoadMessage(id, "a", "b", "c", "d", "e", "f"), labels[id - 19501]) << id;
        EXPECT_EQ(LoadResourceString(id), labels[id - 19501]) << id;
    }
}

TEST(LoadMessage, MissingIdGivesEmptyText) {
    EXPECT_EQ(LoadMessage(4711, "a", "b", "c", "d", "e", "f"), "");
    EXPECT_EQ(LoadResourceString(4711), "");
}

class Localized : public ::testing::Test {
protected:
    // Later tests expect English texts, so the overlay must not outlive its test, even a failed
    // one.
    void TearDown() override { ClearLocalizedStringTable(); }
};

TEST_F(Localized, OverlayTakesPrecedenceAndFallsBackToEnglish) {
    ASSERT_TRUE(LoadLocalizedStringTable(kLocalized));
    EXPECT_EQ(LoadMessage(25027, "", "", "", "x"), "Datei x nicht lesbar.");  // CRLF line
    EXPECT_EQ(LoadResourceString(19504), "FEHLER");
    EXPECT_EQ(LoadResourceString(19503), "WARNING");  // not in the overlay
    // The expected text has a backslash and the letter n after A, but a real line feed after B and
    // a real tab after C.
    EXPECT_EQ(LoadResourceString(90002), "A\\nB\nC\tD");
    EXPECT_EQ(LoadResourceString(0), "");  // lines without an id are skipped

    EXPECT_FALSE(LoadLocalizedStringTable(kLocalized + ".missing"));
    EXPECT_EQ(LoadResourceString(19504), "FEHLER");  // the loaded table stays
    ClearLocalizedStringTable();
    EXPECT_EQ(LoadResourceString(19504), "ERROR");
}

TEST_F(Localized, PlaceholdersAreFilledInTheirOrder) {
    ASSERT_TRUE(LoadLocalizedStringTable(kLocalized));  // 90001: "%ETC und %ETC: %FOO"
    EXPECT_EQ(LoadMessage(90001, "", "", "", "e", "f"), "e und e: f");
    // A later placeholder inside an argument is filled, an earlier one is not.
    EXPECT_EQ(LoadMessage(90001, "T", "", "", "[%FOO %TESTCASENAME]", "f"),
              "[f %TESTCASENAME] und [f %TESTCASENAME]: f");
    EXPECT_EQ(LoadMessage(90001), " und : ");
}

TEST(LocalTimeText, LongDateAndTime) {
    const std::string text = GetLocalTimeText();
    EXPECT_LE(text.size(), 127u);
    // The time keeps moving, so the test checks the shape of the text and not its value.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"([A-Z][a-z]+day, [A-Z][a-z]+ \d{1,2}, \d{4} \d\d:\d\d:\d\d)")))
        << text;
}

}  // namespace
