#include "VNPRhapPin.h"

namespace VNPADT {

VNPRhapPin::~VNPRhapPin() = default;

} // namespace VNPADT
