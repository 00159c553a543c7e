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
        kCombined = 4,   // the combined test cases node of a component
        kClass = 5,      // a context class, or the global functions
        kEvent = 6,      // a context event
        kInstance = 7,   // an instance of a context class
        kGoalKind = 8,   // the goals of one type
        kStatement = 9
    };
    // Solve states, shown as overlays.
    enum SolveState { kNone = 0, kNotSolved = 1, kPartlySolved = 2, kSolved = 3 };

    QMXBrowserItem() = default;
    // The item of a component, configuration or test case (by its type).
    explicit QMXBrowserItem(QMXAbstractCC* object);
    // The item of a statement line of a configuration's statement lists.
    explicit QMXBrowserItem(const std::string& statementLine);
    virtual ~QMXBrowserItem() = default;

    QMXAbstractCC* object = nullptr;
    int kind = kEmpty;
    int solveState = kNone;
    std::string label;
    std::string sortKey;
    std::string name;
    std::string elementKey;
    std::string itemKey;
    std::string infoText;
    std::string statementRest;
    std::int64_t image = 0;
    // first total, second total, third total, first solved, second solved, third solved
    std::int64_t goalCounts[6] = {0, 0, 0, 0, 0, 0};
    bool marked = false;
};

// The sort callbacks of the trees over item data words (QMXBrowserItem pointers); negative, zero or
// positive, 0 when either word is null. They compare in place and never allocate.
// By kind ascending, then by sort key without regard to case.
int CompareByKindAndName(std::uintptr_t a, std::uintptr_t b);
// By solve state descending; then items with an object before items without; two items without
// object by sort key; two with objects: a TYPE that does not begin with "Code" first, then TYPE,
// then sort key (texts without regard to case).
int CompareBySolveState(std::uintptr_t a, std::uintptr_t b);
inline int CompareBrowserItemsByKind(std::uintptr_t a, std::uintptr_t b) { return CompareByKindAndName(a, b); }
inline int CompareBrowserItemsByState(std::uintptr_t a, std::uintptr_t b) { return CompareBySolveState(a, b); }
