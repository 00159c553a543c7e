// The interface definition page (QMXInterfaceDlg.h): the two option trees of the component's
// classes with their routines, receptions and arguments, their display from the object's maps, and
// the writing of every change back into them. The page points to its project object and its model
// classes without owning them; the option tree owns its items. UI thread only.
#include "QMXInterfaceDlg.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "QMX4Rhapsody.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXImages.h"
#include "QMXMessages.h"
#include "SourceInterface.h"
#include "qmxmaindlg.h"
#include "ui_system.h"

#include <algorithm>
#include <vector>

using qmxui::COptionTreeItem;
using qmxui::COptionTreeItemCheckBox;
using qmxui::COptionTreeItemEdit;

namespace qmxpages {

void SetColour(COptionTreeItem* item, std::uint32_t colour) {
    item->SetLabelBackgroundColor(colour);
    item->SetTextBackgroundColor(colour);
}

// Read-only is more than a display state here: the building and showing code below reads it back
// as the mark of an item that cannot be used.
void SetGrey(COptionTreeItem* item) {
    item->ReadOnly(true);
    SetColour(item, kGrey);
}

// Clears the orange of an earlier invalid value but leaves a grey item grey, so showing the
// selection never makes an unusable item look usable.
void SetValid(COptionTreeItem* item) {
    if (!item->GetReadOnly()) SetColour(item, kWhite);
}

// Gives an item's content in the form the interface maps store: the text of an edit, "*" for a
// checked box, and an empty string for an unchecked box or another kind of item. The casts rely on
// GetItemType telling the real class.
std::string ItemValue(COptionTreeItem* item) {
    switch (item->GetItemType()) {
        case qmxui::kOptionItemEdit: return static_cast<COptionTreeItemEdit*>(item)->GetWindowText();
        case qmxui::kOptionItemCheckBox: return static_cast<COptionTreeItemCheckBox*>(item)->GetCheck() ? "*" : "";
        default: return {};
    }
}

// The list stays the property of the frame; the items only get its pointer. Without a main frame
// the result is null.
qmxui::ImageList* FrameImageList() {
    QMXMainDlg* frame = GetQMXEntry()->GetMainFrame();
    return frame != nullptr ? frame->m_pImageList.get() : nullptr;
}

void SetDataModifiedFlag() { MyCPropertyPage::SetDataModified(); }

}  // namespace qmxpages

namespace {

// Removes a stored value of an item that cannot be used now; a key that was there is a change of
// the project, so the data counts as modified.
void DropStoredValue(QMXAbstractCC* object, const std::string& key, bool provided) {
    // A key that is not stored must not count as a change, or merely filling the tree would mark
    // the project as modified.
    QMXInterfaceMap* map = object->GetInterfaceMap(provided);
    if (map == nullptr || map->find(key) == map->end()) return;
    object->RemoveInterfaceValue(key, provided);
    qmxpages::SetDataModifiedFlag();
}

}  // namespace

using namespace qmxpages;

namespace {

int IconOf(const CppEntity* entity) {
    CppEntityImageFacts facts;
    entity->GetImageFacts(facts);
    return GetCppEntityImageIndex(&facts);
}

// The type an argument item shows: the canonical type when there is one, else the declared one,
// without a leading "::".
std::string ArgumentTypeName(const CppArgument* argument) {
    // With neither type known the argument's own type text is shown unchanged. Otherwise "::A::B"
    // is shown as "A::B".
    const CppEntity* type = argument->modelType != nullptr ? argument->modelType : argument->argType;
    if (type == nullptr) return argument->typeText;
    std::string name = type->GetName();
    if (name.starts_with("::")) name.erase(0, 2);
    return name;
}

// The active-context argument that the code generator adds to constructors is no interface.
bool IsActiveContextArgument(const CppArgument* argument) {
    // Both types are tested because either may be missing. The comparison is exact, including the
    // blank before the star.
    for (const CppEntity* type : {argument->modelType, argument->argType}) {
        if (type != nullptr && type->GetShortName() == "IOxfActive *") return true;
    }
    return false;
}

// A vector of derived pointers does not convert to a vector of base pointers, and
// SortEntitiesByName works on the latter, so the pointers are copied; the entities stay where they
// are.
std::vector<CppEntity*> AsEntities(const std::vector<CppEventReception*>& list) {
    return std::vector<CppEntity*>(list.begin(), list.end());
}

}  // namespace

