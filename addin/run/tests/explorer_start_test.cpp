// The run-dependent items of the driver's parameters, and where they are read from.
#include "ExplorerThreadProc.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXMessageLog.h"
#include "host_model.h"
#include "qmx_temp_folder.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line ends as written, so the comparison is byte for byte. A file that
// cannot be opened yields an empty string, which then shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A configuration bound to the code-generation configuration C of a host model.
class BoundConfiguration : public QMXConfiguration {
public:
    BoundConfiguration() : QMXConfiguration("Conf", "/QMX_Conf1") {}
    RPConfigurationPtr GetRhapsodyConfiguration() override { return code; }
    // Null until a test sets it, which stands for a configuration without a code-generation
    // counterpart.
    RPConfigurationPtr code;
};

class ExplorerStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp.path() + "/root";
        fs::create_directories(root + "/install");
        std::ofstream(root + "/install/Lumdrix") << "#!/bin/sh\n";
        // The stream above is a temporary, closed at the end of its statement, so the script is
        // complete before it gets its execute permission.
        fs::permissions(root + "/install/Lumdrix", fs::perms::owner_all);
        // Takes the parent folder, not root/install, where the script lies.
        GetQMXApp()->SetInstallDir(root);
        work = temp.path() + "/Shop_QMX.tmp";
        fs::create_directories(work);
        ClearMessageLog();
    }

    // The lines of invoke.txt after the driver's fixed items.
    std::string RunItems() const {
        // The text is cut after the first "do", "sse" pair, whose two lines take 7 characters.
        // Without that pair the whole text comes back, so a failing comparison shows what was
        // written.
        const std::string text = ReadAll(work + "/invoke.txt");
        const std::size_t at = text.find("do\nsse\n");
        return at == std::string::npos ? text : text.substr(at + 7);
    }

    QMXTempFolder temp{"qmx_explorer"};
    std::string root;
    std::string work;
    qmxwin::ManualClock clock;
    // Declared after the clock it points to: members are destroyed in reverse order, so it goes
    // first.
    qmxwin::ScopedClock scopedClock{&clock};
};

