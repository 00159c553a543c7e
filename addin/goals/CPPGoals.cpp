// The structural goals: the object, the walk over the classes, operations and events, the goal
// selection, the marker texts and the recording of one goal.
#include "CPPGoals.h"
#include "CPPGoals_internal.h"

#include "QMXAbstractCC.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXImages.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"

#include <algorithm>
#include <cctype>

namespace qmxgoals {

// Turns a missing project facade into an RPComError with RP_E_POINTER, so the goal methods can use
// the reference without a null test of their own.
QMX2RhapsodyInterface& Facade() {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr)
        throw RPComError(RP_E_POINTER);
    return *facade;
}

// An event reception is replaced by the event it receives. Every other element, null included,
// comes back unchanged; the null test has to stay first because the meta class is asked of the
// element.
RPModelElementPtr EventOf(QMX2RhapsodyInterface& facade, const RPModelElementPtr& element) {
    if (element && facade.GetMetaClass(element) == "EventReception")
        return facade.GetReceptionEvent(element);
    return element;
}

// "::Pkg::A" becomes "Pkg::A"; colons further inside stay. A text of colons only, or an empty one,
// gives an empty string, since find_first_not_of then returns npos, which substr would reject.
std::string WithoutLeadingColons(const std::string& text) {
    const std::size_t first = text.find_first_not_of(':');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace qmxgoals

using namespace qmxgoals;

CPPGoals::CPPGoals(CPPGoalMap* goals, CPPGoalMap* unnumberedGoals, CPPCodeLineMap* codeLines,
                   CPPCodeLineMap* lastConditions, int& counter)
    : goals_(goals), unnumberedGoals_(unnumberedGoals), codeLines_(codeLines),
      lastConditions_(lastConditions), counter_(counter),
      goalNames_(std::make_unique<std::vector<std::string>>()) {
    goalNames_->reserve(10);
}

// Frees the name list and the set of warned classes. The maps are held as plain pointers, so
// neither they nor the goals in them are touched.
CPPGoals::~CPPGoals() = default;

// ---- Marker texts ----------------------------------------------------------------------------------

std::string CPPGoals::ClassVariable(const std::string& className) {
    // "::Pkg::A" ends as "Pkg__A_QMXRhapProperty = ". The leading colons must go before the
    // replacement, or they would turn into leading underscores.
    std::string text = WithoutLeadingColons(className + "_QMXRhapProperty = ");
    std::replace(text.begin(), text.end(), ':', '_');
    return text;
}

// "::Pkg::A" with instance 1 gives "Pkg@A[1]->QMXRhapProperty = ". Each "::" pair becomes a single
// "@" here, while the class-level text gets two underscores for it.
std::string CPPGoals::InstanceVariable(const std::string& className, int instance) {
    std::string text = WithoutLeadingColons(className);
    ReplaceAll(text, "::", "@");
    return text + "[" + std::to_string(instance) + "]->QMXRhapProperty = ";
}

// Each colon becomes an underscore, so "P::Q" gives "P__Q_QMXRhapProperty = ". Unlike the class
// texts, the path is taken with whatever colons it starts with.
std::string CPPGoals::PackageVariable(const std::string& packagePath) {
    std::string text = packagePath + "_QMXRhapProperty = ";
    std::replace(text.begin(), text.end(), ':', '_');
    return text;
}

// ---- The walk ------------------------------------------------------------------------------------

namespace {

// The operation's flowchart (its activity); null for an element that is no operation or has none.
RPModelElementPtr Flowchart(const RPModelElementPtr& element) {
    if (!Query<IRPOperation>(element))
        return nullptr;
    std::shared_ptr<IRPActivity> activity;
    Check(element->getActivity(&activity));
    return RPQuery<IRPModelElement>(activity);
}

}  // namespace

// One counter runs through the whole walk, so the order of the steps fixes the numbers: per class
// the state goals, the transition goals and then the flowchart goals of its operations, and after
// all classes the events. Reordering steps renumbers the goals.
void CPPGoals::CreateGoals(QMXConfiguration* configuration, bool withoutModelElementGoals) {
    QMX2RhapsodyInterface& facade = Facade();
    // Replaces the value the constructor copied from the caller.
    counter_ = 1;
    warnedSelections_.clear();
    std::vector<CppClass*> classes;
    configuration->GetClasses(classes, false);
    for (CppClass* classEntity : classes) {
        if (classEntity == nullptr || !classEntity->linkedToModel)
            continue;
        if (!withoutModelElementGoals) {
            SelectStateGoals(configuration, classEntity);
            SelectTransitionGoals(configuration, classEntity);
        }
        std::vector<CppRoutine*> routines;
        configuration->GetRoutines(routines, classEntity->GetKey(), 0,
                                   configuration->SHOW_INHERITED_OPS);
        for (CppRoutine* routine : routines) {
            if (routine == nullptr || !routine->linkedToModel)
                continue;
            RPModelElementPtr flowchart = Flowchart(routine->GetModelElement());
            // Only token-oriented flowcharts get goals. The stereotype "FlowChart" is tested
            // later, in GoalFlowchart, and can still turn a flowchart away.
            if (flowchart && facade.GetPropertyValue(flowchart, "Activity.General.SimulationMode") ==
                                 "TokenOriented") {
                SelectOperationStateGoals(configuration, classEntity, routine);
                SelectOperationTransitionGoals(configuration, classEntity, routine);
            }
            // Stands outside the flowchart test, so the name of each linked routine is collected,
            // with or without a flowchart and whatever withoutModelElementGoals says. Equal names
            // are not merged.
            goalNames_->push_back(WithoutLeadingColons(routine->GetName()));
        }
    }
    if (!withoutModelElementGoals) {
        std::vector<CppEventReception*> receptions;
        configuration->GetModelEventReceptions(receptions);
        for (CppEventReception* reception : receptions)
            if (reception != nullptr)
                EventGoals(configuration, reception);
    }
    // The counter is moved on after a number is used, so at this point it already holds the next
    // free one.
    configuration->goalNumber = counter_;
}

// ---- Goal selection ------------------------------------------------------------------------------

void CPPGoals::WarnSelection(CppClass* classEntity, const std::string& selection) {
    // The same selection text is read again for states, for transitions and twice per
    // token-oriented operation. The set of class keys keeps a rejected text from being reported
    // each time.
    if (!warnedSelections_.insert(classEntity->GetKey()).second)
        return;
    AddMessageToLog(CreateLogMessage(
        "The goal selection '" + selection + "' of class '" +
            WithoutLeadingColons(classEntity->GetName()) +
            "' is no list of instance numbers; the class gets no structural goals.",
        MessageSeverity::WARNING, MessageCriticality::MEDIUM, "CPPGoals", "CPPGoals::CreateGoals",
        __LINE__, __FILE__, MessageVisibility::USER, 0));
}

// Example: "3-1, 5" loses its blank, "3-1" is turned round to 1..3 and runs the operation with 2,
// 3 and 4, "5" runs it with 6, and the class level follows with -1.
void CPPGoals::RunSelection(QMXConfiguration* configuration, CppClass* classEntity,
                            const std::function<void(int)>& goalOperation) {
    const std::string stored =
        configuration->GetGoalSelection("OperationStateTransition|" + classEntity->GetKey());
    // Without a stored selection even the class-level call is left out, so the class gets no goals
    // from this pass.
    if (stored.empty())
        return;
    // Works on a copy, because the loop below uses the text up and the warning has to show it as
    // it was stored.
    std::string selection = stored;
    std::erase(selection, ' ');
    selection = Lower(std::move(selection));
    // The whole list is checked before the first call, so a rejected selection leaves no goals of
    // some instances behind.
    if (!IsValidNumberList("OperationStateTransition", selection)) {
        WarnSelection(classEntity, stored);
        return;
    }
    // "*" skips the instance loop and leaves just the class-level call.
    if (selection != "*") {
        // Each round takes the first item off the front of the selection; the loop ends when
        // nothing is left.
        while (!selection.empty()) {
            std::string item = SplitAtFirst(selection, ",");
            const std::size_t dash = item.find('-');
            // A dash in first place is read as a sign and not as a range, so such an item goes to
            // StringToInt whole.
            if (dash == std::string::npos || dash == 0) {
                // The selection counts instances from 0, the goal operations from 1: index 0 is
                // passed on as 1, which keeps it apart from the -1 of the class level.
                goalOperation(StringToInt(item) + 1);
                continue;
            }
            int from = StringToInt(item.substr(0, dash));
            int to = StringToInt(item.substr(dash + 1));
            if (from > to)
                std::swap(from, to);
            for (int index = from; index <= to; ++index)
                goalOperation(index + 1);
        }
    }
    // Runs last, so the class-level condition is the one that remains in the last-condition map
    // for an element recorded in every pass.
    goalOperation(-1);
}

// The chart test comes before the selection is read, so a class without behaviour is not warned
// about a malformed selection here.
void CPPGoals::SelectStateGoals(QMXConfiguration* configuration, CppClass* classEntity) {
    QMX2RhapsodyInterface& facade = Facade();
    if (!classEntity->linkedToModel)
        return;
    const RPModelElementPtr element = classEntity->GetModelElement();
    if (!facade.HasStatechart(element) && !facade.HasTokenOrientedActivity(element))
        return;
    // The lambda captures by reference, which holds because RunSelection calls it before returning
    // and does not keep it.
    RunSelection(configuration, classEntity,
                 [&](int k) { StateGoals(configuration, classEntity, k); });
}

// Reads the same selection as the state goals but in a run of its own, so in CreateGoals the state
// goals of all selected instances are numbered before the first transition goal.
void CPPGoals::SelectTransitionGoals(QMXConfiguration* configuration, CppClass* classEntity) {
    QMX2RhapsodyInterface& facade = Facade();
    if (!classEntity->linkedToModel)
        return;
    const RPModelElementPtr element = classEntity->GetModelElement();
    if (!facade.HasStatechart(element) && !facade.HasTokenOrientedActivity(element))
        return;
    RunSelection(configuration, classEntity,
                 [&](int k) { TransitionGoals(configuration, classEntity, k); });
}

// The instances come from the selection of the class, as an operation has none of its own. The
// simulation mode is not looked at here; CreateGoals tests it before calling.
void CPPGoals::SelectOperationStateGoals(QMXConfiguration* configuration, CppClass* classEntity,
                                         CppRoutine* routine) {
    if (!classEntity->linkedToModel || !routine->linkedToModel ||
        !Flowchart(routine->GetModelElement()))
        return;
    RunSelection(configuration, classEntity,
                 [&](int k) { OperationStateGoals(configuration, classEntity, routine, k); });
}

void CPPGoals::SelectOperationTransitionGoals(QMXConfiguration* configuration,
                                              CppClass* classEntity, CppRoutine* routine) {
    if (!classEntity->linkedToModel || !routine->linkedToModel ||
        !Flowchart(routine->GetModelElement()))
        return;
    RunSelection(configuration, classEntity,
                 [&](int k) { OperationTransitionGoals(configuration, classEntity, routine, k); });
}

// ---- Recording -----------------------------------------------------------------------------------

void CPPGoals::ReportDuplicate(const Call& call, const std::string& elementKey, int line) {
    // The line is passed in so that the log entry names the place of detection and not this
    // helper.
    AddMessageToLog(CreateLogMessage(LoadMessage(call.duplicateMessage, "", "", "", elementKey),
                                     MessageSeverity::ERROR, MessageCriticality::HIGH, "CPPGoals",
                                     call.function, line, __FILE__, MessageVisibility::USER, 0));
}

// Callers must raise the counter after a numbered record and not before, because the number is
// read from it here.
QMXTestCase* CPPGoals::Record(Call& call, const RPModelElementPtr& element,
                              const std::string& elementKey, Kind kind, bool numbered) {
    QMX2RhapsodyInterface& facade = Facade();
    std::string condition;
    if (numbered) {
        // For number 7 at the class level, condition and marker are both "Pkg__A_QMXRhapProperty =
        // 7". For an instance the marker shrinks to "QMXRhapProperty = 7", while the condition
        // keeps the "Pkg@A[1]->" prefix. Markers are appended, so an element gathers one per
        // instance and class-level pass; the last condition is overwritten.
        const std::string number = std::to_string(counter_);
        condition = call.variable + number;
        const std::string marker =
            call.instance == -1 ? condition : "QMXRhapProperty = " + number;
        (*codeLines_)[elementKey] += marker + ";\n";
        (*lastConditions_)[elementKey] = condition;
    }
    auto goal = std::make_unique<QMXTestCase>();
    goal->NAME = facade.GetFullPathName(element);
    goal->BROWSER_NAME = goal->NAME;
    goal->BROWSER_NAME_IN = facade.GetFullPathNameIn(element);
    goal->CONTEXT_KEY = call.classEntity->GetKey();
    goal->CONTEXT_BROWSER_NAME = call.contextBrowserName;
    goal->CONTEXT_BROWSER_NAME_IN = call.contextBrowserNameIn;
    // The index keeps the goals of one element apart between instances. AddCodeDependents and
    // AddDefaultTransitions build the same form, so both have to change together.
    goal->KEY = elementKey + "|" + call.indexText;
    goal->INST_NUM = call.indexText;
    goal->TYPE = kind == Kind::State ? "State" : "Transition";
    goal->BMP_NUM = kind == Kind::State ? kImageState : kImageTransition;
    // The set belongs to the call, so the same element in another instance's pass is no duplicate.
    // A duplicate is reported but still recorded.
    if (!call.keys.insert(goal->KEY).second)
        ReportDuplicate(call, elementKey, __LINE__);
    QMXTestCase* made = goal.release();
    if (numbered) {
        (*goals_)[condition] = made;
    } else {
        // A reference into the map, so one lookup serves both the test of the earlier record and
        // its replacement. A new KEY starts with a null slot.
        QMXTestCase*& slot = (*unnumberedGoals_)[made->KEY];
        // The earlier record of that KEY is referred to by nothing else once it is replaced, unless
        // an earlier run already gave it to the project tree.
        QMXMain* root = GetQMXApp()->GetQMXMain();
        if (slot != nullptr && slot != made && (root == nullptr || !root->IsInTree(slot)))
            delete slot;
        slot = made;
    }
    return made;
}

// An event that cannot be resolved, has no owning package or lies in an unselected package returns
// early and uses no number.
void CPPGoals::EventGoals(QMXConfiguration* configuration, CppEventReception* reception) {
    QMX2RhapsodyInterface& facade = Facade();
    const RPModelElementPtr event = EventOf(facade, reception->GetModelElement());
    if (!event)
        return;
    const RPModelElementPtr package = RPQuery<IRPModelElement>(facade.GetOwningPackage(event));
    if (!package)
        return;
    const std::string packageKey = facade.GetElementKey(package);
    // The text only has to be non-empty; it is not parsed as a list of instances.
    if (configuration->GetGoalSelection("Event|" + packageKey).empty())
        return;
    const std::string packagePath = facade.GetFullPathName(package);
    const std::string condition = PackageVariable(packagePath) + std::to_string(counter_);
    // The key is formed relative to the package, not to a receiving class. If two receptions lead
    // to the same event, each gets its own number and both markers are appended under this one
    // key.
    const std::string elementKey = facade.GetElementKey(event, package);
    (*codeLines_)[elementKey] += condition + ";\n";
    (*lastConditions_)[elementKey] = condition;
    auto goal = std::make_unique<QMXTestCase>();
    goal->NAME = facade.GetFullPathName(event);
    goal->BROWSER_NAME = goal->NAME;
    goal->BROWSER_NAME_IN = facade.GetFullPathNameIn(event);
    goal->CONTEXT_KEY = packageKey;
    goal->CONTEXT_BROWSER_NAME = packagePath;
    goal->CONTEXT_BROWSER_NAME_IN = facade.GetFullPathNameIn(package);
    // The bare element key, without the "|" and index that Record adds.
    goal->KEY = elementKey;
    goal->INST_NUM = "-1";
    goal->TYPE = "Event";
    goal->BMP_NUM = kImageEvent;
    (*goals_)[condition] = goal.release();
    ++counter_;
}
