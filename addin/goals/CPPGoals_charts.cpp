// The goals of behaviour: the states, connectors and transitions of a class's statechart or
// activity, and the nodes and transitions of an operation's token-oriented flowchart.
//
// A class's own chart numbers goals one by one. A flowchart spends numbers differently: every node
// but ROOT consumes one number whether or not it becomes a numbered goal, and every transition
// entry consumes one more after a numbered transition took its own, so its numbers have gaps.
#include "CPPGoals.h"
#include "CPPGoals_internal.h"

#include "QMXTestCase.h"
#include "SourceInterface.h"

using namespace qmxgoals;

namespace {

constexpr const char* kSimulationMode = "Activity.General.SimulationMode";

// The class's behaviour: its statechart, else its token-oriented activity, else none.
struct Behaviour {
    RPModelElementPtr chart;
    // Set only when the chart is an activity. It decides which facade call lists the elements and
    // whether the simulation mode is read at all.
    bool activity = false;
};

Behaviour BehaviourOf(QMX2RhapsodyInterface& facade, const RPModelElementPtr& classifier) {
    Behaviour behaviour;
    if (facade.HasStatechart(classifier)) {
        std::shared_ptr<IRPStatechart> statechart;
        Check(classifier->getStatechart(&statechart));
        behaviour.chart = RPQuery<IRPModelElement>(statechart);
    } else if (facade.HasTokenOrientedActivity(classifier)) {
        std::shared_ptr<IRPActivity> activity;
        Check(classifier->getActivity(&activity));
        behaviour.chart = RPQuery<IRPModelElement>(activity);
        behaviour.activity = true;
    }
    return behaviour;
}

// The operation's flowchart, unless it has none or carries the stereotype "FlowChart".
RPModelElementPtr GoalFlowchart(QMX2RhapsodyInterface& facade, const RPModelElementPtr& element) {
    // The interface test comes first because only an operation's activity counts as a flowchart
    // here; a class with an activity of its own yields null.
    if (!Query<IRPOperation>(element))
        return nullptr;
    std::shared_ptr<IRPActivity> activity;
    Check(element->getActivity(&activity));
    RPModelElementPtr flowchart = RPQuery<IRPModelElement>(activity);
    // With null returned, FlowchartGoals records nothing and leaves the counter alone.
    if (!flowchart || facade.HasStereotype(flowchart, "FlowChart"))
        return nullptr;
    return flowchart;
}

// A node of a token-oriented activity or flowchart that has no code of its own.
bool IsFinalKind(const std::shared_ptr<IRPState>& state) {
    // Goals of these two kinds are recorded as unnumbered, so they get no marker statement.
    std::string kind;
    Check(state->getStateType(&kind));
    return kind == "FlowFinal" || kind == "LocalTermination";
}

}  // namespace

// Walks the chart once for one instance. Each numbered element is recorded under the current
// counter value, which then moves by one; unnumbered and skipped elements use no number, so the
// numbers here have no gaps.
void CPPGoals::StateGoals(QMXConfiguration* configuration, CppClass* classEntity, int instance) {
    (void)configuration;
    QMX2RhapsodyInterface& facade = Facade();
    const RPModelElementPtr classifier = classEntity->GetModelElement();
    const Behaviour behaviour = BehaviourOf(facade, classifier);
    if (!behaviour.chart)
        return;
    Call call(classEntity, instance, "CPPGoals::StateGoals", 25854);
    QMXElementList list;
    bool tokenOriented = false;
    if (behaviour.activity) {
        list = facade.GetStatechartNodes(behaviour.chart);
        // Every value but "StateOriented" counts as token-oriented here. For a statechart the flag
        // stays false.
        tokenOriented = facade.GetPropertyValue(behaviour.chart, kSimulationMode) != "StateOriented";
    } else {
        list = facade.GetStatechartStates(behaviour.chart);
    }
    for (const RPModelElementPtr& element : list) {
        bool numbered = true;
        if (auto state = Query<IRPState>(element)) {
            // The outermost state gets neither a goal nor a number.
            if (facade.GetName(element) == "ROOT")
                continue;
            // The final kinds lose their number only in a token-oriented activity; in a statechart
            // a state of such a type is numbered like the others.
            if (tokenOriented && IsFinalKind(state))
                numbered = false;
        } else if (Query<IRPConnector>(element)) {
            // Starts as true because GetCodeDepElem expects it so from its caller. A false return
            // means the connector is not annotated, and it is then skipped without a goal.
            bool own = true;
            if (!GetCodeDepElem(facade.GetGUID(element), &own))
                continue;
            // In a token-oriented activity the meta class alone decides and the own code place is
            // ignored; otherwise the own code place alone decides.
            numbered = tokenOriented ? facade.GetMetaClass(element) != "DiagramConnector" : own;
        } else {
            continue;
        }
        const std::string key = facade.GetElementKey(element, classifier);
        QMXTestCase* goal = Record(call, element, key, Kind::State, numbered);
        if (!numbered)
            continue;
        // TransitionGoals leaves default transitions of a token-oriented activity unnumbered.
        // Listing their KEYs at the node they enter lets them count as reached together with it.
        if (tokenOriented)
            AddDefaultTransitions(element, goal, classifier, call.indexText);
        // Has to follow Record, which builds the condition from the value before the increment.
        ++counter_;
    }
}

