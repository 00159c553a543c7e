// A handle of one trace of a configuration's traces document, made for the exports: the test case
// that named it, its id, the labels of the goals it reaches ("|"-separated) and its compare string.
// Its message list is read from the traces document at the first request and kept. The caller
// that gets a handle owns it; handles are never stored in the project and must go before their
// owner test case.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QMXTestCase;

class QMXTrace {
public:
    QMXTrace(QMXTestCase* owner, std::string id) : owner(owner), id(std::move(id)) {}
    virtual ~QMXTrace() = default;
    QMXTrace(const QMXTrace&) = delete;
    QMXTrace& operator=(const QMXTrace&) = delete;

    // The trace's message records (TraceMessageList of the owner configuration's traces
    // document), read once; empty without a document or such a trace.
    const std::vector<std::string>& GetMessages();

    QMXTestCase* owner;
    std::unique_ptr<std::vector<std::string>> messages;
    std::string id;
    std::string goalList;
    std::string compareString;
};

// The handle's goal list cut at "|", sorted by byte comparison, duplicates removed, joined with
// "|"; "" for an empty goal list.
std::string NormalizeIdList(const QMXTrace* trace);

// True when the second list is not longer than the first and equals its beginning.
bool IsMessageListPrefix(const std::vector<std::string>& first, const std::vector<std::string>& second);

// The label of the test case's goal as the trace handles list it: TYPE and BROWSER_NAME, or for an
// operation "Operation " + the third word on of BROWSER_NAME_IN + "." + its first word.
std::string GoalLabel(const QMXTestCase* testCase);

// The key under which a component lists one test case per goal: COVERED_ENTITY_KEY for an
// operation, CONTEXT_BROWSER_NAME + KEY for code, KEY otherwise.
std::string GoalKey(const QMXTestCase* testCase);
