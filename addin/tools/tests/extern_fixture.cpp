/*
 * Builds a private environment for each test under the base folder: an install root, a host
 * framework folder, a small model and a project folder. SetUp registers them with the process-wide
 * accessors that the code under test reads, and TearDown takes back the registrations that would
 * reach into the next test. A test can change the project folder or the model midway, set
 * properties on configuration C, and then compare files and logged texts.
 */
#include "extern_fixture.h"

#include "QMXAccessors.h"
#include "QMXApp.h"
#include "win_file.h"
#include "win_process.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Set and Config look up the configuration by the name C, and UseProjectFolder spells Shop in the
// working folder's name, so renaming either here means changing those too.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1"/>
  <Project name="Shop" directory="/work/shop">
    <Component name="P">
      <Configuration name="C"/>
    </Component>
  </Project>
</hostmodel>
)";

}  // namespace

void ExternTest::SetUp() {
    // The tool stand-ins record the inputs they are given instead of checking them against the
    // prepared output's record (QMX_PREPARE_INPUTS): these tests make the run's inputs as they go.
    setenv("QMX_PREPARE_INPUTS", (base + "/records").c_str(), 1);
    omroot = base + "/omroot";
    install = base + "/root";
    // The config folder is a real one, unlike its linked neighbours, so a test can put option
    // lists into it without touching the source tree.
    fs::create_directories(install + "/config");
    fs::create_symlink(std::string(QMX_ROOT) + "/install", install + "/install");
    fs::create_symlink(std::string(QMX_ROOT) + "/LangCppOXF", install + "/LangCppOXF");
    fs::copy_file(std::string(QMX_ROOT) + "/config/framework.key", install + "/config/framework.key");
    // A failed assertion here ends SetUp and skips the test body, but GoogleTest still calls
    // TearDown, which therefore has to cope with members not yet set.
    ASSERT_EQ(qmxwin::run_program_and_wait("/bin/sh", {"sh", MAKE_OMROOT, omroot, "--msvc"}).exitStatus, 0);

    std::string error;
    model = qmxhost::HostModel::loadText(kModel, "extern.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    model->setOmroot(omroot);
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetInstallDir(install);
    app->SetProbatronDllPath(std::string(QMX_ROOT) + "/probatron/libProbatron.so");
    UseProjectFolder("project");
    scopedClock_ = std::make_unique<qmxwin::ScopedClock>(&clock);
    scopedResponder_ = std::make_unique<qmxui::ScopedResponder>(&responder);
    // These values are static and outlive a test; a leftover Cygwin path would make
    // ProbeIncludeFolder skip its own search for it.
    CPPExtern::SetCygwinPathText("");
    CPPExtern::SetGccVersion("");
    ClearMessageLog();
    SetUserInteractionLevel(0);
}

void ExternTest::TearDown() {
    unsetenv("QMX_PREPARE_INPUTS");
    scopedResponder_.reset();
    scopedClock_.reset();
    // The registration is a raw pointer, so it is withdrawn before the fixture destroys the
    // facade.
    SetRhapsodyInterface(nullptr);
    CPPExtern::SetCygwinPathText("");
    CPPExtern::SetGccVersion("");
    qmxwin::clear_file_faults();
    SetUserInteractionLevel(1);
}

void ExternTest::UseProjectFolder(const std::string& name) {
    const std::string project = base + "/" + name;
    fs::create_directories(project);
    GetQMXApp()->SetProjectDir(project + "/");
    working = project + "/Shop_QMX.tmp";
}

void ExternTest::UseModel(const std::string& text) {
    std::string error;
    // The order matters: the facade is unregistered and destroyed before the model whose
    // application it was built on is replaced. If the new text does not load, no facade is
    // registered.
    SetRhapsodyInterface(nullptr);
    facade.reset();
    model = qmxhost::HostModel::loadText(text, "extern.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    model->setOmroot(omroot);
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
}

void ExternTest::Set(const std::string& key, const std::string& value) {
    model->findConfiguration("C")->setProperty(key, value);
}

CPPExtern::Configuration ExternTest::Config() {
    return model->findConfiguration("C")->as<IRPConfiguration>();
}

Strings ExternTest::Logged() {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    Strings out;
    for (const auto& r : records) out.push_back(r->GetText());
    return out;
}

// A missing file reads as an empty string; use Exists to tell the two apart. Binary mode keeps
// line ends as they were written.
std::string ExternTest::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ExternTest::Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // code under test opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// Looks at the link itself, so a symbolic link whose target is gone still counts as existing.
bool ExternTest::Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }
