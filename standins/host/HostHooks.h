// Test hooks of the in-memory modelling tool: failure injection, call counters and a recorder.
// For tests and the host program only.
//
// Every host operation is named by its method name ("getName", "generate", "setComponent").
// A fault makes calls of one operation answer a chosen status, on every element or on one, for a
// number of calls or for good. Counters count every call, failed ones included, per operation and
// per element. The recorder keeps, one line each and in call order, the requests made of the tool
// (activation, generation and build, output window, locating, diagram display) and the changes
// made to the model through its interfaces (renames, deletions, properties, tags, stereotypes,
// added packages and elements, collaborations and diagrams): the operation, then the element's
// full path name and what was set, as "setPropertyValue Drive::Motor A.B=v".
// The setters of the tool's state (selection, active configuration, version texts, framework
// root) are HostModel's.
//
// A HostHooks object belongs to one model. It guards its faults, counters and records with a lock
// of its own (taken last, held only inside its calls), so that a test may read them while other
// threads call the host.
#pragma once

#include "RPInterfaces.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qmxhost {

// What a generation or build request asked for: the operation ("generate", "regenerate",
// "make"), the active configuration's full path name and its folder of generated code.
struct HostBuildRequest {
    std::string operation;
    std::string configuration;
    std::string folder;
};

class HostHooks {
public:
    // Calls of the operation answer the status: on every element (element null) or only on that
    // one; for the next `times` calls, or for good when times is negative.
    void failCall(const std::string& operation, RPStatus status,
                  const std::shared_ptr<IRPUnknown>& element = nullptr, int times = -1);
    void clearFaults();

    // Calls of the operation so far (on every element, or on that one), and the sum over all
    // operations.
    int callCount(const std::string& operation) const;
    int callCount(const std::string& operation, const std::shared_ptr<IRPUnknown>& element) const;
    int totalCalls() const;
    void resetCounts();

    // The recorded requests ("generate Exe::Debug", "writeToOutputWindow Log|text", ...): a copy
    // taken under the lock.
    std::vector<std::string> records() const;
    void clearRecords();
    void record(std::string line);

    // Decides the status of a generation or build that no fault refused; RP_S_OK when unset.
    // A test installs one, for example, to copy fixture sources into the configuration's folder.
    std::function<RPStatus(const HostBuildRequest&)> onBuild;
    // Told of every call of a host operation (its name), after it was counted and before the
    // operation runs; the caller holds the model's lock. Set it before other threads call the host.
    std::function<void(const std::string&)> onEnter;
    // Told of every text written to the output window (pane, text), as it is written.
    std::function<void(const std::string&, const std::string&)> onOutput;

    // Used by the host's operations: counts the call and answers the status of a matching fault
    // (RP_S_OK when none).
    RPStatus enter(const char* operation, const IRPUnknown* element);
    // The status of a matching fault (RP_S_OK when none), without counting a call: used by the
    // interface queries ("QueryInterface"), which tests may refuse but which are no host calls.
    RPStatus injected(const char* operation, const IRPUnknown* element);

private:
    struct Fault {
        std::string operation;
        RPStatus status;
        const IRPUnknown* element;
        int times;
    };
    RPStatus injectedLocked(const char* operation, const IRPUnknown* element);

    // Counts of one operation: on every element, and per element. Every host call counts, so
    // the lookup by the operation's name allocates nothing and the per-element count is hashed.
    struct Counts {
        int total = 0;
        std::unordered_map<const IRPUnknown*, int> byElement;
    };

    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    std::map<std::string, Counts, std::less<>> counts_;
    std::vector<std::string> records_;
};

}  // namespace qmxhost
