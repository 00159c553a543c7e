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
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class QMXAbstractCC;
class QMXAbstractComponent;
class QMXConfiguration;
class QMXTestCase;
class QMXTrace;

// What the project model tells its views, as an item model tells its views: the project tree
// follows the project this way and nobody else updates it. The model tells every change where it
// makes it, on the user-interface thread:
// - ObjectInserted: a new component or configuration, once its creation is complete; source is the
//   configuration it was copied from (a paste), null for a new object. Test cases enter with the
//   change of their configuration, and a loaded project is shown whole when its tree is built.
// - ObjectRemoved: an object deleted, told once its data folder is gone, while the object still
//   stands; the change of the component that held a removed configuration follows.
// - ObjectChanged: a configuration's test cases or figures changed; a component: what lies below
//   it (its statistics and combined test cases); null: the whole project.
// - ObjectRenamed: an object's name changed (QMXAbstractCC::SetName).
// - ComponentSynchronized: a component read again from the generated code; everything shown
//   below it may differ.
// - RunResultsSettled: a configuration whose run's results are settled (the run's end, after the
//   configuration's statistics; QMXConfiguration::SettleRunResults).
// Views register for the project of the process whichever root object is open
// (QMXMain::AddListener) and are told in the order they registered.
class QMXProjectListener {
public:
    virtual ~QMXProjectListener() = default;
    virtual void ObjectInserted(QMXAbstractCC* object, QMXAbstractCC* source) = 0;
    virtual void ObjectRemoved(QMXAbstractCC* object) = 0;
    virtual void ObjectChanged(QMXAbstractCC* object) = 0;
    virtual void ObjectRenamed(QMXAbstractCC* object) = 0;
    virtual void ComponentSynchronized(QMXAbstractComponent* component) = 0;
    virtual void RunResultsSettled(QMXConfiguration* configuration) = 0;
};

// What a sequence-diagram export, or one step of it, came to. The facade's deletion and backup
// and the diagram writer answer with small numbers that mean other things from one call to the
// next; the export reads each answer into this type where it makes the call. An export's own
// answers keep the numbers they had as plain codes (2, 3, 4, 0, -1 .. -6).
enum class SDExportResult : int {
    // A whole export's answers.
    kWritten = 2,              // diagrams written: earlier ones deleted, or none existed (also: one
                               // trace's diagram written)
    kWrittenOverExisting = 3,  // written after the existing diagrams were moved aside
    kWrittenMissing = 4,       // written for the traces without a diagram, the others kept
    kFailed = 0,               // deleting, backing up or writing a diagram failed
    kCancelled = -1,           // the user cancelled at the question about existing diagrams
    kNothingToWrite = -2,      // no trace, or every diagram exists and the user kept them
    kNoDiagram = -3,           // no trace gave a diagram
    kPackageReadOnly = -4,     // the export package, or a package below it, is read-only
    kDiagramReadOnly = -5,     // a diagram to delete or move aside is read-only
    kInvalidPackage = -6,      // a package path is not a valid path of the model
    // Answers of one step only, never of a whole export.
    kDone = 1,            // a deletion or backup went through, or had nothing to do
    kNothingToDraw = -7,  // the trace held nothing to draw: it leaves the list
    kNoVerdict = -8,      // the writer's answer was neither a diagram nor a failure
};

// Whether an export's answer says diagrams were written.
constexpr bool IsWritten(SDExportResult result) {
    return result == SDExportResult::kWritten || result == SDExportResult::kWrittenOverExisting ||
           result == SDExportResult::kWrittenMissing;
}

