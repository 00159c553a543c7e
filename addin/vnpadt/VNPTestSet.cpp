/*
 * Gives test sets kind 94 while they still answer to a comment's kinds.
 */
#include "VNPTestSet.h"

namespace VNPADT {

VNPTestSet::~VNPTestSet() = default;

std::int32_t VNPTestSet::getKind() const { return 94; }

bool VNPTestSet::isKindOf(std::int32_t kind) const { return kind == 94 || VNPRhapComment::isKindOf(kind); }

} // namespace VNPADT