TEST_F(ExplorerStartTest, RunItemsOfEachSetting) {
    struct Case {
        const char* name;
        ExplorerRunInputs inputs;
        std::string items;  // between the fixed items and "END"
    };
    const std::string common = "--config_xml\n" + work + "/tmp/targetconfig.xml\ncompswitch\n--force_oovm\n"
                                                         "compswitch\n--union_as_struct\n";
    // The beam size appears only with search mode 1: the 500 given with mode 0 and the 7 given
    // with mode 2 leave no item. The environment is matched with its case, so "Cygwin" adds the
    // base folder switches and "cygwin" adds nothing. A time limit of 0 writes no timeout item.
    const Case cases[] = {
        {"random beam", {work, false, "MSVC", 1, 500, false, 0},
         "compdef\nRHAPQMX\ncompdef\nUSE_IOSTREAM\n" + common + "ssetype\nrandombeam\nbeamsize\n500\n"},
        {"default search", {work, false, "", 0, 500, false, 0}, "compdef\nRHAPQMX\ncompdef\nUSE_IOSTREAM\n" + common},
        {"Cygwin", {work, false, "Cygwin", 2, 7, false, 0},
         "compdef\nRHAPQMX\ncompdef\nUSE_IOSTREAM\ncompswitch\n--edg_base_dir\ncompswitch\n" + work + "\n" + common},
        {"cygwin", {work, false, "cygwin", 0, 0, false, 0}, "compdef\nRHAPQMX\ncompdef\nUSE_IOSTREAM\n" + common},
        {"multicoverage, no RHAPQMX, a time limit", {work, true, "", 0, 0, true, 150},
         "compdef\nUSE_IOSTREAM\n" + common + "multicoverage\ntimeout\n150\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one work folder, so each call has to replace invoke.txt. Text appended
        // to the previous one would fail the comparison, as the items are read from the first
        // marker on.
        EXPECT_EQ(RunStateExplorer(c.inputs), 1);
        EXPECT_EQ(RunItems(), c.items + "END\n");
    }
}

// The limit is minutes * 60 + seconds, so 2:30 gives 150, and 0:00 counts as one minute.
// 35791394:07 is exactly 2147483647, the highest limit. 71582789 minutes are 4294967340 seconds,
// which would wrap to 44 in 32 bits and must give the highest limit instead.
TEST(ExplorerTimeLimitTest, EffectiveMinutesAndSeconds) {
    struct Case {
        std::uint32_t minutes, seconds;
        unsigned limit;
    };
    // Limits past what the progress window counts stay at its most, never wrap to a short one.
    for (const Case& c : {Case{0, 0, 60}, Case{2, 30, 150}, Case{0, 45, 45}, Case{1, 0, 60},
                          Case{35791394, 7, 2147483647u}, Case{71582789, 0, 2147483647u},
                          Case{4294967295u, 4294967295u, 2147483647u}, Case{0, 4294967295u, 2147483647u}}) {
        QMXConfiguration configuration("Conf", "/QMX_Conf1");
        configuration.timeoutMinutes = c.minutes;
        configuration.timeoutSeconds = c.seconds;
        EXPECT_EQ(ExplorerTimeLimit(&configuration), c.limit) << c.minutes << ":" << c.seconds;
    }
    // No configuration gives the same minute as a stored 0:00.
    EXPECT_EQ(ExplorerTimeLimit(nullptr), 60u);
}

TEST_F(ExplorerStartTest, InputsComeFromTheConfigurationAndItsCodeConfiguration) {
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1"/>
  <Project name="Shop" directory="/work/shop">
    <Component name="P">
      <Configuration name="C"/>
    </Component>
  </Project>
</hostmodel>
)";
    std::string error;
    auto model = qmxhost::HostModel::loadText(text, "explorer.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    // The environment is set on the host model's configuration, while the search settings below
    // are fields of the QMXConfiguration, so the test covers both sources.
    model->findConfiguration("C")->setProperty("CPP_CG.Configuration.Environment", "Cygwin");
    QMX2RhapsodyInterface facade(model->application());
    // The facade is a local object, so the pointer is reset at the end of the test. The checks in
    // between are EXPECTs, which go on after a failure and still reach that reset.
    SetRhapsodyInterface(&facade);
    BoundConfiguration configuration;
    configuration.code = model->findConfiguration("C")->as<IRPConfiguration>();
    configuration.SEARCH_MODE = 1;
    configuration.BEAM_SIZE = 42;
    configuration.RECORD_MULTIPLE_COVERAGE = true;

    const ExplorerRunInputs inputs = ReadExplorerRunInputs(&configuration, work, true);
    EXPECT_EQ(inputs.workingFolder, work);
    EXPECT_TRUE(inputs.omitRhapsodyDefine);
    EXPECT_EQ(inputs.environment, "Cygwin");
    EXPECT_EQ(inputs.searchMode, 1);
    EXPECT_EQ(inputs.beamSize, 42);
    EXPECT_TRUE(inputs.multipleCoverage);
    EXPECT_EQ(inputs.timeLimit, 60u);  // a stored 0:00 is one minute

    // Without a code-generation configuration: no environment.
    configuration.code = nullptr;
    // This overload reads the inputs from the configuration itself. Only the Cygwin switches
    // disappear with the code configuration; beam size, coverage and time limit stay. Passing
    // false brings the RHAPQMX define back.
    EXPECT_EQ(RunStateExplorer(&configuration, work, false), 1);
    EXPECT_EQ(RunItems(), "compdef\nRHAPQMX\ncompdef\nUSE_IOSTREAM\n--config_xml\n" + work +
                              "/tmp/targetconfig.xml\ncompswitch\n--force_oovm\ncompswitch\n--union_as_struct\n"
                              "ssetype\nrandombeam\nbeamsize\n42\nmulticoverage\ntimeout\n60\nEND\n");
    SetRhapsodyInterface(nullptr);
}

}  // namespace