void CPPGoals::TransitionGoals(QMXConfiguration* configuration, CppClass* classEntity,
                               int instance) {
    (void)configuration;
    QMX2RhapsodyInterface& facade = Facade();
    const RPModelElementPtr classifier = classEntity->GetModelElement();
    const Behaviour behaviour = BehaviourOf(facade, classifier);
    if (!behaviour.chart)
        return;
    Call call(classEntity, instance, "CPPGoals::TransitionGoals", 25853);
    QMXElementList list;
    bool tokenOriented = false;
    if (behaviour.activity) {
        tokenOriented = facade.GetPropertyValue(behaviour.chart, kSimulationMode) == "TokenOriented";
        list = facade.GetActivityTransitions(behaviour.chart);
    } else {
        list = facade.GetStatechartTransitions(behaviour.chart);
    }
    for (const RPModelElementPtr& element : list) {
        if (!Query<IRPTransition>(element))
            continue;
        bool own = true;
        if (!GetCodeDepElem(facade.GetGUID(element), &own))
            continue;
        // A transition that shares its code with others has no place for a marker and stays
        // unnumbered, as does a default transition in a token-oriented activity. Example: with the
        // counter at 4, a transition with its own place gets 4, a shared one gets none, and the
        // next with its own place gets 5.
        const bool numbered =
            own && !(tokenOriented && facade.GetMetaClass(element) == "DefaultTransition");
        const std::string key = facade.GetElementKey(element, classifier);
        QMXTestCase* goal = Record(call, element, key, Kind::Transition, numbered);
        if (!numbered)
            continue;
        // Makes the numbered transition stand in for those executed by the same code, which may
        // have been recorded without a number.
        AddCodeDependents(call, element, goal);
        ++counter_;
    }
}

void CPPGoals::OperationStateGoals(QMXConfiguration* configuration, CppClass* classEntity,
                                   CppRoutine* routine, int instance) {
    (void)configuration;
    FlowchartGoals(classEntity, routine, instance, Kind::State);
}

void CPPGoals::OperationTransitionGoals(QMXConfiguration* configuration, CppClass* classEntity,
                                        CppRoutine* routine, int instance) {
    (void)configuration;
    FlowchartGoals(classEntity, routine, instance, Kind::Transition);
}

