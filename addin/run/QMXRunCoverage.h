// What the progress window reads and marks of a run's code-coverage goals: the counts of the
// coverage sets by kind, the code goals (one test case per set), the statement goals (open and
// reached, each statement key with the text of its element), and the marks the engine's files
// report. The run's coverage object answers through this view; the window never owns it.
//
// Threads: the window calls it from one thread at a time (the user-interface thread while the run
// polls, the run's worker during the final read, never both at once).
#pragma once

#include <functional>
#include <string>

class QMXTestCase;

class QMXRunCoverage {
public:
    virtual ~QMXRunCoverage() = default;

    // Number of coverage sets whose kind is "bool", "switch" or "operation"; the same, counting
    // only the reached sets.
    virtual int CountSetsOfKind(const std::string& kind) const = 0;
    virtual int CountReachedSetsOfKind(const std::string& kind) const = 0;
    // The number of statement goals, and how many of them are reached.
    virtual int GetGoalCount() const = 0;
    virtual int GetReachedGoalCount() const = 0;

    // Marks the goal number reached in its set; false for an unknown number.
    virtual bool MarkGoalReached(int goal) = 0;
    // Moves the statement key from the open to the reached statements; nothing when it is not open.
    virtual void MoveGoalToReached(const std::string& key) = 0;

    // The code goals in set order.
    virtual void ForEachCodeGoal(const std::function<void(QMXTestCase*)>& visit) const = 0;
    // The code goal of every reached set.
    virtual void ForEachReachedSetGoal(const std::function<void(QMXTestCase*)>& visit) const = 0;
    // Statement key and element text of the open, and of the reached statements.
    using StatementVisitor = std::function<void(const std::string& key, const std::string& element)>;
    virtual void ForEachOpenStatement(const StatementVisitor& visit) const = 0;
    virtual void ForEachReachedStatement(const StatementVisitor& visit) const = 0;
};
