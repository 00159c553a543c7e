// The project tree's context menu and its view commands.
#include "QMXBrowserView.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractComponent.h"
#include "QMXApp.h"
#include "QMXCommands.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "qmxmaindlg.h"

namespace {

// One entry: a text of the string table and its command. Starred entries load their text with
// the placeholders filled (all empty), the others as the table holds it.
void Add(qmxui::Menu& menu, int text, int command, bool starred = false) {
    menu.append(command, starred ? LoadMessage(text) : LoadResourceString(text));
}

// The two view toggles of a configuration or of a component's combined node.
void AddViewToggles(qmxui::Menu& menu, const QMXAbstractCC& object) {
    // The text follows the flag's present value (25286 when FLAT_VIEW is set, 25287 when not)
    // while the command stays the same, because ToggleView flips whatever value it finds.
    Add(menu, object.FLAT_VIEW ? 25286 : 25287, kCmdToggleFlatView);
    Add(menu, object.SHOW_STM ? 25288 : 25289, kCmdToggleStatements);
}

}  // namespace

// One Guarded call spans both steps through the unguarded variants, so an exception while the
// children go also skips the deletion of the item itself.
void QMXBrowserView::DeleteItem(Item item) {
    Guarded([&] {
        if (!exists(item))
            return;
        DeleteChildItemsUnguarded(item);
        DeleteItemWithData(item);
    });
}

void QMXBrowserView::OnRClick(qmxui::ControlNotify& n) {
    // Set before the early return, so that the result also holds when the item has no row
    // rectangle and no menu follows.
    n.result = 1;
    qmxui::Rect row;
    if (!item_rect(static_cast<Item>(n.item_new), &row))
        return;
    // WM_CONTEXTMENU at the middle of the item's row, in screen coordinates.
    context_menu(this, client_to_screen(qmxui::Point{row.left + row.width() / 2, row.top + row.height() / 2}));
}

void QMXBrowserView::OnContextMenu(qmxui::Window* from, qmxui::Point screen) {
    (void)from;
    // The point is needed in two systems: hit_test takes client coordinates, track_popup_menu the
    // original screen coordinates.
    Guarded([&] {
        const Item hit = hit_test(screen_to_client(screen));
        if (hit == nullptr)
            return;
        // The frame may refuse to leave its page; the menu is still the hit item's.
        select(hit);
        // Selecting runs the selection handlers and through them the frame, which may change the
        // tree, so the handle is checked again before its data is read.
        if (!exists(hit))
            return;
        qmxui::Menu menu;
        menu.create_popup();
        if (!BuildContextMenu(hit, menu) || menu.empty())
            return;
        // The owner receives the chosen command; without a frame the tree takes that place itself.
        qmxui::Window* owner = frame_ != nullptr ? static_cast<qmxui::Window*>(frame_) : this;
        qmxui::track_popup_menu(menu, 0, screen, owner);
    });
}

