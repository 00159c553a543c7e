// The progress window's goal tree: the configuration at the root, the contexts (classes, objects,
// "Global Functions", event contexts), their instances, one group per goal kind, the goals, and
// below goals their code goals and statements. Every node shows how many of the goals below it
// are reached and an overlay: 1 solved, 2 not solved, 3 partly solved.
//
// Counters are kept per tree key (goals, reached goals, code goals, reached code goals,
// statements, reached statements; the last two only on nodes made with code coverage) and copied
// into the items' records, which the tree owns.
#include "QMXSearchDlg.h"

#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXImages.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXRunCoverage.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"
#include "ui_menu.h"

#include <algorithm>
#include <map>

namespace {

using enum QMXBrowserItem::GoalCount;

// A code goal's or statement's element: state and transition goals carry the instance "-1".
std::string ElementNodeKey(const std::string& key) {
    // "State|A" becomes "State|A|-1", while a key with another prefix, "ADTransition|A" for
    // example, comes back unchanged. The result has to equal the key the node was registered
    // under, or the code goals and statements of that element find no parent and are left out.
    return key.starts_with("Transition") || key.starts_with("State") ? key + "|-1" : key;
}

// Building and updating both go through this function, so a solved goal is looked up under the
// same key its node was registered with. An Operation goal is filed under the entity it covers,
// which lets code goals and statements that name that entity find the node.
std::string TreeKeyOf(const QMXTestCase& goal) {
    return goal.TYPE == "Operation" ? goal.COVERED_ENTITY_KEY : goal.KEY;
}

// The record's kind and the object's own type are both checked before the cast, because object
// also holds things that are not test cases, such as the configuration at the root.
bool IsCodeGoal(const QMXBrowserItem& item) {
    return item.kind == QMXBrowserItem::kTestCase && item.object != nullptr &&
           item.object->GetType() == kTestCaseType &&
           static_cast<const QMXTestCase*>(item.object)->TYPE == "Code";
}

}  // namespace

// Gives null when there is no tree or the item carries no record. The cast back relies on each
// record having been created as a GoalItem, even where it is passed around as a QMXBrowserItem.
QMXSearchDlg::GoalItem* QMXSearchDlg::DataOf(qmxui::TreeItem item) const {
    qmxui::TreeControl* tree = GetTree();
    return tree != nullptr ? reinterpret_cast<GoalItem*>(tree->data(item)) : nullptr;
}

// Null is a normal answer here: a goal whose tree key is empty has an item and a record but no
// entry.
QMXSearchDlg::NodeEntry* QMXSearchDlg::EntryOf(qmxui::TreeItem item) const {
    GoalItem* data = DataOf(item);
    return data != nullptr ? data->entry : nullptr;
}

// Finds or creates. The reference and its address are kept in records, in nodes_ and in the
// element link of statements, so entries_ has to be a container that does not move its elements
// when it grows.
QMXSearchDlg::NodeEntry& QMXSearchDlg::Entry(const std::string& key) {
    NodeEntry*& slot = nodes_[key];
    if (slot == nullptr)
        slot = &entries_.emplace_back();
    return *slot;
}

// Never creates, and treats an entry without an item as not found. Statements have such entries
// when SHOW_STM is off, so code that needs those must look in nodes_ directly.
QMXSearchDlg::NodeEntry* QMXSearchDlg::FindNode(const std::string& key) {
    auto found = nodes_.find(key);
    return found != nodes_.end() && found->second->item != nullptr ? found->second : nullptr;
}

// The caller must have checked that the tree exists. The new item takes over the record, which
// DeleteSubtree later deletes, so the caller must not delete it.
qmxui::TreeItem QMXSearchDlg::InsertNode(QMXBrowserItem* data, qmxui::TreeItem parent, const std::string& text,
                                         int image) {
    qmxui::TreeControl* tree = GetTree();
    qmxui::TreeItem item = tree->insert(text, image, image, parent);
    tree->set_data(item, reinterpret_cast<std::uintptr_t>(data));
    return item;
}

// Links key, entry and item in both directions; the item must already have its record. The
// counters are set back to zero, so a node's own count of 1 has to be written after this call, not
// before it.
void QMXSearchDlg::RegisterNode(const std::string& key, qmxui::TreeItem item) {
    NodeEntry& entry = Entry(key);
    entry.item = item;
    DataOf(item)->entry = &entry;
    std::fill(std::begin(entry.counter), std::end(entry.counter), 0);
    entry.hasStatementCounters = m_pConfiguration != nullptr && m_pConfiguration->CODE_COVERAGE;
}

