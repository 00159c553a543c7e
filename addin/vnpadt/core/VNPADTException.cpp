/*
 * Gives the base exception its destructor and a fixed what() text.
 */
#include "VNPADTException.h"

namespace VNPADT {

VNPADTException::~VNPADTException() = default;

const char* VNPADTException::what() const noexcept { return "VNPADTException"; }

} // namespace VNPADT