// Only reads the tree and the object. The cases go from narrow to full: no object, then a non-zero
// Rhapsody configuration state, then a test case, and last the long menu shared by components and
// configurations. Each earlier case returns, so the code after it can rely on its condition being
// false.
bool QMXBrowserView::BuildContextMenu(Item item, qmxui::Menu& menu) {
    const QMXBrowserItem* d = GetItemData(item);
    QMXAbstractCC* object = d != nullptr ? d->object : nullptr;
    // Grouping nodes end here, and so does an item without data, which is why d is tested again
    // below.
    if (object == nullptr) {
        Add(menu, 25278, kCmdExpand);
        Add(menu, 25279, kCmdCollapse);
        if (d != nullptr && d->kind == QMXBrowserItem::kCombined) {
            // The combined node has no flags of its own; FLAT_VIEW and SHOW_STM are read from the
            // object of the item above, the same one ToggleView changes.
            const QMXBrowserItem* parent = GetItemData(parent_item(item));
            if (parent != nullptr && parent->object != nullptr)
                AddViewToggles(menu, *parent->object);
        }
        return true;
    }
    const int type = object->GetType();
    if (type != kComponentType && type != kConfigurationType && type != kTestCaseType)
        return false;
    // Any state but 0 cuts the menu down to synchronising, port relay operations, deleting and the
    // two branch commands; a test case then gets no menu.
    if (object->GetRhapsodyConfigurationState() != 0) {
        if (type == kTestCaseType)
            return false;
        Add(menu, 25260, kCmdSynchronize);
        Add(menu, 25361, kCmdPortRelayOperations);
        menu.append_separator();
        Add(menu, 25268, kCmdDelete);
        menu.append_separator();
        Add(menu, 25278, kCmdExpand);
        Add(menu, 25279, kCmdCollapse);
        return true;
    }
    const bool probatron = GetQMXApp()->IsProbatronAvailable();
    if (type == kTestCaseType) {
        Add(menu, 25363, kCmdExportTestScenarios, true);
        if (probatron)
            Add(menu, 25364, kCmdExportRhapsody, true);
        Add(menu, 25362, kCmdExportXml, true);
        return true;
    }
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // Without a facade this is false and the reset entry is left out.
    const bool oldFramework =
        facade != nullptr && facade->UsesRhp5CompatibilityAPI(object->GetRhapsodyConfiguration());
    const bool copied = frame_ != nullptr && frame_->GetCopiedConfiguration() != nullptr;
    if (type == kComponentType)
        Add(menu, 25280, kCmdNewConfiguration);
    Add(menu, 25260, kCmdSynchronize);
    Add(menu, 25361, kCmdPortRelayOperations);
    if (oldFramework)
        Add(menu, 25261, kCmdResetCGProperties);
    menu.append_separator();
    Add(menu, 25263, kCmdFilters);
    menu.append_separator();
    if (type == kConfigurationType)
        Add(menu, 25266, kCmdCopy);
    // Copy is offered on configurations only, but Paste on components as well, whenever the frame
    // holds a copied configuration.
    if (copied)
        Add(menu, 25267, kCmdPaste);
    Add(menu, 25268, kCmdDelete);
    menu.append_separator();
    Add(menu, 25269, kCmdClearAll);
    Add(menu, 25270, kCmdClearTestCases);
    menu.append_separator();
    if (type == kConfigurationType) {
        Add(menu, 25272, kCmdGenerate);
        menu.append_separator();
    }
    Add(menu, 25363, kCmdExportTestScenarios, true);
    if (probatron) {
        Add(menu, 25364, kCmdExportRhapsody, true);
        Add(menu, 25365, kCmdExportRhapsodyIncremental, true);
    }
    Add(menu, 25362, kCmdExportXml, true);
    menu.append_separator();
    // Only the text depends on the type; the command is the same for both, so its handler has to
    // tell component from configuration itself.
    Add(menu, type == kComponentType ? 25366 : 25368, kCmdReportXml, true);
    Add(menu, type == kComponentType ? 25367 : 25369, kCmdReportHtml, true);
    menu.append_separator();
    Add(menu, 25278, kCmdExpand);
    Add(menu, 25279, kCmdCollapse);
    if (type == kComponentType) {
        // A failed cast shows 25284, the same text as a cleared SHOW_TCS.
        auto* component = dynamic_cast<QMXComponent*>(object);
        Add(menu, component != nullptr && component->SHOW_TCS ? 25283 : 25284, kCmdToggleCombined);
    } else {
        AddViewToggles(menu, *object);
    }
    return true;
}

void QMXBrowserView::OnExpand() {
    if (const Item item = selected())
        ExpandBranch(item, qmxui::Expand::Expand);
}

void QMXBrowserView::OnCollapse() {
    if (const Item item = selected())
        ExpandBranch(item, qmxui::Expand::Collapse);
}

void QMXBrowserView::OnToggleFlatView() { ToggleView(true); }

void QMXBrowserView::OnToggleStatements() { ToggleView(false); }

// True switches FLAT_VIEW, false SHOW_STM. The flag is flipped before the rebuild because the
// builders read it from the object while they insert items.
void QMXBrowserView::ToggleView(bool flatView) {
    Guarded([&] {
        const Item item = selected();
        const QMXBrowserItem* d = GetItemData(item);
        if (d == nullptr)
            return;
        if (d->kind == QMXBrowserItem::kConfiguration && d->object != nullptr) {
            bool& flag = flatView ? d->object->FLAT_VIEW : d->object->SHOW_STM;
            flag = !flag;
            RefreshObject(d->object);
        } else if (d->kind == QMXBrowserItem::kCombined) {
            const Item parent = parent_item(item);
            const QMXBrowserItem* pd = GetItemData(parent);
            if (pd == nullptr || pd->object == nullptr)
                return;
            bool& flag = flatView ? pd->object->FLAT_VIEW : pd->object->SHOW_STM;
            flag = !flag;
            // Takes the component's item, not the combined node, which may be replaced here; item
            // and d are not used afterwards.
            UpdateCombinedTestCases(parent);
        } else {
            // Leaves before the project is marked modified, since nothing was switched for an item
            // of another kind.
            return;
        }
        GetQMXApp()->SetDataModified(true);
    });
}

void QMXBrowserView::OnToggleCombinedTestCases() {
    Guarded([&] {
        const Item item = selected();
        const QMXBrowserItem* d = GetItemData(item);
        auto* component = d != nullptr && d->object != nullptr && d->object->GetType() == kComponentType
                              ? dynamic_cast<QMXComponent*>(d->object)
                              : nullptr;
        if (component == nullptr)
            return;
        component->SHOW_TCS = !component->SHOW_TCS;
        // Runs after the flip, as the new SHOW_TCS decides whether the node is made or removed.
        UpdateCombinedTestCases(item);
        GetQMXApp()->SetDataModified(true);
    });
}
