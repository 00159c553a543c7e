/*
 * Tests the add-in's global accessors against an in-memory facade that records what is written and
 * answers from prepared tables. The fixture installs that facade as the process-wide interface, so
 * the functions under test reach it without being handed it. Logged records then travel through
 * the notification callback to the facade's output list, where the tests compare text, order and
 * thread. The remaining tests cover the interaction level, version texts, system names and the
 * choice of image index. Interface, callback, log and interaction level outlive a single test, so
 * each has to be put back.
 */
#include "QMXAccessors.h"

#include "QMXMessageLog.h"
#include "QMXOutputWindow.h"
#include "host_model.h"
#include "qmx_temp_folder.h"
#include "win_path.h"
#include "ui_system.h"
#include "win_system.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What the fake facade answers for an element, by the element's name.
struct ElementFacts {
    // The defaults let a case name only the facts it needs, as in {.statechart = true}.
    bool actor = false;
    bool tokenActivity = false;
    bool statechart = false;
    bool marked = false;
    std::string visibility = {};
};

class FakeFacade : public QMXModelFacade {
public:
    std::string directory;
    // Pane and text of each write, in the order of the calls.
    std::vector<std::pair<std::string, std::string>> written;
    std::vector<std::thread::id> writers;  // the thread of each write
    // A name that is missing here counts as not applicable, the same as one stored with false.
    std::map<std::string, bool> configurations;
    std::map<std::string, ElementFacts> facts;

    std::string GetProjectDirectory() override { return directory; }
    bool WriteToOutputWindow(std::string pane, std::string text) override {
        written.emplace_back(std::move(pane), std::move(text));
        // Kept in step with written, so entry i of both lists belongs to the same call.
        writers.push_back(std::this_thread::get_id());
        return true;
    }
    bool CheckQMXApplicabilityByName(const std::string& name) override {
        // Looked up with find because operator[] would add the unknown name to the table.
        auto it = configurations.find(name);
        return it != configurations.end() && it->second;
    }
    bool IsActor(const RPModelElementPtr& e) override { return of(e).actor; }
    bool HasTokenOrientedActivity(const RPModelElementPtr& e) override { return of(e).tokenActivity; }
    bool HasStatechart(const RPModelElementPtr& e) override { return of(e).statechart; }
    std::string GetVisibility(const RPModelElementPtr& e) override { return of(e).visibility; }
    bool IsSpecialOperation(const RPModelElementPtr& e) override { return of(e).marked; }

private:
    // Goes from the element to its name and from there to the prepared facts. A null element, a
    // failed getName and a name without facts all give the defaults: every flag false and no
    // visibility.
    ElementFacts of(const RPModelElementPtr& e) {
        std::string name;
        if (!e || RPFailed(e->getName(&name)))
            return {};
        auto it = facts.find(name);
        return it == facts.end() ? ElementFacts{} : it->second;
    }
};

class Accessors : public ::testing::Test {
protected:
    void SetUp() override { SetRhapsodyInterface(&facade_); }
    void TearDown() override {
        // The facade is a member of the fixture, so the global pointer to it must be dropped
        // before the fixture is destroyed. The callback, file name and records are cleared so that
        // the next test does not inherit them.
        SetRhapsodyInterface(nullptr);
        SetMessageNotificationCallback(nullptr);
        SetMessageLogFile("");
        ClearMessageLog();
    }
    FakeFacade facade_;
};

TEST_F(Accessors, InitLogFilesWiresTheLogToTheProject) {
    QMXTempFolder folder("qmx_acc");
    const std::string dir = folder.path();
    const std::string log = qmxwin::path_join(dir, "qmx.log");
    // The old content makes the emptying visible below. The temporary stream closes at the end of
    // this statement, so the text is on disk before InitLogFiles runs.
    std::ofstream(log) << "from an earlier session";
    facade_.directory = dir;

    EXPECT_TRUE(InitLogFiles());
    EXPECT_EQ(GetMessageLogFile(), log);
    EXPECT_EQ(fs::file_size(log), 0u);  // emptied

    // One record has to arrive in two places, the output window and the file, which shows that
    // InitLogFiles connected both.
    AddMessageToLog(CreateLogMessage("It failed.", MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXMain",
                                     "Run", 1, "x.cpp", MessageVisibility::USER, 0));
    // An assertion that stops the test, since the next lines index the first entry.
    ASSERT_EQ(facade_.written.size(), 1u);
    EXPECT_EQ(facade_.written[0].first, "");
    EXPECT_EQ(facade_.written[0].second, "\n\nERROR: It failed.");
    EXPECT_GT(fs::file_size(log), 0u);

    // Without a project directory the earlier file stays in use.
    facade_.directory = "";
    EXPECT_TRUE(InitLogFiles());
    EXPECT_EQ(GetMessageLogFile(), log);
}

