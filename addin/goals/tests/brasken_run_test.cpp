// The run of the source-annotation tool: the options file in its order, the include line appended
// to the full-model source, the script, the user's No, and the stand-in's outputs.
#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "RunBraskenTool.h"
#include "host_model.h"
#include "qmx_temp_folder.h"
#include "ui_message_box.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Four configurations: C names no statechart implementation, F and G spell flat with a different
// capital, and R is reusable.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1"/>
  <project name="Shop">
    <Component name="P">
      <Configuration name="C"/>
      <Configuration name="F" statechartImplementation="Flat"/>
      <Configuration name="G" statechartImplementation="flat"/>
      <Configuration name="R" statechartImplementation="Reusable"/>
    </Component>
  </project>
</hostmodel>
)";

// A component whose code-generation configuration is the model's configuration C.
class Component : public QMXComponent {
public:
    // The base class gets fixed names and a path; the host model's configuration is kept beside
    // them, so a test can exchange it without building a new project tree.
    Component(RPConfigurationPtr configuration)
        : QMXComponent("Comp", "C", "/QMX_Comp1/."), configuration_(std::move(configuration)) {}
    RPConfigurationPtr GetRhapsodyConfiguration() override { return configuration_; }
    void Use(RPConfigurationPtr configuration) { configuration_ = std::move(configuration); }

private:
    RPConfigurationPtr configuration_;
};

// A file that is missing or cannot be opened reads as an empty string. Tests that need a file to
// be absent therefore ask fs::exists instead.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates missing parent folders and replaces existing content. The stream is a temporary, so the
// file is flushed and closed when the statement ends, before the tool reads it.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class BraskenRunTest : public ::testing::Test {
protected:
    // Builds a private install root, the host model, the project tree and the input files of a
    // run, and then puts the test clock and the scripted answers in place.
    void SetUp() override {
        base = tempFolder.path();
        install = base + "/root";
        fs::create_directories(install + "/config");
        // The two large folders are linked, but config is a real folder of this test. A test can
        // write its own Brasken_options.QMX there without touching the source tree.
        fs::create_symlink(std::string(QMX_ROOT) + "/install", install + "/install");
        fs::create_symlink(std::string(QMX_ROOT) + "/LangCppOXF", install + "/LangCppOXF");
        fs::copy_file(std::string(QMX_ROOT) + "/config/framework.key", install + "/config/framework.key");
        std::string error;
        model = qmxhost::HostModel::loadText(kModel, "brasken.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        model->setOmroot(base + "/omroot");
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        CQMX4RhapsodyApp* app = GetQMXApp();
        app->SetInstallDir(install);
        app->SetProjectDir(base + "/");
        app->SetWorkingDir(base + "/Shop_QMX");
        root = std::make_unique<QMXMain>();
        app->SetQMXMain(root.get());
        rhapsodyConfiguration = model->find<IRPConfiguration>("P::C");
        ASSERT_TRUE(rhapsodyConfiguration);
        component = new Component(rhapsodyConfiguration);
        // The tree takes over the component here, and the configuration below needs it as parent,
        // so the order cannot be swapped.
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = new QMXConfiguration("K", "/QMX_Comp1/./QMX_Conf2");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        work = base + "/Shop_QMX.tmp";
        // The three inputs named in the options file: the full-model source, the target
        // configuration and the list of files.
        Write(work + "/src/Fullmodel.cpp", "int main() {}\n");
        Write(work + "/tmp/targetconfig.xml", "<TargetConfig/>\n");
        Write(work + "/brasken.filelist.txt", work + "/src/A.cpp\n");
        // A constant answer replaces the lookup of include folders, so the expected options are
        // the same on every machine.
        CPPExtern::SetIncludeFolderProbe([](CPPExtern::Configuration) { return std::string("|"); });
        scopedClock = std::make_unique<qmxwin::ScopedClock>(&clock);
        scopedResponder = std::make_unique<qmxui::ScopedResponder>(&responder);
        ClearMessageLog();
        SetUserInteractionLevel(0);
    }
    // The scoped guards go first, because they refer to the clock and the responder in this
    // fixture. The global pointers are cleared since the objects behind them end with the fixture,
    // and the next test would otherwise inherit them.
    void TearDown() override {
        scopedResponder.reset();
        scopedClock.reset();
        CPPExtern::SetIncludeFolderProbe(nullptr);
        root.reset();
        GetQMXApp()->SetQMXMain(nullptr);
        SetRhapsodyInterface(nullptr);
        SetUserInteractionLevel(1);
    }
    // A failed ASSERT in a helper leaves only the helper. The calling test continues with the old
    // property value and reports further failures.
    void SetProperty(const std::string& key, const std::string& value) {
        ASSERT_TRUE(RPSucceeded(rhapsodyConfiguration->setPropertyValue(key, value)));
    }
    // The options the run collects for the configuration, as its own runner adds them.
    std::string IncludeOptions(const std::string& folders) {
        // The expected text comes from the same code that the tool uses. The test thus checks
        // where these options stand in the file, not what they contain.
        CPPExtern runner;
        runner.AddIncludeOptions(rhapsodyConfiguration, folders, false);
        return runner.GetOptionsText();
    }
    // The part that is the same for every environment. An option and its value take one line each,
    // as in "--cep_output" followed by its path.
    std::string Fixed() const {
        return "-D\n_ALLOW_KEYWORD_MACROS\n-D\nOM_NO_RCS_ID\n-D\n_MT\n-D\n_DLL\n-D\nQMX_MODIFICATIONS_TO_OXF\n"
               "--pos_output\n" + work + "/brasken.stmPositions.txt\n"
               "--no_stdarg_builtin\n--force_bool_cast\n--land_lor\n--no_call_conds\n"
               "--cpp_output\n" + work + "/src/brasken.Fullmodel.cpp\n"
               "--gmv_output\n" + work + "/src/brasken.gmv.cpp\n"
               "--cep_output\n" + work + "/brasken.cep.txt\n"
               "--ce_files\n" + work + "/brasken.filelist.txt\n"
               "--error_output\n" + work + "/Warnings.QMX\n";
    }

    // Declared first and therefore destroyed last, after the model, the facade and the tree that
    // were set up with paths inside it.
    QMXTempFolder tempFolder{"qmx_brasken"};
    std::string base;
    std::string install;
    std::string work;
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    RPConfigurationPtr rhapsodyConfiguration;
    Component* component = nullptr;          // owned by the project tree
    QMXConfiguration* configuration = nullptr;  // owned by the project tree
    // Clock and responder stand before their guards, since members are destroyed in reverse order
    // and a guard must not outlive what it refers to.
    qmxwin::ManualClock clock;
    qmxui::ScriptedResponder responder;
    std::unique_ptr<qmxwin::ScopedClock> scopedClock;
    std::unique_ptr<qmxui::ScopedResponder> scopedResponder;
};