// The class image stands as the fallback for each early return. The element key stored at the end
// is what a double click on the node uses to find the model element, so it stays empty when the
// entity or its element cannot be had.
void QMXSearchDlg::SetEntityImage(QMXBrowserItem& node, const std::string& contextKey) {
    node.image = kImageClass;
    if (contextKey.empty() || m_pConfiguration == nullptr)
        return;
    CppEntity* entity = m_pConfiguration->GetEntity(contextKey);
    if (entity == nullptr)
        return;
    CppEntityImageFacts facts;
    entity->GetImageFacts(facts);
    node.image = GetCppEntityImageIndex(&facts);
    if (RPModelElementPtr element = entity->GetModelElement())
        if (QMX2RhapsodyInterface* facade = GetProjectFacade())
            node.elementKey = facade->GetElementKey(element);
}

// Meant to be called from a catch-all handler: the exception ends there and the dialog's method
// returns normally.
void QMXSearchDlg::CrashReport() {
    if (QMXMain* root = GetQMXApp()->GetQMXMain())
        root->CleanUpOnCrash("");
}

// ---- Building ----

void QMXSearchDlg::ClearGoalTree() {
    // Items go first, since their records point into entries_; the two containers are emptied
    // afterwards whether or not there was a tree. Each NodeEntry pointer obtained earlier is
    // invalid from then on.
    qmxui::TreeControl* tree = GetTree();
    if (tree != nullptr && tree->alive()) {
        try {
            if (qmxui::TreeItem root = tree->root_item()) {
                DeleteSubtree(root);
            }
        } catch (...) {
            CrashReport();
        }
    }
    nodes_.clear();
    entries_.clear();
}

void QMXSearchDlg::DeleteSubtree(qmxui::TreeItem item) {
    qmxui::TreeControl* tree = GetTree();
    // Asks for the first child anew each time, because the recursive call has just removed the
    // previous one and its sibling link can no longer be used.
    while (qmxui::TreeItem child = tree->first_child(item))
        DeleteSubtree(child);
    // The record is freed before the item, and the item's data is zeroed in between, so that a
    // lookup made while the item is being removed gets null and not a freed record.
    delete DataOf(item);
    tree->set_data(item, 0);
    tree->delete_item(item);
}

void QMXSearchDlg::InitGoalTree() {
    counts_[kState] = counts_[kTransition] = counts_[kOperation] = counts_[kEvent] = 0;
    counts_[kMcdc] = counts_[kStatement] = 0;
    // The targets start at 1 and not 0, so that a poll which has counted nothing does not match
    // them and stop the search. The MC/DC and statement targets keep this value until
    // AddCoverageGoals puts in the real ones.
    targetTotal_ = targetMcdc_ = targetCode_ = 1;
    ClearGoalTree();
    qmxui::TreeControl* tree = GetTree();
    if (tree == nullptr)
        return;

    auto* root = new GoalItem(m_pConfiguration);
    root->kind = QMXBrowserItem::kConfiguration;
    root->label = root->sortKey = root->name = m_pConfiguration != nullptr ? m_pConfiguration->NAME : "";
    root->itemKey = "QMX_CONFIG";
    root->image = kImageConfiguration;
    root->marked = m_pConfiguration != nullptr && m_pConfiguration->CODE_COVERAGE;
    std::fill(std::begin(root->goalCounts), std::end(root->goalCounts), 0);
    // The root has to be registered before any goal is added: AddGoalsToTree looks it up under
    // this key and returns at once if it is not there.
    RegisterNode(root->itemKey, InsertNode(root, nullptr, root->label, kImageConfiguration));

    // The goals in the order of their names, so that a tree is built the same way every time.
    std::vector<QMXTestCase*> goals;
    for (const CPPGoalMap* map : {m_pGoals, m_pGoals2}) {
        if (map == nullptr)
            continue;
        // The sorting is done for each map separately, so the goals of m_pGoals come before those
        // of m_pGoals2, whatever their names.
        std::map<std::string, QMXTestCase*> ordered(map->begin(), map->end());
        for (const auto& [name, goal] : ordered)
            if (goal != nullptr)
                goals.push_back(goal);
    }
    for (const QMXTestCase* goal : goals) {
        if (goal->TYPE == "State")
            ++counts_[kState];
        else if (goal->TYPE == "Transition")
            ++counts_[kTransition];
        else if (goal->TYPE == "Operation")
            ++counts_[kOperation];
        else if (goal->TYPE == "Event")
            ++counts_[kEvent];
    }
    // Goals of other types are in none of the four counts and so not in the total. With 3 states,
    // 4 transitions, 2 operations and 1 event the target is 10.
    counts_[kTotal] = targetTotal_ = counts_[kState] + counts_[kTransition] + counts_[kOperation] + counts_[kEvent];
    AddGoalsToTree(goals, nullptr);
    // While this is null, CountCoverage returns at once and adds no MC/DC or statement counts to a
    // poll.
    coverage_ = nullptr;
}

