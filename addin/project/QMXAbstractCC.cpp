// The common base of project objects: fields, interface maps, the INTERFACE section, the legacy
// interface reader, the data folder and the filtered source-model queries.
#include "QMXAbstractCC.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXTextUtil.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

// ---- Interface maps ----

void SetInterfaceItem(QMXInterfaceMap& map, const std::string& key, const std::string& selection) {
    // A known key keeps its item object and only changes the selection, so a pointer obtained
    // earlier from FindInterfaceItem stays valid.
    auto it = map.find(key);
    if (it != map.end()) {
        it->second->SetSelection(selection);
        return;
    }
    map.emplace(key, std::make_unique<QMXInterfaceItem>(key, selection));
}

// The map keeps ownership of the returned item; removing the key or clearing the map leaves the
// pointer dangling. A missing key gives null.
QMXInterfaceItem* FindInterfaceItem(const QMXInterfaceMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

void RemoveInterfaceItem(QMXInterfaceMap& map, const std::string& key) { map.erase(key); }

void ClearInterfaceMap(QMXInterfaceMap& map) { map.clear(); }

void CopyInterfaceMap(QMXInterfaceMap& target, const QMXInterfaceMap& source) {
    // Copying a map onto itself has to stop here, because the clear below would empty the source
    // as well.
    if (&target == &source)
        return;
    target.clear();
    // Each item is cloned, since the maps own their items through unique_ptr; later changes in one
    // map do not show in the other.
    for (const auto& [key, item] : source)
        target.emplace(key, std::make_unique<QMXInterfaceItem>(*item));
}

void DeleteInterfaceItems(QMXInterfaceMap& map) { map.clear(); }

QMX2RhapsodyInterface* GetProjectFacade() {
    return dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface());
}

// Builds the path segment by segment under the working directory, dropping empty and "." segments:
// "/a//./b" adds just "a" and "b". A ".." is passed on as it stands, so code that deletes must ask
// IsInsideDataFolder first.
std::string GetDataFolderPath(const std::string& relPath) {
    std::string path = GetQMXApp()->GetWorkingDir();
    std::string rest = NormalizePathSeparators(relPath, "/");
    while (!rest.empty()) {
        std::string segment = SplitAtFirst(rest, "/");
        if (!segment.empty() && segment != ".")
            path = qmxwin::path_join(path, segment);
    }
    return path;
}

// ---- Project-file helpers ----

namespace qmxproject {

// Only a text that converts to exactly 1 is true; a 2 reads as false.
bool ReadFlag(const std::string& text) { return StringToInt(text) == 1; }

// Reads one decimal number with an optional sign and blanks around it, and accepts it only within
// min to max, both ends included. On failure it returns false and leaves *value untouched, so the
// caller can keep a default there.
bool ReadWholeNumber(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t* value) {
    const char* const blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return false;
    std::size_t at = first;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+')
        ++at;
    const std::size_t digits = at;
    // Accumulated as a negative number, so that the lowest 64-bit number reads too; a value past
    // the range ends the reading before it could overflow.
    std::int64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (number < (INT64_MIN + 9) / 10)
            return false;
        number = number * 10 - (text[at] - '0');
    }
    // At least one digit is required and only blanks may follow: "12 " passes, while "-", "12x"
    // and "1 2" fail.
    if (at == digits || text.find_first_not_of(blanks, at) != std::string::npos)
        return false;
    if (!negative && number == INT64_MIN)
        return false;
    // The digits were summed below zero, so "42" stands at -42 here and is turned round; a text
    // with a minus sign already has its final value.
    if (!negative)
        number = -number;
    // The last condition matters for "-0": its value 0 would pass a range starting at 0, but a
    // minus sign is refused wherever the range has no negative numbers.
    if (number < min || number > max || (negative && min >= 0))
        return false;
    *value = number;
    return true;
}

namespace {
// Counts over the whole run and is never set back, so the result of a single load is the
// difference between the counts before and after it.
int g_unreadSettings = 0;
}  // namespace

