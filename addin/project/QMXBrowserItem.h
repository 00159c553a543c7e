// The record behind one item of the add-in's trees (project tree, goal and statement tree,
// progress window): the texts shown and sorted by, the keys, the image, the project object it
// stands for (not owned) and the goal counts shown behind the label as solved/total.
#pragma once

#include <cstdint>
#include <string>

class QMXAbstractCC;

class QMXBrowserItem {
public:
    // Kinds of item.
    enum Kind {
        kEmpty = 0,
        kComponent = 1,
        kConfiguration = 2,
        kTestCase = 3,
        kCombined = 4,      // the combined test cases of a component
        kContext = 5,       // the class or object that goals belong to, or "Global Functions"
        kContextEvent = 6,  // the context of an event goal
        kInstance = 7,      // one instance of a context
        kGoalKind = 8,      // the goals of one kind
        kStatement = 9
    };
    // The positions in goalCounts: the three totals, then what of each is solved (reached), in
    // the same order. Labels show them as solved/total.
    enum GoalCount : int {
        kCountGoals = 0,  // goals other than code goals
        kCountCodeGoals = 1,
        kCountStatements = 2,
        kCountSolvedGoals = 3,
        kCountSolvedCodeGoals = 4,
        kCountReachedStatements = 5,
    };
    // Solve states, shown together with an overlay image.
    enum SolveState { kStateNone = 0, kNotSolved = 1, kPartlySolved = 2, kSolved = 3 };

    QMXBrowserItem() = default;
    // The item of a component, configuration or test case (by its type).
    explicit QMXBrowserItem(QMXAbstractCC* object);
    // The item of a statement line of a configuration's statement lists.
    explicit QMXBrowserItem(const std::string& statementLine);
    virtual ~QMXBrowserItem() = default;

    QMXAbstractCC* object = nullptr;
    int kind = kEmpty;
    std::string label;
    std::string sortKey;
    std::string name;
    std::string elementKey;
    std::string itemKey;
    std::string infoText;
    std::string statementRest;
    std::int64_t image = 0;
    // The six goal counts, by GoalCount.
    std::int64_t goalCounts[6] = {0, 0, 0, 0, 0, 0};

    // The goal counts of a project object's goal statistics.
    void SetGoalCounts(const QMXAbstractCC& object);
    bool marked = false;
    int solveState = kStateNone;
};

// Tree sort callbacks over two item data words (QMXBrowserItem pointers): negative, zero or
// positive; 0 when either word is null.
// By kind ascending, then by sort key without regard to case.
int CompareByKindAndName(std::uintptr_t a, std::uintptr_t b);
// By solve state descending; then items with a project object before those without; two items
// without object by sort key; two with objects: a TYPE that does not begin with "Code" before one
// that does, then TYPE, then sort key (texts without regard to case). An object that is not a test
// case has an empty TYPE.
int CompareBySolveState(std::uintptr_t a, std::uintptr_t b);
// The same two under the names the progress window's goal tree uses.
inline int CompareBrowserItemsByKind(std::uintptr_t a, std::uintptr_t b) { return CompareByKindAndName(a, b); }
inline int CompareBrowserItemsByState(std::uintptr_t a, std::uintptr_t b) { return CompareBySolveState(a, b); }
