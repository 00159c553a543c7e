// The project tree (QMXBrowserView.h): building it from the project, refreshing component,
// configuration and combined test-case items, item texts with their counts, sorting, finding an
// object's item, deleting items, and the tree's notifications. The tree owns the QMXBrowserItem of
// every item and frees it with the item; the project objects the items point to are the project's.
// UI thread only.
#include "QMXBrowserView.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractComponent.h"
#include "QMXApp.h"
#include "QMXCommands.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXGuard.h"
#include "QMXImages.h"
#include "QMXMain.h"
#include "QMXTestCase.h"
#include "qmxmaindlg.h"
#include "ui_frame.h"

#include <algorithm>

namespace {

QMXMain* ProjectRoot() { return GetQMXApp()->GetQMXMain(); }

// The dynamic_cast answers null both for a null component and for a component that is not a
// QMXComponent, so neither ever gets a combined node.
bool ShowsCombinedTestCases(QMXAbstractCC* component) {
    auto* c = dynamic_cast<QMXComponent*>(component);
    return c != nullptr && c->SHOW_TCS;
}

// The object's own type is checked as well as the item's kind, because TYPE exists on QMXTestCase
// only and the static_cast checks nothing by itself.
bool IsCodeTestCase(const QMXBrowserItem& data) {
    return data.kind == QMXBrowserItem::kTestCase && data.object != nullptr &&
           data.object->GetType() == kTestCaseType &&
           static_cast<QMXTestCase*>(data.object)->TYPE == "Code";
}

}  // namespace

// Registering here is what brings the project's Object... notices to the tree; the destructor has
// to take the registration back.
QMXBrowserView::QMXBrowserView() : qmxui::TreeControl(qmxui::SplitterWindow::pane_id(0, 0)) {
    QMXMain::AddListener(this);
}

QMXBrowserView::~QMXBrowserView() {
    // Deregistering comes first, so that no notice reaches a tree whose item data is already
    // freed.
    QMXMain::RemoveListener(this);
    FreeAllData();
}

// ---- What the project tells the tree ----------------------------------------------------------

void QMXBrowserView::ObjectInserted(QMXAbstractCC* object, QMXAbstractCC* source) {
    if (object == nullptr)
        return;
    // A configuration arrives in two ways: without a source it is new, and gets selected and
    // saved; with a source it is a pasted copy, and the source tells whether it crossed from
    // another component.
    if (object->GetType() == kComponentType)
        AddComponentItem(static_cast<QMXAbstractComponent*>(object));
    else if (object->GetType() == kConfigurationType && source == nullptr)
        AddConfigurationItem(static_cast<QMXConfiguration*>(object));
    else if (object->GetType() == kConfigurationType)
        AddPastedConfigurationItem(static_cast<QMXConfiguration*>(object), source);
}

void QMXBrowserView::ObjectRemoved(QMXAbstractCC* object) {
    if (object == nullptr)
        return;
    if (const Item item = FindObjectItem(object))
        DeleteItem(item);
    // Once the last component is gone the tree has no item left to select, so the frame is told
    // directly to choose its pages again.
    if (object->GetType() == kComponentType && root_item() == nullptr && frame_ != nullptr)
        frame_->ShowPages();
}

// A component takes the lighter path: statistics, combined node and shown page, with its
// configuration items left standing. Anything else goes to RefreshObject, where a null object
// means rebuilding the whole tree.
void QMXBrowserView::ObjectChanged(QMXAbstractCC* object) {
    if (object != nullptr && object->GetType() == kComponentType)
        ComponentChanged(static_cast<QMXAbstractComponent*>(object));
    else
        RefreshObject(object);
}

void QMXBrowserView::ObjectRenamed(QMXAbstractCC* object) {
    if (object == nullptr)
        return;
    const Item item = FindObjectItem(object);
    if (item == nullptr)
        return;
    UpdateItemText(item);
    // The text update has already renewed label and sortKey from NAME, so the siblings are sorted
    // by the new name. An item at the root level has no parent, and its level is left in its
    // order.
    if (const Item parent = parent_item(item))
        SortChildren(parent, false);
}

