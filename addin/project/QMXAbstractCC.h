// The common base of the three kinds of project object: testing components (type 1),
// test-generation configurations (type 2) and test cases (type 3).
//
// An object carries its name, its data folder relative to the project's data folder (REL_PATH,
// "/QMX_Comp2/." for a component, the component's folder and "/QMX_Conf0" for a configuration),
// its description, three view flags, six goal counts, and, on components and configurations, the
// provided (stimulation) and required (observation) interface maps: entity key -> selection text.
// The maps exist together or not at all; a test case has neither, so its interface operations do
// nothing. The interface-entity list holds the source entities that belong to the application
// (built by UpdateInterfaceEntities, QMXInterfaceEntities.cpp); the filtered source-model queries
// keep only those.
//
// The virtual operations stand in a fixed order (slots 0 to 40); the source model calls two of
// them (GetSourceInterface and GetRhapsodyConfiguration) through a pointer to this class.
//
// Ownership: the object owns its maps with their items and its interface-entity list, never the
// entities. The project root (QMXMain) owns the components, and through its tree a component its
// configurations and a configuration its test cases.
#pragma once

#include "RPInterfaces.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// The kinds of project object, as GetType answers them (0 for the base itself).
enum QMXObjectType : int { kNoObjectType = 0, kComponentType = 1, kConfigurationType = 2, kTestCaseType = 3 };

class SourceInterface;
class CppEntity;
class CppClass;
class CppRoutine;
class CppVariable;
class CppArgument;
class CppEventReception;
class CppNamespace;
class QMXXmlClass;
class QMXTextFile;
class QMXAbstractComponent;
class QMXConfiguration;
class QMXTestCase;
class QMX2RhapsodyInterface;

using RPConfigurationPtr = std::shared_ptr<IRPConfiguration>;

// One selection of an interface map.
class QMXInterfaceItem {
public:
    QMXInterfaceItem(std::string key, std::string selection)
        : key_(std::move(key)), selection_(std::move(selection)) {}
    QMXInterfaceItem(const QMXInterfaceItem&) = default;
    QMXInterfaceItem& operator=(const QMXInterfaceItem&) = default;
    virtual ~QMXInterfaceItem() = default;

    const std::string& GetKey() const { return key_; }
    void SetKey(const std::string& key) { key_ = key; }
    // "*" selects everything under the key.
    const std::string& GetSelection() const { return selection_; }
    void SetSelection(const std::string& selection) { selection_ = selection; }

private:
    std::string key_;
    std::string selection_;
};

// Entity key -> item; owns its items. Keys are compared exactly and iterated in key order, so the
// project file lists them the same way from run to run.
using QMXInterfaceMap = std::map<std::string, std::unique_ptr<QMXInterfaceItem>>;

// Sets the key's selection, entering a new item when the key is new.
void SetInterfaceItem(QMXInterfaceMap& map, const std::string& key, const std::string& selection);
// The key's item or null.
QMXInterfaceItem* FindInterfaceItem(const QMXInterfaceMap& map, const std::string& key);
// Removes the key and deletes its item; nothing when absent.
void RemoveInterfaceItem(QMXInterfaceMap& map, const std::string& key);
// Removes every key and deletes every item.
void ClearInterfaceMap(QMXInterfaceMap& map);
// Clears the target, then enters a copy of every item of the source under its key.
void CopyInterfaceMap(QMXInterfaceMap& target, const QMXInterfaceMap& source);
// Deletes every item (the map is then empty).
void DeleteInterfaceItems(QMXInterfaceMap& map);

// The model facade when the registered one is the add-in's own; null otherwise (then every model
// question of the project objects has the answer "nothing found").
QMX2RhapsodyInterface* GetProjectFacade();

// The data folder of the project (the application's) followed by a REL_PATH: "." and empty
// segments dropped, "\" read as "/"; the data folder itself for an empty REL_PATH.
std::string GetDataFolderPath(const std::string& relPath);

// Whether a REL_PATH names a folder strictly inside a set data folder: it begins with the
// separator, has no ".." segment and a segment other than "." and empty ones. REL_PATH comes from
// the project file: only such a folder is emptied, removed or has files deleted.
bool IsInsideDataFolder(const std::string& relPath);

class QMXAbstractCC {
public:
    // Empty texts, then Init.
    QMXAbstractCC();
    // Init, then the description, the three view flags and the six goal counts of the other
    // object; name, folder, maps, entity list and source model are not copied.
    QMXAbstractCC(const QMXAbstractCC& other);
    // Init, then the common keys read at the document's cursor (absent keys read as "" and false,
    // SHOW_INHERITED_OPS included).
    explicit QMXAbstractCC(QMXXmlClass* doc);
    QMXAbstractCC& operator=(const QMXAbstractCC&) = delete;

    // The positions in goalStatistics. The items of the trees show them in another order, with
    // the statement total in place of the unreached statements (QMXBrowserItem::SetGoalCounts).
    enum GoalStatistic : int {
        kStatGoals = 0,  // model element goals
        kStatCodeGoals = 1,
        kStatSolvedGoals = 2,
        kStatSolvedCodeGoals = 3,
        kStatReachedStatements = 4,
        kStatUnreachedStatements = 5,
    };