TEST_F(BraskenRunTest, OptionsFileForEachEnvironmentAndImplementation) {
    struct Case {
        const char* environment;
        const char* configuration;  // F: "Flat", G: "flat", R: "Reusable"
        bool flat;
    };
    // Flat is recognised in both spellings, and the empty environment behaves like the non-Cygwin
    // one. The cases cover both choices without trying each combination.
    for (const Case& c : {Case{"Cygwin", "P::F", true}, Case{"Microsoft", "P::G", true}, Case{"", "P::R", false}}) {
        SCOPED_TRACE(c.environment);
        rhapsodyConfiguration = model->find<IRPConfiguration>(c.configuration);
        ASSERT_TRUE(rhapsodyConfiguration);
        component->Use(rhapsodyConfiguration);
        SetProperty("CPP_CG.Configuration.Environment", c.environment);
        // Each run appends an include line to this file, so it is written anew; otherwise the
        // second case would find the line of the first.
        Write(work + "/src/Fullmodel.cpp", "int main() {}\n");
        const bool cygwin = std::string(c.environment) == "Cygwin";
        const bool flat = c.flat;
        // The result 1 means success. The 42 comes back in the options file as the value of
        // --gmv_cond_start.
        ASSERT_EQ(RunBraskenTool(42, configuration, false, work), 1);
        // Order matters here: the source path is the last line. QMX_MODIFICATIONS_TO_OXF is
        // defined a second time after the fixed part, and both are expected. The reusable define
        // appears only for R, and --edg_base_dir only for Cygwin.
        const std::string expected =
            Fixed() + "-D\nQMX_MODIFICATIONS_TO_OXF\n" + (flat ? "" : "-D\nOM_REUSABLE_STATECHART_IMPLEMENTATION\n") +
            "--config_xml\n" + work + "/tmp/targetconfig.xml\n" +
            (cygwin ? "--edg_base_dir\n" + work + "\n" : std::string()) + IncludeOptions("") +
            "--gmv_cond_start\n42\n" + work + "/src/Fullmodel.cpp\n";
        EXPECT_EQ(Read(work + "/invokebrasken.txt"), expected);
        const std::string include = cygwin ? "#include \"Cygwin.cpp\"\n" : "#include \"net.cpp\"\n";
        EXPECT_EQ(Read(work + "/src/Fullmodel.cpp"), "int main() {}\n" + include);
        // The stand-in ran: the annotated source is the source with its include line.
        EXPECT_EQ(Read(work + "/src/brasken.Fullmodel.cpp"), "int main() {}\n" + include);
    }
    // Checked once after the loop, since the script names only the install and work folders, which
    // are the same for all cases.
    const std::string script = Read(work + "/invokebrasken.sh");
    EXPECT_EQ(script, "'" + install + "/install/Brasken' '--options_file' '" + work + "/invokebrasken.txt'");
}

