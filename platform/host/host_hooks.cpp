/*
 * Counts calls per operation, and per operation and element, and makes chosen calls fail. Faults
 * pile up through failCall; enter records a call before it looks for a matching fault, so failed
 * calls are counted too. Clearing the faults leaves the counts alone, and resetting the counts
 * leaves the faults.
 */
#include "HostHooks.h"

namespace qmxhost {

void HostHooks::failCall(const std::string& operation, RPStatus status,
                         const std::shared_ptr<IRPUnknown>& element, int times) {
    faults_.push_back(Fault{operation, status, element.get(), times});
}

void HostHooks::clearFaults() { faults_.clear(); }

int HostHooks::callCount(const std::string& operation) const {
    auto it = counts_.find(operation);
    return it == counts_.end() ? 0 : it->second;
}

int HostHooks::callCount(const std::string& operation,
                         const std::shared_ptr<IRPUnknown>& element) const {
    auto it = elementCounts_.find({operation, element.get()});
    return it == elementCounts_.end() ? 0 : it->second;
}

int HostHooks::totalCalls() const {
    int total = 0;
    for (const auto& [name, count] : counts_)
        total += count;
    return total;
}

void HostHooks::resetCounts() {
    counts_.clear();
    elementCounts_.clear();
}

RPStatus HostHooks::enter(const char* operation, const IRPUnknown* element) {
    ++counts_[operation];
    ++elementCounts_[{operation, element}];
    return injected(operation, element);
}

// The earliest added matching fault wins; one with a null element matches every element.
RPStatus HostHooks::injected(const char* operation, const IRPUnknown* element) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->operation != operation || (it->element != nullptr && it->element != element))
            continue;
        RPStatus status = it->status;
        // With times 2, the second match erases the fault; zero or less keeps it until
        // clearFaults.
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return status;
    }
    return RP_S_OK;
}

}  // namespace qmxhost
