// The include options of the C++ tools and the descrambled framework include folders.
#include "extern_fixture.h"

#include "win_file.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Checks how AddIncludeOptions builds the list of -I options and how the scrambled framework
// folders are copied into the working folder. The compiler is not asked for its folders: a probe
// set in SetUp returns the member answer, in the form kind, "|", folders. The kind found there
// decides which working copy and which osconfig folder are named, and CopyIncludeFolders uses the
// same kind to choose what to copy. The remaining tests cover the key, links and files that cannot
// be copied.
class IncludeOptionsTest : public ExternTest {
protected:
    void SetUp() override {
        ExternTest::SetUp();
        // The probe reads answer when it is called, so a test can change the member between two
        // runs.
        CPPExtern::SetIncludeFolderProbe([this](CPPExtern::Configuration) { return answer; });
    }
    void TearDown() override {
        // The probe is held outside the fixture and captures its address, so it must be gone
        // before the fixture is destroyed.
        CPPExtern::SetIncludeFolderProbe(nullptr);
        ExternTest::TearDown();
    }
    // The "-I" values of the options text, in order.
    static Strings IncludeValues(const std::string& text) {
        // The text alternates between a line "-I" and a line with its value. The flag tells which
        // one is due, and each line must close with a line end, from which the next start is
        // taken.
        Strings values;
        std::size_t start = 0;
        bool value = false;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            if (value) values.push_back(line);
            else EXPECT_EQ(line, "-I");
            value = !value;
            start = end + 1;
        }
        return values;
    }
    std::string answer;
};

