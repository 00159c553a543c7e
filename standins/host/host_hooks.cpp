/*
 * Counts host calls, injects failures into them and stores recorded lines, all behind one mutex. A
 * call reported to enter is counted by operation and element, then matched against the faults
 * queued by failCall, and the status found goes back to the caller. Counts, faults and records are
 * cleared separately.
 */
#include "HostHooks.h"

#include <string_view>

namespace qmxhost {

// A null element makes the fault apply to the operation on whichever element it is called. A times
// of zero or less keeps the fault until clearFaults.
void HostHooks::failCall(const std::string& operation, RPStatus status,
                         const std::shared_ptr<IRPUnknown>& element, int times) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(Fault{operation, status, element.get(), times});
}

void HostHooks::clearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

std::vector<std::string> HostHooks::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

void HostHooks::clearRecords() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
}

void HostHooks::record(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(std::move(line));
}

int HostHooks::callCount(const std::string& operation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(operation);
    return it == counts_.end() ? 0 : it->second.total;
}

int HostHooks::callCount(const std::string& operation,
                         const std::shared_ptr<IRPUnknown>& element) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(operation);
    if (it == counts_.end())
        return 0;
    auto count = it->second.byElement.find(element.get());
    return count == it->second.byElement.end() ? 0 : count->second;
}

int HostHooks::totalCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int total = 0;
    for (const auto& [name, count] : counts_)
        total += count.total;
    return total;
}

void HostHooks::resetCounts() {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_.clear();
}

RPStatus HostHooks::enter(const char* operation, const IRPUnknown* element) {
    RPStatus status;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = counts_.find(std::string_view(operation));
        if (it == counts_.end())
            it = counts_.emplace(operation, Counts{}).first;
        ++it->second.total;
        ++it->second.byElement[element];
        status = injectedLocked(operation, element);
    }
    // Runs after the lock is released, because mutex_ is not recursive and a callback that used
    // callCount or failCall would otherwise deadlock. The status is already chosen, so a fault
    // added by the callback affects later calls only.
    if (onEnter)
        onEnter(operation);
    return status;
}

// Asks for a fault without counting a call, but still uses up one of its times.
RPStatus HostHooks::injected(const char* operation, const IRPUnknown* element) {
    std::lock_guard<std::mutex> lock(mutex_);
    return injectedLocked(operation, element);
}

RPStatus HostHooks::injectedLocked(const char* operation, const IRPUnknown* element) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        // The first matching fault in queue order wins.
        if (it->operation != operation || (it->element != nullptr && it->element != element))
            continue;
        RPStatus status = it->status;
        // With times 2, the first match leaves 1 and the second removes the fault. The status is
        // copied beforehand because erase invalidates the iterator.
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return status;
    }
    return RP_S_OK;
}

}  // namespace qmxhost