class QMXMain {
public:
    // ---- Views (QMXProjectListener) ----
    // Registers a view (once; a second registration changes nothing) and removes it again.
    static void AddListener(QMXProjectListener* listener);
    static void RemoveListener(QMXProjectListener* listener);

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
    void GetComponents(std::vector<QMXAbstractComponent*>& list) const;
    // Appends the objects of the object's child items in tree order.
    void GetChildObjects(const QMXAbstractCC* object, std::vector<QMXAbstractCC*>& list) const;
    void GetTestCases(const QMXConfiguration* configuration, std::vector<QMXTestCase*>& list) const;
    QMXConfiguration* GetFirstConfiguration(QMXAbstractComponent* component) const;
    // The first configuration whose REL_PATH, after the first occurrence of the component's
    // REL_PATH and "/", equals the folder name.
    QMXConfiguration* FindConfiguration(QMXAbstractComponent* component, const std::string& folder) const;
    // The first component bound to that name; null when "Configuration|" + name does not resolve in
    // the model.
    QMXAbstractComponent* FindComponentByRhapsodyConfiguration(const std::string& name) const;
    // Calls visit(object, depth) for every item in pre-order (depth 0 for components) under the
    // tree's lock.
    void VisitTree(const std::function<void(QMXAbstractCC*, int)>& visit) const;

    // A new component (made by the installed component factory) for the code-generation
    // configuration of that name with a fresh data folder; null without a factory, when the
    // configuration does not resolve or is not applicable, or its folder cannot be prepared
    // (25659, 25660). The views are told of the new component.
    QMXAbstractComponent* CreatNewQMXComponent(const std::string& rhapsodyConfigurationName);
    // A new configuration of the component (a copy of source with its test cases when given) with
    // a fresh data folder; null when the folder cannot be prepared (25661, 25662). The views are
    // told of the new configuration (and of its source when it is a copy).
    QMXConfiguration* CreateNewQMXConfiguration(QMXAbstractComponent* component, QMXConfiguration* source);
    // Removes the object's data folder, tells the views of the removal, then deletes the object
    // with its item and the items below and tells the views that a removed configuration's
    // component changed; when the folder cannot be removed nothing is deleted, 25663 / 25664 are
    // logged and the answer is false.
    bool DeleteQMXComponent(QMXAbstractComponent* component);
    bool DeleteQMXConfiguration(QMXConfiguration* configuration);
    // Deletes the objects of the object's child items and the items.
    void DeleteChildObjects(QMXAbstractCC* object);
    // Clears a component or configuration: all empties a component's own interface maps first;
    // every configuration concerned is reset (keeping its interfaces and coverage definitions
    // unless all) and its statistics recomputed, then the component's. The views are told of each
    // configuration's change and then of the component's. Nothing for any other object.
    void ClearObject(QMXAbstractCC* object, bool all);
    // Reads the component again from the generated code: false, nothing else done, when the
    // synchronisation fails; else the lists taken from the source model of the component and of
    // its configurations are marked out of date and the views told. Nothing for null.
    bool SynchronizeComponent(QMXAbstractComponent* component);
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

    // ---- Project file (data folder / project name + ".xml") ----
    // Loads the project file when it exists (true at once, the project new, when it does not):
    // the settings and the tree, the components' source models; repairs the components' paths when
    // the project folder moved, clears the data-modified flag and makes the backup when there is
    // none. False after reporting 25655 when the file could not be loaded.
    bool InitQMXData();
    // Fills the settings and the tree from the project file. False when the file cannot be read,
    // holds no QMX element, does not end with the QMX end tag (a cut file), or building the tree
    // failed; objects read before stay in the tree, and until a later load succeeds SaveXML writes
    // nothing, so the good file on disk is never replaced by a partial tree.
    bool LoadXML();
    // Writes the project file through a temporary file and a rename. True without writing while
    // the project is new; false without writing after a failed load, when the data folder cannot be
    // created (25651) or the file cannot be written. A write sets the data-modified flag.
    bool SaveXML();
    // For a new project: creates the data folder (25656 on failure) and saves; the backup is
    // refreshed when the project file was written. True at once for a project with data.
    bool InitProject();
    // Repairs the components' paths from MODEL_PATH to the current project folder, then stores
    // that folder as MODEL_PATH.
    void CheckComponentPaths();
    // MAX_TRACE_LENGTH when SKIP_LONG_TRACES is set or force is true, else 0 (no limit).
    std::uint32_t GetMaxTraceLength(bool force) const;
    std::string GetProjectFilePath() const;
    std::string GetBackupFolderPath() const;
    bool HasLoadFailed() const { return loadFailed_; }

