/*
 * Reports the test set's own kind and also accepts the kinds that a comment accepts.
 */
#include "VNPTestSet.h"

namespace VNPADT {

VNPTestSet::~VNPTestSet() = default;

std::int32_t VNPTestSet::getKind() const { return VNPKind::TestSet; }

bool VNPTestSet::isKindOf(std::int32_t kind) const { return kind == VNPKind::TestSet || VNPRhapComment::isKindOf(kind); }

} // namespace VNPADT
