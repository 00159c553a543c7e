// The world of the interface and coverage page tests: a small model (package P with class A that
// has a statechart and a relay operation, class T with a token-oriented activity, class S with only
// a statechart), a component with a fixed answer to the role question and the test-package check,
// a configuration below it, and a source model of a few classes linked by hand.
//
// Source model:
//   ::P::A  linked to P::A (statechart): f(int n), A(IOxfActive * ctx, int k) (constructor),
//           ref(T & t), hidden() protected, relay(int r) linked to P::A::relay ("RelayOperation"),
//           reception ev(T & t)
//   ::B     linked without model element: go()
//   ::P::U  a routine without definition (undef) beside a defined one (ok)
//   ::P::S  linked to P::S (statechart), no routines
//   ::P::T  linked to P::T (token-oriented activity), no routines
#pragma once

#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "project_fixture.h"
#include "ui_option_tree.h"

#include <map>
#include <string>
#include <vector>

// A component that answers the role question from a table (class name and mode -> paths) and the
// test-package check with a switch.
class RoleComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    bool CleanTestPackage(bool ask) override {
        (void)ask;
        ++cleanAsks;
        return clean;
    }
    int GetClassNamesByRole(const std::string& name, std::vector<std::string>& list, unsigned mode) override {
        const auto it = roles.find({name, mode});
        if (it == roles.end()) return 0;
        list.insert(list.end(), it->second.begin(), it->second.end());
        return static_cast<int>(it->second.size());
    }
    bool clean = true;
    int cleanAsks = 0;
    std::map<std::pair<std::string, unsigned>, std::vector<std::string>> roles;
};

class TreePagesTest : public ProjectTest {
protected:
    TreePagesTest();
    void SetUp() override;
    void TearDown() override;
    // Sets the property of the component's code-generation configuration.
    void SetConfigurationProperty(const std::string& key, const std::string& value);

    RoleComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
};

// The item by its path of labels, failing the test when there is none.
qmxui::COptionTreeItem* ItemAt(qmxui::COptionTree& tree, const std::vector<std::string>& labels);
// The dump of the tree's items.
std::string DumpTree(const qmxui::COptionTree& tree);
// The map as "key=value" lines in key order.
std::string MapText(QMXAbstractCC* object, bool provided);
// A golden file of tests/data: compared, or written when QMX_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& name, const std::string& actual);
