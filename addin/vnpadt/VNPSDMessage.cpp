/*
 * Specialises VNPSDGeneralMessage as kind 75 and adds a call or reply distinction with a text
 * form. Ownership, deletion, name lookup and validity are left to the general message class
 * through explicit base calls. A message is created for a VNPSD, which the constructor hands
 * straight to that base.
 */
#include "VNPSDMessage.h"

#include "VNPArgValueSpec.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapInterfaceItem.h"
#include "VNPSD.h"
#include "VNPSDMessageInstance.h"

namespace VNPADT {

// Translates a numeric message kind into its text: 0 gives "smk_call" and 1 gives "smk_reply".
// Other values, such as -1 or 2, give a null pointer, so a caller has to test the result before
// using it as a string. The texts are static, so the returned pointer stays valid and must not be
// freed.
const char* VNPSDMessage::getSDMessageKindText(std::int32_t value) {
    static const char* const texts[] = {"smk_call", "smk_reply"};
    // The argument is signed, so both ends are tested before indexing. The upper limit is written
    // by hand and has to move together with the table: a third text would stay unreachable until
    // the 1 becomes 2.
    return value >= 0 && value <= 1 ? texts[value] : nullptr;
}

// The diagram is not stored by this class; it goes to VNPSDGeneralMessage, and getOwner later asks
// that same base for the owner.
VNPSDMessage::VNPSDMessage(VNPSD* owner) : VNPSDGeneralMessage(owner) {}

VNPSDMessage::~VNPSDMessage() {}

// Needs the namespace prefix, because inside the class the plain name means this member and hides
// the free function.
const char* VNPSDMessage::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDMessage::getKind() const { return 75; }
// Tests 75 and then defers to VNPSDGeneralMessage, so code that looks for the general kind also
// finds messages of this class.
bool VNPSDMessage::isKindOf(std::int32_t kind) const { return kind == 75 || VNPSDGeneralMessage::isKindOf(kind); }
// The base class does the removal. Naming it explicitly switches off virtual dispatch, without
// which the override would call itself again and again.
bool VNPSDMessage::deleteFromOwner() { return VNPSDGeneralMessage::deleteFromOwner(); }
// Adds no names of its own to the search; the answer for a message is the one the general message
// gives.
bool VNPSDMessage::containsElementNamed(const std::string& name) {
    return VNPSDGeneralMessage::containsElementNamed(name);
}
VNPRhapModelElement* VNPSDMessage::getOwner() { return VNPSDGeneralMessage::getOwner(); }
// Validity adds no condition beyond those of VNPSDGeneralMessage, so a stricter rule for messages
// alone would belong here.
bool VNPSDMessage::isValid() const { return VNPSDGeneralMessage::isValid(); }

xmlNodePtr VNPSDMessage::getXml(bool) { notYetBuilt("VNPADT::VNPSDMessage::getXml"); }
VNPTestModel* VNPSDMessage::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDMessage::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDMessage::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDMessage::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDMessage::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDMessage::getOwningVNPRhapPackage");
}
void VNPSDMessage::releaseOwnedElements() { notYetBuilt("VNPADT::VNPSDMessage::releaseOwnedElements"); }
bool VNPSDMessage::setSDMessageKind(std::int32_t) {
    notYetBuilt("VNPADT::VNPSDMessage::setSDMessageKind");
}
bool VNPSDMessage::setItsVNPRhapInterfaceItem(VNPRhapInterfaceItem*) {
    notYetBuilt("VNPADT::VNPSDMessage::setItsVNPRhapInterfaceItem");
}
bool VNPSDMessage::removeItsVNPSDMessageInstance(VNPSDMessageInstance*) {
    notYetBuilt("VNPADT::VNPSDMessage::removeItsVNPSDMessageInstance");
}
VNPSDMessage* VNPSDMessage::getAutosarAbstractionAsMessage() {
    notYetBuilt("VNPADT::VNPSDMessage::getAutosarAbstractionAsMessage");
}
VNPSDMessage* VNPSDMessage::getAutosarAbstractionOrSelf() {
    notYetBuilt("VNPADT::VNPSDMessage::getAutosarAbstractionOrSelf");
}
std::vector<VNPArgValueSpec*>& VNPSDMessage::getItsVNPArgInValueSpec(bool) {
    notYetBuilt("VNPADT::VNPSDMessage::getItsVNPArgInValueSpec");
}
std::vector<VNPArgValueSpec*>& VNPSDMessage::getItsVNPArgOutValueSpec(bool) {
    notYetBuilt("VNPADT::VNPSDMessage::getItsVNPArgOutValueSpec");
}
VNPArgValueSpec* VNPSDMessage::getItsVNPReturnValueSpec() {
    notYetBuilt("VNPADT::VNPSDMessage::getItsVNPReturnValueSpec");
}
bool VNPSDMessage::deleteItsVNPArgInValueSpec(VNPArgValueSpec*) {
    notYetBuilt("VNPADT::VNPSDMessage::deleteItsVNPArgInValueSpec");
}
bool VNPSDMessage::deleteItsVNPArgOutValueSpec(VNPArgValueSpec*) {
    notYetBuilt("VNPADT::VNPSDMessage::deleteItsVNPArgOutValueSpec");
}
bool VNPSDMessage::deleteItsVNPReturnValueSpec() {
    notYetBuilt("VNPADT::VNPSDMessage::deleteItsVNPReturnValueSpec");
}
bool VNPSDMessage::addSourcelineToStubBody(const std::string&) {
    notYetBuilt("VNPADT::VNPSDMessage::addSourcelineToStubBody");
}
bool VNPSDMessage::addSourcelineToStubChecks(const std::string&) {
    notYetBuilt("VNPADT::VNPSDMessage::addSourcelineToStubChecks");
}
bool VNPSDMessage::removeSourcelineFromStubBody(std::size_t, std::size_t) {
    notYetBuilt("VNPADT::VNPSDMessage::removeSourcelineFromStubBody");
}
bool VNPSDMessage::removeSourcelineFromStubChecks(std::size_t, std::size_t) {
    notYetBuilt("VNPADT::VNPSDMessage::removeSourcelineFromStubChecks");
}
bool VNPSDMessage::clearStubBody(bool) { notYetBuilt("VNPADT::VNPSDMessage::clearStubBody"); }
bool VNPSDMessage::clearStubChecks(bool) { notYetBuilt("VNPADT::VNPSDMessage::clearStubChecks"); }
std::int32_t VNPSDMessage::setArgumentValuesFromText(const std::string&, VNPRhapArgument*) {
    notYetBuilt("VNPADT::VNPSDMessage::setArgumentValuesFromText");
}
bool ConsistencyCheck(const VNPSDMessage*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDMessage*)");
}
VNPSDMessage* CreateVNPSDMessage(VNPSD*) { notYetBuilt("VNPADT::CreateVNPSDMessage"); }
std::int32_t VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem(const std::string&, VNPRhapArgument*,
                                                                   std::string&, std::string&, bool&, bool&,
                                                                   VNPRhapPackage*) {
    notYetBuilt("VNPADT::VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem");
}
bool VNPSDMessage::parseArgumentValueText(const std::string&, std::int32_t, std::int32_t, std::string&,
                                          std::string&, bool&, bool&, bool&) {
    notYetBuilt("VNPADT::VNPSDMessage::parseArgumentValueText");
}

} // namespace VNPADT
