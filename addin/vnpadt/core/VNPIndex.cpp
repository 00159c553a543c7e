#include "VNPIndex.h"

namespace VNPADT {

// Indices of one kind sort before those of a higher kind; single indices by their value; ranges
// narrower first, ranges of one width by their lower bound.
bool VNPIndex::operator<(const VNPIndex& other) const {
    if (kind != other.kind)
        return kind < other.kind;
    if (kind == single)
        return value < other.value;
    if (kind == range) {
        const std::int64_t width = static_cast<std::int64_t>(upperBound) - value;
        const std::int64_t otherWidth = static_cast<std::int64_t>(other.upperBound) - other.value;
        if (width != otherWidth)
            return width < otherWidth;
        return value < other.value;
    }
    return false;
}

VNPIndex getRangeFromVNPMultiplicity(const VNPMultiplicity& multiplicity) {
    VNPIndex index;
    switch (multiplicity.kind) {
    case VNPMultiplicity::notEvaluable:
        index.kind = VNPIndex::invalid;
        return index;
    case VNPMultiplicity::unbounded:
        index.kind = VNPIndex::every;
        return index;
    case VNPMultiplicity::constant:
        if (multiplicity.value == 1) {
            index.kind = VNPIndex::noIndex;  // a single object needs no index
        } else if (multiplicity.value < 2) {
            index.kind = VNPIndex::invalid;
        } else {
            index.kind = VNPIndex::range;
            index.value = 0;
            index.upperBound = multiplicity.value - 1;
        }
        return index;
    }
    reportUnknownException("VNPIndex.cpp", __LINE__, "VNPADT::getRangeFromVNPMultiplicity");
    index.kind = VNPIndex::invalid;
    return index;
}

} // namespace VNPADT