void QMXBrowserView::ComponentSynchronized(QMXAbstractComponent* component) {
    if (component == nullptr)
        return;
    // A selected configuration loses its item with the rebuild and is selected again.
    const QMXBrowserItem* d = GetItemData(selected());
    // The project object is noted, not the item or its data: RefreshObject frees d together with
    // the item, so d must not be read after that call.
    QMXAbstractCC* noted =
        d != nullptr && d->object != nullptr && d->object->GetType() == kConfigurationType ? d->object : nullptr;
    RefreshObject(component);
    if (noted != nullptr)
        if (const Item item = FindObjectItem(noted))
            select(item);
}

void QMXBrowserView::RunResultsSettled(QMXConfiguration* configuration) {
    if (configuration == nullptr)
        return;
    // The component's statistics are recomputed before the configuration is rebuilt, because the
    // rebuild ends by reading the goal counts into the item's text.
    ComponentChanged(configuration->GetComponent());
    RefreshObject(configuration);
}

// The null check matters: FindObjectItem answers the first root item for a null object, which here
// would pass for an existing item.
QMXBrowserView::Item QMXBrowserView::ExistingItem(QMXAbstractCC* object) {
    return object != nullptr ? FindObjectItem(object) : nullptr;
}

// Reuses the object's item if there is one, so that a repeated notice does not add a second item
// for the same configuration.
QMXBrowserView::Item QMXBrowserView::ConfigurationItem(QMXConfiguration* configuration, Item componentItem) {
    if (Item item = ExistingItem(configuration))
        return item;
    auto d = std::make_unique<QMXBrowserItem>(configuration);
    d->marked = configuration->CODE_COVERAGE;
    return InsertItemData(std::move(d), componentItem);
}

void QMXBrowserView::AddComponentItem(QMXAbstractComponent* component) {
    Item item = ExistingItem(component);
    if (item == nullptr) {
        auto d = std::make_unique<QMXBrowserItem>(component);
        d->marked = true;
        item = InsertItemData(std::move(d), nullptr);
    }
    select(item);
    if (QMXMain* root = frame_ != nullptr ? frame_->GetQMXMain() : nullptr)
        root->SaveXML();
    select(item);
    // The item was inserted with only what its data held; this refresh adds the configurations,
    // the combined node, the counts and the overlay.
    RefreshObject(component);
}

// A configuration whose component has no item is skipped here; it gets its item when the component
// itself is inserted and refreshed, since that reads all child objects from the project.
void QMXBrowserView::AddConfigurationItem(QMXConfiguration* configuration) {
    const Item componentItem = ExistingItem(configuration->GetComponent());
    if (componentItem == nullptr)
        return;
    select(ConfigurationItem(configuration, componentItem));
    if (QMXMain* root = frame_ != nullptr ? frame_->GetQMXMain() : nullptr)
        root->SaveXML();
    // RefreshObject on a configuration sorts only what lies below it, so its place among its
    // siblings has to be settled here.
    SortChildren(componentItem, true);
    RefreshObject(configuration);
}

// Unlike a new configuration, a pasted one is neither selected nor saved here; the selection stays
// where it was.
void QMXBrowserView::AddPastedConfigurationItem(QMXConfiguration* copy, QMXAbstractCC* source) {
    QMXAbstractComponent* target = copy->GetComponent();
    const Item targetItem = ExistingItem(target);
    if (targetItem == nullptr)
        return;
    ConfigurationItem(copy, targetItem);
    update_window();
    RefreshObject(copy);
    // Only a copy that came from another component makes the target recompute its statistics and
    // refill its combined node; a copy within the same component skips this.
    if (source->GetComponent() != target)
        ComponentChanged(target);
    SortChildren(targetItem, true);
}

void QMXBrowserView::RenameObjectItem(QMXAbstractCC* object, const std::string& text) {
    if (object == nullptr)
        return;
    const Item item = FindObjectItem(object);
    if (QMXBrowserItem* d = GetItemData(item)) {
        // Only name and the shown text change, not label. The next UpdateItemText builds the text
        // from label again, and for components and configurations takes label from NAME, so the
        // object must carry the new name by then.
        d->name = text;
        set_item_text(item, text);
    }
}

QMXAbstractCC* QMXBrowserView::GetItemObject(Item item) const {
    const QMXBrowserItem* d = GetItemData(item);
    return d != nullptr ? d->object : nullptr;
}

