#include "environment_fixture.h"

#include "CPPExtern.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXMessageLog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1" omroot="/opt/rhp/Share"/>
  <Project name="Shop" directory="/work/shop">
    <Package name="Drive">
      <Class name="A"/>
      <Class name="B"><property key="CPP_CG.Class.Embeddable" value="True"/></Class>
      <Class name="Ctx"><stereotype name="TestContext" newterm="1"/></Class>
      <Class name="Tester"><stereotype name="TestComponent" newterm="1"/></Class>
    </Package>
    <Component name="P">
      <Configuration name="A">
        <property key="CPP_CG.Configuration.Environment" value="Microsoft"/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

// Every entity of the source model is an interface entity.
class OpenConfiguration : public QMXConfiguration {
public:
    using QMXConfiguration::QMXConfiguration;
    void UpdateInterfaceEntities() override {
        interfaceEntities.clear();
        interfaceEntitySet.clear();
        for (const auto& [key, entity] : GetSourceInterface()->GetEntities()) {
            interfaceEntities.push_back(entity);
            interfaceEntitySet.insert(entity);
        }
        interfaceEntitiesValid = true;
    }
};

}  // namespace

void EnvironmentTest::SetUp() {
    work = base + "/Shop_QMX.tmp";
    fs::create_directories(base + "/Shop_QMX");
    std::string error;
    model = qmxhost::HostModel::loadText(kModel, "env.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
    InstallComponentFactory();
    root = std::make_unique<QMXMain>();
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetWorkingDir(base + "/Shop_QMX");
    app->SetInstallDir(base + "/install");
    app->SetProjectDir(base + "/");
    app->SetQMXMain(root.get());
    ClearMessageLog();
    SetUserInteractionLevel(0);
    CPPExtern::SetIncludeFolderProbe([](std::shared_ptr<IRPConfiguration>) { return std::string(); });
    component = new QMXComponent("C", "P::A", "/QMX_Comp0/.");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    configuration = new OpenConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
}

void EnvironmentTest::TearDown() {
    root.reset();
    builder.reset();
    GetQMXApp()->SetQMXMain(nullptr);
    SetRhapsodyInterface(nullptr);
    CPPExtern::SetIncludeFolderProbe(nullptr);
    SetComponentFactory({});
    SetUserInteractionLevel(1);
}

void EnvironmentTest::Load(const std::string& lines) {
    const std::string path = base + "/Tovari.txt";
    std::ofstream(path) << lines;
    SourceInterface* source = component->GetSourceInterface();
    ASSERT_EQ(source->Load(path), 0);
    for (const auto& [key, entity] : source->GetEntities()) {
        entity->linkedToModel = true;
        if (entity->kind == "CLASS")
            entity->SetModelElement(model->find<IRPModelElement>("Drive::" + entity->GetShortName()));
    }
    configuration->InvalidateInterfaceEntities();
}

void EnvironmentTest::Select(const std::string& key, const std::string& selection, bool provided) {
    ASSERT_NE(component->GetSourceInterface()->GetEntity(key), nullptr) << key;
    configuration->SetInterfaceValue(key, selection, provided);
}

Strings EnvironmentTest::Logged() {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    Strings out;
    for (const auto& r : records)
        out.push_back(r->GetText());
    return out;
}

CppType* EnvironmentTest::Type(const std::string& text) {
    return dynamic_cast<CppType*>(component->GetSourceInterface()->GetTypeEntity(text));
}

VNPADT::VNPTestContext* EnvironmentTest::NewContext(const std::string& name) {
    builder = std::make_unique<VNPADT::testing::TestModelBuilder>();
    package = builder->addPackage(builder->project(), "Arch");
    package->setQualifiedRhapsodyName("Arch");
    context = builder->addTestContext(package, name);
    context->setQualifiedRhapsodyName("Arch::" + name);
    builder->take();
    component->testContexts[name] = context;
    return context;
}

VNPADT::VNPSUTClass* EnvironmentTest::Sut(const std::string& name) {
    VNPADT::VNPSUTClass* cls = builder->addSUTClass(package, name);
    cls->setQualifiedRhapsodyName("Arch::" + name);
    return cls;
}

VNPADT::VNPInstance* EnvironmentTest::Part(VNPADT::VNPClass* owner, const std::string& name,
                                           VNPADT::VNPClass* cls, const std::string& multiplicity) {
    VNPADT::VNPInstance* part = builder->addPart(owner, name, cls);
    part->setMultiplicity(multiplicity);
    return part;
}

void EnvironmentTest::Embeddable(VNPADT::VNPClass* cls, const std::string& hostName) {
    auto element = model->find<IRPModelElement>("Drive::" + hostName);
    ASSERT_TRUE(element);
    std::string guid;
    element->getGUID(&guid);
    cls->setGUID(guid);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Golden(const std::string& name) { return ReadAll(std::string(QMX_TEST_DATA) + "/" + name); }
