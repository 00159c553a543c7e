// The coverage object: its sets and goal map, the filters, the statement goals and the views.
#include "CPPCoverage.h"

#include "QMXConfiguration.h"
#include "QMXTestCase.h"

#include <algorithm>

// ---- CPPCovBase ----------------------------------------------------------------------------------

CPPCovBase::CPPCovBase(const std::string& goalKeyword)
    : goalKeyword_(goalKeyword), goalCut_(goalKeyword.size() + 1) {
    goalMap_.reserve(17);
}

// ReadConditionList closes the source file itself; this covers a file left open by a
// ReadSourceText call made outside it.
CPPCovBase::~CPPCovBase() { CloseSourceCache(); }

void CPPCovBase::CloseSourceCache() {
    if (cacheFile_ != nullptr) std::fclose(cacheFile_);
    cacheFile_ = nullptr;
}

bool CPPCovBase::MarkGoalReached(int goal) {
    // Goals of sets that AddSet dropped are not in the map, so a report for one of them ends here
    // as false.
    CPPCovMetaSet* set = GetSetOfGoal(goal);
    return set != nullptr && set->MarkGoalReached(goal);
}

CPPCovMetaSet* CPPCovBase::GetSetOfGoal(int goal) const {
    const auto it = goalMap_.find(goal);
    // The map holds positions rather than pointers, and many goals of one decision lead to the
    // same set.
    return it == goalMap_.end() ? nullptr : sets_[it->second].get();
}

unsigned CPPCovBase::CountSetsOfKind(const std::string& kind) const {
    return static_cast<unsigned>(std::count_if(sets_.begin(), sets_.end(),
                                               [&](const auto& set) { return set->GetKind() == kind; }));
}

int CPPCovBase::CountReachedSetsOfKind(const std::string& kind) const {
    return static_cast<int>(std::count_if(sets_.begin(), sets_.end(), [&](const auto& set) {
        return set->reached && set->GetKind() == kind;
    }));
}

// Exactly one mode is on afterwards; before the first call both are off and Drops keeps every
// name. An empty include list therefore drops every name, an empty exclude list none.
void CPPCovBase::Filter::Install(const std::vector<std::string>& list, bool asExclude) {
    names = std::unordered_set<std::string>(list.begin(), list.end());
    exclude = asExclude;
    include = !asExclude;
}

void CPPCovBase::SetClassExcludeList(const std::vector<std::string>& list) { classes_.Install(list, true); }
void CPPCovBase::SetClassIncludeList(const std::vector<std::string>& list) { classes_.Install(list, false); }
void CPPCovBase::SetFunctionExcludeList(const std::vector<std::string>& list) { functions_.Install(list, true); }
void CPPCovBase::SetNamespaceIncludeList(const std::vector<std::string>& list) { namespaces_.Install(list, false); }
void CPPCovBase::SetNamespaceExcludeList(const std::vector<std::string>& list) { namespaces_.Install(list, true); }
void CPPCovBase::SetFileIncludeList(const std::vector<std::string>& list) { files_.Install(list, false); }
void CPPCovBase::SetFileExcludeList(const std::vector<std::string>& list) { files_.Install(list, true); }

void CPPCovBase::SetSectionSwitches(bool boolSections, bool switchSections, bool routineSections) {
    boolSections_ = boolSections;
    switchSections_ = switchSections;
    routineSections_ = routineSections;
}

std::vector<int> CPPCovBase::GetGoalNumbers() const {
    std::vector<int> goals;
    goals.reserve(goalMap_.size());
    for (const auto& entry : goalMap_) goals.push_back(entry.first);
    // The hash map has no order of its own; the goal list needs ascending numbers.
    std::sort(goals.begin(), goals.end());
    return goals;
}

void CPPCovBase::Warn(const std::string& file, long long line, const std::string& text) {
    readWarnings_.push_back(file + ":" + std::to_string(line) + ": " + text);
}

