/*
 * Implements an interface item's argument: a variable with a direction, a code type and links from
 * value specs and tolerances. The interface item owns the argument and answers the project,
 * package and test model queries for it. Code type, value spec and tolerance links run both ways
 * without ownership, so setters, removal and destructor must update both ends.
 * CreateVNPRhapArgument is the entry that also lists the new argument with its owner; getXml later
 * nests the variable part and adds references to the linked elements.
 */
#include "VNPRhapArgument.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPXml.h"

#include "VNPArgValueSpec.h"
#include "VNPRhapInterfaceItem.h"
#include "VNPTolerance.h"
#include "VNPType.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPRhapArgumentFile[] = "VNPRhapArgument.cpp";

} // namespace

// The table is indexed by the enumeration value, so its order must follow ArgumentDirection: 2
// gives "inout", while 4 or -1 gives null.
const char* VNPRhapArgument::getDirectionText(std::int32_t value) {
    static const char* const texts[] = {"in", "out", "inout", "unknown"};
    return value >= 0 && value <= 3 ? texts[value] : nullptr;
}

// The owner is dereferenced in the initializer list and must not be null. Modifiability is read
// from it once, here; adding the argument to the owner's list is left to the factory.
VNPRhapArgument::VNPRhapArgument(VNPRhapInterfaceItem* owner)
    : VNPRhapVariable(false, owner->getIsModifiable()), itsVNPRhapInterfaceItem(owner) {}

// The value specs and tolerances survive without an argument; the code type only stops
// listing this argument.
VNPRhapArgument::~VNPRhapArgument() {
    // These elements outlive the argument, so their back pointers are cleared first; otherwise
    // they would point to freed memory.
    for (VNPArgValueSpec* spec : itsVNPArgValueSpec)
        spec->itsVNPRhapArgument = nullptr;
    itsVNPArgValueSpec.clear();
    for (VNPTolerance* tolerance : itsVNPTolerance)
        tolerance->itsVNPRhapArgument = nullptr;
    itsVNPTolerance.clear();
    if (itsCodeType != nullptr)
        std::erase(itsCodeType->getItsCodeType_back(), this);
}

const char* VNPRhapArgument::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapArgument::getKind() const { return VNPKind::RhapArgument; }
bool VNPRhapArgument::isKindOf(std::int32_t kind) const {
    return kind == VNPKind::RhapArgument || VNPRhapVariable::isKindOf(kind);
}
bool VNPRhapArgument::containsElementNamed(const std::string& name) {
    return VNPRhapVariable::containsElementNamed(name);
}
void VNPRhapArgument::releaseOwnedElements() { VNPRhapVariable::releaseOwnedElements(); }
VNPRhapInterfaceItem* VNPRhapArgument::getItsVNPRhapInterfaceItem() const { return itsVNPRhapInterfaceItem; }
bool VNPRhapArgument::isValid() const { return VNPRhapVariable::isValid(); }

bool VNPRhapArgument::deleteFromOwner() { return itsVNPRhapInterfaceItem->deleteItsVNPRhapArgument(this); }
VNPTestModel* VNPRhapArgument::getOwningVNPTestModel() { return itsVNPRhapInterfaceItem->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapArgument::getOwningVNPRhapProject() {
    return itsVNPRhapInterfaceItem->getOwningVNPRhapProject();
}
VNPRhapPackage* VNPRhapArgument::getOwningVNPRhapPackage() {
    return itsVNPRhapInterfaceItem->getOwningVNPRhapPackage();
}
// The interface item is itself the nearest unit, so it is returned directly instead of being asked
// for its own.
VNPRhapUnit* VNPRhapArgument::getOwningVNPRhapUnit() { return itsVNPRhapInterfaceItem; }
VNPRhapModelElement* VNPRhapArgument::getOwner() { return itsVNPRhapInterfaceItem; }

// Any integer is stored without a range check; a value outside 0 to 3 shows up later, when getXml
// returns null.
bool VNPRhapArgument::setDirection(std::int32_t value) {
    setIsModifiedLocally();
    direction = value;
    return true;
}

// The old type's back list is updated before the link changes. Setting the same type again leaves
// one entry, moved to the end. Passing null unlinks and returns false, so false here does not mean
// that nothing changed.
bool VNPRhapArgument::setItsCodeType(VNPType* type) {
    if (itsCodeType != nullptr)
        std::erase(itsCodeType->getItsCodeType_back(), this);
    itsCodeType = type;
    if (type == nullptr)
        return false;
    type->getItsCodeType_back().push_back(this);
    return true;
}

bool VNPRhapArgument::removeItsVNPTolerance(VNPTolerance* tolerance) {
    try {
        if (tolerance == nullptr)
            return false;
        // Membership is checked first, so a tolerance that names another argument keeps its link
        // and the call returns false.
        auto found = std::find(itsVNPTolerance.begin(), itsVNPTolerance.end(), tolerance);
        if (found == itsVNPTolerance.end())
            return false;
        tolerance->itsVNPRhapArgument = nullptr;
        itsVNPTolerance.erase(found);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapArgumentFile, __LINE__, "VNPADT::VNPRhapArgument::removeItsVNPTolerance");
        return false;
    }
}

