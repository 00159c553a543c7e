#include "VNPSDGeneralMessage.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"
#include "VNPSDLocation.h"
#include "VNPStubOperation.h"

namespace VNPADT {

VNPSDGeneralMessage::VNPSDGeneralMessage(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDGeneralMessage::~VNPSDGeneralMessage() {}

const char* VNPSDGeneralMessage::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDGeneralMessage::getKind() const { return 67; }
bool VNPSDGeneralMessage::isKindOf(std::int32_t kind) const { return kind == 67 || VNPSDItem::isKindOf(kind); }
bool VNPSDGeneralMessage::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPSDGeneralMessage::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDGeneralMessage::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDGeneralMessage::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::deleteFromOwner");
}
xmlNodePtr VNPSDGeneralMessage::getXml(bool) { notYetBuilt("VNPADT::VNPSDGeneralMessage::getXml"); }
VNPTestModel* VNPSDGeneralMessage::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDGeneralMessage::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDGeneralMessage::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPSDGeneralMessage::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDGeneralMessage::getOwner() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::getOwner");
}
bool VNPSDGeneralMessage::detachVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::detachVNPSDLocation");
}
bool VNPSDGeneralMessage::setItsVNPSDLocationFrom(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::setItsVNPSDLocationFrom");
}
bool VNPSDGeneralMessage::setItsVNPSDLocationTo(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::setItsVNPSDLocationTo");
}
bool VNPSDGeneralMessage::addSourcelineToDriverInit(const std::string&) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::addSourcelineToDriverInit");
}
bool VNPSDGeneralMessage::addSourcelineToDriverCall(const std::string&) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::addSourcelineToDriverCall");
}
bool VNPSDGeneralMessage::addSourcelineToDriverAdditionalInit(const std::string&) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::addSourcelineToDriverAdditionalInit");
}
bool VNPSDGeneralMessage::addSourcelineToDriverAdditionalCall(const std::string&) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::addSourcelineToDriverAdditionalCall");
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverInit(std::size_t, std::size_t) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::removeSourcelineFromDriverInit");
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverCall(std::size_t, std::size_t) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::removeSourcelineFromDriverCall");
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalInit(std::size_t, std::size_t) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalInit");
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalCall(std::size_t, std::size_t) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalCall");
}
bool VNPSDGeneralMessage::clearDriverInit(bool) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::clearDriverInit");
}
bool VNPSDGeneralMessage::clearDriverCall(bool) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::clearDriverCall");
}
bool VNPSDGeneralMessage::clearDriverAdditionalInit(bool) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::clearDriverAdditionalInit");
}
bool VNPSDGeneralMessage::clearDriverAdditionalCall(bool) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::clearDriverAdditionalCall");
}
bool VNPSDGeneralMessage::setReceiverTag(const std::string&) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::setReceiverTag");
}
bool VNPSDGeneralMessage::setMessageId(const std::string&) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::setMessageId");
}
bool VNPSDGeneralMessage::setHasMonitorTag(bool) {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::setHasMonitorTag");
}
VNPSDGeneralMessage* VNPSDGeneralMessage::getAutosarAbstractionAsGeneralMessage() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::getAutosarAbstractionAsGeneralMessage");
}
VNPSDGeneralMessage* VNPSDGeneralMessage::getAutosarAbstractionOrSelf() {
    notYetBuilt("VNPADT::VNPSDGeneralMessage::getAutosarAbstractionOrSelf");
}
VNPSDGeneralMessage* findConcreteGeneralMessage(VNPSDGeneralMessage*, VNPSD*) {
    notYetBuilt("VNPADT::findConcreteGeneralMessage");
}
bool ConsistencyCheck(const VNPSDGeneralMessage*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDGeneralMessage*)");
}

} // namespace VNPADT