QMXAbstractComponent* QMXBrowserView::GetSelectedComponent() const {
    // Up from the selection to the component's item, stopping at the root level.
    for (Item item = selected(); item != nullptr; item = parent_item(item)) {
        QMXAbstractCC* object = GetItemObject(item);
        if (object != nullptr && object->GetType() == kComponentType)
            return static_cast<QMXAbstractComponent*>(object);
    }
    return nullptr;
}

QMXAbstractCC* QMXBrowserView::GetSelectedObject() const { return GetItemObject(selected()); }

// Levels that do not exist come back as null. The pointers belong to the tree and stay valid only
// until the items are deleted, which a refresh of the component or configuration above them also
// does.
QMXBrowserView::SelectedLineage QMXBrowserView::GetSelectedLineage() const {
    SelectedLineage lineage;
    const Item item = selected();
    lineage.item = GetItemData(item);
    const Item parent = item != nullptr ? parent_item(item) : nullptr;
    lineage.parent = GetItemData(parent);
    lineage.grandparent = parent != nullptr ? GetItemData(parent_item(parent)) : nullptr;
    return lineage;
}

void QMXBrowserView::SelectFirstRoot() {
    if (const Item first = root_item()) {
        expand(first, qmxui::Expand::Expand);
        select(first);
    }
}

// The order counts: the statistics must be current before the combined node and the component's
// text copy the goal counts, and both before the page is loaded again.
void QMXBrowserView::ComponentChanged(QMXAbstractComponent* component) {
    Guarded([&] {
        if (component != nullptr)
            component->UpdateStatistics();
        UpdateCombinedTestCasesOf(component);
        if (frame_ != nullptr)
            frame_->ReloadSelectedPage();
    });
}

QMXBrowserItem* QMXBrowserView::GetItemData(Item item) const {
    return reinterpret_cast<QMXBrowserItem*>(data(item));
}

// Puts the item in the control and in the object index. Until the control has accepted the item
// the unique_ptr keeps the data, so a failed insertion frees it and leaves no index entry.
QMXBrowserView::Item QMXBrowserView::InsertItemData(std::unique_ptr<QMXBrowserItem> itemData, Item parent) {
    const int image = static_cast<int>(itemData->image);
    const Item item = insert(itemData->label, image, image, parent);
    if (item == nullptr)
        return nullptr;
    // From here the item's data word is the sole owner, and DeleteItemWithData or FreeAllData must
    // free it.
    QMXBrowserItem* owned = itemData.release();
    set_data(item, reinterpret_cast<std::uintptr_t>(owned));
    // The index holds a list for each object, as one object may have several items. Items without
    // an object, such as the combined node, are not indexed and can be found only by walking the
    // tree.
    if (owned->object != nullptr)
        objectItems_[owned->object].push_back(item);
    return item;
}

// Must run while itemData is still alive, since it reads the object pointer as the key. Only this
// one item is dropped; the key goes with the last item, so that no entry is left for an object
// without items.
void QMXBrowserView::Forget(const QMXBrowserItem* itemData, Item item) {
    if (itemData == nullptr || itemData->object == nullptr)
        return;
    auto it = objectItems_.find(itemData->object);
    if (it == objectItems_.end())
        return;
    auto& items = it->second;
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
    if (items.empty())
        objectItems_.erase(it);
}

// Runs an operation with a failure handler that cleans up the frame's project or, without a frame
// or project there, the application's. The ...Unguarded methods set up no handler of their own and
// are meant to be called from inside an operation passed to this method.
void QMXBrowserView::Guarded(const std::function<void()>& operation) {
    RunGuarded(operation, [this](const char*) {
        QMXMain* root = frame_ != nullptr ? frame_->GetQMXMain() : nullptr;
        if (root == nullptr)
            root = ProjectRoot();
        if (root != nullptr)
            root->CleanUpOnCrash("");
    });
}

// ---- Building and refreshing ----------------------------------------------------------------

void QMXBrowserView::RefreshObject(QMXAbstractCC* object) {
    Guarded([&] {
        // Null stands for the whole project. Each pass deletes the current first root with
        // everything below it, so the loop ends with an empty tree for BuildTree to fill.
        if (object == nullptr) {
            // The whole tree anew.
            while (Item root = root_item())
                DeleteItemWithData(root);
            BuildTree();
        } else if (object->GetType() == kComponentType) {
            RefreshComponentUnguarded(static_cast<QMXAbstractComponent*>(object));
        } else if (object->GetType() == kConfigurationType) {
            RefreshConfigurationUnguarded(static_cast<QMXConfiguration*>(object));
        } else {
            // Objects of other types, such as test cases, have no refresh of their own; returning
            // here also skips the redraw.
            return;
        }
        invalidate(true, true);
    });
}

