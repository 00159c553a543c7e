/*
 * Defines the exception's destructor and a what() that returns a string literal, which stays valid
 * after the exception is gone.
 */
#include "VNPADTInvalidGBSUT_ObserverInstanceException.h"

namespace VNPADT {

VNPADTInvalidGBSUT_ObserverInstanceException::~VNPADTInvalidGBSUT_ObserverInstanceException() = default;

const char* VNPADTInvalidGBSUT_ObserverInstanceException::what() const noexcept {
    return "VNPADTInvalidGBSUT_ObserverInstanceException";
}

} // namespace VNPADT
