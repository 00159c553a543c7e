// Thrown by the lifeline resolution of an SD instance when the observer instance that a message's
// receiving location names leads to no lifeline. It passes every library operation to the caller
// of the expansion.
#pragma once

#include "VNPADTException.h"
#include "VNPForward.h"

namespace VNPADT {

class VNPADTInvalidGBSUT_ObserverInstanceException : public VNPADTException {
public:
    VNPADTInvalidGBSUT_ObserverInstanceException(VNPSDInstance* sdInstance, VNPSDGeneralMessage* message)
        : sdInstance(sdInstance), generalMessage(message) {}
    ~VNPADTInvalidGBSUT_ObserverInstanceException() override;
    const char* what() const noexcept override;

    VNPSDInstance* getSDInstance() const { return sdInstance; }
    VNPSDGeneralMessage* getGeneralMessage() const { return generalMessage; }

private:
    VNPSDInstance* sdInstance;
    VNPSDGeneralMessage* generalMessage;
};

} // namespace VNPADT
