// The coverage definition page of a test-generation configuration (QMXTGDefDlg.h): the three
// switches, the option tree of coverable classes in class or instance mode, the context menu
// (reset, from the test context, apply to all) and the writing of every change into the
// configuration's goal selection. The page points to its configuration without owning it. UI thread
// only.
#include "QMXTGDefDlg.h"

#include "QMXMain.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXInterfaceDlg.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "qmxmaindlg.h"
#include "ui_controls.h"
#include "ui_menu.h"
#include "ui_system.h"
#include "ui_template.h"

#include <map>
#include <vector>

using qmxui::COptionTreeItem;
using qmxui::COptionTreeItemCheckBox;
using qmxui::COptionTreeItemEdit;
using namespace qmxpages;

namespace {

// Lets the user choose which classes are coverage goals and keeps the choice in the
// configuration's goalSelection map. A key is this prefix plus the class key; a value is a number
// list for an edit item or "*" for a check box. FillCoverageTree builds one item per class and
// ShowCoverage copies the map into the items, while edits come back through OnNotify to
// OnItemChanged. Menu commands change the map first and then show it again, so the map leads and
// the tree is a view of it. The switches change the configuration and rebuild the tree, because
// the kind of item depends on them.
const char* const kGoalPrefix = "OperationStateTransition|";
// Includes the "::" that begins a class path, so cutting this prefix from
// "OperationStateTransition|CLASS|::A::B" leaves "A::B", the form SetItemFromTestContext passes
// on.
const char* const kClassGoalPrefix = "OperationStateTransition|CLASS|::";

// An automatic radio button of the page: a click checks it and unchecks the other button of its
// pair, then the page gets the command.
class PairedRadio : public qmxui::CheckBox {
public:
    PairedRadio(int id, std::string label, int partner) : qmxui::CheckBox(id, std::move(label)), partner_(partner) {}
    const char* kind() const override { return "radio"; }
    // Both buttons have their new state before the command is sent, because OnSwitch reads the
    // clicked button to find the mode. If input is not accepted or the focus cannot be taken,
    // nothing changes and no command goes out. A click on a button that is already checked still
    // sends the command; OnSwitch ignores it.
    bool click() override {
        if (!accepts_input() || parent() == nullptr) return false;
        set_focus();
        if (!has_focus()) return false;
        set_check(true);
        if (auto* other = dynamic_cast<qmxui::CheckBox*>(parent()->child(partner_))) other->set_check(false);
        parent()->command(id());
        return true;
    }

private:
    // The control id of the other button, not a pointer: it is looked up at each click, so the
    // order in which the pair is created does not matter.
    int partner_;
};

void RegisterCoverageResources() {
    // Registration happens on the first call only, which is why both the constructor and
    // OnContextMenu can call this function.
    static const bool registered = [] {
        qmxui::register_dialog_template(qmxui::DialogTemplate{
            QMXTGDefDlg::kTemplateId,
            "Coverage Definition",
            {{QMXTGDefDlg::IDC_ME_COVERAGE, qmxui::ControlKind::CheckBox, "Model Element Coverage", 0},
             {QMXTGDefDlg::IDC_CODE_COVERAGE, qmxui::ControlKind::CheckBox, "Model Code Coverage", 0},
             {QMXTGDefDlg::IDC_TEST_CLASSES, qmxui::ControlKind::Button, "Test Classes", 0},
             {QMXTGDefDlg::IDC_TEST_INSTANCES, qmxui::ControlKind::Button, "Test Specific Instances", 0}}});
        qmxui::register_menu_resource(
            QMXTGDefDlg::kMenuId,
            qmxui::MenuTemplate{{"Coverage",
                                 0,
                                 0,
                                 {{"Reset Coverage Definition", QMXTGDefDlg::ID_RESET_COVERAGE, 0, {}},
                                  {"Set Coverage Definition", QMXTGDefDlg::ID_SET_COVERAGE, 0, {}},
                                  {"Set Coverage Definition according to TestContext",
                                   QMXTGDefDlg::ID_SET_FROM_TESTCONTEXT,
                                   0,
                                   {}},
                                  {"", 0, qmxui::kMenuSeparator, {}},
                                  {"Apply to all Classes/Packages", QMXTGDefDlg::ID_APPLY_TO_ALL, 0, {}}}}});
        return true;
    }();
    (void)registered;
}

// The text before the first "|" of a goal key.
std::string GoalKind(const std::string& key) { return key.substr(0, key.find('|')); }

}  // namespace

