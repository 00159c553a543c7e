// The interface page's context menu and commands, and the scripts' entry.
#include "QMXInterfaceDlg.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAbstractComponent.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXImages.h"
#include "QMXMessages.h"
#include "SourceInterface.h"
#include "ui_menu.h"

#include <algorithm>
#include <vector>

using qmxui::COptionTreeItem;
using namespace qmxpages;

namespace {

// The static initialiser runs the registration on the first call only, so the menu handler can
// call this before each load. The template has one top-level entry, "Interface", and its commands
// sit below it, which is why the handler takes sub menu 0.
void RegisterInterfaceMenu() {
    static const bool registered = [] {
        qmxui::register_menu_resource(
            QMXInterfaceDlg::kMenuId,
            qmxui::MenuTemplate{
                {"Interface",
                 0,
                 0,
                 {{"Reset Interface", QMXInterfaceDlg::ID_RESET_INTERFACE, 0, {}},
                  {"Set Interface", QMXInterfaceDlg::ID_SET_INTERFACE, 0, {}},
                  {"Set Interface according to TestContext (direct)", QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT, 0, {}},
                  {"Set Interface according to TestContext (port based)", QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT_PORTS,
                   0,
                   {}},
                  {"", 0, qmxui::kMenuSeparator, {}},
                  {"Inherit Interface from Testing Component", QMXInterfaceDlg::ID_INHERIT_INTERFACE, 0, {}},
                  {"Propagate Interface to Test Generation Configurations", QMXInterfaceDlg::ID_PROPAGATE_INTERFACE, 0,
                   {}}}}});
        return true;
    }();
    (void)registered;
}

// The menu texts of a clicked item by its kind: reset, set, direct and port based in the input
// tree, and the one test-context entry of the traced tree. Zero: keep the resource's text.
struct MenuTexts {
    int reset;
    int set;
    int direct;
    int ports;
    int traced;
};

// Each message id is a base plus the row, so the message table must keep the kinds in the same
// order in all five blocks. A triggered operation is row 6 and gives 25376, 25386, 25396, 25419
// and 25436. The reset and set blocks lie ten ids apart, so a row 10 would run from the first into
// the second.
MenuTexts TextsForIcon(int icon) {
    // Rows by kind: class, actor, (unused), operation, constructor, destructor, triggered
    // operation, event reception, argument.
    int row = -1;
    // Class, routine, constructor and destructor icons are ranges of several images, the others
    // single ones. No icon maps to row 2, but the number stays taken because the later rows depend
    // on it.
    if (icon >= kImageClass && icon <= kImageClassWithStatechart) row = 0;
    else if (icon == kImageActor) row = 1;
    else if (icon >= kImageRoutine && icon < kImageRoutine + 3) row = 3;
    else if (icon >= kImageConstructor && icon < kImageConstructor + 3) row = 4;
    else if (icon >= kImageDestructor && icon < kImageDestructor + 3) row = 5;
    else if (icon == kImageSpecialOperation) row = 6;
    else if (icon == kImageEventReception) row = 7;
    else if (icon == kImageArgument) row = 8;
    // An icon of no listed kind yields zeros, and the relabelling then leaves the resource's texts
    // in place.
    if (row < 0) return MenuTexts{0, 0, 0, 0, 0};
    return MenuTexts{25370 + row, 25380 + row, 25390 + row, 25413 + row, 25430 + row};
}

}  // namespace

