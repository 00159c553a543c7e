// The catch rule of the library's operations in one place: a VNPADTException (and its subclasses)
// passes to the caller unchanged; any other exception is reported with 11504 under the operation's
// qualified name and the operation gives its neutral answer.
#pragma once

#include "VNPADTException.h"
#include "VNPFactory.h"
#include "VNPReports.h"

#include <cstdint>
#include <new>

namespace VNPADT {

template <class Result, class Op>
Result runGuarded(const char* file, std::int32_t line, const char* operation, Result neutral, Op op) {
    try {
        return op();
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(file, static_cast<std::uint32_t>(line), operation);
        return neutral;
    }
}

// The factory protocol of the value records (constants, value specs, tolerances): no modifiability
// test and no modified mark of the record. make() builds the record and link(record) puts it into
// its owner (a tolerance's link marks its test case first). The records hold their texts by value,
// so there is no validity test to fail. When make or link throws, the record is released and
// deleted under the factory's catch rule (buildGuarded).
template <class T, class Make, class Link>
T* runRecordFactory(const char* file, std::int32_t line, const char* factoryName, Make make, Link link) {
    return buildGuarded<T>(file, line, factoryName, [&](T*& record) -> T* {
        record = make();
        link(record);
        return record;
    });
}

} // namespace VNPADT