QMXTGDefDlg::QMXTGDefDlg() : MyCPropertyPage(kTemplateId, kCaptionId) { RegisterCoverageResources(); }

// The cast gives null both for an unset object and for an object of another type, so a single null
// test in the callers covers both.
QMXConfiguration* QMXTGDefDlg::Configuration() const { return dynamic_cast<QMXConfiguration*>(m_pObject); }

// ---- Page protocol ----

std::unique_ptr<qmxui::Window> QMXTGDefDlg::CreateControl(const qmxui::ControlTemplate& entry) {
    // The template lists the pair as plain buttons; here each becomes a radio button that knows
    // the other's id. Null means that this page has no control of its own for the entry.
    if (entry.id == IDC_TEST_CLASSES) return std::make_unique<PairedRadio>(entry.id, entry.text, IDC_TEST_INSTANCES);
    if (entry.id == IDC_TEST_INSTANCES) return std::make_unique<PairedRadio>(entry.id, entry.text, IDC_TEST_CLASSES);
    return nullptr;
}

bool QMXTGDefDlg::OnInitDialog() {
    qmxui::Window* page = window();
    // The tree window is created once; a repeated initialisation only fills it again.
    if (page != nullptr && m_otTree.GetWindow() == nullptr) {
        constexpr std::uint32_t kStyle = 0x10000000u | 0x04000000u | 0x02000000u;  // visible, clip siblings/children
        m_otTree.Create(kStyle, page->client_rect(), page, 24, kTreeId);
        // Changes of tree items are reported to the page window and arrive in OnNotify.
        m_otTree.SetNotify(page);
        // The page got its size before its controls: place the tree now.
        OnSize(page->rect().width(), page->rect().height());
    }
    FillCoverageTree(true);
    return true;
}

bool QMXTGDefDlg::OnKillActive() { return ApplyChanges(false); }

bool QMXTGDefDlg::ApplyChanges(bool silent) {
    (void)silent;
    // Changes are written to the configuration as OnItemChanged receives them, so there is nothing
    // else to store here and leaving the page is not refused.
    m_otTree.CommitChanges();
    return true;
}

void QMXTGDefDlg::OnSize(int cx, int cy) {
    MoveControl(IDC_ME_COVERAGE, 10, 10, 160, 20);
    MoveControl(IDC_CODE_COVERAGE, cx / 2 + 10, 10, 140, 20);
    MoveControl(IDC_TEST_CLASSES, 10, 30, 100, 20);
    MoveControl(IDC_TEST_INSTANCES, cx / 2 + 10, 30, 160, 20);
    // MoveControl takes a width and a height but Rect takes edges, hence the origin added to both.
    // With cx 400 the tree runs from 10 to 390, a margin of 10 on each side.
    if (qmxui::Window* tree = m_otTree.GetWindow())
        tree->move(qmxui::Rect{10, kTreeTop, 10 + cx - 20, kTreeTop + cy - 70});
}

void QMXTGDefDlg::OnNotify(qmxui::ControlNotify& n) {
    if (n.control_id == kTreeId && qmxui::COptionTree::IsItemChangedNotify(n))
        n.result = OnItemChanged(qmxui::COptionTree::NotifiedItem(n));
}

void QMXTGDefDlg::OnCommand(int id) {
    switch (id) {
        case ID_RESET_COVERAGE: ResetCoverageDefinition(); ShowCoverage(); break;
        case ID_SET_COVERAGE:
            // Tested here because SetCoverageDefinition returns silently without a configuration,
            // and the modified flag must not be raised then.
            if (Configuration() == nullptr) break;
            // With nothing selected the walk starts at the root, which has no key of its own and
            // only passes the value on to the classes. "0" goes to edit items; check boxes get "*"
            // instead.
            SetCoverageDefinition(m_otTree.GetSelectedItem() != nullptr ? m_otTree.GetSelectedItem() : m_otTree.GetRootItem(),
                                  "0");
            SetDataModifiedFlag();
            ShowCoverage();
            break;
        case ID_SET_FROM_TESTCONTEXT: SetCoverageDefinitionFromTestContext(); ShowCoverage(); break;
        case ID_APPLY_TO_ALL: OnApplyToAll(); break;
        case IDC_ME_COVERAGE:
        case IDC_CODE_COVERAGE:
        case IDC_TEST_CLASSES:
        case IDC_TEST_INSTANCES: OnSwitch(id); break;
        default: break;
    }
}

