#include "VNPClass.h"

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

} // namespace VNPADT
