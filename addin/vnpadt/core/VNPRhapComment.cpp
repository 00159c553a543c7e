/*
 * Implements a model element that relies on its owner for its place in the model: test model,
 * project, package and unit are found by asking the owner, and deletion is passed to it as well.
 * CreateVNPRhapComment refuses a null owner and enters the new comment in the owner's list. The
 * methods follow the owner pointer without checking it, so a comment needs a non-null owner.
 */
#include "VNPRhapComment.h"

#include "VNPNames.h"
#include "VNPAnnotation.h"
#include "VNPFactory.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPRhapCommentFile[] = "VNPRhapComment.cpp";
} // namespace

// Whether the comment is modifiable is taken from the owner once, at construction; a null owner
// gives false.
VNPRhapComment::VNPRhapComment(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapComment::~VNPRhapComment() = default;

bool VNPRhapComment::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPRhapComment(this); }
xmlNodePtr VNPRhapComment::getXml(bool sortChildren) {
    return annotationXml(this, itsVNPRhapModelElement, "VNPRhapComment", "VNPADT::VNPRhapComment::getXml", kVNPRhapCommentFile, __LINE__, sortChildren,
                         [](xmlNodePtr) { return true; },
                         [](xmlNodePtr, bool&) { return true; });
}
// The namespace qualifier is needed: inside the class the plain name finds this member, which
// takes no argument.
const char* VNPRhapComment::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapComment::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapComment::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
// A package that owns the comment directly is itself the answer; only other owners are asked for
// theirs.
VNPRhapPackage* VNPRhapComment::getOwningVNPRhapPackage() {
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapPackage))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapComment::getKind() const { return VNPKind::RhapComment; }
bool VNPRhapComment::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapComment || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapComment::getOwningVNPRhapUnit() {
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapUnit))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPRhapComment::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

// Both pointers must be non-null. Modes other than 1, 2 and 3 use the case-insensitive order.
bool VNPRhapComment::lessForSort(const VNPRhapComment* a, const VNPRhapComment* b, std::int32_t mode) {
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(a->description, b->description, mode);
    if (mode == 3)
        return compareNatural(a->description, b->description);
    return isLessIgnoringCase(a->description.c_str(), b->description.c_str());
}

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPRhapComment* element) {
    return checkOwnedAnnotation(element, "VNPADT::VNPRhapComment", kVNPRhapCommentFile, __LINE__);
}

// The new comment goes to the end of the owner's list, which keeps the list in creation order as
// comments are added.
VNPRhapComment* CreateVNPRhapComment(VNPRhapModelElement* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapComment>(
        kVNPRhapCommentFile, __LINE__, "VNPADT::CreateVNPRhapComment",
        [owner] { requireModifiableOwner(owner, kVNPRhapCommentFile, __LINE__, "VNPADT::CreateVNPRhapComment"); },
        [owner] { return new VNPRhapComment(owner); },
        [owner](VNPRhapComment* element) { owner->getItsVNPRhapComment().push_back(element); });
}

} // namespace VNPADT