// A class with a model element shows its path in the model; without one, or without a project
// facade, the label is made from the qualified name. "::A::B::C" gives "C" and the rest "::A::B:",
// which loses its last colon and its first two characters, so the label is "C in A::B". "::C"
// leaves no rest and gives "C". The cut of two characters expects a name that starts with "::".
std::string GetClassItemLabel(CppEntity* cls) {
    if (cls->GetModelElement() != nullptr) {
        if (QMX2RhapsodyInterface* facade = GetProjectFacade()) return facade->GetFullPathNameIn(cls->GetModelElement());
    }
    const std::string name = cls->GetQualifiedName();
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) return name;
    std::string label = name.substr(colon + 1);
    std::string rest = name.substr(0, colon);  // without the last ':' of the "::" separator
    if (!rest.empty()) rest.pop_back();
    if (!rest.empty()) rest.erase(0, std::min<std::size_t>(2, rest.size()));
    if (!rest.empty()) label += " in " + rest;
    return label;
}

QMXInterfaceDlg::QMXInterfaceDlg() : MyCPropertyPage(kTemplateId, kCaptionId) {}

// ---- Page protocol ----

bool QMXInterfaceDlg::OnInitDialog() {
    qmxui::Window* page = window();
    // The tree window is made once; a later call only fills it again. The page's window is set as
    // the receiver of notifications, which is how a change reaches OnNotify and from there
    // OnItemChanged.
    if (page != nullptr && m_otTree.GetWindow() == nullptr) {
        constexpr std::uint32_t kStyle = 0x10000000u | 0x04000000u | 0x02000000u;  // visible, clip siblings/children
        m_otTree.Create(kStyle, page->client_rect(), page, 24, kTreeId);
        m_otTree.SetNotify(page);
        // The page got its size before its controls: place the tree now.
        OnSize(page->rect().width(), page->rect().height());
    }
    FillInterfaceTree(true);
    return true;
}

// Leaving the page commits what is still open in the tree. ApplyChanges always returns true, so an
// invalid value, shown in orange, does not hold the user on the page.
bool QMXInterfaceDlg::OnKillActive() { return ApplyChanges(false); }

bool QMXInterfaceDlg::ApplyChanges(bool silent) {
    (void)silent;
    m_otTree.CommitChanges();
    return true;
}

// A size that arrives before the tree window exists is ignored, which is why OnInitDialog calls
// this again after making the tree.
void QMXInterfaceDlg::OnSize(int cx, int cy) {
    if (qmxui::Window* tree = m_otTree.GetWindow())
        tree->move(qmxui::Rect{kTreeLeft, kTreeTop, kTreeLeft + cx - 20, kTreeTop + cy - 20});
}

void QMXInterfaceDlg::OnNotify(qmxui::ControlNotify& n) {
    if (n.control_id == kTreeId && qmxui::COptionTree::IsItemChangedNotify(n))
        n.result = OnItemChanged(qmxui::COptionTree::NotifiedItem(n));
}

// The commands that end in ShowInterface change only stored values, so the items are kept and read
// the maps again; the tree is not rebuilt.
void QMXInterfaceDlg::OnCommand(int id) {
    switch (id) {
        case ID_RESET_INTERFACE: ResetInterface(); ShowInterface(); break;
        case ID_SET_INTERFACE: OnSetInterface(); ShowInterface(); break;
        case ID_SET_FROM_TESTCONTEXT: SetInterfaceFromTestContext(false); ShowInterface(); break;
        case ID_SET_FROM_TESTCONTEXT_PORTS: SetInterfaceFromTestContext(true); ShowInterface(); break;
        case ID_INHERIT_INTERFACE: OnInheritInterface(); break;
        case ID_PROPAGATE_INTERFACE: OnPropagateInterface(); break;
        default: break;
    }
}

