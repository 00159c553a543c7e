/*
 * Implements a class that can hang below one of four kinds of owner: a package, another class, an
 * instance or a flow port. The constructor used decides which owner pointer is set, and deletion,
 * ownership queries and XML output all work from those four pointers. Queries for the model,
 * project and package climb through getOwner, which itself relies on getOwningVNPRhapUnit. Owners
 * with a list of such classes use the Create functions, while an instance or flow port uses
 * CreateOrGet.
 */
#include "VNPSUTClass.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInstance.h"
#include "VNPNestedClassOwner.h"
#include "VNPReports.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"
#include "VNPRhapProject.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPSUTClassFile[] = "VNPSUTClass.cpp";
} // namespace

// A SUT class is never modifiable: it can be marked only while the project allows modification.
VNPSUTClass::VNPSUTClass(VNPRhapPackage* owner) : VNPClass(false, false) { itsVNPRhapPackage = owner; }
// Each constructor fills one owner pointer and leaves the other three at their null initializers.
// The chains of null tests below depend on this, as they stop at the first pointer that is set.
VNPSUTClass::VNPSUTClass(VNPClass* owner) : VNPClass(false, false) { itsVNPClass = owner; }
VNPSUTClass::VNPSUTClass(VNPInstance* owner) : VNPClass(false, false) { itsOwnedVNPClass_back = owner; }
VNPSUTClass::VNPSUTClass(VNPRhapFlowPort* owner) : VNPClass(false, false) { itsVNPRhapFlowPort = owner; }

VNPSUTClass::~VNPSUTClass() = default;

// A class owned by a part or a flow port is released and deleted through its owner (see the test
// component class). A package's own package class is not in its list of SUT classes and stays.
bool VNPSUTClass::deleteFromOwner() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage->deleteItsVNPSUTClass(this);
    if (itsVNPClass != nullptr)
        return itsVNPClass->deleteItsVNPSUTClass(this);
    // deleteItsOwnedVNPClass takes no argument and acts on whatever class the instance holds. The
    // comparison makes sure that this is the class meant; otherwise the result is false and
    // nothing is deleted. The flow port branch works the same way.
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back->getItsOwnedVNPClass() == this && itsOwnedVNPClass_back->deleteItsOwnedVNPClass();
    if (itsVNPRhapFlowPort != nullptr)
        return itsVNPRhapFlowPort->getItsOwnedVNPClass() == this && itsVNPRhapFlowPort->deleteItsOwnedVNPClass();
    return false;
}

xmlNodePtr VNPSUTClass::getXml(bool sortChildren) {
    return nested::xmlWithOwners(this, sortChildren, "VNPSUTClass", kVNPSUTClassFile, "VNPADT::VNPSUTClass::getXml",
                                 "VNPSUTClass_itsVNPRhapPackage", "VNPSUTClass_itsVNPRhapFlowPort",
                                 "VNPSUTClass_itsVNPClass", "VNPSUTClass_itsOwnedVNPClass_back");
}

const char* VNPSUTClass::getXmlId() { return VNPADT::getXmlId(this); }

VNPTestModel* VNPSUTClass::getOwningVNPTestModel() {
    // The qualified name binds the call to this class's getOwner, so an override in a derived
    // class would not be used. Without an owner the answer is null.
    VNPRhapModelElement* owner = VNPSUTClass::getOwner();
    return owner != nullptr ? owner->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPSUTClass::getOwningVNPRhapProject() {
    VNPRhapModelElement* owner = VNPSUTClass::getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPSUTClass::getOwningVNPRhapPackage() {
    // A direct package owner is itself the answer. Going on through getOwner would ask that
    // package for its own owning package instead.
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    VNPRhapModelElement* owner = VNPSUTClass::getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapPackage() : nullptr;
}

std::int32_t VNPSUTClass::getKind() const { return VNPKind::SUTClass; }
bool VNPSUTClass::isKindOf(std::int32_t kind) const { return kind == VNPKind::SUTClass || VNPClass::isKindOf(kind); }
bool VNPSUTClass::containsElementNamed(const std::string& name) { return VNPClass::containsElementNamed(name); }

VNPRhapUnit* VNPSUTClass::getOwningVNPRhapUnit() {
    // The order differs from deleteFromOwner, which makes no difference while only one pointer is
    // set. With none set, the last line returns null.
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back;
    return itsVNPRhapFlowPort;
}
VNPRhapModelElement* VNPSUTClass::getOwner() { return VNPSUTClass::getOwningVNPRhapUnit(); }
void VNPSUTClass::releaseOwnedElements() { VNPClass::releaseOwnedElements(); }
VNPRhapPackage* VNPSUTClass::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPSUTClass::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }

// ---- Factories ----
// The new class is not modifiable, so marking it throws while the project's modification flag is
// off; the factory protocol then destroys it before the exception leaves.

// In a package only the project's modification flag counts, not the package's own flag.
VNPSUTClass* CreateVNPSUTClass(VNPRhapPackage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSUTClass>(
        kVNPSUTClassFile, __LINE__, "VNPADT::CreateVNPSUTClass",
        [owner] {
            // This check runs on the project before any object is built. An owner without a
            // project passes it.
            VNPRhapProject* project = owner->getOwningVNPRhapProject();
            if (project != nullptr && !project->getModificationAllowed())
                throwVNPADTNonModifiableMEIsModifiedException(owner, kVNPSUTClassFile, __LINE__, "VNPADT::CreateVNPSUTClass", true);
        },
        [owner] { return new VNPSUTClass(owner); },
        [owner](VNPSUTClass* sutClass) { owner->getItsVNPSUTClass().push_back(sutClass); });
}
VNPSUTClass* CreateVNPSUTClass(VNPClass* owner) {
    // The member pointer tells the shared helper which list of the owning class belongs to SUT
    // classes.
    return nested::create<VNPSUTClass>(owner, &VNPClass::getItsVNPSUTClass, kVNPSUTClassFile, "VNPADT::CreateVNPSUTClass");
}
VNPSUTClass* CreateOrGetVNPSUTClass(VNPInstance* owner) {
    // No list is named here, unlike the call above: an instance has a single owned class, the one
    // deleteFromOwner compares with.
    return nested::createOrGet<VNPSUTClass>(owner, 85, "VNPInstance", kVNPSUTClassFile, "VNPADT::CreateOrGetVNPSUTClass");
}
VNPSUTClass* CreateOrGetVNPSUTClass(VNPRhapFlowPort* owner) {
    return nested::createOrGet<VNPSUTClass>(owner, 85, "VNPRhapFlowPort", kVNPSUTClassFile, "VNPADT::CreateOrGetVNPSUTClass");
}

bool ConsistencyCheck(VNPSUTClass* sutClass) {
    try {
        if (sutClass == nullptr) {
            reportNullParameter(kVNPSUTClassFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSUTClass");
            return false;
        }
        // The cast selects the overload for VNPClass. Without it the call would resolve to this
        // same function and recurse without end.
        return ConsistencyCheck(static_cast<VNPClass*>(sutClass));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPSUTClassFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
