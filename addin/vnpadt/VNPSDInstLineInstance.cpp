/*
 * Ties an element of kind 70 to the VNPSDInstance it is created for. It does not forward kind,
 * validity or release to a base class but answers them directly.
 */
#include "VNPSDInstLineInstance.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPSDInstLine.h"
#include "VNPSDInstance.h"
#include "VNPSDMessageInstance.h"

namespace VNPADT {

// Only stores the pointer; unlike the constructor of VNPSDInstLine, it reads nothing from the
// owner.
VNPSDInstLineInstance::VNPSDInstLineInstance(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

VNPSDInstLineInstance::~VNPSDInstLineInstance() {}

const char* VNPSDInstLineInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInstLineInstance::getKind() const { return 70; }
// No base class is asked, so 70 is the only number accepted: isKindOf(69) is false even though 69
// is the kind of the related VNPSDInstLine.
bool VNPSDInstLineInstance::isKindOf(std::int32_t kind) const { return kind == 70; }
// Releases nothing, so a caller may run it more than once without effect.
void VNPSDInstLineInstance::releaseOwnedElements() {}
bool VNPSDInstLineInstance::isValid() const { return true; }

bool VNPSDInstLineInstance::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPSDInstLineInstance::deleteFromOwner");
}
VNPTestModel* VNPSDInstLineInstance::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDInstLineInstance::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDInstLineInstance::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDInstLineInstance::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDInstLineInstance::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDInstLineInstance::getOwningVNPRhapPackage");
}
xmlNodePtr VNPSDInstLineInstance::getXml(bool) { notYetBuilt("VNPADT::VNPSDInstLineInstance::getXml"); }
bool VNPSDInstLineInstance::setItsVNPSDInstLine(VNPSDInstLine*) {
    notYetBuilt("VNPADT::VNPSDInstLineInstance::setItsVNPSDInstLine");
}
bool ConsistencyCheck(const VNPSDInstLineInstance*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDInstLineInstance*)");
}
VNPSDInstLineInstance* CreateVNPSDInstLineInstance(VNPSDInstance*) {
    notYetBuilt("VNPADT::CreateVNPSDInstLineInstance");
}

} // namespace VNPADT
