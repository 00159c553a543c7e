// What the parts of the in-memory model share and nobody else uses: the metaclass families, the
// interfaces each metaclass answers, stable GUIDs, and the entry of every host operation.
#pragma once

#include "RPInterfaces.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qmxhost {

bool isChart(std::string_view metaClass);      // Statechart, ActivityDiagram
bool isChartNode(std::string_view metaClass);  // states and activity nodes
bool isConnector(std::string_view metaClass);
bool isTransition(std::string_view metaClass);
bool isClassifier(std::string_view metaClass);  // Class, Actor, UseCase, Type
bool metaClassSupports(const std::string& metaClass, const RPIID& iid);
// A metaclass asked for matches the element's: equal, empty (any), or "Reception" for an
// event reception.
bool metaClassMatches(const std::string& elementMetaClass, const std::string& asked);

// A UUID-shaped text from a stable hash of the metaclass, the path and a salt.
std::string makeGuid(std::string_view metaClass, std::string_view path, unsigned salt);

// How many models this thread has read as plain documents, from the parser's events without
// libxml2's tree (the tests check that the fast path is taken).
std::size_t plainModelsRead();

}  // namespace qmxhost

// Opens a host operation of HostElement: takes the model's lock, counts the call and answers a
// fault, a deleted element or a null out-parameter.
#define HOST_ENTER(operation, out)                                                    \
    std::lock_guard<std::recursive_mutex> hostLock_(shared_->mutex);                  \
    if (RPStatus entered_ = enter(operation, (out) != nullptr); entered_ != RP_S_OK) \
    return entered_

#define HOST_ENTER_NO_OUT(operation)                                     \
    std::lock_guard<std::recursive_mutex> hostLock_(shared_->mutex);     \
    if (RPStatus entered_ = enter(operation, true); entered_ != RP_S_OK) \
    return entered_