// Second stage of building, after InitGoalTree: it adds to the counts and nodes made there, so a
// second call without a new InitGoalTree would count the coverage goals twice. Without a coverage
// object the MC/DC and statement targets become 0, and the total alone then decides whether
// everything is reached.
void QMXSearchDlg::AddCoverageGoals() {
    if (coverage_ != nullptr) {
        const int operations = coverage_->CountSetsOfKind("operation");
        counts_[kMcdc] += coverage_->CountSetsOfKind("bool") + coverage_->CountSetsOfKind("switch");
        counts_[kOperation] += operations;
        // Operation sets go into the total as well, because CountCoverage adds the reached ones to
        // the operation count. Bool and switch sets stay out of it and have a target of their own:
        // 10 goals with 2 operation sets and 5 bool sets give a total of 12 and an MC/DC target of
        // 5.
        counts_[kTotal] += operations;
        counts_[kStatement] += coverage_->GetGoalCount();
        std::vector<QMXTestCase*> codeGoals;
        coverage_->ForEachCodeGoal([&codeGoals](QMXTestCase* goal) {
            if (goal != nullptr)
                codeGoals.push_back(goal);
        });
        // The pairs are copied out first because AddGoalsToTree must place the code goals before
        // it can hang statements below them.
        StatementMap open;
        coverage_->ForEachOpenStatement(
            [&open](const std::string& key, const std::string& element) { open.emplace_back(key, element); });
        AddGoalsToTree(codeGoals, &open);
    }
    targetTotal_ = counts_[kTotal];
    targetMcdc_ = counts_[kMcdc];
    targetCode_ = counts_[kStatement];
    FinishGoalTree();
}

