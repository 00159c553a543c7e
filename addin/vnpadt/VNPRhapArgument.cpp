/*
 * Implements an argument of an interface item as a kind of VNPRhapVariable. The constructor ties
 * the argument to its item and takes the modifiable state from it. Validity, name lookup and
 * release are handled by the variable base, while the direction texts come from a small table that
 * needs no argument object.
 */
#include "VNPRhapArgument.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

#include "VNPRhapInterfaceItem.h"

namespace VNPADT {

// Maps 0 to in, 1 to out, 2 to inout and 3 to unknown. The last is a regular value with its own
// text, whereas a number outside the range, such as 4 or -1, gives null.
const char* VNPRhapArgument::getDirectionText(std::int32_t value) {
    // The array is static and its entries are string literals, so the returned pointer stays valid
    // after the call. Its order fixes the numbers, and the bound of 3 below must follow its
    // length.
    static const char* const texts[] = {"in", "out", "inout", "unknown"};
    return value >= 0 && value <= 3 ? texts[value] : nullptr;
}

// The owner must be non-null, since it is dereferenced for the base constructor with no test
// beforehand.
VNPRhapArgument::VNPRhapArgument(VNPRhapInterfaceItem* owner)
    : VNPRhapVariable(false, owner->getIsModifiable()), itsVNPRhapInterfaceItem(owner) {}

VNPRhapArgument::~VNPRhapArgument() {}

// Calls the namespace function with this object; the qualifier prevents lookup from stopping at
// the member of the same name.
const char* VNPRhapArgument::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapArgument::getKind() const { return 33; }
// Matches 33 for arguments and otherwise asks VNPRhapVariable. An attribute, which reports 34,
// follows the same path, so both share the variable's more general kinds.
bool VNPRhapArgument::isKindOf(std::int32_t kind) const {
    return kind == 33 || VNPRhapVariable::isKindOf(kind);
}
bool VNPRhapArgument::containsElementNamed(const std::string& name) {
    return VNPRhapVariable::containsElementNamed(name);
}
void VNPRhapArgument::releaseOwnedElements() { VNPRhapVariable::releaseOwnedElements(); }
// Although the method is const, the item comes back as a non-const pointer, so callers can modify
// the owner through a const argument.
VNPRhapInterfaceItem* VNPRhapArgument::getItsVNPRhapInterfaceItem() const { return itsVNPRhapInterfaceItem; }
bool VNPRhapArgument::isValid() const { return VNPRhapVariable::isValid(); }


bool VNPRhapArgument::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapArgument::deleteFromOwner"); }
xmlNodePtr VNPRhapArgument::getXml(bool) { notYetBuilt("VNPADT::VNPRhapArgument::getXml"); }
VNPTestModel* VNPRhapArgument::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapArgument::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapArgument::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRhapArgument::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPRhapArgument::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRhapArgument::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPRhapArgument::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPRhapArgument::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPRhapArgument::getOwner() { notYetBuilt("VNPADT::VNPRhapArgument::getOwner"); }
bool VNPRhapArgument::setDirection(std::int32_t) {
    notYetBuilt("VNPADT::VNPRhapArgument::setDirection");
}
bool VNPRhapArgument::setItsCodeType(VNPType*) {
    notYetBuilt("VNPADT::VNPRhapArgument::setItsCodeType");
}
bool VNPRhapArgument::removeItsVNPTolerance(VNPTolerance*) {
    notYetBuilt("VNPADT::VNPRhapArgument::removeItsVNPTolerance");
}
VNPTolerance* VNPRhapArgument::getVNPToleranceForTestCase(const VNPTestCase*) const {
    notYetBuilt("VNPADT::VNPRhapArgument::getVNPToleranceForTestCase");
}
bool VNPRhapArgument::copyPropertiesFrom(const VNPRhapArgument*) {
    notYetBuilt("VNPADT::VNPRhapArgument::copyPropertiesFrom");
}
bool ConsistencyCheck(const VNPRhapArgument*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapArgument*)");
}
VNPRhapArgument* CreateVNPRhapArgument(VNPRhapInterfaceItem*) {
    notYetBuilt("VNPADT::CreateVNPRhapArgument");
}

} // namespace VNPADT