bool QMXTGDefDlg::ButtonChecked(int id) const {
    auto* box = GetControl<qmxui::CheckBox>(id);
    return box != nullptr && box->checked();
}

// Needs a configuration: c is used without a test, and FillCoverageTree calls this only after its
// own test. The two radio buttons show the one flag TEST_INSTANCES from both sides and can be used
// only while model element coverage is on.
void QMXTGDefDlg::SetButtons() {
    QMXConfiguration* c = Configuration();
    struct Switch {
        int id;
        int text;
        bool checked;
        bool enabled;
    };
    for (const Switch& s : {Switch{IDC_ME_COVERAGE, 25338, c->ME_COVERAGE, true},
                            Switch{IDC_CODE_COVERAGE, 25318, c->CODE_COVERAGE, true},
                            Switch{IDC_TEST_CLASSES, 25319, !c->TEST_INSTANCES, c->ME_COVERAGE},
                            Switch{IDC_TEST_INSTANCES, 25320, c->TEST_INSTANCES, c->ME_COVERAGE}}) {
        auto* box = GetControl<qmxui::CheckBox>(s.id);
        if (box == nullptr) continue;
        box->set_check(s.checked);
        box->enable(s.enabled);
        box->set_text(LoadMessage(s.text));
    }
}

void QMXTGDefDlg::OnSwitch(int id) {
    QMXConfiguration* c = Configuration();
    if (c == nullptr) return;
    const bool checked = ButtonChecked(id);
    if (id == IDC_ME_COVERAGE || id == IDC_CODE_COVERAGE) {
        if (id == IDC_ME_COVERAGE)
            c->SetModelElementCoverage(checked);
        else
            c->SetCodeCoverage(checked);
        SetDataModifiedFlag();
        // The radio buttons are updated here directly, because FillCoverageTree can return before
        // it reaches SetButtons.
        if (id == IDC_ME_COVERAGE) {
            for (int radio : {IDC_TEST_CLASSES, IDC_TEST_INSTANCES})
                if (qmxui::Window* w = GetDlgItem(radio)) w->enable(c->ME_COVERAGE);
        }
        FillCoverageTree(true);
        return;
    }
    // "Test Classes" checked means TEST_INSTANCES off.
    const bool instances = id == IDC_TEST_INSTANCES ? checked : !checked;
    // A click on the radio button that is already active ends here, without marking the project as
    // modified or rebuilding the tree.
    if (instances == c->TEST_INSTANCES) return;
    c->TEST_INSTANCES = instances;
    SetDataModifiedFlag();
    FillCoverageTree(true);
}

// ---- The tree ----