    // ---- Backup and restore of the data folder ----
    // Replaces the backup folder (data folder + ".BAK") by a copy of the data folder. The copy is
    // made beside the old backup and takes its place only when complete, so a failure (25654,
    // false, the flag unchanged) leaves the last good backup as it was. Success clears the
    // data-modified flag.
    bool Backup();
    // Replaces the data folder by the backup: the data folder is set aside as data folder + "_tmp"
    // (a refused rename asks 25652 until the user answers No), the backup copied in, the set-aside
    // folder removed. Any failure reports 25653, answers false and leaves the data folder as it was
    // (when even that cannot be done, the set-aside folder is kept and named in the record).
    // Success clears the data-modified flag.
    bool Restore();
    // The last step of the exception handlers: reports 25647 with the text. The add-in's own file
    // streams are closed by their owners as the exception unwinds; the process's standard streams
    // stay open.
    void CleanUpOnCrash(const std::string& text);
    // The last resort of an entry point or a run's end that caught an exception: 25002 with the
    // step's name, through the open project's crash clean-up (or a project object's of its own when
    // none is open). Never throws.
    static void CleanUpAfterCrashIn(const char* name) noexcept;

    // ---- Trace handles (the caller owns the handles it gets) ----
    // Appends a handle for every trace id of every test case of the configuration (tree order),
    // then merges the whole list; nothing for null.
    void GetTracesOfConfiguration(QMXConfiguration* configuration, std::vector<QMXTrace*>& list);
    void GetTracesOfTestCase(QMXTestCase* testCase, std::vector<QMXTrace*>& list);
    // The merged handles of each configuration of the component in turn; handles of different
    // configurations are never merged.
    void GetTracesOfComponent(QMXAbstractComponent* component, std::vector<QMXTrace*>& list);
    // One handle for each distinct id, in the order of first occurrence, its goal list naming the
    // goals of every handle of that id; handles with an empty id are deleted.
    static void MergeTraces(std::vector<QMXTrace*>& list);
    // "QMX_TestCase." + the id after its first "trace".
    static std::string GetTestCaseNameForTrace(const QMXTrace* trace);
    std::string GetQualifiedTestCaseName(const QMXTrace* trace);
    // package with "\" for "::" | test-case name with blanks for "." | owner's NAME |
    // package::test-case name.
    std::string GetTraceLine(const QMXTrace* trace);
    std::string GetTraceListText(const std::vector<QMXTrace*>& list);
    // Keeps the traces with the longest compare strings: a trace whose compare string begins a
    // longer one is folded into it (its goals joined to the longer one's). A trace without a
    // compare string is never folded.
    static void ReduceTracesByCompareString(std::vector<QMXTrace*>& list);
    // Appends one test case for each goal key over the component's configurations; a better
    // status replaces a worse one in place.
    void GetComponentTestCases(QMXAbstractComponent* component, std::vector<QMXTestCase*>& list);
    // The handle with the most "|" in its compare string (first of equals); null when none has one.
    static QMXTrace* FindLongestTrace(const std::vector<QMXTrace*>& list);
    // The key whose list is longest (first of equals); "" for an empty map.
    static std::string FindLongestMessageList(
        const std::map<std::string, std::vector<std::string>>& lists);
    // Keeps the handles whose component answers IsNotCoveredByModelCoverageResult; deletes the others.
    static void KeepCoveredTraces(std::vector<QMXTrace*>& list);
    // As ReduceTracesByCompareString with message lists: handles without id or messages are
    // deleted; the longest list is kept and every handle whose list begins it is folded into it.
    static void ReduceTracesByMessages(std::vector<QMXTrace*>& list);

