#include "goals_fixture.h"

#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXMessageLog.h"
#include "QMXTestCase.h"
#include "win_file.h"
#include "win_module.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The cast cannot check F, so the caller must spell the exported function's exact signature.
template <class F>
F Hook(const char* name) {
    std::string error;
    void* module = qmxwin::load_module(PROBATRON_LIBRARY, error);
    EXPECT_NE(module, nullptr) << error;
    return reinterpret_cast<F>(qmxwin::module_function(module, name));
}

}  // namespace

void GoalsTest::SetUp() {
    fs::create_directories(base);
    std::string error;
    model = qmxhost::HostModel::load(std::string(QMX_TEST_DATA) + "/goals.hostmodel.xml", &error);
    // A fatal failure leaves SetUp at once and skips the test body, but TearDown still runs; the
    // maps are empty then, so ResetRun does not touch the null root.
    ASSERT_TRUE(model) << error;
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
    root = std::make_unique<QMXMain>();
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetProjectDir(base + "/");
    app->SetWorkingDir(base + "/Shop_QMX");
    app->SetQMXMain(root.get());
    configuration = new GoalsConfiguration();
    ASSERT_TRUE(root->InsertObject(nullptr, configuration));
    ClearMessageLog();
    SetUserInteractionLevel(0);
    app->SetProbatronDllPath(PROBATRON_LIBRARY);
    Hook<void (*)()>("ProbatronStandIn_Reset")();
    // The library gets the same application object as the facade, so both read one model.
    Hook<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(model->application().get());
}

void GoalsTest::ResetRun() {
    // Goals that did not reach the project tree are still the run's (the driver frees them).
    std::set<QMXTestCase*> loose;
    for (CPPGoalMap* map : {&goals, &unnumbered})
        for (const auto& entry : *map)
            if (entry.second != nullptr && !root->IsInTree(entry.second))
                loose.insert(entry.second);
    // The set holds each pointer once, so a goal filed in both maps or under two conditions is
    // deleted a single time.
    for (QMXTestCase* goal : loose)
        delete goal;
    goals.clear();
    unnumbered.clear();
    codeLines.clear();
    lastConditions.clear();
    ClearMessageLog();
}

// Undoes SetUp in dependency order: the goal object points at the maps, ResetRun asks root which
// goals are in the tree, and only then may root go. The globals are reset last, while the facade
// still exists as a member.
void GoalsTest::TearDown() {
    goalObject.reset();
    ResetRun();
    root.reset();
    GetQMXApp()->SetQMXMain(nullptr);
    Hook<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(nullptr);
    GetQMXApp()->SetProbatronDllPath("");
    SetRhapsodyInterface(nullptr);
    qmxwin::clear_file_faults();
    SetUserInteractionLevel(1);
}

// For "Pkg::A" the name is "::Pkg::A", the short name "A", the key "CLASS|::Pkg::A" and the
// default file "A.h". A path without ':' is its own short name, because npos + 1 wraps to 0.
CppClass* GoalsTest::AddClass(const std::string& path, const std::string& file) {
    auto entity = std::make_unique<CppClass>();
    entity->name = "::" + path;
    entity->shortName = path.substr(path.rfind(':') + 1);
    entity->namespaceName = "::" + entity->shortName;
    entity->key = "CLASS|" + entity->name;
    entity->kind = "CLASS";
    entity->file = file.empty() ? entity->shortName + ".h" : file;
    entity->line = "1";
    entity->inModelCode = true;
    entity->modelElement = model->find<IRPModelElement>(path);
    entity->linkedToModel = entity->modelElement != nullptr;
    // Taken before the move empties the unique_ptr; the configuration keeps only this raw pointer,
    // while entities owns the object.
    CppClass* made = entity.get();
    configuration->classes.push_back(made);
    entities.push_back(std::move(entity));
    return made;
}

CppRoutine* GoalsTest::AddRoutine(CppClass* owner, const std::string& name) {
    auto entity = std::make_unique<CppRoutine>();
    entity->name = owner->name + "::" + name;
    entity->shortName = name;
    entity->key = "ROUTINE|" + entity->name;
    entity->kind = "ROUTINE";
    entity->file = owner->file;
    entity->line = "1";
    entity->inModelCode = true;
    entity->ownerClass = owner;
    if (owner->modelElement)
        owner->modelElement->findNestedElement(name, "Operation", &entity->modelElement);
    entity->linkedToModel = entity->modelElement != nullptr;
    CppRoutine* made = entity.get();
    owner->classRoutines.push_back(made);
    // Filed under the class key as well, because GetRoutines and FindRoutine search this map and
    // not the class's own list.
    configuration->routines[owner->key].push_back(made);
    entities.push_back(std::move(entity));
    return made;
}

CppEventReception* GoalsTest::AddEvent(const std::string& eventPath, const std::string& file) {
    auto entity = std::make_unique<CppEventReception>();
    entity->name = "::" + eventPath;
    entity->shortName = eventPath.substr(eventPath.rfind(':') + 1);
    entity->kind = "EVENTRECEPTION";
    entity->file = file.empty() ? "Pkg.h" : file;
    entity->inModelCode = true;
    entity->modelElement = model->find<IRPModelElement>(eventPath);
    entity->linkedToModel = entity->modelElement != nullptr;
    CppEventReception* made = entity.get();
    configuration->events.push_back(made);
    entities.push_back(std::move(entity));
    return made;
}

void GoalsTest::Select(const std::string& key, const std::string& selection) {
    (*configuration->goalSelection)[key] = selection;
}

// Numbering restarts at 1, but the maps are not emptied: a second run in one test needs ResetRun
// first.
void GoalsTest::Create(bool withoutModelElementGoals) {
    counter = 1;
    goalObject = std::make_unique<CPPGoals>(&goals, &unnumbered, &codeLines, &lastConditions, counter);
    goalObject->CreateGoals(configuration, withoutModelElementGoals);
}

std::vector<std::string> GoalsTest::Logged() {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    std::vector<std::string> out;
    for (const auto& r : records)
        out.push_back(r->GetText());
    return out;
}

std::vector<std::string> GoalsTest::Keys(const CPPGoalMap& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.second->KEY);
    // Sorting frees the expectations from the map's own order; goals that share a KEY stay in the
    // list as duplicates.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::map<std::string, std::string> GoalsTest::Numbered() const {
    std::map<std::string, std::string> out;
    for (const auto& [condition, goal] : goals)
        out[condition] = goal->KEY;
    return out;
}

void GoalsTest::Answer(const char* function, int answer) {
    Hook<void (*)(const char*, int)>("ProbatronStandIn_SetResult")(function, answer);
}

std::string GoalsTest::ProductCalls() { return Hook<const char* (*)()>("ProbatronStandIn_Calls")(); }

// Changes only the application's setting. Hook loads by its own constant, so TearDown can still
// detach the model.
void GoalsTest::WithoutProduct() { GetQMXApp()->SetProbatronDllPath(""); }

std::string ReadFile(const std::string& path) {
    // Binary mode keeps line ends as they are on disk; a file that cannot be opened reads as an
    // empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