void QMXTGDefDlg::FillCoverageTree(bool show) {
    QMXConfiguration* c = Configuration();
    if (c == nullptr) return;
    auto* component = dynamic_cast<QMXComponent*>(c->GetComponent());
    // The test package has to be cleaned before the classes are read. If that fails, the tree is
    // emptied and m_bLoaded stays false; a configuration without a QMXComponent skips this step.
    if (component != nullptr && !component->CleanTestPackage(true)) {
        m_bLoaded = false;
        m_otTree.DeleteAllItems();
        return;
    }
    m_bLoaded = true;
    // The old items go before the state test, so a return there leaves an empty tree and not the
    // items of an earlier mode.
    m_otTree.DeleteAllItems();
    // In a nonzero state the page counts as loaded but has no items, and the switches keep what
    // they showed. OnContextMenu refuses to open for the same condition.
    if (c->GetRhapsodyConfigurationState() != 0) return;
    SetButtons();

    qmxui::WaitCursor wait;
    // TEST_INSTANCES can stay set while model element coverage is off; the tree then uses check
    // boxes, so both flags are needed.
    const bool instanceMode = c->TEST_INSTANCES && c->ME_COVERAGE;
    COptionTreeItem* root = m_otTree.Insert<COptionTreeItem>();
    root->SetLabelText(LoadMessage(instanceMode ? 25339 : 25321));
    std::vector<CppClass*> classes;
    c->GetClasses(classes, true);
    // Copied into a vector of base class pointers, because a vector of CppClass pointers does not
    // convert to one of CppEntity pointers.
    std::vector<CppEntity*> sorted(classes.begin(), classes.end());
    SortEntitiesByName(sorted);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    qmxui::ImageList* images = FrameImageList();
    for (CppEntity* cls : sorted) {
        COptionTreeItem* item;
        // The kind of item fixes the form of its value: an edit item holds a number list, a check
        // box only chosen or not.
        if (instanceMode) {
            auto* edit = m_otTree.Insert<COptionTreeItemEdit>(root);
            edit->CreateEditItem(0, 0);
            item = edit;
        } else {
            auto* box = m_otTree.Insert<COptionTreeItemCheckBox>(root);
            box->CreateCheckBoxItem(false, qmxui::kOptionCheckNoText);
            item = box;
        }
        item->SetLabelText(GetClassItemLabel(cls));
        // The info text is the item's key in goalSelection. ShowCoverage, OnItemChanged and the
        // menu commands find the entry by it, so it must be built exactly as in OnApplyToAll.
        item->SetInfoText(kGoalPrefix + cls->GetKey());
        CppEntityImageFacts facts;
        cls->GetImageFacts(facts);
        item->SetImageList(images);
        item->SetIconIndex(GetCppEntityImageIndex(&facts));

        std::vector<CppRoutine*> routines;
        c->GetRoutines(routines, cls->GetKey(), 2, c->SHOW_INHERITED_OPS);
        const RPModelElementPtr element = cls->GetModelElement();
        // A class can be covered if it has routines, or if its model element has a token-oriented
        // activity, or a statechart while model element coverage is on. The model is asked only
        // when no routine was found.
        bool applicable = !routines.empty();
        if (!applicable && element != nullptr && facade != nullptr)
            applicable = facade->HasTokenOrientedActivity(element) || (facade->HasStatechart(element) && c->ME_COVERAGE);
        if (!applicable) SetGrey(item);
    }
    m_otTree.ExpandItem(root);
    // InitFromTestContext passes false, as it replaces the whole selection right afterwards and
    // the old entries need not be shown.
    if (show) ShowCoverage();
    m_otTree.RedrawWindow();
}

void QMXTGDefDlg::ShowCoverage() {
    QMXConfiguration* c = Configuration();
    if (c == nullptr) return;
    auto& selection = *c->goalSelection;
    COptionTreeItem* root = m_otTree.GetRootItem();
    // Visiting the root's direct children is enough, since FillCoverageTree inserts each class
    // there.
    for (COptionTreeItem* item = root != nullptr ? root->GetChild() : nullptr; item != nullptr; item = item->GetSibling()) {
        const std::string key = item->GetInfoText();
        if (item->GetReadOnly()) {
            // A stored entry of an item that cannot be chosen now goes, and that changes the project.
            if (selection.erase(key) > 0) SetDataModifiedFlag();
            continue;
        }
        const auto it = selection.find(key);
        const std::string entry = it != selection.end() ? it->second : std::string();
        if (auto* edit = dynamic_cast<COptionTreeItemEdit*>(item)) {
            edit->SetWindowText(entry);
            // Orange marks a text that is not a valid number list. Such a text is still stored,
            // not refused; an empty one stays white because it means that there is no goal.
            edit->SetTextBackgroundColor(entry.empty() || IsValidNumberList(entry) ? kWhite : kOrange);
        } else if (auto* box = dynamic_cast<COptionTreeItemCheckBox*>(item)) {
            // Any entry checks the box. Both modes share the same keys, so a number list entered
            // in instance mode shows as a checked class in class mode.
            box->SetCheck(!entry.empty());
        }
    }
    m_otTree.SendPaint();
}