// ---- Trees ----

QMXAbstractComponent* QMXInterfaceDlg::GetObjectComponent() const {
    // The page's object is either the component itself or something that belongs to one. Callers
    // must allow for null, which comes at least when no object is set.
    if (m_pObject == nullptr) return nullptr;
    return m_pObject->GetType() == kComponentType ? static_cast<QMXAbstractComponent*>(m_pObject)
                                                  : m_pObject->GetComponent();
}

// The roots are looked up by label each time instead of being kept, because FillInterfaceTree
// deletes all items. The label must be the very message that FillInterfaceTree gave to BuildTree.
// Null means the tree was not filled.
COptionTreeItem* QMXInterfaceDlg::GetInputRoot() const {
    const std::string label = LoadMessage(25300);
    for (COptionTreeItem* r = m_otTree.GetRootItem(); r != nullptr; r = r->GetSibling())
        if (r->GetLabelText() == label) return r;
    return nullptr;
}

COptionTreeItem* QMXInterfaceDlg::GetTracedRoot() const {
    const std::string label = LoadMessage(25301);
    for (COptionTreeItem* r = m_otTree.GetRootItem(); r != nullptr; r = r->GetSibling())
        if (r->GetLabelText() == label) return r;
    return nullptr;
}

// Any item can be passed, since the search climbs to its root first. A null item counts as not
// belonging to the input tree.
bool QMXInterfaceDlg::IsInputTree(COptionTreeItem* item) const {
    if (item == nullptr) return false;
    while (item->GetParent() != nullptr) item = item->GetParent();
    return item->GetLabelText() == LoadMessage(25300);
}

bool QMXInterfaceDlg::IsApplicable(const std::string& key, bool provided) const {
    // m_pSource is set only while FillInterfaceTree builds the trees; at any other time every key
    // would be reported as not applicable. Use this from the building methods only.
    if (m_pSource == nullptr) return false;
    return provided ? m_pSource->IsProvidedInterfaceEntity(key) : m_pSource->IsRequiredInterfaceEntity(key);
}

// Rebuilds both trees from nothing: input classes first, traced classes second. Item pointers
// taken before this call are invalid afterwards. Building can also drop stored values that are no
// longer usable, so it may mark the project as modified.
void QMXInterfaceDlg::FillInterfaceTree(bool show) {
    if (m_pObject == nullptr) return;
    m_bLoaded = true;
    m_otTree.DeleteAllItems();
    // A state other than 0 leaves the tree empty but m_bLoaded true, whereas a failed
    // CleanTestPackage sets it to false.
    if (m_pObject->GetRhapsodyConfigurationState() != 0) return;
    QMXAbstractComponent* component = GetObjectComponent();
    if (auto* c = dynamic_cast<QMXComponent*>(component); c != nullptr && !c->CleanTestPackage(true)) {
        m_bLoaded = false;
        m_otTree.DeleteAllItems();
        return;
    }

    qmxui::WaitCursor wait;
    m_pSource = m_pObject->GetSourceInterface();
    BuildTree(LoadMessage(25300), true, true);

    // The traced tree may be freed of the type checks by a property of the code-generation
    // configuration; the classes are tested all the same.
    bool typeChecks = true;
    if (RPConfigurationPtr configuration = m_pObject->GetRhapsodyConfiguration()) {
        if (QMX2RhapsodyInterface* facade = GetProjectFacade()) {
            // Only the exact text "True" switches the checks off; another value, no configuration
            // or no facade leaves them on.
            const std::string value = facade->GetPropertyValue(
                configuration, "Morvanic.Settings.DisableTypeApplicabilityCheckInTracedMessages");
            typeChecks = value != "True";
        }
    }
    BuildTree(LoadMessage(25301), false, typeChecks);

    if (show) ShowInterface();
    m_otTree.RedrawWindow();
    // The pointer is valid for this fill only. OnItemChanged asks the object for its own source
    // interface.
    m_pSource = nullptr;
}

