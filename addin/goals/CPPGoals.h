// The structural goals of one test-generation run: one goal per state, connector and transition of
// each model class's statechart or activity, per node and transition of each token-oriented
// operation flowchart, and per model event reception.
//
// A numbered goal has a goal number n and a marker statement that assigns n to a marker variable;
// the code annotation inserts the statement where the element's code runs, so the engine sees the
// goal reached. It sits in the first goal map under its goal condition ("Pkg__A_QMXRhapProperty =
// 7" at the class level, "Pkg@A[1]->QMXRhapProperty = 7" for instance 1). An unnumbered goal has
// no code of its own; it sits in the second goal map under its KEY (element key, "|", instance
// index) and counts as reached with a numbered goal that lists that KEY among its further goal
// names.
//
// The four maps belong to the generation driver; CPPGoals only looks up and inserts. The goals it
// makes stay in the maps until CPPGoals::InsertMarkedGoals hands the active ones to the project
// tree. An unnumbered goal replaced under its KEY by a later record of the same element is freed
// at once: nothing else refers to it.
#pragma once

#include "CPPTraceTransform.h"
#include "RPInterfaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class CppClass;
class CppEventReception;
class CppRoutine;
class QMXConfiguration;
class QMXTestCase;

class CPPGoals {
public:
    // Keeps the four maps (not owned; they must outlive the object) and copies the counter's
    // value: later changes of the caller's int do not reach this object.
    CPPGoals(CPPGoalMap* goals, CPPGoalMap* unnumberedGoals, CPPCodeLineMap* codeLines,
             CPPCodeLineMap* lastConditions, int& counter);
    virtual ~CPPGoals();
    CPPGoals(const CPPGoals&) = delete;
    CPPGoals& operator=(const CPPGoals&) = delete;

    // Derives every structural goal of the configuration; numbers start at 1 and the configuration's
    // goalNumber receives the next free number. withoutModelElementGoals (ME_COVERAGE off) leaves
    // out the class's state, connector, transition and event goals, but not the flowchart goals of
    // operations nor the goal-name list. Neither the maps nor the goal-name list are emptied first.
    // A failing host call raises RPComError; the goals recorded so far stay in the maps.
    void CreateGoals(QMXConfiguration* configuration, bool withoutModelElementGoals);

    // Read the class's goal selection and run the goal operation once per selected instance, then
    // once for the class level.
    void SelectStateGoals(QMXConfiguration* configuration, CppClass* classEntity);
    void SelectTransitionGoals(QMXConfiguration* configuration, CppClass* classEntity);
    void SelectOperationStateGoals(QMXConfiguration* configuration, CppClass* classEntity,
                                   CppRoutine* routine);
    void SelectOperationTransitionGoals(QMXConfiguration* configuration, CppClass* classEntity,
                                        CppRoutine* routine);
    // The goal of one model event reception, when its package's events are selected.
    void EventGoals(QMXConfiguration* configuration, CppEventReception* reception);

    // The goals of the class's statechart or activity for one instance number (k >= 1 the instance
    // with index k - 1, -1 the class level).
    void StateGoals(QMXConfiguration* configuration, CppClass* classEntity, int instance);
    void TransitionGoals(QMXConfiguration* configuration, CppClass* classEntity, int instance);
    // The goals of the operation's token-oriented flowchart; they belong to the class.
    void OperationStateGoals(QMXConfiguration* configuration, CppClass* classEntity,
                             CppRoutine* routine, int instance);
    void OperationTransitionGoals(QMXConfiguration* configuration, CppClass* classEntity,
                                  CppRoutine* routine, int instance);
    // Appends to the goal's further goal names the KEYs of the default transitions that end at the
    // node (classifier as key context). A node without a transition collection raises
    // RPComError.
    void AddDefaultTransitions(const RPModelElementPtr& node, QMXTestCase* goal,
                               const RPModelElementPtr& classifier, const std::string& indexText);

    // What the test-execution product knows of the code annotation of a chart element, bound by
    // name at each call. The set form: the GUIDs of the elements executed by the same code (empty
    // without the product). The flag form: whether the element is annotated; ownMarker (set true
    // by the caller) says whether it has a code place of its own. Without the product module each
    // call reports 25641; a module without the function answers the same without a message.
    std::unique_ptr<std::set<std::string>> GetCodeDepElem(std::string guid);
    bool GetCodeDepElem(std::string guid, bool* ownMarker);

    // One line per active numbered goal (its goal condition without leading ':'), in the first
    // map's order; the active goals of both maps go under the configuration in the project tree,
    // which owns them from then on; the maps keep pointing at them for the rest of the run.
    std::string InsertMarkedGoals(QMXConfiguration* configuration);
    // Writes, per entry of the first goal map, its key, the goal's BROWSER_NAME and its KEY, each
    // piece after the first on a line of its own behind "\t\t<<<--->>> ". Nothing when the file
    // cannot be opened.
    void DumpGoalMap(const std::string& path);

    std::int64_t GetGoalCounter() const { return counter_; }
    // The names of the model's routines; the pipeline appends further names.
    std::vector<std::string>& GetGoalNames() { return *goalNames_; }

    // The marker-variable texts of a class entity, "=" and a blank included.
    static std::string ClassVariable(const std::string& className);
    static std::string InstanceVariable(const std::string& className, int instance);
    static std::string PackageVariable(const std::string& packagePath);

private:
    struct Call;
    enum class Kind { State, Transition };

    void RunSelection(QMXConfiguration* configuration, CppClass* classEntity,
                      const std::function<void(int)>& goalOperation);
    // Records one goal of the call: numbered ones take the counter's number (the counter is not
    // moved here), enter the marker and condition maps and the first goal map; unnumbered ones the
    // second map. Reports a KEY met before in the same call.
    QMXTestCase* Record(Call& call, const RPModelElementPtr& element, const std::string& elementKey,
                        Kind kind, bool numbered);
    void AddCodeDependents(Call& call, const RPModelElementPtr& transition, QMXTestCase* goal);
    // The goals of an operation's flowchart: its nodes (Kind::State) or its transitions.
    void FlowchartGoals(CppClass* classEntity, CppRoutine* routine, int instance, Kind kind);
    void ReportDuplicate(const Call& call, const std::string& elementKey, int line);
    void WarnSelection(CppClass* classEntity, const std::string& selection);

    CPPGoalMap* goals_;
    CPPGoalMap* unnumberedGoals_;
    CPPCodeLineMap* codeLines_;
    CPPCodeLineMap* lastConditions_;
    std::int64_t counter_;
    std::unique_ptr<std::vector<std::string>> goalNames_;
    // Classes whose rejected selection was reported in this run (once per class).
    std::unordered_set<std::string> warnedSelections_;
};
