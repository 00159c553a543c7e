// Trace handles: making them from test cases, merging them by id, the reductions the exports use,
// their names, and the choice of one test case per goal of a component.
#include "QMXTrace.h"

#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXTraceMessages.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>

const std::vector<std::string>& QMXTrace::GetMessages() {
    if (!messages) {
        QMXConfiguration* configuration = owner ? owner->GetConfiguration() : nullptr;
        std::unique_lock<std::recursive_mutex> lock;
        if (configuration)
            lock = configuration->LockTraces();
        messages = std::make_unique<std::vector<std::string>>(
            TraceMessageList(configuration ? configuration->tracesDocument.get() : nullptr, id));
    }
    return *messages;
}

std::string NormalizeIdList(const QMXTrace* trace) {
    if (trace->goalList.empty())
        return {};
    std::vector<std::string> items;
    std::string rest = trace->goalList;
    do {
        items.push_back(SplitAtFirst(rest, "|"));
    } while (!rest.empty());
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += '|';
        out += items[i];
    }
    return out;
}

bool IsMessageListPrefix(const std::vector<std::string>& first,
                         const std::vector<std::string>& second) {
    return second.size() <= first.size() && std::equal(second.begin(), second.end(), first.begin());
}

std::string GoalLabel(const QMXTestCase* testCase) {
    if (testCase->TYPE != "Operation")
        return testCase->TYPE + " " + testCase->BROWSER_NAME;
    std::string rest = testCase->BROWSER_NAME_IN;
    const std::string first = SplitAtFirst(rest, " ");
    SplitAtFirst(rest, " ");
    return "Operation " + rest + "." + first;
}

std::string GoalKey(const QMXTestCase* testCase) {
    if (testCase->TYPE == "Operation")
        return testCase->COVERED_ENTITY_KEY;
    if (testCase->TYPE == "Code")
        return testCase->CONTEXT_BROWSER_NAME + testCase->KEY;
    return testCase->KEY;
}

namespace {

void AppendHandles(QMXTestCase* testCase, std::vector<QMXTrace*>& list) {
    std::string ids, compareStrings;
    {
        std::unique_lock<std::recursive_mutex> lock;
        if (QMXConfiguration* configuration = testCase->GetConfiguration())
            lock = configuration->LockTraces();
        ids = testCase->TRACE_IDS;
        compareStrings = testCase->TRACE_COMPARE_STRINGS;
    }
    const std::string label = GoalLabel(testCase);
    for (std::string id = SplitAtFirst(ids, "|"); !id.empty(); id = SplitAtFirst(ids, "|")) {
        auto* trace = new QMXTrace(testCase, id);
        trace->compareString = SplitAtFirst(compareStrings, "||");
        trace->goalList = label;
        list.push_back(trace);
    }
}

// Joins the goals of the folded handle to the kept one's and deletes the folded one.
void Fold(QMXTrace* kept, QMXTrace* folded) {
    kept->goalList = NormalizeIdList(kept) + "|" + NormalizeIdList(folded);
    delete folded;
}

std::size_t Bars(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '|'));
}

}  // namespace

void QMXMain::GetTracesOfConfiguration(QMXConfiguration* configuration, std::vector<QMXTrace*>& list) {
    if (!configuration)
        return;
    std::vector<QMXTestCase*> testCases;
    GetTestCases(configuration, testCases);
    for (QMXTestCase* testCase : testCases)
        AppendHandles(testCase, list);
    MergeTraces(list);
}

void QMXMain::GetTracesOfTestCase(QMXTestCase* testCase, std::vector<QMXTrace*>& list) {
    if (!testCase)
        return;
    AppendHandles(testCase, list);
    MergeTraces(list);
}

void QMXMain::GetTracesOfComponent(QMXAbstractComponent* component, std::vector<QMXTrace*>& list) {
    if (!component)
        return;
    std::vector<QMXConfiguration*> configurations;
    component->GetConfigurations(configurations);
    for (QMXConfiguration* configuration : configurations) {
        std::vector<QMXTrace*> own;
        GetTracesOfConfiguration(configuration, own);
        list.insert(list.end(), own.begin(), own.end());
    }
}

void QMXMain::MergeTraces(std::vector<QMXTrace*>& list) {
    std::vector<QMXTrace*> kept;
    std::unordered_map<std::string, QMXTrace*> byId;
    for (QMXTrace* trace : list) {
        std::string goals = NormalizeIdList(trace);
        goals.erase(std::remove(goals.begin(), goals.end(), '\n'), goals.end());
        trace->goalList = std::move(goals);
        if (trace->id.empty()) {
            delete trace;
            continue;
        }
        auto [it, fresh] = byId.emplace(trace->id, trace);
        if (fresh) {
            kept.push_back(trace);
            continue;
        }
        it->second->goalList = NormalizeIdList(it->second) + "|" + trace->goalList;
        delete trace;
    }
    list = std::move(kept);
}