TEST_F(Accessors, FacadeServices) {
    facade_.configurations = {{"DefaultConfig", true}, {"Broken", false}};
    EXPECT_TRUE(CheckConfigurationApplicability("DefaultConfig"));
    EXPECT_FALSE(CheckConfigurationApplicability("Broken"));
    EXPECT_FALSE(CheckConfigurationApplicability("None"));
    EXPECT_TRUE(ShowMessageInOutputWindow("pane", "text"));
    EXPECT_EQ(facade_.written.back(), (std::pair<std::string, std::string>{"pane", "text"}));

    // Without an interface the two services answer false, even for a configuration accepted above,
    // while InitLogFiles still reports success.
    SetRhapsodyInterface(nullptr);
    EXPECT_FALSE(ShowMessageInOutputWindow("", "x"));
    EXPECT_FALSE(CheckConfigurationApplicability("DefaultConfig"));
    EXPECT_TRUE(InitLogFiles());
}

// The host's output window belongs to the user-interface thread: the records of a worker wait for
// that thread, and every record keeps its place.
TEST_F(Accessors, RecordsLoggedOnAWorkerReachTheOutputWindowOnTheUserInterfaceThreadInOrder) {
    qmxui::WindowSystemScope ui;
    // Installed directly rather than through InitLogFiles, so this test needs no project
    // directory.
    SetMessageNotificationCallback(ShowMessageInOutputWindow);
    auto log = [](const char* text) {
        AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "Run", "f", 1,
                                         "x.cpp", MessageVisibility::USER, 0));
    };
    auto onWorker = [&](std::vector<const char*> texts) {
        std::thread worker([&] {
            for (const char* text : texts) log(text);
        });
        // Joining before returning fixes the order: all records of the worker are logged before
        // this thread goes on, so the counts below do not depend on timing.
        worker.join();
    };
    log("one");
    onWorker({"two", "three"});
    EXPECT_EQ(facade_.written.size(), 1u);  // the worker wrote nothing itself
    // A write of this thread's own goes after what the worker logged before it.
    FlushOutputWindowMessages();
    // Calls the facade directly and so bypasses the log. The flush just before is what puts "two"
    // and "three" ahead of "own".
    facade_.WriteToOutputWindow("pane", "own");
    // So does a record of this thread.
    onWorker({"four"});
    log("five");
    // With nothing else written, the thread's loop delivers them.
    onWorker({"six"});
    // The six are "one", "two", "three", "own", "four" and "five"; "six" is still waiting for the
    // loop.
    EXPECT_EQ(facade_.written.size(), 6u);
    qmxui::pump();

    std::vector<std::string> texts;
    // Pane and text are joined, so "paneown" is the direct write, and the logged records show that
    // their pane is empty.
    for (const auto& [pane, text] : facade_.written) texts.push_back(pane + text);
    EXPECT_EQ(texts, (std::vector<std::string>{"\n\nERROR: one", "\n\nERROR: two", "\n\nERROR: three", "paneown",
                                               "\n\nERROR: four", "\n\nERROR: five", "\n\nERROR: six"}));
    // The right order alone would not reveal a write made by the worker, so the thread of each
    // write is compared too.
    for (const std::thread::id& writer : facade_.writers) EXPECT_EQ(writer, std::this_thread::get_id());
}

TEST(UserInteractionLevel, StartsAtOneAndDropsToSilent) {
    EXPECT_EQ(GetUserInteractionLevel(), 1);
    SetUserInteractionLevel(0);
    EXPECT_EQ(GetUserInteractionLevel(), 0);
    // The level is process-wide and the first check expects 1, so the starting value is restored.
    SetUserInteractionLevel(1);
}

// The texts are spelled out here, so a version change in the accessors needs the same change in
// this test.
TEST(Versions, FixedTexts) {
    EXPECT_EQ(GetQMXVersion(), "3.10.4");
    EXPECT_EQ(GetQMXBuildNumber(), "6730");
    EXPECT_EQ(GetProbatronVersion(), "2.8.4");
}

TEST(SystemNames, FromTheSystemWithFallbacks) {
    char host[256] = {};
    // The zeroed buffer and the byte held back keep the name terminated even if it is cut off.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(GetMachineName(), host);
    EXPECT_FALSE(GetCurrentUserName().empty());
    // Ruling out the fallback texts first shows that the real lookups worked before failure is
    // simulated.
    EXPECT_NE(GetCurrentUserName(), "unknown");
    EXPECT_NE(GetOSVersionName(), "Unknown OS");

    qmxwin::set_system_names_fail(true);
    EXPECT_EQ(GetMachineName(), "unknown");
    EXPECT_EQ(GetCurrentUserName(), "unknown");
    EXPECT_EQ(GetOSVersionName(), "Unknown OS");
    // Failed EXPECT checks do not end the test, so this line is reached after them and later tests
    // get real names again.
    qmxwin::set_system_names_fail(false);
}

