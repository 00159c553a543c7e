/*
 * Drives the message log through its free functions: records are created, added, written to a
 * file, passed to a notification callback and selected again. AddMessageToLog is the centre, as it
 * numbers and stores a record, appends it to the log file if one is set and notifies the user if
 * the record's levels call for it. The log, its file name and the callback are shared by the whole
 * process, so the fixture resets them before and after each test. The last tests add, read and
 * clear from two threads at once.
 */
#include "QMXMessageLog.h"

#include "qmx_temp_folder.h"
#include "win_file.h"
#include "win_path.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be read also gives "", so the checks for an empty log rely on
// SetMessageLogFile having returned true earlier in the test.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Notice {
    std::string pane;
    std::string text;
};

// A fresh, empty log writing into a temporary folder; notifications recorded.
class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageLog();
        SetMessageLogFile("");
        // The callback holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        SetMessageNotificationCallback([this](std::string pane, std::string text) {
            notices_.push_back({std::move(pane), std::move(text)});
        });
    }
    void TearDown() override {
        SetMessageNotificationCallback(nullptr);
        SetMessageLogFile("");
        ClearMessageLog();
        qmxwin::clear_file_faults();
    }
    std::string at(const char* name) const { return qmxwin::path_join(dir_, name); }

    // Fixes the fields that most tests do not care about. The last argument is the record's id,
    // which stays 0 and is separate from the number the log gives it.
    static std::unique_ptr<LogMessage> Record(const std::string& text, std::int32_t severity,
                                              std::int32_t criticality, std::int32_t visibility,
                                              const std::string& module = "QMXMain") {
        return CreateLogMessage(text, severity, criticality, module.c_str(), "SaveXML", 42, "QMXMain.cpp",
                                visibility, 0);
    }

    QMXTempFolder folder_{"qmx_log"};
    const std::string dir_ = folder_.path();
    std::vector<Notice> notices_;
};

