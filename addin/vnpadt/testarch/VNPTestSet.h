// VNPTestSet: a comment of a test context that groups test cases, created only by the
// test-execution product's copy of the library. This library only recognizes it by its kind (94)
// among a context's comments.
#pragma once

#include "VNPRhapComment.h"

namespace VNPADT {

class VNPTestSet : public VNPRhapComment {
public:
    using VNPRhapComment::VNPRhapComment;
    ~VNPTestSet() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
};

} // namespace VNPADT
