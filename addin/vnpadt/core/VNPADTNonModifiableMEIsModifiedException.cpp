/*
 * Carries the refused element and the place of the attempt to the catcher, while what() stays a
 * fixed text.
 */
#include "VNPADTNonModifiableMEIsModifiedException.h"

#include <utility>

namespace VNPADT {

// The strings are moved into the exception's own members; the element is only pointed to, never
// deleted here.
VNPADTNonModifiableMEIsModifiedException::VNPADTNonModifiableMEIsModifiedException(
    VNPRhapModelElement* element, bool raisedByFactory, std::string file, std::int32_t line,
    std::string function)
    : element(element), raisedByFactory(raisedByFactory), file(std::move(file)), line(line),
      function(std::move(function)) {}

VNPADTNonModifiableMEIsModifiedException::~VNPADTNonModifiableMEIsModifiedException() = default;

const char* VNPADTNonModifiableMEIsModifiedException::what() const noexcept {
    return "VNPADTNonModifiableMEIsModifiedException";
}

} // namespace VNPADT
