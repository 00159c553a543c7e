#include "VNPRhapInterfaceItem.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapInterfaceItem::VNPRhapInterfaceItem(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapClassifier(suppressModificationTracking, isModifiable) {}

VNPRhapInterfaceItem::~VNPRhapInterfaceItem() = default;

xmlNodePtr VNPRhapInterfaceItem::getXml(bool) { notYetBuilt("VNPADT::VNPRhapInterfaceItem::getXml"); }
std::int32_t VNPRhapInterfaceItem::getKind() const { return 46; }
bool VNPRhapInterfaceItem::isKindOf(std::int32_t kind) const { return kind == 46 || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapInterfaceItem::containsElementNamed(const std::string& name) { return VNPRhapClassifier::containsElementNamed(name); }
void VNPRhapInterfaceItem::releaseOwnedElements() { notYetBuilt("VNPADT::VNPRhapInterfaceItem::releaseOwnedElements"); }
std::string VNPRhapInterfaceItem::getCodeName(VNPTemplateUsage*) { return name; }
bool VNPRhapInterfaceItem::copyRhapsodySignatureFrom(VNPRhapInterfaceItem*, bool) {
    notYetBuilt("VNPADT::VNPRhapInterfaceItem::copyRhapsodySignatureFrom");
}

bool VNPRhapInterfaceItem::lessForSort(const VNPRhapModelElement*) const {
    notYetBuilt("VNPADT::VNPRhapInterfaceItem::lessForSort");
}

} // namespace VNPADT