// Called once for the structural goals and once for the coverage goals, and both calls extend the
// same tree. The passes depend on their order: code goals look for nodes made in pass 1, and
// statements look for nodes made in either pass, so an element that has no node yet loses its
// children.
void QMXSearchDlg::AddGoalsToTree(const std::vector<QMXTestCase*>& goals, const StatementMap* openStatements) {
    qmxui::TreeControl* tree = GetTree();
    NodeEntry* rootEntry = FindNode("QMX_CONFIG");
    if (tree == nullptr || rootEntry == nullptr)
        return;
    const qmxui::TreeItem root = rootEntry->item;
    // These switches decide what gets in: without a only Operation goals are added in pass 1,
    // without b passes 2 and 3 do not run, and without s statements are counted but get no visible
    // item.
    const bool a = m_pConfiguration != nullptr && m_pConfiguration->ME_COVERAGE;
    const bool b = m_pConfiguration != nullptr && m_pConfiguration->CODE_COVERAGE;
    const bool s = m_pConfiguration != nullptr && m_pConfiguration->SHOW_STM;
    auto node = [b](int kind) {
        auto* n = new GoalItem();
        n->kind = kind;
        n->marked = b;
        return n;
    };

    // Pass 1: structural goals under their context, instance and group.
    for (QMXTestCase* goal : goals) {
        if (goal->TYPE == "Code" || (!a && goal->TYPE != "Operation"))
            continue;
        const std::string& c = goal->CONTEXT_KEY;
        const bool event = goal->TYPE == "Event";
        const bool global = c == "GlobalFunction";
        NodeEntry* context = FindNode(c);
        if (context == nullptr) {
            QMXBrowserItem* data;
            if (global) {
                data = node(QMXBrowserItem::kContext);
                data->label = data->name = "Global Functions";
                data->sortKey = "0";
                data->image = kImageGlobalFunctions;
            } else {
                // An event context keeps the context key itself as its element key, while other
                // contexts get theirs from the entity through SetEntityImage.
                data = node(event ? QMXBrowserItem::kContextEvent : QMXBrowserItem::kContext);
                if (event) {
                    data->image = kImageEventContext;
                    data->elementKey = c;
                } else {
                    SetEntityImage(*data, c);
                }
                data->label = !goal->CONTEXT_BROWSER_NAME_IN.empty() ? goal->CONTEXT_BROWSER_NAME_IN
                                                                     : goal->CONTEXT_BROWSER_NAME;
                data->sortKey = data->name = goal->CONTEXT_BROWSER_NAME;
            }
            data->itemKey = c;
            RegisterNode(c, InsertNode(data, root, data->label, static_cast<int>(data->image)));
            context = FindNode(c);
        }
        NodeEntry* instance = nullptr;
        NodeEntry* group = nullptr;
        qmxui::TreeItem parent = context->item;
        if (!event && !global) {
            // An empty number and "-1" both mean that the goal belongs to no particular instance;
            // its group then sits directly under the context.
            if (!goal->INST_NUM.empty() && goal->INST_NUM != "-1") {
                const std::string v = c + "|" + goal->INST_NUM;
                instance = FindNode(v);
                if (instance == nullptr) {
                    QMXBrowserItem* data = node(QMXBrowserItem::kInstance);
                    // For context "Pkg::A" and instance 2 the sort key is "Pkg::A[2]", and cutting
                    // after the last "::" leaves the label "A[2]". A name without "::" is shown
                    // whole.
                    data->sortKey = goal->CONTEXT_BROWSER_NAME + "[" + goal->INST_NUM + "]";
                    const std::size_t cut = data->sortKey.rfind("::");
                    data->label = data->name = cut == std::string::npos ? data->sortKey : data->sortKey.substr(cut + 2);
                    SetEntityImage(*data, c);
                    data->itemKey = v;
                    RegisterNode(v, InsertNode(data, context->item, data->label, static_cast<int>(data->image)));
                    instance = FindNode(v);
                }
                parent = instance->item;
            }
            // The group key extends the key of the node above it, so the same goal type has a
            // separate group in each instance: "C|2|State" for instance 2 of context "C", and
            // "C|State" for goals without an instance.
            const std::string g = (instance != nullptr ? c + "|" + goal->INST_NUM : c) + "|" + goal->TYPE;
            group = FindNode(g);
            if (group == nullptr) {
                QMXBrowserItem* data = node(QMXBrowserItem::kGoalKind);
                data->label = data->sortKey = goal->TYPE + "s";
                data->name = goal->TYPE;
                if (goal->TYPE == "State")
                    data->image = kImageState;
                else if (goal->TYPE == "Transition")
                    data->image = kImageTransition;
                else if (goal->TYPE == "Operation")
                    data->image = kImageRoutine;
                else
                    data->image = DataOf(parent)->image;
                data->itemKey = g;
                RegisterNode(g, InsertNode(data, parent, data->label, static_cast<int>(data->image)));
                group = FindNode(g);
            }
            parent = group->item;
        }
        // Goals of events and global functions skipped the block above, so parent is still the
        // context and they hang directly below it.
        auto* data = new GoalItem(goal);
        data->label = goal->BROWSER_NAME_IN;
        data->marked = b;
        std::fill(std::begin(data->goalCounts), std::end(data->goalCounts), 0);
        const qmxui::TreeItem item = InsertNode(data, parent, data->label, goal->BMP_NUM);
        const std::string key = TreeKeyOf(*goal);
        // A goal without a key gets an item only. Registering it would make all such goals share
        // one entry under the empty key.
        if (!key.empty()) {
            data->itemKey = key;
            RegisterNode(key, item);
            Entry(key).counter[kGoals] = 1;
        }
        // Entries of an unordered map keep their place when the map grows.
        for (NodeEntry* above : {rootEntry, context, instance, group})
            if (above != nullptr)
                ++above->counter[kGoals];
    }
    if (!b)
        return;

    // Pass 2: code goals under the node of their context.
    for (QMXTestCase* goal : goals) {
        if (goal->TYPE != "Code")
            continue;
        // The context of a code goal names an element, so the key is adapted before the lookup. A
        // code goal whose element has no node is left out of the tree.
        NodeEntry* parentEntry = FindNode(ElementNodeKey(goal->CONTEXT_KEY));
        if (parentEntry == nullptr)
            continue;
        const qmxui::TreeItem parent = parentEntry->item;
        auto* data = new GoalItem(goal);
        data->label = goal->BROWSER_NAME_IN;
        data->marked = true;
        data->itemKey = goal->KEY;
        std::fill(std::begin(data->goalCounts), std::end(data->goalCounts), 0);
        const qmxui::TreeItem item = InsertNode(data, parent, data->label, goal->BMP_NUM);
        RegisterNode(goal->KEY, item);
        Entry(goal->KEY).counter[kCodeGoals] = 1;
        // The climb begins at the parent, since the code goal's own counter was set just above,
        // and it ends when the root has no parent item. Items without an entry are passed over.
        if (DataOf(parent)->kind == QMXBrowserItem::kTestCase)
            for (qmxui::TreeItem up = parent; up != nullptr; up = tree->parent_item(up))
                if (NodeEntry* entry = EntryOf(up))
                    ++entry->counter[kCodeGoals];
    }

    // Pass 3: open statements under the node of their element.
    if (openStatements == nullptr)
        return;
    for (const auto& [key, element] : *openStatements) {
        NodeEntry* elementEntry = FindNode(ElementNodeKey(element));
        if (elementEntry == nullptr)
            continue;
        const qmxui::TreeItem elementItem = elementEntry->item;
        // Each statement adds 1 to its element and to every node above it that keeps statement
        // counters, up to the root.
        for (qmxui::TreeItem up = elementItem; up != nullptr; up = tree->parent_item(up)) {
            NodeEntry* entry = EntryOf(up);
            if (entry != nullptr && entry->hasStatementCounters)
                ++entry->counter[kStatements];
        }
        // The entry is made even when no item will be shown. UpdateGoalTree needs it to get from a
        // reached statement to its element.
        NodeEntry& statement = Entry(key);
        std::fill(std::begin(statement.counter), std::end(statement.counter), 0);
        statement.counter[kStatements] = 1;
        statement.hasStatementCounters = true;
        // Saves UpdateGoalTree a lookup by element key for each reached statement on each poll.
        statement.element = elementEntry;
        if (s) {
            QMXBrowserItem* data = node(QMXBrowserItem::kStatement);
            data->marked = true;
            data->label = data->name = "Statement";
            // Only the part of the key before the first "|" is used: "12|f" gives "zzzz12". A key
            // without "|" is taken whole.
            data->sortKey = "zzzz" + key.substr(0, key.find('|'));
            data->goalCounts[kCountStatements] = 1;
            data->image = kImageStatement;
            data->itemKey = key;
            // Linked by hand and not through RegisterNode, which would set the statement's own
            // count of 1 back to zero.
            NodeEntry& entry = Entry(key);
            entry.item = InsertNode(data, elementItem, data->label, kImageStatement);
            DataOf(entry.item)->entry = &entry;
        }
    }
}