void QMXInterfaceDlg::OnContextMenu(qmxui::Window* from, qmxui::Point screen) {
    (void)from;
    if (m_pObject == nullptr || m_pObject->GetRhapsodyConfigurationState() != 0) return;
    qmxui::Window* page = window();

    // The highlight is moved by hand and must be taken off here, while the tree still reports the
    // old selection; the clicked item becomes the selected one only further down.
    if (COptionTreeItem* selected = m_otTree.GetSelectedItem()) m_otTree.SetHighlight(selected, false);
    COptionTreeItem* clicked = nullptr;
    if (page != nullptr) {
        // Rows are measured from the tree's top edge, not the page's. A click at client y 35
        // becomes 25; a result below 1 lies on or above the edge and counts as a click on no item.
        const int y = page->screen_to_client(screen).y - kTreeTop;
        if (y >= 1) clicked = m_otTree.FindItemAtY(y);
    }
    if (clicked != nullptr) m_otTree.SetHighlight(clicked, true);
    COptionTreeItem* inputRoot = GetInputRoot();
    COptionTreeItem* tracedRoot = GetTracedRoot();
    // A click on no item counts as not traced, so both test-context entries stay available and the
    // menu gets the texts for the whole interface.
    const bool traced = clicked != nullptr && !IsInputTree(clicked);

    RegisterInterfaceMenu();
    qmxui::Menu menu;
    if (!menu.load(kMenuId)) return;
    qmxui::Menu* popup = menu.sub_menu(0);
    if (popup == nullptr) return;
    // Everything is disabled first, so a command is offered only where a line below enables it for
    // the clicked tree or the object's type.
    for (int id : {ID_RESET_INTERFACE, ID_SET_INTERFACE, ID_SET_FROM_TESTCONTEXT, ID_SET_FROM_TESTCONTEXT_PORTS,
                   ID_INHERIT_INTERFACE, ID_PROPAGATE_INTERFACE})
        popup->enable_command(id, false);
    popup->enable_command(ID_RESET_INTERFACE, true);
    popup->enable_command(ID_SET_INTERFACE, true);
    popup->enable_command(ID_SET_FROM_TESTCONTEXT, true);
    if (!traced) popup->enable_command(ID_SET_FROM_TESTCONTEXT_PORTS, true);
    // The commands take their target from the tree's selection, not from the menu, so it must be
    // set before the menu is shown.
    m_otTree.SelectItem(clicked);

    MenuTexts texts{0, 0, 0, 0, 0};
    if (clicked == nullptr) {
        texts = MenuTexts{25346, 25347, 25348, 25412, 0};
    } else if (clicked == inputRoot) {
        texts = MenuTexts{25302, 25303, 25304, 25411, 0};
    } else if (clicked == tracedRoot) {
        texts = MenuTexts{25310, 25311, 0, 0, 25439};
    } else {
        texts = TextsForIcon(clicked->GetIconIndex());
    }
    auto relabel = [&](int command, int textId) {
        if (textId != 0) popup->set_text_by_command(command, LoadMessage(textId));
    };
    relabel(ID_RESET_INTERFACE, texts.reset);
    relabel(ID_SET_INTERFACE, texts.set);
    // Port based and direct give the same result for traced items, because SetItemFromTestContext
    // looks at the port flag for input items only. One entry is therefore enough here.
    if (traced) {
        relabel(ID_SET_FROM_TESTCONTEXT, texts.traced);
        popup->delete_command(ID_SET_FROM_TESTCONTEXT_PORTS);
    } else {
        relabel(ID_SET_FROM_TESTCONTEXT, texts.direct);
        relabel(ID_SET_FROM_TESTCONTEXT_PORTS, texts.ports);
    }

    popup->set_text_by_command(ID_INHERIT_INTERFACE, LoadMessage(25308));
    popup->set_text_by_command(ID_PROPAGATE_INTERFACE, LoadMessage(25309));
    // The command handlers test the object's type again, so these two conditions and theirs must
    // change together.
    if (m_pObject->GetType() == kComponentType) popup->enable_command(ID_PROPAGATE_INTERFACE, true);
    if (m_pObject->GetType() == kConfigurationType) popup->enable_command(ID_INHERIT_INTERFACE, true);

    qmxui::track_popup_menu(*popup, 0, screen, page);
}

// ---- Reset ----

void QMXInterfaceDlg::ResetInterface() {
    if (m_pObject == nullptr) return;
    if (COptionTreeItem* selected = m_otTree.GetSelectedItem()) {
        const bool provided = IsInputTree(selected);
        const std::string key = selected->GetInfoText();
        // Only the roots carry an empty key, so resetting a root clears the whole map of its tree.
        if (key.empty()) {
            m_pObject->ClearInterface(provided);
        } else if (CppEntity* entity = m_pObject->GetEntity(key)) {
            // The key's prefix chooses the handler and the cast confirms it. If the key resolves
            // to no entity, the map stays as it is, for arguments too.
            if (key.starts_with("CLASS")) {
                if (auto* cls = dynamic_cast<CppClass*>(entity)) ResetClassInterface(cls, provided);
            } else if (key.starts_with("ROUTINE")) {
                if (auto* routine = dynamic_cast<CppRoutine*>(entity)) ResetRoutineInterface(routine, provided);
            } else if (key.starts_with("EVENTRECEPTION")) {
                if (auto* reception = dynamic_cast<CppEventReception*>(entity))
                    ResetEventReceptionInterface(reception, provided);
            } else if (key.starts_with("ARGUMENT")) {
                m_pObject->RemoveInterfaceValue(key, provided);
            }
        }
    } else {
        m_pObject->ClearInterface(true);
        m_pObject->ClearInterface(false);
    }
    SetDataModifiedFlag();
}