    // ---- The virtual operations, in slot order ----
    /* 0 */ virtual ~QMXAbstractCC();
    // Resets the common fields: no maps, no source model, empty texts, FLAT_VIEW and SHOW_STM false,
    // SHOW_INHERITED_OPS true, the entity list empty and not valid, the goal counts 0.
    /* 1 */ virtual void Init();
    /* 2 */ virtual int GetType() const { return kNoObjectType; }
    // Writes nothing and answers 1 (nothing to report); the testing component converts its
    // interface keys here and answers -1, 0 or 1.
    /* 3 */ virtual int GetInfoText(std::string& text);
    // The owning component's source model, cached at the first call.
    /* 4 */ virtual SourceInterface* GetSourceInterface();
    // Slots 5-9 choose the provided map for provided == true, else the required one; without maps
    // they do nothing ("" and null).
    /* 5 */ virtual std::string GetInterfaceValue(const std::string& key, bool provided);
    /* 6 */ virtual QMXInterfaceMap* GetInterfaceMap(bool provided);
    /* 7 */ virtual void ClearInterface(bool provided);
    /* 8 */ virtual void SetInterfaceValue(const std::string& key, const std::string& selection,
                                           bool provided);
    /* 9 */ virtual void RemoveInterfaceValue(const std::string& key, bool provided);
    // Appends the class entities that the interface pages offer; nothing here.
    /* 10 */ virtual void ApplyInterfaceFilter(bool flag, std::vector<CppEntity*>& list);
    /* 11 */ virtual QMXAbstractComponent* GetComponent() = 0;
    /* 12 */ virtual QMXConfiguration* GetConfiguration() { return nullptr; }
    /* 13 */ virtual void GetConfigurations(std::vector<QMXConfiguration*>& list);
    /* 14 */ virtual void GetTestCases(std::vector<QMXTestCase*>& list);
    // Slots 15, 16 and 18 ask the owning component (null, nothing and 1 without one).
    /* 15 */ virtual RPConfigurationPtr GetRhapsodyConfiguration();
    /* 16 */ virtual void RefreshRhapsodyConfiguration();
    // Empties and removes the data folder + REL_PATH; true when both succeed or the folder does not
    // exist. Refuses (false, nothing deleted) a REL_PATH that is empty, does not begin with "/",
    // holds a ".." segment or names the data folder itself.
    /* 17 */ virtual bool RemoveDataDirectory();
    /* 18 */ virtual int GetRhapsodyConfigurationState();
    /* 19 */ virtual void LocateInRhapsody() = 0;
    /* 20 */ virtual bool Load() = 0;
    // The legacy interface section: pairs of lines (key, selection; "all" in any case becomes "*")
    // into the map, up to the line beginning with "ININTERFACE_END" (provided) or
    // "OUTINTERFACE_END"; the end of the file ends it too, keeping the pairs read. Lines come as
    // ReadFileLine gives them (at most 299 characters a piece).
    /* 21 */ virtual void LoadInterface(bool provided, std::FILE* file, QMXInterfaceMap& map);
    /* 22 */ virtual void SaveXML(QMXXmlClass* doc) = 0;
    /* 23 */ virtual void UpdateInterfaceEntities();
    // Slots 24-31 append to the caller's list; "filter" keeps only interface entities (building
    // the list first when it is not valid) and applies to everything the list holds.
    /* 24 */ virtual void GetModelEventReceptions(std::vector<CppEventReception*>& list);
    /* 25 */ virtual void GetBaseClasses(std::vector<CppClass*>& list, const std::string& classKey,
                                         bool filter, bool recursive);
    // With the filter also without classes stereotyped "Interface", "Arbiter", "SCArbiter" or
    // "Scheduler".
    /* 26 */ virtual void GetClasses(std::vector<CppClass*>& list, bool filter);
    /* 27 */ virtual void GetNamespaces(std::vector<CppNamespace*>& list);
    // With a key the class's routines (include: also inherited ones), with an empty key the free
    // routines; harness routines (stereotypes "DriverOperation", "StubOperation",
    // "StubbedOperation", "TestCase") are removed. Mode 0 keeps the rest, 1 only interface
    // entities, 2 only public interface entities.
    /* 28 */ virtual void GetRoutines(std::vector<CppRoutine*>& list, const std::string& classKey,
                                      int filterMode, bool include);
    /* 29 */ virtual void GetEventReceptions(std::vector<CppEventReception*>& list,
                                             const std::string& classKey, bool filter);
    /* 30 */ virtual void GetVariables(std::vector<CppVariable*>& list, const std::string& classKey,
                                       bool filter, bool include);
    // The arguments of the routine or event reception of the key; with the filter only when that
    // member is an interface entity.
    /* 31 */ virtual void GetArguments(std::vector<CppArgument*>& list, const std::string& key,
                                       bool filter);
    /* 32 */ virtual CppEntity* GetEntity(const std::string& key);
    /* 33 */ virtual CppEntity* FindEntity(const std::string& key);
    /* 34 */ virtual CppRoutine* FindRoutine(const std::string& key);
    // The routine registered under an OOVM name (the trace import's routine lookup), or null.
    /* 35 */ virtual CppRoutine* FindRoutineByOovmName(const std::string& name);
    /* 36 */ virtual void ExportXmlReport() {}
    /* 37 */ virtual void ExportHtmlReport() {}
    /* 38 */ virtual void GetStatements2(std::vector<std::string>& list) { (void)list; }
    /* 39 */ virtual void GetStatements(std::vector<std::string>& list) { (void)list; }
    /* 40 */ virtual void UpdateStatistics() {}

