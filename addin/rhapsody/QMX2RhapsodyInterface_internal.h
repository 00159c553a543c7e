// Helpers shared by the facade's source files.
#pragma once

#include "QMX2RhapsodyInterface.h"

#include <cstdint>
#include <string>
#include <unordered_set>

// The cache owner and the five caches; guarded by the facade's cache lock.
struct QMX2RhapsodyInterface::Caches {
    RPComponentPtr owner;
    QMXElementList scopeClasses;
    QMXElementList scopePackages;
    QMXElementList projectClasses;
    QMXElementList projectPackages;
    QMXElementList projectEvents;
    // Counts the clears: a list computed while a clear happened is never stored.
    std::uint64_t generation = 0;

    void clear() {
        ++generation;
        owner.reset();
        scopeClasses.clear();
        scopePackages.clear();
        projectClasses.clear();
        projectPackages.clear();
        projectEvents.clear();
    }
};

namespace qmxfacade {

// Asks for an interface: null for a null object or the host's "not supported"; any other failing
// answer throws RPComError with its code.
template <class T, class U>
std::shared_ptr<T> Query(const std::shared_ptr<U>& object) {
    RPStatus status = RP_S_OK;
    auto result = RPQuery<T>(object, &status);
    if (object && RPFailed(status) && status != RP_E_NOINTERFACE)
        throw RPComError(status);
    return result;
}

// The host object's identity (its root interface), for comparisons; null for null.
template <class U>
const void* Identity(const std::shared_ptr<U>& object) {
    return RPQuery<IRPUnknown>(object).get();
}

[[noreturn]] inline void ThrowPointer() { throw RPComError(RP_E_POINTER); }

// A text read through one host operation; "" when it fails.
template <class F>
std::string ReadText(F&& read) {
    std::string text;
    if (RPFailed(read(&text)))
        return {};
    return text;
}

// Visits the items 1..count of a collection; a collection that cannot be read, or an item that
// cannot, yields nothing.
template <class Visit>
void ForEachItem(const RPCollectionPtr& collection, Visit&& visit) {
    if (!collection)
        return;
    int count = 0;
    if (RPFailed(collection->getCount(&count)))
        return;
    for (int i = 1; i <= count; ++i) {
        RPUnknownPtr item;
        if (RPFailed(collection->getItem(i, &item)) || !item)
            continue;
        visit(item);
    }
}

// A list that takes each host object once, by identity, with a hash set beside it.
class UniqueAppender {
public:
    explicit UniqueAppender(QMXElementList& list) : list_(list) {
        for (const auto& e : list_)
            seen_.insert(Identity(e));
    }
    // Appends the element unless the list holds it; true when appended.
    bool add(const RPModelElementPtr& element) {
        if (!element || !seen_.insert(Identity(element)).second)
            return false;
        list_.push_back(element);
        return true;
    }

private:
    QMXElementList& list_;
    std::unordered_set<const void*> seen_;
};

// The interface, or the host's null-pointer error when the element does not offer it.
template <class T, class U>
std::shared_ptr<T> Require(const std::shared_ptr<U>& object) {
    auto result = Query<T>(object);
    if (!result)
        ThrowPointer();
    return result;
}

// A state's dotted name in its chart ("ROOT.A.B"); throws for an element that is no state.
inline std::string NameInChart(const RPModelElementPtr& element) {
    auto state = Require<IRPState>(element);
    return ReadText([&](std::string* t) { return state->getFullNameInStatechart(t); });
}

inline constexpr const char* kSimulationMode = "Activity.General.SimulationMode";

// Names of the log records of the facade.
inline constexpr const char* kModule = "QMX2RhapsodyInterface";
inline constexpr const char* kSourceFile = "QMX2RhapsodyInterface.cpp";

// The text of the message: a box with the error icon while the user may be asked, else one log
// record (ERROR, HIGH, USER).
void ShowOrLogError(const std::string& text, const char* function, int line);
// One log record (ERROR, HIGH, USER), whatever the interaction level.
void LogError(const std::string& text, const char* function, int line);

}  // namespace qmxfacade