// Local time in UTC for the tests that compare the TIME line.
class UtcZone {
public:
    // Changes the time zone of the whole process until the destructor runs. The C library takes up
    // a changed TZ with tzset, so both ends call it.
    UtcZone() {
        const char* tz = std::getenv("TZ");
        had_ = tz != nullptr;
        // Copied at once, because setenv may invalidate the text that getenv returned.
        if (had_) old_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            // An unset TZ and an empty one do not mean the same to the C library, so a variable
            // that was not there is removed again rather than set to "".
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

TEST_F(MessageLogTest, FileLayout) {
    // The TIME line shows local time. With the zone fixed, 1700000000 comes out as 22:13:20 on 14
    // November 2023 on any machine.
    UtcZone utc;
    ASSERT_TRUE(SetMessageLogFile(at("qmx.log")));
    // Built with the constructor because the factory functions stamp the current time, which could
    // not be compared with a fixed text.
    AddMessageToLog(std::make_unique<LogMessage>("Could not save.", MessageSeverity::ERROR,
                                                 MessageCriticality::HIGH, "QMXMain", "SaveXML", "1234",
                                                 "QMXMain.cpp", 1700000000, MessageVisibility::USER, 0));
    // Severity 5 and criticality 8 have no label and print as UNKNOWN. The percent sign and the
    // line break in the text have to reach the file unchanged, so the text must not be used as a
    // printf format.
    AddMessageToLog(std::make_unique<LogMessage>("100% done\nsecond line", 5, 8, "VNPADT", "Load", "7",
                                                 "vnp.cpp", 1699000000, MessageVisibility::INTERNAL, 17));
    // Each record starts with an empty line and puts the line break before each field, so the file
    // does not end with one. ID is the value given at creation, 0 and 17 here, not the running
    // number.
    EXPECT_EQ(ReadAll(at("qmx.log")),
              "\n"
              "\nID: 0"
              "\nTIME: Tue Nov 14 22:13:20 2023"
              "\nMSG: Could not save."
              "\nSEVERITY: ERROR"
              "\nCRITICALITY: HIGH"
              "\nMODULE: QMXMain"
              "\nFUNCTION: SaveXML"
              "\nLINE: 1234"
              "\nFILE: QMXMain.cpp"
              "\nVISIBILITY: USER"
              "\n"
              "\nID: 17"
              "\nTIME: Fri Nov 03 08:26:40 2023"
              "\nMSG: 100% done\nsecond line"
              "\nSEVERITY: UNKNOWN"
              "\nCRITICALITY: UNKNOWN"
              "\nMODULE: VNPADT"
              "\nFUNCTION: Load"
              "\nLINE: 7"
              "\nFILE: vnp.cpp"
              "\nVISIBILITY: INTERNAL");
}

TEST_F(MessageLogTest, FactoriesStampTheCurrentTime) {
    // The stamp is checked against the time before and after the call, since the exact second is
    // not known.
    const std::int64_t before = std::time(nullptr);
    auto r = CreateLogMessage("t", 1, 1, nullptr, "f", -3, "x.cpp", 2, 9);
    auto s = CreateLogMessageFromTexts("t", 1, 1, "m", "f", "12a", "x.cpp", 2, 9);
    EXPECT_GE(r->GetTime(), before);
    EXPECT_LE(r->GetTime(), std::time(nullptr));
    // A numeric line is turned into text, while CreateLogMessageFromTexts takes the line as it is,
    // even "12a". A null module name becomes an empty one.
    EXPECT_EQ(r->GetLine(), "-3");
    EXPECT_EQ(r->GetModule(), "");
    EXPECT_EQ(s->GetLine(), "12a");
    EXPECT_EQ(s->GetId(), 9);
}

TEST_F(MessageLogTest, NumberingNullAndClearing) {
    ASSERT_TRUE(SetMessageLogFile(at("qmx.log")));
    // A null record is ignored: it takes no number and writes nothing.
    AddMessageToLog(nullptr);
    EXPECT_EQ(GetLastMessageNumber(), 0);
    EXPECT_EQ(GetLastLogMessage(), nullptr);
    EXPECT_EQ(ReadAll(at("qmx.log")), "");

    AddMessageToLog(Record("a", 1, 1, 2));
    AddMessageToLog(Record("b", 1, 1, 2));
    EXPECT_EQ(GetLastMessageNumber(), 2);
    EXPECT_EQ(GetLastLogMessage()->GetText(), "b");
    ClearMessageLog();
    EXPECT_EQ(GetLastMessageNumber(), 0);
    EXPECT_EQ(GetLastLogMessage(), nullptr);
    // Numbering starts again at 1 after a clear, so a number kept from before would now mean a
    // different record.
    AddMessageToLog(Record("c", 1, 1, 2));
    EXPECT_EQ(GetLastMessageNumber(), 1);
}

TEST_F(MessageLogTest, WithoutAFileRecordsAreStillNumberedAndNotified) {
    AddMessageToLog(Record("x", MessageSeverity::ERROR, MessageCriticality::HIGH, MessageVisibility::USER));
    EXPECT_EQ(GetLastMessageNumber(), 1);
    EXPECT_EQ(notices_.size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir_));
    // With no log file set there is nothing to append to, and that is reported as a failure.
    EXPECT_FALSE(AppendToLogFile(GetLastLogMessage().get()));
}

TEST_F(MessageLogTest, LogFileThatCannotBeCreatedKeepsTheEarlierOne) {
    ASSERT_TRUE(SetMessageLogFile(at("qmx.log")));
    // The new file has to be created before the setting changes; a failed call leaves the earlier
    // log in use.
    EXPECT_FALSE(SetMessageLogFile(at("no/such/folder/qmx.log")));
    EXPECT_EQ(GetMessageLogFile(), at("qmx.log"));
    AddMessageToLog(Record("kept", 1, 1, 2));
    EXPECT_NE(ReadAll(at("qmx.log")).find("MSG: kept"), std::string::npos);

    // A record that cannot be appended is still stored and notified.
    qmxwin::set_file_fault(at("qmx.log"), EACCES);
    AddMessageToLog(Record("lost", MessageSeverity::ERROR, 1, MessageVisibility::USER));
    EXPECT_EQ(GetLastMessageNumber(), 2);
    // The single notice belongs to "lost"; the record "kept" raised none.
    EXPECT_EQ(notices_.size(), 1u);
    qmxwin::clear_file_faults();

    ASSERT_TRUE(SetMessageLogFile(at("qmx.log")));  // setting it again empties it
    EXPECT_EQ(ReadAll(at("qmx.log")), "");
    // An empty name turns the log file off and counts as success.
    EXPECT_TRUE(SetMessageLogFile(""));
    EXPECT_EQ(GetMessageLogFile(), "");
}

TEST_F(MessageLogTest, NotificationRule) {
    using S = MessageSeverity;
    using C = MessageCriticality;
    using V = MessageVisibility;
    struct Case {
        std::int32_t severity, criticality, visibility;
        const char* shown;  // null: not shown
    };
    // Errors and information are shown even at LOW. A warning or an unknown severity needs a
    // criticality other than LOW, and the unknown 8 is enough. The visibility has to be exactly
    // USER: INTERNAL and 3 stay hidden even for a critical error.
    const Case cases[] = {
        {S::ERROR, C::LOW, V::USER, "\n\nERROR: m"},
        {S::INFORMATION, C::LOW, V::USER, "\n\nINFORMATION: m"},
        {S::WARNING, C::LOW, V::USER, nullptr},
        {S::WARNING, C::MEDIUM, V::USER, "\n\nWARNING: m"},
        {S::WARNING, 8, V::USER, "\n\nWARNING: m"},
        {5, C::LOW, V::USER, nullptr},
        {5, C::MEDIUM, V::USER, "\n\nUNKNOWN: m"},
        {S::ERROR, C::HIGH, V::INTERNAL, nullptr},
        {S::ERROR, C::HIGH, 3, nullptr},
    };
    for (const Case& c : cases) {
        notices_.clear();
        AddMessageToLog(Record("m", c.severity, c.criticality, c.visibility));
        if (c.shown == nullptr) {
            EXPECT_TRUE(notices_.empty()) << c.severity << "/" << c.criticality << "/" << c.visibility;
        } else {
            ASSERT_EQ(notices_.size(), 1u) << c.severity << "/" << c.criticality;
            EXPECT_EQ(notices_[0].pane, "");
            EXPECT_EQ(notices_[0].text, c.shown);
        }
    }
}

TEST_F(MessageLogTest, Selection) {
    using S = MessageSeverity;
    // Odd numbers are warnings and even ones errors. All are LOW and INTERNAL, and record 6 alone
    // comes from another module.
    for (int i = 1; i <= 6; ++i) {
        AddMessageToLog(Record(std::to_string(i), i % 2 ? S::WARNING : S::ERROR, MessageCriticality::LOW,
                               MessageVisibility::INTERNAL, i == 6 ? "VNPADT" : "QMXMain"));
    }
    auto texts = [](const std::vector<LogMessageRef>& list) {
        std::string out;
        for (const LogMessageRef& r : list) out += r->GetText();
        return out;
    };
    std::vector<LogMessageRef> list;
    // The arguments after the list are first and last number, masks for severity, criticality and
    // visibility, and the module. A last number of -1 means up to the end, and an empty module
    // matches any.
    EXPECT_TRUE(SelectLogMessages(list, 3, -1, 7, 7, 3, ""));
    EXPECT_EQ(texts(list), "3456");
    list.clear();
    // A range that runs backwards selects nothing but is no failure.
    EXPECT_TRUE(SelectLogMessages(list, 5, 4, 7, 7, 3, ""));
    EXPECT_TRUE(list.empty());
    // The range 0 to 4 covers records 1 to 4, as numbering starts at 1; the severity mask then
    // leaves 1 and 3.
    EXPECT_TRUE(SelectLogMessages(list, 0, 4, S::WARNING | S::INFORMATION, 7, 3, ""));
    EXPECT_EQ(texts(list), "13");  // appended to what the list held
    list.clear();
    SelectLogMessages(list, 1, -1, 7, 7, 3, "VNPADT");
    EXPECT_EQ(texts(list), "6");
    list.clear();
    SelectLogMessages(list, 1, -1, 7, MessageCriticality::HIGH, 3, "");
    EXPECT_TRUE(list.empty());
    SelectLogMessages(list, 1, -1, 7, 7, MessageVisibility::USER, "");
    EXPECT_TRUE(list.empty());
}

TEST_F(MessageLogTest, WritingRecordsToOtherFiles) {
    AddMessageToLog(Record("one", 1, 1, 2));
    const LogMessageRef first = GetLastLogMessage();
    AddMessageToLog(Record("two", 1, 1, 2));
    const LogMessageRef second = GetLastLogMessage();

    EXPECT_TRUE(WriteLogMessageToFile(at("a.log"), first.get()));
    // A second call on the same file adds to it.
    EXPECT_TRUE(WriteLogMessageToFile(at("a.log"), second.get()));
    EXPECT_FALSE(WriteLogMessageToFile(at("a.log"), nullptr));
    EXPECT_FALSE(WriteLogMessageToFile(at("none/a.log"), first.get()));
    EXPECT_FALSE(WriteLogMessage(nullptr, first.get()));

    std::ofstream(at("b.log")) << "old";
    // Unlike the single record call, this one replaces the old content. It keeps the order of the
    // list it is given, here 2 before 1, and does not sort by number.
    EXPECT_TRUE(WriteLogMessagesToFile(at("b.log"), {second, first}));
    const std::string b = ReadAll(at("b.log"));
    EXPECT_EQ(b.find("old"), std::string::npos);
    EXPECT_LT(b.find("MSG: two"), b.find("MSG: one"));
    EXPECT_EQ(ReadAll(at("a.log")).find("\n\nID: 0"), 0u);
    // Failing to create the file is reported even when there is no record to write.
    EXPECT_FALSE(WriteLogMessagesToFile(at("none/b.log"), {}));
}

// A full disk: every way of writing records reports the failure.
TEST_F(MessageLogTest, WritingToAFullDiskFails) {
    AddMessageToLog(Record("one", 1, 1, 2));
    const LogMessageRef one = GetLastLogMessage();
    // On Linux /dev/full opens normally and refuses each write for lack of space. A short record
    // first fits into the stream buffer, so the failure shows only once the buffer is flushed or
    // the file closed, and the result has to take that step into account.
    EXPECT_FALSE(WriteLogMessageToFile("/dev/full", one.get()));
    EXPECT_FALSE(WriteLogMessagesToFile("/dev/full", {one, one}));
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // The stream is still open when the result is checked, so WriteLogMessage has to flush by
    // itself to notice the failure.
    EXPECT_FALSE(WriteLogMessage(full, one.get()));
    std::fclose(full);
    // Choosing the file succeeds because opening works; the append is what fails.
    ASSERT_TRUE(SetMessageLogFile("/dev/full"));
    EXPECT_FALSE(AppendToLogFile(one.get()));
    SetMessageLogFile("");
}

// Records handed out stay valid while another thread clears the log.
TEST_F(MessageLogTest, HandedOutRecordsOutliveAClear) {
    AddMessageToLog(Record("kept", 1, 1, 2));
    std::vector<LogMessageRef> held;
    SelectLogMessages(held, 0, -1, 7, 7, 3, "");
    // This reference and the one in held are taken before the other thread starts, and they have
    // to keep the record alive through its 200 clears.
    const LogMessageRef last = GetLastLogMessage();
    std::thread clearer([] {
        for (int i = 0; i < 200; ++i) {
            AddMessageToLog(Record("new", 1, 1, 2));
            ClearMessageLog();
        }
    });
    std::size_t read = 0;
    for (int i = 0; i < 200; ++i) {
        std::vector<LogMessageRef> some;
        SelectLogMessages(some, 0, -1, 7, 7, 3, "");
        for (const LogMessageRef& r : some) read += r->GetText().size();
        // Fetched once into a local, because the other thread may clear the log between a test for
        // null and a second call.
        if (const LogMessageRef l = GetLastLogMessage()) read += l->GetText().size();
    }
    clearer.join();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->GetText(), "kept");
    EXPECT_EQ(last->GetText(), "kept");
    // The other thread's last step was a clear, and join makes sure it is done.
    EXPECT_EQ(GetLastLogMessage(), nullptr);
    (void)read;
}

