/*
 * Implements a test component class of kind 89, which can be placed under a package, a class, an
 * instance or a flow port. Each constructor takes the modifiable flag from its owner and fills the
 * matching back link. The owner lookups then search those links in a fixed order. VNPTestContext
 * builds on this class and reuses both the constructors and the owner search.
 */
#include "VNPTestComponentClass.h"

#include "VNPInstance.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// The null test comes first in the flag expression, so a missing owner gives a class that is not
// modifiable instead of a crash. The other three constructors follow the same rule.
VNPTestComponentClass::VNPTestComponentClass(VNPRhapPackage* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    itsVNPRhapPackage = owner;
}

VNPTestComponentClass::VNPTestComponentClass(VNPClass* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    itsVNPClass = owner;
}

VNPTestComponentClass::VNPTestComponentClass(VNPInstance* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    itsOwnedVNPClass_back = owner;
}

VNPTestComponentClass::VNPTestComponentClass(VNPRhapFlowPort* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    itsVNPRhapFlowPort = owner;
}

VNPTestComponentClass::~VNPTestComponentClass() = default;

bool VNPTestComponentClass::deleteFromOwner() { notYetBuilt("VNPADT::VNPTestComponentClass::deleteFromOwner"); }
xmlNodePtr VNPTestComponentClass::getXml(bool) { notYetBuilt("VNPADT::VNPTestComponentClass::getXml"); }
const char* VNPTestComponentClass::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestComponentClass::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPTestComponentClass::getOwningVNPTestModel"); }
VNPRhapProject* VNPTestComponentClass::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPTestComponentClass::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPTestComponentClass::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPTestComponentClass::getOwningVNPRhapPackage"); }
std::int32_t VNPTestComponentClass::getKind() const { return 89; }
// Checks 89, then the kinds of VNPClass.
bool VNPTestComponentClass::isKindOf(std::int32_t kind) const { return kind == 89 || VNPClass::isKindOf(kind); }
bool VNPTestComponentClass::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPTestComponentClass::containsElementNamed"); }
// Returns the first link set, in the order package, class, instance, flow port; VNPSUTClass tries
// the class before the package. As each constructor here fills a single link, the order matters
// just when another is set later.
VNPRhapUnit* VNPTestComponentClass::getOwningVNPRhapUnit() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back;
    return itsVNPRhapFlowPort;
}
// Keep this search in step with getOwningVNPRhapUnit: an owner type added to one has to be added
// to the other. Null is returned if no link is set.
VNPRhapModelElement* VNPTestComponentClass::getOwner() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back;
    return itsVNPRhapFlowPort;
}
void VNPTestComponentClass::releaseOwnedElements() { notYetBuilt("VNPADT::VNPTestComponentClass::releaseOwnedElements"); }
// Gives the direct link alone, without climbing through a class or instance, so it can be null for
// a nested class. The VNPTestCase constructor relies on this to decide whether there are settings
// to take.
VNPRhapPackage* VNPTestComponentClass::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPTestComponentClass::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }

bool ConsistencyCheck(VNPTestComponentClass*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPTestComponentClass*)"); }

} // namespace VNPADT
