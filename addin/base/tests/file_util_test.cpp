/*
 * Exercises the file helpers on a real temporary folder: opening with retries and a question to
 * the user, testing and creating paths, copying and emptying folders, reading lines. The fixture
 * puts a manual clock, a scripted user and an error handler in place, so a test can check
 * afterwards how long a helper waited, what it asked and what it reported. Failures that are hard
 * to cause on a real disk are set per path with set_file_fault. The open helpers put their trouble
 * to the user as a question, while the folder helpers collect texts in the error handler.
 */
#include "QMXFileUtil.h"

#include "QMXErrorHandler.h"
#include "QMXMessages.h"
#include "qmx_temp_folder.h"
#include "ui_message_box.h"
#include "win_clock.h"
#include "win_file.h"
#include "win_path.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qmxwin::path_join;

// Binary mode keeps CR and LF as stored, so exact line ends can be compared. A file that cannot be
// opened gives "" just like an empty one, so an empty result alone does not prove that the file
// exists.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, and the temporary stream closes at the end of the statement, so the
// text can be read back at once. It makes no folders and reports no failure: the parent folder has
// to exist first.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A temporary folder, a manual clock, a scripted user and a fresh error handler for each test.
class FileUtil : public ::testing::Test {
protected:
    void SetUp() override {
        SetErrorHandler(&handler_);
    }
    // GoogleTest runs this even after a failed ASSERT. The handler was passed by address and has
    // to be taken out before the fixture dies, and a fault left behind would reach the tests that
    // follow.
    void TearDown() override {
        SetErrorHandler(nullptr);
        qmxwin::clear_file_faults();
    }
    std::string at(const std::string& rel) const { return path_join(root_, rel); }

    QMXTempFolder folder_{"qmx_file_util"};
    // Initialised from folder_, so it has to stay declared below it.
    const std::string root_ = folder_.path();
    QMXErrorHandler handler_;
    qmxwin::ManualClock clock_;
    // Each guard stands below the object whose address it holds. Members are destroyed in reverse
    // order, so the guard ends before its clock or responder does.
    qmxwin::ScopedClock clock_guard_{&clock_};
    qmxui::ScriptedResponder user_;
    qmxui::ScopedResponder user_guard_{&user_};
};

TEST_F(FileUtil, WritingCreatesTheFolderChainAtTheFirstAttempt) {
    const std::string path = at("a/b/c/out.txt");
    // With false as second argument the helper may ask the user, with true it just returns null.
    // The third is the number of retries after the first attempt. Three are allowed here, yet no
    // time passes, so the folders are made before the first attempt and not in answer to a failed
    // one.
    std::FILE* f = FOpenForWriting(path, false, 3);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(clock_.slept_ms(), 0);
    EXPECT_TRUE(user_.requests().empty());
}

TEST_F(FileUtil, ReadingRetriesThenAsksAndRetryTriesOnceMore) {
    const std::string path = at("missing.txt");
    EXPECT_EQ(FOpenForReading(path, true, 3), nullptr);
    EXPECT_EQ(clock_.slept_ms(), 1500);  // four attempts, 500 ms apart
    EXPECT_TRUE(user_.requests().empty());

    // Answers are used up in the order pushed: Retry leads to one more attempt, and when that
    // fails too, Cancel ends the call with null.
    user_.push(qmxui::Answer::Retry);
    user_.push(qmxui::Answer::Cancel);
    EXPECT_EQ(FOpenForReading(path, false, 3), nullptr);
    // The clock runs on from the silent call: 1500 + 1500 ms. A full new round of three retries
    // after the question would have made it 4500.
    EXPECT_EQ(clock_.slept_ms(), 3000);  // the retry after the question does not wait
    ASSERT_EQ(user_.requests().size(), 2u);
    EXPECT_EQ(user_.requests()[0].text, LoadMessage(25027, "", "", "", path));
    EXPECT_EQ(user_.requests()[0].buttons, qmxui::Buttons::RetryCancel);
}

// A user who fixes the problem before pressing Retry.
class FixingUser : public qmxui::Responder {
public:
    explicit FixingUser(std::string path) : path_(std::move(path)) {}
    // Creates the file while the question is open, so the attempt that follows Retry is the first
    // that can succeed.
    qmxui::Answer answer(const qmxui::MessageBoxRequest&) override {
        ++asked;
        WriteAll(path_, "now here\n");
        return qmxui::Answer::Retry;
    }
    int asked = 0;

private:
    std::string path_;
};