void QMXBrowserView::BuildTree() {
    QMXMain* root = ProjectRoot();
    if (root == nullptr)
        return;
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    for (QMXAbstractComponent* component : components) {
        auto itemData = std::make_unique<QMXBrowserItem>(component);
        itemData->marked = true;
        // The item must be in the index before the refresh in the next step, which looks it up by
        // its component and does nothing if it finds none.
        InsertItemData(std::move(itemData), nullptr);
        RefreshComponentUnguarded(component);
    }
}

void QMXBrowserView::RefreshComponent(QMXAbstractComponent* component) {
    Guarded([&] { RefreshComponentUnguarded(component); });
}

void QMXBrowserView::RefreshComponentUnguarded(QMXAbstractComponent* component) {
    const Item item = FindObjectItemUnguarded(component);
    QMXMain* root = ProjectRoot();
    // For a null component the lookup answers the first root item, so the separate test of
    // component keeps that unrelated branch from being emptied.
    if (item == nullptr || component == nullptr || root == nullptr)
        return;
    // This removes the configuration items and the combined node alike. Item handles and data
    // pointers taken below the component earlier are invalid from here on.
    DeleteChildItemsUnguarded(item);
    std::vector<QMXAbstractCC*> children;
    root->GetChildObjects(component, children);
    for (QMXAbstractCC* child : children) {
        if (child->GetType() != kConfigurationType)
            continue;
        auto* configuration = static_cast<QMXConfiguration*>(child);
        auto itemData = std::make_unique<QMXBrowserItem>(configuration);
        itemData->marked = configuration->CODE_COVERAGE;
        InsertItemData(std::move(itemData), item);
        RefreshConfigurationUnguarded(configuration);
    }
    UpdateCombinedTestCasesUnguarded(item);
    // No recursion is needed: each configuration and the combined node sorted their own branches
    // when they were filled.
    SortChildrenUnguarded(item, false);
}

void QMXBrowserView::RefreshConfiguration(QMXConfiguration* configuration) {
    Guarded([&] { RefreshConfigurationUnguarded(configuration); });
}

void QMXBrowserView::RefreshConfigurationUnguarded(QMXConfiguration* configuration) {
    const Item item = FindObjectItemUnguarded(configuration);
    QMXBrowserItem* itemData = GetItemData(item);
    QMXMain* root = ProjectRoot();
    // The kind test also guards the item found: work goes on only if it really stands for a
    // configuration, as its children are about to be deleted.
    if (configuration == nullptr || itemData == nullptr || itemData->kind != QMXBrowserItem::kConfiguration ||
        root == nullptr)
        return;
    DeleteChildItemsUnguarded(item);
    std::vector<QMXTestCase*> testCases;
    root->GetTestCases(configuration, testCases);
    if (configuration->FLAT_VIEW)
        InsertTestCasesFlat(testCases, item);
    else
        InsertTestCasesHierarchical(testCases, item);
    SortChildrenUnguarded(item, true);
    // Sets label, counts, overlay and solve state of the configuration's own item; a caller that
    // needs it in a new place among its siblings must sort the parent.
    UpdateItemTextUnguarded(item);
}

void QMXBrowserView::UpdateCombinedTestCases(Item componentItem) {
    Guarded([&] { UpdateCombinedTestCasesUnguarded(componentItem); });
}

void QMXBrowserView::UpdateCombinedTestCasesOf(QMXAbstractCC* object) {
    Guarded([&] {
        if (const Item item = FindObjectItemUnguarded(object))
            UpdateCombinedTestCasesUnguarded(item);
    });
}

