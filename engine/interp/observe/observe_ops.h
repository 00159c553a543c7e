/* The observe floor's operations on the machine state: the observation of the model's interface
 * for trace steps (interface_observation.cpp) and the value printers (value_printing.cpp).
 *
 * ObserveOps adds them to the machine state (OOVMInterpreter, machine_state.h), whose static
 * members (the observation tables, the trace steps) their definitions use; like it, it is never
 * instantiated. The helpers that the two share are trace_observation.h's.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "known_values.h"
#include "machine_state.h"

class ObserveOps : public OOVMInterpreter {
public:
    ObserveOps() = delete;

    /* ---- Observation tables and options ---- */
    // Trace mode: 1 also observes events sent through genFunction and time-outs.
    static inline std::int32_t& traceType = sarnol_options.traceType;
    // Value texts carry their type name and "$" while this is 1.
    static inline std::int32_t& traceTypeInfo = sarnol_options.traceTypeInfo;
    // The provided and the required interface description files; an empty name is no file.
    static inline OptionText& inputFile = sarnol_options.inputFile;
    static inline OptionText& outputFile = sarnol_options.outputFile;
    // The observation tables, rebuilt by SetUpInterfaceObservation. Per class index: the class's
    // observed operations, the event classes it receives, and its observed object numbers (1-based
    // instance numbers, -1 for every object; shared with the interface description).
    using FunctionSet = std::unordered_set<const OOVMSourceFunction*>;
    static inline FunctionSet interfaceFunctions;
    static inline std::map<std::int32_t, FunctionSet> providedFunctions;
    static inline std::map<std::int32_t, FunctionSet> requiredFunctions;
    static inline std::map<std::int32_t, std::set<std::int32_t>> providedEventClasses;
    static inline std::map<std::int32_t, std::set<std::int32_t>> requiredEventClasses;
    static inline std::map<std::int32_t, std::shared_ptr<const std::set<std::int32_t>>> providedObjects;
    static inline std::map<std::int32_t, std::shared_ptr<const std::set<std::int32_t>>> requiredObjects;
    static inline FunctionSet staticInterfaceFunctions;
    static inline FunctionSet eventFunctions;
    static inline const OOVMSourceFunction* genFunction = nullptr;
    static inline std::int32_t timeoutClass = 0;
    // Process-clock ticks of FormatTraceStep: call texts ("line cutting time 1"), tails ("line
    // cutting time 3"), and call texts minus tails concretised ("line cutting time 4").
    static inline std::int64_t lineCuttingTicks1 = 0;
    static inline std::int64_t lineCuttingTicks3 = 0;
    static inline std::int64_t lineCuttingCount4 = 0;

    /* ---- Interface observation and trace steps (interface_observation.cpp) ---- */

    // Rebuilds the observation tables from the loaded program and the interface files and
    // installs the call observer of the call and return instructions.
    static void SetUpInterfaceObservation();
    // The trace step text of an observed call (kind 1) or return (kind 2) of the record; empty
    // for a return of genFunction and for any other kind.
    static std::string FormatInterfaceStep(std::int32_t callerClass, std::int32_t callerInstance,
                                           std::int32_t calleeClass, std::int32_t calleeInstance,
                                           const CallRecord& record, std::int32_t kind);

    /* ---- Value printers (value_printing.cpp) ---- */

    // The call text "Class::name(arg,...)" of a recorded call; for genFunction the remembered
    // text of the event object it sends.
    static std::string CallToText(const CallRecord& record);
    // The value on top of the operand stack by the function's result type.
    static std::string ReturnValueText(const OOVMSourceFunction& function);
    // The qualified name of a function: its signature between the first and the second "||".
    static std::string FunctionNameText(const OOVMSourceFunction& function);
    // "Class[n]".
    static std::string InstanceText(std::int32_t classIndex, std::int32_t instance);
    // The trace line of a step text, its symbolic values replaced by the known values.
    static std::string FormatTraceStep(std::string line, const KnownValueMap& values);
    // The path condition's text, empty when there is none.
    static std::string PathConditionText();
    // Address -> expression text of every symbolic memory word.
    static std::map<std::int32_t, std::string> SymbolicWordsMap();
    // The path of stored state s back to the initial state: for s and each ancestor that has a
    // parent, ", (T: thread ,PC: step ,NEWOBJS: class,address||...) ". Empty when s names no
    // state. A destruction's class index is negative, as stored.
    static std::string StatePathText(std::int32_t state);
};

// Writes each text of the list as a line to the file (replacing it); a file that cannot be
// created is skipped.
void WriteStringList(const std::string& fileName, const std::vector<std::string>& list);
bool StringListContains(const std::vector<std::string>& list, const std::string& text);
