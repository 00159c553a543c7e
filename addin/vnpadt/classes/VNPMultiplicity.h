// VNPMultiplicity: the value of a multiplicity text: a constant number, unbounded ("*"), or not
// evaluable.
#pragma once

#include "VNPReports.h"

#include <cstdint>
#include <string>

namespace VNPADT {

struct VNPMultiplicity {
    enum Kind : std::int32_t { constant = 0, unbounded = 1, notEvaluable = 2 };

    Kind kind;
    std::int32_t value;

    VNPMultiplicity() : kind(notEvaluable), value(0) {}
    explicit VNPMultiplicity(std::int32_t number) : kind(constant), value(number) {}
    static VNPMultiplicity makeUnbounded() {
        VNPMultiplicity m;
        m.kind = unbounded;
        return m;
    }
    bool hasValue() const { return kind == constant; }
    bool isUnbounded() const { return kind == unbounded; }
    bool isNotEvaluable() const { return kind == notEvaluable; }
    // The number; any other kind is reported and gives 0.
    std::int32_t getValue() const {
        if (kind == constant)
            return value;
        reportUnknownException("VNPMultiplicity.h", __LINE__, "VNPMultiplicity::getValue");
        return 0;
    }
    bool operator==(const VNPMultiplicity& other) const {
        return kind == other.kind && (kind != constant || value == other.value);
    }
};

// Evaluates a multiplicity text.
VNPMultiplicity parseMultiplicity(const std::string& text);
// Evaluates the upper bound of a multiplicity text as a plain number.
bool parseMultiplicityUpperBound(const std::string& text, std::int32_t& upperBound);

} // namespace VNPADT
