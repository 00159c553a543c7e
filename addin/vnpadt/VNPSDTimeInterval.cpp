#include "VNPSDTimeInterval.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"
#include "VNPSDLocation.h"

namespace VNPADT {

VNPSDTimeInterval::VNPSDTimeInterval(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDTimeInterval::~VNPSDTimeInterval() {}

const char* VNPSDTimeInterval::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDTimeInterval::getKind() const { return 80; }
bool VNPSDTimeInterval::isKindOf(std::int32_t kind) const { return kind == 80 || VNPSDItem::isKindOf(kind); }
bool VNPSDTimeInterval::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDTimeInterval::deleteFromOwner() { notYetBuilt("VNPADT::VNPSDTimeInterval::deleteFromOwner"); }
xmlNodePtr VNPSDTimeInterval::getXml(bool) { notYetBuilt("VNPADT::VNPSDTimeInterval::getXml"); }
VNPTestModel* VNPSDTimeInterval::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDTimeInterval::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDTimeInterval::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDTimeInterval::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDTimeInterval::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDTimeInterval::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPSDTimeInterval::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDTimeInterval::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDTimeInterval::getOwner() {
    notYetBuilt("VNPADT::VNPSDTimeInterval::getOwner");
}
bool VNPSDTimeInterval::detachVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDTimeInterval::detachVNPSDLocation");
}
bool VNPSDTimeInterval::setItsVNPSDLocationBegin(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDTimeInterval::setItsVNPSDLocationBegin");
}
bool VNPSDTimeInterval::setItsVNPSDLocationEnd(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDTimeInterval::setItsVNPSDLocationEnd");
}
bool VNPSDTimeInterval::setCondition(const std::string&) {
    notYetBuilt("VNPADT::VNPSDTimeInterval::setCondition");
}
bool ConsistencyCheck(const VNPSDTimeInterval*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDTimeInterval*)");
}
VNPSDTimeInterval* CreateVNPSDTimeInterval(VNPSD*) { notYetBuilt("VNPADT::CreateVNPSDTimeInterval"); }

} // namespace VNPADT