long QMXTGDefDlg::OnItemChanged(COptionTreeItem* item) {
    QMXConfiguration* c = Configuration();
    // An item without a key, such as the root, has no entry to change.
    if (c == nullptr || item == nullptr || item->GetInfoText().empty()) return 0;
    auto& selection = *c->goalSelection;
    const std::string key = item->GetInfoText();
    const auto it = selection.find(key);
    const bool stored = it != selection.end() && !it->second.empty();
    std::string value;
    bool counts = false;
    if (auto* edit = dynamic_cast<COptionTreeItemEdit*>(item)) {
        value = edit->GetWindowText();
        counts = edit->GetModify();
    } else if (auto* box = dynamic_cast<COptionTreeItemCheckBox*>(item)) {
        value = box->GetCheck() ? "*" : "";
        // A check box counts only when it disagrees with the map. If the entry is "0,2" and the
        // box is checked, nothing is written, so the number list is not overwritten by "*".
        counts = stored != !value.empty();
    } else {
        return 0;
    }
    if (!counts) return 0;
    // An empty value removes the key instead of being stored, so a class without a goal has no
    // entry.
    if (!value.empty())
        selection[key] = value;
    else
        selection.erase(key);
    SetDataModifiedFlag();
    // Shows the map again because the background colour of an edit item depends on the text just
    // stored.
    ShowCoverage();
    return 0;
}

// ---- Context menu and commands ----

void QMXTGDefDlg::OnContextMenu(qmxui::Window* from, qmxui::Point screen) {
    (void)from;
    if (m_pObject == nullptr || m_pObject->GetRhapsodyConfigurationState() != 0) return;
    RegisterCoverageResources();
    qmxui::Menu menu;
    if (!menu.load(kMenuId)) return;
    qmxui::Menu* popup = menu.sub_menu(0);
    if (popup == nullptr) return;
    const struct {
        int command;
        int text;
        bool enabled;
    } entries[] = {{ID_RESET_COVERAGE, 25322, true},
                   {ID_SET_COVERAGE, 25323, true},
                   {ID_SET_FROM_TESTCONTEXT, 25324, true},
                   {ID_APPLY_TO_ALL, 25335, false}};
    // The template's texts are replaced at each opening. "Apply to all" starts disabled and is
    // enabled further down only when the click hit an item with a goal key.
    for (const auto& e : entries) {
        popup->set_text_by_command(e.command, LoadMessage(e.text));
        popup->enable_command(e.command, e.enabled);
    }

    // Must come before SelectItem: afterwards the tree no longer names the earlier item, and its
    // highlight would remain.
    if (COptionTreeItem* selected = m_otTree.GetSelectedItem()) m_otTree.SetHighlight(selected, false);
    COptionTreeItem* clicked = nullptr;
    if (qmxui::Window* page = window()) {
        // Converts the click to a height measured from the top of the tree, which begins at
        // kTreeTop within the page. Values below 1 lie above the items and leave clicked null.
        const int y = page->screen_to_client(screen).y - kTreeTop;
        if (y >= 1) clicked = m_otTree.FindItemAtY(y);
    }
    if (clicked != nullptr) m_otTree.SetHighlight(clicked, true);
    // A click that hit no item passes null, and the commands treat a missing selection as the
    // whole tree.
    m_otTree.SelectItem(clicked);
    if (clicked != nullptr && GoalKind(clicked->GetInfoText()) == "OperationStateTransition") {
        popup->set_text_by_command(ID_APPLY_TO_ALL, LoadMessage(25336));
        popup->enable_command(ID_APPLY_TO_ALL, true);
    }
    qmxui::track_popup_menu(*popup, 0, screen, window());
}

// Applies a value to an item and everything below it. An empty value erases the entries; any other
// value only fills gaps, so an existing "0,2" survives "Set Coverage Definition". A read-only item
// ends the walk for its whole branch.
void QMXTGDefDlg::SetCoverageDefinition(COptionTreeItem* item, const std::string& value) {
    QMXConfiguration* c = Configuration();
    if (c == nullptr || item == nullptr || item->GetReadOnly()) return;
    const std::string key = item->GetInfoText();
    if (!key.empty()) {
        if (value.empty()) {
            c->goalSelection->erase(key);
        } else if (c->GetGoalSelection(key).empty()) {
            if (item->GetItemType() == qmxui::kOptionItemEdit)
                (*c->goalSelection)[key] = value;
            else if (item->GetItemType() == qmxui::kOptionItemCheckBox)
                (*c->goalSelection)[key] = "*";
        }
    }
    // Also runs for an item without a key, which is how a call on the root reaches the classes.
    for (COptionTreeItem* child = item->GetChild(); child != nullptr; child = child->GetSibling())
        SetCoverageDefinition(child, value);
}

