// What the statechart classes share: the catch rule of their operations and the root part's
// consistency check.
#pragma once

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPRhapModelElement.h"
#include "VNPReports.h"

namespace VNPADT::chart {

// Runs an operation under the catch rule: a VNPADTException passes, any other exception is
// reported with 11504 under the operation's name and gives false.
template <class Op>
bool guarded(const char* file, std::int32_t line, const char* operation, Op op) {
    return runGuarded(file, line, operation, false, op);
}

// The root part's check of an element (its annotations).
inline bool rootCheck(const VNPRhapModelElement* element) {
    return ConsistencyCheck(const_cast<VNPRhapModelElement*>(element));
}

} // namespace VNPADT::chart
