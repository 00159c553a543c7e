/*
 * Implements a directed link between two model elements, owned by an element that starts out as
 * the dependent end. Each end is a pointer here, mirrored by an entry in the back list of the
 * element it points at; the constructor, the two link setters and the destructor keep both sides
 * in step. The owner's list of its dependencies is separate and is filled by the factory. XML
 * output nests the base element and then writes one role node for each of the three links. Being a
 * "Usage" is not a stored flag but is read from a stereotype.
 */
#include "VNPRhapDependency.h"

#include "VNPADTException.h"
#include "VNPFactory.h"
#include "VNPReports.h"
#include "VNPRhapPackage.h"
#include "VNPRhapUnit.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {
const char kVNPRhapDependencyFile[] = "VNPRhapDependency.cpp";
} // namespace

VNPRhapDependency::VNPRhapDependency(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {
    // The owner becomes the first dependent element.
    if (owner != nullptr) {
        // Pointer and back-list entry are set together, so that the destructor or a later change
        // of the dependent element finds an entry to remove.
        itsDependentElement = owner;
        owner->getItsDependentElement_back().push_back(this);
    }
}

// Leaves owner and both ends null. Operations such as deleteFromOwner and getOwningVNPTestModel
// dereference the owner, so a subclass that uses this constructor has to override them.
VNPRhapDependency::VNPRhapDependency(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

// Takes this object out of both back lists so that neither end keeps a dangling pointer. An
// element that goes away first must clear the link through the clear functions, or these lines
// would reach into a destroyed element.
VNPRhapDependency::~VNPRhapDependency() {
    if (itsReferencedElement != nullptr)
        itsReferencedElement->getItsReferencedElement_back().remove(this);
    if (itsDependentElement != nullptr)
        itsDependentElement->getItsDependentElement_back().remove(this);
}

bool VNPRhapDependency::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsOwnedVNPRhapDependency(this); }

xmlNodePtr VNPRhapDependency::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPRhapDependency"));
    // Two flags are kept: ok is false after any failure, nodeFailed only when creating or
    // attaching a node failed. Only the second kind is reported at the end of this method.
    bool nodeFailed = node == nullptr;
    // A subclass's own element carries the id.
    bool ok = !nodeFailed && (getKind() != VNPKind::RhapDependency || setXmlAttributeCString(node, "id", getXmlId())) &&
              setXmlAttributeString(node, "referenced_guid", &referencedGUID);
    if (ok) {
        xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
        // A root that could not be attached still belongs to this method and is freed alone; an
        // attached one goes with node.
        nodeFailed = root == nullptr || xmlAddChild(node, root) == nullptr;
        if (root != nullptr && nodeFailed)
            xmlFreeNode(root);
        ok = !nodeFailed;
    }
    // The role node is written even when its link is null. A dependency without a referenced
    // element thus gets an empty VNPRhapDependency_itsReferencedElement, while a set link adds one
    // Ref child with the target's id.
    for (auto [roleName, target] : {std::pair{"VNPRhapDependency_itsVNPRhapModelElement", itsVNPRhapModelElement},
                                    std::pair{"VNPRhapDependency_itsReferencedElement", itsReferencedElement},
                                    std::pair{"VNPRhapDependency_itsDependentElement", itsDependentElement}}) {
        if (!ok)
            break;
        xmlNodePtr role = xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar*>(roleName), nullptr);
        nodeFailed = role == nullptr;
        ok = !nodeFailed;
        if (ok && target != nullptr) {
            xmlNodePtr ref = xmlNewChild(role, nullptr, reinterpret_cast<const xmlChar*>("Ref"), nullptr);
            nodeFailed = ref == nullptr;
            ok = !nodeFailed && setXmlAttributeCString(ref, "id", target->getXmlId());
        }
    }
    if (!ok) {
        if (nodeFailed)
            reportXmlLibraryError(kVNPRhapDependencyFile, __LINE__, "VNPADT::VNPRhapDependency::getXml");
        // Frees the role nodes and the base element too, as far as they were attached. Node is
        // null only if its own creation failed.
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapDependency::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapDependency::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapDependency::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
// A plain dependency answers its owner's owning package: for a package owner, the parent package.
VNPRhapPackage* VNPRhapDependency::getOwningVNPRhapPackage() { return itsVNPRhapModelElement->getOwningVNPRhapPackage(); }
std::int32_t VNPRhapDependency::getKind() const { return VNPKind::RhapDependency; }
bool VNPRhapDependency::isKindOf(std::int32_t kind) const {
    return kind == VNPKind::RhapDependency || VNPRhapModelElement::isKindOf(kind);
}
VNPRhapUnit* VNPRhapDependency::getOwningVNPRhapUnit() {
    // Covers objects built without an owner, for which there is no unit to name.
    if (itsVNPRhapModelElement == nullptr)
        return nullptr;
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapUnit))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPRhapDependency::getOwner() { return itsVNPRhapModelElement; }
void VNPRhapDependency::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