void QMXTGDefDlg::ResetCoverageDefinition() {
    QMXConfiguration* c = Configuration();
    if (c == nullptr) return;
    // With a selection only the keys in that branch are erased. Without one the whole map is
    // cleared, including entries for which the tree has no item.
    if (COptionTreeItem* selected = m_otTree.GetSelectedItem())
        SetCoverageDefinition(selected, "");
    else
        c->goalSelection->clear();
    SetDataModifiedFlag();
}

void QMXTGDefDlg::SetCoverageDefinitionFromTestContext() {
    if (Configuration() == nullptr) return;
    COptionTreeItem* item = m_otTree.GetSelectedItem();
    SetItemFromTestContext(item != nullptr ? item : m_otTree.GetRootItem(), "0");
    SetDataModifiedFlag();
}

void QMXTGDefDlg::SetItemFromTestContext(COptionTreeItem* item, const std::string& value) {
    QMXConfiguration* c = Configuration();
    if (c == nullptr || item == nullptr || item->GetReadOnly()) return;
    const std::string key = item->GetInfoText();
    // rfind with position 0 can match only at the start, so this tests for the prefix. An item
    // that already has an entry keeps it, but its children are still visited.
    if (key.rfind(kClassGoalPrefix, 0) == 0 && c->GetGoalSelection(key).empty()) {
        // Only classes with instances in the system under test become goals.
        std::vector<std::string> paths;
        if (auto* component = dynamic_cast<QMXComponent*>(c->GetComponent()))
            component->GetClassNamesByRole(key.substr(std::string(kClassGoalPrefix).size()), paths, 1);
        // Without a QMXComponent the list stays empty as well, and the class gets no goal.
        if (!paths.empty()) {
            if (item->GetItemType() == qmxui::kOptionItemEdit)
                (*c->goalSelection)[key] = value;
            else if (item->GetItemType() == qmxui::kOptionItemCheckBox)
                (*c->goalSelection)[key] = "*";
        }
    }
    for (COptionTreeItem* child = item->GetChild(); child != nullptr; child = child->GetSibling())
        SetItemFromTestContext(child, value);
}

void QMXTGDefDlg::OnApplyToAll() {
    QMXConfiguration* c = Configuration();
    COptionTreeItem* selected = m_otTree.GetSelectedItem();
    // Repeats the condition under which the menu enables the command, so a command arriving with
    // another selection or none changes nothing.
    if (c == nullptr || selected == nullptr || GoalKind(selected->GetInfoText()) != "OperationStateTransition") return;
    auto& selection = *c->goalSelection;
    const auto it = selection.find(selected->GetInfoText());
    // A copy, not a reference: the loop below also writes or erases the selected item's own key in
    // the same map.
    const std::string entry = it != selection.end() ? it->second : std::string();
    std::vector<CppClass*> classes;
    c->GetClasses(classes, true);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // Goes through the configuration's classes, not the tree items, so classes that cannot be
    // chosen get the entry too; ShowCoverage then removes it again for read-only items.
    for (CppClass* cls : classes) {
        if (facade != nullptr && facade->IsPackage(cls->GetModelElement())) continue;
        const std::string key = kGoalPrefix + cls->GetKey();
        // An empty entry is applied as well: from an item without a goal, the command erases the
        // goals of the other classes.
        if (!entry.empty())
            selection[key] = entry;
        else
            selection.erase(key);
    }
    ShowCoverage();
    SetDataModifiedFlag();
}

// The order matters. The tree is filled first because the later walk takes its keys from the
// items; the old entries go next, because SetItemFromTestContext leaves existing ones alone and
// would otherwise keep them. Showing the result is left to the caller.
void QMXTGDefDlg::InitFromTestContext() {
    QMXConfiguration* c = Configuration();
    if (c == nullptr) return;
    FillCoverageTree(false);
    ResetCoverageDefinition();
    SetItemFromTestContext(m_otTree.GetRootItem(), "0");
    SetDataModifiedFlag();
}
