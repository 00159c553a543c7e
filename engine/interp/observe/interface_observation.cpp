// Interface observation: the tables of observed functions, events and objects built from the
// interface description files, the call observer that records the trace steps of observed calls
// and returns, and the texts of those steps.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "OOVMSourceInfo.h"
#include "env_interface.h"
#include "handler_hooks.h"
#include "machine_state.h"
#include "observe_ops.h"
#include "sarnol_values.h"
#include "trace_observation.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;
namespace to = trace_observation;

using FunctionsByName = std::unordered_map<std::string, std::vector<const OOVMSourceFunction*>>;

bool in_memory(std::int64_t a) { return a >= 1 && a < I::memorySize; }

std::int32_t word_at(std::int64_t a) { return in_memory(a) ? I::memory[a] : 0; }

// Every function of the program under its qualified name.
FunctionsByName functions_by_name() {
    FunctionsByName byName;
    for (const auto& [key, fn] : S::Functions()) {
        if (fn != nullptr) byName[ObserveOps::FunctionNameText(*fn)].push_back(fn.get());
    }
    return byName;
}

void enter_named(const FunctionsByName& byName, const std::string& name, ObserveOps::FunctionSet& into) {
    const auto it = byName.find(name);
    if (it == byName.end()) return;
    for (const OOVMSourceFunction* fn : it->second) {
        into.insert(fn);
        ObserveOps::interfaceFunctions.insert(fn);
    }
}

// Every function that takes an object (constructors, destructors, member and virtual functions)
// of the class named so.
void enter_event_class(const std::string& name) {
    OOVMSourceClass* cls = S::FindClass(name);
    if (cls == nullptr) return;
    const auto maps = cls->FunctionMaps();
    for (std::size_t k = 0; k < 8; ++k) {
        for (const auto& [key, fn] : *maps[k]) {
            if (fn == nullptr) continue;
            ObserveOps::eventFunctions.insert(fn);
            ObserveOps::interfaceFunctions.insert(fn);
        }
    }
}

// The tables of one interface file: per class its operations (also as implemented in its base
// classes) and event classes, and its object numbers.
void enter_interface(const InterfaceDescription& d, const FunctionsByName& byName,
                     std::map<std::int32_t, ObserveOps::FunctionSet>& functions,
                     std::map<std::int32_t, std::set<std::int32_t>>& eventClasses,
                     std::map<std::int32_t, std::shared_ptr<const std::set<std::int32_t>>>& objects) {
    for (const auto& [className, entries] : d.classEntries) {
        const std::int32_t c = S::GetClassIndex(className);
        ObserveOps::FunctionSet& set = functions[c];
        std::set<std::string> bases{className};
        if (c != 0) {
            if (const OOVMSourceClass* cls = S::FindClass(className)) S::CollectBaseClasses(*cls, bases);
        }
        for (const InterfaceEntry& entry : *entries) {
            if (entry.kind == 2) {
                for (const std::string& base : bases) enter_named(byName, base + "::" + entry.name, set);
            } else if (entry.kind == 1) {
                if (eventClasses.find(c) == eventClasses.end()) {
                    eventClasses[c];
                    if (ObserveOps::genFunction != nullptr) set.insert(ObserveOps::genFunction);
                }
                eventClasses[c].insert(S::GetClassIndex(entry.name));
                enter_event_class(entry.name);
            }
        }
    }
    for (const auto& [className, numbers] : d.classObjects) objects[S::GetClassIndex(className)] = numbers;
}

bool holds(const std::map<std::int32_t, ObserveOps::FunctionSet>& functions, std::int32_t c, const OOVMSourceFunction* fn) {
    const auto it = functions.find(c);
    return it != functions.end() && it->second.count(fn) != 0;
}

bool receives(const std::map<std::int32_t, std::set<std::int32_t>>& events, std::int32_t c, std::int32_t eventClass) {
    const auto it = events.find(c);
    return it != events.end() && it->second.count(eventClass) != 0;
}

// The object filter: the instance takes part when a set of its class lists it or -1, or when
// neither interface lists objects of the class.
bool takes_part(std::int32_t c, std::int32_t instance) {
    const auto accepts = [&](const std::map<std::int32_t, std::shared_ptr<const std::set<std::int32_t>>>& m) {
        const auto it = m.find(c);
        return it != m.end() && it->second != nullptr && (it->second->count(-1) != 0 || it->second->count(instance) != 0);
    };
    if (accepts(ObserveOps::providedObjects) || accepts(ObserveOps::requiredObjects)) return true;
    return ObserveOps::providedObjects.find(c) == ObserveOps::providedObjects.end() && ObserveOps::requiredObjects.find(c) == ObserveOps::requiredObjects.end();
}

