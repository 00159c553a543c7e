/*
 * Defines the empty destructor; the linked event is not deleted here.
 */
#include "VNPRhapAcceptEventAction.h"

namespace VNPADT {

VNPRhapAcceptEventAction::~VNPRhapAcceptEventAction() {}

} // namespace VNPADT