// Works from the source model through the class key instead of the tree items. It removes the
// class's own entry, then those of its routines and receptions with their arguments, and finally
// those of its variables, a kind that ResetInterface does not dispatch on.
void QMXInterfaceDlg::ResetClassInterface(CppClass* cls, bool provided) {
    if (m_pObject == nullptr || cls == nullptr) return;
    const std::string classKey = cls->GetKey();
    m_pObject->RemoveInterfaceValue(classKey, provided);
    std::vector<CppRoutine*> routines;
    m_pObject->GetRoutines(routines, classKey, 0, true);
    for (CppRoutine* routine : routines) ResetRoutineInterface(routine, provided);
    std::vector<CppEventReception*> receptions;
    m_pObject->GetEventReceptions(receptions, classKey, false);
    for (CppEventReception* reception : receptions) ResetEventReceptionInterface(reception, provided);
    std::vector<CppVariable*> variables;
    m_pObject->GetVariables(variables, classKey, false, true);
    for (CppVariable* variable : variables) m_pObject->RemoveInterfaceValue(variable->GetKey(), provided);
}

void QMXInterfaceDlg::ResetRoutineInterface(CppRoutine* routine, bool provided) {
    if (m_pObject == nullptr || routine == nullptr) return;
    m_pObject->RemoveInterfaceValue(routine->GetKey(), provided);
    // Argument entries are removed from the provided map only; in the required map the reset ends
    // with the routine's own entry.
    if (!provided) return;
    std::vector<CppArgument*> arguments;
    m_pObject->GetArguments(arguments, routine->GetKey(), false);
    for (CppArgument* argument : arguments) m_pObject->RemoveInterfaceValue(argument->GetKey(), true);
}

void QMXInterfaceDlg::ResetEventReceptionInterface(CppEventReception* reception, bool provided) {
    if (m_pObject == nullptr || reception == nullptr) return;
    m_pObject->RemoveInterfaceValue(reception->GetKey(), provided);
    // Same rule as for routines: arguments are reset in the provided map only.
    if (!provided) return;
    std::vector<CppArgument*> arguments;
    m_pObject->GetArguments(arguments, reception->GetKey(), false);
    for (CppArgument* argument : arguments) m_pObject->RemoveInterfaceValue(argument->GetKey(), true);
}

// ---- Set defaults ----

void QMXInterfaceDlg::OnSetInterface() {
    if (m_pObject == nullptr) return;
    if (COptionTreeItem* selected = m_otTree.GetSelectedItem()) {
        SetInterface(selected, IsInputTree(selected));
    } else {
        if (COptionTreeItem* input = GetInputRoot()) SetInterface(input, true);
        if (COptionTreeItem* traced = GetTracedRoot()) SetInterface(traced, false);
    }
    SetDataModifiedFlag();
}

// Walks the subtree from the top down. A read-only item, or an input item the source model does
// not accept as provided, ends the walk for everything below it. An item that already has a value
// keeps it, but its children are still visited.
void QMXInterfaceDlg::SetInterface(COptionTreeItem* item, bool provided) {
    if (m_pObject == nullptr || item == nullptr || item->GetReadOnly()) return;
    const std::string key = item->GetInfoText();
    if (!key.empty()) {
        SourceInterface* source = m_pObject->GetSourceInterface();
        if (source == nullptr) return;
        if (provided && !source->IsProvidedInterfaceEntity(key)) return;
        // Emptiness is judged by what the tree shows, not by the map, while the default goes into
        // the map only.
        if (ItemValue(item).empty())
            m_pObject->SetInterfaceValue(key, source->GetDefaultInterfaceValue(key, provided), provided);
    }
    for (COptionTreeItem* child = item->GetChild(); child != nullptr; child = child->GetSibling())
        SetInterface(child, provided);
}

// ---- Set from the test context ----

void QMXInterfaceDlg::SetInterfaceFromTestContext(bool portBased) {
    if (m_pObject == nullptr) return;
    if (COptionTreeItem* selected = m_otTree.GetSelectedItem()) {
        const bool provided = IsInputTree(selected);
        // The restriction to some instances applies only when the input tree is set as a whole,
        // from its root or without a selection. A single class chosen in the input tree gets all
        // its instances.
        const bool allInstances = selected != GetInputRoot();
        SetItemFromTestContext(selected, provided, allInstances, portBased);
    } else {
        if (COptionTreeItem* input = GetInputRoot()) SetItemFromTestContext(input, true, false, portBased);
        if (COptionTreeItem* traced = GetTracedRoot()) SetItemFromTestContext(traced, false, true, portBased);
    }
    SetDataModifiedFlag();
}

