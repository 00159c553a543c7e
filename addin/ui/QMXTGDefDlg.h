// The coverage definition page of a test-generation configuration.
//
// Three switches of the configuration (model element coverage, model code coverage, classes or
// specific instances) and an option tree of the component's classes: the classes that are
// coverage goals of kind "OperationStateTransition", as check boxes (class mode) or as instance
// lists (instance mode, while both TEST_INSTANCES and ME_COVERAGE are on). The information text of
// a class item is its goal key ("OperationStateTransition|" and the class key). Classes that
// cannot be covered are read-only and grey and lose their entry when the selection is shown;
// invalid instance lists are kept and shown orange. Every change is written at once into the
// configuration's goal selection and sets the application's data-modified flag.
//
// InitFromTestContext is the scripts' entry. Without a project object every operation does
// nothing.
#pragma once

#include "MyCPropertyPage.h"
#include "ui_option_tree.h"

#include <string>

class QMXAbstractCC;
class QMXConfiguration;

class QMXTGDefDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2003;
    static constexpr int kCaptionId = 25317;
    static constexpr int kTreeId = 2034;
    // The tree's top edge in the page; the context menu measures rows from it.
    static constexpr int kTreeTop = 60;

    static constexpr int IDC_ME_COVERAGE = 2060;
    static constexpr int IDC_CODE_COVERAGE = 2061;
    static constexpr int IDC_TEST_CLASSES = 2129;
    static constexpr int IDC_TEST_INSTANCES = 2133;

    static constexpr int kMenuId = 2007;
    static constexpr int ID_RESET_COVERAGE = 32798;
    static constexpr int ID_SET_COVERAGE = 32804;
    static constexpr int ID_SET_FROM_TESTCONTEXT = 32799;
    static constexpr int ID_APPLY_TO_ALL = 32800;

    QMXTGDefDlg();

    // Builds the tree anew (and sets the four switches) from the configuration; with show, then
    // shows the goal selection.
    void FillCoverageTree(bool show);
    void ShowCoverage();
    // Stores the change of a class item (the kit's item-changed notification); answers 0.
    long OnItemChanged(qmxui::COptionTreeItem* item);
    // Commits the pending edit of the selected item; true.
    bool ApplyChanges(bool silent) override;

    void OnContextMenu(qmxui::Window* from, qmxui::Point screen);
    // Stores the value for every applicable item of the subtree that has no entry (check boxes
    // take "*"); the empty value removes the entries instead.
    void SetCoverageDefinition(qmxui::COptionTreeItem* item, const std::string& value);
    void ResetCoverageDefinition();
    void SetCoverageDefinitionFromTestContext();
    void SetItemFromTestContext(qmxui::COptionTreeItem* item, const std::string& value);
    void OnApplyToAll();
    // The scripts' entry: fill without showing, empty the goal selection, set it from the test
    // context.
    void InitFromTestContext();

    // The project object (a configuration; not owned; null until the frame or a script sets it).
    QMXAbstractCC* m_pObject = nullptr;
    qmxui::COptionTree m_otTree;

protected:
    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnSize(int cx, int cy) override;
    void OnCommand(int id) override;
    void OnNotify(qmxui::ControlNotify& n) override;
    std::unique_ptr<qmxui::Window> CreateControl(const qmxui::ControlTemplate& entry) override;
    void on_context_menu(qmxui::Window* from, qmxui::Point screen) override { OnContextMenu(from, screen); }

private:
    QMXConfiguration* Configuration() const;
    void SetButtons();
    void OnSwitch(int id);
    bool ButtonChecked(int id) const;
};
