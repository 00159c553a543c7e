// The code goals of a run, the goal list Goals.QMX, the coverage summary and the goal dump.
#include "CPPCoverage.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXImages.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXXmlClass.h"
#include "RunBraskenTool.h"
#include "SourceInterface.h"

namespace {

// Strips the leading colons of a qualified name, so "::Pump::start" becomes "Pump::start"; a text
// made up only of colons becomes "".
std::string GoalWithoutLeadingColons(const std::string& text) {
    const std::size_t first = text.find_first_not_of(':');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The part after the first "::" ("" when there is none).
std::string AfterFirstScope(const std::string& name) {
    // For "::Pump::start" the first "::" is at 0 and the result is "Pump::start", while
    // "Pump::start" loses its class and gives "start".
    const std::size_t at = name.find("::");
    return at == std::string::npos ? std::string() : name.substr(at + 2);
}

// The element's name-in-path text, "" without an element or facade.
std::string NameInPath(QMX2RhapsodyInterface* facade, const RPModelElementPtr& element) {
    return facade != nullptr && element ? facade->GetFullPathNameIn(element) : std::string();
}

}  // namespace

int CPPCoverage::RunBrasken(int firstConditionGoal, bool flag) {
    return RunBraskenTool(firstConditionGoal, configuration_, flag, workingFolder_);
}

// Reads the condition list, then turns each set into one test case. Read problems are logged to
// the user rather than returned, so a caller cannot tell from this call that code goals are
// missing.
void CPPCoverage::CreateCodeGoals(const CPPCovElementMap* elementMap) {
    if (!codeCoverage_) return;
    const std::string conditions = workingFolder_ + "/brasken.cep.txt";
    if (!ReadConditionList(conditions, false)) {
        // The run goes on without code goals, but not without a word.
        AddMessageToLog(CreateLogMessage(LoadMessage(25027, "", "", "", conditions), MessageSeverity::ERROR,
                                         MessageCriticality::HIGH, "CPPCoverage", "CreateCodeGoals", __LINE__,
                                         __FILE__, MessageVisibility::USER, 0));
    }
    // Sections whose numbers do not fit their decision or source file: the run goes on without
    // their goals, and the user learns which ones.
    for (const std::string& warning : GetReadWarnings())
        AddMessageToLog(CreateLogMessage(warning, MessageSeverity::WARNING,
                                         MessageCriticality::MEDIUM, "CPPCoverage", "CreateCodeGoals", __LINE__,
                                         __FILE__, MessageVisibility::USER, 0));
    // Must come before the goals are made only in the sense that both work from the same element
    // map; it is skipped unless code coverage is switched on in the configuration.
    if (configuration_ != nullptr && configuration_->CODE_COVERAGE) ReadStatementPositions(elementMap);

    // Lives for one call and is shared by all sets, so the numbers in the goal labels start at 1
    // again on each call and follow the order of sets_.
    std::unordered_map<std::string, int> counters;  // kind text + routine name -> goals so far
    for (const auto& set : sets_) {
        QMXTestCase* goal = MakeCodeGoal(*set, elementMap, counters);
        goal->STATUS = "notsolved";
        QMXMain* root = GetQMXApp()->GetQMXMain();
        // A goal that finds no place in the object tree, because there is no root or the insertion
        // is refused, is kept in orphans_ instead. The pointers stored in the set and in
        // codeGoals_ below are plain references in either case.
        if (root == nullptr || !root->InsertObject(configuration_, goal)) orphans_.emplace_back(goal);
        set->codeGoal = goal;
        codeGoals_.push_back(goal);
    }
}

// Builds the names and keys under which a set's goal appears. It starts with values taken from the
// set alone and replaces them with better ones as the routine, its class and a model element are
// found, so each early return leaves a goal that is already usable. Inserting the goal and setting
// its status are left to CreateCodeGoals.
QMXTestCase* CPPCoverage::MakeCodeGoal(CPPCovMetaSet& set, const CPPCovElementMap* elementMap,
                                       std::unordered_map<std::string, int>& counters) {
    auto* goal = new QMXTestCase();
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    CppRoutine* routine = configuration_ != nullptr ? configuration_->FindRoutine(set.ident) : nullptr;
    const std::string qualified = set.GetQualifiedClass();
    goal->INST_NUM = "-1";

    // Kind 6 stands for the routine as a whole, so the goal carries the operation's name and no
    // running number. For class Pump and function start the key is "Operation|Pump|start|-1|".
    if (set.kindCode == 6) {
        goal->KEY = "Operation|" + qualified + "|" + set.function + "|-1|";
        goal->NAME = goal->BROWSER_NAME = goal->BROWSER_NAME_IN = set.function;
        goal->CONTEXT_BROWSER_NAME = goal->CONTEXT_BROWSER_NAME_IN = qualified;
        goal->BMP_NUM = kImageRoutine;
        goal->TYPE = "Operation";
        if (routine != nullptr) {
            // With an owner class the context is that class. Its model element, when there is one,
            // supplies the model-side name; otherwise the qualified name from the set stays.
            if (CppClass* owner = routine->ownerClass) {
                goal->CONTEXT_KEY = owner->GetKey();
                goal->CONTEXT_BROWSER_NAME = AfterFirstScope(owner->GetName());
                if (owner->GetModelElement())
                    goal->CONTEXT_BROWSER_NAME_IN = NameInPath(facade, owner->GetModelElement());
            } else {
                goal->CONTEXT_KEY = "GlobalFunction";
            }
            goal->COVERED_ENTITY_KEY = routine->GetKey();
            CppEntityImageFacts facts;
            routine->GetImageFacts(facts);
            // Replaces the general routine image set above with one chosen from the facts the
            // routine reports about itself.
            goal->BMP_NUM = GetCppEntityImageIndex(&facts);
            goal->BROWSER_NAME = AfterFirstScope(routine->GetName());
            goal->BROWSER_NAME_IN =
                routine->GetModelElement() ? NameInPath(facade, routine->GetModelElement()) : goal->BROWSER_NAME;
        }
        return goal;
    }

    const std::string kind = set.kindCode == 5 ? "Switch" : "MCDC";
    std::string label = kind;
    std::string countText;
    bool outside = false;
    if (routine != nullptr) {
        const std::string routineName = GoalWithoutLeadingColons(routine->GetName());
        // Only meaningful when routine sections were read: the set then lies in a routine that
        // functions_ does not list, which is the condition for looking for a model element further
        // down.
        outside = routineSections_ && !functions_.Contains(routineName);
        // Switch and MCDC goals of a routine are counted separately, because the kind is part of
        // the counter key. The increment comes first, so the first goal gets 1.
        countText = std::to_string(++counters[kind + routineName]);
        // Cuts at the last colon: "Pump::start" gives "start", and its second MCDC set is labelled
        // "start (MCDC 2)". The counter above uses the full name, so equally named routines of two
        // classes do not share numbers.
        const std::size_t colon = routineName.rfind(':');
        const std::string shortName = colon == std::string::npos ? routineName : routineName.substr(colon + 1);
        label = shortName + " (" + kind + " " + countText + ")";
    }
    // The key is fixed here and stays the same even if the display names are replaced by those of
    // a model element below. Without a routine the label is just the kind, with no number.
    goal->KEY = "Code|" + qualified + "|" + label + "|-1|";
    goal->NAME = goal->BROWSER_NAME = goal->BROWSER_NAME_IN = label;
    goal->CONTEXT_BROWSER_NAME = goal->CONTEXT_BROWSER_NAME_IN = set.function;
    goal->TYPE = "Code";
    goal->BMP_NUM = kImageStatement;
    if (routine == nullptr) return goal;

    goal->CONTEXT_KEY = routine->GetKey();
    if (routine->GetModelElement()) goal->CONTEXT_BROWSER_NAME_IN = NameInPath(facade, routine->GetModelElement());
    CppClass* owner = routine->ownerClass;
    // Every condition is needed for the element lookup; when one fails the goal keeps the routine
    // as its context.
    if (!outside || owner == nullptr || !owner->GetModelElement() || facade == nullptr) return goal;
    // A set in code that the annotation related to a model element (an action, a guard): the
    // goal names that element.
    std::string path = facade->GetElementKey(owner->GetModelElement());
    // Drops the part of the owner's key up to the first "|", leaving what follows it for use in
    // the element key built below.
    const std::size_t bar = path.find('|');
    path = bar == std::string::npos ? std::string() : path.substr(bar + 1);
    std::string value;
    if (elementMap != nullptr) {
        // The map is keyed by file, qualified class and line joined with "|", so the three must be
        // spelled exactly as the producer of the map wrote them.
        const auto found = elementMap->find(set.file + "|" + qualified + "|" + std::to_string(set.line));
        if (found != elementMap->end()) value = found->second;
    }
    // A value such as "Action|run" splits into the metaclass "Action" and the rest "run", and with
    // the owner path "P" gives the key "Action|P|run". Only the first "|" splits, so the rest may
    // hold more of them.
    const std::size_t split = value.find('|');
    const std::string metaclass = value.substr(0, split);
    const std::string rest = split == std::string::npos ? std::string() : value.substr(split + 1);
    const std::string elementKey = metaclass + "|" + path + "|" + rest;
    // The names change only if the model really has the element; a missing map entry or an unknown
    // key leaves the routine's names in place.
    if (RPModelElementPtr element = facade->FindElementByKey(elementKey)) {
        goal->CONTEXT_KEY = elementKey;
        goal->CONTEXT_BROWSER_NAME_IN = NameInPath(facade, element);
        goal->NAME = goal->BROWSER_NAME = goal->BROWSER_NAME_IN =
            metaclass + " " + rest + ": (" + kind + " " + countText + ")";
    }
    return goal;
}

std::string CPPCoverage::GetGoalsText() const {
    std::string text;
    // An estimate to avoid regrowth: "cond = " and the newline take 8 characters, leaving 8 for
    // the digits. Longer numbers still work.
    text.reserve(goalMap_.size() * 16);
    // Ascending goal numbers, so that the file is the same from run to run.
    for (int goal : GetGoalNumbers()) {
        text += "cond = ";
        text += std::to_string(goal);
        text += '\n';
    }
    return text;
}

// Joins the structural goals, the code goals and the closing END line into Goals.QMX. Returns
// false when the file cannot be opened, written or closed.
bool CPPCoverage::WriteGoalList(const std::string& structuralGoals,
                                const std::vector<std::string>& annotationStatements) {
    std::string text;
    // The structural goals come first, and only when model element coverage is on; otherwise the
    // text passed in is ignored.
    if (configuration_ != nullptr && configuration_->ME_COVERAGE) text = structuralGoals;
    text += GetGoalsText();
    RemoveGoals(annotationStatements);
    text += "END\n";
    std::unique_ptr<QMXTextFile> out = OpenStdioFileForWriting(workingFolder_ + "/Goals.QMX", false, 3);
    if (!out) return false;
    const bool written = out->WriteString(text);
    // Close stands on the left of && so that it runs even after a failed write.
    return out->Close() && written;
}

// Hands the results held in the sets over to their goals, so it needs the goals that
// CreateCodeGoals attached.
void CPPCoverage::WriteCoverageSummary() {
    for (const auto& set : sets_) {
        QMXTestCase* goal = set->codeGoal;
        if (goal == nullptr) continue;
        goal->GetCodeCoverageText(set->GetText());
        auto document = std::make_unique<QMXXmlClass>();
        set->WriteXml(*document);
        // The goal takes ownership of the finished document; a repeated call replaces the earlier
        // one.
        goal->reportDetails = std::move(document);
    }
    // Done once after the loop, since the statement maps belong to the whole run and not to a
    // single set.
    if (configuration_ != nullptr)
        configuration_->LoadStatementMaps(openStatements_, reachedStatements_, thirdStatements_);
}

bool CPPCovBase::WriteGoalDump(const std::string& path) {
    std::unique_ptr<QMXTextFile> out = OpenStdioFileForWriting(path, false, 3);
    if (!out) return false;
    bool written = true;
    for (int goal : GetGoalNumbers()) {
        // The write stands before "&& written", so one failure does not stop the remaining goals
        // from being written, yet the result stays false. Each entry is the goal line, a rule of
        // 24 "=" signs and the text of its set.
        written = out->WriteString("cond = " + std::to_string(goal) + "\n" + std::string(24, '=') + "\n" +
                                   GetSetOfGoal(goal)->GetText() + "\n") && written;
    }
    return out->Close() && written;
}