// All checks come before the first change, so a refused set leaves sets_ and goalMap_ untouched
// and is freed on return.
void CPPCovBase::AddSet(std::unique_ptr<CPPCovMetaSet> set) {
    const std::string what = set->kindCode == 4 ? "decision" : set->kindCode == 5 ? "switch" : "function";
    // Must come first: a set with a problem reports no goals, so it would pass the checks below
    // and be stored without any.
    if (!set->problem.empty()) {
        Warn(set->file, set->line, what + " left without goals: " + set->problem);
        return;
    }
    // Goal numbers are unique over the whole list: a goal owned twice would count for one set only.
    std::vector<unsigned> goals = set->GetGoalList();
    // Written as a subtraction, which cannot wrap because this check keeps the map within
    // kMaxGoals. With 1048000 goals taken, 576 are left: a decision of nine conditions (512 goals)
    // fits, one of ten (1024) does not.
    if (goals.size() > kMaxGoals - goalMap_.size()) {
        Warn(set->file, set->line,
             what + " left without goals: its " + std::to_string(goals.size()) +
                 (goals.size() == 1 ? " goal" : " goals") + " would take the list past " +
                 std::to_string(kMaxGoals) + " goals, the most one list holds (" + std::to_string(goalMap_.size()) +
                 " taken)");
        return;
    }
    // Sorting puts equal numbers side by side, so comparing neighbours finds a repeat: 7, 5, 7
    // becomes 5, 7, 7 and the third entry is reported as listed twice.
    std::sort(goals.begin(), goals.end());
    for (std::size_t i = 0; i < goals.size(); ++i) {
        const int goal = static_cast<int>(goals[i]);
        const bool twice = i > 0 && goals[i - 1] == goals[i];
        if (twice || goalMap_.count(goal) != 0) {
            Warn(set->file, set->line,
                 what + " left without goals: its goal number " + std::to_string(goal) +
                     (twice ? " is listed twice" : " belongs to an earlier section"));
            return;
        }
    }
    // The position the set takes in the push_back below; nothing may be added to sets_ in between.
    const std::size_t index = sets_.size();
    for (unsigned goal : goals) goalMap_[static_cast<int>(goal)] = index;
    sets_.push_back(std::move(set));
}

// ---- CPPCoverage ---------------------------------------------------------------------------------

CPPCoverage::CPPCoverage(QMXConfiguration* configuration, const std::string& workingFolder)
    : CPPCovBase("cond"), configuration_(configuration), workingFolder_(workingFolder) {}

CPPCoverage::~CPPCoverage() = default;

// Install the keys before the tool's files are read, as the filters consult them during reading. A
// matching key lifts the file, namespace and function filters, but not the class filter.
void CPPCoverage::SetAnnotationKeys(const std::vector<std::string>& keys) {
    annotationKeys_ = std::unordered_set<std::string>(keys.begin(), keys.end());
    useAnnotationKeys_ = true;
}

// Shares one filter with SetFunctionExcludeList, so this call replaces the hook exclude list that
// WriteFileList installed.
void CPPCoverage::SetStructuralGoals(const std::vector<std::string>& names) { functions_.Install(names, false); }

void CPPCoverage::RemoveGoals(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) openStatements_.erase(key);
    // The total restarts from what is still open, so removed statements count neither as goals nor
    // as reached. Call this before any statement is moved to reached, or those moved drop out of
    // the total too.
    statementGoalCount_ = static_cast<int>(openStatements_.size());
}

void CPPCoverage::MoveGoalToReached(const std::string& key) {
    const auto it = openStatements_.find(key);
    // An unknown key or one already moved changes nothing, so repeated reports count once.
    if (it == openStatements_.end()) return;
    reachedStatements_[it->first] = it->second;
    // Erased last, because the line above still reads the key and context through the iterator.
    openStatements_.erase(it);
}

// Counts what has left the open map since the total was set: 8 goals with 5 still open give 3.
int CPPCoverage::GetReachedGoalCount() const {
    return statementGoalCount_ - static_cast<int>(openStatements_.size());
}

QMXTestCase* CPPCoverage::GetTestCaseOfGoal(int goal) {
    const auto it = goalToCodeGoal_.find(goal);
    return it == goalToCodeGoal_.end() || it->second >= codeGoals_.size() ? nullptr : codeGoals_[it->second];
}

void CPPCoverage::MapGoalLineToTrace(const std::string& goalLine, const std::string& traceId) {
    // A later trace for the same goal line replaces the earlier one.
    goalLineTraces_[goalLine] = traceId;
}
