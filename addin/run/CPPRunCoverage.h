// The progress window's view of a run's code-coverage goals, answered by the run's CPPCoverage.
// The adapter owns nothing; the coverage object outlives it (both belong to the run).
#pragma once

#include "QMXRunCoverage.h"

class CPPCoverage;

class CPPRunCoverage : public QMXRunCoverage {
public:
    explicit CPPRunCoverage(CPPCoverage& coverage) : coverage_(coverage) {}

    int CountSetsOfKind(const std::string& kind) const override;
    int CountReachedSetsOfKind(const std::string& kind) const override;
    int GetGoalCount() const override;
    int GetReachedGoalCount() const override;
    bool MarkGoalReached(int goal) override;
    void MoveGoalToReached(const std::string& key) override;
    void ForEachCodeGoal(const std::function<void(QMXTestCase*)>& visit) const override;
    void ForEachReachedSetGoal(const std::function<void(QMXTestCase*)>& visit) const override;
    void ForEachOpenStatement(const StatementVisitor& visit) const override;
    void ForEachReachedStatement(const StatementVisitor& visit) const override;

private:
    CPPCoverage& coverage_;
};