// Counts the setting and logs one user-visible warning, such as "Warning: f.xml: Timer: LIMIT
// 'abc' cannot be read (1 to 9); 5 is used". An empty where drops its part together with the
// colon.
void ReportUnreadSetting(const std::string& file, const std::string& where, const std::string& field,
                         const std::string& text, const std::string& wanted, const std::string& used) {
    ++g_unreadSettings;
    AddMessageToLog(CreateLogMessage("Warning: " + file + ": " + (where.empty() ? "" : where + ": ") + field + " '" +
                                         text + "' cannot be read (" + wanted + "); " + used + " is used",
                                     MessageSeverity::WARNING, MessageCriticality::HIGH, "QMXProject", "ReadSetting",
                                     0, "QMXProject", MessageVisibility::USER, 0));
}

int UnreadSettingCount() { return g_unreadSettings; }

// Keeps an unreadable text from being lost on saving. Each entry pairs the original text with the
// value used in its place: with "abc" replaced by "5", saving "5" gives back "abc".
std::string SavedSettingText(UnreadSettings& unread, const std::string& field, const std::string& written) {
    const auto entry = unread.find(field);
    if (entry == unread.end())
        return written;
    if (entry->second.second == written)
        return entry->second.first;
    // The value was changed since loading, so the new one wins and the original text is forgotten;
    // setting the value back to the old substitute later no longer restores that text.
    unread.erase(entry);
    return written;
}

const char* FlagText(bool value) { return value ? "1" : "0"; }

std::string ColonsToUnderscores(std::string text) {
    ReplaceAll(text, "::", "_");
    return text;
}

// Leaves the document at the element where it started, so that calls in a row produce sibling ITEM
// elements.
void WriteItem(QMXXmlClass* doc, const std::string& key, const std::string& value) {
    doc->AddElement("ITEM", true);
    doc->AddTextElement("KEY", key, false);
    doc->AddTextElement("VALUE", value, false);
    doc->Up();
}

// The callback runs while the document stands on an ITEM, and the step to the next sibling starts
// from there, so a callback that moves the position must return to it. Without an ITEM the
// position is not changed.
void ReadItems(QMXXmlClass* doc,
               const std::function<void(const std::string&, const std::string&)>& read) {
    if (!doc->SelectPath("ITEM"))
        return;
    do {
        read(doc->GetValue("KEY"), doc->GetValue("VALUE"));
    } while (doc->ToNextSibling(ELEMENT));
    doc->Up();
}

void WriteInterfaceItems(QMXXmlClass* doc, const QMXInterfaceMap* map) {
    if (!map)
        return;
    // Items with an empty selection are left out, so their keys are missing after a reload. The
    // word "all", in any letter case, is saved as "*", the same form LoadInterface produces.
    for (const auto& [key, item] : *map) {
        const std::string& selection = item->GetSelection();
        if (!selection.empty())
            WriteItem(doc, key, EqualsNoCase(selection, "all") ? "*" : selection);
    }
}

}  // namespace qmxproject

// ---- Construction ----

QMXAbstractCC::QMXAbstractCC() { QMXAbstractCC::Init(); }

// Copies the description, view flags and statistics only. Name, relative path, interface maps and
// cached source model stay as Init left them, so the copy does not point at the data folder of the
// original.
QMXAbstractCC::QMXAbstractCC(const QMXAbstractCC& other) {
    QMXAbstractCC::Init();
    DESCRIPTION = other.DESCRIPTION;
    FLAT_VIEW = other.FLAT_VIEW;
    SHOW_STM = other.SHOW_STM;
    SHOW_INHERITED_OPS = other.SHOW_INHERITED_OPS;
    std::copy(std::begin(other.goalStatistics), std::end(other.goalStatistics), goalStatistics);
}