const OOVMSourceFunction* caller_function(const CallRecord& record) {
    return S::FunctionAtPc(word_at(record.frame[to::kReturnPcWord]));
}

// A side of a step: the instance of a member function, else the function's name.
std::string side_text(const OOVMSourceFunction* fn, std::int32_t classIndex, std::int32_t instance) {
    if (fn == nullptr) return std::string();
    if (fn->memberFlag != 0) return ObserveOps::InstanceText(classIndex, instance);
    return ObserveOps::FunctionNameText(*fn);
}

// The delay of a time-out: the delay word of the timeout object that the gen call sends (its
// second frame word; the first is the receiver).
std::string delay_text(const CallRecord& record) {
    if (record.localAddresses.size() < 2) return "0";
    const std::int32_t timeout = to::CompleteObject(word_at(record.localAddresses[1]));
    const std::int64_t a = static_cast<std::int64_t>(timeout) + to::kTimeoutDelayWord;
    if (timeout == 0 || !in_memory(a)) return "0";
    if (const SmiExpr* e = I::flags[a]) {
        char* text = smi_expr_to_string(e);
        std::string out = text != nullptr ? text : "";
        std::free(text);
        return out;
    }
    return std::to_string(I::memory[a]);
}

// Emits the call step of an observed call; with `keep` the record remembers that it did and the
// four numbers, so that its return is observed too.
void emit_call(CallRecord& record, std::int32_t calleeClass, std::int32_t calleeInstance, bool keep) {
    std::int32_t callerClass = -1;
    std::int32_t callerInstance = 0;
    const OOVMSourceFunction* caller = caller_function(record);
    if (caller != nullptr && caller->memberFlag != 0) {
        // The caller's object is the first word of its frame, at the saved fp.
        const std::int32_t object = to::CompleteObject(word_at(word_at(record.frame[to::kSavedFpWord])));
        callerClass = word_at(object);
        callerInstance = to::InstanceNumber(callerClass, object);
    }
    std::string text = ObserveOps::FormatInterfaceStep(callerClass, callerInstance, calleeClass, calleeInstance, record, 1);
    I::traceSteps.push_back(text);
    record.text = std::move(text);
    if (!keep) return;
    record.frame[to::kStepEmitted] = 1;
    record.frame[to::kCallerClass] = callerClass;
    record.frame[to::kCallerInstance] = callerInstance;
    record.frame[to::kCalleeClass] = calleeClass;
    record.frame[to::kCalleeInstance] = calleeInstance;
}

}  // namespace

namespace trace_observation {

std::int32_t InstanceNumber(std::int32_t classIndex, std::int32_t object) {
    if (object == 0 || classIndex <= 0 || static_cast<std::size_t>(classIndex) >= I::classInstances.size()) return 0;
    const std::int32_t* list = I::classInstances[static_cast<std::size_t>(classIndex)].get();
    if (list == nullptr) return 0;
    const std::int32_t n = std::min(list[0], kClassListWords - 1);
    for (std::int32_t j = 1; j <= n; ++j) {
        if (list[j] == object) return j;
    }
    return 0;
}

void ObserveCall(CallRecord& record, bool virtualCall, std::int32_t object) {
    const OOVMSourceFunction* callee = record.function;
    if (callee == nullptr || ObserveOps::interfaceFunctions.count(callee) == 0) return;
    const bool member = callee->memberFlag != 0;
    std::int32_t calleeClass = -1;
    std::int32_t calleeInstance = 0;
    std::int32_t complete = 0;
    if (member) {
        // A member call whose object is no valid object cannot be attributed to an instance.
        complete = CompleteObject(object);
        if (complete == 0) return;
        calleeClass = word_at(complete);
        calleeInstance = InstanceNumber(calleeClass, complete);
    }
    if (!virtualCall) {
        if (member && ObserveOps::eventFunctions.count(callee) != 0) I::objectTexts[complete] = ObserveOps::CallToText(record);
        const bool observed = (member && (holds(ObserveOps::providedFunctions, calleeClass, callee) ||
                                          holds(ObserveOps::requiredFunctions, calleeClass, callee))) ||
                              ObserveOps::staticInterfaceFunctions.count(callee) != 0;
        if (observed && takes_part(calleeClass, calleeInstance)) emit_call(record, calleeClass, calleeInstance, true);
        return;
    }
    std::int32_t eventClass = 0;
    if (callee == ObserveOps::genFunction && record.localAddresses.size() >= 2) {
        eventClass = word_at(CompleteObject(word_at(record.localAddresses[1])));
    }
    const bool timeout = callee == ObserveOps::genFunction && ObserveOps::timeoutClass != 0 && eventClass == ObserveOps::timeoutClass;
    if (!timeout) {
        if (!holds(ObserveOps::providedFunctions, calleeClass, callee) && !holds(ObserveOps::requiredFunctions, calleeClass, callee)) return;
        if (callee == ObserveOps::genFunction && !receives(ObserveOps::providedEventClasses, calleeClass, eventClass) &&
            !receives(ObserveOps::requiredEventClasses, calleeClass, eventClass)) {
            return;
        }
    }
    if (calleeInstance == 0) return;
    // A time-out is always observed, and its return never is.
    if (timeout) {
        emit_call(record, calleeClass, calleeInstance, false);
    } else if (takes_part(calleeClass, calleeInstance)) {
        emit_call(record, calleeClass, calleeInstance, true);
    }
}

void ObserveReturn(CallRecord& record) {
    if (record.frame[kStepEmitted] == 0) return;
    std::string text = ObserveOps::FormatInterfaceStep(record.frame[kCallerClass], record.frame[kCallerInstance],
                                              record.frame[kCalleeClass], record.frame[kCalleeInstance], record, 2);
    if (!text.empty()) I::traceSteps.push_back(std::move(text));
}

}  // namespace trace_observation