// Builds the whole item text from the label, not from the text now shown, so repeated updates do
// not pile up numbers. A node "A" with 1 of 3 goals, 0 of 2 code goals and 4 of 9 statements reads
// "A   1/3  0/2  4/9". Goals leave out the first pair because they are goals themselves, and event
// contexts show nothing but the first pair.
std::string QMXSearchDlg::CountSuffix(const QMXBrowserItem& node, const NodeEntry& entry, bool zeroReached) const {
    auto pair = [zeroReached](std::int64_t reached, std::int64_t total) {
        return "  " + std::to_string(zeroReached ? 0 : reached) + "/" + std::to_string(total);
    };
    std::string text = node.label + " ";
    if (node.kind != QMXBrowserItem::kTestCase)
        text += pair(entry.counter[kReachedGoals], entry.counter[kGoals]);
    if (node.kind != QMXBrowserItem::kContextEvent)
        text += pair(entry.counter[kReachedCodeGoals], entry.counter[kCodeGoals]) +
                pair(entry.counter[kReachedStatements], entry.counter[kStatements]);
    return text;
}

// Runs once all passes are over, because only then are the totals final. It writes the totals into
// the records and gives each node its starting text and overlay.
void QMXSearchDlg::FinishGoalTree() {
    qmxui::TreeControl* tree = GetTree();
    if (tree == nullptr)
        return;
    for (NodeEntry& entry : entries_) {
        if (entry.item == nullptr)
            continue;
        QMXBrowserItem* data = DataOf(entry.item);
        if (data == nullptr)
            continue;
        if (data->kind != QMXBrowserItem::kStatement) {
            data->goalCounts[kCountGoals] = entry.counter[kGoals];
            data->goalCounts[kCountCodeGoals] = entry.counter[kCodeGoals];
            data->goalCounts[kCountStatements] = entry.counter[kStatements];
            const std::int64_t sum =
                data->goalCounts[kCountGoals] + data->goalCounts[kCountCodeGoals] + data->goalCounts[kCountStatements];
            // Nodes with nothing to count and code goals keep their plain label. UpdateGoalTree
            // uses the same condition, so a node does not change its form of text between the two.
            if (sum >= 1 && !IsCodeGoal(*data))
                tree->set_item_text(entry.item, CountSuffix(*data, entry, true));
        }
        tree->set_overlay(entry.item, kOverlayNotSolved);
        data->solveState = QMXBrowserItem::kNotSolved;
        // Remembers what the item now shows, so that the first update touches only nodes that
        // differ from it. A node with no goals at all is one of these: it starts as not solved and
        // loses its overlay then.
        std::copy(std::begin(entry.counter), std::end(entry.counter), entry.shown);
        entry.shownOverlay = kOverlayNotSolved;
    }
    SortGoalTree(nullptr);
}