// Test cases are compared by address, not by name or content.
VNPTolerance* VNPRhapArgument::getVNPToleranceForTestCase(const VNPTestCase* testCase) const {
    for (VNPTolerance* tolerance : itsVNPTolerance)
        if (tolerance->getItsVNPTestCase() == testCase)
            return tolerance;
    return nullptr;
}

bool VNPRhapArgument::copyPropertiesFrom(const VNPRhapArgument* other) {
    try {
        // The direction is set before the base copy and stays changed if that copy fails. Code
        // type, value specs and tolerances are not copied here.
        direction = other->direction;
        return VNPRhapModelElement::copyPropertiesFrom(const_cast<VNPRhapArgument*>(other));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapArgumentFile, __LINE__, "VNPADT::VNPRhapArgument::copyPropertiesFrom");
        return false;
    }
}

// A direction outside the enumeration has no text: the argument then writes nothing.
xmlNodePtr VNPRhapArgument::getXml(bool sortChildren) {
    using namespace roles;
    const char* directionText = getDirectionText(direction);
    if (directionText == nullptr)
        return nullptr;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapArgument");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapArgumentFile, __LINE__, "VNPADT::VNPRhapArgument::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeCString(node, "direction", directionText)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // Until xmlAddChild succeeds, the variable node has no parent and must be freed separately;
    // afterwards freeing the argument node frees it too. xmlFreeNode accepts null, which covers a
    // variable part that wrote nothing.
    xmlNodePtr variable = VNPRhapVariable::getXml(sortChildren);
    bool ok = variable != nullptr && xmlAddChild(node, variable) != nullptr;
    if (!ok)
        xmlFreeNode(variable);
    ok = ok && appendRefs(node, "VNPRhapArgument_itsVNPTolerance", itsVNPTolerance) &&
         appendRefs(node, "VNPRhapArgument_itsVNPArgValueSpec", itsVNPArgValueSpec) &&
         appendRef(node, "VNPRhapArgument_itsCodeType", itsCodeType);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapArgumentFile, __LINE__, "VNPADT::VNPRhapArgument::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPRhapArgument* argument) {
    try {
        if (argument == nullptr) {
            reportNullParameter(kVNPRhapArgumentFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapArgument");
            return false;
        }
        // The cast selects the variable's overload; without it the function would call itself
        // endlessly. The code type is checked even if this part fails, so one run can report both
        // problems.
        bool ok = ConsistencyCheck(static_cast<const VNPRhapVariable*>(argument));
        if (argument->getItsCodeType() == nullptr) {
            reportInvalidMultiplicity(kVNPRhapArgumentFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapArgument::itsCodeType");
            ok = false;
        }
        return ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapArgumentFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// A null owner is turned away before the constructor could dereference it. The factory receives
// the modifiable check, the construction and the listing with the owner as separate steps.
VNPRhapArgument* CreateVNPRhapArgument(VNPRhapInterfaceItem* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapArgument>(
        kVNPRhapArgumentFile, __LINE__, "VNPADT::CreateVNPRhapArgument",
        [owner] { requireModifiableOwner(owner, kVNPRhapArgumentFile, __LINE__, "VNPADT::CreateVNPRhapArgument"); },
        [owner] { return new VNPRhapArgument(owner); },
        [owner](VNPRhapArgument* element) { owner->getItsVNPRhapArgument().push_back(element); });
}

} // namespace VNPADT