// The root is inserted even if the filter returns no class, so that GetInputRoot and GetTracedRoot
// find it. Entities that are not classes are passed over.
void QMXInterfaceDlg::BuildTree(const std::string& rootLabel, bool provided, bool typeChecks) {
    COptionTreeItem* root = m_otTree.Insert<COptionTreeItem>();
    root->SetLabelText(rootLabel);
    std::vector<CppEntity*> classes;
    m_pObject->ApplyInterfaceFilter(provided, classes);
    SortEntitiesByName(classes);
    for (CppEntity* entity : classes) {
        if (auto* cls = dynamic_cast<CppClass*>(entity)) BuildClassSubtree(root, cls, provided, typeChecks);
    }
    m_otTree.ExpandItem(root);
}

// The class item is judged twice: first by itself, before its members are added, because they look
// at its read-only state, and again at the end by whether one of them can be used.
void QMXInterfaceDlg::BuildClassSubtree(COptionTreeItem* root, CppClass* cls, bool provided, bool typeChecks) {
    const std::string classKey = cls->GetKey();
    auto* classItem = m_otTree.Insert<COptionTreeItemEdit>(root);
    classItem->SetImageList(FrameImageList());
    classItem->SetIconIndex(IconOf(cls));
    classItem->SetLabelText(GetClassItemLabel(cls));
    classItem->SetInfoText(classKey);
    classItem->CreateEditItem(0, 0);
    if (!IsApplicable(classKey, provided) || cls->hasUndefinedRoutines) {
        SetGrey(classItem);
        DropStoredValue(m_pObject, classKey, provided);
    }

    bool anyApplicable = false;
    std::vector<CppRoutine*> routines;
    m_pObject->GetRoutines(routines, classKey, provided ? 2 : 1, m_pObject->SHOW_INHERITED_OPS);
    for (CppRoutine* routine : routines) {
        // The label names the class that declares the routine, which may be a base class: a
        // routine Run of "::N::Base" appears as "Base::Run()".
        const std::size_t colon = routine->className.rfind(':');
        const std::string classShort = colon == std::string::npos ? routine->className : routine->className.substr(colon + 1);
        const bool applicable =
            AddMemberItem(classItem, IconOf(routine), classShort + "::" + routine->GetShortName() + "()",
                          routine->GetKey(), routine, provided, typeChecks);
        anyApplicable = anyApplicable || applicable;
    }

    std::vector<CppEventReception*> receptions;
    m_pObject->GetEventReceptions(receptions, classKey, true);
    std::vector<CppEntity*> sorted = AsEntities(receptions);
    SortEntitiesByName(sorted);
    for (CppEntity* entity : sorted) {
        auto* reception = static_cast<CppEventReception*>(entity);
        // A reception has no routine, so null is passed; AddMemberItem then takes it as defined
        // and leaves "&" in its argument types single.
        const bool applicable = AddMemberItem(classItem, kImageEventReception, reception->GetShortName() + "()",
                                              reception->GetKey(), nullptr, provided, typeChecks);
        anyApplicable = anyApplicable || applicable;
    }

    // A class without a usable member, or without members at all, can offer nothing to select, so
    // it turns grey and its stored instance selection is removed.
    if (!anyApplicable) {
        SetGrey(classItem);
        DropStoredValue(m_pObject, classKey, provided);
    }
}

