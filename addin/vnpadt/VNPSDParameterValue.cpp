/*
 * Represents a parameter value that belongs to a VNPSDInstance. The instance is supplied at
 * construction and kept as a back pointer. The class reports kind 79, counts as valid in every
 * state and has nothing to release.
 */
#include "VNPSDParameterValue.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"

namespace VNPADT {

// Keeps the pointer without reading through it and does not add the value to the instance's own
// collection.
VNPSDParameterValue::VNPSDParameterValue(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

VNPSDParameterValue::~VNPSDParameterValue() {}

// The qualified name reaches the free function that the member name hides.
const char* VNPSDParameterValue::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDParameterValue::getKind() const { return 79; }
// True for 79 only; no wider kind is accepted, since no base class is asked.
bool VNPSDParameterValue::isKindOf(std::int32_t kind) const { return kind == 79; }
void VNPSDParameterValue::releaseOwnedElements() {}
// Unconditional: validity does not depend on the value, the name or the owner.
bool VNPSDParameterValue::isValid() const { return true; }

bool VNPSDParameterValue::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPSDParameterValue::deleteFromOwner");
}
VNPTestModel* VNPSDParameterValue::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDParameterValue::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDParameterValue::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDParameterValue::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDParameterValue::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDParameterValue::getOwningVNPRhapPackage");
}
xmlNodePtr VNPSDParameterValue::getXml(bool) { notYetBuilt("VNPADT::VNPSDParameterValue::getXml"); }
bool VNPSDParameterValue::setValue(const std::string&) {
    notYetBuilt("VNPADT::VNPSDParameterValue::setValue");
}
bool VNPSDParameterValue::setName(const std::string&) {
    notYetBuilt("VNPADT::VNPSDParameterValue::setName");
}
bool ConsistencyCheck(const VNPSDParameterValue*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDParameterValue*)");
}
VNPSDParameterValue* CreateVNPSDParameterValue(VNPSDInstance*) {
    notYetBuilt("VNPADT::CreateVNPSDParameterValue");
}
std::string substituteSDParameterValues(const std::string&, const std::vector<VNPSDParameterValue*>*) {
    notYetBuilt("VNPADT::substituteSDParameterValues");
}

} // namespace VNPADT
