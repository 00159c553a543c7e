/*
 * Prepares and clears the surroundings of each architecture test. The host model is loaded first,
 * the facade over it is registered next, and the component is created last. A scripted responder
 * records the message boxes and the log is emptied, so Logged and Asked report on the running test
 * only.
 */
#include "arch_fixture.h"

#include "project_fixture.h"

namespace {

const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1"/>
  <Project name="Shop">
    <Package name="Arch">
      <Class name="Ctx"><stereotype name="TestContext" newterm="1"/></Class>
      <Class name="Motor"/>
      <Class name="Port"><stereotype name="Interface"/></Class>
    </Package>
    <Component name="Comp">
      <Configuration name="Debug"/>
    </Component>
  </Project>
</hostmodel>
)";

}  // namespace

void ArchTest::SetUp() {
    std::string error;
    model = qmxhost::HostModel::loadText(kModel, "arch.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
    component = std::make_unique<QMXComponent>("C", "Comp::Debug", "C");
    scoped = std::make_unique<qmxui::ScopedResponder>(&responder);
    ClearMessageLog();
    SetUserInteractionLevel(0);
}

void ArchTest::TearDown() {
    // Goes first, while the facade is still registered, because the component releases the test
    // contexts entered in its map.
    component.reset();
    builder.reset();
    scoped.reset();
    SetRhapsodyInterface(nullptr);
    GetQMXApp()->SetProbatronDllPath("");
    SetUserInteractionLevel(1);
}

Strings ArchTest::Logged() { return LoggedTexts(); }

Strings ArchTest::Asked() {
    Strings out;
    for (const auto& r : responder.requests())
        out.push_back(r.text);
    return out;
}