// Brings the combined node in line with SHOW_TCS: when set, the node is created or emptied, then
// filled with the component's test cases; when not set, an existing node is removed. Calling it
// again with the same settings does not add a second node.
void QMXBrowserView::UpdateCombinedTestCasesUnguarded(Item componentItem) {
    QMXBrowserItem* itemData = GetItemData(componentItem);
    if (itemData == nullptr || itemData->kind != QMXBrowserItem::kComponent || itemData->object == nullptr)
        return;
    Item node = nullptr;
    for (Item child = first_child(componentItem); child != nullptr; child = next_sibling(child)) {
        const QMXBrowserItem* childData = GetItemData(child);
        if (childData != nullptr && childData->kind == QMXBrowserItem::kCombined) {
            node = child;
            break;
        }
    }
    // Done before the decision on the node, so that the component's own counts are renewed even
    // when no combined node is shown.
    UpdateItemTextUnguarded(componentItem);
    auto* component = static_cast<QMXAbstractComponent*>(itemData->object);
    if (ShowsCombinedTestCases(component)) {
        if (node != nullptr) {
            // Only the children go. The node itself stays, so its handle remains valid and a
            // selection on it is not lost.
            DeleteChildItemsUnguarded(node);
        } else {
            auto nodeData = std::make_unique<QMXBrowserItem>();
            nodeData->kind = QMXBrowserItem::kCombined;
            nodeData->label = "Combined TestCases";
            // The node has no object to take a name from; this key puts it behind ordinary names
            // where keys are compared alphabetically.
            nodeData->sortKey = "zzzz";
            nodeData->name = "Combined TestCases";
            nodeData->itemKey = "CTC";
            nodeData->image = kImageCombinedTestCases;
            nodeData->marked = true;
            node = InsertItemData(std::move(nodeData), componentItem);
            if (node == nullptr)
                return;
        }
        GetItemData(node)->SetGoalCounts(*component);
        std::vector<QMXTestCase*> testCases;
        if (QMXMain* root = ProjectRoot())
            root->GetComponentTestCases(component, testCases);
        if (component->FLAT_VIEW)
            InsertTestCasesFlat(testCases, node);
        else
            InsertTestCasesHierarchical(testCases, node);
        SortChildrenUnguarded(node, true);
        UpdateItemTextUnguarded(node);
    } else if (node != nullptr) {
        DeleteChildItemsUnguarded(node);
        DeleteItemWithData(node);
    }
}

// ---- Labels, overlays and solve states --------------------------------------------------------

void QMXBrowserView::UpdateItemText(Item item) {
    Guarded([&] { UpdateItemTextUnguarded(item); });
}

// Builds text, overlay and solve state from the goal counts. With label Pump, RHAP_CONF_NAME Main,
// goals 3 of 4, code goals 5 of 10 and statements 20 of 40, total is 54 and done is 28: the text
// becomes "Pump using Main   3/4  5/10  20/40" and the item is partly solved.
void QMXBrowserView::UpdateItemTextUnguarded(Item item) {
    QMXBrowserItem* d = GetItemData(item);
    if (d == nullptr)
        return;
    // Components and configurations read name and counts from their object each time. Other kinds,
    // the combined node's counts aside, keep what their data was given, so a change there needs
    // new data, not just a new text.
    if ((d->kind == QMXBrowserItem::kComponent || d->kind == QMXBrowserItem::kConfiguration) && d->object) {
        d->label = d->object->NAME;
        d->sortKey = d->object->NAME;
        d->SetGoalCounts(*d->object);
    } else if (d->kind == QMXBrowserItem::kCombined) {
        // The combined node has no object, so it shows the counts of the component above it.
        const QMXBrowserItem* parent = GetItemData(parent_item(item));
        if (parent != nullptr && parent->object != nullptr)
            d->SetGoalCounts(*parent->object);
    }
    std::string text = d->label;
    if (d->kind == QMXBrowserItem::kComponent && d->object != nullptr) {
        text += " using ";
        text += static_cast<QMXAbstractComponent*>(d->object)->RHAP_CONF_NAME;
    }
    const std::int64_t* c = d->goalCounts;
    const std::int64_t total = c[QMXBrowserItem::kCountGoals] + c[QMXBrowserItem::kCountCodeGoals] +
                               c[QMXBrowserItem::kCountStatements];
    const std::int64_t done = c[QMXBrowserItem::kCountSolvedGoals] + c[QMXBrowserItem::kCountSolvedCodeGoals] +
                              c[QMXBrowserItem::kCountReachedStatements];
    const bool codeTestCase = IsCodeTestCase(*d);
    // The pairs shown depend on the kind: a test case leaves out the first pair, a context event
    // shows only the first. The total still covers all three groups, so overlay and solve state
    // can rest on counts that the text does not show.
    if (total > 0 && d->kind != QMXBrowserItem::kEmpty && d->kind != QMXBrowserItem::kStatement && !codeTestCase) {
        text += ' ';
        if (d->kind != QMXBrowserItem::kTestCase)
            text += "  " + std::to_string(c[QMXBrowserItem::kCountSolvedGoals]) + "/" +
                    std::to_string(c[QMXBrowserItem::kCountGoals]);
        if (d->kind != QMXBrowserItem::kContextEvent) {
            text += "  " + std::to_string(c[QMXBrowserItem::kCountSolvedCodeGoals]) + "/" +
                    std::to_string(c[QMXBrowserItem::kCountCodeGoals]);
            text += "  " + std::to_string(c[QMXBrowserItem::kCountReachedStatements]) + "/" +
                    std::to_string(c[QMXBrowserItem::kCountStatements]);
        }
    }
    set_item_text(item, std::move(text));
    int overlay;
    // An item with nothing to reach must be caught first; otherwise done == total would hold as 0
    // == 0 and mark it solved.
    if (total == 0) {
        overlay = kOverlayNone;
        d->solveState = QMXBrowserItem::kStateNone;
    } else if (done == total) {
        overlay = kOverlaySolved;
        d->solveState = QMXBrowserItem::kSolved;
    } else if (done > 0 || (codeTestCase && static_cast<QMXTestCase*>(d->object)->STATUS == "partsolved")) {
        overlay = kOverlayPartlySolved;
        d->solveState = QMXBrowserItem::kPartlySolved;
    } else {
        overlay = kOverlayNotSolved;
        d->solveState = QMXBrowserItem::kNotSolved;
    }
    set_overlay(item, overlay);
}

