/*
 * Implements a record of where a test component class is located, belonging to a VNPSDInstance. It
 * differs from VNPLocationInIOTN in both owner and kind: that type hangs from a lifeline and
 * reports 25, while this one hangs from an instance and reports 26. The two types refer to each
 * other in their interfaces, one through a setter and the other through a filtered list query.
 */
#include "VNPLocationOfTestComponentClassInIOTN.h"

#include "VNPLocationInIOTN.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPTestComponentClass.h"

namespace VNPADT {

// Keeps the instance pointer as given and reads nothing from it. The test component class is not a
// constructor argument and has its own setter.
VNPLocationOfTestComponentClassInIOTN::VNPLocationOfTestComponentClassInIOTN(VNPSDInstance* owner)
    : itsVNPSDInstance(owner) {}

VNPLocationOfTestComponentClassInIOTN::~VNPLocationOfTestComponentClassInIOTN() {}

// The explicit namespace keeps the call from resolving to this member, whose empty parameter list
// would not accept the object.
const char* VNPLocationOfTestComponentClassInIOTN::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPLocationOfTestComponentClassInIOTN::getKind() const { return 26; }
// Only 26 matches. Asking for 25 returns false, so code that handles both location types has to
// test both numbers.
bool VNPLocationOfTestComponentClassInIOTN::isKindOf(std::int32_t kind) const { return kind == 26; }
// Has no effect: neither the owning instance nor related locations are released through this call.
void VNPLocationOfTestComponentClassInIOTN::releaseOwnedElements() {}

VNPTestModel* VNPLocationOfTestComponentClassInIOTN::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPLocationOfTestComponentClassInIOTN::getOwningVNPTestModel");
}
VNPRhapProject* VNPLocationOfTestComponentClassInIOTN::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPLocationOfTestComponentClassInIOTN::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPLocationOfTestComponentClassInIOTN::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPLocationOfTestComponentClassInIOTN::getOwningVNPRhapPackage");
}
xmlNodePtr VNPLocationOfTestComponentClassInIOTN::getXml(bool) {
    notYetBuilt("VNPADT::VNPLocationOfTestComponentClassInIOTN::getXml");
}
bool VNPLocationOfTestComponentClassInIOTN::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPLocationOfTestComponentClassInIOTN::deleteFromOwner");
}
bool VNPLocationOfTestComponentClassInIOTN::setItsVNPTestComponentClass(VNPTestComponentClass*) {
    notYetBuilt("VNPADT::VNPLocationOfTestComponentClassInIOTN::setItsVNPTestComponentClass");
}
std::list<VNPLocationInIOTN*> VNPLocationOfTestComponentClassInIOTN::getItsVNPLocationInIOTNOfSDInstance(const VNPSDInstance*) const {
    notYetBuilt("VNPADT::VNPLocationOfTestComponentClassInIOTN::getItsVNPLocationInIOTNOfSDInstance");
}
bool ConsistencyCheck(const VNPLocationOfTestComponentClassInIOTN*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPLocationOfTestComponentClassInIOTN*)");
}
VNPLocationOfTestComponentClassInIOTN* CreateVNPLocationOfTestComponentClassInIOTN(VNPSDInstance*) {
    notYetBuilt("VNPADT::CreateVNPLocationOfTestComponentClassInIOTN");
}

} // namespace VNPADT
