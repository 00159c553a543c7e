// The world of the main window's and project tree's tests: the window system on the test's thread
// (manual clock), a host window, a temporary data folder and a project root registered with the
// application object, holding one testing component with the configurations A and B and a small
// set of test cases and statement lines; and the frame built over it.
#pragma once

#include "QMXAbstractComponent.h"
#include "QMXBrowserView.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXTestCase.h"
#include "qmxmaindlg.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A component that answers statement lists and figures of its own (the component's own lists are
// read elsewhere).
class ListComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    void GetStatements2(std::vector<std::string>& list) override { list.insert(list.end(), reached.begin(), reached.end()); }
    void GetStatements(std::vector<std::string>& list) override { list.insert(list.end(), unreached.begin(), unreached.end()); }
    void UpdateStatistics() override {
        ++statisticsUpdates;
        if (onUpdate)
            onUpdate();
    }
    // A test context of the test's own in place of the component's (none: the component's).
    VNPADT::VNPTestContext* GetTestContext() override {
        return testContext != nullptr ? testContext : QMXComponent::GetTestContext();
    }
    std::vector<std::string> reached;
    std::vector<std::string> unreached;
    VNPADT::VNPTestContext* testContext = nullptr;
    int statisticsUpdates = 0;
    std::function<void()> onUpdate;
};

// A test case that counts the requests to show itself in the model.
class LocatingTestCase : public QMXTestCase {
public:
    void LocateInRhapsody() override { ++located; }
    int located = 0;
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the fixture's project (see tree_fixture.cpp).
    void MakeProject();
    LocatingTestCase* AddTestCase(QMXConfiguration* configuration, const std::string& type, const std::string& status,
                                  const std::string& context, const std::string& name, const std::string& key,
                                  const std::string& instance = "-1");
    void WriteStatements(QMXConfiguration* configuration, const std::string& reached, const std::string& unreached);
    // Creates and shows the frame over the host window.
    void OpenFrame(int width = 1000, int menuResource = QMXMainDlg::kMenuResource);
    QMXBrowserView& Tree() { return *frame->m_pTreeView; }
    // The item by its path of displayed texts ("A/B/C").
    qmxui::TreeItem Item(const std::string& path);
    QMXBrowserItem* Data(qmxui::TreeItem item) { return Tree().GetItemData(item); }
    // The tree's dump without geometry, with kinds and solve states.
    std::string TreeDump();
    // The texts of the log records added since the test began.
    std::vector<std::string> Logged() const;

    std::string base;
    std::string data;
    qmxui::Window host;
    qmxui::ScriptedResponder user;
    QMXMain* root = nullptr;
    ListComponent* component = nullptr;
    QMXConfiguration* confA = nullptr;
    QMXConfiguration* confB = nullptr;
    std::unique_ptr<QMXMainDlg> frame;

private:
    std::unique_ptr<QMXMain> ownedRoot_;
    qmxwin::ManualClock clock_;
    std::unique_ptr<qmxwin::ScopedClock> clockScope_;
    std::unique_ptr<qmxui::WindowSystemScope> windows_;
    std::unique_ptr<qmxui::ScopedResponder> responderScope_;
};

// Compares the text with the golden file in the tests' data folder (QMX_UPDATE_GOLDEN=1 rewrites
// it); on a difference a line diff.
::testing::AssertionResult MatchesGolden(const std::string& file, const std::string& actual);