    // ---- Exports of test cases ----
    // Writes the traces (all of one configuration: the first trace's) as sequence diagrams into
    // the configuration's export package. deleteAll chooses, when DELSDS applies, between deleting
    // every diagram of the package tree and only those named after the traces; onlyMissing keeps
    // the traces the model-coverage result does not cover yet and keeps DELSDS from deleting.
    // Handles taken out of the list are deleted; the rest stay with the caller. Answers one of the
    // whole export's results of SDExportResult. Every failure is logged; diagrams written before
    // it stay. A trace that would be written without some of its steps
    // (QMXSequenceWriter::MissingStepsReason) refuses the whole export before anything is deleted
    // or written: kFailed, the reason logged and, when asked for, handed to refusal.
    SDExportResult ExportToSequenceDiagrams(std::vector<QMXTrace*>& list, bool deleteAll, bool onlyMissing,
                                            std::string* refusal = nullptr);
    // Writes one trace: the writer's answer read as kWritten (1 or 2), kFailed (0), kNothingToDraw
    // (-1), kPackageReadOnly (-2) or kNoVerdict (anything else); kFailed after logging when the
    // package path is not valid or the writer raised.
    SDExportResult TC2SD(QMXTrace* trace);
    // The sequence-diagram export command on a test case, configuration or component: exports
    // and turns the outcome into messages (logged at every level; a read-only project is told in
    // a box while the user may be asked). Nothing for null. refusal, when given, receives the
    // reason of an export refused for a test case without its steps, or, for a test case or
    // configuration, why no diagram was written when its traces were not empty ("" otherwise).
    void ExportToSD(QMXAbstractCC* object, std::string* refusal = nullptr);
    // Exports the object's traces as sequence diagrams and creates a test case of the
    // test-execution product for each diagram written; mode 0 all traces, 1 only those not yet
    // covered by the model-coverage result (not for a single test case). Nothing for null.
    // refusal as for ExportToSD.
    void ExportToVNP(QMXAbstractCC* object, int mode, std::string* refusal = nullptr);

    // ---- Targets of file exports ----
    // Why an export may not write that file, "" when it may: a folder, or a path inside one of the
    // add-in's own folders (the data folder with the project file and the components' and
    // configurations' files, its backup, the run's working folder, a component's or
    // configuration's folder elsewhere). Links are followed before the comparison.
    std::string ExportTargetRefusal(const std::string& path) const;
    // Whether an export can write the file (and the temporary file its save writes first) without
    // a question: both are opened for appending, without retries, and what the test made is
    // removed again, so an existing file keeps its content.
    static bool CanWriteWithoutAsking(const std::string& path);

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

protected:
    // Hands the trace to the model's sequence-diagram writer; its answer as the writer gives it
    // (TC2SD reads it). Tests stand in for it.
    virtual int WriteSequenceDiagram(QMXTrace* trace, const std::string& diagramName,
                                     const std::string& packagePath);

private:
    // The last step of ExportToSequenceDiagrams: writes every trace of the list (the
    // configuration's); success is the answer when at least one diagram was written, else
    // kNoDiagram.
    SDExportResult WriteDiagrams(QMXConfiguration* configuration, std::vector<QMXTrace*>& list,
                                 SDExportResult success);
    // A box with the error icon while the user may be asked, else a log record of "QMXMain".
    static void Report(int id, const std::string& etc, const char* function);
    bool ReadProjectFile();
    // What a project file that does not load can be mended with: the backup, when it holds one.
    std::string RestoreAdvice() const;
    bool WriteProjectFile();
    // Copies the data folder into a fresh folder beside the backup, then puts it in its place.
    bool ReplaceBackup();

    bool loadFailed_ = false;
    // The texts of NEXT_NEW_COMP_NUM and MAX_TRACE_LENGTH that did not read, each with the text of
    // the value used in its stead (qmxproject::UnreadSettings): saved back until another value is
    // set.
    std::map<std::string, std::pair<std::string, std::string>> unreadSettings_;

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

    // The announcements (see QMXProjectListener), made by the model's own operations: the tree's
    // changes here, a name by QMXAbstractCC::SetName, a configuration's switches and settled run
    // by QMXConfiguration.
    friend class QMXAbstractCC;
    friend class QMXConfiguration;
    static void NotifyObjectInserted(QMXAbstractCC* object, QMXAbstractCC* source);
    static void NotifyObjectRemoved(QMXAbstractCC* object);
    static void NotifyObjectChanged(QMXAbstractCC* object);
    static void NotifyObjectRenamed(QMXAbstractCC* object);
    static void NotifyComponentSynchronized(QMXAbstractComponent* component);
    static void NotifyRunResultsSettled(QMXConfiguration* configuration);

    mutable std::recursive_mutex treeMutex_;
    Item root_;  // the root items are its children
    std::unordered_map<const QMXAbstractCC*, Item*> itemOf_;
};
