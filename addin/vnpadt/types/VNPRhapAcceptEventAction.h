// An accept-event action of an activity, created only by the test-execution product's copy of the
// library. This library only meets it in an event's list of actions, writes its XML id and clears
// its event link when the event is destroyed.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPRhapAcceptEventAction : public VNPRhapModelElement {
public:
    using VNPRhapModelElement::VNPRhapModelElement;
    ~VNPRhapAcceptEventAction() override;

    VNPEvent* getItsVNPEvent() const { return itsVNPEvent; }
    // Only sets or clears the link; the event's list is kept by the creating copy.
    void setItsVNPEventLink(VNPEvent* event) { itsVNPEvent = event; }

protected:
    VNPEvent* itsVNPEvent = nullptr;
};

} // namespace VNPADT
