// VNPIndex: an index or an index range into a multiplicity.
#pragma once

#include "VNPMultiplicity.h"

namespace VNPADT {

struct VNPIndex {
    enum Kind : std::int32_t { single = 0, range = 1, every = 2, noIndex = 3, invalid = 4 };

    Kind kind;
    // The index for kind 0, the lower bound for kind 1.
    std::int32_t value;
    // The inclusive upper bound for kind 1.
    std::int32_t upperBound;

    VNPIndex() : kind(noIndex), value(0), upperBound(0) {}
    explicit VNPIndex(std::int32_t index) : kind(single), value(index), upperBound(0) {}
    bool hasValue() const { return kind == single; }
    bool isNone() const { return kind == noIndex; }
    // The index; any other kind is reported and gives 0.
    std::int32_t getValue() const {
        if (kind == single)
            return value;
        reportUnknownException("VNPIndex.h", __LINE__, "VNPIndex::getValue");
        return 0;
    }
    bool operator==(const VNPIndex& other) const {
        if (kind != other.kind)
            return false;
        if (kind == single)
            return value == other.value;
        if (kind == range)
            return value == other.value && upperBound == other.upperBound;
        return true;
    }
    bool operator<(const VNPIndex& other) const;
};

// The indices that a multiplicity allows.
VNPIndex getRangeFromVNPMultiplicity(const VNPMultiplicity& multiplicity);

} // namespace VNPADT
