/*
 * Runs the annotation tool as a separate process and checks its exit status and the target
 * configuration it writes or removes. Each test puts a configuration file into the fixture's
 * folder, passes its path on the command line and then looks at the output under tmp, which the
 * tool itself creates when it succeeds.
 */
#include "win_process.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class PBCodeAnnotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart; a folder left under
        // the same name is removed first.
        dir = (fs::temp_directory_path() / ("pbcodeanno_" + std::to_string(getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        cfg = dir + "/cfgTargetConfig.xml";
        target = dir + "/tmp/targetconfig.xml";
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "PBCodeAnnotation");
        return qmxwin::run_hidden_and_wait(PBCODEANNOTATION, args).exitStatus;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir, cfg, target;
};

TEST_F(PBCodeAnnotationTest, WritesTheTargetConfigurationOfTheEnvironment) {
    struct Case {
        const char* what;
        const char* cfg;
        const char* environment;
    };
    // The second name is parsed as a&"b and must be escaped again on output; without an
    // Environment element the name is empty.
    const Case cases[] = {
        {"MSVC", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CodeGeneration>\n  <Environment name=\"MSVC\" "
                 "rhap_msvcmake_path=\"/r/etc/msvcmake.sh\" cpu=\"x86\" idever=\"\" language=\"Cpp\" />\n"
                 "</CodeGeneration>\n",
         "MSVC"},
        {"escaped name", "<CodeGeneration><Environment name=\"a&amp;&quot;b\"/></CodeGeneration>", "a&amp;&quot;b"},
        {"no environment", "<?xml version=\"1.0\"?>\n<CodeGeneration>\n</CodeGeneration>\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(cfg) << c.cfg;
        EXPECT_EQ(Run({dir, "-gentargetconfigqmx", "-cfg", cfg}), 0);
        EXPECT_EQ(Read(target), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TargetConfig environment=\"") +
                                    c.environment + "\" language=\"Cpp\"/>\n");
    }
}

TEST_F(PBCodeAnnotationTest, AnUnreadableConfigurationLeavesNoTargetConfigurationBehind) {
    // The texts fail in turn as malformed, by a wrong root element and as empty; the old target is
    // written anew each time so that its removal can be seen.
    for (const char* text : {"<CodeGeneration><Environment", "<Other/>", ""}) {
        SCOPED_TRACE(text);
        fs::create_directories(dir + "/tmp");
        std::ofstream(target) << "old";
        std::ofstream(cfg) << text;
        EXPECT_EQ(Run({dir, "-gentargetconfigqmx", "-cfg", cfg}), 1);
        EXPECT_FALSE(fs::exists(target));
    }
    EXPECT_EQ(Run({dir, "-gentargetconfigqmx", "-cfg", dir + "/missing.xml"}), 1);
}

TEST_F(PBCodeAnnotationTest, AnyOtherCommandLineIsAUsageError) {
    // A valid configuration, so that only the arguments can cause the refusal. With the program
    // name, the lines give argument counts of 1, 4, 5 and 6; the 5 is right, but its option is a
    // different one.
    std::ofstream(cfg) << "<CodeGeneration/>";
    const std::vector<std::vector<std::string>> lines = {
        {},
        {dir, "-gentargetconfigqmx", "-cfg"},
        {dir, "-gentargetconfig", "-cfg", cfg},
        {dir, "-gentargetconfigqmx", "-cfg", cfg, "extra"},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(Run(line), 2);
        EXPECT_FALSE(fs::exists(dir + "/tmp"));
    }
}

}  // namespace