    // ---- Plain accessors ----
    std::string GetRelPath() const { return REL_PATH; }
    // A new NAME, of which the project's views are told (QMXProjectListener::ObjectRenamed).
    void SetName(const std::string& name);
    // The data folder + REL_PATH (GetDataFolderPath).
    std::string GetDataFolder() const { return GetDataFolderPath(REL_PATH); }
    bool IsInterfaceEntitiesValid() const { return interfaceEntitiesValid; }
    // Marks the interface-entity list not valid: the next filtered query rebuilds it.
    void InvalidateInterfaceEntities() { interfaceEntitiesValid = false; }
    const std::vector<CppEntity*>& GetInterfaceEntities() const { return interfaceEntities; }
    bool IsInterfaceEntity(const CppEntity* entity) const {
        return interfaceEntitySet.count(entity) != 0;
    }

    // Writes the INTERFACE element below the cursor: PROVIDED_INTERFACE, then REQUIRED_INTERFACE,
    // each with one ITEM (KEY, VALUE) per item; "all" in any case as "*", empty selections left
    // out. The cursor ends where it was.
    void WriteInterfaceSection(QMXXmlClass* doc);
    // Reads the INTERFACE section below the cursor into the two maps (texts as they stand).
    void ReadInterfaceSection(QMXXmlClass* doc);

    // ---- Fields ----
    std::vector<CppEntity*> interfaceEntities;
    std::unique_ptr<QMXInterfaceMap> providedInterface;
    std::unique_ptr<QMXInterfaceMap> requiredInterface;
    SourceInterface* sourceInterface = nullptr;
    std::string NAME;
    std::string REL_PATH;
    std::string DESCRIPTION;
    bool FLAT_VIEW = false;
    bool SHOW_STM = false;
    bool SHOW_INHERITED_OPS = true;
    bool interfaceEntitiesValid = false;
    // The six goal counts, by GoalStatistic.
    std::uint64_t goalStatistics[6] = {0, 0, 0, 0, 0, 0};

protected:
    // Whether the object's interface entities are to be rebuilt before a filtered query.
    void EnsureInterfaceEntities();
    // Keeps in the list only interface entities.
    template <class T>
    void KeepInterfaceEntities(std::vector<T*>& list);

    // Same members as interfaceEntities, for the filtered queries' membership test.
    std::unordered_set<const CppEntity*> interfaceEntitySet;
};

// Reading and writing values of the project file shared by the object kinds.
namespace qmxproject {
// True exactly when the text reads (as atoi) as 1.
bool ReadFlag(const std::string& text);
// A setting's number: true with *value when the whole text (blanks around it allowed) is a
// decimal number from min to max; false, *value untouched, for anything else (letters after the
// digits, a sign where min is 0, a number out of the range).
bool ReadWholeNumber(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t* value);
// Tells the user that a stored setting does not read: "Warning: FILE: WHERE: FIELD 'TEXT' cannot
// be read (WANTED); USED is used" (WHERE may be empty), logged and shown like an error, and counted
// for the project's loader (UnreadSettingCount).
void ReportUnreadSetting(const std::string& file, const std::string& where, const std::string& field,
                         const std::string& text, const std::string& wanted, const std::string& used);
int UnreadSettingCount();
// The stored texts of settings that did not read, by field: the text and the text of the value used
// in its stead. While a setting still holds the value used, its text is saved in the value's place,
// so the user's text stays in the project file (and is warned about at every load) until a value
// is set for it.
using UnreadSettings = std::map<std::string, std::pair<std::string, std::string>>;
// The text to save for the field whose value is written as written: the stored text while the value
// is the one used in its stead; otherwise written, and the field's entry is dropped.
std::string SavedSettingText(UnreadSettings& unread, const std::string& field, const std::string& written);
const char* FlagText(bool value);
// Appends ITEM with the text elements KEY and VALUE below the cursor (the cursor stays).
void WriteItem(QMXXmlClass* doc, const std::string& key, const std::string& value);
// Calls read(KEY, VALUE) for the first ITEM below the cursor and each element after it, the texts
// as they stand; the cursor ends where it was.
void ReadItems(QMXXmlClass* doc,
               const std::function<void(const std::string&, const std::string&)>& read);
// Writes an interface map's items below the cursor: "all" in any case as "*", empty selections
// left out.
void WriteInterfaceItems(QMXXmlClass* doc, const QMXInterfaceMap* map);
// Every "::" replaced by "_".
std::string ColonsToUnderscores(std::string text);
}  // namespace qmxproject
