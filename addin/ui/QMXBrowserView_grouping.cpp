// The builders that hang test cases, code goals and statements below a configuration item or a
// combined test cases node: as a flat list, or grouped by context class or event, instance and
// goal kind with the coverage counts of every grouping node.
#include "QMXBrowserView.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXImages.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"

#include <algorithm>
#include <array>
#include <memory>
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
        overlay = kOverlaySolved;
        d.solveState = QMXBrowserItem::kSolved;
    } else if (status == "partsolved") {
        overlay = kOverlayPartlySolved;
        d.solveState = QMXBrowserItem::kPartlySolved;
    } else if (status == "notsolved") {
        overlay = kOverlayNotSolved;
        d.solveState = QMXBrowserItem::kNotSolved;
    } else {
        overlay = kOverlayNone;
        d.solveState = QMXBrowserItem::kStateNone;
    }
}

// The image and model key of a class context: the C++ entity the component finds for the key.
void SetEntityFacts(QMXBrowserItem& d, QMXAbstractComponent* component, const std::string& key) {
    d.image = kImageClass;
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

// A statement line's item below parent, counted as reached or not; its overlay tells which.
void InsertStatementItem(QMXBrowserView& view, const std::string& line, bool reached, bool marked,
                         QMXBrowserView::Item parent) {
    auto d = std::make_unique<QMXBrowserItem>(line);
    d->marked = marked;
    if (reached)
        d->goalCounts[QMXBrowserItem::kCountReachedStatements] = 1;
    d->solveState = reached ? QMXBrowserItem::kSolved : QMXBrowserItem::kNotSolved;
    if (const QMXBrowserView::Item item = view.InsertItemData(std::move(d), parent))
        view.set_overlay(item, reached ? kOverlaySolved : kOverlayNotSolved);
}

// One hierarchical build below a configuration or combined node. The passes add the nodes and
// items and count, for every node key, the six goal counts (in QMXBrowserItem::GoalCount order)
// of the goals, code goals and statements below it; ShowCounts writes them into the nodes. The
// view owns every item's data; the builder keeps only item handles.
class HierarchyBuilder {
public:
    using Item = QMXBrowserView::Item;

    HierarchyBuilder(QMXBrowserView& view, Item parent, const BuildSettings& settings)
        : view_(view), parent_(parent), parentKey_(view.GetItemData(parent)->itemKey), s_(settings) {
        Enter(parentKey_, parent_);
    }

    // Pass 1: the goals other than code goals, with their context, instance and goal-kind nodes.
    void InsertGoals(const std::vector<QMXTestCase*>& testCases) {
        for (QMXTestCase* testCase : testCases)
            if (testCase->TYPE != "Code")
                InsertGoal(*testCase);
    }

    // Pass 2: the code goals below the goals they belong to.
    void InsertCodeGoals(const std::vector<QMXTestCase*>& testCases) {
        for (QMXTestCase* testCase : testCases)
            if (testCase->TYPE == "Code")
                InsertCodeGoal(*testCase);
    }

    // Pass 3: the statements, counted on their node and every node above it up to the
    // configuration, component or combined node; their items only when statements are shown.
    void InsertStatements() {
        for (const bool reached : {true, false})
            for (const std::string& line : reached ? s_.reached : s_.unreached)
                InsertStatement(line, reached);
    }

    // Pass 4: the counts into the nodes and their labels.
    void ShowCounts() {
        for (const auto& [key, item] : items_) {
            if (key == parentKey_)
                continue;
            QMXBrowserItem* d = view_.GetItemData(item);
            if (d == nullptr)
                continue;
            const Counts& c = counts_[key];
            std::copy(c.begin(), c.end(), d->goalCounts);
            view_.UpdateItemText(item);
        }
    }

private:
    using Counts = std::array<std::int64_t, 6>;

    void Enter(const std::string& key, Item item) {
        items_[key] = item;
        counts_[key] = Counts{};
    }
    void Count(const std::string& key, int which) { ++counts_[key][which]; }
    // Counts one goal (or code goal) on the node of the key, solved or not.
    void CountGoal(const std::string& key, bool code, bool solved) {
        Count(key, code ? QMXBrowserItem::kCountCodeGoals : QMXBrowserItem::kCountGoals);
        if (solved)
            Count(key, code ? QMXBrowserItem::kCountSolvedCodeGoals : QMXBrowserItem::kCountSolvedGoals);
    }
    // The node's item: nullptr when there is none yet.
    Item Find(const std::string& key) const {
        const auto found = items_.find(key);
        return found == items_.end() ? nullptr : found->second;
    }

    Item MakeNode(std::unique_ptr<QMXBrowserItem> d, Item below) {
        d->marked = s_.showCodeGoals;
        const std::string key = d->itemKey;
        const Item item = view_.InsertItemData(std::move(d), below);
        Enter(key, item);
        return item;
    }

    // The node of the goal's context: "Global Functions", an event's context or a class.
    Item ContextNode(QMXTestCase& testCase, bool global, bool event) {
        const std::string& context = testCase.CONTEXT_KEY;
        if (Item found = Find(context))
            return found;
        auto d = std::make_unique<QMXBrowserItem>();
        if (global) {
            d->kind = QMXBrowserItem::kContext;
            d->label = d->name = "Global Functions";
            d->sortKey = "0";
            d->image = kImageGlobalFunctions;
        } else {
            d->kind = event ? QMXBrowserItem::kContextEvent : QMXBrowserItem::kContext;
            if (event) {
                d->image = kImageEventContext;
                d->elementKey = context;
            } else {
                SetEntityFacts(*d, testCase.GetComponent(), context);
            }
            d->label = testCase.CONTEXT_BROWSER_NAME_IN.empty() ? testCase.CONTEXT_BROWSER_NAME
                                                                : testCase.CONTEXT_BROWSER_NAME_IN;
            d->sortKey = d->name = testCase.CONTEXT_BROWSER_NAME;
        }
        d->itemKey = context;
        return MakeNode(std::move(d), parent_);
    }

    // The node of the goal's instance of its context.
    Item InstanceNode(QMXTestCase& testCase, const std::string& instanceKey, Item contextItem) {
        if (Item found = Find(instanceKey))
            return found;
        auto d = std::make_unique<QMXBrowserItem>();
        d->kind = QMXBrowserItem::kInstance;
        const std::string full = testCase.CONTEXT_BROWSER_NAME + "[" + testCase.INST_NUM + "]";
        const std::size_t cut = full.rfind("::");
        d->label = d->name = cut == std::string::npos ? full : full.substr(cut + 2);
        d->sortKey = full;
        SetEntityFacts(*d, testCase.GetComponent(), testCase.CONTEXT_KEY);
        d->itemKey = instanceKey;
        return MakeNode(std::move(d), contextItem);
    }

    // The node of the goal's kind below its instance or context; other kinds than operations,
    // states and transitions take the picture of the node above.
    Item GoalKindNode(QMXTestCase& testCase, const std::string& goalKindKey, Item above) {
        if (Item found = Find(goalKindKey))
            return found;
        auto d = std::make_unique<QMXBrowserItem>();
        d->kind = QMXBrowserItem::kGoalKind;
        d->label = d->sortKey = testCase.TYPE + "s";
        d->name = testCase.TYPE;
        if (testCase.TYPE == "Operation") {
            d->image = kImageRoutine;
        } else if (testCase.TYPE == "State") {
            d->image = kImageState;
        } else if (testCase.TYPE == "Transition") {
            d->image = kImageTransition;
        } else {
            const QMXBrowserItem* aboveData = view_.GetItemData(above);
            d->image = aboveData != nullptr ? aboveData->image : std::int64_t{kImageDefault};
        }
        d->itemKey = goalKindKey;
        return MakeNode(std::move(d), above);
    }

    void InsertGoal(QMXTestCase& testCase) {
        const std::string& context = testCase.CONTEXT_KEY;
        const bool global = context == "GlobalFunction";
        const bool event = testCase.TYPE == "Event";
        const Item contextItem = ContextNode(testCase, global, event);

        std::string instanceKey;
        Item instanceItem = nullptr;
        if (!event && !global && !testCase.INST_NUM.empty() && testCase.INST_NUM != "-1") {
            instanceKey = context + "|" + testCase.INST_NUM;
            instanceItem = InstanceNode(testCase, instanceKey, contextItem);
        }

        std::string goalKindKey;
        Item goalKindItem = nullptr;
        if (!event && !global) {
            goalKindKey = (instanceItem != nullptr ? instanceKey : context) + "|" + testCase.TYPE;
            goalKindItem =
                GoalKindNode(testCase, goalKindKey, instanceItem != nullptr ? instanceItem : contextItem);
        }

        auto d = std::make_unique<QMXBrowserItem>(&testCase);
        d->label = testCase.BROWSER_NAME_IN;
        d->marked = s_.showCodeGoals;
        const std::string& key = testCase.TYPE == "Operation" ? testCase.COVERED_ENTITY_KEY : testCase.KEY;
        const bool solved = testCase.STATUS == "solved";
        if (!key.empty())
            d->itemKey = key;
        const Item item = view_.InsertItemData(std::move(d), goalKindItem != nullptr ? goalKindItem : contextItem);
        if (!key.empty()) {
            Enter(key, item);
            CountGoal(key, false, solved);
        }
        const std::initializer_list<const std::string*> countedKeys = {
            &parentKey_, &context, instanceItem != nullptr ? &instanceKey : nullptr,
            goalKindItem != nullptr ? &goalKindKey : nullptr};
        for (const std::string* k : countedKeys)
            if (k != nullptr)
                CountGoal(*k, false, solved);
    }

    void InsertCodeGoal(QMXTestCase& testCase) {
        const Item contextItem = Find(WithInstanceRule(testCase.CONTEXT_KEY));
        if (contextItem == nullptr)
            return;
        const bool solved = testCase.STATUS == "solved";
        auto d = std::make_unique<QMXBrowserItem>(&testCase);
        d->label = testCase.BROWSER_NAME_IN;
        d->marked = true;
        if (!testCase.KEY.empty())
            d->itemKey = testCase.KEY;
        const Item item = view_.InsertItemData(std::move(d), contextItem);
        if (!testCase.KEY.empty()) {
            Enter(testCase.KEY, item);
            CountGoal(testCase.KEY, true, solved);
        }
        const QMXBrowserItem* contextData = view_.GetItemData(contextItem);
        if (contextData == nullptr || contextData->object == nullptr)
            return;
        for (Item up = contextItem; up != nullptr && up != parent_; up = view_.parent_item(up)) {
            const QMXBrowserItem* upData = view_.GetItemData(up);
            if (upData == nullptr)
                break;
            CountGoal(upData->itemKey, true, solved);
        }
    }

    void InsertStatement(const std::string& line, bool reached) {
        const Item elementItem = Find(WithInstanceRule(StatementContext(line, reached)));
        if (elementItem == nullptr)
            return;
        for (Item up = elementItem; up != nullptr; up = view_.parent_item(up)) {
            const QMXBrowserItem* upData = view_.GetItemData(up);
            if (upData == nullptr)
                break;
            Count(upData->itemKey, QMXBrowserItem::kCountStatements);
            if (reached)
                Count(upData->itemKey, QMXBrowserItem::kCountReachedStatements);
            if (upData->kind == QMXBrowserItem::kComponent || upData->kind == QMXBrowserItem::kConfiguration ||
                upData->kind == QMXBrowserItem::kCombined)
                break;
        }
        if (s_.showStatements)
            InsertStatementItem(view_, line, reached, true, elementItem);
    }

    QMXBrowserView& view_;
    const Item parent_;
    const std::string parentKey_;
    const BuildSettings& s_;
    // Node key -> its item and its counts.
    std::unordered_map<std::string, Item> items_;
    std::unordered_map<std::string, Counts> counts_;
};

}  // namespace

