/*
 * Implements a flow port as a general port on a class, which is also returned as its owning unit.
 * Apart from that class the port may own another one, which it releases and deletes on request.
 */
#include "VNPRhapFlowPort.h"

#include "VNPClass.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapFlowPort::VNPRhapFlowPort(VNPClass* owner) : VNPGeneralPort(owner) {}

VNPRhapFlowPort::~VNPRhapFlowPort() = default;

bool VNPRhapFlowPort::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapFlowPort::deleteFromOwner"); }
xmlNodePtr VNPRhapFlowPort::getXml(bool) { notYetBuilt("VNPADT::VNPRhapFlowPort::getXml"); }
const char* VNPRhapFlowPort::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapFlowPort::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPRhapFlowPort::getOwningVNPTestModel"); }
VNPRhapProject* VNPRhapFlowPort::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPRhapFlowPort::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPRhapFlowPort::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPRhapFlowPort::getOwningVNPRhapPackage"); }
std::int32_t VNPRhapFlowPort::getKind() const { return 41; }
// A flow port also answers to the kinds of VNPGeneralPort, so code that tests for general ports
// receives flow ports too.
bool VNPRhapFlowPort::isKindOf(std::int32_t kind) const { return kind == 41 || VNPGeneralPort::isKindOf(kind); }
bool VNPRhapFlowPort::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPRhapFlowPort::containsElementNamed"); }
VNPRhapUnit* VNPRhapFlowPort::getOwningVNPRhapUnit() { return itsOwnerVNPClass; }
VNPRhapModelElement* VNPRhapFlowPort::getOwner() { return VNPGeneralPort::getOwner(); }
void VNPRhapFlowPort::releaseOwnedElements() { notYetBuilt("VNPADT::VNPRhapFlowPort::releaseOwnedElements"); }

bool ConsistencyCheck(const VNPRhapFlowPort*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapFlowPort*)"); }

// Releases and deletes the owned class and clears the link; false when there is none.
bool VNPRhapFlowPort::deleteItsOwnedVNPClass() {
    // This is the class that belongs to the port, not itsOwnerVNPClass, the class the port sits
    // on.
    VNPClass* doomed = itsOwnedVNPClass;
    if (doomed == nullptr)
        return false;
    // Cleared before the teardown, so that code running during the release cannot reach the dying
    // class through this port; a second call then returns false.
    itsOwnedVNPClass = nullptr;
    doomed->releaseOwnedElements();
    delete doomed;
    return true;
}

} // namespace VNPADT
