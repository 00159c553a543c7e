#include "VNPVoid.h"

namespace VNPADT {

// The creating copy overrides these; the base owns nothing.
void VNPVoid::releaseOwnedElements() {}

VNPVoid::~VNPVoid() = default;

} // namespace VNPADT
