#include "VNPTestPackage.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
// A test package is modifiable when it lies in the project through plain packages only; else it
// takes its owner's flag.
bool modifiableUnder(VNPRhapPackage* owner) {
    for (VNPRhapPackage* p = owner; p != nullptr; p = p->getItsVNPRhapPackage_back()) {
        if (p->getKind() == 50)
            return true;
        if (p->getKind() != 48)
            break;
    }
    return owner != nullptr && owner->getIsModifiable();
}
} // namespace

VNPTestPackage::VNPTestPackage(VNPRhapPackage* owner)
    : VNPRhapPackage(owner, false, modifiableUnder(owner)) {}

VNPTestPackage::~VNPTestPackage() = default;

xmlNodePtr VNPTestPackage::getXml(bool) { notYetBuilt("VNPADT::VNPTestPackage::getXml"); }
const char* VNPTestPackage::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTestPackage::getKind() const { return 93; }
bool VNPTestPackage::isKindOf(std::int32_t kind) const { return kind == 93 || VNPRhapPackage::isKindOf(kind); }
bool VNPTestPackage::containsElementNamed(const std::string& name) { return VNPRhapPackage::containsElementNamed(name); }

} // namespace VNPADT
