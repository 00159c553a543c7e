/*
 * Implements one argument of a routine type, with a back pointer to that type and a text form for
 * its direction. Its kind test stands alone and does not pass on to a base class.
 */
#include "VNPRoutineArgument.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPRoutineType.h"

namespace VNPADT {

// Values 0 to 3 select an entry, so 2 gives inout, while -1 and 4 give nullptr. Callers must test
// for null before making a std::string from the result. The texts are static and must not be
// freed.
const char* VNPRoutineArgument::getDirectionText(std::int32_t value) {
    // The order of the entries is the mapping from number to text; a new entry also needs a higher
    // upper bound in the range check below.
    static const char* const texts[] = {"in", "out", "inout", "unknown"};
    return value >= 0 && value <= 3 ? texts[value] : nullptr;
}

VNPRoutineArgument::VNPRoutineArgument(VNPRoutineType* owner) : itsVNPRoutineType(owner) {}

VNPRoutineArgument::~VNPRoutineArgument() {}

VNPRoutineType* VNPRoutineArgument::getItsVNPRoutineType() { return itsVNPRoutineType; }
const char* VNPRoutineArgument::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRoutineArgument::getKind() const { return 57; }
// Only 57 matches, so asking with a base kind gives false.
bool VNPRoutineArgument::isKindOf(std::int32_t kind) const { return kind == 57; }
bool VNPRoutineArgument::getReservedFlag() const { return false; }
void VNPRoutineArgument::releaseOwnedElements() {}

bool VNPRoutineArgument::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPRoutineArgument::deleteFromOwner");
}
VNPTestModel* VNPRoutineArgument::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRoutineArgument::getOwningVNPTestModel");
}
VNPRhapProject* VNPRoutineArgument::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRoutineArgument::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPRoutineArgument::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRoutineArgument::getOwningVNPRhapPackage");
}
xmlNodePtr VNPRoutineArgument::getXml(bool) { notYetBuilt("VNPADT::VNPRoutineArgument::getXml"); }
bool VNPRoutineArgument::setItsVNPType(VNPType*) {
    notYetBuilt("VNPADT::VNPRoutineArgument::setItsVNPType");
}
bool ConsistencyCheck(const VNPRoutineArgument*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPRoutineArgument*)");
}
VNPRoutineArgument* CreateVNPRoutineArgument(VNPRoutineType*) {
    notYetBuilt("VNPADT::CreateVNPRoutineArgument");
}

} // namespace VNPADT
