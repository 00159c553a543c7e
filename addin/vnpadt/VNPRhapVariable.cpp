/*
 * Implements the shared base of variable-like model elements, which can own a type element. Both
 * constructor flags come from the caller, since no owner is known at this level.
 */
#include "VNPRhapVariable.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPRhapType.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapVariable::VNPRhapVariable(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

VNPRhapVariable::~VNPRhapVariable() {}

const char* VNPRhapVariable::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapVariable::getKind() const { return 56; }
bool VNPRhapVariable::isKindOf(std::int32_t kind) const {
    return kind == 56 || VNPRhapModelElement::isKindOf(kind);
}
bool VNPRhapVariable::isValid() const { return VNPRhapModelElement::isValid(); }


xmlNodePtr VNPRhapVariable::getXml(bool) { notYetBuilt("VNPADT::VNPRhapVariable::getXml"); }
bool VNPRhapVariable::containsElementNamed(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapVariable::containsElementNamed");
}
void VNPRhapVariable::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPRhapVariable::releaseOwnedElements");
}
bool VNPRhapVariable::setItsVNPRhapClassifier(VNPRhapClassifier*) {
    notYetBuilt("VNPADT::VNPRhapVariable::setItsVNPRhapClassifier");
}
// False can mean that deleteOwned returned false or that an unexpected exception was caught and
// reported.
bool VNPRhapVariable::deleteItsVNPRhapType(VNPRhapType* type) {
    try {
        return roles::deleteOwned(itsVNPRhapType, type);
    } catch (const VNPADTException&) {
        // This handler must stand before the catch-all, which would otherwise swallow the
        // library's own exceptions. A bare throw passes on the original object with its full type.
        throw;
    } catch (...) {
        // The reported line is that of this call, not of the place where the exception was thrown.
        reportUnknownException("VNPRhapVariable.cpp", __LINE__, "VNPADT::VNPRhapVariable::deleteItsVNPRhapType");
        return false;
    }
}
bool ConsistencyCheck(const VNPRhapVariable*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapVariable*)");
}

} // namespace VNPADT