// Works out the item's value first, then the children, and stores the item last, since port-based
// input makes the parent depend on them. Unlike SetInterface, it does not descend below an item
// that already shows a value.
bool QMXInterfaceDlg::SetItemFromTestContext(COptionTreeItem* item, bool provided, bool allInstances,
                                             bool portBased) {
    if (m_pObject == nullptr || item == nullptr || item->GetReadOnly()) return false;
    const std::string key = item->GetInfoText();
    if (key.empty()) {
        bool any = false;
        // The recursive call stands left of the "or", so each child is processed even after one
        // has stored a value.
        for (COptionTreeItem* child = item->GetChild(); child != nullptr; child = child->GetSibling())
            any = SetItemFromTestContext(child, provided, allInstances, portBased) || any;
        return any;
    }
    SourceInterface* source = m_pObject->GetSourceInterface();
    if (source == nullptr) return false;
    if (!(provided ? source->IsProvidedInterfaceEntity(key) : source->IsRequiredInterfaceEntity(key))) return false;
    if (!ItemValue(item).empty()) return false;

    std::string value;
    if (key.starts_with("CLASS|::")) {
        auto* component = dynamic_cast<QMXComponent*>(GetObjectComponent());
        std::vector<std::string> paths;
        // The eight characters of "CLASS|::" are cut off, so "CLASS|::P::A" asks for "P::A". The
        // port choice matters only when not all instances are wanted. Without a component the list
        // stays empty and the class is skipped with its members.
        if (component != nullptr)
            component->GetClassNamesByRole(key.substr(8), paths, allInstances ? 0u : (portBased ? 2u : 1u));
        for (const std::string& path : paths) {
            // When instances are restricted, paths with more than one dot are dropped: from "a",
            // "a.b" and "a.b.c" the stored value becomes "a,a.b".
            if (!allInstances && std::count(path.begin(), path.end(), '.') > 1) continue;
            if (!value.empty()) value += ",";
            value += path;
        }
    } else if (!(provided && portBased)) {
        value = source->GetDefaultInterfaceValue(key, provided);
    } else if (key.starts_with("ROUTINE|")) {
        // With port-based stimulation only the relay operations stimulate.
        CppEntity* routine = m_pObject->GetEntity(key);
        QMX2RhapsodyInterface* facade = GetProjectFacade();
        if (routine != nullptr && facade != nullptr && facade->HasStereotype(routine->GetModelElement(), "RelayOperation"))
            value = source->GetDefaultInterfaceValue(key, provided);
    } else if (key.starts_with("ARGUMENT|")) {
        value = source->GetDefaultInterfaceValue(key, provided);
    }
    // No value means the item and its subtree are left alone. For port-based input this covers
    // event receptions, which none of the branches above handles, and routines without the
    // stereotype.
    if (value.empty()) return false;

    // Children are stored before it is known whether their parent will be. This leaves no entry
    // without its parent, because the parent is refused below only when no child stored anything.
    bool childStored = false;
    for (COptionTreeItem* child = item->GetChild(); child != nullptr; child = child->GetSibling())
        childStored = SetItemFromTestContext(child, provided, allInstances, portBased) || childStored;
    // Only port-based input can fail here. A class whose routines are all rejected is not stored,
    // and neither is a relay operation whose arguments all stay without a value; a relay operation
    // without arguments is stored because it has no children.
    if (!(childStored || item->GetChild() == nullptr || !provided || !portBased)) return false;
    m_pObject->SetInterfaceValue(key, value, provided);
    return true;
}

// ---- Inherit and propagate ----

void QMXInterfaceDlg::OnInheritInterface() {
    if (m_pObject == nullptr || m_pObject->GetType() != kConfigurationType) return;
    QMXAbstractCC* component = m_pObject->GetComponent();
    if (component == nullptr) return;
    for (bool provided : {true, false}) {
        QMXInterfaceMap* target = m_pObject->GetInterfaceMap(provided);
        QMXInterfaceMap* source = component->GetInterfaceMap(provided);
        // Both maps must exist for a copy; a missing one skips that side and the other is still
        // handled.
        if (target != nullptr && source != nullptr) CopyInterfaceMap(*target, *source);
    }
    SetDataModifiedFlag();
    // The copy changed the maps of the object on display, so the tree has to be shown again.
    ShowInterface();
}

void QMXInterfaceDlg::OnPropagateInterface() {
    if (m_pObject == nullptr || m_pObject->GetType() != kComponentType) return;
    std::vector<QMXConfiguration*> configurations;
    m_pObject->GetConfigurations(configurations);
    for (QMXConfiguration* configuration : configurations) {
        for (bool provided : {true, false}) {
            QMXInterfaceMap* target = configuration->GetInterfaceMap(provided);
            QMXInterfaceMap* source = m_pObject->GetInterfaceMap(provided);
            if (target != nullptr && source != nullptr) CopyInterfaceMap(*target, *source);
        }
    }
    // No redisplay is needed, as the component on display is only the source of the copy.
    SetDataModifiedFlag();
}

// The order matters. Filling without showing leaves the stored values out of the new items; a
// shown value would make SetItemFromTestContext skip its item even after the reset had emptied the
// maps. The reset must come before the setting, or it would remove the new entries.
void QMXInterfaceDlg::InitFromTestContext(bool portBased) {
    FillInterfaceTree(false);
    ResetInterface();
    SetInterfaceFromTestContext(portBased);
}
