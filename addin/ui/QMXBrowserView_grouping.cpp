// The builders that hang test cases, code goals and statements below a configuration item or a
// combined test cases node: as a flat list, or grouped by context class or event, instance and
// goal kind with the coverage counts of every grouping node.
#include "QMXBrowserView.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"

#include <array>
#include <string>
#include <unordered_map>

namespace {

// What the first test case of a list decides for the whole build.
struct BuildSettings {
    bool showStatements = false;
    bool showCodeGoals = false;
    std::vector<std::string> reached;
    std::vector<std::string> unreached;
};

BuildSettings SettingsFor(QMXTestCase* first, bool belowCombinedNode) {
    BuildSettings s;
    if (belowCombinedNode) {
        QMXAbstractComponent* component = first->GetComponent();
        s.showCodeGoals = true;
        if (component != nullptr) {
            s.showStatements = component->SHOW_STM;
            component->GetStatements2(s.reached);
            component->GetStatements(s.unreached);
        }
    } else if (QMXConfiguration* configuration = first->GetConfiguration()) {
        s.showStatements = configuration->SHOW_STM;
        s.showCodeGoals = configuration->CODE_COVERAGE;
        configuration->GetStatements2(s.reached);
        configuration->GetStatements(s.unreached);
    }
    return s;
}

// Keys of transitions and states are looked up with the instance "-1" appended.
std::string WithInstanceRule(std::string key) {
    if (key.rfind("Transition", 0) == 0 || key.rfind("State", 0) == 0)
        key += "|-1";
    return key;
}

// The context key of a statement line: for a reached line the text between the first "||" and
// the next one, for an unreached line all the text after the first "||".
std::string StatementContext(const std::string& line, bool reached) {
    const std::size_t first = line.find("||");
    if (first == std::string::npos)
        return {};
    const std::size_t begin = first + 2;
    if (!reached)
        return line.substr(begin);
    const std::size_t next = line.find("||", begin);
    return line.substr(begin, next == std::string::npos ? std::string::npos : next - begin);
}

void SetStatus(QMXBrowserItem& d, const std::string& status, int& overlay) {
    if (status == "solved") {
        overlay = 1;
        d.solveState = QMXBrowserItem::kSolved;
    } else if (status == "partsolved") {
        overlay = 3;
        d.solveState = QMXBrowserItem::kPartlySolved;
    } else if (status == "notsolved") {
        overlay = 2;
        d.solveState = QMXBrowserItem::kNotSolved;
    } else {
        overlay = 0;
        d.solveState = QMXBrowserItem::kStateNone;
    }
}

// The image and model key of a class context: the C++ entity the component finds for the key.
void SetEntityFacts(QMXBrowserItem& d, QMXAbstractComponent* component, const std::string& key) {
    d.image = 4;
    if (key.empty() || component == nullptr)
        return;
    CppEntity* entity = component->GetEntity(key);
    if (entity == nullptr)
        return;
    CppEntityImageFacts facts;
    entity->GetImageFacts(facts);
    d.image = GetCppEntityImageIndex(&facts);
    if (RPModelElementPtr element = entity->GetModelElement()) {
        if (QMX2RhapsodyInterface* facade = GetProjectFacade())
            d.elementKey = facade->GetElementKey(element);
    }
}

}  // namespace

void QMXBrowserView::InsertTestCasesFlat(const std::vector<QMXTestCase*>& testCases, Item parent) {
    const QMXBrowserItem* parentData = GetItemData(parent);
    if (testCases.empty() || parentData == nullptr)
        return;
    const BuildSettings s = SettingsFor(testCases.front(), parentData->kind == QMXBrowserItem::kCombined);
    for (QMXTestCase* testCase : testCases) {
        if (!s.showCodeGoals && testCase->TYPE == "Code")
            continue;
        auto* d = new QMXBrowserItem(testCase);
        d->label = testCase->BROWSER_NAME_IN;
        d->marked = s.showCodeGoals;
        int overlay = 0;
        SetStatus(*d, testCase->STATUS, overlay);
        if (const Item item = InsertItemData(d, parent))
            set_overlay(item, overlay);
    }
    if (!s.showStatements)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        const bool reached = pass == 0;
        for (const std::string& line : reached ? s.reached : s.unreached) {
            auto* d = new QMXBrowserItem(line);
            d->marked = s.showCodeGoals;
            if (reached)
                d->goalCounts[5] = 1;
            d->solveState = reached ? QMXBrowserItem::kSolved : QMXBrowserItem::kNotSolved;
            if (const Item item = InsertItemData(d, parent))
                set_overlay(item, reached ? 1 : 2);
        }
    }
}

