// The interface definition page of a testing component or a test-generation configuration.
//
// One option tree holds two trees of the component's C++ classes: "Input Interface" (what the
// test environment may stimulate: the object's provided map) and "Traced Instances and Messages"
// (what the run observes: the required map). Under each class (an edit: its instance selection)
// stand its routines and event receptions (check boxes) and under those their arguments (edits:
// their values). The entity key of every item is its information text and its icon tells its
// kind, so every operation works from the tree alone; the tree an item belongs to is its root's
// label. Items that cannot be used are read-only and grey and lose their entry in the map; stored
// values that do not fit are kept and shown orange.
//
// Every change of the user is written at once into the object's maps (OnItemChanged) and sets the
// application's data-modified flag. The context menu offers reset, set defaults, set from the
// test context (direct or port based), inherit from the component and propagate to the
// configurations (QMXInterfaceDlg_commands.cpp); InitFromTestContext is the scripts' entry.
//
// Without a project object every operation does nothing.
#pragma once

#include "MyCPropertyPage.h"
#include "ui_option_tree.h"

#include <string>

class QMXAbstractCC;
class QMXAbstractComponent;
class CppEntity;
class CppClass;
class CppRoutine;
class CppArgument;
class CppEventReception;
class SourceInterface;

class QMXInterfaceDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2035;
    static constexpr int kCaptionId = 25299;
    static constexpr int kTreeId = 2034;
    // The tree's top-left corner in the page; the context menu measures rows from its top edge.
    static constexpr int kTreeLeft = 10;
    static constexpr int kTreeTop = 10;

    // Commands of the context menu (menu resource 2006).
    static constexpr int kMenuId = 2006;
    static constexpr int ID_RESET_INTERFACE = 32795;
    static constexpr int ID_SET_INTERFACE = 32791;
    static constexpr int ID_SET_FROM_TESTCONTEXT = 32893;
    static constexpr int ID_SET_FROM_TESTCONTEXT_PORTS = 32894;
    static constexpr int ID_INHERIT_INTERFACE = 32796;
    static constexpr int ID_PROPAGATE_INTERFACE = 32797;

    QMXInterfaceDlg();

    // Builds both trees anew from the object's source model; with show, then shows the stored
    // selection. An unresolved code-generation configuration leaves the page empty; a populated
    // test package that the user does not let clean leaves it empty and not loaded.
    void FillInterfaceTree(bool show);
    // Shows the stored selection in both trees: checks, texts and colours; removes the entries of
    // input routines that cannot be used now.
    void ShowInterface();
    // Stores the change of an item (the kit's item-changed notification); answers 0.
    long OnItemChanged(qmxui::COptionTreeItem* item);
    // Commits the pending edit of the selected item; true.
    bool ApplyChanges(bool silent) override;

    // ---- Commands (QMXInterfaceDlg_commands.cpp) ----
    void OnContextMenu(qmxui::Window* from, qmxui::Point screen);
    // Resets the selected item's subtree in its map, or both maps without a selection.
    void ResetInterface();
    void ResetClassInterface(CppClass* cls, bool provided);
    void ResetRoutineInterface(CppRoutine* routine, bool provided);
    void ResetEventReceptionInterface(CppEventReception* reception, bool provided);
    // Command 32791: default values below the selected item, or below both roots.
    void OnSetInterface();
    // Stores the default value of every item of the subtree whose value is empty.
    void SetInterface(qmxui::COptionTreeItem* item, bool provided);
    void SetInterfaceFromTestContext(bool portBased);
    // Sets the item's subtree from the test context; whether it stored a value.
    bool SetItemFromTestContext(qmxui::COptionTreeItem* item, bool provided, bool allInstances, bool portBased);
    void OnInheritInterface();
    void OnPropagateInterface();
    // The scripts' entry: fill without showing, reset both maps, set both trees from the test
    // context.
    void InitFromTestContext(bool portBased);

    // The project object (not owned; null until the frame or a script sets it).
    QMXAbstractCC* m_pObject = nullptr;
    qmxui::COptionTree m_otTree;

    // Whether the item lies in the input tree (its root is labelled "Input Interface").
    bool IsInputTree(qmxui::COptionTreeItem* item) const;
    // The two roots, null when the trees are not built.
    qmxui::COptionTreeItem* GetInputRoot() const;
    qmxui::COptionTreeItem* GetTracedRoot() const;
    // The component whose test context and instance rules serve the object.
    QMXAbstractComponent* GetObjectComponent() const;

protected:
    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnSize(int cx, int cy) override;
    void OnCommand(int id) override;
    void OnNotify(qmxui::ControlNotify& n) override;
    void on_context_menu(qmxui::Window* from, qmxui::Point screen) override { OnContextMenu(from, screen); }

private:
    void BuildTree(const std::string& rootLabel, bool provided, bool typeChecks);
    void BuildClassSubtree(qmxui::COptionTreeItem* root, CppClass* cls, bool provided, bool typeChecks);
    // A check-box item below the class item for a routine, or for an event reception when routine
    // is null, with its arguments. Whether it is applicable.
    bool AddMemberItem(qmxui::COptionTreeItem* classItem, int icon, const std::string& label, const std::string& key,
                       const CppRoutine* routine, bool provided, bool typeChecks);
    // The argument items below a routine or reception item.
    void AddArgumentItems(qmxui::COptionTreeItem* owner, const std::vector<CppArgument*>& arguments, bool allSupported,
                          bool isConstructor, bool doubleAmpersand, bool provided, bool typeChecks);
    bool IsApplicable(const std::string& key, bool provided) const;
    void SendItemChanged(qmxui::COptionTreeItem* item);
    void ShowInputClass(qmxui::COptionTreeItem* classItem, QMXAbstractComponent* component);
    void ShowTracedClass(qmxui::COptionTreeItem* classItem, QMXAbstractComponent* component);
    SourceInterface* m_pSource = nullptr;  // the object's source model during a fill
};

// The label of a class item: the model element's name "in" its owner's path when the class is
// linked to one, else made from the qualified name (::P::A reads "A in P", ::A reads "A").
std::string GetClassItemLabel(CppEntity* cls);

// Shared by the interface and coverage pages: the colours of the tree items and the greying of an
// item that cannot be used.
namespace qmxpages {
inline constexpr std::uint32_t kGrey = qmxui::Rgb(192, 192, 192);
inline constexpr std::uint32_t kOrange = qmxui::Rgb(255, 150, 100);
inline constexpr std::uint32_t kWhite = qmxui::Rgb(255, 255, 255);
void SetGrey(qmxui::COptionTreeItem* item);
void SetColour(qmxui::COptionTreeItem* item, std::uint32_t colour);
// White unless the item is read-only.
void SetValid(qmxui::COptionTreeItem* item);
// The item's current value: an edit's text, "*" for a checked box, else "".
std::string ItemValue(qmxui::COptionTreeItem* item);
// The project tree's image list of the main frame, null without one.
qmxui::ImageList* FrameImageList();
// Sets the application's data-modified flag.
void SetDataModifiedFlag();
}  // namespace qmxpages