// Reads the plain fields only. The interface maps are still null after this, and
// ReadInterfaceSection fills just those maps that exist when it is called.
QMXAbstractCC::QMXAbstractCC(QMXXmlClass* doc) {
    QMXAbstractCC::Init();
    NAME = doc->GetValue("NAME");
    REL_PATH = doc->GetValue("REL_PATH");
    DESCRIPTION = doc->GetValue("DESCRIPTION");
    FLAT_VIEW = qmxproject::ReadFlag(doc->GetValue("FLAT_VIEW"));
    SHOW_STM = qmxproject::ReadFlag(doc->GetValue("SHOW_STM"));
    SHOW_INHERITED_OPS = qmxproject::ReadFlag(doc->GetValue("SHOW_INHERITED_OPS"));
}

QMXAbstractCC::~QMXAbstractCC() = default;

// Drops both interface maps, leaving them null rather than empty, and marks the entity cache as
// outdated so that the next filtered query rebuilds it. The source model pointer is only
// forgotten, not deleted.
void QMXAbstractCC::Init() {
    interfaceEntities.clear();
    interfaceEntitySet.clear();
    providedInterface.reset();
    requiredInterface.reset();
    sourceInterface = nullptr;
    NAME.clear();
    REL_PATH.clear();
    DESCRIPTION.clear();
    FLAT_VIEW = false;
    SHOW_STM = false;
    SHOW_INHERITED_OPS = true;
    interfaceEntitiesValid = false;
    std::fill(std::begin(goalStatistics), std::end(goalStatistics), 0);
}

int QMXAbstractCC::GetInfoText(std::string& text) {
    (void)text;
    return 1;
}

// Asks the component on first use and remembers the answer. A null result is not remembered, so an
// object that has no component yet tries again at the next call.
SourceInterface* QMXAbstractCC::GetSourceInterface() {
    if (sourceInterface)
        return sourceInterface;
    QMXAbstractComponent* component = GetComponent();
    if (!component)
        return nullptr;
    sourceInterface = component->GetSourceInterface();
    return sourceInterface;
}

// ---- Interface access ----

std::string QMXAbstractCC::GetInterfaceValue(const std::string& key, bool provided) {
    // An empty result can mean no map, no such key or an empty selection; callers that must tell
    // these apart need GetInterfaceMap.
    QMXInterfaceMap* map = GetInterfaceMap(provided);
    if (!map)
        return {};
    QMXInterfaceItem* item = FindInterfaceItem(*map, key);
    return item ? item->GetSelection() : std::string();
}

// May return null, as Init creates no maps; the result has to be checked before use.
QMXInterfaceMap* QMXAbstractCC::GetInterfaceMap(bool provided) {
    return provided ? providedInterface.get() : requiredInterface.get();
}

void QMXAbstractCC::ClearInterface(bool provided) {
    if (QMXInterfaceMap* map = GetInterfaceMap(provided))
        ClearInterfaceMap(*map);
}

void QMXAbstractCC::SetInterfaceValue(const std::string& key, const std::string& selection,
                                      bool provided) {
    // Without a map for this direction the value is silently dropped; no map is created here.
    if (QMXInterfaceMap* map = GetInterfaceMap(provided))
        SetInterfaceItem(*map, key, selection);
}

void QMXAbstractCC::RemoveInterfaceValue(const std::string& key, bool provided) {
    if (QMXInterfaceMap* map = GetInterfaceMap(provided))
        RemoveInterfaceItem(*map, key);
}

void QMXAbstractCC::ApplyInterfaceFilter(bool flag, std::vector<CppEntity*>& list) {
    (void)flag;
    (void)list;
}

void QMXAbstractCC::GetConfigurations(std::vector<QMXConfiguration*>& list) { (void)list; }

void QMXAbstractCC::GetTestCases(std::vector<QMXTestCase*>& list) { (void)list; }

RPConfigurationPtr QMXAbstractCC::GetRhapsodyConfiguration() {
    QMXAbstractComponent* component = GetComponent();
    return component ? component->GetRhapsodyConfiguration() : nullptr;
}

void QMXAbstractCC::RefreshRhapsodyConfiguration() {
    if (QMXAbstractComponent* component = GetComponent())
        component->RefreshRhapsodyConfiguration();
}

