// The import of a run's results: the engine's result file TestVectors.QMX, its goal files, its
// coverage file and its trace files become the configuration's traces.xml (one "trace" element per
// distinct trace, filled with the messages of the test case), the test cases' statuses, trace ids
// and compare strings, the coverage maps and traceMapping.txt in the working folder.
//
// Engine trace records are lines of "|"-separated fields: kind, sender, receiver, then the call's
// engine (OOVM) name immediately followed by "(", the argument tokens separated by ",", ")" and,
// for a return with a value, "|" and the result token. A party is "Class[n]" (n from 1) or a text
// holding "#" (no object); a value token is "type$value". Only "MC" (call) and "MR" (return)
// records are converted; the others and the closing "END" line are skipped.
//
// The import runs on the run's worker thread. It builds the new traces document on its own and
// only then, under the configuration's lock, swaps it in and changes the test cases' trace fields,
// so the user-interface thread never walks a document that is being replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RPInterfaces.h"

class QMXConfiguration;
class QMXTestCase;
class QMXXmlClass;
class CppRoutine;

// What the import uses of a coverage set of code goals (a condition's outcomes, a switch, an
// operation): one test case stands for all goals of the set.
class CPPCovSetView {
public:
    virtual ~CPPCovSetView() = default;
    // All goals of the set are reached.
    virtual bool IsReached() const = 0;
    virtual QMXTestCase* GetTestCase() const = 0;
    // Whether the goal number belongs to the set's own goals.
    virtual bool OwnsGoal(int goal) const = 0;
    // The set's map goal number (decimal text) -> trace id.
    virtual void MapGoalToTrace(const std::string& goal, const std::string& traceId) = 0;
};

// What the import uses of the run's code-coverage goals.
class CPPCoverageView {
public:
    virtual ~CPPCoverageView() = default;
    // The test case made for that code goal alone, or null when a coverage set stands for it.
    virtual QMXTestCase* GetTestCaseOfGoal(int goal) = 0;
    // The coverage set that holds the goal number, or null.
    virtual CPPCovSetView* GetSetOfGoal(int goal) = 0;
    // The map goal line -> trace id, from the coverage file.
    virtual void MapGoalLineToTrace(const std::string& goalLine, const std::string& traceId) = 0;
};

// What the trace conversion asks the run's interface writer.
class CPPWriteIfaceView {
public:
    virtual ~CPPWriteIfaceView() = default;
    // Objects of a relay class carry calls through ports.
    virtual bool IsRelayClass(const std::string& className) const = 0;
    virtual bool IsEventClass(const std::string& className) const = 0;
    // The required interface selects that object (index from 0) of the class, or all its objects.
    virtual bool IsObservedObject(const std::string& className, int index) const = 0;
    // IsObservedObject, and the operation (by its engine name) is among the selected ones.
    virtual bool IsObservedOperation(const std::string& className, int index,
                                     const std::string& call) const = 0;
    virtual bool IsSelectedGlobalOperation(const std::string& call) const = 0;
};

// Goal text -> its test case, as the generation driver keeps them.
using CPPGoalMap = std::unordered_map<std::string, QMXTestCase*>;
// Element key -> goal-marker code (kept for the driver; the import does not read it).
using CPPCodeLineMap = std::unordered_map<std::string, std::string>;

class CPPTraceTransform {
public:
    // The references are not owned. The code-line map and the goal counter are the generation
    // driver's; the import does not use them.
    CPPTraceTransform(QMXConfiguration* configuration, CPPGoalMap* firstGoalMap,
                      CPPGoalMap* secondGoalMap, CPPCodeLineMap* codeLineMap, int goalCounter,
                      CPPWriteIfaceView* interfaceWriter);
    virtual ~CPPTraceTransform();
    CPPTraceTransform(const CPPTraceTransform&) = delete;
    CPPTraceTransform& operator=(const CPPTraceTransform&) = delete;

    // The import (workingFolder without a trailing separator). True when the result file and the
    // coverage file could be read and traces.xml was saved; false otherwise. Without a result file
    // nothing changes. Without a coverage file the test cases and traces.xml still describe the
    // new run, only the coverage object's goal-line map stays unset. When traces.xml cannot be
    // saved the test cases keep their trace fields of before, the old document stays and the
    // coverage object's maps learn none of the new trace ids.
    bool TransformTraces(CPPCoverageView* coverage, const std::string& workingFolder);