void ObserveOps::SetUpInterfaceObservation() {
    providedFunctions.clear();
    requiredFunctions.clear();
    providedEventClasses.clear();
    requiredEventClasses.clear();
    providedObjects.clear();
    requiredObjects.clear();
    staticInterfaceFunctions.clear();
    interfaceFunctions.clear();
    objectTexts.clear();
    eventFunctions.clear();
    genFunction = nullptr;
    timeoutClass = 0;

    if (traceType == sarnol::kTraceCallsEventsAndTimeouts) {
        genFunction = S::FindFunction(trace_observation::kGenFunction);
        if (genFunction != nullptr) interfaceFunctions.insert(genFunction);
        if (const OOVMSourceFunction* ctor = S::FindFunction(trace_observation::kTimeoutConstructor)) {
            interfaceFunctions.insert(ctor);
            eventFunctions.insert(ctor);
        }
        timeoutClass = S::GetClassIndex("OMTimeout");
    }

    const FunctionsByName byName = functions_by_name();
    InterfaceDescription provided;
    if (!inputFile.empty()) env_read_interface_file(inputFile, provided);
    enter_interface(provided, byName, providedFunctions, providedEventClasses, providedObjects);
    if (!outputFile.empty()) {
        InterfaceDescription required;
        env_read_interface_file(outputFile, required);
        enter_interface(required, byName, requiredFunctions, requiredEventClasses, requiredObjects);
        // A static operation names a function by its whole name, or by the signature that a
        // compiled global function carries between "#" marks ("f#\";;f\".\"int\"#"), the way the
        // interface writer lists the framework's functions.
        FunctionsByName bySignature;
        for (const auto& [name, functions] : byName) {
            const std::size_t open = name.find('#');
            const std::size_t close = name.rfind('#');
            if (open == std::string::npos || close <= open + 1) continue;
            auto& into = bySignature[name.substr(open + 1, close - open - 1)];
            into.insert(into.end(), functions.begin(), functions.end());
        }
        for (const InterfaceEntry& entry : required.staticEntries) {
            if (entry.kind != 2) continue;
            enter_named(byName, entry.name, staticInterfaceFunctions);
            enter_named(bySignature, entry.name, staticInterfaceFunctions);
        }
    }
    call_observer.called = &trace_observation::ObserveCall;
    call_observer.returned = &trace_observation::ObserveReturn;
}

std::string ObserveOps::FormatInterfaceStep(std::int32_t callerClass, std::int32_t callerInstance,
                                                 std::int32_t calleeClass, std::int32_t calleeInstance,
                                                 const CallRecord& record, std::int32_t kind) {
    const OOVMSourceFunction* callee = record.function;
    if (callee == nullptr) return std::string();
    if (kind == 2) {
        if (callee == genFunction) return std::string();
        std::string text = "MR|" + text_after_first_field(record.text);
        if (callee->returnTypeName != "OOVOID") text += "|" + ReturnValueText(*callee);
        return text;
    }
    if (kind != 1) return std::string();
    const std::string caller = side_text(caller_function(record), callerClass, callerInstance);
    const std::string receiver = side_text(callee, calleeClass, calleeInstance);
    const std::string call = CallToText(record);
    if (callee != genFunction) return "MC|" + caller + "|" + receiver + "|" + call;
    if (call.find("OMTimeout") != std::string::npos) {
        return "TP|" + delay_text(record) + "\nTO|" + caller + "|" + receiver + "|" + call;
    }
    return "ES|" + caller + "|" + receiver + "|" + call;
}