// Adds the box of a routine or reception with its arguments and returns whether it can be used.
// Without typeChecks the answer is always true and nothing is greyed, even under a grey class.
bool QMXInterfaceDlg::AddMemberItem(COptionTreeItem* classItem, int icon, const std::string& label,
                                    const std::string& key, const CppRoutine* routine, bool provided,
                                    bool typeChecks) {
    const bool defined = routine == nullptr || routine->isDefined;
    auto* item = m_otTree.Insert<COptionTreeItemCheckBox>(classItem);
    item->SetImageList(FrameImageList());
    item->SetIconIndex(icon);
    item->SetLabelText(label);
    item->SetInfoText(key);
    item->CreateCheckBoxItem(false, qmxui::kOptionCheckNoText);
    bool applicable = true;
    // Being not applicable, undefined or under a grey class is enough on its own to rule the
    // member out, and its stored selection goes with it.
    if (typeChecks && (!IsApplicable(key, provided) || !defined || classItem->GetReadOnly())) {
        SetGrey(item);
        DropStoredValue(m_pObject, key, provided);
        applicable = false;
    }
    std::vector<CppArgument*> arguments;
    m_pObject->GetArguments(arguments, key, true);
    // One argument that fails the test rules out the whole member. With no arguments all_of is
    // true, so a routine without parameters passes.
    const bool allSupported =
        std::all_of(arguments.begin(), arguments.end(), [](const CppArgument* a) { return a->IsStringType(); });
    if (typeChecks && !allSupported) {
        // The key stays: showing the selection removes it from the input map.
        SetGrey(item);
        applicable = false;
    }
    // Under a routine "&" is written "&&".
    AddArgumentItems(item, arguments, allSupported, routine != nullptr && routine->isConstructor, routine != nullptr,
                     provided, typeChecks);
    return applicable;
}

// Runs after the owner has been greyed or not, since a read-only owner makes its arguments
// read-only too. Arguments left out here get no item, so nothing can be typed for them.
void QMXInterfaceDlg::AddArgumentItems(COptionTreeItem* owner, const std::vector<CppArgument*>& arguments,
                                       bool allSupported, bool isConstructor, bool doubleAmpersand, bool provided,
                                       bool typeChecks) {
    for (CppArgument* argument : arguments) {
        if (isConstructor && IsActiveContextArgument(argument)) continue;
        std::string type = ArgumentTypeName(argument);
        if (doubleAmpersand) {
            // "A &" becomes "A &&" in the label only; the key in the info text stays untouched.
            std::string doubled;
            for (char c : type) doubled += c == '&' ? std::string("&&") : std::string(1, c);
            type = doubled;
        }
        auto* item = m_otTree.Insert<COptionTreeItemEdit>(owner);
        item->SetImageList(FrameImageList());
        item->SetIconIndex(kImageArgument);
        item->SetLabelText(type + " " + argument->GetShortName());
        item->SetInfoText(argument->GetKey());
        item->CreateEditItem(0, 0);
        if (typeChecks && (owner->GetReadOnly() || !IsApplicable(argument->GetKey(), provided) || !allSupported)) {
            SetGrey(item);
            DropStoredValue(m_pObject, argument->GetKey(), provided);
        }
    }
}

// ---- Showing the selection ----

void QMXInterfaceDlg::ShowInterface() {
    if (m_pObject == nullptr) return;
    QMXAbstractComponent* component = GetObjectComponent();
    if (COptionTreeItem* input = GetInputRoot())
        for (COptionTreeItem* c = input->GetChild(); c != nullptr; c = c->GetSibling()) ShowInputClass(c, component);
    if (COptionTreeItem* traced = GetTracedRoot())
        for (COptionTreeItem* c = traced->GetChild(); c != nullptr; c = c->GetSibling()) ShowTracedClass(c, component);
    m_otTree.SendPaint();
    m_otTree.SendEnable(false);
}