TEST_F(FileUtil, RetryAfterTheUserFixedItSucceeds) {
    const std::string path = at("later.txt");
    FixingUser fixer(path);
    // Takes the place of the fixture's scripted user for the rest of this test.
    qmxui::ScopedResponder guard(&fixer);
    // Without retries the sequence is one failed attempt, one question and one good attempt, hence
    // a single question and no waiting.
    auto file = OpenStdioFileForReading(path, false, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fixer.asked, 1);
    std::string line;
    EXPECT_TRUE(file->ReadString(line));
    EXPECT_EQ(line, "now here");
    EXPECT_EQ(clock_.slept_ms(), 0);
}

TEST_F(FileUtil, QuestionTextsByHelperAndFailure) {
    struct Case {
        const char* name;
        int error;
        bool (*open)(const std::string& path);
        int message;
    };
    // The two writers differ for a refused access: OpenStdioFileForWriting has its own text,
    // 25024, for EACCES and EPERM and falls back to 25025 for EIO, while FOpenForWriting uses
    // 25025 even for EACCES. The lambdas capture nothing, so they convert to the plain function
    // pointer in Case.
    const Case cases[] = {
        {"FOpenForWriting EACCES", EACCES,
         [](const std::string& p) { return FOpenForWriting(p, false, 0) != nullptr; }, 25025},
        {"OpenStdioFileForWriting EACCES", EACCES,
         [](const std::string& p) { return OpenStdioFileForWriting(p, false, 0) != nullptr; }, 25024},
        {"OpenStdioFileForWriting EPERM", EPERM,
         [](const std::string& p) { return OpenStdioFileForWriting(p, false, 0) != nullptr; }, 25024},
        {"OpenStdioFileForWriting EIO", EIO,
         [](const std::string& p) { return OpenStdioFileForWriting(p, false, 0) != nullptr; }, 25025},
        {"OpenStdioFileForAppending EACCES", EACCES,
         [](const std::string& p) { return OpenStdioFileForAppending(p, false, 0) != nullptr; }, 25026},
        {"OpenStdioFileForReading EACCES", EACCES,
         [](const std::string& p) { return OpenStdioFileForReading(p, false, 0) != nullptr; }, 25027},
    };
    const std::string path = at("locked.txt");
    WriteAll(path, "x");
    for (const Case& c : cases) {
        qmxwin::set_file_fault(path, c.error);
        qmxui::ScriptedResponder user;  // no answers queued: the default, Cancel
        // A new responder for each row keeps the request count per row, so exactly one question is
        // expected each time.
        qmxui::ScopedResponder guard(&user);
        EXPECT_FALSE(c.open(path)) << c.name;
        ASSERT_EQ(user.requests().size(), 1u) << c.name;
        EXPECT_EQ(user.requests()[0].text, LoadMessage(c.message, "", "", "", path)) << c.name;
        EXPECT_EQ(user.requests()[0].default_answer, qmxui::Answer::Cancel) << c.name;
    }
}

// Both calls fail silently because the file is missing; the difference is the side effect.
// FOpenForReading creates the parent folder even though it only reads, OpenStdioFileForReading
// does not.
TEST_F(FileUtil, OnlyTheObjectReaderLeavesTheFolderAlone) {
    EXPECT_EQ(OpenStdioFileForReading(at("r1/x.txt"), true, 0), nullptr);
    EXPECT_FALSE(fs::exists(at("r1")));
    EXPECT_EQ(FOpenForReading(at("r2/x.txt"), true, 0), nullptr);
    EXPECT_TRUE(fs::is_directory(at("r2")));
}

TEST_F(FileUtil, TextFileModes) {
    // Not even the folder t exists yet, so the first open has to make it along with the file. Each
    // block below ends the life of its file object before the path is opened or read again.
    const std::string path = at("t/log.txt");
    {
        auto f = OpenStdioFileForAppending(path, true, 0);  // created when missing
        ASSERT_NE(f, nullptr);
        f->WriteString("one\r\n");
    }
    {
        auto f = OpenStdioFileForAppending(path, true, 0);  // kept, written at the end
        ASSERT_NE(f, nullptr);
        f->WriteString("two");
        // A file opened for appending can also be read from the start. ReadString drops the CR LF,
        // returns a last line without a line end, and gives false after that.
        f->SeekToBegin();
        std::string line;
        ASSERT_TRUE(f->ReadString(line));
        EXPECT_EQ(line, "one");
        ASSERT_TRUE(f->ReadString(line));
        EXPECT_EQ(line, "two");
        EXPECT_FALSE(f->ReadString(line));
    }
    // WriteString adds and converts nothing: the CR LF is stored as given and "two" gets no line
    // end.
    EXPECT_EQ(ReadAll(path), "one\r\ntwo");
    {
        // Opening is enough to empty the file; nothing is written in this block.
        auto f = OpenStdioFileForWriting(path, true, 0);  // emptied
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetFilePath(), path);
    }
    EXPECT_EQ(ReadAll(path), "");
}