// ---- Updating ----

void QMXSearchDlg::UpdateGoalTree(const std::vector<QMXTestCase*>& solved, const ReachedStatements* reached) {
    qmxui::TreeControl* tree = GetTree();
    if (tree == nullptr)
        return;
    for (NodeEntry& entry : entries_)
        entry.counter[kReachedGoals] = entry.counter[kReachedCodeGoals] = entry.counter[kReachedStatements] = 0;

    for (const QMXTestCase* goal : solved) {
        const std::string key = TreeKeyOf(*goal);
        if (key.empty())
            continue;
        NodeEntry* entry = FindNode(key);
        if (entry == nullptr)
            continue;
        const bool code = goal->TYPE == "Code";
        const int counter = code ? kReachedCodeGoals : kReachedGoals;
        // Starts at the goal's own node and goes up to the root, so one solved goal raises the
        // count of its group, instance and context in one walk.
        for (qmxui::TreeItem up = entry->item; up != nullptr; up = tree->parent_item(up)) {
            GoalItem* data = DataOf(up);
            if (data->entry != nullptr)
                data->goalCounts[code ? kCountSolvedCodeGoals : kCountSolvedGoals] = ++data->entry->counter[counter];
        }
    }

    // Tests both the pointer and the function behind it. Without CODE_COVERAGE no node has
    // statement counters, so visiting the statements would have no effect.
    if (reached != nullptr && *reached && m_pConfiguration != nullptr && m_pConfiguration->CODE_COVERAGE) {
        (*reached)([this, tree](const std::string& key, const std::string& element) {
            NodeEntry* elementEntry = nullptr;
            // Looks in nodes_ and not through FindNode, which would hide the statements that have
            // no item although their element link is still wanted.
            auto found = nodes_.find(key);
            if (found != nodes_.end()) {
                NodeEntry* statement = found->second;
                if (statement->item != nullptr) {
                    statement->counter[kReachedStatements] = 1;
                    // Shown here at once, because the loop at the end of this method leaves
                    // statement nodes out.
                    tree->set_overlay(statement->item, kOverlaySolved);
                    GoalItem* data = DataOf(statement->item);
                    data->goalCounts[kCountReachedStatements] = 1;
                    data->solveState = QMXBrowserItem::kSolved;
                }
                elementEntry = statement->element;  // found when the tree was built
            }
            // Reached when the statement has no entry from building; the element named by the
            // visitor is then looked up by its key.
            if (elementEntry == nullptr)
                elementEntry = FindNode(ElementNodeKey(element));
            if (elementEntry == nullptr)
                return;
            for (qmxui::TreeItem up = elementEntry->item; up != nullptr; up = tree->parent_item(up)) {
                GoalItem* data = DataOf(up);
                if (data->entry != nullptr && data->entry->hasStatementCounters)
                    data->goalCounts[kCountReachedStatements] = ++data->entry->counter[kReachedStatements];
            }
        });
    }

    // The root counts what its children count.
    if (NodeEntry* rootEntry = FindNode("QMX_CONFIG")) {
        // The walks above have already counted at the root too; these sums replace those values in
        // the counters and in the record.
        std::int64_t sums[3] = {0, 0, 0};
        for (qmxui::TreeItem c = tree->first_child(rootEntry->item); c != nullptr; c = tree->next_sibling(c)) {
            const NodeEntry* entry = EntryOf(c);
            if (entry == nullptr)
                continue;
            sums[0] += entry->counter[kReachedGoals];
            sums[1] += entry->counter[kReachedCodeGoals];
            sums[2] += entry->counter[kReachedStatements];
        }
        rootEntry->counter[kReachedGoals] = sums[0];
        rootEntry->counter[kReachedCodeGoals] = sums[1];
        rootEntry->counter[kReachedStatements] = sums[2];
        QMXBrowserItem* data = DataOf(rootEntry->item);
        data->goalCounts[kCountSolvedGoals] = sums[0];
        data->goalCounts[kCountSolvedCodeGoals] = sums[1];
        data->goalCounts[kCountReachedStatements] = sums[2];
    }

    for (NodeEntry& entry : entries_) {
        if (entry.item == nullptr)
            continue;
        QMXBrowserItem* data = DataOf(entry.item);
        if (data == nullptr || data->kind == QMXBrowserItem::kStatement)
            continue;
        // The three kinds weigh the same: 3 goals, 2 code goals and 5 statements make n = 10. With
        // 4 of them reached the node is partly solved, with all 10 solved, with none not solved.
        const std::int64_t n = entry.counter[kGoals] + entry.counter[kCodeGoals] + entry.counter[kStatements];
        const std::int64_t r =
            entry.counter[kReachedGoals] + entry.counter[kReachedCodeGoals] + entry.counter[kReachedStatements];
        int overlay;
        int state;
        // Has to be tested before r == n, since a node with nothing to reach has 0 == 0 and would
        // otherwise be shown as solved.
        if (n == 0) {
            overlay = kOverlayNone;
            state = QMXBrowserItem::kStateNone;
        } else if (r == n) {
            overlay = kOverlaySolved;
            state = QMXBrowserItem::kSolved;
        } else if (r == 0) {
            overlay = kOverlayNotSolved;
            state = QMXBrowserItem::kNotSolved;
        } else {
            overlay = kOverlayPartlySolved;
            state = QMXBrowserItem::kPartlySolved;
        }
        data->solveState = state;
        // Compares with what was last written to the item, so a poll that brought nothing new for
        // a node does not set its text and overlay again.
        if (overlay == entry.shownOverlay && std::equal(std::begin(entry.counter), std::end(entry.counter), entry.shown))
            continue;  // shows this already
        if (n > 0 && !IsCodeGoal(*data))
            tree->set_item_text(entry.item, CountSuffix(*data, entry, false));
        tree->set_overlay(entry.item, overlay);
        std::copy(std::begin(entry.counter), std::end(entry.counter), entry.shown);
        entry.shownOverlay = overlay;
    }
}