TEST_F(MessageLogTest, CallbackThatReportsDoesNotBlock) {
    int depth = 0;
    SetMessageNotificationCallback([&](std::string, std::string) {
        // Only the outermost call reports again, or this would never end. The outer record raises
        // depth to 1 and the one added here to 2, so two records and two calls result. A plain
        // mutex held during the callback would block at this nested call.
        if (depth++ == 0) AddMessageToLog(Record("from callback", MessageSeverity::ERROR, 4, MessageVisibility::USER));
    });
    AddMessageToLog(Record("outer", MessageSeverity::ERROR, 4, MessageVisibility::USER));
    EXPECT_EQ(GetLastMessageNumber(), 2);
    EXPECT_EQ(depth, 2);
}

TEST_F(MessageLogTest, TwoThreadsAddAtOnce) {
    ASSERT_TRUE(SetMessageLogFile(at("qmx.log")));
    constexpr int kEach = 400;
    auto add = [](const char* who) {
        // The counter goes into both the text and the line field, and the name into both text and
        // module, so a record mixed from two threads can be recognised.
        for (int i = 0; i < kEach; ++i) {
            AddMessageToLog(CreateLogMessage(std::string(who) + " " + std::to_string(i) + "\nmore",
                                             MessageSeverity::ERROR, MessageCriticality::HIGH, who, "Run", i,
                                             "t.cpp", MessageVisibility::USER, 0));
        }
    };
    std::thread worker(add, "worker");
    add("ui");
    worker.join();

    EXPECT_EQ(GetLastMessageNumber(), 2 * kEach);
    std::vector<LogMessageRef> all;
    SelectLogMessages(all, 0, -1, 7, 7, 3, "");
    EXPECT_EQ(all.size(), 2u * kEach);
    // The vector notices_ has no lock of its own, so this test needs the log to run the callback
    // on one thread at a time.
    EXPECT_EQ(notices_.size(), 2u * kEach);

    // Every block in the file is whole: the eleven lines of a record in their order.
    const std::string file = ReadAll(at("qmx.log"));
    const std::regex block(
        "\n\nID: 0\nTIME: [A-Z][a-z]{2} [A-Z][a-z]{2} \\d\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\nMSG: (worker|ui) (\\d+)\nmore"
        "\nSEVERITY: ERROR\nCRITICALITY: HIGH\nMODULE: (worker|ui)\nFUNCTION: Run\nLINE: (\\d+)\nFILE: t.cpp"
        "\nVISIBILITY: USER");
    std::set<std::string> seen;
    std::size_t covered = 0;
    for (auto it = std::sregex_iterator(file.begin(), file.end(), block); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        // Each match has to start where the one before ended. With the size check after the loop
        // this proves that nothing stands between or after the blocks.
        EXPECT_EQ(m.position(0), static_cast<std::ptrdiff_t>(covered));
        covered += m.length(0);
        EXPECT_EQ(m[1].str(), m[3].str());
        EXPECT_EQ(m[2].str(), m[4].str());
        seen.insert(m[1].str() + m[2].str());
    }
    EXPECT_EQ(covered, file.size());
    // 2 * 400 different pairs of name and counter: no record was lost or written twice.
    EXPECT_EQ(seen.size(), 2u * kEach);
}

}  // namespace
