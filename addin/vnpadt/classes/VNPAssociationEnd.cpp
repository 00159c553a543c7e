/*
 * Implements one end of an association: its links to other elements, its attributes, its XML
 * output and its factory. Links are two-sided, so the link setters and the destructor keep forward
 * pointers matched with entries in the back lists of their targets. Questions about the owning
 * model, project, package and unit go to the class that owns the end. Attribute setters mark the
 * end as modified, while the two link setters do not. A separate search follows dependencies from
 * the end to the instance it stands for.
 */
#include "VNPAssociationEnd.h"

#include "VNPADTException.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInstance.h"
#include "VNPLink.h"
#include "VNPRhapDependency.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPAssociationEndFile[] = "VNPAssociationEnd.cpp";

} // namespace

// Passes on the modifiable state of the owning class; a null owner counts as not modifiable.
VNPAssociationEnd::VNPAssociationEnd(VNPClass* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPClass(owner) {}

// The links that instantiate the end and the ends that refer to it stay alive with their link to
// this end cleared.
VNPAssociationEnd::~VNPAssociationEnd() {
    // A referrer that has moved on to another end keeps its new link. An end that refers to itself
    // gets its own link cleared here, so the removal from the target's list further down is
    // skipped.
    for (VNPAssociationEnd* referrer : itsVNPAssociationEnd_back)
        if (referrer->itsVNPAssociationEnd == this)
            referrer->itsVNPAssociationEnd = nullptr;
    itsVNPAssociationEnd_back.clear();
    if (itsVNPAssociationEnd != nullptr)
        itsVNPAssociationEnd->itsVNPAssociationEnd_back.remove(this);
    for (VNPLink* link : itsVNPAssociationEnd_1_back)
        link->clearItsVNPAssociationEnd_1();
    itsVNPAssociationEnd_1_back.clear();
    for (VNPLink* link : itsVNPAssociationEnd_2_back)
        link->clearItsVNPAssociationEnd_2();
    itsVNPAssociationEnd_2_back.clear();
    if (itsRelatedClass != nullptr)
        itsRelatedClass->getItsRelatedClass_back().remove(this);
}

bool VNPAssociationEnd::deleteFromOwner() {
    return itsVNPClass != nullptr && itsVNPClass->deleteItsVNPAssociationEnd(this);
}

xmlNodePtr VNPAssociationEnd::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPAssociationEnd");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPAssociationEndFile, __LINE__, "VNPADT::VNPAssociationEnd::getXml");
        return nullptr;
    }
    bool ok = setXmlAttributeCString(node, "id", getXmlId());
    // An aggregation kind without a literal leaves the attribute out; the end is written all the same.
    if (ok && aggregationKind >= ak_none && aggregationKind <= ak_composite)
        ok = setXmlAttributeEnum(node, "aggregationKind", kAggregationKindLiterals[aggregationKind]);
    ok = ok && setXmlAttributeBool(node, "isNavigable", isNavigable) &&
         setXmlAttributeString(node, "multiplicity", &multiplicity) &&
         setXmlAttributeBool(node, "isRelationToWhole", isRelationToWhole);
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The XML of the base element becomes a child of node. Once added it belongs to node and is
    // freed with it; if adding fails it is still separate and must be freed by itself. xmlFreeNode
    // accepts null, which covers a base call that gave nothing.
    xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
    ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    if (!ok)
        xmlFreeNode(root);
    const bool s = sortChildren;
    // The first reference that fails stops the rest. sortChildren concerns just the back lists,
    // which go through ordered; the single links keep their fixed places.
    ok = ok && appendRef(node, "VNPAssociationEnd_itsVNPAssociationEnd", itsVNPAssociationEnd) &&
         appendRef(node, "VNPAssociationEnd_itsVNPClass", itsVNPClass) &&
         appendRefs(node, "VNPAssociationEnd_itsVNPAssociationEnd_back", ordered(itsVNPAssociationEnd_back, s, byName)) &&
         appendRefs(node, "VNPAssociationEnd_itsVNPAssociationEnd_1_back",
                    ordered(itsVNPAssociationEnd_1_back, s, byName)) &&
         appendRefs(node, "VNPAssociationEnd_itsVNPAssociationEnd_2_back",
                    ordered(itsVNPAssociationEnd_2_back, s, byName)) &&
         appendRef(node, "VNPAssociationEnd_itsRelatedClass", itsRelatedClass);
    // Freeing node also frees the children added so far, so the caller gets a whole tree or null.
    if (!ok) {
        reportXmlLibraryError(kVNPAssociationEndFile, __LINE__, "VNPADT::VNPAssociationEnd::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPAssociationEnd::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPAssociationEnd::getOwningVNPTestModel() {
    return itsVNPClass != nullptr ? itsVNPClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPAssociationEnd::getOwningVNPRhapProject() {
    return itsVNPClass != nullptr ? itsVNPClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPAssociationEnd::getOwningVNPRhapPackage() {
    return itsVNPClass != nullptr ? itsVNPClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPAssociationEnd::getKind() const { return VNPKind::AssociationEnd; }
bool VNPAssociationEnd::isKindOf(std::int32_t kind) const { return kind == VNPKind::AssociationEnd || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPAssociationEnd::getOwningVNPRhapUnit() { return itsVNPClass; }
VNPRhapModelElement* VNPAssociationEnd::getOwner() { return itsVNPClass; }
void VNPAssociationEnd::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

bool VNPAssociationEnd::isValid() const { return VNPRhapModelElement::isValid(); }

// Takes this end out of the old target's back list before entering it in the new one. remove drops
// each matching entry, so setting the same end twice leaves one entry, not two. Null just clears
// the link and returns false.
bool VNPAssociationEnd::setItsVNPAssociationEnd(VNPAssociationEnd* end) {
    if (itsVNPAssociationEnd != nullptr)
        itsVNPAssociationEnd->itsVNPAssociationEnd_back.remove(this);
    itsVNPAssociationEnd = end;
    if (end == nullptr)
        return false;
    end->itsVNPAssociationEnd_back.push_back(this);
    return true;
}

// Keeps the same order as the end link, with the back list held by the class. False means that the
// link was cleared, not that the call failed.
bool VNPAssociationEnd::setItsRelatedClass(VNPClass* relatedClass) {
    if (itsRelatedClass != nullptr)
        itsRelatedClass->getItsRelatedClass_back().remove(this);
    itsRelatedClass = relatedClass;
    if (relatedClass == nullptr)
        return false;
    relatedClass->getItsRelatedClass_back().push_back(this);
    return true;
}

// The value is stored without a range test; one outside 0 to 2, such as 3, has no literal, and
// getXml then omits the attribute. The end is marked modified even when the value does not change.
bool VNPAssociationEnd::setAggregationKind(AggregationKind value) {
    setIsModifiedLocally();
    aggregationKind = value;
    return true;
}

bool VNPAssociationEnd::setIsNavigable(bool value) {
    setIsModifiedLocally();
    isNavigable = value;
    return true;
}

bool VNPAssociationEnd::setIsRelationToWhole(bool value) {
    setIsModifiedLocally();
    isRelationToWhole = value;
    return true;
}

// Stores the text as given; it is parsed when getVNPMultiplicity is called.
bool VNPAssociationEnd::setMultiplicity(const std::string& text) {
    setIsModifiedLocally();
    multiplicity = text;
    return true;
}

VNPMultiplicity VNPAssociationEnd::getVNPMultiplicity() { return parseMultiplicity(multiplicity); }

// The object the end stands for in an instantiated test architecture: the first object, or the
// part that owns the implicit class, named by a dependency "itsSUTObject" or "itsTestComponentObject".
VNPInstance* VNPAssociationEnd::getReferencedVNPInstance() {
    // Without this stereotype the end stands for no instance, and its dependencies are not looked
    // at.
    if (!hasPredefinedStereotype(79))
        return nullptr;
    for (VNPRhapDependency* dependency : itsDependentElement_back) {
        const std::string& dependencyName = dependency->getName();
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        if ((dependencyName != "itsSUTObject" && dependencyName != "itsTestComponentObject") || referenced == nullptr)
            continue;
        VNPRhapModelElement* candidate = nullptr;
        if (referenced->isKindOf(VNPKind::Instance)) {
            candidate = referenced;
        } else if (referenced->isKindOf(VNPKind::Class)) {
            VNPClass* cls = vnp_cast<VNPClass>(referenced);
            // An implicit class counts through its owner: when its owning unit is an instance,
            // that instance is the candidate. An ordinary class, or one owned by another kind of
            // unit, leaves candidate null, and the loop moves to the next dependency.
            VNPRhapUnit* owner = cls != nullptr && cls->getIsImplicitClass() ? cls->getOwningVNPRhapUnit() : nullptr;
            if (owner != nullptr && owner->isKindOf(VNPKind::Instance))
                candidate = owner;
        }
        // The first match in list order decides; later dependencies are not compared with it.
        if (candidate != nullptr)
            return vnp_cast<VNPInstance>(candidate);
    }
    return nullptr;
}

std::string VNPAssociationEnd::expandPropertyKeywords(const std::string& templateText) {
    std::string result;
    // The qualifier reaches the namespace function, since the plain name would find this member.
    VNPADT::expandPropertyKeywords(result, this, templateText.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
    return result;
}

bool ConsistencyCheck(VNPAssociationEnd* end) {
    try {
        if (end == nullptr) {
            reportNullParameter(kVNPAssociationEndFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPAssociationEnd");
            // The root's check reports the null again, after the failed cast.
            ConsistencyCheck(vnp_cast<VNPRhapModelElement>(static_cast<VNPRhapModelElement*>(nullptr)));
            return false;
        }
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(end));
    } catch (const VNPADTException&) {
        // A VNPADTException passes on to the caller unchanged; other exceptions end here as a
        // report and false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPAssociationEndFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

VNPAssociationEnd* CreateVNPAssociationEnd(VNPClass* owner) {
    // The null test comes first because the attaching step dereferences owner; the constructor
    // alone would accept null.
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPAssociationEnd>(
        kVNPAssociationEndFile, __LINE__, "VNPADT::CreateVNPAssociationEnd",
        [owner] { requireModifiableOwner(owner, kVNPAssociationEndFile, __LINE__, "VNPADT::CreateVNPAssociationEnd"); },
        [owner] { return new VNPAssociationEnd(owner); },
        [owner](VNPAssociationEnd* end) { owner->getItsVNPAssociationEnd().push_back(end); });
}

} // namespace VNPADT
