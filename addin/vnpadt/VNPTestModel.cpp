/*
 * Implements the test model element of kind 91, which is where the search for an owning test model
 * ends.
 */
#include "VNPTestModel.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPTestModel::VNPTestModel() = default;

VNPTestModel::~VNPTestModel() = default;

bool VNPTestModel::deleteFromOwner() { notYetBuilt("VNPADT::VNPTestModel::deleteFromOwner"); }
xmlNodePtr VNPTestModel::getXml(bool) { notYetBuilt("VNPADT::VNPTestModel::getXml"); }
const char* VNPTestModel::getXmlId() { return VNPADT::getXmlId(this); }
// Returns itself, so lookups passed up through owners stop here.
VNPTestModel* VNPTestModel::getOwningVNPTestModel() { return this; }
std::int32_t VNPTestModel::getKind() const { return 91; }
// Matches 91 alone, with no base kinds.
bool VNPTestModel::isKindOf(std::int32_t kind) const { return kind == 91; }
void VNPTestModel::releaseOwnedElements() { notYetBuilt("VNPADT::VNPTestModel::releaseOwnedElements"); }

} // namespace VNPADT
