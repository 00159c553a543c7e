// The project root: the object tree and the operations that create, find and delete components and
// configurations.
#include "QMXMain.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"

#include <algorithm>
#include <filesystem>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

void LogError(const std::string& text, const char* function) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXMain",
                                     function, 0, "QMXMain", MessageVisibility::USER, 0));
}

void SetDataModified() { GetQMXApp()->SetDataModified(true); }

// Guards only the listener list, which is shared by the whole process and independent of any tree
// lock. The pointers are not owned: removing a listener does not delete it.
std::mutex g_listenersMutex;
std::vector<QMXProjectListener*> g_listeners;

// The views, copied under the lock: they are told outside it, so that one may register another.
std::vector<QMXProjectListener*> Listeners() {
    std::lock_guard<std::mutex> lock(g_listenersMutex);
    return g_listeners;
}

}  // namespace

// Null and already registered listeners are ignored, so a listener is told once per event however
// often it was added.
void QMXMain::AddListener(QMXProjectListener* listener) {
    std::lock_guard<std::mutex> lock(g_listenersMutex);
    if (listener != nullptr && std::find(g_listeners.begin(), g_listeners.end(), listener) == g_listeners.end())
        g_listeners.push_back(listener);
}

// Removing an unknown listener changes nothing. A notification already under way works on its own
// copy and may still call the removed listener, so it must stay alive until that round is over.
void QMXMain::RemoveListener(QMXProjectListener* listener) {
    std::lock_guard<std::mutex> lock(g_listenersMutex);
    g_listeners.erase(std::remove(g_listeners.begin(), g_listeners.end(), listener), g_listeners.end());
}

void QMXMain::NotifyObjectInserted(QMXAbstractCC* object, QMXAbstractCC* source) {
    for (QMXProjectListener* listener : Listeners()) listener->ObjectInserted(object, source);
}

void QMXMain::NotifyObjectRemoved(QMXAbstractCC* object) {
    for (QMXProjectListener* listener : Listeners()) listener->ObjectRemoved(object);
}

void QMXMain::NotifyObjectChanged(QMXAbstractCC* object) {
    for (QMXProjectListener* listener : Listeners()) listener->ObjectChanged(object);
}

void QMXMain::NotifyObjectRenamed(QMXAbstractCC* object) {
    for (QMXProjectListener* listener : Listeners()) listener->ObjectRenamed(object);
}

void QMXMain::NotifyComponentSynchronized(QMXAbstractComponent* component) {
    for (QMXProjectListener* listener : Listeners()) listener->ComponentSynchronized(component);
}

void QMXMain::NotifyRunResultsSettled(QMXConfiguration* configuration) {
    for (QMXProjectListener* listener : Listeners()) listener->RunResultsSettled(configuration);
}

QMXMain::QMXMain() = default;

void QMXMain::Report(int id, const std::string& etc, const char* function) {
    ShowOrLogError(LoadMessage(id, "", "", "", etc), "QMXMain", function, 0, "QMXMain");
}

// DeleteSubtree takes the item out of its parent's children, so the loop fetches the front child
// anew each time instead of iterating. The root item carries no object and is not deleted this
// way.
QMXMain::~QMXMain() {
    Lock lock(treeMutex_);
    while (!root_.children.empty())
        DeleteSubtree(root_.children.front().get());
}

// ---- Tree ----

QMXMain::Item* QMXMain::FindItem(const QMXAbstractCC* object) const {
    // The map leads straight from an object to its item, so no tree walk is needed. The caller
    // must hold the tree lock, also for as long as it uses the returned item.
    auto it = itemOf_.find(object);
    return it == itemOf_.end() ? nullptr : it->second;
}

// Hangs an object under a parent, or at the top level when parent is null. On true the tree owns
// the child and deletes it with its item; on false (null child, child already present, unknown
// parent) the caller still owns it.
bool QMXMain::InsertObject(QMXAbstractCC* parent, QMXAbstractCC* child) {
    Lock lock(treeMutex_);
    if (!child || FindItem(child))
        return false;
    Item* parentItem = parent ? FindItem(parent) : const_cast<Item*>(&root_);
    if (!parentItem)
        return false;
    auto item = std::make_unique<Item>();
    item->object = child;
    item->label = child->NAME;
    item->parent = parentItem;
    // The map entry must be made before the move below, which leaves the local pointer empty.
    itemOf_[child] = item.get();
    parentItem->children.push_back(std::move(item));
    return true;
}

