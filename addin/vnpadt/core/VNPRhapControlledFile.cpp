/*
 * Implements a model element that stands for a file, kept as two path strings under an owning
 * element. XML output, creation and the consistency check are handed to shared helpers, while the
 * path setters go through changeFile. Package and unit lookups stop at the owner if it is of the
 * wanted kind and otherwise ask the owner. A file can also be deleted together with the hyperlinks
 * that refer to it. Sorting looks only at the written path.
 */
#include "VNPRhapControlledFile.h"

#include "VNPNames.h"
#include "VNPAnnotation.h"
#include "VNPFactory.h"
#include "VNPRhapDependency.h"

#include <vector>
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPRhapControlledFileFile[] = "VNPRhapControlledFile.cpp";
} // namespace

// A null owner is accepted and gives an element that is not modifiable, but the owner lookups and
// deleteFromOwner dereference the owner, so they need a real one.
VNPRhapControlledFile::VNPRhapControlledFile(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapControlledFile::~VNPRhapControlledFile() = default;

bool VNPRhapControlledFile::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPRhapControlledFile(this); }
xmlNodePtr VNPRhapControlledFile::getXml(bool sortChildren) {
    // The first callback writes the two path attributes and stops at the first failure; the second
    // has nothing to add and just reports success.
    return annotationXml(this, itsVNPRhapModelElement, "VNPRhapControlledFile", "VNPADT::VNPRhapControlledFile::getXml", kVNPRhapControlledFileFile, __LINE__, sortChildren,
                         [this](xmlNodePtr node) {
            return setXmlAttributeString(node, "relativePath", &relativePath) &&
                   setXmlAttributeString(node, "writtenPath", &writtenPath);
        },
                         [](xmlNodePtr, bool&) { return true; });
}
const char* VNPRhapControlledFile::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapControlledFile::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapControlledFile::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapControlledFile::getOwningVNPRhapPackage() {
    // The owner has to be tested first, because a package asked for its owning package answers its
    // parent. For a file directly under package P, this returns P and not the package around P.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapPackage))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapControlledFile::getKind() const { return VNPKind::RhapControlledFile; }
bool VNPRhapControlledFile::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapControlledFile || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapControlledFile::getOwningVNPRhapUnit() {
    // Same rule for units: an owner that is itself a unit is the answer, and only other owners are
    // asked for theirs.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapUnit))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPRhapControlledFile::getOwner() { return itsVNPRhapModelElement; }
void VNPRhapControlledFile::deleteWithHyperlinks() {
    // A copy: each hyperlink's deletion takes it out of the file's back list.
    std::vector<VNPRhapDependency*> referring(itsReferencedElement_back.begin(), itsReferencedElement_back.end());
    // Only hyperlinks are deleted; other dependencies that refer to the file are passed over by
    // this loop.
    for (VNPRhapDependency* dependency : referring)
        if (dependency->isKindOf(VNPKind::RhapHyperlink))
            dependency->deleteFromOwner();
    // Must stay the last step, since the file is not to be touched once its owner has been told to
    // delete it.
    deleteFromOwner();
}

namespace {

// Runs the change only after the file has been marked modified, so a failed marking leaves the
// path as it was. VNPADTException passes through to the caller; other exceptions are reported
// under the given function name and turned into false.
template <class Change>
bool changeFile(VNPRhapControlledFile* file, const char* function, Change change) {
    try {
        file->setIsModifiedLocally();
        change();
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapControlledFileFile, __LINE__, function);
        return false;
    }
}

} // namespace

bool VNPRhapControlledFile::setRelativePath(const std::string& text) {
    return changeFile(this, "VNPADT::VNPRhapControlledFile::setRelativePath", [&] { relativePath = text; });
}

bool VNPRhapControlledFile::setWrittenPath(const std::string& text) {
    return changeFile(this, "VNPADT::VNPRhapControlledFile::setWrittenPath", [&] { writtenPath = text; });
}

} // namespace VNPADT

namespace VNPADT {

// Modes 1 and 2 are passed on to the comparison, mode 3 uses the plain natural comparison, and
// other values, 0 included, fall through to the one that ignores case. Neither pointer may be
// null.
bool VNPRhapControlledFile::lessForSort(const VNPRhapControlledFile* a, const VNPRhapControlledFile* b, std::int32_t mode) {
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(a->writtenPath, b->writtenPath, mode);
    if (mode == 3)
        return compareNatural(a->writtenPath, b->writtenPath);
    return isLessIgnoringCase(a->writtenPath.c_str(), b->writtenPath.c_str());
}

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPRhapControlledFile* element) {
    return checkOwnedAnnotation(element, "VNPADT::VNPRhapControlledFile", kVNPRhapControlledFileFile, __LINE__);
}

VNPRhapControlledFile* CreateVNPRhapControlledFile(VNPRhapModelElement* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapControlledFile>(
        kVNPRhapControlledFileFile, __LINE__, "VNPADT::CreateVNPRhapControlledFile",
        [owner] { requireModifiableOwner(owner, kVNPRhapControlledFileFile, __LINE__, "VNPADT::CreateVNPRhapControlledFile"); },
        [owner] { return new VNPRhapControlledFile(owner); },
        [owner](VNPRhapControlledFile* element) { owner->getItsVNPRhapControlledFile().push_back(element); });
}

} // namespace VNPADT