// ---- Sorting ----------------------------------------------------------------------------------

int QMXBrowserView::CompareByKindAndName(std::uintptr_t a, std::uintptr_t b) { return ::CompareByKindAndName(a, b); }

// The leading :: selects the free function of the same name; without it the member would call
// itself without end.
int QMXBrowserView::CompareBySolveState(std::uintptr_t a, std::uintptr_t b) { return ::CompareBySolveState(a, b); }

void QMXBrowserView::SortChildren(Item item, bool recurse) {
    Guarded([&] { SortChildrenUnguarded(item, recurse); });
}

// Picks the order from the kind of the parent item, sorts its direct children and, if asked, goes
// on down the branch. An item without data or children is left alone.
void QMXBrowserView::SortChildrenUnguarded(Item item, bool recurse) {
    const QMXBrowserItem* d = GetItemData(item);
    if (d == nullptr || !has_children(item))
        return;
    enum class Rule { None, KindAndName, SolveState, Text };
    Rule rule = Rule::None;
    switch (d->kind) {
    // Leaves at once, so nothing below such an item is sorted, even with recurse set.
    case QMXBrowserItem::kEmpty:
        return;
    case QMXBrowserItem::kComponent:
    case QMXBrowserItem::kContext:
        rule = Rule::KindAndName;
        break;
    case QMXBrowserItem::kConfiguration:
        if (d->object == nullptr)
            return;
        // In the flat view the children are ordered by solve state, in the hierarchical view by
        // kind and name. FLAT_VIEW must therefore have the value the children were inserted with.
        rule = d->object->FLAT_VIEW ? Rule::SolveState : Rule::KindAndName;
        break;
    case QMXBrowserItem::kCombined: {
        // Having no object, the combined node follows the FLAT_VIEW of its component, the same
        // flag that decided how it was filled.
        const QMXBrowserItem* parent = GetItemData(parent_item(item));
        if (parent == nullptr || parent->object == nullptr)
            return;
        rule = parent->object->FLAT_VIEW ? Rule::SolveState : Rule::KindAndName;
        break;
    }
    case QMXBrowserItem::kTestCase:
    case QMXBrowserItem::kContextEvent:
    case QMXBrowserItem::kGoalKind:
        rule = Rule::SolveState;
        break;
    case QMXBrowserItem::kInstance:
        rule = Rule::Text;
        break;
    // Kinds not listed keep their children in insertion order, but the recursion below still
    // visits those children.
    default:
        break;
    }
    switch (rule) {
    case Rule::KindAndName:
        sort_children(item, &::CompareByKindAndName);
        break;
    case Rule::SolveState:
        sort_children(item, &::CompareBySolveState);
        break;
    case Rule::Text:
        sort_children(item);
        break;
    case Rule::None:
        break;
    }
    if (!recurse)
        return;
    // Sorting a child rearranges only the level beneath it, so walking on along the siblings stays
    // valid.
    for (Item child = first_child(item); child != nullptr; child = next_sibling(child))
        SortChildrenUnguarded(child, true);
}

