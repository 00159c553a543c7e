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
    enum Kind { kEmpty = 0, kComponent = 1, kConfiguration = 2, kTestCase = 3, kStatement = 9 };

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
    // first total, second total, third total, first solved, second solved, third solved
    std::int64_t goalCounts[6] = {0, 0, 0, 0, 0, 0};
    bool marked = false;
};