int QMXAbstractCC::GetRhapsodyConfigurationState() {
    QMXAbstractComponent* component = GetComponent();
    // Without a component the state is reported as 1.
    return component ? component->GetRhapsodyConfigurationState() : 1;
}

// ---- Data folder ----

bool IsInsideDataFolder(const std::string& relPath) {
    // Guards deletion: the path must start with a separator, name at least one real folder and
    // contain no "..". So "/a/b" passes, while "a/b", "/a/../b" and "/" fail; the last would stand
    // for the whole working directory.
    if (GetQMXApp()->GetWorkingDir().empty())
        return false;
    std::string rest = NormalizePathSeparators(relPath, "/");
    if (rest.empty() || rest[0] != '/')
        return false;
    bool named = false;
    while (!rest.empty()) {
        std::string segment = SplitAtFirst(rest, "/");
        if (segment == "..")
            return false;
        if (!segment.empty() && segment != ".")
            named = true;
    }
    return named;
}

// Returns false without deleting anything when the path is refused or a parent folder is a link;
// otherwise the result is that of the removal itself.
bool QMXAbstractCC::RemoveDataDirectory() {
    if (!IsInsideDataFolder(REL_PATH))
        return false;
    const std::string folder = GetDataFolder();
    // A folder reached through a link of a higher folder lies outside the data folder: keep it.
    const std::string top = GetQMXApp()->GetWorkingDir();
    // Starts at the parent and climbs until the working directory is reached. With top "/w" and
    // folder "/w/a/b", "/w/a" is tested and "/w" ends the loop, so the working directory may
    // itself be a link.
    for (std::string above = qmxwin::path_folder(folder);
         above.size() > top.size() && above.starts_with(top);
         above = qmxwin::path_folder(above))
        if (IsSymbolicLink(above))
            return false;
    // The folder itself may be a link: the link goes, what it names stays. A real folder leaves
    // its place in one step before it is emptied, so that a failure deletes nothing.
    return RemoveFolderTreeWhole(folder);
}

// ---- Legacy interface section ----

void QMXAbstractCC::LoadInterface(bool provided, std::FILE* file, QMXInterfaceMap& map) {
    // The old format alternates key and selection lines up to the end marker of its direction. The
    // marker is looked for only where a key is expected, and by prefix, so trailing characters on
    // that line do no harm.
    const char* endLine = provided ? "ININTERFACE_END" : "OUTINTERFACE_END";
    std::string line;
    while (ReadFileLine(file, line)) {
        if (line.starts_with(endLine))
            return;
        const std::string key = line;
        std::string selection;
        // A key at the end of the file without its selection line is discarded; the pairs read
        // before it stay in the map.
        if (!ReadFileLine(file, selection))
            return;
        // A repeated key overwrites the earlier selection, and entries already in the map from
        // before the call are kept.
        SetInterfaceItem(map, key,
                         EqualsNoCase(selection, "all") ? std::string("*") : selection);
    }
}

// ---- INTERFACE section ----

void QMXAbstractCC::WriteInterfaceSection(QMXXmlClass* doc) {
    // Both direction elements are written even when their map is null or empty. Every element
    // entered needs its own Up, or what the caller writes next would land inside INTERFACE.
    doc->AddElement("INTERFACE", true);
    doc->AddElement("PROVIDED_INTERFACE", true);
    qmxproject::WriteInterfaceItems(doc, providedInterface.get());
    doc->Up();
    doc->AddElement("REQUIRED_INTERFACE", true);
    qmxproject::WriteInterfaceItems(doc, requiredInterface.get());
    doc->Up();
    doc->Up();
}

