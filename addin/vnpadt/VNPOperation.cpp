/*
 * Implements an operation of a class on top of VNPRhapInterfaceItem. Owner queries rest on the
 * stored class pointer, with getOwningClass as the common source. Deleting an owned type goes
 * through a shared role helper, and the exception handling around it separates the library's own
 * errors from unexpected ones.
 */
#include "VNPOperation.h"

#include "VNPClass.h"
#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPRhapType.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

// A null class is allowed: the test comes first and false is passed on in place of the class's
// modifiable state.
VNPOperation::VNPOperation(VNPClass* owner)
    : VNPRhapInterfaceItem(false, owner != nullptr && owner->getIsModifiable()), itsVNPClass(owner) {}

// Takes both base flags from the caller and sets no class pointer, for construction without a
// class owner.
VNPOperation::VNPOperation(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapInterfaceItem(suppressModificationTracking, isModifiable) {}

VNPOperation::~VNPOperation() = default;

bool VNPOperation::deleteFromOwner() { notYetBuilt("VNPADT::VNPOperation::deleteFromOwner"); }
xmlNodePtr VNPOperation::getXml(bool) { notYetBuilt("VNPADT::VNPOperation::getXml"); }
const char* VNPOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPOperation::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPOperation::getOwningVNPTestModel"); }
VNPRhapProject* VNPOperation::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPOperation::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPOperation::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPOperation::getOwningVNPRhapPackage"); }
std::int32_t VNPOperation::getKind() const { return 27; }
bool VNPOperation::isKindOf(std::int32_t kind) const { return kind == 27 || VNPRhapInterfaceItem::isKindOf(kind); }
bool VNPOperation::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPOperation::containsElementNamed"); }
VNPRhapUnit* VNPOperation::getOwningVNPRhapUnit() { return getOwningClass(); }
// With no class stored, the answer comes from getOwningClass, which as defined here returns the
// same null pointer.
VNPRhapModelElement* VNPOperation::getOwner() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    return getOwningClass();
}
void VNPOperation::releaseOwnedElements() { notYetBuilt("VNPADT::VNPOperation::releaseOwnedElements"); }
std::string VNPOperation::getCodeName(VNPTemplateUsage*) { notYetBuilt("VNPADT::VNPOperation::getCodeName"); }
std::string VNPOperation::getMangledName(bool, VNPTemplateUsage*) { notYetBuilt("VNPADT::VNPOperation::getMangledName"); }
VNPClass* VNPOperation::getOwningClass() { return itsVNPClass; }

// Takes the type out of itsVNPRhapType through roles::deleteOwned and passes on its result. A
// false result can also mean that an unexpected exception was caught.
bool VNPOperation::deleteItsVNPRhapType(VNPRhapType* type) {
    try {
        return roles::deleteOwned(itsVNPRhapType, type);
    } catch (const VNPADTException&) {
        // Rethrows the original exception object, so callers still see library errors. Without
        // this handler the one below would turn them into false.
        throw;
    } catch (...) {
        // Anything else, such as std::bad_alloc, is reported and then becomes false. The file and
        // method names are plain text and must be updated by hand after a rename.
        reportUnknownException("VNPOperation.cpp", __LINE__, "VNPADT::VNPOperation::deleteItsVNPRhapType");
        return false;
    }
}

bool ConsistencyCheck(const VNPOperation*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPOperation*)"); }

} // namespace VNPADT
