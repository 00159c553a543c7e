#include "VNPClass.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPRhapType.h"
#include "VNPPlaceholder.h"

namespace VNPADT {

VNPClass::VNPClass(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapClassifier(suppressModificationTracking, isModifiable) {}

VNPClass::~VNPClass() = default;

xmlNodePtr VNPClass::getXml(bool) { notYetBuilt("VNPADT::VNPClass::getXml"); }
std::int32_t VNPClass::getKind() const { return 7; }
bool VNPClass::isKindOf(std::int32_t kind) const { return kind == 7 || VNPRhapClassifier::isKindOf(kind); }
bool VNPClass::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPClass::containsElementNamed"); }
void VNPClass::releaseOwnedElements() { notYetBuilt("VNPADT::VNPClass::releaseOwnedElements"); }
bool VNPClass::isSubclassOf(VNPClass*) { notYetBuilt("VNPADT::VNPClass::isSubclassOf"); }

bool VNPClass::deleteItsVNPRhapType(VNPRhapType* type) {
    try {
        return roles::deleteOwned(itsVNPRhapType, type);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException("VNPClass.cpp", __LINE__, "VNPADT::VNPClass::deleteItsVNPRhapType");
        return false;
    }
}

} // namespace VNPADT