TEST(SystemNames, WindowsVersionTable) {
    struct Case {
        unsigned major, minor;
        const char* name;
    };
    // With major 10 the minor number does not matter, with major 6 it selects the name from 0 to
    // 3, and every other pair listed gives the fallback.
    const Case cases[] = {{10, 0, "Windows 10"}, {10, 7, "Windows 10"}, {6, 0, "Windows Vista"},
                          {6, 1, "Windows 7"},   {6, 2, "Windows 8"},   {6, 3, "Windows 8.1"},
                          {6, 4, "Unknown OS"},  {5, 1, "Unknown OS"},  {11, 0, "Unknown OS"}};
    for (const Case& c : cases) EXPECT_EQ(GetWindowsVersionName(c.major, c.minor), c.name) << c.major << "." << c.minor;
}

TEST_F(Accessors, CppEntityImageIndex) {
    // Elements of a small host model; the fake facade answers for them by name.
    auto model = qmxhost::HostModel::create("P");
    // The name ties the two sides together: the facts are stored under it, and the model element
    // carries it for the facade to read back.
    auto element = [&](const std::string& name, ElementFacts facts) {
        facade_.facts[name] = std::move(facts);
        return model->add(nullptr, "Class", name)->as<IRPModelElement>();
    };
    // These two elements have a statechart as well, so their results show that actor and activity
    // are considered before it.
    auto actor = element("actor", {.actor = true, .statechart = true});
    auto both = element("both", {.tokenActivity = true, .statechart = true});
    auto chart = element("chart", {.statechart = true});
    auto plain = element("plain", {});
    auto marked = element("marked", {.marked = true});
    auto privateAttr = element("privateAttr", {.visibility = "private"});
    auto protectedAttr = element("protectedAttr", {.visibility = "Protected"});

    struct Case {
        const char* what;
        CppEntityImageFacts facts;
        int index;
    };
    // The braces hold kind, linked flag, element, given visibility, and the constructor and
    // destructor marks. Public, protected and private follow each other in blocks from 10 for
    // variables, 13 for routines, 16 for constructors and 19 for destructors, so a private
    // destructor is 19 + 2 = 21. An unlinked class ignores its element. A linked variable takes
    // the element's visibility in any of the spellings used, so "Protected" gives 11 despite
    // "PRIVATE" beside it, whereas the given text must be upper case.
    const Case cases[] = {
        {"unlinked class", {"CLASS", false, actor, "", false, false}, 4},
        {"linked actor", {"CLASS", true, actor, "", false, false}, 7},
        {"activity and statechart", {"CLASS", true, both, "", false, false}, 5},
        {"statechart", {"CLASS", true, chart, "", false, false}, 6},
        {"plain linked class", {"CLASS", true, plain, "", false, false}, 4},
        {"constructor, empty visibility", {"ROUTINE", false, nullptr, "", true, false}, 16},
        {"protected constructor", {"ROUTINE", false, nullptr, "PROTECTED", true, false}, 17},
        {"private constructor", {"ROUTINE", false, nullptr, "PRIVATE", true, false}, 18},
        {"public destructor", {"ROUTINE", false, nullptr, "PUBLIC", false, true}, 19},
        {"protected destructor", {"ROUTINE", false, nullptr, "PROTECTED", false, true}, 20},
        {"private destructor", {"ROUTINE", false, nullptr, "PRIVATE", false, true}, 21},
        {"marked operation", {"ROUTINE", true, marked, "PRIVATE", false, false}, 22},
        {"routine", {"ROUTINE", true, plain, "PUBLIC", false, false}, 13},
        {"protected routine", {"ROUTINE", false, nullptr, "PROTECTED", false, false}, 14},
        {"private routine", {"ROUTINE", false, nullptr, "PRIVATE", false, false}, 15},
        {"lower-case is not private", {"ROUTINE", false, nullptr, "private", false, false}, 13},
        {"unlinked private variable", {"VARIABLE", false, nullptr, "PRIVATE", false, false}, 12},
        {"linked variable, model visibility", {"VARIABLE", true, privateAttr, "PUBLIC", false, false}, 12},
        {"linked protected variable", {"VARIABLE", true, protectedAttr, "PRIVATE", false, false}, 11},
        {"public variable", {"VARIABLE", false, nullptr, "", false, false}, 10},
        {"event reception", {"EVENTRECEPTION", false, nullptr, "", false, false}, 26},
        {"argument", {"ARGUMENT", false, nullptr, "", false, false}, 27},
        {"namespace", {"NAMESPACE", false, nullptr, "", false, false}, 0},
        {"kind is case-sensitive", {"class", false, nullptr, "", false, false}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCppEntityImageIndex(&c.facts), c.index) << c.what;
    // Null facts share the 0 of unknown kinds.
    EXPECT_EQ(GetCppEntityImageIndex(nullptr), 0);
}

}  // namespace
