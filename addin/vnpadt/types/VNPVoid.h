// VNPVoid: an extension object that only the test-execution product's copy of the library creates
// and hangs on an element (`itsVNPVoid`). This library only deletes it: release, then delete.
#pragma once

namespace VNPADT {

class VNPVoid {
public:
    VNPVoid() = default;
    VNPVoid(const VNPVoid&) = delete;
    VNPVoid& operator=(const VNPVoid&) = delete;
    virtual void releaseOwnedElements();
    virtual ~VNPVoid();
};

} // namespace VNPADT