// Null stands for the root. Each level sorts its own children and then goes down into them; an
// exception is caught in the call where it arises, so the calls above it carry on with the next
// siblings.
void QMXSearchDlg::SortGoalTree(qmxui::TreeItem item) {
    qmxui::TreeControl* tree = GetTree();
    if (tree == nullptr)
        return;
    try {
        if (item == nullptr)
            item = tree->root_item();
        QMXBrowserItem* data = DataOf(item);
        if (item == nullptr || !tree->has_children(item) || data == nullptr)
            return;
        switch (data->kind) {
        case QMXBrowserItem::kEmpty:
        // The recursion ends at goals: the code goals and statements below them stay in the order
        // they were inserted.
        case QMXBrowserItem::kTestCase:
            return;
        case QMXBrowserItem::kConfiguration:
            if (m_pConfiguration != nullptr && m_pConfiguration->FLAT_VIEW)
                tree->sort_children(item, CompareBrowserItemsByState);
            else
                tree->sort_children(item, CompareBrowserItemsByKind);
            break;
        case QMXBrowserItem::kContext:
            tree->sort_children(item, CompareBrowserItemsByKind);
            break;
        case QMXBrowserItem::kContextEvent:
        case QMXBrowserItem::kGoalKind:
            tree->sort_children(item, CompareBrowserItemsByState);
            break;
        case QMXBrowserItem::kInstance:
            tree->sort_children(item);
            break;
        default:
            break;
        }
        // The children are fetched only after the sort, so that the walk follows the new order.
        for (qmxui::TreeItem c = tree->first_child(item); c != nullptr; c = tree->next_sibling(c))
            SortGoalTree(c);
    } catch (...) {
        CrashReport();
    }
}

// ---- The user's commands ----

void QMXSearchDlg::ExpandAll() {
    qmxui::TreeControl* tree = GetTree();
    if (tree == nullptr)
        return;
    // Works on the selected branch, or on the whole tree when nothing is selected.
    qmxui::TreeItem item = tree->selected();
    if (item == nullptr)
        item = tree->root_item();
    if (item == nullptr)
        return;
    tree->expand(item, qmxui::Expand::Collapse);
    // Every descendant, deepest first, then the item itself.
    std::vector<qmxui::TreeItem> order;
    // Walks with an explicit stack instead of recursion. Each node is pushed a second time, marked
    // as visited, below its children, so it is listed only after all of them: A with children B
    // and C gives C, B, A.
    std::vector<std::pair<qmxui::TreeItem, bool>> stack{{item, false}};
    while (!stack.empty()) {
        auto [node, visited] = stack.back();
        stack.pop_back();
        if (visited) {
            order.push_back(node);
            continue;
        }
        stack.emplace_back(node, true);
        for (qmxui::TreeItem c = tree->first_child(node); c != nullptr; c = tree->next_sibling(c))
            stack.emplace_back(c, false);
    }
    for (qmxui::TreeItem node : order)
        tree->expand(node, qmxui::Expand::Expand);
}