TEST_F(BraskenRunTest, UserOptionsGoBeforeTheSourceAndTheFlagSkipsTheIncludeLine) {
    // The blank line in the middle is deliberate: the user's file has to be copied as it is, with
    // empty lines kept.
    Write(install + "/config/Brasken_options.QMX", "--report\nchecked\n\n-DEXTRA\n");
    ASSERT_EQ(RunBraskenTool(7, configuration, true, work), 1);
    const std::string options = Read(work + "/invokebrasken.txt");
    // Comparing the end of the file is enough to fix the order: condition start, user options,
    // source.
    EXPECT_TRUE(options.ends_with("--gmv_cond_start\n7\n--report\nchecked\n\n-DEXTRA\n" + work +
                                  "/src/Fullmodel.cpp\n"))
        << options;
    EXPECT_EQ(Read(work + "/src/Fullmodel.cpp"), "int main() {}\n");
    EXPECT_EQ(Read(work + "/Warnings.QMX"), "checked\n");
    // Two runs without a new full-model source append the include line twice.
    RunBraskenTool(7, configuration, false, work);
    // The flag is false now, so each run adds its line. The first run above passed true and left
    // the source alone, which is why exactly two lines are expected.
    RunBraskenTool(7, configuration, false, work);
    EXPECT_EQ(Read(work + "/src/Fullmodel.cpp"), "int main() {}\n#include \"net.cpp\"\n#include \"net.cpp\"\n");
}

TEST_F(BraskenRunTest, NoToTheIncludeQuestionWritesNothing) {
    // The headers file names a folder that does not exist, and that is what makes the run ask its
    // question.
    Write(component->GetAdditionalHeadersPath(), base + "/missing\n");
    responder.push(qmxui::Answer::No);
    EXPECT_EQ(RunBraskenTool(1, configuration, false, work), 0);
    EXPECT_EQ(responder.requests().size(), 1u);
    EXPECT_FALSE(fs::exists(work + "/invokebrasken.txt"));
    EXPECT_FALSE(fs::exists(work + "/invokebrasken.sh"));
    // The flag is false, so the include line was due. Its absence shows that the question is asked
    // before the source is touched, and a declined run can be repeated without leaving traces.
    EXPECT_EQ(Read(work + "/src/Fullmodel.cpp"), "int main() {}\n");
}

TEST_F(BraskenRunTest, UnwritableOptionsFileIsReported) {
    fs::create_directories(work + "/invokebrasken.txt");  // a folder in the way
    // The flag is true so that the include line plays no part; opening the options file is the
    // step that fails.
    EXPECT_EQ(RunBraskenTool(1, configuration, true, work), 0);
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    // Stops the test here if nothing was logged, because back() on an empty vector is undefined.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()->GetText(), "File '" + work +
                                             "/invokebrasken.txt' could not be opened for writing!\n"
                                             "Cannot write options file for Sourcecode Anotation, cannot "
                                             "generate traces!");
    // The script would point to an options file that was never written, so it must not exist
    // either.
    EXPECT_FALSE(fs::exists(work + "/invokebrasken.sh"));
}

}  // namespace