    // The trace file to use for a result record (the first one seen with the same goal list) and
    // the record's compare text (the goal lines joined by "."). A goal file that cannot be read
    // answers traceFile and leaves compareText as it was.
    std::string GetUniqueTrace(const std::string& goalFile, const std::string& traceFile,
                               std::string& compareText);

    // Fills the trace element at the document's cursor (which carries the trace's id) with the
    // messages of the engine trace file. The cursor ends on or below the trace element.
    void ConvertEngineTraces(const std::string& traceFile, QMXXmlClass& document,
                             unsigned traceNumber);

    // The value of one argument (position 1, 2, ...) or of the result (position 0) of a record,
    // with its type and whether it is an object reference; false when the position has none.
    bool GetTraceValue(const std::string& call, const std::string& arguments,
                       const std::string& result, int position, std::string& raw,
                       std::string& display, std::string& type, bool& isReference);

    // The attribute whose set-accessor is the operation, in the element that types the port or,
    // depth first, behind that element's proxy ports; null when none.
    std::shared_ptr<IRPAttribute> FindProxyPortAttribute(const RPModelElementPtr& port,
                                                         const std::string& operationName);

    // Writes one message element ("MC", "ES" or "FS") below the cursor; the cursor stays.
    void WriteTraceMessage(QMXXmlClass& document, const std::string& kind, bool isOutput,
                           const std::string& senderName, bool senderHasNoObject,
                           const std::string& senderIndex, const std::string& receiverName,
                           bool receiverHasNoObject, const std::string& receiverIndex,
                           const std::string& call, const std::string& operation,
                           const std::string& arguments, const std::string& id, std::int64_t time);

    // The last component of the configuration's folder, as trace ids begin ("QMX_Conf2").
    std::string GetFolderName() const;

    // Port resolution of a call between two relay objects of different classes: whether the
    // operation sets a flow attribute of the receiving port's owner (flowSetter) or of the
    // interface behind a proxy port (proxySetter). Virtual so that a run without the modelling
    // tool's ports can answer it otherwise.
    virtual void ResolvePort(const std::string& receiverClass, int receiverIndex,
                             const std::string& receiverText, const std::string& operation,
                             bool& flowSetter, bool& proxySetter);

    // ---- Members ----
    QMXConfiguration* configuration;
    CPPCoverageView* coverage = nullptr;
    CPPGoalMap* firstGoalMap;
    CPPGoalMap* secondGoalMap;
    CPPCodeLineMap* codeLineMap;
    int goalCounter;
    CPPWriteIfaceView* interfaceWriter;
    // Object address -> party text or string text; spans every trace of the import.
    std::unordered_map<std::int32_t, std::string> objectAddresses;
    // Goal list -> the first trace file seen with it; emptied at each import.
    std::unordered_map<std::string, std::string> goalLists;
    int traceCounter = 0;

private:
    struct Pass;
    struct Party;
    struct Record;
    void RunPass(const std::string& traceFile, QMXXmlClass& document, unsigned traceNumber,
                 const std::string& traceId, std::uint32_t traceElement);
    void ConvertCall(Pass& pass, Record& record);
    void ConvertReturn(Pass& pass, Record& record);
    void WriteCall(Pass& pass, const Record& record, bool isOutput);
    void WriteEvent(Pass& pass, const Record& record, std::int32_t address, bool isOutput);
    void WriteFlow(Pass& pass, Record& record, bool flowSetter);
    // The name and index text of a party as the messages show it.
    std::pair<std::string, std::string> NameParty(const std::string& cls, bool indexed,
                                                  int index) const;
    void AddPartyElement(QMXXmlClass& document, const char* element, const std::string& name,
                         bool hasNoObject, const std::string& index);
    const CppRoutine* LookupRoutine(const std::string& call);
    // The raw, display and type texts of one value token with its type token.
    void DecodeValue(std::string_view typeToken, std::string_view valueToken,
                     const class CppEntity* typeEntity, std::string& raw, std::string& display,
                     std::string& type, bool& isReference) const;

    // The per-trace state of the conversion, kept over both passes.
    std::unordered_map<std::string, std::string> interfaceObjects_;
    std::unordered_map<std::string, std::string> accessPaths_;
    bool flowPending_ = false;
    std::string flowSenderName_;
    bool flowSenderIndexed_ = false;
    std::string flowSenderIndex_;
    bool usesAccessPaths_ = false;
    // The routine of the last looked-up call, so a record's positions share one lookup.
    std::string lastCall_;
    const CppRoutine* lastRoutine_ = nullptr;
};