// One pass handles either the nodes or the transitions. The two loops move the counter by
// different rules, and neither numbers its goals without gaps.
void CPPGoals::FlowchartGoals(CppClass* classEntity, CppRoutine* routine, int instance, Kind kind) {
    QMX2RhapsodyInterface& facade = Facade();
    const RPModelElementPtr flowchart = GoalFlowchart(facade, routine->GetModelElement());
    if (!flowchart)
        return;
    // Element keys are formed relative to the class and not to the operation, in line with the
    // goal's context key.
    const RPModelElementPtr classifier = classEntity->GetModelElement();
    if (kind == Kind::State) {
        Call call(classEntity, instance, "CPPGoals::OperationStateGoals", 25854);
        // Example with the counter at 5: ROOT uses nothing, an action gets 5, a FlowFinal is
        // recorded without a number but uses up 6, and the next action gets 7. The counter ends at
        // 8.
        for (const RPModelElementPtr& element : facade.GetStatechartNodes(flowchart)) {
            bool numbered = false;
            bool recorded = true;
            if (auto state = Query<IRPState>(element)) {
                if (facade.GetName(element) == "ROOT")
                    continue;
                // The flowchart is treated as token-oriented without asking again, so the final
                // kinds are always unnumbered here.
                numbered = !IsFinalKind(state);
            } else if (Query<IRPConnector>(element)) {
                bool own = true;
                recorded = GetCodeDepElem(facade.GetGUID(element), &own);
                // Needs both an own code place and another meta class than "DiagramConnector",
                // which is stricter than the token-oriented case in StateGoals.
                numbered = own && facade.GetMetaClass(element) != "DiagramConnector";
            } else {
                // Elements that are neither state nor connector get no goal but still reach the
                // increment at the end of the loop.
                recorded = false;
            }
            if (recorded) {
                QMXTestCase* goal = Record(call, element, facade.GetElementKey(element, classifier),
                                           Kind::State, numbered);
                if (numbered)
                    AddDefaultTransitions(element, goal, classifier, call.indexText);
            }
            // Every node but ROOT consumes a number, whatever became of it.
            ++counter_;
        }
        return;
    }
    Call call(classEntity, instance, "CPPGoals::OperationTransitionGoals", 25853);
    // Example with the counter at 5: a default transition is recorded without a number and moves
    // it to 6; an ordinary one with its own code place gets 6 and moves it to 8, so the next such
    // transition gets 8.
    for (const RPModelElementPtr& element : facade.GetActivityTransitions(flowchart)) {
        bool own = true;
        // The interface test stands first, so the annotation is asked only for real transitions.
        // Anything else falls through to the increment below.
        if (Query<IRPTransition>(element) && GetCodeDepElem(facade.GetGUID(element), &own)) {
            const bool numbered = own && facade.GetMetaClass(element) != "DefaultTransition";
            QMXTestCase* goal = Record(call, element, facade.GetElementKey(element, classifier),
                                       Kind::Transition, numbered);
            if (numbered) {
                AddCodeDependents(call, element, goal);
                ++counter_;
            }
        }
        // Every entry consumes one more number.
        ++counter_;
    }
}

// Adds, to a numbered transition's goal, the KEYs of the other elements that run with the same
// code.
void CPPGoals::AddCodeDependents(Call& call, const RPModelElementPtr& transition,
                                 QMXTestCase* goal) {
    QMX2RhapsodyInterface& facade = Facade();
    const std::string guid = facade.GetGUID(transition);
    std::unique_ptr<std::set<std::string>> dependents = GetCodeDepElem(guid);
    for (const std::string& other : *dependents) {
        // The set may contain the transition itself, whose goal must not list its own KEY.
        if (other == guid)
            continue;
        // A GUID that resolves to no element is passed over. The key must use the same class
        // context and index text as Record, or it would not match the KEY of the dependent's goal.
        if (RPModelElementPtr element = facade.FindElementByGUID(other))
            goal->furtherGoalKeys->push_back(facade.GetElementKey(element, call.classElement) + "|" +
                                             call.indexText);
    }
}

void CPPGoals::AddDefaultTransitions(const RPModelElementPtr& node, QMXTestCase* goal,
                                     const RPModelElementPtr& classifier,
                                     const std::string& indexText) {
    QMX2RhapsodyInterface& facade = Facade();
    RPCollectionPtr transitions;
    // The preset covers a node that is neither state nor connector: no branch assigns a status,
    // and the test below raises this code.
    RPStatus status = RP_E_NOINTERFACE;
    if (auto state = Query<IRPState>(node))
        status = state->getInTransitions(&transitions);
    else if (auto connector = Query<IRPConnector>(node))
        status = connector->getInTransitions(&transitions);
    // A call that succeeds but delivers no collection is an error too and is raised as
    // RP_E_POINTER. An empty collection is fine and adds nothing.
    if (RPFailed(status) || !transitions)
        throw RPComError(RPFailed(status) ? status : RP_E_POINTER);
    int count = 0;
    Check(transitions->getCount(&count));
    // The host's collections count from 1, so the last valid index is count itself.
    for (int index = 1; index <= count; ++index) {
        RPUnknownPtr item;
        Check(transitions->getItem(index, &item));
        const RPModelElementPtr transition = RPQuery<IRPModelElement>(item);
        // Other incoming transitions are left out, since a goal of theirs would come from the
        // transition pass.
        if (facade.GetMetaClass(transition) == "DefaultTransition")
            goal->furtherGoalKeys->push_back(facade.GetElementKey(transition, classifier) + "|" +
                                             indexText);
    }
}