// ---- Finding, deleting, expanding -------------------------------------------------------------

QMXBrowserView::Item QMXBrowserView::FindObjectItem(QMXAbstractCC* object) {
    Item found = nullptr;
    Guarded([&] { found = FindObjectItemUnguarded(object); });
    return found;
}

QMXBrowserView::Item QMXBrowserView::FindObjectItemUnguarded(QMXAbstractCC* object) {
    // Null means the first root item, not "not found". Callers for which null is no valid object
    // have to test it themselves.
    if (object == nullptr)
        return root_item();
    auto it = objectItems_.find(object);
    if (it == objectItems_.end())
        return nullptr;
    // The index may name items deleted since: drop those; of the others the first in pre-order.
    auto& items = it->second;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](Item item) {
                                   const QMXBrowserItem* d = GetItemData(item);
                                   return d == nullptr || d->object != object;
                               }),
                items.end());
    Item best = nullptr;
    // With several items for one object the topmost in the tree wins, whatever the order of
    // insertion, as a walk from the root would find it.
    for (Item item : items)
        if (best == nullptr || Precedes(item, best))
            best = item;
    // items refers into the map entry and is dead after the erase, so this has to stay behind its
    // last use.
    if (items.empty())
        objectItems_.erase(it);
    return best;
}

// Tells whether a comes before b in a walk that visits parents before children. Take root R with
// children A and B, and X below A: X against B gives the chains R, A, X and R, B, which part at
// level 1, where A is followed by B, so the answer is true. X against A ends at A's chain and
// gives false.
bool QMXBrowserView::Precedes(Item a, Item b) const {
    if (a == b)
        return false;
    // The chains from the root level down to each item.
    std::vector<Item> pathA, pathB;
    for (Item i = a; i != nullptr; i = parent_item(i))
        pathA.push_back(i);
    for (Item i = b; i != nullptr; i = parent_item(i))
        pathB.push_back(i);
    std::reverse(pathA.begin(), pathA.end());
    std::reverse(pathB.begin(), pathB.end());
    std::size_t level = 0;
    while (level < pathA.size() && level < pathB.size() && pathA[level] == pathB[level])
        ++level;
    if (level == pathA.size())
        return true;  // a is an ancestor of b
    if (level == pathB.size())
        return false;
    // The two chains part at this level, so the items there are siblings, and searching forward
    // from a's side is enough to settle the order.
    for (Item i = next_sibling(pathA[level]); i != nullptr; i = next_sibling(i))
        if (i == pathB[level])
            return true;
    return false;
}

void QMXBrowserView::DeleteChildItems(Item item) {
    Guarded([&] { DeleteChildItemsUnguarded(item); });
}

void QMXBrowserView::DeleteChildItemsUnguarded(Item item) {
    // The first child is fetched anew in each pass, because the one just deleted can no longer
    // lead to its sibling.
    while (Item child = first_child(item)) {
        DeleteChildItemsUnguarded(child);
        DeleteItemWithData(child);
    }
}

void QMXBrowserView::DeleteItemWithData(Item item) {
    // Below first, so that every item's data is freed; the data word is cleared before the item
    // goes, so that the selection's handlers never read freed data.
    std::vector<Item> stack{item};
    // The whole branch is collected before anything is freed; item must not be null, as it is the
    // first entry.
    std::vector<Item> all;
    while (!stack.empty()) {
        const Item cur = stack.back();
        stack.pop_back();
        all.push_back(cur);
        for (Item c = first_child(cur); c != nullptr; c = next_sibling(c))
            stack.push_back(c);
    }
    for (Item cur : all) {
        QMXBrowserItem* d = GetItemData(cur);
        set_data(cur, 0);
        // Comes before the delete because Forget reads the object pointer from d.
        Forget(d, cur);
        delete d;
    }
    // Removes the whole branch from the control in one call. Handlers that run during it get null
    // from GetItemData for these items and must cope with that.
    delete_item(item);
}

// Goes down only while expand reports success; where it fails, the items below are left as they
// are.
void QMXBrowserView::ExpandBranch(Item item, qmxui::Expand how) {
    if (!expand(item, how))
        return;
    for (Item child = first_child(item); child != nullptr; child = next_sibling(child))
        ExpandBranch(child, how);
}