void QMXSearchDlg::CollapseAll() {
    qmxui::TreeControl* tree = GetTree();
    if (tree == nullptr)
        return;
    qmxui::TreeItem item = tree->selected();
    if (item == nullptr)
        item = tree->root_item();
    else if (!tree->has_children(item))
        item = tree->parent_item(item);
    if (item == nullptr)
        return;
    // The descendants are collapsed as well as the item, so that opening it again shows closed
    // branches.
    std::vector<qmxui::TreeItem> stack{item};
    while (!stack.empty()) {
        qmxui::TreeItem node = stack.back();
        stack.pop_back();
        tree->expand(node, qmxui::Expand::Collapse);
        for (qmxui::TreeItem c = tree->first_child(node); c != nullptr; c = tree->next_sibling(c))
            stack.push_back(c);
    }
}

void QMXSearchDlg::OnContextMenu(qmxui::Point point) {
    qmxui::TreeControl* tree = GetTree();
    // The flag is set by the right-click notification and cleared on either path, so one click
    // opens one menu; a further call without a new click does nothing.
    if (!rightClickPending_ || tree == nullptr) {
        rightClickPending_ = false;
        return;
    }
    rightClickPending_ = false;
    qmxui::Menu menu;
    if (!menu.load(IDR_GOAL_MENU))
        return;
    // The submenu belongs to menu, which must therefore stay alive until the popup has been
    // tracked.
    qmxui::Menu* popup = menu.sub_menu(0);
    if (popup == nullptr)
        return;
    popup->set_text_by_command(ID_EXPAND_ALL, LoadMessage(26204));
    popup->set_text_by_command(ID_COLLAPSE_ALL, LoadMessage(26205));
    const qmxui::TreeItem item = tree->hit_test(point);
    // Selecting the item under the point matters, because ExpandAll and CollapseAll act on the
    // selection.
    tree->select(item);
    // Only expanding is switched off for a leaf; collapsing still makes sense there, since
    // CollapseAll then turns to the parent.
    if (!tree->has_children(item))
        popup->enable_command(ID_EXPAND_ALL, false);
    qmxui::track_popup_menu(*popup, 0, point, this);
}

void QMXSearchDlg::OnDoubleClick(qmxui::ControlNotify& n) {
    // Set before anything can return or throw, so the double click counts as handled in every
    // case, and the expanding and collapsing is left to the toggle below.
    n.result = 1;
    qmxui::TreeControl* tree = GetTree();
    try {
        const qmxui::TreeItem item = tree->selected();
        QMXBrowserItem* data = DataOf(item);
        if (data == nullptr)
            return;
        // The record's own object has priority, then the stored element key, and only a node with
        // neither is toggled. An element key that no longer leads to an element does nothing.
        if (data->object != nullptr) {
            data->object->LocateInRhapsody();
        } else if (!data->elementKey.empty()) {
            if (QMX2RhapsodyInterface* facade = GetProjectFacade())
                if (RPModelElementPtr element = facade->FindElementByKey(data->elementKey))
                    facade->LocateElement(element);
        } else {
            tree->expand(item, qmxui::Expand::Toggle);
        }
    } catch (...) {
        CrashReport();
    }
}

void QMXSearchDlg::on_control_notify(qmxui::ControlNotify& n) {
    // Notifications of other controls go to the base class. Those of the tree stay here, and codes
    // other than the two below are ignored.
    if (n.control_id != IDC_GOAL_TREE) {
        qmxui::Dialog::on_control_notify(n);
        return;
    }
    if (n.code == qmxui::Notification::DblClk) {
        OnDoubleClick(n);
    } else if (n.code == qmxui::Notification::RClick) {
        // Not handled: the tree goes on with the context menu at the cursor.
        rightClickPending_ = true;
        n.result = 0;
        qmxui::TreeControl* tree = GetTree();
        qmxui::Rect row;
        const auto item = static_cast<qmxui::TreeItem>(n.item_new);
        qmxui::Point cursor;
        // The point lies one unit inside the row's top left corner, not at the mouse position, so
        // that the hit test in OnContextMenu finds this same row.
        if (tree != nullptr && tree->item_rect(item, &row))
            cursor = qmxui::Point{row.left + 1, row.top + 1};
        OnContextMenu(cursor);
    }
}