// Works from the bottom up: an invalid argument value colours its routine orange, and an orange
// routine colours its class. The problem thus stays visible while the branch is collapsed.
void QMXInterfaceDlg::ShowInputClass(COptionTreeItem* classItem, QMXAbstractComponent* component) {
    bool classInvalid = false;
    for (COptionTreeItem* r = classItem->GetChild(); r != nullptr; r = r->GetSibling()) {
        auto* box = dynamic_cast<COptionTreeItemCheckBox*>(r);
        if (box == nullptr) continue;
        const std::string value = m_pObject->GetInterfaceValue(r->GetInfoText(), true);
        // Besides showing, this cleans up: the values of the arguments are dropped along with the
        // routine's. If nothing was selected, the arguments are not touched.
        if (r->GetReadOnly()) {
            // A routine that was selected and cannot be used now loses its selection and values.
            if (!value.empty()) {
                DropStoredValue(m_pObject, r->GetInfoText(), true);
                box->SetCheck(false);
                for (COptionTreeItem* a = r->GetChild(); a != nullptr; a = a->GetSibling()) {
                    DropStoredValue(m_pObject, a->GetInfoText(), true);
                    if (auto* edit = dynamic_cast<COptionTreeItemEdit*>(a)) edit->SetWindowText("");
                }
            }
            continue;
        }
        const bool selected = !value.empty();
        box->SetCheck(selected);
        bool routineInvalid = false;
        for (COptionTreeItem* a = r->GetChild(); a != nullptr; a = a->GetSibling()) {
            auto* edit = dynamic_cast<COptionTreeItemEdit*>(a);
            if (edit == nullptr) continue;
            const std::string argValue = m_pObject->GetInterfaceValue(a->GetInfoText(), true);
            edit->SetWindowText(argValue);
            auto* argument = dynamic_cast<CppArgument*>(m_pObject->GetEntity(a->GetInfoText()));
            // Values of an unselected routine are shown but not judged, so they never turn orange.
            // A key that does not lead to an argument counts as valid.
            if (selected && argument != nullptr && !argument->CheckValue(argValue)) {
                SetColour(a, kOrange);
                routineInvalid = true;
            } else {
                SetValid(a);
            }
        }
        if (selected && routineInvalid) {
            SetColour(r, kOrange);
            classInvalid = true;
        } else {
            SetValid(r);
        }
    }
    const std::string classValue = m_pObject->GetInterfaceValue(classItem->GetInfoText(), true);
    if (auto* edit = dynamic_cast<COptionTreeItemEdit*>(classItem)) edit->SetWindowText(classValue);
    // Either reason is enough for orange: an invalid routine below, or an instance selection the
    // component rejects. Without a component only the first can apply.
    if (classInvalid || (component != nullptr && !component->CheckInstanceSelection(classValue)))
        SetColour(classItem, kOrange);
    else
        SetValid(classItem);
}

// Unlike in the input tree, argument values are neither shown nor checked here, and nothing is
// removed from the map; only the instance selection of the class can turn orange.
void QMXInterfaceDlg::ShowTracedClass(COptionTreeItem* classItem, QMXAbstractComponent* component) {
    for (COptionTreeItem* r = classItem->GetChild(); r != nullptr; r = r->GetSibling()) {
        if (auto* box = dynamic_cast<COptionTreeItemCheckBox*>(r))
            box->SetCheck(!m_pObject->GetInterfaceValue(r->GetInfoText(), false).empty());
    }
    const std::string value = m_pObject->GetInterfaceValue(classItem->GetInfoText(), false);
    if (auto* edit = dynamic_cast<COptionTreeItemEdit*>(classItem)) edit->SetWindowText(value);
    if (component != nullptr && !component->CheckInstanceSelection(value))
        SetColour(classItem, kOrange);
    else
        SetValid(classItem);
}

// ---- Storing a change ----

void QMXInterfaceDlg::SendItemChanged(COptionTreeItem* item) {
    // Through the page's window when the tree has one, as the kit would; else directly.
    if (m_otTree.GetNotify() != nullptr)
        m_otTree.NotifyItemChanged(item);
    else
        OnItemChanged(item);
}