// The last part of the path may be a pattern with * or ?. A slash at the end demands a folder, so
// "empty/" passes while "f.txt/" fails although the file is there.
TEST_F(FileUtil, PathExists) {
    fs::create_directories(at("empty"));
    WriteAll(at("f.txt"), "x");
    WriteAll(at("a*b"), "x");
    EXPECT_TRUE(PathExists(at("empty/")));
    EXPECT_TRUE(PathExists(at("empty")));
    EXPECT_TRUE(PathExists(at("empty/*.*")));  // its own "." entry
    EXPECT_TRUE(PathExists(at("f.txt")));
    EXPECT_FALSE(PathExists(at("f.txt/")));
    EXPECT_FALSE(PathExists(at("none")));
    EXPECT_TRUE(PathExists(at("*.txt")));
    EXPECT_TRUE(PathExists(at("?.txt")));
    EXPECT_FALSE(PathExists(at("*.cpp")));
    EXPECT_TRUE(PathExists(at("a*b")));  // an entry of exactly that name
    EXPECT_FALSE(PathExists(at("none/*.*")));
    EXPECT_FALSE(PathExists(""));
}

TEST_F(FileUtil, CreateFolderPath) {
    EXPECT_TRUE(CreateFolderPath(at("x/y/z")));
    EXPECT_TRUE(fs::is_directory(at("x/y/z")));
    // A folder that is already there counts as success, so callers need not test for it first.
    EXPECT_TRUE(CreateFolderPath(at("x/y/z")));
    EXPECT_TRUE(CreateFolderPath(at("w/")));
    EXPECT_TRUE(fs::is_directory(at("w")));
    // A missing relative folder is refused and nothing appears in the working directory, while the
    // existing "." succeeds.
    EXPECT_FALSE(CreateFolderPath("qmx_relative_folder_that_is_not_there"));
    EXPECT_FALSE(fs::exists("qmx_relative_folder_that_is_not_there"));
    EXPECT_TRUE(CreateFolderPath("."));
    WriteAll(at("file"), "x");
    EXPECT_FALSE(CreateFolderPath(at("file/sub")));
    // The fault sits on the parent, not on the last folder: a failure partway along the chain has
    // to fail the whole call.
    qmxwin::set_file_fault(at("denied"), EACCES);
    EXPECT_FALSE(CreateFolderPath(at("denied/sub")));
}

TEST_F(FileUtil, CopyFolderCopiesTheTree) {
    fs::create_directories(at("src/sub/deeper"));
    fs::create_directories(at("src/empty"));
    WriteAll(at("src/a.txt"), "A");
    WriteAll(at("src/sub/b.txt"), "B");
    WriteAll(at("src/sub/deeper/c.txt"), "C");
    // The target already holds an older a.txt, so replacing a file is covered as well as creating
    // one.
    fs::create_directories(at("dst"));
    WriteAll(at("dst/a.txt"), "old");
    EXPECT_TRUE(CopyFolder(at("src"), at("dst")));
    EXPECT_EQ(ReadAll(at("dst/a.txt")), "A");
    EXPECT_EQ(ReadAll(at("dst/sub/b.txt")), "B");
    EXPECT_EQ(ReadAll(at("dst/sub/deeper/c.txt")), "C");
    EXPECT_TRUE(fs::is_directory(at("dst/empty")));
    EXPECT_TRUE(handler_.GetErrors().empty());

    EXPECT_TRUE(CopyFolder(at("no_source"), at("dst2")));  // a missing source copies nothing
    // The target folder is made all the same, so a true result does not tell the caller that the
    // source existed.
    EXPECT_TRUE(fs::is_directory(at("dst2")));
}

