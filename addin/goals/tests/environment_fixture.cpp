/*
 * Builds the project that the environment tests run on and gives them short ways to fill it. SetUp
 * hangs a component and its configuration into the project root, and Load then writes an entity
 * list to a file, reads it into the component's source model and links the entities. Select comes
 * after Load, because it insists that the entity exists. The component and configuration pointers
 * are plain pointers into the project tree, so they must not be used once TearDown has released
 * the root.
 */
#include "environment_fixture.h"

#include "CPPExtern.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXMessageLog.h"

#include <fstream>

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
        // Marks the rebuilt list and set as current; Load has to invalidate them when the entities
        // change.
        interfaceEntitiesValid = true;
    }
};

}  // namespace

EnvironmentTest::EnvironmentTest() : ProjectTest(kModel, "env.hostmodel.xml") {}

void EnvironmentTest::SetUp() {
    ProjectTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be asked
    // for before its results are used.
    if (HasFatalFailure())
        return;
    work = base + "/Shop_QMX.tmp";
    component = new QMXComponent("C", "P::A", "/QMX_Comp0/.");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    configuration = new OpenConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
}

void EnvironmentTest::TearDown() {
    root.reset();
    builder.reset();
    ProjectTest::TearDown();
}

void EnvironmentTest::Load(const std::string& lines) {
    const std::string path = base + "/Tovari.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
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
    // A mistyped key fails the test here instead of storing a selection for an entity that does
    // not exist.
    ASSERT_NE(component->GetSourceInterface()->GetEntity(key), nullptr) << key;
    configuration->SetInterfaceValue(key, selection, provided);
}

CppType* EnvironmentTest::Type(const std::string& text) {
    return dynamic_cast<CppType*>(component->GetSourceInterface()->GetTypeEntity(text));
}

void EnvironmentTest::Embeddable(VNPADT::VNPClass* cls, const std::string& hostName) {
    auto element = model->find<IRPModelElement>("Drive::" + hostName);
    ASSERT_TRUE(element);
    std::string guid;
    element->getGUID(&guid);
    cls->setGUID(guid);
}

std::string Golden(const std::string& name) { return ReadAll(std::string(QMX_TEST_DATA) + "/" + name); }
