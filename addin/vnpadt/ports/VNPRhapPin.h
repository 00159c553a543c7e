// VNPRhapPin: a pin of an activity, created only by the test-execution product's copy of the
// library. This library only meets it in a classifier's list of pins, and clears the pin's
// classifier link when that classifier is destroyed.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPRhapPin : public VNPRhapModelElement {
public:
    using VNPRhapModelElement::VNPRhapModelElement;
    ~VNPRhapPin() override;

    VNPRhapClassifier* getItsVNPRhapClassifier() const { return itsVNPRhapClassifier; }
    // Only clears or sets the link; the classifier's list is kept by the creating copy.
    void setItsVNPRhapClassifierLink(VNPRhapClassifier* classifier) { itsVNPRhapClassifier = classifier; }

protected:
    VNPRhapClassifier* itsVNPRhapClassifier = nullptr;
};

} // namespace VNPADT