// Stores the item's new value, fills in defaults that the choice calls for, then marks the project
// as modified and shows everything again. A root has no parent and holds no value, so it is
// ignored.
long QMXInterfaceDlg::OnItemChanged(COptionTreeItem* item) {
    if (m_pObject == nullptr || item == nullptr || item->GetParent() == nullptr) return 0;
    const bool provided = IsInputTree(item);
    const std::string key = item->GetInfoText();

    std::string value;
    bool counts = false;
    if (item->GetItemType() == qmxui::kOptionItemEdit) {
        auto* edit = static_cast<COptionTreeItemEdit*>(item);
        value = edit->GetWindowText();
        // An edit counts as changed by its own modify flag. A box is compared with the map
        // instead, so a repeated notification for the same state does nothing: with "*" stored and
        // the box now unchecked the two differ and the change counts; with the box still checked
        // it does not.
        counts = edit->GetModify();
    } else if (item->GetItemType() == qmxui::kOptionItemCheckBox) {
        value = static_cast<COptionTreeItemCheckBox*>(item)->GetCheck() ? "*" : "";
        counts = m_pObject->GetInterfaceValue(key, provided).empty() != value.empty();
    }
    if (counts) {
        // An empty value removes the key instead of storing an empty text, since the presence of a
        // value is what marks an item as selected.
        if (!value.empty())
            m_pObject->SetInterfaceValue(key, value, provided);
        else
            m_pObject->RemoveInterfaceValue(key, provided);
    }

    COptionTreeItem* parent = item->GetParent();
    if (!value.empty() && parent != nullptr) {
        // The kind of the parent tells the level of the item: an edit is a class, so the item is a
        // routine or reception; a box is a routine or reception, so the item is an argument. A
        // class item hangs under a plain root and needs neither branch.
        if (parent->GetItemType() == qmxui::kOptionItemEdit) {
            // A routine or reception chosen: its class and (in the input tree) its empty arguments
            // get their defaults.
            SourceInterface* source = m_pObject->GetSourceInterface();
            auto* classEdit = static_cast<COptionTreeItemEdit*>(parent);
            // Only an empty class edit gets the default, so a selection the user typed is kept.
            // The default goes into the map and reaches the edit through ShowInterface below.
            if (classEdit->GetWindowText().empty() && source != nullptr) {
                const std::string classKey = parent->GetInfoText();
                m_pObject->SetInterfaceValue(classKey, source->GetDefaultInterfaceValue(classKey, provided), provided);
            }
            if (provided && item->GetItemType() == qmxui::kOptionItemCheckBox && source != nullptr) {
                for (COptionTreeItem* a = item->GetChild(); a != nullptr; a = a->GetSibling()) {
                    // An argument that already shows text keeps it. This protects the value just
                    // typed under an unchecked routine, which comes here by way of the routine's
                    // own notification.
                    if (!ItemValue(a).empty()) continue;
                    m_pObject->SetInterfaceValue(a->GetInfoText(), source->GetDefaultInterfaceValue(a->GetInfoText(), true),
                                                 true);
                }
            }
        } else if (parent->GetItemType() == qmxui::kOptionItemCheckBox) {
            // A value typed under an unchecked routine selects the routine; its notification does
            // the rest.
            auto* box = static_cast<COptionTreeItemCheckBox*>(parent);
            // The typed value is already in the map at this point. Checking the box and announcing
            // it runs this method for the routine, which stores "*", adds the defaults and
            // refreshes the page, so the argument's own call can stop here.
            if (!box->GetCheck()) {
                box->SetCheck(true);
                SendItemChanged(parent);
                return 0;
            }
        }
    }
    // The refresh comes after all values and defaults are stored, so that the new texts and the
    // colours derived from them appear together.
    if (counts) {
        SetDataModifiedFlag();
        ShowInterface();
    }
    return 0;
}