bool VNPRhapDependency::isValid() const { return VNPRhapModelElement::isValid(); }

// Null is a valid argument and removes the link, yet the result is then false; false here does not
// mean that nothing changed.
bool VNPRhapDependency::setItsReferencedElement(VNPRhapModelElement* element) {
    if (itsReferencedElement != nullptr)
        itsReferencedElement->getItsReferencedElement_back().remove(this);
    itsReferencedElement = element;
    if (element == nullptr)
        return false;
    element->getItsReferencedElement_back().push_back(this);
    return true;
}

bool VNPRhapDependency::setItsDependentElement(VNPRhapModelElement* element) {
    try {
        // In contrast to setItsReferencedElement, null is refused before anything changes, so the
        // old dependent element stays.
        if (element == nullptr)
            return false;
        setIsModifiedLocally();
        // The old entry goes before the new one is added. Setting the same element again therefore
        // moves the entry to the end of its list and does not double it.
        if (itsDependentElement != nullptr)
            itsDependentElement->getItsDependentElement_back().remove(this);
        itsDependentElement = element;
        element->getItsDependentElement_back().push_back(this);  // listed once
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapDependencyFile, __LINE__, "VNPADT::VNPRhapDependency::setItsDependentElement");
        return false;
    }
}

bool VNPRhapDependency::setReferencedGUID(const std::string& text) {
    try {
        setIsModifiedLocally();
        referencedGUID = text;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapDependencyFile, __LINE__, "VNPADT::VNPRhapDependency::setReferencedGUID");
        return false;
    }
}

// "Usage" is the predefined stereotype 175.
bool VNPRhapDependency::getIsUsage() { return hasPredefinedStereotype(175); }

// Turning the mark off when the stereotype is absent counts as success and changes nothing.
// Otherwise the result is that of removing the stereotype.
bool VNPRhapDependency::setIsUsage(bool value) {
    if (value) {
        setPredefinedStereotype(175);
        return true;
    }
    VNPRhapStereotype* usage = getPredefinedStereotype(175);
    return usage == nullptr || removeItsVNPRhapStereotype(usage);
}

VNPRhapDependency* CreateVNPRhapDependency(VNPRhapModelElement* owner) {
    if (owner == nullptr)
        return nullptr;
    // The constructor has already listed the dependency among the owner's dependent links; the
    // last step adds it to the list of dependencies the owner holds. These are two different
    // lists, and both entries are needed.
    return runFactory<VNPRhapDependency>(
        kVNPRhapDependencyFile, __LINE__, "VNPADT::CreateVNPRhapDependency",
        [owner] { requireModifiableOwner(owner, kVNPRhapDependencyFile, __LINE__, "VNPADT::CreateVNPRhapDependency"); },
        [owner] { return new VNPRhapDependency(owner); },
        [owner](VNPRhapDependency* dependency) { owner->getItsVNPRhapDependency().push_back(dependency); });
}

bool ConsistencyCheck(VNPRhapDependency* dependency) {
    try {
        if (dependency == nullptr)
            reportNullParameter(kVNPRhapDependencyFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapDependency");
        // The base check runs before the tests below, and its result is kept so that a missing
        // dependent element is still reported when the base check has failed.
        bool result = ConsistencyCheck(vnp_cast<VNPRhapModelElement>(static_cast<VNPRhapModelElement*>(dependency)));
        if (dependency == nullptr)
            return false;
        // The dependent end is mandatory. A null referenced element is not tested here.
        if (dependency->getItsDependentElement() == nullptr) {
            reportInvalidMultiplicity(kVNPRhapDependencyFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPRhapDependency::itsDependentElement");
            return false;
        }
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapDependencyFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
