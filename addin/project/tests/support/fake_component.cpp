/*
 * Supplies a lightweight component that takes its configurations and test cases from the project
 * tree and its code-generation configuration from the registered facade. Nothing found this way is
 * cached, so results follow the current root and facade, and a missing one gives an empty answer.
 * The factory at the end lets the project code create such components by name or from a saved
 * document.
 */
#include "fake_component.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"

#include <vector>

FakeComponent::FakeComponent(const std::string& name, const std::string& rhapsodyConfigurationName,
                             const std::string& relPath)
    : sourceModel_(std::make_unique<SourceInterface>([this] { return GetRhapsodyConfiguration(); })) {
    NAME = name;
    RHAP_CONF_NAME = rhapsodyConfigurationName;
    REL_PATH = relPath;
    // The base class field is only a second pointer to the model owned by sourceModel_; both
    // constructors must set it.
    sourceInterface = sourceModel_.get();
}

FakeComponent::FakeComponent(QMXXmlClass* doc)
    : QMXAbstractComponent(doc),
      sourceModel_(std::make_unique<SourceInterface>([this] { return GetRhapsodyConfiguration(); })) {
    RHAP_CONF_NAME = doc->GetValue("RHAP_CONF_NAME");
    sourceInterface = sourceModel_.get();
}

FakeComponent::~FakeComponent() {
    if (QMXMain* root = GetQMXApp()->GetQMXMain()) {
        // The children are gathered in a separate list first, so the deletions do not run over the
        // tree's own storage.
        std::vector<QMXAbstractCC*> children;
        root->GetChildObjects(this, children);
        for (QMXAbstractCC* child : children)
            delete child;
    }
}

// Appends to the list without clearing it, and leaves it unchanged when no project root is
// registered. Children of other types are passed over by the cast.
void FakeComponent::GetConfigurations(std::vector<QMXConfiguration*>& list) {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    if (root == nullptr)
        return;
    std::vector<QMXAbstractCC*> children;
    root->GetChildObjects(this, children);
    for (QMXAbstractCC* child : children)
        if (auto* configuration = dynamic_cast<QMXConfiguration*>(child))
            list.push_back(configuration);
}

void FakeComponent::GetTestCases(std::vector<QMXTestCase*>& list) {
    if (QMXMain* root = GetQMXApp()->GetQMXMain())
        root->GetComponentTestCases(this, list);
}

RPConfigurationPtr FakeComponent::GetRhapsodyConfiguration() {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // The lookup key is the kind followed by the stored name, for example Configuration|P::A.
    return facade != nullptr ? RPQuery<IRPConfiguration>(facade->FindElementByKey("Configuration|" + RHAP_CONF_NAME))
                             : nullptr;
}

int FakeComponent::GetRhapsodyConfigurationState() { return GetRhapsodyConfiguration() ? kBound : kMissing; }

void FakeComponent::SaveXML(QMXXmlClass* doc) {
    doc->AddElement("QMX_COMPONENT", true);
    doc->AddTextElement("NAME", NAME, false);
    doc->AddTextElement("RHAP_CONF_NAME", RHAP_CONF_NAME, false);
    doc->AddTextElement("REL_PATH", REL_PATH, false);
}

QMXComponentFactory FakeComponentFactory() {
    QMXComponentFactory factory;
    factory.create = [](const std::string& name, const std::string& rhapsodyConfigurationName,
                        const std::string& relPath) -> QMXAbstractComponent* {
        return new FakeComponent(name, rhapsodyConfigurationName, relPath);
    };
    factory.read = [](QMXXmlClass* doc) -> QMXAbstractComponent* { return new FakeComponent(doc); };
    return factory;
}