bool QMXMain::IsInTree(const QMXAbstractCC* object) const {
    Lock lock(treeMutex_);
    return FindItem(object) != nullptr;
}

// An object at the top level gives null, because the root item stands for no object; so does an
// object outside the tree.
QMXAbstractCC* QMXMain::GetParentObject(const QMXAbstractCC* object) const {
    Lock lock(treeMutex_);
    Item* item = FindItem(object);
    return item && item->parent != &root_ ? item->parent->object : nullptr;
}

QMXAbstractCC* QMXMain::GetGrandparentObject(const QMXAbstractCC* object) const {
    Lock lock(treeMutex_);
    Item* item = FindItem(object);
    // With components at the top, a test case leads to its component, while a configuration or a
    // component gives null. The checks run from the inside out, so the root's own parent is never
    // followed.
    if (!item || item->parent == &root_ || item->parent->parent == &root_)
        return nullptr;
    return item->parent->parent->object;
}

void QMXMain::GetComponents(std::vector<QMXAbstractComponent*>& list) const {
    Lock lock(treeMutex_);
    // The cast is unchecked and relies on only components being inserted with a null parent. The
    // results are appended; what the list already holds stays.
    for (const auto& item : root_.children)
        list.push_back(static_cast<QMXAbstractComponent*>(item->object));
}

void QMXMain::GetChildObjects(const QMXAbstractCC* object, std::vector<QMXAbstractCC*>& list) const {
    Lock lock(treeMutex_);
    if (Item* item = FindItem(object)) {
        for (const auto& child : item->children)
            list.push_back(child->object);
    }
}

void QMXMain::GetTestCases(const QMXConfiguration* configuration,
                           std::vector<QMXTestCase*>& list) const {
    Lock lock(treeMutex_);
    if (Item* item = FindItem(configuration)) {
        // As with the components, the cast is unchecked: whatever is inserted below a
        // configuration must be a test case.
        for (const auto& child : item->children)
            list.push_back(static_cast<QMXTestCase*>(child->object));
    }
}

QMXConfiguration* QMXMain::GetFirstConfiguration(QMXAbstractComponent* component) const {
    if (!component)
        return nullptr;
    std::vector<QMXConfiguration*> list;
    component->GetConfigurations(list);
    return list.empty() ? nullptr : list.front();
}

QMXConfiguration* QMXMain::FindConfiguration(QMXAbstractComponent* component,
                                             const std::string& folder) const {
    if (!component)
        return nullptr;
    // With the component at "/QMX_Comp1/." the prefix is "/QMX_Comp1/./", so a configuration at
    // "/QMX_Comp1/./QMX_Conf3" is found by the folder "QMX_Conf3". The whole remainder must be
    // equal: "QMX_Conf" does not find it.
    const std::string prefix = component->REL_PATH + "/";
    std::vector<QMXConfiguration*> list;
    component->GetConfigurations(list);
    for (QMXConfiguration* configuration : list) {
        const std::size_t at = configuration->REL_PATH.find(prefix);
        if (at != std::string::npos && configuration->REL_PATH.substr(at + prefix.size()) == folder)
            return configuration;
    }
    return nullptr;
}

QMXAbstractComponent* QMXMain::FindComponentByRhapsodyConfiguration(const std::string& name) const {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // The model is asked first: when it has no configuration of this name the result is null, even
    // if a component still carries the name.
    if (!facade || !RPQuery<IRPConfiguration>(facade->FindElementByKey("Configuration|" + name)))
        return nullptr;
    std::vector<QMXAbstractComponent*> components;
    GetComponents(components);
    for (QMXAbstractComponent* component : components) {
        if (component->RHAP_CONF_NAME == name)
            return component;
    }
    return nullptr;
}

// Calls visit for each object, parents before their children. The tree lock is held throughout; it
// is recursive, so visit may query the tree on the same thread, but it must not delete items,
// since the stack holds plain pointers to them.
void QMXMain::VisitTree(const std::function<void(QMXAbstractCC*, int)>& visit) const {
    Lock lock(treeMutex_);
    // Pre-order without recursion: (item, next child index).
    std::vector<std::pair<const Item*, std::size_t>> stack{{&root_, 0}};
    while (!stack.empty()) {
        // These references point into the stack, and the emplace_back below may move its storage.
        // The index is therefore advanced and the child fetched before the push, and neither
        // reference is used after it.
        auto& [item, next] = stack.back();
        if (next == item->children.size()) {
            stack.pop_back();
            continue;
        }
        const Item* child = item->children[next++].get();
        // The stack still holds the root entry, so a component is visited with depth 0, a
        // configuration with 1 and a test case with 2.
        visit(child->object, static_cast<int>(stack.size()) - 1);
        stack.emplace_back(child, 0);
    }
}

// ---- Deleting ----

void QMXMain::DeleteSubtree(Item* item) {
    // Leaves first, each object before its item, so that no destructor finds children left.
    while (!item->children.empty())
        DeleteSubtree(item->children.front().get());
    // The item and its map entry still stand while the destructor runs, so the object can still be
    // found in the tree during that time.
    delete item->object;
    itemOf_.erase(item->object);
    // The parent is read before the erase, because erasing the unique_ptr frees the item; nothing
    // may use the item afterwards.
    Item* parent = item->parent;
    auto it = std::find_if(parent->children.begin(), parent->children.end(),
                           [item](const std::unique_ptr<Item>& p) { return p.get() == item; });
    parent->children.erase(it);
}

// Deletes in three stages: the data folder under the lock, then the notice to the views without
// it, then the objects under the lock again. The function name and message number serve only the
// log entry for a folder that could not be removed.
bool QMXMain::DeleteObjectWithFolder(QMXAbstractCC* object, int failureMessage,
                                     const char* function) {
    QMXAbstractCC* parent = nullptr;
    {
        Lock lock(treeMutex_);
        if (!object || !FindItem(object))
            return false;
        // The folder goes first, so that a failure here leaves the object in the tree and the
        // views untold.
        if (!object->RemoveDataDirectory()) {
            LogError(LoadMessage(failureMessage), function);
            return false;
        }
        // Must be fetched while the item still exists. It is null for a component, and then no
        // parent is reported as changed below.
        parent = GetParentObject(object);
    }
    // The views drop the object's items while it still stands; they are told outside the lock.
    NotifyObjectRemoved(object);
    {
        Lock lock(treeMutex_);
        // The lock was released during the notice, so a listener or another thread may have
        // deleted the object meanwhile. The lookup uses only the pointer's value, and an object
        // already gone is not deleted twice.
        if (Item* item = FindItem(object))
            DeleteSubtree(item);
        SetDataModified();
    }
    if (parent != nullptr)
        NotifyObjectChanged(parent);
    return true;
}

bool QMXMain::DeleteQMXComponent(QMXAbstractComponent* component) {
    return DeleteObjectWithFolder(component, 25663, "DeleteQMXComponent");
}

bool QMXMain::DeleteQMXConfiguration(QMXConfiguration* configuration) {
    return DeleteObjectWithFolder(configuration, 25664, "DeleteQMXConfiguration");
}

// Empties the object's branch but keeps the object itself. Unlike DeleteObjectWithFolder it
// removes no data folder, tells no view and does not mark the data as modified.
void QMXMain::DeleteChildObjects(QMXAbstractCC* object) {
    Lock lock(treeMutex_);
    Item* item = FindItem(object);
    if (!item)
        return;
    while (!item->children.empty())
        DeleteSubtree(item->children.front().get());
}

// Resets a component with all its configurations, or a single configuration; objects of other
// types are left alone. With all set, a component's two interfaces are cleared as well, and Reset
// receives the opposite of the flag.
void QMXMain::ClearObject(QMXAbstractCC* object, bool all) {
    if (object == nullptr)
        return;
    const int type = object->GetType();
    if (type == kComponentType) {
        if (all) {
            object->ClearInterface(true);
            object->ClearInterface(false);
        }
        std::vector<QMXConfiguration*> configurations;
        object->GetConfigurations(configurations);
        for (QMXConfiguration* configuration : configurations)
            configuration->Reset(!all);
        // The statistics are updated after the configurations are reset and before the first
        // notice, so the views read the final state.
        object->UpdateStatistics();
        for (QMXConfiguration* configuration : configurations)
            NotifyObjectChanged(configuration);
        NotifyObjectChanged(object);
    } else if (type == kConfigurationType) {
        auto* configuration = static_cast<QMXConfiguration*>(object);
        configuration->Reset(!all);
        NotifyObjectChanged(configuration);
        NotifyObjectChanged(configuration->GetComponent());
    }
}

bool QMXMain::SynchronizeComponent(QMXAbstractComponent* component) {
    if (component == nullptr || !component->SynchWithCode())
        return false;
    // A synchronisation may change the source entities that the interface lists were built from,
    // so the lists of the component and its configurations are invalidated before the views hear
    // of it. When the synchronisation fails, neither step happens.
    component->InvalidateInterfaceEntities();
    std::vector<QMXConfiguration*> configurations;
    component->GetConfigurations(configurations);
    for (QMXConfiguration* configuration : configurations)
        configuration->InvalidateInterfaceEntities();
    NotifyComponentSynchronized(component);
    return true;
}

void QMXMain::ExportReportXML(QMXAbstractCC* object) {
    if (object)
        object->ExportXmlReport();
}

void QMXMain::ExportReportHTML(QMXAbstractCC* object) {
    if (object)
        object->ExportHtmlReport();
}

// ---- Creating ----

QMXAbstractComponent* QMXMain::CreatNewQMXComponent(const std::string& rhapsodyConfigurationName) {
    const QMXComponentFactory& factory = GetComponentFactory();
    if (!factory.create)
        return nullptr;
    std::string relPath;
    // Looks for the first number whose folder does not exist yet: with "/QMX_Comp4/." present and
    // the counter at 4, it moves on to 5. The counter keeps this advance even if the creation is
    // refused later.
    for (;;) {
        relPath = "/QMX_Comp" + IntToString(static_cast<std::int32_t>(NEXT_NEW_COMP_NUM)) + "/.";
        if (!FileOrFolderExists(GetDataFolderPath(relPath)))
            break;
        ++NEXT_NEW_COMP_NUM;
    }
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (!facade)
        return nullptr;
    RPConfigurationPtr configuration =
        RPQuery<IRPConfiguration>(facade->FindElementByKey("Configuration|" + rhapsodyConfigurationName));
    // The model's refusals come before the folder is emptied and created, so an unsuitable
    // configuration leaves nothing on disk.
    if (!configuration || !facade->CheckQMXApplicability(configuration))
        return nullptr;
    const std::string folder = GetDataFolderPath(relPath);
    if (!DeleteFolderContents(folder)) {
        Report(25659, folder, "CreatNewQMXComponent");
        return nullptr;
    }
    if (!CreateFolderPath(folder)) {
        Report(25660, folder, "CreatNewQMXComponent");
        return nullptr;
    }

    // The views are told outside the tree's lock.
    QMXAbstractComponent* created = nullptr;
    {
        Lock lock(treeMutex_);
        std::vector<QMXAbstractComponent*> components;
        GetComponents(components);
        std::string name = qmxproject::ColonsToUnderscores(rhapsodyConfigurationName);
        int counter = 0;
        // Finds a free name by counting up. If "Cfg" is taken it becomes "Cfg_1"; if that is taken
        // too, the suffix is cut off and "Cfg_2" is tried. Nothing is cut in the first round, when
        // the counter is 0, since an underscore there would belong to the original name.
        for (;;) {
            bool taken = std::any_of(components.begin(), components.end(),
                                     [&name](const QMXAbstractComponent* c) { return c->NAME == name; });
            if (!taken)
                break;
            if (counter > 0)
                SplitAtLastChar(name, '_');
            name += "_" + IntToString(++counter);
        }
        // Owned here until the tree takes it: a synchronisation that throws frees it.
        std::unique_ptr<QMXAbstractComponent> component(factory.create(name, rhapsodyConfigurationName, relPath));
        if (!component)
            return nullptr;
        const bool synchronised = component->SynchWithCode();
        const bool portBased = component->IsPortBasedStimulation();
        // The relay operations are generated from a synchronised component, and a second
        // synchronisation then takes them in. If the first one fails, only this step is skipped;
        // the component is still created.
        if (synchronised && portBased) {
            component->GenPortRelayOps();
            component->SynchWithCode();
        }
        ++NEXT_NEW_COMP_NUM;
        // Ownership passes only when the insertion succeeds; on a refusal the unique_ptr still
        // frees the component.
        if (!InsertObject(nullptr, component.get()))
            return nullptr;
        SetDataModified();
        created = component.release();
    }
    NotifyObjectInserted(created, nullptr);
    return created;
}

QMXConfiguration* QMXMain::CreateNewQMXConfiguration(QMXAbstractComponent* component,
                                                     QMXConfiguration* source) {
    if (!component)
        return nullptr;
    std::vector<QMXConfiguration*> existing;
    component->GetConfigurations(existing);
    std::int64_t number = 0;
    std::string relPath;
    // A number whose folder already belongs to a configuration of the component is skipped (used
    // up), so that an old or missing counter never empties a living configuration's folder. The
    // folders are compared, not the texts: "/C/./K" and "/C/K" name one folder.
    auto folderOf = [](const std::string& rel) {
        // The component's path ends in "/.", so its configurations read like
        // "/QMX_Comp1/./QMX_Conf2"; normalising drops the "." before the comparison.
        return std::filesystem::path(GetDataFolderPath(rel)).lexically_normal();
    };
    std::vector<std::filesystem::path> taken;
    for (const QMXConfiguration* c : existing)
        taken.push_back(folderOf(c->REL_PATH));
    // If the component already has "QMX_Conf1" and the counter yields 1, that number is used up
    // and the next pass tries 2.
    do {
        number = component->TakeNextConfNumber();
        relPath = component->REL_PATH + "/QMX_Conf" + IntToString(static_cast<std::int32_t>(number));
    } while (std::find(taken.begin(), taken.end(), folderOf(relPath)) != taken.end());
    const std::string folder = GetDataFolderPath(relPath);
    // The check on the path stands before the deletion, so a path that does not lie inside the
    // data folder is refused before anything is emptied. Both cases give the same message.
    if (!IsInsideDataFolder(relPath) || !DeleteFolderContents(folder)) {
        Report(25661, folder, "CreateNewQMXConfiguration");
        return nullptr;
    }
    if (!CreateFolderPath(folder)) {
        Report(25662, folder, "CreateNewQMXConfiguration");
        return nullptr;
    }

    QMXConfiguration* configuration = nullptr;
    if (source) {
        configuration = new QMXConfiguration(*source, relPath);
        // The lock covers the configuration and its test cases, so other threads see the copy only
        // when it is complete. It ends with this block, before the views are told.
        Lock lock(treeMutex_);
        // The configuration must be in the tree before its test cases, because InsertObject
        // refuses a parent it cannot find.
        InsertObject(component, configuration);
        std::vector<QMXTestCase*> testCases;
        GetTestCases(source, testCases);
        for (QMXTestCase* testCase : testCases)
            InsertObject(configuration, new QMXTestCase(*testCase));
    } else {
        configuration =
            new QMXConfiguration("NewConfiguration" + IntToString(static_cast<std::int32_t>(number)),
                                 relPath);
        // A fresh configuration starts with the component's setting and with copies of its two
        // interface maps. A map the component lacks is skipped, but the new configuration must
        // supply its own map wherever one is copied.
        configuration->SHOW_INHERITED_OPS = component->SHOW_INHERITED_OPS;
        if (QMXInterfaceMap* map = component->GetInterfaceMap(true))
            CopyInterfaceMap(*configuration->GetInterfaceMap(true), *map);
        if (QMXInterfaceMap* map = component->GetInterfaceMap(false))
            CopyInterfaceMap(*configuration->GetInterfaceMap(false), *map);
        InsertObject(component, configuration);
    }
    SetDataModified();
    // The source tells the views whether this is a copy; it is null for a fresh configuration.
    NotifyObjectInserted(configuration, source);
    return configuration;
}
