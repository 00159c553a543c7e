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
    std::string ids = testCase->TRACE_IDS;
    std::string compareStrings = testCase->TRACE_COMPARE_STRINGS;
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

void QMXMain::ReduceTracesByCompareString(std::vector<QMXTrace*>& list) {
    std::vector<QMXTrace*> result;
    while (QMXTrace* found = FindLongestTrace(list)) {
        list.erase(std::find(list.begin(), list.end(), found));
        result.push_back(found);
        // The prefix test is textual: "A|B" begins "A|BC" too. A trace without a compare string
        // tells nothing about what it reaches and is kept on its own.
        std::vector<QMXTrace*> remaining;
        for (QMXTrace* trace : list) {
            if (!trace->compareString.empty() &&
                found->compareString.compare(0, trace->compareString.size(), trace->compareString) == 0)
                Fold(found, trace);
            else
                remaining.push_back(trace);
        }
        list = std::move(remaining);
    }
    list.insert(list.end(), result.begin(), result.end());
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
