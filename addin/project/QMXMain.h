// The project root: one object for the open project. It keeps the project settings and the object
// tree, the only record of parents and children: root items carry the testing components, their
// children the configurations, theirs the test cases. Every new item is appended as the last child
// of its parent; an object has at most one item. QMXMain owns every object in the tree.
//
// Deleting: an object is deleted while its item and the items below it are still in the tree (the
// destructors of components and configurations find their children through it); the item is
// removed afterwards.
//
// Threads: the user-interface thread changes the tree; a run's worker thread reads it (report,
// trace import). One recursive lock guards the tree: every query and every change (object
// deletions included) holds it, so a reader never sees a half-changed tree, and VisitTree lets a
// reader walk the objects while nothing can be deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class QMXAbstractCC;
class QMXComponent;
class QMXConfiguration;
class QMXTestCase;

class QMXMain {
public:
    QMXMain();
    // Deletes every component (in tree order, the tree still complete while they run).
    virtual ~QMXMain();
    QMXMain(const QMXMain&) = delete;
    QMXMain& operator=(const QMXMain&) = delete;

    // Appends an item for child under parent's item (label = child's name), or a root item when
    // parent is null. False, nothing inserted, when parent is not in the tree or child already is.
    bool InsertObject(QMXAbstractCC* parent, QMXAbstractCC* child);
    bool IsInTree(const QMXAbstractCC* object) const;
    // The object of the parent item; null for a component and an object not in the tree.
    QMXAbstractCC* GetParentObject(const QMXAbstractCC* object) const;
    QMXAbstractCC* GetOwnerObject(const QMXAbstractCC* object) const { return GetParentObject(object); }
    // The object two levels up; null when there is none.
    QMXAbstractCC* GetGrandparentObject(const QMXAbstractCC* object) const;
    // Appends the objects of all root items, in tree order.
    void GetComponents(std::vector<QMXComponent*>& list) const;
    // Appends the objects of the object's child items in tree order.
    void GetChildObjects(const QMXAbstractCC* object, std::vector<QMXAbstractCC*>& list) const;
    void GetTestCases(const QMXConfiguration* configuration, std::vector<QMXTestCase*>& list) const;
    QMXConfiguration* GetFirstConfiguration(QMXComponent* component) const;
    // The first configuration whose REL_PATH, after the first occurrence of the component's
    // REL_PATH and "/", equals the folder name.
    QMXConfiguration* FindConfiguration(QMXComponent* component, const std::string& folder) const;
    // The first component bound to that name; null when "Configuration|" + name does not resolve in
    // the model.
    QMXComponent* FindComponentByRhapsodyConfiguration(const std::string& name) const;
    // Calls visit(object, depth) for every item in pre-order (depth 0 for components) under the
    // tree's lock.
    void VisitTree(const std::function<void(QMXAbstractCC*, int)>& visit) const;

    // A new component for the code-generation configuration of that name with a fresh data
    // folder; null when the configuration does not resolve or is not applicable, or its folder
    // cannot be prepared (25659, 25660).
    QMXComponent* CreatNewQMXComponent(const std::string& rhapsodyConfigurationName);
    // A new configuration of the component (a copy of source with its test cases when given) with
    // a fresh data folder; null when the folder cannot be prepared (25661, 25662).
    QMXConfiguration* CreateNewQMXConfiguration(QMXComponent* component, QMXConfiguration* source);
    // Removes the object's data folder, then deletes the object with its item and the items below;
    // when the folder cannot be removed nothing is deleted, 25663 / 25664 are logged and the answer
    // is false.
    bool DeleteQMXComponent(QMXComponent* component);
    bool DeleteQMXConfiguration(QMXConfiguration* configuration);
    // Deletes the objects of the object's child items and the items.
    void DeleteChildObjects(QMXAbstractCC* object);
    // Deletes every non-null element, then empties the list.
    template <class T>
    static void DeleteObjects(std::vector<T*>& list) {
        for (T* element : list)
            delete element;
        list.clear();
    }
    // The object's report export; nothing for null.
    void ExportReportXML(QMXAbstractCC* object);
    void ExportReportHTML(QMXAbstractCC* object);

    // ---- Project settings ----
    bool newProject = true;
    std::int64_t NEXT_NEW_COMP_NUM = 0;
    std::uint32_t MAX_TRACE_LENGTH = 1000;
    std::string MODEL_PATH;
    bool CREATE_SDS_WITH_RETVAL = true;
    bool SD_SKIP_INTRO = false;
    bool CREATE_SDS_WITH_OBJECT_NAMES = true;
    bool WARN_NOT_ANIMATEDME = true;
    bool SKIP_LONG_TRACES = true;

private:
    struct Item {
        QMXAbstractCC* object = nullptr;
        std::string label;
        Item* parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;
    };

    Item* FindItem(const QMXAbstractCC* object) const;
    // Deletes the objects of the item's subtree, leaves first, each before its item is removed.
    void DeleteSubtree(Item* item);
    bool DeleteObjectWithFolder(QMXAbstractCC* object, int failureMessage, const char* function);

    mutable std::recursive_mutex treeMutex_;
    Item root_;  // the root items are its children
    std::unordered_map<const QMXAbstractCC*, Item*> itemOf_;
};
