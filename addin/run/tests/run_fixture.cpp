/*
 * Builds and takes down the surroundings of a run test. SetUp lays out folders below a temporary
 * base, loads the host model from text, puts a facade over it into the process-wide interface slot
 * and fills a project tree with one component and one configuration. The test's responder, process
 * recorder, clock and listener then take their places, so a run started by a test meets them. The
 * helpers change the model, the source entities or files between those steps and the run. TearDown
 * withdraws the process-wide registrations, since they point at members of the fixture.
 */
#include "run_fixture.h"

#include "CPPExtern.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXMessageLog.h"
#include "SourceInterface.h"
#include "win_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// "@CODE@" stands for the code folder.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1" activeConfiguration="P::A"/>
  <Project name="Shop">
    <Package name="Pkg">
      <Event name="evGo"/>
      <Class name="A" file="Same">
        <Statechart><State name="Idle"/><State name="Run"/>
          <Transition name="go" from="ROOT.Idle" to="ROOT.Run"/></Statechart>
      </Class>
      <Class name="B" file="Same"/>
      <Class name="d"/>
      <Package name="Inner"><Class name="C"/></Package>
    </Package>
    <Component name="P">
      <Scope ref="Pkg"/><Scope ref="Pkg::A"/><Scope ref="Pkg::B"/>
      <File kind="implementation" name="Abs" path="/opt/abs"/>
      <File kind="implementation" name="Rel" path="extra"/>
      <File kind="specification" name="Head"/>
      <File kind="implementation" name="Out" path="../up"/>
      <Configuration name="A" mainFile="MainP" directory="@CODE@" instrumentation="animate">
        <property key="CPP_CG.Configuration.Environment" value="MSVC"/>
        <property key="CPP_CG.MSVC.IDEVersion" value="VC10"/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

}  // namespace

void RunTest::SetUp() {
    code = base + "/code";
    install = base + "/root";
    // Must agree with CPPExtern::GetWorkingFolder, which joins the project folder, the project's
    // name and "_QMX.tmp"; with the model's project "Shop" that gives "Shop_QMX.tmp".
    working = base + "/Shop_QMX.tmp";
    fs::create_directories(code);
    fs::create_directories(install + "/config");
    // The tools and framework headers are linked, while config is copied file by file, so that a
    // test can change or remove a settings file without touching the staged root.
    fs::create_symlink(std::string(QMX_ROOT) + "/install", install + "/install");
    fs::create_symlink(std::string(QMX_ROOT) + "/LangCppOXF", install + "/LangCppOXF");
    for (const auto& entry : fs::directory_iterator(std::string(QMX_ROOT) + "/config"))
        fs::copy_file(entry.path(), install + "/config/" + entry.path().filename().string());

    std::string text = kModel;
    // Replaces one occurrence, which is enough as the model text holds the mark once; 6 is the
    // length of "@CODE@".
    text.replace(text.find("@CODE@"), 6, code);
    std::string error;
    model = qmxhost::HostModel::loadText(text, "run.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
    InstallComponentFactory();
    root = std::make_unique<QMXMain>();
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetWorkingDir(base + "/Shop_QMX");
    app->SetInstallDir(install);
    app->SetProjectDir(base + "/");
    app->SetQMXMain(root.get());
    component = new QMXComponent("C", "P::A", "/QMX_Comp0/.");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    scopedResponder_ = std::make_unique<qmxui::ScopedResponder>(&responder);
    scopedProcesses_ = std::make_unique<qmxwin::ScopedProcessRecorder>(&processes);
    scopedClock_ = std::make_unique<qmxwin::ScopedClock>(&clock);
    // With this probe in place GetIncludeFolder answers "" at once and does not run the real
    // compiler probe.
    CPPExtern::SetIncludeFolderProbe([](std::shared_ptr<IRPConfiguration>) { return std::string(); });
    ClearMessageLog();
    SetUserInteractionLevel(0);
    AddRunListener(&listener);
}

// Also runs when an ASSERT in SetUp stopped it halfway, so members may still be null here. The
// scoped objects go in the reverse order of their creation, and the tree is destroyed while the
// facade is still registered.
void RunTest::TearDown() {
    RemoveRunListener(&listener);
    scopedClock_.reset();
    scopedProcesses_.reset();
    scopedResponder_.reset();
    root.reset();
    GetQMXApp()->SetQMXMain(nullptr);
    SetRhapsodyInterface(nullptr);
    CPPExtern::SetIncludeFolderProbe(nullptr);
    SetComponentFactory({});
    qmxwin::clear_file_faults();
    SetUserInteractionLevel(1);
}

void RunTest::LoadSourceModel(std::string lines) {
    // Each search starts at the front again, so the loop ends only because the code folder's path
    // holds no "@" itself.
    for (std::size_t at; (at = lines.find('@')) != std::string::npos;) lines.replace(at, 1, code);
    const std::string path = base + "/Tovari.txt";
    Write(path, lines);
    SourceInterface* source = component->GetSourceInterface();
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
    // statement.
    ASSERT_EQ(source->Load(path), 0);
    configuration->InvalidateInterfaceEntities();
}

void RunTest::SetConfigurationProperty(const std::string& key, const std::string& value) {
    model->findConfiguration("A")->setProperty(key, value);
}

void RunTest::SetElementProperty(const std::string& path, const std::string& key, const std::string& value) {
    auto element = model->find(path);
    ASSERT_TRUE(element) << path;
    element->setProperty(key, value);
}

Strings RunTest::Logged() {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    Strings out;
    for (const auto& r : records) out.push_back(r->GetText());
    return out;
}

// A file that cannot be opened gives "", the same as an empty one; use Exists to tell them apart.
std::string RunTest::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void RunTest::Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on its way to the
    // file before the caller continues.
    std::ofstream(path, std::ios::binary) << text;
}

// Looks at the entry itself without following it, so a symbolic link counts as existing even when
// its target is gone.
bool RunTest::Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }
