// The progress window's view of a run's code-coverage goals: each call hands on to the run's
// CPPCoverage. The pipeline owns both. The adapter adds no lock: the progress window calls it from
// its poll (user-interface thread) and its final read (the worker), which the window's own mutex
// keeps apart.
#include "CPPRunCoverage.h"

#include "CPPCoverage.h"

int CPPRunCoverage::CountSetsOfKind(const std::string& kind) const {
    return static_cast<int>(coverage_.CountSetsOfKind(kind));
}

int CPPRunCoverage::CountReachedSetsOfKind(const std::string& kind) const {
    return coverage_.CountReachedSetsOfKind(kind);
}

int CPPRunCoverage::GetGoalCount() const { return coverage_.GetGoalCount(); }

int CPPRunCoverage::GetReachedGoalCount() const { return coverage_.GetReachedGoalCount(); }

// False for an unknown number, else the set's reached flag after the mark.
bool CPPRunCoverage::MarkGoalReached(int goal) { return coverage_.MarkGoalReached(goal); }

void CPPRunCoverage::MoveGoalToReached(const std::string& key) { coverage_.MoveGoalToReached(key); }

void CPPRunCoverage::ForEachCodeGoal(const std::function<void(QMXTestCase*)>& visit) const {
    for (QMXTestCase* goal : coverage_.GetCodeGoals()) visit(goal);
}

void CPPRunCoverage::ForEachReachedSetGoal(const std::function<void(QMXTestCase*)>& visit) const {
    for (const auto& set : coverage_.GetSets())
        if (set->IsReached() && set->GetTestCase() != nullptr) visit(set->GetTestCase());
}

void CPPRunCoverage::ForEachOpenStatement(const StatementVisitor& visit) const {
    for (const auto& [key, element] : coverage_.GetOpenStatements()) visit(key, element);
}

void CPPRunCoverage::ForEachReachedStatement(const StatementVisitor& visit) const {
    for (const auto& [key, element] : coverage_.GetReachedStatements()) visit(key, element);
}