void QMXBrowserView::InsertTestCasesFlat(const std::vector<QMXTestCase*>& testCases, Item parent) {
    const QMXBrowserItem* parentData = GetItemData(parent);
    if (testCases.empty() || parentData == nullptr)
        return;
    const BuildSettings s = SettingsFor(testCases.front(), parentData->kind == QMXBrowserItem::kCombined);
    for (QMXTestCase* testCase : testCases) {
        if (!s.showCodeGoals && testCase->TYPE == "Code")
            continue;
        auto d = std::make_unique<QMXBrowserItem>(testCase);
        d->label = testCase->BROWSER_NAME_IN;
        d->marked = s.showCodeGoals;
        int overlay = kOverlayNone;
        SetStatus(*d, testCase->STATUS, overlay);
        if (const Item item = InsertItemData(std::move(d), parent))
            set_overlay(item, overlay);
    }
    if (!s.showStatements)
        return;
    for (const bool reached : {true, false})
        for (const std::string& line : reached ? s.reached : s.unreached)
            InsertStatementItem(*this, line, reached, s.showCodeGoals, parent);
}

void QMXBrowserView::InsertTestCasesHierarchical(const std::vector<QMXTestCase*>& testCases, Item parent) {
    const QMXBrowserItem* parentData = GetItemData(parent);
    if (testCases.empty() || parentData == nullptr)
        return;
    const BuildSettings s = SettingsFor(testCases.front(), parentData->kind == QMXBrowserItem::kCombined);
    HierarchyBuilder build(*this, parent, s);
    build.InsertGoals(testCases);
    if (s.showCodeGoals) {
        build.InsertCodeGoals(testCases);
        build.InsertStatements();
    }
    build.ShowCounts();
}