std::string QMXMain::GetTestCaseNameForTrace(const QMXTrace* trace) {
    const std::size_t at = trace->id.find("trace");
    return "QMX_TestCase." + (at == std::string::npos ? std::string() : trace->id.substr(at + 5));
}

namespace {

std::string ExportPackage(const QMXTrace* trace) {
    QMXConfiguration* configuration = trace->owner ? trace->owner->GetConfiguration() : nullptr;
    return configuration ? configuration->GetSDExportPackage() : std::string();
}

}  // namespace

std::string QMXMain::GetQualifiedTestCaseName(const QMXTrace* trace) {
    return ExportPackage(trace) + "::" + GetTestCaseNameForTrace(trace);
}

std::string QMXMain::GetTraceLine(const QMXTrace* trace) {
    const std::string package = ExportPackage(trace);
    const std::string name = GetTestCaseNameForTrace(trace);
    std::string folder = package;
    ReplaceAll(folder, "::", "\\");
    std::string words = name;
    std::replace(words.begin(), words.end(), '.', ' ');
    return folder + "|" + words + "|" + (trace->owner ? trace->owner->NAME : std::string()) + "|" +
           package + "::" + name;
}

std::string QMXMain::GetTraceListText(const std::vector<QMXTrace*>& list) {
    std::string text;
    for (const QMXTrace* trace : list)
        text += GetTraceLine(trace) + "\n";
    return text;
}

QMXTrace* QMXMain::FindLongestTrace(const std::vector<QMXTrace*>& list) {
    QMXTrace* longest = nullptr;
    std::size_t most = 0;
    for (QMXTrace* trace : list) {
        const std::size_t bars = Bars(trace->compareString);
        if (bars > most) {
            most = bars;
            longest = trace;
        }
    }
    return longest;
}

namespace {

// The compare strings of a trace list, indexed by length and a polynomial hash, so that the
// traces whose compare string begins a text are found in one pass over the text: its prefix
// hashes are made as it is read, and only the lengths that some compare string has are looked up
// (a hit is confirmed by comparing the texts).
class CompareStringIndex {
public:
    explicit CompareStringIndex(const std::vector<QMXTrace*>& list) : list_(list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string& text = list[i]->compareString;
            if (text.empty())
                continue;
            std::uint64_t h = 0;
            for (unsigned char c : text)
                h = h * kBase + c;
            buckets_[Key(text.size(), h)].push_back(i);
            lengths_.push_back(text.size());
        }
        std::sort(lengths_.begin(), lengths_.end());
        lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
    }
    // Appends (and takes out of the index) the traces not yet gone whose compare string begins
    // the text.
    void TakePrefixesOf(const std::string& text, const std::vector<bool>& gone,
                        std::vector<std::size_t>& out) {
        std::uint64_t h = 0;
        auto next = lengths_.begin();
        for (std::size_t n = 0; n < text.size() && next != lengths_.end(); ++n) {
            h = h * kBase + static_cast<unsigned char>(text[n]);
            if (n + 1 != *next)
                continue;
            ++next;
            auto bucket = buckets_.find(Key(n + 1, h));
            if (bucket == buckets_.end())
                continue;
            std::vector<std::size_t>& indices = bucket->second;
            std::size_t kept = 0;
            for (std::size_t i : indices) {
                if (gone[i])
                    continue;
                if (list_[i]->compareString.compare(0, std::string::npos, text, 0, n + 1) == 0)
                    out.push_back(i);
                else
                    indices[kept++] = i;  // a hash collision: another text
            }
            indices.resize(kept);
        }
    }

private:
    static constexpr std::uint64_t kBase = 1099511628211ull;
    static std::uint64_t Key(std::size_t length, std::uint64_t h) {
        return h ^ (static_cast<std::uint64_t>(length) * 0x9e3779b97f4a7c15ull);
    }
    const std::vector<QMXTrace*>& list_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> buckets_;
    std::vector<std::size_t> lengths_;
};

// Adds the goals of a text to the sorted, distinct items (an empty text is one empty item: the
// kept trace's empty list becomes an empty first item when a fold joins to it).
void AddGoalItems(const std::string& goals, std::set<std::string>& items) {
    std::string rest = goals;
    do {
        items.insert(SplitAtFirst(rest, "|"));
    } while (!rest.empty());
}

}  // namespace