TEST_F(FileUtil, CopyFolderCollectsFailures) {
    fs::create_directories(at("src"));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteAll(at(std::string("src/") + name), name);
    // One stuck file does not end the copy: a.txt and c.txt still arrive, b.txt is reported once,
    // and the result is false.
    qmxwin::set_file_fault(at("src/b.txt"), EBUSY);
    EXPECT_FALSE(CopyFolder(at("src"), at("dst")));
    EXPECT_TRUE(fs::exists(at("dst/a.txt")));
    EXPECT_TRUE(fs::exists(at("dst/c.txt")));
    EXPECT_FALSE(fs::exists(at("dst/b.txt")));
    EXPECT_EQ(handler_.GetErrors(),
              std::vector<std::string>{"Could not copy file '" + at("src/b.txt") + "'. Error code is: '" +
                                       std::to_string(EBUSY) + "'.\n"});

    // Without this the message about b.txt would still be in the list compared below.
    handler_.Clear();
    // A plain file in the place of a parent folder makes the target impossible to create. The one
    // error then names the target folder, and no file of src is reported.
    WriteAll(at("blocker"), "x");
    EXPECT_FALSE(CopyFolder(at("src"), at("blocker/dst")));
    EXPECT_EQ(handler_.GetErrors(), std::vector<std::string>{LoadMessage(25022, "", "", "", at("blocker/dst"))});
}

TEST_F(FileUtil, DeleteFolderContents) {
    fs::create_directories(at("d/empty"));
    WriteAll(at("d/1.txt"), "1");
    WriteAll(at("d/2.txt"), "2");
    EXPECT_TRUE(DeleteFolderContents(at("d")));
    EXPECT_TRUE(fs::is_directory(at("d")));
    EXPECT_TRUE(fs::is_empty(at("d")));
    // A missing folder has no contents to delete, so this is success without a report.
    EXPECT_TRUE(DeleteFolderContents(at("not_there")));
    EXPECT_TRUE(handler_.GetErrors().empty());
}

// The failure climbs from the inside out: stuck.txt stays, so y is not empty and cannot go, so x
// cannot go either. That gives three errors in this order. The folder d is meant to stay and adds
// none.
TEST_F(FileUtil, DeleteFolderContentsReportsEveryFolderAboveAStuckFile) {
    fs::create_directories(at("d/x/y"));
    WriteAll(at("d/x/y/stuck.txt"), "s");
    WriteAll(at("d/x/gone.txt"), "g");
    qmxwin::set_file_fault(at("d/x/y/stuck.txt"), EBUSY);
    EXPECT_FALSE(DeleteFolderContents(at("d")));
    // The stuck branch does not keep its neighbours from being deleted.
    EXPECT_FALSE(fs::exists(at("d/x/gone.txt")));
    const auto errors = handler_.GetErrors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Could not delete file '" + at("d/x/y/stuck.txt") + "'. Error code is: '" +
                             std::to_string(EBUSY) + "'.\n");
    EXPECT_EQ(errors[1], "Could not delete folder '" + at("d/x/y") + "'. Error code is: '" +
                             std::to_string(ENOTEMPTY) + "'.\n");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the error code open.
    EXPECT_EQ(errors[2].rfind("Could not delete folder '" + at("d/x") + "'", 0), 0u);
}

// The message text marks the place of the error code with %EC, and here the path contains the same
// characters. Replacing the first %EC found in the finished text would turn the name into
// "10016.txt" on Linux, where EBUSY is 16, and leave the real place unfilled.
TEST_F(FileUtil, ErrorCodeGoesInItsPlaceAlsoWhenThePathHoldsThePlaceholder) {
    fs::create_directories(at("d"));
    WriteAll(at("d/100%EC.txt"), "x");
    qmxwin::set_file_fault(at("d/100%EC.txt"), EBUSY);
    EXPECT_FALSE(DeleteFolderContents(at("d")));
    EXPECT_EQ(handler_.GetErrors(), std::vector<std::string>{"Could not delete file '" + at("d/100%EC.txt") +
                                                             "'. Error code is: '" + std::to_string(EBUSY) +
                                                             "'.\n"});
}

TEST_F(FileUtil, DeleteFolderContentsNeverFollowsLinks) {
    fs::create_directories(at("outside"));
    WriteAll(at("outside/keep.txt"), "k");
    fs::create_directories(at("d"));
    fs::create_directory_symlink(at("outside"), at("d/link"));
    EXPECT_TRUE(DeleteFolderContents(at("d")));
    // symlink_status looks at the link itself. A plain exists would follow it and also say false
    // for a link that is still there but whose target has gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("d/link"))));
    EXPECT_TRUE(fs::exists(at("outside/keep.txt")));
}