// Frees the data but leaves the items in the control. It runs from on_destroy and again from the
// destructor; a word already set to 0 makes the second delete a no-op. The index is cleared as a
// whole, so no Forget is needed for single items.
void QMXBrowserView::FreeAllData() {
    std::vector<Item> stack;
    for (Item r = root_item(); r != nullptr; r = next_sibling(r))
        stack.push_back(r);
    while (!stack.empty()) {
        const Item cur = stack.back();
        stack.pop_back();
        for (Item c = first_child(cur); c != nullptr; c = next_sibling(c))
            stack.push_back(c);
        QMXBrowserItem* d = GetItemData(cur);
        set_data(cur, 0);
        delete d;
    }
    objectItems_.clear();
}

// ---- Messages ---------------------------------------------------------------------------------

void QMXBrowserView::on_destroy() { FreeAllData(); }

bool QMXBrowserView::reflect_notify(qmxui::ControlNotify& n) {
    switch (n.code) {
    case qmxui::Notification::SelChanging:
        OnSelChanging(n);
        return true;
    case qmxui::Notification::SelChanged:
        OnSelChanged(n);
        return true;
    case qmxui::Notification::DblClk:
        OnDblClick(n);
        return true;
    case qmxui::Notification::RClick:
        OnRClick(n);
        return true;
    default:
        return false;
    }
}

void QMXBrowserView::OnSelChanging(qmxui::ControlNotify& n) {
    // A result of 1 refuses the change and keeps the old selection, as long as the frame says that
    // the current page cannot be left. Without a frame every change is allowed.
    n.result = frame_ != nullptr && !frame_->CanLeavePage() ? 1 : 0;
}

void QMXBrowserView::OnSelChanged(qmxui::ControlNotify& n) {
    const qmxui::Hwnd self = handle();
    if (frame_ != nullptr)
        frame_->ShowPages();
    // ShowPages may lead to this window being destroyed. The handle was taken beforehand, and
    // looking it up shows whether it still belongs to this object before a member is called on it.
    if (qmxui::Window::from_handle(self) == this)
        set_focus();
    n.result = 0;
}

// Tries three things in turn: an item with a project object locates that object, one with only an
// element key locates the model element, and one with neither is expanded or collapsed.
void QMXBrowserView::OnDblClick(qmxui::ControlNotify& n) {
    n.result = 0;
    Guarded([&] {
        QMXBrowserItem* d = GetItemData(selected());
        if (d == nullptr)
            return;
        if (d->object != nullptr) {
            d->object->LocateInRhapsody();
        } else if (!d->elementKey.empty()) {
            if (QMX2RhapsodyInterface* facade = GetProjectFacade()) {
                RPModelElementPtr element = facade->FindElementByKey(d->elementKey);
                // An element owned by an object is replaced by its owner, so the owner is what
                // gets located.
                if (element && facade->IsOwnedByObject(element))
                    element = facade->GetOwner(element);
                facade->LocateElement(element);
            }
        } else {
            expand(selected(), qmxui::Expand::Toggle);
        }
        // Reached only when the item has data and the steps above ran through; otherwise the
        // result stays 0. As with Win32 tree notifications, nonzero keeps the control from its own
        // handling, which would undo the toggle above.
        n.result = 1;
    });
}

void QMXBrowserView::on_command(int id) {
    switch (id) {
    case kCmdExpand:
        OnExpand();
        break;
    case kCmdCollapse:
        OnCollapse();
        break;
    case kCmdToggleFlatView:
        OnToggleFlatView();
        break;
    case kCmdToggleStatements:
        OnToggleStatements();
        break;
    case kCmdToggleCombined:
        OnToggleCombinedTestCases();
        break;
    default:
        break;
    }
}


// Gives a short text of kind and solve state as numbers: kind 2 with state 1 gives "k2 s1", and a
// zero word gives "-". Any other word must be the data word of a live item, since it is read
// through.
std::string QMXBrowserView::DescribeItemData(std::uintptr_t word) {
    const auto* d = reinterpret_cast<const QMXBrowserItem*>(word);
    if (d == nullptr)
        return "-";
    return "k" + std::to_string(d->kind) + " s" + std::to_string(d->solveState);
}
