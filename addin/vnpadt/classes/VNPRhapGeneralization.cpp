/*
 * Keeps an inheritance relation linked at two levels: the generalization with its base class, and
 * the pair of specialized and base class. setItsVNPBaseClass and the destructor both leave the old
 * base through detachFromBase, which counts the other generalizations of the same owner to decide
 * whether the pair must go. The owner is reached without a null check, so it has to outlive the
 * generalization; the factory refuses a null owner.
 */
#include "VNPRhapGeneralization.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPXml.h"

#include "VNPClass.h"

namespace VNPADT {

VNPRhapGeneralization::VNPRhapGeneralization(VNPClass* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPClass(owner) {}

// Leaves the base's lists; the pair of classes stays linked while another generalization names it.
VNPRhapGeneralization::~VNPRhapGeneralization() { detachFromBase(); }

// itsVNPBaseClass is left as it is: the setter overwrites it next, and the destructor has no
// further use for it.
void VNPRhapGeneralization::detachFromBase() {
    VNPClass* base = itsVNPBaseClass;
    if (base == nullptr)
        return;
    base->getItsVNPBaseClass_back().remove(this);
    // With two generalizations of S naming B, detaching the first counts 1 and leaves the pair
    // alone; detaching the second counts 0 and removes S and B from one another's lists.
    if (countOthersNaming(base) == 0) {
        itsVNPClass->getItsSuperclass().remove(base);
        base->getItsSuperclass_back().remove(itsVNPClass);
    }
}

// Skipping this generalization makes the result the same whether or not it is already in the
// owner's list or still names the base.
int VNPRhapGeneralization::countOthersNaming(const VNPClass* base) const {
    int count = 0;
    for (VNPRhapGeneralization* other : itsVNPClass->getItsVNPRhapGeneralization())
        if (other != this && other->itsVNPBaseClass == base)
            ++count;
    return count;
}

const char* VNPRhapGeneralization::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapGeneralization::getKind() const { return VNPKind::RhapGeneralization; }
bool VNPRhapGeneralization::isKindOf(std::int32_t kind) const {
    return kind == VNPKind::RhapGeneralization || VNPRhapModelElement::isKindOf(kind);
}
void VNPRhapGeneralization::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPRhapGeneralization::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPRhapGeneralization::deleteFromOwner() { return itsVNPClass->deleteItsVNPRhapGeneralization(this); }

xmlNodePtr VNPRhapGeneralization::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapGeneralization");
    bool ok = node != nullptr && setXmlAttributeCString(node, "id", getXmlId());
    if (ok) {
        xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
        ok = root != nullptr && xmlAddChild(node, root) != nullptr;
        if (!ok)
            xmlFreeNode(root);
    }
    ok = ok && roles::appendRef(node, "VNPRhapGeneralization_itsVNPBaseClass", itsVNPBaseClass);
    if (!ok) {
        reportXmlLibraryError("VNPRhapGeneralization.cpp", __LINE__, "VNPADT::VNPRhapGeneralization::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

VNPTestModel* VNPRhapGeneralization::getOwningVNPTestModel() { return itsVNPClass->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapGeneralization::getOwningVNPRhapProject() { return itsVNPClass->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapGeneralization::getOwningVNPRhapPackage() { return itsVNPClass->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPRhapGeneralization::getOwningVNPRhapUnit() { return itsVNPClass; }
VNPRhapModelElement* VNPRhapGeneralization::getOwner() { return itsVNPClass; }

// Detaching first also covers a base that is set again: its entries are removed and then added
// once. The count ignores this generalization, so the old pointer still in place does not matter.
// For a null base the count is unused, and false means that no base is named.
bool VNPRhapGeneralization::setItsVNPBaseClass(VNPClass* baseClass) {
    setIsModifiedLocally();
    detachFromBase();
    const int others = countOthersNaming(baseClass);
    itsVNPBaseClass = baseClass;
    if (baseClass == nullptr)
        return false;
    baseClass->getItsVNPBaseClass_back().push_back(this);
    if (others == 0) {
        itsVNPClass->getItsSuperclass().push_back(baseClass);
        baseClass->getItsSuperclass_back().push_back(itsVNPClass);
    }
    return true;
}

// Unlike countOthersNaming this leaves none out, and a null base class counts the generalizations
// without a base. The const_cast is there for the list getter; the list is only read.
int countGeneralizationsWithBaseClass(const VNPClass* theClass, const VNPClass* baseClass) {
    int count = 0;
    for (VNPRhapGeneralization* generalization : const_cast<VNPClass*>(theClass)->getItsVNPRhapGeneralization())
        if (generalization->getItsVNPBaseClass() == baseClass)
            ++count;
    return count;
}

bool ConsistencyCheck(const VNPRhapGeneralization* generalization) {
    try {
        if (generalization == nullptr) {
            reportNullParameter("VNPRhapGeneralization.cpp", __LINE__, "VNPADT::ConsistencyCheck",
                                "VNPADT::VNPRhapGeneralization");
            return false;
        }
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(const_cast<VNPRhapGeneralization*>(generalization)));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException("VNPRhapGeneralization.cpp", __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// runFactory receives the check that the owner may change, the creation and the entry in the
// owner's list. The new generalization names no base until setItsVNPBaseClass is called.
VNPRhapGeneralization* CreateVNPRhapGeneralization(VNPClass* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapGeneralization>(
        "VNPRhapGeneralization.cpp", __LINE__, "VNPADT::CreateVNPRhapGeneralization",
        [owner] { requireModifiableOwner(owner, "VNPRhapGeneralization.cpp", __LINE__, "VNPADT::CreateVNPRhapGeneralization"); },
        [owner] { return new VNPRhapGeneralization(owner); },
        [owner](VNPRhapGeneralization* element) { owner->getItsVNPRhapGeneralization().push_back(element); });
}

} // namespace VNPADT