void QMXAbstractCC::ReadInterfaceSection(QMXXmlClass* doc) {
    if (!doc->SelectPath("INTERFACE"))
        return;
    // Values are merged into the existing maps: keys absent from the document keep their old
    // selection, so clear the maps first if a full replacement is wanted.
    for (auto [name, map] : {std::pair{"PROVIDED_INTERFACE", providedInterface.get()},
                             std::pair{"REQUIRED_INTERFACE", requiredInterface.get()}}) {
        if (map && doc->SelectPath(name)) {
            qmxproject::ReadItems(doc, [map = map](const std::string& key, const std::string& value) {
                SetInterfaceItem(*map, key, value);
            });
            // Belongs inside the condition: when SelectPath found nothing, the position did not
            // move, and an extra Up would leave INTERFACE too early for the second direction.
            doc->Up();
        }
    }
    doc->Up();
}

// ---- Source-model queries ----

void QMXAbstractCC::EnsureInterfaceEntities() {
    if (!interfaceEntitiesValid)
        UpdateInterfaceEntities();
}

template <class T>
void QMXAbstractCC::KeepInterfaceEntities(std::vector<T*>& list) {
    // The entity cache must be current before the test runs. The filter works on the whole list,
    // so entries the caller had put in beforehand can be removed too.
    EnsureInterfaceEntities();
    std::erase_if(list, [this](T* entity) { return !IsInterfaceEntity(entity); });
}

void QMXAbstractCC::GetModelEventReceptions(std::vector<CppEventReception*>& list) {
    if (SourceInterface* model = GetSourceInterface())
        model->GetModelEventReceptions(list);
}

void QMXAbstractCC::GetNamespaces(std::vector<CppNamespace*>& list) {
    if (SourceInterface* model = GetSourceInterface())
        model->GetNamespaces(list);
}

void QMXAbstractCC::GetBaseClasses(std::vector<CppClass*>& list, const std::string& classKey,
                                   bool filter, bool recursive) {
    SourceInterface* model = GetSourceInterface();
    // An empty key, an unknown key or the key of something other than a class adds nothing.
    if (model && !classKey.empty()) {
        if (auto* cls = dynamic_cast<CppClass*>(model->GetEntity(classKey)))
            cls->GetBaseClasses(list, recursive);
    }
    if (filter)
        KeepInterfaceEntities(list);
}

namespace {

// True when the entity is linked to a model element that carries one of the stereotypes.
bool HasAnyStereotype(const CppEntity* entity, std::initializer_list<const char*> names) {
    if (!entity->linkedToModel || !entity->modelElement)
        return false;
    // Without a facade no stereotype can be seen, so the filters built on this function then keep
    // every entity.
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (!facade)
        return false;
    for (const char* name : names) {
        if (facade->HasStereotype(entity->modelElement, name))
            return true;
    }
    return false;
}

}  // namespace

// Unfiltered, this gives all classes of the model. Filtered, a class must belong to the interface
// and must not carry one of the listed stereotypes.
void QMXAbstractCC::GetClasses(std::vector<CppClass*>& list, bool filter) {
    if (SourceInterface* model = GetSourceInterface())
        model->GetClasses(list);
    if (!filter)
        return;
    KeepInterfaceEntities(list);
    std::erase_if(list, [](CppClass* cls) {
        return HasAnyStereotype(cls, {"Interface", "Arbiter", "SCArbiter", "Scheduler"});
    });
}

// A class key selects the routines of that class, with include passed on to it; an empty key
// selects the routines outside classes. Mode 1 keeps interface entities, mode 2 only the public
// ones among them, and other values apply neither filter.
void QMXAbstractCC::GetRoutines(std::vector<CppRoutine*>& list, const std::string& classKey,
                                int filterMode, bool include) {
    SourceInterface* model = GetSourceInterface();
    if (model) {
        if (!classKey.empty()) {
            if (auto* cls = dynamic_cast<CppClass*>(model->GetEntity(classKey)))
                cls->GetRoutines(list, include);
        } else {
            std::vector<CppRoutine*> all;
            model->GetRoutines(all);
            for (CppRoutine* routine : all) {
                if (routine->className.empty())
                    list.push_back(routine);
            }
        }
    }
    // Applies in every filter mode, so driver, stub and test case operations do not appear even in
    // an otherwise unfiltered list.
    std::erase_if(list, [](CppRoutine* routine) {
        return HasAnyStereotype(routine,
                                {"DriverOperation", "StubOperation", "StubbedOperation", "TestCase"});
    });
    if (filterMode == 1) {
        KeepInterfaceEntities(list);
    } else if (filterMode == 2) {
        KeepInterfaceEntities(list);
        // The entity list writes the visibility word in either case ("public", "PUBLIC").
        std::erase_if(list, [](CppRoutine* routine) { return !EqualsNoCase(routine->inWord, "PUBLIC"); });
    }
}

