/*
 * Pins down the text, path, naming, letter-case and clock helpers, largely through tables of
 * inputs and expected results. The ANSI code page is state shared by the tests: those that switch
 * to Latin-1 switch back at their end, because the first test asserts the Windows-1252 default and
 * others convert with it. Conversions to ANSI return whether the text could be held and leave the
 * output string untouched when it could not. The clock is likewise replaceable, but a scope guard
 * puts it back.
 */
#include "win_clock.h"
#include "win_codepage.h"
#include "win_naming.h"
#include "win_path.h"
#include "win_text.h"

#include <gtest/gtest.h>

namespace qmxwin {
namespace {

TEST(CodePage, Windows1252ByDefaultAndLatin1OnRequest) {
    ASSERT_EQ(ansi_code_page(), kCodePageWindows1252);
    // The euro sign and the right single quote live in 0x80..0x9F in Windows-1252 only.
    EXPECT_EQ(ansi_to_utf16("A\x80\x92\xA7"), (std::u16string{u'A', u'\u20AC', u'\u2019', u'\u00A7'}));
    // One ANSI byte can grow to three in UTF-8: 0x80 is U+20AC and gives E2 82 AC, while 0xE9 is
    // U+00E9 and gives C3 A9.
    EXPECT_EQ(ansi_to_utf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
    // Windows-1252 assigns no character to 0x81, so it maps to the code point of the same value,
    // U+0081, instead of failing.
    EXPECT_EQ(ansi_to_utf8("\x81"), "\xC2\x81");
    EXPECT_EQ(ansi_to_utf8(nullptr), "");
    EXPECT_FALSE(set_ansi_code_page(65001));
    ASSERT_TRUE(set_ansi_code_page(kCodePageLatin1));
    EXPECT_EQ(ansi_to_utf16("\x80"), std::u16string(1, u'\u0080'));
    ASSERT_TRUE(set_ansi_code_page(kCodePageWindows1252));
}

TEST(CodePage, FromUtf8OnlyWhatTheCodePageHolds) {
    std::string out = "unchanged";
    struct Case {
        const char* utf8;
        bool held;
        const char* ansi;
    };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"\xE2\x82\xAC\xC3\xA9\xC2\x81", true, "\x80\xE9\x81"},  // euro, e acute, unassigned 0x81
        {"\xCE\xA9", false, ""},                                    // Greek omega
        {"\xC3", false, ""},                                         // cut short
        {"\xC0\xAF", false, ""},                                    // overlong '/'
        {"\xF0\x9F\x98\x80", false, ""},                            // outside the code page
    };
    for (const auto& c : cases) {
        // A case that succeeds overwrites the string, so the marker is set again to show that a
        // refused case writes nothing.
        out = "unchanged";
        EXPECT_EQ(utf8_to_ansi(c.utf8, &out), c.held) << c.utf8;
        EXPECT_EQ(out, c.held ? c.ansi : "unchanged");
    }
    ASSERT_TRUE(set_ansi_code_page(kCodePageLatin1));
    EXPECT_FALSE(utf8_to_ansi("\xE2\x82\xAC", &out));  // no euro sign in Latin-1
    EXPECT_TRUE(utf8_to_ansi("\xC2\x80", &out));
    EXPECT_EQ(out, "\x80");
    ASSERT_TRUE(set_ansi_code_page(kCodePageWindows1252));
}

TEST(CodePage, FromUtf16OnlyValidTextTheCodePageHolds) {
    struct Case {
        std::u16string utf16;
        bool held;
        const char* ansi;
    };
    const Case cases[] = {
        {u"Helper", true, "Helper"},
        {u"\u20AC\u00E9", true, "\x80\xE9"},
        {u"\u03A9", false, ""},                                   // not in the code page
        {std::u16string(1, char16_t(0xD800)), false, ""},         // lone high surrogate
        {std::u16string{u'a', char16_t(0xDC00)}, false, ""},      // lone low surrogate
        {u"\U0001F600", false, ""},                               // a valid pair, not held
    };
    for (const auto& c : cases) {
        std::string out = "unchanged";
        EXPECT_EQ(utf16_to_ansi(c.utf16, &out), c.held);
        EXPECT_EQ(out, c.held ? c.ansi : "unchanged");
    }
}

TEST(PathJoin, JoinsWithOneSeparator) {
    EXPECT_EQ(path_join("/tmp/work", "anaerrors.txt"), "/tmp/work/anaerrors.txt");
    EXPECT_EQ(path_join("/tmp/work/", "exit.txt"), "/tmp/work/exit.txt");
    // An empty folder adds no separator; otherwise the result would become the absolute path
    // /exit.txt.
    EXPECT_EQ(path_join("", "exit.txt"), "exit.txt");
    EXPECT_EQ(path_join("a", "b", "c", "d.txt"), "a/b/c/d.txt");
    EXPECT_EQ(path_file_name("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(path_folder("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(path_folder("c.txt"), "");
}

TEST(Naming, ProgramsModulesAndScripts) {
    struct Case { const char* in; const char* program; const char* module; const char* script; };
    // The extension decides each name, whatever its case. Program names lose .exe, module names
    // turn .dll into .so but append .so to other extensions, and script names swap .bat or .cmd
    // for .sh. The lib prefix goes on the file name, not the folder: /opt/x/Sarnol.DLL gives
    // /opt/x/libSarnol.so. Names already in the target form stay as they are.
    const Case cases[] = {
        {"Trelwick.exe", "Trelwick", "libTrelwick.exe.so", "Trelwick.exe.sh"},
        {"Sarnol.dll", "Sarnol.dll", "libSarnol.so", "Sarnol.dll.sh"},
        {"run.bat", "run.bat", "librun.bat.so", "run.sh"},
        {"RUN.CMD", "RUN.CMD", "libRUN.CMD.so", "RUN.sh"},
        {"/opt/x/Sarnol.DLL", "/opt/x/Sarnol.DLL", "/opt/x/libSarnol.so", "/opt/x/Sarnol.DLL.sh"},
        {"librhapqmx.so", "librhapqmx.so", "librhapqmx.so", "librhapqmx.so.sh"},
        {"go.sh", "go.sh", "libgo.sh.so", "go.sh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(program_name(c.in), c.program) << c.in;
        EXPECT_EQ(module_name(c.in), c.module) << c.in;
        EXPECT_EQ(script_name(c.in), c.script) << c.in;
    }
}

TEST(LetterCase, ChangeEqualsAndOrder) {
    EXPECT_EQ(qmxwin::to_lower("AbC-9_Z\xC4"), "abc-9_z\xC4");  // only A-Z change
    EXPECT_EQ(qmxwin::to_upper("aBc-9_z\xE4"), "ABC-9_Z\xE4");
    EXPECT_TRUE(qmxwin::equals_no_case("TestContext", "testcontext"));
    EXPECT_TRUE(qmxwin::equals_no_case("", ""));
    EXPECT_FALSE(qmxwin::equals_no_case("any", "anyx"));
    EXPECT_FALSE(qmxwin::equals_no_case("\xC4", "\xE4"));
    EXPECT_TRUE(qmxwin::ends_with_no_case("Trelwick.EXE", ".exe"));
    // The text is shorter than the suffix, so the comparison must not start before its beginning.
    EXPECT_FALSE(qmxwin::ends_with_no_case("exe", ".exe"));
    struct Order {
        const char* a;
        const char* b;
        int sign;
    };
    // The underscore rows fix the folding direction: 0x5F sorts before a (0x61) and z (0x7A), but
    // would sort after the capitals A and Z. The last row requires bytes to compare as unsigned,
    // since 0xE4 as a signed char is negative and would sort before a.
    const Order orders[] = {{"abc", "ABD", -1}, {"B", "a", 1}, {"Ab", "aB", 0},  {"ab", "ABC", -1},
                            {"abc", "AB", 1},   {"", "", 0},   {"_", "a", -1},   {"Z", "_", 1},
                            {"a", "\xE4", -1}};
    for (const Order& o : orders) {
        const int c = qmxwin::compare_no_case(o.a, o.b);
        // Reduces the result to -1, 0 or 1, as the size of the difference is not part of what is
        // checked.
        EXPECT_EQ((c > 0) - (c < 0), o.sign) << o.a << " vs " << o.b;
    }
}

TEST(Clock, ManualClockMakesWaitsInstant) {
    ManualClock manual;
    {
        ScopedClock guard(&manual);
        const auto t0 = clock_now_ms();
        clock_sleep_ms(500);
        clock_sleep_ms(500);
        EXPECT_EQ(clock_now_ms() - t0, 1000);
        EXPECT_EQ(manual.slept_ms(), 1000);
    }
    // The system clock is back and moves forward.
    const auto a = clock_now_ms();
    // Two readings can fall within the same millisecond, so equality has to pass.
    EXPECT_GE(clock_now_ms(), a);
}

}  // namespace
}  // namespace qmxwin
