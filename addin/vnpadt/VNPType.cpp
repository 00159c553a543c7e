/*
 * Holds what the type classes share: the link to a class type or a project, a creation number, and
 * the end of the isKindOf chain. Both constructors draw from one counter, so the numbers follow
 * the order of creation across the derived classes.
 */
#include "VNPType.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
// Serial numbers of the types of this copy of the library.
std::uint32_t typeCreationCounter = 0;
} // namespace

// The counter is read, then raised: the first type gets 0, the next 1, whichever constructor runs.
// Deleting a type gives no number back. The counter is a plain integer, so types must not be
// created on several threads at once.
VNPType::VNPType(VNPClassType* owner) : itsNestedType_back(owner), creationNumber(typeCreationCounter++) {}

VNPType::VNPType(VNPRhapProject* project, TypeListKind typeListKind)
    : itsVNPRhapProject(project), typeListKind(typeListKind), creationNumber(typeCreationCounter++) {}

VNPType::~VNPType() = default;

bool VNPType::deleteFromOwner() { notYetBuilt("VNPADT::VNPType::deleteFromOwner"); }

VNPTestModel* VNPType::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPType::getOwningVNPTestModel"); }

VNPRhapProject* VNPType::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPType::getOwningVNPRhapProject"); }

VNPRhapPackage* VNPType::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPType::getOwningVNPRhapPackage"); }

xmlNodePtr VNPType::getXml(bool) { notYetBuilt("VNPADT::VNPType::getXml"); }

const char* VNPType::getXmlId() { return VNPADT::getXmlId(this); }

std::int32_t VNPType::getKind() const { return 97; }

// The chain ends here: a void type asked for 97 fails its own test for 104, comes here and gets
// true.
bool VNPType::isKindOf(std::int32_t kind) const { return kind == 97; }

VNPRhapProject* VNPType::getOwnerVNPRhapProject() { notYetBuilt("VNPADT::VNPType::getOwnerVNPRhapProject"); }

void VNPType::releaseOwnedElements() {}

bool VNPType::isValid() const { return true; }

std::string VNPType::getImplementationName() { notYetBuilt("VNPADT::VNPType::getImplementationName"); }

bool VNPType::lessForSort(VNPType*, std::int32_t) { notYetBuilt("VNPADT::VNPType::lessForSort"); }
bool ConsistencyCheck(const VNPType*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPType*)"); }

} // namespace VNPADT