void QMXBrowserView::InsertTestCasesHierarchical(const std::vector<QMXTestCase*>& testCases, Item parent) {
    const QMXBrowserItem* parentData = GetItemData(parent);
    if (testCases.empty() || parentData == nullptr)
        return;
    const BuildSettings s = SettingsFor(testCases.front(), parentData->kind == QMXBrowserItem::kCombined);
    const std::string parentKey = parentData->itemKey;

    // Node key -> item, and node key -> the six counts (goals, solved goals, code goals, solved
    // code goals, statements, reached statements).
    enum { kGoals, kSolvedGoals, kCodeGoals, kSolvedCodeGoals, kStatements, kReached };
    std::unordered_map<std::string, Item> items;
    std::unordered_map<std::string, std::array<std::int64_t, 6>> counts;
    auto enter = [&](const std::string& key, Item item) {
        items[key] = item;
        counts[key] = {0, 0, 0, 0, 0, 0};
    };
    auto count = [&](const std::string& key, int which) { ++counts[key][which]; };
    enter(parentKey, parent);

    auto makeNode = [&](QMXBrowserItem* d, Item below) {
        d->marked = s.showCodeGoals;
        const Item item = InsertItemData(d, below);
        enter(d->itemKey, item);
        return item;
    };

    // Pass 1: the goals other than code goals, with their context, instance and goal-kind nodes.
    for (QMXTestCase* testCase : testCases) {
        if (testCase->TYPE == "Code")
            continue;
        const std::string& context = testCase->CONTEXT_KEY;
        const bool global = context == "GlobalFunction";
        const bool event = testCase->TYPE == "Event";
        QMXAbstractComponent* component = testCase->GetComponent();

        Item contextItem;
        if (auto found = items.find(context); found != items.end()) {
            contextItem = found->second;
        } else {
            auto* d = new QMXBrowserItem();
            if (global) {
                d->kind = QMXBrowserItem::kContext;
                d->label = d->name = "Global Functions";
                d->sortKey = "0";
                d->image = 23;
            } else {
                d->kind = event ? QMXBrowserItem::kContextEvent : QMXBrowserItem::kContext;
                if (event) {
                    d->image = 3;
                    d->elementKey = context;
                } else {
                    SetEntityFacts(*d, component, context);
                }
                d->label = testCase->CONTEXT_BROWSER_NAME_IN.empty() ? testCase->CONTEXT_BROWSER_NAME
                                                                     : testCase->CONTEXT_BROWSER_NAME_IN;
                d->sortKey = d->name = testCase->CONTEXT_BROWSER_NAME;
            }
            d->itemKey = context;
            contextItem = makeNode(d, parent);
        }

        std::string instanceKey;
        Item instanceItem = nullptr;
        if (!event && !global && !testCase->INST_NUM.empty() && testCase->INST_NUM != "-1") {
            instanceKey = context + "|" + testCase->INST_NUM;
            if (auto found = items.find(instanceKey); found != items.end()) {
                instanceItem = found->second;
            } else {
                auto* d = new QMXBrowserItem();
                d->kind = QMXBrowserItem::kInstance;
                const std::string full = testCase->CONTEXT_BROWSER_NAME + "[" + testCase->INST_NUM + "]";
                const std::size_t cut = full.rfind("::");
                d->label = d->name = cut == std::string::npos ? full : full.substr(cut + 2);
                d->sortKey = full;
                SetEntityFacts(*d, component, context);
                d->itemKey = instanceKey;
                instanceItem = makeNode(d, contextItem);
            }
        }

        std::string goalKindKey;
        Item goalKindItem = nullptr;
        if (!event && !global) {
            goalKindKey = (instanceItem != nullptr ? instanceKey : context) + "|" + testCase->TYPE;
            if (auto found = items.find(goalKindKey); found != items.end()) {
                goalKindItem = found->second;
            } else {
                const Item above = instanceItem != nullptr ? instanceItem : contextItem;
                auto* d = new QMXBrowserItem();
                d->kind = QMXBrowserItem::kGoalKind;
                d->label = d->sortKey = testCase->TYPE + "s";
                d->name = testCase->TYPE;
                if (testCase->TYPE == "Operation") {
                    d->image = 13;
                } else if (testCase->TYPE == "State") {
                    d->image = 8;
                } else if (testCase->TYPE == "Transition") {
                    d->image = 9;
                } else {
                    const QMXBrowserItem* aboveData = GetItemData(above);
                    d->image = aboveData != nullptr ? aboveData->image : 0;
                }
                d->itemKey = goalKindKey;
                goalKindItem = makeNode(d, above);
            }
        }

        auto* d = new QMXBrowserItem(testCase);
        d->label = testCase->BROWSER_NAME_IN;
        d->marked = s.showCodeGoals;
        const std::string& key = testCase->TYPE == "Operation" ? testCase->COVERED_ENTITY_KEY : testCase->KEY;
        const bool solved = testCase->STATUS == "solved";
        if (!key.empty())
            d->itemKey = key;
        const Item item = InsertItemData(d, goalKindItem != nullptr ? goalKindItem : contextItem);
        if (!key.empty()) {
            enter(key, item);
            counts[key][kGoals] = 1;
            counts[key][kSolvedGoals] = solved ? 1 : 0;
        }
        const std::initializer_list<const std::string*> countedKeys = {
            &parentKey, &context, instanceItem != nullptr ? &instanceKey : nullptr,
            goalKindItem != nullptr ? &goalKindKey : nullptr};
        for (const std::string* k : countedKeys) {
            if (k == nullptr)
                continue;
            count(*k, kGoals);
            if (solved)
                count(*k, kSolvedGoals);
        }
    }

    if (s.showCodeGoals) {
        // Pass 2: the code goals below the goals they belong to.
        for (QMXTestCase* testCase : testCases) {
            if (testCase->TYPE != "Code")
                continue;
            const auto found = items.find(WithInstanceRule(testCase->CONTEXT_KEY));
            if (found == items.end())
                continue;
            const Item contextItem = found->second;
            const bool solved = testCase->STATUS == "solved";
            auto* d = new QMXBrowserItem(testCase);
            d->label = testCase->BROWSER_NAME_IN;
            d->marked = true;
            if (!testCase->KEY.empty())
                d->itemKey = testCase->KEY;
            const Item item = InsertItemData(d, contextItem);
            if (!testCase->KEY.empty()) {
                enter(testCase->KEY, item);
                counts[testCase->KEY][kCodeGoals] = 1;
                counts[testCase->KEY][kSolvedCodeGoals] = solved ? 1 : 0;
            }
            const QMXBrowserItem* contextData = GetItemData(contextItem);
            if (contextData == nullptr || contextData->object == nullptr)
                continue;
            for (Item up = contextItem; up != nullptr && up != parent; up = parent_item(up)) {
                const QMXBrowserItem* upData = GetItemData(up);
                if (upData == nullptr)
                    break;
                count(upData->itemKey, kCodeGoals);
                if (solved)
                    count(upData->itemKey, kSolvedCodeGoals);
            }
        }

        // Pass 3: the statements, counted on their node and every node above it.
        for (int pass = 0; pass < 2; ++pass) {
            const bool reached = pass == 0;
            for (const std::string& line : reached ? s.reached : s.unreached) {
                const auto found = items.find(WithInstanceRule(StatementContext(line, reached)));
                if (found == items.end())
                    continue;
                for (Item up = found->second; up != nullptr; up = parent_item(up)) {
                    const QMXBrowserItem* upData = GetItemData(up);
                    if (upData == nullptr)
                        break;
                    count(upData->itemKey, kStatements);
                    if (reached)
                        count(upData->itemKey, kReached);
                    if (upData->kind == QMXBrowserItem::kComponent || upData->kind == QMXBrowserItem::kConfiguration ||
                        upData->kind == QMXBrowserItem::kCombined)
                        break;
                }
                if (!s.showStatements)
                    continue;
                auto* d = new QMXBrowserItem(line);
                d->marked = true;
                if (reached)
                    d->goalCounts[5] = 1;
                d->solveState = reached ? QMXBrowserItem::kSolved : QMXBrowserItem::kNotSolved;
                if (const Item item = InsertItemData(d, found->second))
                    set_overlay(item, reached ? 1 : 2);
            }
        }
    }

    // Pass 4: the counts into the nodes and their labels.
    for (const auto& [key, item] : items) {
        if (key == parentKey)
            continue;
        QMXBrowserItem* d = GetItemData(item);
        if (d == nullptr)
            continue;
        const auto& c = counts[key];
        d->goalCounts[0] = c[kGoals];
        d->goalCounts[1] = c[kCodeGoals];
        d->goalCounts[2] = c[kStatements];
        d->goalCounts[3] = c[kSolvedGoals];
        d->goalCounts[4] = c[kSolvedCodeGoals];
        d->goalCounts[5] = c[kReached];
        UpdateItemText(item);
    }
}