// The traces are taken longest first (most "|" in the compare string, the first of equals); each
// takes in every remaining trace whose compare string is a textual prefix of its own ("A|B" begins
// "A|BC" too), in list order. Folding one trace after the other joins the normalised goals of the
// kept one with those of the folded one; after several folds that is the sorted union of the kept
// and all but the last folded goals, then the last folded one's normalised goals, which is built
// here at once.
void QMXMain::ReduceTracesByCompareString(std::vector<QMXTrace*>& list) {
    std::vector<std::pair<std::size_t, std::size_t>> longestFirst;  // (bars, index)
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::size_t bars = Bars(list[i]->compareString); bars > 0)
            longestFirst.emplace_back(bars, i);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    CompareStringIndex prefixes(list);
    std::vector<bool> gone(list.size(), false);
    std::vector<QMXTrace*> result;
    std::vector<std::size_t> folded;
    for (const auto& [bars, index] : longestFirst) {
        if (gone[index])
            continue;
        gone[index] = true;
        QMXTrace* found = list[index];
        result.push_back(found);
        folded.clear();
        prefixes.TakePrefixesOf(found->compareString, gone, folded);
        folded.erase(std::remove(folded.begin(), folded.end(), index), folded.end());
        if (folded.empty())
            continue;
        std::sort(folded.begin(), folded.end());
        std::set<std::string> items;
        AddGoalItems(found->goalList, items);
        // An empty goal list of a folded trace adds nothing (its normalised form is empty and
        // the empty piece after the last "|" is no item).
        for (std::size_t k = 0; k + 1 < folded.size(); ++k)
            if (!list[folded[k]]->goalList.empty())
                AddGoalItems(list[folded[k]]->goalList, items);
        std::string goals;
        for (auto item = items.begin(); item != items.end(); ++item)
            goals += (item == items.begin() ? "" : "|") + *item;
        found->goalList = goals + "|" + NormalizeIdList(list[folded.back()]);
        for (std::size_t k : folded) {
            gone[k] = true;
            delete list[k];
        }
    }
    std::vector<QMXTrace*> kept;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!gone[i])
            kept.push_back(list[i]);
    kept.insert(kept.end(), result.begin(), result.end());
    list = std::move(kept);
}

std::string QMXMain::FindLongestMessageList(const std::map<std::string, std::vector<std::string>>& lists) {
    std::string key;
    std::size_t most = 0;
    bool any = false;
    for (const auto& [name, messages] : lists) {
        if (!any || messages.size() > most) {
            key = name;
            most = messages.size();
            any = true;
        }
    }
    return key;
}

void QMXMain::KeepCoveredTraces(std::vector<QMXTrace*>& list) {
    std::vector<QMXTrace*> kept;
    for (QMXTrace* trace : list) {
        QMXAbstractComponent* component = trace->owner ? trace->owner->GetComponent() : nullptr;
        if (component && component->IsNotCoveredByModelCoverageResult(trace))
            kept.push_back(trace);
        else
            delete trace;
    }
    list = std::move(kept);
}

void QMXMain::ReduceTracesByMessages(std::vector<QMXTrace*>& list) {
    std::vector<QMXTrace*> remaining;
    for (QMXTrace* trace : list) {
        if (trace->id.empty() || trace->GetMessages().empty())
            delete trace;
        else
            remaining.push_back(trace);
    }
    std::vector<QMXTrace*> result;
    while (!remaining.empty()) {
        std::map<std::string, std::vector<std::string>> byId;
        for (QMXTrace* trace : remaining)
            byId.emplace(trace->id, trace->GetMessages());
        const std::string id = FindLongestMessageList(byId);
        auto at = std::find_if(remaining.begin(), remaining.end(),
                               [&id](const QMXTrace* t) { return t->id == id; });
        QMXTrace* found = *at;
        remaining.erase(at);
        result.push_back(found);
        std::vector<QMXTrace*> rest;
        for (QMXTrace* trace : remaining) {
            if (IsMessageListPrefix(found->GetMessages(), trace->GetMessages()))
                Fold(found, trace);
            else
                rest.push_back(trace);
        }
        remaining = std::move(rest);
    }
    list = std::move(result);
}

void QMXMain::GetComponentTestCases(QMXAbstractComponent* component, std::vector<QMXTestCase*>& list) {
    if (!component)
        return;
    // Goal key -> position of its test case in the list (the first one when the list held several).
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < list.size(); ++i)
        at.emplace(GoalKey(list[i]), i);
    std::vector<QMXConfiguration*> configurations;
    component->GetConfigurations(configurations);
    for (QMXConfiguration* configuration : configurations) {
        std::vector<QMXTestCase*> testCases;
        GetTestCases(configuration, testCases);
        for (QMXTestCase* testCase : testCases) {
            auto [it, fresh] = at.emplace(GoalKey(testCase), list.size());
            if (fresh) {
                list.push_back(testCase);
                continue;
            }
            QMXTestCase*& found = list[it->second];
            if ((found->STATUS != "solved" && testCase->STATUS == "solved") ||
                (found->STATUS == "notsolved" && testCase->STATUS == "partsolved"))
                found = testCase;
        }
    }
}