TEST_F(IncludeOptionsTest, OptionsInTheirOrderForEachKind) {
    const std::string inc = base + "/inc";
    const std::string sys = base + "/sys";
    fs::create_directories(inc);
    fs::create_directories(sys);
    const std::string framework = install + "/LangCppOXF/";
    struct Case {
        const char* answer;
        const char* workingCopy;
        const char* osconfig;
    };
    // The part before "|" is compared with case: "Cygwin" gets its own working copy and osconfig
    // folder, "cygwin" gets neither and falls back to osconfig/win32. A lone "|" is an answer
    // without a kind, and an empty answer also brings no system folders.
    const Case cases[] = {
        {"Cygwin|", "includeCygwin", "osconfig/Cygwin"},
        {"NET10|", "includeNET10", "osconfig/win32"},
        {"|", nullptr, "osconfig/win32"},
        {"", nullptr, "osconfig/win32"},
        {"cygwin|", nullptr, "osconfig/win32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The system list mixes blanks, quotes and a closing slash around an existing folder with
        // one that does not exist, and ends in ";". Just the existing folder may come out,
        // stripped.
        answer = std::string(c.answer) + (*c.answer ? " \"" + sys + "/\" ;" + base + "/nosys;" : "");
        CPPExtern runner;
        // Quotes, blanks and closing backslashes are stripped from the first entry, the blank
        // entry is skipped and the missing folder is left out. With false as last argument the
        // missing folder raises no question and the result stays true.
        EXPECT_TRUE(runner.AddIncludeOptions(Config(), " \"" + inc + "\\\\\" ; ;" + base + "/missing", false));
        // An empty answer has no "|"; the search then yields npos and the whole, empty text is
        // compared.
        EXPECT_EQ(runner.GetEnvironmentKind(), std::string(c.answer).substr(0, std::string(c.answer).find('|')));
        // The order is checked because a compiler takes a header from the first folder that has
        // it: the user's folders come before the framework's, and a descrambled working copy
        // before the installed folders.
        Strings expected = {inc, working + "/src/", framework + "includeQMX"};
        if (c.workingCopy != nullptr) expected.push_back(working + "/" + c.workingCopy);
        for (const std::string& f : {framework, framework + "aom", framework + "oxf", framework + c.osconfig})
            expected.push_back(f);
        if (*c.answer) expected.push_back(sys);
        expected.push_back(omroot + "/Profiles");
        EXPECT_EQ(IncludeValues(runner.GetOptionsText()), expected);
    }
    // Neither the missing additional folder nor the missing system folder led to a question.
    EXPECT_TRUE(responder.requests().empty());
    // The profiles folder is named even when it is missing.
    fs::remove_all(omroot + "/Profiles");
    CPPExtern runner;
    runner.AddIncludeOptions(Config(), "", true);
    EXPECT_EQ(IncludeValues(runner.GetOptionsText()).back(), omroot + "/Profiles");
}

TEST_F(IncludeOptionsTest, MissingAdditionalFoldersAreAskedAboutOnce) {
    answer = "NET|";
    const std::string missing = base + "/x";
    // Two missing folders and a quoted one that exists.
    const std::string list = missing + ";" + missing + "2;\"" + base + "\"";
    // The answer decides the return value alone: the options are filled in after No as well, with
    // the existing folder first.
    for (const qmxui::Answer a : {qmxui::Answer::No, qmxui::Answer::Yes}) {
        responder.push(a);
        CPPExtern runner;
        EXPECT_EQ(runner.AddIncludeOptions(Config(), list, true), a == qmxui::Answer::Yes);
        EXPECT_EQ(IncludeValues(runner.GetOptionsText())[0], base);
    }
    ASSERT_EQ(responder.requests().size(), 2u);
    // Both missing folders are gathered into one question instead of one each.
    EXPECT_EQ(responder.requests()[0].text, "Additional Include Path '" + missing + "' does not exist.\n"
                                            "Additional Include Path '" + missing + "2' does not exist.\n"
                                            "\nContinue anyway?");
    EXPECT_EQ(responder.requests()[0].buttons, qmxui::Buttons::YesNo);
    CPPExtern runner;
    EXPECT_TRUE(runner.AddIncludeOptions(Config(), list, false));  // not asked
    EXPECT_EQ(responder.requests().size(), 2u);
}

TEST_F(IncludeOptionsTest, FrameworkFoldersAreCopiedDescrambled) {
    // The plain sources from which the installed, scrambled folders are made; the copy must match
    // them again.
    const std::string source = std::string(QMX_FRAMEWORK_SOURCES) + "/includeCygwin";
    const std::string copy = working + "/includeCygwin";
    CPPExtern runner;
    runner.SetEnvironmentKind("Cygwin");
    // A file that the framework does not have, to show that copying adds to the folder and does
    // not empty it first.
    Write(copy + "/user.h", "kept");
    // The second round copies over files that already exist.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(runner.CopyIncludeFolders(), 1);
        for (const char* name : {"omcompiler.h", "empty.h", "cygwin/config.h"})
            EXPECT_EQ(Read(copy + "/" + name), Read(source + "/" + name)) << name;
    }
    EXPECT_EQ(Read(copy + "/empty.h"), "");
    EXPECT_EQ(Read(copy + "/user.h"), "kept");
    // The installed file is scrambled; descrambling the copy once more gives the installed bytes.
    const std::string installed = install + "/LangCppOXF/includeCygwin/omcompiler.h";
    EXPECT_NE(Read(installed), Read(source + "/omcompiler.h"));
    // Scrambling is its own inverse, so the same call with true works in both directions.
    EXPECT_EQ(CPPExtern::CopySingleFile(copy + "/omcompiler.h", base + "/again.h", true), 0);
    EXPECT_EQ(Read(base + "/again.h"), Read(installed));
    // With false the bytes are copied as they are.
    EXPECT_EQ(CPPExtern::CopySingleFile(installed, base + "/plain.h", false), 0);
    EXPECT_EQ(Read(base + "/plain.h"), Read(installed));

    // Another kind copies nothing.
    fs::remove_all(working);
    runner.SetEnvironmentKind("cygwin");
    // The result is 1 here too, so it does not tell whether a folder was copied.
    EXPECT_EQ(runner.CopyIncludeFolders(), 1);
    EXPECT_FALSE(fs::exists(working));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(IncludeOptionsTest, TheKeyIsASettingOfTheInstallation) {
    // The key file that ships with the configuration and the built-in key must stay equal, or the
    // fallback could not read the installed folders.
    EXPECT_EQ(Read(std::string(QMX_ROOT) + "/config/framework.key"), CPPExtern::DefaultFrameworkKey());
    EXPECT_EQ(CPPExtern::GetFrameworkKey(), CPPExtern::DefaultFrameworkKey());
    // Sixteen characters, the size a key must have; the file is read at the next call.
    Write(install + "/config/framework.key", "0123456789abcdef");
    EXPECT_EQ(CPPExtern::GetFrameworkKey(), "0123456789abcdef");
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    Write(base + "/in", std::string("\0\x01xyz", 5));
    EXPECT_EQ(CPPExtern::CopySingleFile(base + "/in", base + "/out", true), 0);
    // Bytes are combined with the key by exclusive or, position by position: 0x00 with '0' gives
    // 0x30, 0x01 with '1' gives 0x30, 'x' (0x78) with '2' (0x32) gives 0x4a.
    EXPECT_EQ(Read(base + "/out"), std::string("0\x30\x4a\x4a\x4e", 5));
    EXPECT_TRUE(Logged().empty());

    // A key file of another size (here with a line end added) falls back to the built-in key,
    // and the copy of the framework folders says so once.
    for (const char* text : {"short", "0123456789abcdef\n"}) {
        SCOPED_TRACE(text);
        ClearMessageLog();
        Write(install + "/config/framework.key", text);
        // Starts as false, so the check below shows that the call has set it.
        bool wrongSize = false;
        EXPECT_EQ(CPPExtern::GetFrameworkKey(&wrongSize), CPPExtern::DefaultFrameworkKey());
        EXPECT_TRUE(wrongSize);
        CPPExtern runner;
        runner.SetEnvironmentKind("Cygwin");
        // A key of the wrong size does not stop the copy; the one sign of it is the message.
        EXPECT_EQ(runner.CopyIncludeFolders(), 1);
        EXPECT_EQ(Logged(), (Strings{"The framework key file '" + install +
                                     "/config/framework.key' does not hold 16 bytes; the built-in "
                                     "key is used."}));
    }
}

// Links are copied as links, never followed: a relative link names the copied file, and a link
// to a folder above (a loop) does not make the copy descend without end.
TEST_F(IncludeOptionsTest, LinksAreCopiedAsLinks) {
    // The three links cover a file beside the link, a folder above it and a target that does not
    // exist.
    const std::string from = base + "/from";
    const std::string to = base + "/to";
    Write(from + "/a.h", "a");
    Write(from + "/sub/b.h", "b");
    fs::create_symlink("a.h", from + "/same.h");
    fs::create_symlink("..", from + "/sub/up");
    fs::create_symlink("gone.h", from + "/dangling.h");
    // An ordinary file stands where a link has to go and must be replaced by it.
    Write(to + "/same.h", "an older file");
    EXPECT_EQ(CPPExtern::CopyFolder(from, to, false), 0);
    EXPECT_EQ(Read(to + "/a.h"), "a");
    EXPECT_EQ(Read(to + "/sub/b.h"), "b");
    struct Case {
        const char* name;
        const char* target;
    };
    for (const Case& c : {Case{"same.h", "a.h"}, Case{"sub/up", ".."}, Case{"dangling.h", "gone.h"}}) {
        SCOPED_TRACE(c.name);
        // An assertion, since read_symlink throws when the path is not a link.
        ASSERT_TRUE(fs::is_symlink(to + "/" + c.name));
        EXPECT_EQ(fs::read_symlink(to + "/" + c.name), c.target);
    }
    // Reading through the link reaches the copied a.h, and the older text is gone.
    EXPECT_EQ(Read(to + "/same.h"), "a");
    EXPECT_TRUE(Logged().empty());
}

TEST_F(IncludeOptionsTest, AFileThatCannotBeCopiedIsLoggedAndTheCopyGoesOn) {
    const std::string from = base + "/from";
    Write(from + "/a.h", "a");
    Write(from + "/b.h", "b");
    // One failure on the reading side and one on the writing side; c.h comes through to show that
    // neither ends the copy.
    qmxwin::set_file_fault(from + "/a.h", EACCES);
    qmxwin::set_file_fault(base + "/to/b.h", EACCES);
    Write(from + "/c.h", "c");
    // The result is 0 although two files failed, so a caller learns of them from the log alone.
    EXPECT_EQ(CPPExtern::CopyFolder(from, base + "/to", false), 0);
    EXPECT_EQ(Read(base + "/to/c.h"), "c");
    EXPECT_EQ(Logged(), (Strings{"File '" + from + "/a.h' could not be opened for reading.",
                                 "File '" + base + "/to/b.h' could not be opened for writing."}));
    // A source folder that does not exist counts as nothing to copy.
    EXPECT_EQ(CPPExtern::CopyFolder(base + "/none", base + "/to2", false), 0);
}

}  // namespace