TEST_F(FileUtil, CopyFileCreatingFolder) {
    WriteAll(at("s.txt"), "S");
    EXPECT_TRUE(CopyFileCreatingFolder(at("s.txt"), at("new/dir/t.txt")));
    EXPECT_EQ(ReadAll(at("new/dir/t.txt")), "S");
    // A failed copy is told by the return value alone: no error is collected and no question
    // asked, so reporting it is up to the caller.
    EXPECT_FALSE(CopyFileCreatingFolder(at("missing.txt"), at("new/u.txt")));
    EXPECT_TRUE(handler_.GetErrors().empty());
    EXPECT_TRUE(user_.requests().empty());
}

TEST(NormalizePathSeparators, Cases) {
    EXPECT_EQ(NormalizePathSeparators("a\\b/c", "/"), "a/b/c");
    // An empty separator means "/".
    EXPECT_EQ(NormalizePathSeparators("a\\b/c", ""), "a/b/c");
    EXPECT_EQ(NormalizePathSeparators("a\\b/c", "\\"), "a\\b\\c");
    EXPECT_EQ(NormalizePathSeparators("", "\\"), "");
}

TEST_F(FileUtil, SlashPathHelpers) {
    fs::create_directories(at("dir"));
    WriteAll(at("dir/f"), "x");
    EXPECT_TRUE(IsFolderPath(at("dir")));
    EXPECT_FALSE(IsFolderPath(at("dir/f")));
    EXPECT_TRUE(IsPlainFilePath(at("dir\\f")));
    EXPECT_TRUE(FileOrFolderExists(at("dir")));
    EXPECT_FALSE(FileOrFolderExists(""));
    EXPECT_FALSE(IsPlainFilePath(""));

    // The name is changed in place. The file dir/f exists and dir/f_0 is taken, so the first free
    // name is dir/f_1.
    std::string name = at("dir/f");
    WriteAll(name + "_0", "taken");
    EXPECT_TRUE(MakeUniqueFileName(name));
    EXPECT_EQ(name, at("dir/f_1"));

    EXPECT_TRUE(DeleteFilePath(at("dir/f")));
    // Deleting a missing file is a failure, unlike DeleteFolderContents on a missing folder.
    EXPECT_FALSE(DeleteFilePath(at("dir/f")));
}

TEST_F(FileUtil, LineReadersLimitTheLength) {
    // ReadFileLine hands out at most 299 characters at a time: a line of 299 comes back whole, one
    // of 305 as pieces of 299 and 6.
    const std::string exact(299, 'e');
    const std::string longer(305, 'l');
    WriteAll(at("lines.txt"), "a\r\n" + exact + "\n" + longer + "\nlast");
    std::FILE* f = std::fopen(at("lines.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (ReadFileLine(f, line)) lines.push_back(line);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", exact, std::string(299, 'l'), "llllll", "last"}));

    // The same file again: ReadLongFileLine returns the 305 characters in one piece.
    f = std::fopen(at("lines.txt").c_str(), "r");
    lines.clear();
    while (ReadLongFileLine(f, line)) lines.push_back(line);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", exact, longer, "last"}));
}

// Line ends right at the length limit: the end belongs to the line, a CR of the content stays.
TEST_F(FileUtil, LineEndsAtTheLengthLimit) {
    const std::string l299(299, 'e');
    const std::string l298(298, 'd');
    // What follows a CR decides its meaning. Before LF or at the end of the file it is part of the
    // line end, otherwise it is content. So 298 characters with CR CR LF give a line of 299 that
    // keeps the first CR, while 299 characters with CR and x give a second piece that starts with
    // the CR.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {l299 + "\r", {l299}},
        {l299 + "\r\n" + "x", {l299, "x"}},
        {l299 + "\n\r", {l299, ""}},  // a CR at the end of the file ends an empty line
        {l298 + "\r\r\n" + "x", {l298 + "\r", "x"}},
        {l298 + "\r\n" + "x", {l298, "x"}},
        {l298 + "\r", {l298}},
        {l299 + "\rx", {l299, "\rx"}},
        {"a\r\r\nb\r", {"a\r", "b"}},
    };
    for (const Case& c : cases) {
        WriteAll(at("ends.txt"), c.text);
        std::FILE* f = std::fopen(at("ends.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        std::vector<std::string> lines;
        std::string line;
        while (ReadFileLine(f, line)) lines.push_back(line);
        std::fclose(f);
        EXPECT_EQ(lines, c.lines) << c.text.size();
    }
}

}  // namespace
