/*
 * Implements an instance that belongs either to a class, as a part, or to a package. Each
 * constructor records one of these owners, and getOwner and getOwningVNPRhapUnit later pick
 * whichever pointer is set, trying the class first. Kind tests that don't match 20 continue in
 * VNPRhapInstance.
 */
#include "VNPInstance.h"

#include "VNPClass.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// Only the class pointer is set here. Both constructors take a single pointer, so a bare nullptr
// is ambiguous and callers need a typed pointer.
VNPInstance::VNPInstance(VNPClass* owner)
    : VNPRhapInstance(false, owner != nullptr && owner->getIsModifiable()), itsPart_back(owner) {}

VNPInstance::VNPInstance(VNPRhapPackage* owner)
    : VNPRhapInstance(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

VNPInstance::~VNPInstance() = default;

bool VNPInstance::deleteFromOwner() { notYetBuilt("VNPADT::VNPInstance::deleteFromOwner"); }
xmlNodePtr VNPInstance::getXml(bool) { notYetBuilt("VNPADT::VNPInstance::getXml"); }
// The namespace qualifier is needed: an unqualified call would find this member, which takes no
// argument, and would not compile.
const char* VNPInstance::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPInstance::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPInstance::getOwningVNPTestModel"); }
VNPRhapProject* VNPInstance::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPInstance::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPInstance::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPInstance::getOwningVNPRhapPackage"); }
std::int32_t VNPInstance::getKind() const { return 20; }
bool VNPInstance::isKindOf(std::int32_t kind) const { return kind == 20 || VNPRhapInstance::isKindOf(kind); }
bool VNPInstance::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPInstance::containsElementNamed"); }
// A package-owned instance reaches the second return only while itsPart_back is null. If neither
// owner is set, the result is null.
VNPRhapUnit* VNPInstance::getOwningVNPRhapUnit() {
    if (itsPart_back != nullptr)
        return itsPart_back;
    return itsVNPRhapPackage;
}
// Uses the same order as getOwningVNPRhapUnit, so both name the same object; change the two
// together.
VNPRhapModelElement* VNPInstance::getOwner() {
    if (itsPart_back != nullptr)
        return itsPart_back;
    return itsVNPRhapPackage;
}
void VNPInstance::releaseOwnedElements() { notYetBuilt("VNPADT::VNPInstance::releaseOwnedElements"); }

bool ConsistencyCheck(const VNPInstance*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPInstance*)"); }

} // namespace VNPADT
