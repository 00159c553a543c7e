/*
 * Implements a test context of kind 90 as a special test component class. Its four constructors
 * hand the owner to the base, which fills the back link and derives the modifiable flag, so owner
 * handling stays in one place.
 */
#include "VNPTestContext.h"

#include "VNPInstance.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// The static type of the argument picks the base constructor, and with it the link that is set. A
// null owner is tolerated there.
VNPTestContext::VNPTestContext(VNPRhapPackage* owner)
    : VNPTestComponentClass(owner) {}

VNPTestContext::VNPTestContext(VNPClass* owner)
    : VNPTestComponentClass(owner) {}

VNPTestContext::VNPTestContext(VNPInstance* owner)
    : VNPTestComponentClass(owner) {}

VNPTestContext::VNPTestContext(VNPRhapFlowPort* owner)
    : VNPTestComponentClass(owner) {}

VNPTestContext::~VNPTestContext() = default;

bool VNPTestContext::deleteFromOwner() { notYetBuilt("VNPADT::VNPTestContext::deleteFromOwner"); }
xmlNodePtr VNPTestContext::getXml(bool) { notYetBuilt("VNPADT::VNPTestContext::getXml"); }
const char* VNPTestContext::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestContext::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPTestContext::getOwningVNPTestModel"); }
VNPRhapProject* VNPTestContext::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPTestContext::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPTestContext::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPTestContext::getOwningVNPRhapPackage"); }
std::int32_t VNPTestContext::getKind() const { return 90; }
// A context also counts as a test component class: asked for 89, the first comparison fails and
// the base answers true.
bool VNPTestContext::isKindOf(std::int32_t kind) const { return kind == 90 || VNPTestComponentClass::isKindOf(kind); }
bool VNPTestContext::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPTestContext::containsElementNamed"); }
// Forwards to the base search, which tries package, class, instance and flow port in turn.
VNPRhapModelElement* VNPTestContext::getOwner() { return VNPTestComponentClass::getOwner(); }
void VNPTestContext::releaseOwnedElements() { notYetBuilt("VNPADT::VNPTestContext::releaseOwnedElements"); }

} // namespace VNPADT
