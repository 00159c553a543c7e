// The interface files of a run: ProvidedInterface.QMX (the objects the environment may stimulate
// and through which operations) and RequiredInterface.QMX (the objects, calls, events and
// framework functions that are observed), built from the configuration's interface selections and
// its C++ source model.
//
// The pipeline collects the provided interface, then the required one, writes both files and keeps
// the writer: after the run the trace import asks it (through CPPWriteIfaceView, on the run's
// worker thread) which objects, calls, events and global functions are observed. The writer is
// filled completely before the import starts, so the sets are only read then.
//
// File format: one item a line ending in "\n", blocks "CLASSBEGIN" name entries "OBJECTSBEGIN"
// objects "OBJECTSEND" "CLASSEND", static blocks "STATICBEGIN" entries "STATICEND", entries
// "OPBEGIN" name "OPEND", and a last line "END". Object lines are "ALL" or object numbers counted
// from 1. The byte 0xA7 stands for the blank after "const" in the fixed framework entries.
#pragma once

#include "CPPTraceTransform.h"

#include <map>
#include <string>
#include <unordered_set>

class CppClass;
class QMXConfiguration;

class CPPWriteIface : public CPPWriteIfaceView {
public:
    CPPWriteIface() = default;
    ~CPPWriteIface() override = default;
    CPPWriteIface(const CPPWriteIface&) = delete;
    CPPWriteIface& operator=(const CPPWriteIface&) = delete;

    // Appends the provided (flag true) or required interface of the configuration to the texts and
    // fills the sets. The static blocks and event classes of both calls go to the required text;
    // only the class blocks follow the flag.
    void CollectInterface(QMXConfiguration* configuration, bool provided);
    // Writes ProvidedInterface.QMX, then RequiredInterface.QMX, into the working folder; false as
    // soon as one cannot be opened (the required file is not attempted after the provided one).
    bool WriteInterfaceFiles();

    // ---- Selectors ----
    bool IsEventClass(const std::string& name) const override;
    // The required interface selects that object (number from 0, as selected) or all objects.
    bool IsObservedObject(const std::string& className, const std::string& object) const;
    bool IsObservedOperation(const std::string& className, const std::string& object,
                             const std::string& operation) const;
    bool IsObservedGlobalFunction(const std::string& name) const;
    // For a key of the variable set: result = owner (with "[index]" unless "global"), "|", name.
    bool GetObservedVariable(const std::string& key, const std::string& index,
                             std::string& result) const;

    // ---- The trace import's view ----
    // The framework's port classes (seen in the required call) and the flow-interface classes,
    // by their engine names and by their source-model names.
    bool IsRelayClass(const std::string& className) const override;
    bool IsObservedObject(const std::string& className, int index) const override;
    bool IsObservedOperation(const std::string& className, int index,
                             const std::string& call) const override;
    bool IsSelectedGlobalOperation(const std::string& call) const override;

    const std::string& GetProvidedText() const { return providedText; }
    const std::string& GetRequiredText() const { return requiredText; }

private:
    // CollectInterface's parts for one class of engine name z: the entries of its routines, and
    // those of its event receptions; the receptions' event classes go into eventClassText once
    // each (writtenReceptions holds those written).
    std::string RoutineEntries(QMXConfiguration* configuration, CppClass* cls, const std::string& z, bool provided,
                               bool defaultPort, bool flow);
    std::string EventReceptionEntries(QMXConfiguration* configuration, CppClass* cls, const std::string& z,
                                      bool provided, bool defaultPort, std::string& eventClassText,
                                      std::unordered_set<std::string>& writtenReceptions);

    std::unordered_set<std::string> eventClassSet;
    // "class|operation" of observed operations and event constructors, "global|name" of global
    // functions. Operations enter under their source-model name and under their engine name: the
    // trace import asks by the engine's name.
    std::unordered_set<std::string> operationSet;
    // Variable key -> "owner|name"; nothing enters it yet.
    std::map<std::string, std::string> variableSet;
    // "class|object" or "class|ALL", from the required call.
    std::unordered_set<std::string> objectSet;
    std::unordered_set<std::string> relayClassSet;
    std::string requiredText;
    std::string providedText;
};
