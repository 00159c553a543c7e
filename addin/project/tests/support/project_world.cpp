/*
 * Builds and dismantles the surroundings of a project test: folders, host model, facade, component
 * factory, project root and the application object that ties them together. Much of this is global
 * state, so SetUp registers each part and TearDown takes it back to keep tests independent. The
 * helpers write input files, load a source model from text and read back files and log messages.
 */
#include "project_world.h"

#include "CPPExtern.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "fake_component.h"
#include "QMXMessageLog.h"
#include "SourceInterface.h"
#include "win_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tests depend on details here: the omroot folder, the stereotypes and the attribute visibilities
// decide which source entities are kept. Configurations are addressed by component and name, such
// as P::A.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1" omroot="/opt/rhp/Share"/>
  <Project name="Shop" directory="/work/shop">
    <Package name="Drive">
      <Class name="Motor">
        <Operation name="start"/>
        <Operation name="drive"><stereotype name="DriverOperation"/></Operation>
        <Operation name="tc"><stereotype name="TestCase"/></Operation>
        <Attribute name="speed" type="int" visibility="public"/>
        <Attribute name="secret" type="int" visibility="private"/>
        <Attribute name="inner" type="int" visibility="protected"/>
      </Class>
      <Class name="Port"><stereotype name="Interface"/></Class>
      <Class name="Sched"><stereotype name="Scheduler"/></Class>
    </Package>
    <Component name="P">
      <Configuration name="A" mainFile="MainP">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
      <Configuration name="Gone">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
    </Component>
    <Component name="Q">
      <Configuration name="Bad">
        <property key="CPP_CG.Configuration.Environment" value="Borland"/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

}  // namespace

QMXComponentFactory ProjectWorldTest::ComponentFactory() { return FakeComponentFactory(); }

void ProjectWorldTest::SetUp() {
    data = base + "/Shop_QMX";
    install = base + "/install";
    fs::create_directories(data);
    fs::create_directories(install);
    std::string error;
    // A text passed to the constructor replaces the default model. If loading fails, the assertion
    // below ends SetUp before the facade uses the null model.
    model = modelText_ != nullptr ? qmxhost::HostModel::loadText(modelText_, modelName_, &error)
                                  : qmxhost::HostModel::loadText(kModel, "shop.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    // The facade and the factory are in place before the root is created, and the root is
    // registered with the application object only after the folders are set.
    SetRhapsodyInterface(facade.get());
    SetComponentFactory(ComponentFactory());
    root = std::make_unique<QMXMain>();
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetWorkingDir(data);
    app->SetInstallDir(install);
    app->SetProjectDir(base + "/");
    app->SetDataModified(false);
    app->SetQMXMain(root.get());
    ClearMessageLog();
    SetUserInteractionLevel(0);
    // The compiler's include folders come from a probe that runs the compiler environment; these
    // tests answer "no folders" unless a test installs its own answer.
    CPPExtern::SetIncludeFolderProbe([](std::shared_ptr<IRPConfiguration>) { return std::string(); });
}

void ProjectWorldTest::TearDown() {
    // The root goes first, while the facade and the application object are still available to the
    // destructors of project objects.
    root.reset();
    GetQMXApp()->SetQMXMain(nullptr);
    // Only the registration ends here; the facade itself lives until the fixture is destroyed, so
    // no global pointer outlasts it.
    SetRhapsodyInterface(nullptr);
    CPPExtern::SetIncludeFolderProbe(nullptr);
    SetComponentFactory({});
    // File faults and the interaction level are global too and would otherwise carry over into the
    // next test.
    qmxwin::clear_file_faults();
    SetUserInteractionLevel(1);
}

void ProjectWorldTest::WriteFile(const std::string& relative, const std::string& text) {
    const fs::path path = fs::path(data) / relative;
    // A relative path may contain folders: for "a/b.txt" the folder a is created first, because
    // opening the stream would not create it.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::vector<std::string> ProjectWorldTest::Logged() { return LoggedTexts(); }

Strings LoggedTexts() {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    std::vector<std::string> out;
    for (const auto& r : records)
        out.push_back(r->GetText());
    return out;
}

void ProjectWorldTest::LoadSourceModel(QMXAbstractCC* component, const std::string& lines) {
    const std::string path = base + "/Tovari.txt";
    // The stream is a temporary that closes at the end of this statement, so the text is
    // completely written before Load opens the file. Each call overwrites the same file.
    std::ofstream(path) << lines;
    ASSERT_EQ(component->GetSourceInterface()->Load(path), 0);
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps line endings as they are in the file, so comparisons see the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
