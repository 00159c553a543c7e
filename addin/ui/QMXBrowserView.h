// The project tree: the left pane of the main window.
//
// Root items are the testing components (in the project's order); below each stand its
// configurations and, when the component asks for it, the "Combined TestCases" node; below a
// configuration and the combined node the test cases, flat or grouped by context class or event,
// instance and goal kind, with the code goals and, on request, the statements
// (QMXBrowserView_grouping.cpp). Every item's data word is a QMXBrowserItem the tree owns; labels
// carry the coverage counts, overlays the solve state.
//
// The tree follows the project as a view of it (QMXProjectListener, registered while the tree
// lives), and only this class changes its items: a new or pasted component or configuration gets
// its item, a removed object loses it, a changed configuration's subtree is built anew, a change
// below a component updates its statistics, its combined node and the pages of the selection, and
// so does the settling of a run's results; a renamed object's label and a synchronised
// component's subtree are made anew.
// No other class handles the items at all: the frame asks the tree for the selection, its
// parent's and grandparent's data and the item remembered by Copy.
// Selection changes ask the frame whether the active page may be left and then let the frame show
// the new item's pages; a double click shows the item's model element.
//
// The operations catch every exception and report it through the project root's crash clean-up;
// the tree then stays as far as the operation got. An object without item, an item without data
// or of another kind than an operation expects: the operation does nothing.
//
// Threads: UI thread only.
#pragma once

#include "QMXBrowserItem.h"
#include "QMXMain.h"
#include "ui_menu.h"
#include "ui_tree.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QMXMainDlg;
class QMXAbstractCC;
class QMXAbstractComponent;
class QMXConfiguration;
class QMXTestCase;

class QMXBrowserView : public qmxui::TreeControl, public QMXProjectListener {
public:
    using Item = qmxui::TreeItem;

    // Registers the tree as a view of the project; the destructor removes it.
    QMXBrowserView();
    ~QMXBrowserView() override;

    // ---- What the project tells the tree (QMXProjectListener) ----
    // A new component: its item as the last root item, selected, the project saved, its subtree
    // built. A new configuration: its item below its component's item, selected, the project
    // saved, the component item's children sorted with every level below, its subtree built. A
    // pasted configuration (source given): its item below its component's item, the tree
    // repainted at once, its subtree built, ComponentChanged when source belongs to another
    // component, the component item's children sorted; not selected, not saved. An object told
    // again keeps the item it has. Exceptions go to the caller.
    void ObjectInserted(QMXAbstractCC* object, QMXAbstractCC* source) override;
    // Deletes the object's item with everything below; when no item is left the frame shows the
    // pages of no item.
    void ObjectRemoved(QMXAbstractCC* object) override;
    // A component: ComponentChanged; any other object: RefreshObject.
    void ObjectChanged(QMXAbstractCC* object) override;
    // The label of the object's item anew (UpdateItemText), then its siblings sorted.
    void ObjectRenamed(QMXAbstractCC* object) override;
    // The component's subtree anew; a selected configuration is selected again.
    void ComponentSynchronized(QMXAbstractComponent* component) override;
    // ComponentChanged for the configuration's component, then RefreshObject of the configuration.
    void RunResultsSettled(QMXConfiguration* configuration) override;
    // After a change below the component: its statistics, its combined node and the frame's page
    // of the selection. Every exception is reported through the project root's crash clean-up.
    void ComponentChanged(QMXAbstractComponent* component);

    // The object's item, when there is one, takes the text as its displayed text and its data's
    // type word.
    void RenameObjectItem(QMXAbstractCC* object, const std::string& text);
    // The object of the item's data; null without one.
    QMXAbstractCC* GetItemObject(Item item) const;
    // The component of the selected item or of the first item above it that holds one; null when
    // none does.
    QMXAbstractComponent* GetSelectedComponent() const;
    // The object of the selected item; null without a selection, data or object.
    QMXAbstractCC* GetSelectedObject() const;
    // The data of the selected item, of its parent item and of that item's parent; each null
    // where there is no such item or it has no data.
    struct SelectedLineage {
        const QMXBrowserItem* item = nullptr;
        const QMXBrowserItem* parent = nullptr;
        const QMXBrowserItem* grandparent = nullptr;
    };
    SelectedLineage GetSelectedLineage() const;
    // Expands and selects the first root item (which shows its pages); nothing on an empty tree.
    void SelectFirstRoot();

    // The item remembered by the frame's Copy: the handle itself, so that an item deleted since
    // (the object gone, or its subtree rebuilt) names nothing any more.
    // Remembers the selected item (null without a selection).
    void RememberSelectedAsCopied() { copiedItem_ = selected(); }
    void SetCopiedItem(Item item) { copiedItem_ = item; }
    void ForgetCopied() { copiedItem_ = nullptr; }
    // Whether an item is remembered, gone or not.
    bool HasCopiedItem() const { return copiedItem_ != nullptr; }
    // The object of the remembered item; null when none is remembered or it is gone.
    QMXAbstractCC* GetCopiedObject() const { return GetItemObject(copiedItem_); }

    void SetFrame(QMXMainDlg* frame) { frame_ = frame; }
    QMXMainDlg* GetFrame() const { return frame_; }

