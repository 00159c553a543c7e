/*
 * Represents one occurrence of a message inside a VNPSDInstance. The owning instance is given at
 * construction and kept as a back pointer. The class answers to kind 76 alone and releases no
 * elements of its own.
 */
#include "VNPSDMessageInstance.h"

#include "VNPDriverOperation.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPSDInstLineInstance.h"
#include "VNPSDInstance.h"
#include "VNPSDMessage.h"
#include "VNPStubOperation.h"

namespace VNPADT {

// Stores the back pointer and nothing else: the new object is not entered in any list of the
// instance here. The pointer is not dereferenced at this point.
VNPSDMessageInstance::VNPSDMessageInstance(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

VNPSDMessageInstance::~VNPSDMessageInstance() {}

// Calls the free function of the namespace, which the member of the same name would otherwise
// hide.
const char* VNPSDMessageInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDMessageInstance::getKind() const { return 76; }
// No base class is consulted, so the test is true for 76 only. In particular 75, the kind of
// VNPSDMessage, is rejected: a message and its instance are told apart by this value.
bool VNPSDMessageInstance::isKindOf(std::int32_t kind) const { return kind == 76; }
// Empty because there is nothing for it to release: the instance stored by the constructor is the
// owner, so it must not be released from here.
void VNPSDMessageInstance::releaseOwnedElements() {}

bool VNPSDMessageInstance::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPSDMessageInstance::deleteFromOwner");
}
VNPTestModel* VNPSDMessageInstance::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDMessageInstance::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDMessageInstance::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDMessageInstance::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDMessageInstance::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDMessageInstance::getOwningVNPRhapPackage");
}
xmlNodePtr VNPSDMessageInstance::getXml(bool) { notYetBuilt("VNPADT::VNPSDMessageInstance::getXml"); }
bool VNPSDMessageInstance::setItsVNPSDMessage(VNPSDMessage*) {
    notYetBuilt("VNPADT::VNPSDMessageInstance::setItsVNPSDMessage");
}
bool VNPSDMessageInstance::setItsVNPDriverOperation(VNPDriverOperation*) {
    notYetBuilt("VNPADT::VNPSDMessageInstance::setItsVNPDriverOperation");
}
bool VNPSDMessageInstance::setItsVNPStubOperation(VNPStubOperation*) {
    notYetBuilt("VNPADT::VNPSDMessageInstance::setItsVNPStubOperation");
}
bool VNPSDMessageInstance::setItsVNPSDInstLineInstanceFrom(VNPSDInstLineInstance*) {
    notYetBuilt("VNPADT::VNPSDMessageInstance::setItsVNPSDInstLineInstanceFrom");
}
bool VNPSDMessageInstance::setItsVNPSDInstLineInstanceTo(VNPSDInstLineInstance*) {
    notYetBuilt("VNPADT::VNPSDMessageInstance::setItsVNPSDInstLineInstanceTo");
}
bool ConsistencyCheck(const VNPSDMessageInstance*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDMessageInstance*)");
}
VNPSDMessageInstance* CreateVNPSDMessageInstance(VNPSDInstance*) {
    notYetBuilt("VNPADT::CreateVNPSDMessageInstance");
}

} // namespace VNPADT