// Unlike GetRoutines and GetVariables, an empty class key has no special meaning here and adds
// nothing.
void QMXAbstractCC::GetEventReceptions(std::vector<CppEventReception*>& list,
                                       const std::string& classKey, bool filter) {
    SourceInterface* model = GetSourceInterface();
    if (model && !classKey.empty()) {
        if (auto* cls = dynamic_cast<CppClass*>(model->GetEntity(classKey)))
            list.insert(list.end(), cls->classEventReceptions.begin(),
                        cls->classEventReceptions.end());
    }
    if (filter)
        KeepInterfaceEntities(list);
}

void QMXAbstractCC::GetVariables(std::vector<CppVariable*>& list, const std::string& classKey,
                                 bool filter, bool include) {
    SourceInterface* model = GetSourceInterface();
    if (model) {
        if (!classKey.empty()) {
            if (auto* cls = dynamic_cast<CppClass*>(model->GetEntity(classKey)))
                cls->GetVariables(list, include);
        } else {
            // With an empty key only variables without a class name are wanted, so the full list
            // goes into a temporary one and is sorted out before it reaches the caller; include
            // plays no part here.
            std::vector<CppVariable*> all;
            model->GetVariables(all);
            for (CppVariable* variable : all) {
                if (variable->className.empty())
                    list.push_back(variable);
            }
        }
    }
    if (filter)
        KeepInterfaceEntities(list);
}

// The filter judges the routine or reception that owns the arguments, not the arguments: either
// all of them are added or none.
void QMXAbstractCC::GetArguments(std::vector<CppArgument*>& list, const std::string& key,
                                 bool filter) {
    if (key.empty())
        return;
    // Done before the lookup, so that no rebuild of the cache falls between finding the entity and
    // using it.
    EnsureInterfaceEntities();
    CppEntity* entity = GetEntity(key);
    if (!entity || (filter && !IsInterfaceEntity(entity)))
        return;
    // The kind decides first: an entity marked ROUTINE is never tried as an event reception, and
    // entities that are neither add nothing.
    if (entity->kind == "ROUTINE") {
        if (auto* routine = dynamic_cast<CppRoutine*>(entity))
            list.insert(list.end(), routine->routineArguments.begin(),
                        routine->routineArguments.end());
    } else if (auto* reception = dynamic_cast<CppEventReception*>(entity)) {
        list.insert(list.end(), reception->receptionArguments.begin(),
                    reception->receptionArguments.end());
    }
}

CppEntity* QMXAbstractCC::GetEntity(const std::string& key) {
    SourceInterface* model = GetSourceInterface();
    return model ? model->GetEntity(key) : nullptr;
}

CppEntity* QMXAbstractCC::FindEntity(const std::string& key) {
    SourceInterface* model = GetSourceInterface();
    return model ? model->FindEntity(key) : nullptr;
}

CppRoutine* QMXAbstractCC::FindRoutine(const std::string& key) {
    SourceInterface* model = GetSourceInterface();
    return model ? model->FindRoutine(key) : nullptr;
}

CppRoutine* QMXAbstractCC::FindRoutineByOovmName(const std::string& name) {
    SourceInterface* model = GetSourceInterface();
    return model ? model->FindRoutineByOovmName(name) : nullptr;
}

// The name is stored before the notification, so receivers already see the new one. The
// notification is sent even for an unchanged name, and REL_PATH is left alone.
void QMXAbstractCC::SetName(const std::string& name) {
    NAME = name;
    QMXMain::NotifyObjectRenamed(this);
}
