#include "VNPConnector.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPState.h"

namespace VNPADT {

const char* VNPConnector::getConnectorKindText(std::int32_t value) {
    static const char* const texts[] = {"unknown", "condition", "diagram",     "fork",
                                        "history", "join",      "junction",    "stub",
                                        "termination", "activityparameter", "actionpin"};
    return value >= 0 && value <= 10 ? texts[value] : nullptr;
}

VNPConnector::VNPConnector(VNPState* owner) : VNPVertex(false, owner->getIsModifiable()), itsVNPState(owner) {}

VNPConnector::~VNPConnector() {}

const char* VNPConnector::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPConnector::getKind() const { return 10; }
bool VNPConnector::isKindOf(std::int32_t kind) const { return kind == 10 || VNPVertex::isKindOf(kind); }
void VNPConnector::releaseOwnedElements() { VNPVertex::releaseOwnedElements(); }
VNPState* VNPConnector::getOwningState() { return itsVNPState; }
bool VNPConnector::isValid() const { return VNPVertex::isValid(); }

bool VNPConnector::deleteFromOwner() { notYetBuilt("VNPADT::VNPConnector::deleteFromOwner"); }
xmlNodePtr VNPConnector::getXml(bool) { notYetBuilt("VNPADT::VNPConnector::getXml"); }
VNPTestModel* VNPConnector::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPConnector::getOwningVNPTestModel");
}
VNPRhapProject* VNPConnector::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPConnector::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPConnector::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPConnector::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPConnector::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPConnector::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPConnector::getOwner() { notYetBuilt("VNPADT::VNPConnector::getOwner"); }
bool ConsistencyCheck(const VNPConnector*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPConnector*)");
}
VNPConnector* CreateVNPConnector(VNPState*) { notYetBuilt("VNPADT::CreateVNPConnector"); }

} // namespace VNPADT