    // Null: the whole tree anew; a component or configuration: its subtree anew; any other object:
    // nothing. Then the control is invalidated and erased, children included.
    void RefreshObject(QMXAbstractCC* object);
    // Appends an item for every component and builds its subtree (on the empty tree).
    void BuildTree();
    void RefreshComponent(QMXAbstractComponent* component);
    void RefreshConfiguration(QMXConfiguration* configuration);
    // Creates, rebuilds or removes the combined test cases node of a component item.
    void UpdateCombinedTestCases(Item componentItem);
    // The same for the object's item (the first root item for null).
    void UpdateCombinedTestCasesOf(QMXAbstractCC* object);
    // Recomputes the displayed text, the overlay and the solve state of the item.
    void UpdateItemText(Item item);
    // Sorts the item's children by the rule of its kind, with recurse also every level below.
    void SortChildren(Item item, bool recurse);
    static int CompareByKindAndName(std::uintptr_t a, std::uintptr_t b);
    static int CompareBySolveState(std::uintptr_t a, std::uintptr_t b);
    // The first item in pre-order whose data holds the object; the first root item for null.
    Item FindObjectItem(QMXAbstractCC* object);
    // Deletes every item below the item with its data.
    void DeleteChildItems(Item item);
    // Applies the action to the item and every item below it.
    void ExpandBranch(Item item, qmxui::Expand how);

    // The builders below a configuration or combined node (QMXBrowserView_grouping.cpp).
    void InsertTestCasesFlat(const std::vector<QMXTestCase*>& testCases, Item parent);
    void InsertTestCasesHierarchical(const std::vector<QMXTestCase*>& testCases, Item parent);

    // The item's data, or null.
    QMXBrowserItem* GetItemData(Item item) const;
    // Appends an item for the data as the last child of parent (a root item for null), with the
    // data's label and its image as normal and selected image. The tree owns the data from then
    // on (it is freed with its item); when no item could be made it is freed at once.
    Item InsertItemData(std::unique_ptr<QMXBrowserItem> data, Item parent);

    // Deletes the item with its data and everything below it.
    void DeleteItem(Item item);

    // The context menu and the view commands of the tree (QMXBrowserView_menu.cpp). The menu is
    // built for the item under the point (screen coordinates), which becomes the selection unless
    // the frame refuses to leave its page; nothing on empty space. Its owner is the frame, which
    // handles the project commands and passes the five view commands to the tree.
    void OnContextMenu(qmxui::Window* from, qmxui::Point screen);
    // Expand or collapse the selected item and everything below it.
    void OnExpand();
    void OnCollapse();
    // Switch the flat view or the statements of the selected configuration, or of the component
    // of a selected combined node, and rebuild; the project is marked modified.
    void OnToggleFlatView();
    void OnToggleStatements();
    // Shows or removes the combined node of the selected component; the project is marked modified.
    void OnToggleCombinedTestCases();
    // Builds the entries of the item's context menu into the empty popup menu; false: no menu.
    bool BuildContextMenu(Item item, qmxui::Menu& menu);

    // The dump's data words: kind and solve state of the item's data ("k3 s1"), "-" without data.
    static std::string DescribeItemData(std::uintptr_t data);

protected:
    bool reflect_notify(qmxui::ControlNotify& n) override;
    // Frees the data of every item before the control goes.
    void on_destroy() override;
    void on_command(int id) override;
    void on_context_menu(qmxui::Window* from, qmxui::Point screen) override { OnContextMenu(from, screen); }

private:
    // Runs the operation; an exception is reported through the project root's crash clean-up.
    void Guarded(const std::function<void()>& operation);
    void OnSelChanging(qmxui::ControlNotify& n);
    void OnSelChanged(qmxui::ControlNotify& n);
    void OnDblClick(qmxui::ControlNotify& n);
    // The default of a right click: the context menu at the item.
    void OnRClick(qmxui::ControlNotify& n);
    void ToggleView(bool flatView);
    // The insertions told by the project (see ObjectInserted).
    void AddComponentItem(QMXAbstractComponent* component);
    void AddConfigurationItem(QMXConfiguration* configuration);
    void AddPastedConfigurationItem(QMXConfiguration* copy, QMXAbstractCC* source);
    // The object's item; null for null and an object without one.
    Item ExistingItem(QMXAbstractCC* object);
    // The configuration's item under its component's, made (marked as its coverage) when missing.
    Item ConfigurationItem(QMXConfiguration* configuration, Item componentItem);
    // Deletes the item's data (the data word cleared first) and the item with its subtree.
    void DeleteItemWithData(Item item);
    void DeleteChildItemsUnguarded(Item item);
    void UpdateItemTextUnguarded(Item item);
    void SortChildrenUnguarded(Item item, bool recurse);
    Item FindObjectItemUnguarded(QMXAbstractCC* object);
    void UpdateCombinedTestCasesUnguarded(Item componentItem);
    void RefreshComponentUnguarded(QMXAbstractComponent* component);
    void RefreshConfigurationUnguarded(QMXConfiguration* configuration);
    void FreeAllData();
    // Whether a comes before b in pre-order.
    bool Precedes(Item a, Item b) const;
    void Forget(const QMXBrowserItem* data, Item item);

    QMXMainDlg* frame_ = nullptr;
    // Object -> the items whose data holds it (an index for FindObjectItem; an entry may name an
    // item deleted since, which the search skips).
    std::unordered_map<const QMXAbstractCC*, std::vector<Item>> objectItems_;
    // See RememberSelectedAsCopied; null when nothing is remembered.
    Item copiedItem_ = nullptr;
};
