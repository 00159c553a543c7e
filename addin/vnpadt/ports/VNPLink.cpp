/*
 * Keeps a link and everything it names consistent in both directions: each role pointer in the
 * link is matched by an entry in a back list of the target. The setters go through relink, which
 * updates both sides, and the destructor takes the link out of the lists again. Owner queries try
 * the class first and then the package. Two further methods decide whether a test architecture
 * port or object stands for a design one by following the dependencies of its class, and the
 * factories at the end enter new links in their owner.
 */
#include "VNPLink.h"

#include "VNPADTException.h"
#include "VNPAssociationEnd.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInstance.h"
#include "VNPPort.h"
#include "VNPRhapDependency.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPLinkFile[] = "VNPLink.cpp";

// Moves the link from the old target's back list to the new target's; true when there is a new
// target. The new list is not searched for the link: a link names one target per role.
template <class Target>
bool relink(VNPLink* link, Target*& field, Target* target, std::list<VNPLink*>& (Target::*backList)()) {
    // The old target must be left before the field is overwritten, as the field is the one way to
    // reach it. Moving a role from port A to port B removes the link from A's list, stores B and
    // appends to B's list. Setting B again removes and appends once more, so no duplicate arises,
    // but the link moves to the end of the list.
    if (field != nullptr)
        (field->*backList)().remove(link);
    field = target;
    // Clearing a role with null takes effect in full although the result is false, so callers
    // should not read false as a failed change.
    if (target == nullptr)
        return false;
    (target->*backList)().push_back(link);
    return true;
}

} // namespace

// A null owner is tolerated and gives a link that is not modifiable. The constructor does not
// enter the link in the owner's list; createLink does that.
VNPLink::VNPLink(VNPClass* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPClass(owner) {}

VNPLink::VNPLink(VNPRhapPackage* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

// Leaves the back lists of everything the link names; the owner's vector is left to the owner.
VNPLink::~VNPLink() {
    // Roles 1 and 2 have separate back lists, so an object that is both ends holds the link twice
    // and both entries must go. The targets must still be alive here; one that goes first has to
    // clear its role through the matching clear method, or these calls would reach a destroyed
    // object.
    if (itsVNPAssociationEnd_1 != nullptr)
        itsVNPAssociationEnd_1->getItsVNPAssociationEnd_1_back().remove(this);
    if (itsVNPAssociationEnd_2 != nullptr)
        itsVNPAssociationEnd_2->getItsVNPAssociationEnd_2_back().remove(this);
    if (itsVNPInstance_1 != nullptr)
        itsVNPInstance_1->getItsVNPInstance_1_back().remove(this);
    if (itsVNPInstance_2 != nullptr)
        itsVNPInstance_2->getItsVNPInstance_2_back().remove(this);
    if (itsVNPPort_1 != nullptr)
        itsVNPPort_1->getItsVNPPort_1_back().remove(this);
    if (itsVNPPort_2 != nullptr)
        itsVNPPort_2->getItsVNPPort_2_back().remove(this);
    if (itsVNPRhapFlowPort_1 != nullptr)
        itsVNPRhapFlowPort_1->getItsVNPRhapFlowPort_1_back().remove(this);
    if (itsVNPRhapFlowPort_2 != nullptr)
        itsVNPRhapFlowPort_2->getItsVNPRhapFlowPort_2_back().remove(this);
}

// Removal runs through the owner because the owner's list holds the link and the destructor does
// not touch that list. Without an owner nothing is deleted and the result is false.
bool VNPLink::deleteFromOwner() {
    if (itsVNPClass != nullptr)
        return itsVNPClass->deleteItsVNPLink(this);
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage->deleteItsVNPLink(this);
    return false;
}

xmlNodePtr VNPLink::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPLink");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPLinkFile, __LINE__, "VNPADT::VNPLink::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId()) ||
        !setXmlAttributeBool(node, "isSysMLConnector", isSysMLConnector)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
    bool ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    // An unattached base node is not part of the tree, so freeing the outer node later would not
    // release it. After a successful add it must not be freed separately.
    if (!ok)
        xmlFreeNode(root);
    // The chain stops at the first reference that fails, and the whole node is then dropped, so a
    // caller gets either a complete element or null.
    ok = ok && appendRef(node, "VNPLink_itsVNPAssociationEnd_1", itsVNPAssociationEnd_1) &&
         appendRef(node, "VNPLink_itsVNPAssociationEnd_2", itsVNPAssociationEnd_2) &&
         appendRef(node, "VNPLink_itsVNPInstance_1", itsVNPInstance_1) &&
         appendRef(node, "VNPLink_itsVNPInstance_2", itsVNPInstance_2) &&
         appendRef(node, "VNPLink_itsVNPPort_1", itsVNPPort_1) && appendRef(node, "VNPLink_itsVNPPort_2", itsVNPPort_2) &&
         appendRef(node, "VNPLink_itsVNPRhapFlowPort_1", itsVNPRhapFlowPort_1) &&
         appendRef(node, "VNPLink_itsVNPRhapFlowPort_2", itsVNPRhapFlowPort_2) &&
         appendRef(node, "VNPLink_itsVNPClass", itsVNPClass) &&
         appendRef(node, "VNPLink_itsVNPRhapPackage", itsVNPRhapPackage);
    if (!ok) {
        reportXmlLibraryError(kVNPLinkFile, __LINE__, "VNPADT::VNPLink::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPLink::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPLink::getOwningVNPTestModel() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPLink::getOwningVNPRhapProject() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPLink::getOwningVNPRhapPackage() {
    // A class is asked for the package around it, whereas an owning package is itself the answer.
    if (itsVNPClass != nullptr)
        return itsVNPClass->getOwningVNPRhapPackage();
    return itsVNPRhapPackage;
}
std::int32_t VNPLink::getKind() const { return VNPKind::Link; }
bool VNPLink::isKindOf(std::int32_t kind) const { return kind == VNPKind::Link || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPLink::getOwningVNPRhapUnit() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    return itsVNPRhapPackage;
}
VNPRhapModelElement* VNPLink::getOwner() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    return itsVNPRhapPackage;
}
void VNPLink::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

bool VNPLink::setItsVNPAssociationEnd_1(VNPAssociationEnd* end) {
    return relink(this, itsVNPAssociationEnd_1, end, &VNPAssociationEnd::getItsVNPAssociationEnd_1_back);
}
bool VNPLink::setItsVNPAssociationEnd_2(VNPAssociationEnd* end) {
    return relink(this, itsVNPAssociationEnd_2, end, &VNPAssociationEnd::getItsVNPAssociationEnd_2_back);
}
bool VNPLink::setItsVNPInstance_1(VNPRhapInstance* instance) {
    return relink(this, itsVNPInstance_1, instance, &VNPRhapInstance::getItsVNPInstance_1_back);
}
bool VNPLink::setItsVNPInstance_2(VNPRhapInstance* instance) {
    return relink(this, itsVNPInstance_2, instance, &VNPRhapInstance::getItsVNPInstance_2_back);
}
bool VNPLink::setItsVNPPort_1(VNPPort* port) { return relink(this, itsVNPPort_1, port, &VNPPort::getItsVNPPort_1_back); }
bool VNPLink::setItsVNPPort_2(VNPPort* port) { return relink(this, itsVNPPort_2, port, &VNPPort::getItsVNPPort_2_back); }
bool VNPLink::setItsVNPRhapFlowPort_1(VNPRhapFlowPort* flowPort) {
    return relink(this, itsVNPRhapFlowPort_1, flowPort, &VNPRhapFlowPort::getItsVNPRhapFlowPort_1_back);
}
bool VNPLink::setItsVNPRhapFlowPort_2(VNPRhapFlowPort* flowPort) {
    return relink(this, itsVNPRhapFlowPort_2, flowPort, &VNPRhapFlowPort::getItsVNPRhapFlowPort_2_back);
}

bool VNPLink::setIsSysMLConnector(bool value) {
    // The link is marked modified before the store, even when the value stays the same.
    setIsModifiedLocally();
    isSysMLConnector = value;
    return true;
}

// True when the test architecture port stands for the design port: the same port, or a port of
// the same name whose class replaces the design port's class by a greybox replacement (on a test
// link also by a greybox instance replacement).
bool VNPLink::designClassPortRefersToTestArchitectureClassPort(VNPGeneralPort* designPort,
                                                               VNPGeneralPort* testArchitecturePort) {
    // Read once up front because it decides below whether stereotype 71 counts.
    const bool testLink = hasPredefinedStereotype(157);
    if (designPort == nullptr || testArchitecturePort == nullptr)
        return false;
    if (designPort == testArchitecturePort)
        return true;
    // Names are compared before any dependency is looked at, so ports with different names never
    // match, however their classes are related.
    if (designPort->getName() != testArchitecturePort->getName())
        return false;
    VNPClass* testClass = testArchitecturePort->getOwnerVNPClass();
    VNPClass* designClass = designPort->getOwnerVNPClass();
    if (testClass == nullptr)
        return false;
    for (VNPRhapDependency* dependency : testClass->getItsDependentElement_back()) {
        // Suppose test class B and design class A both have a port "p", and a dependency of B
        // refers to A. With stereotype 75 the ports match on any link. With stereotype 71 they
        // match only if this link has stereotype 157.
        const bool counts = dependency->hasPredefinedStereotype(75) || (testLink && dependency->hasPredefinedStereotype(71));
        if (!counts)
            continue;
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        if (referenced == nullptr) {
            // A dependency without a target is reported and skipped, so one broken entry does not
            // hide a valid replacement later in the list. Only dependencies with a counting
            // stereotype get this far.
            reportMetaModelInconsistency(kVNPLinkFile, __LINE__,
                                         "VNPADT::VNPLink::designClassPortRefersToTestArchitectureClassPort");
            continue;
        }
        // The referenced element is not null here, so a design port without an owner class cannot
        // match by accident.
        if (referenced->isKindOf(VNPKind::Class) && referenced == designClass)
            return true;
    }
    return false;
}

// True when the test architecture object stands for the design object on a test link: the same
// object, or an object whose class replaces the design object's implicit class by a greybox
// instance replacement.
bool VNPLink::instanceRefersToTestArchitectureCallee(VNPRhapInstance* designObject,
                                                     VNPRhapInstance* testArchitectureObject) {
    if (designObject == nullptr || testArchitectureObject == nullptr)
        return false;
    // Identity is tested before the stereotype, so an object stands for itself on any link, while
    // two different objects can match only on a link with stereotype 157.
    if (designObject == testArchitectureObject)
        return true;
    if (!hasPredefinedStereotype(157))
        return false;
    VNPClass* testClass = testArchitectureObject->getItsVNPClass();
    if (testClass == nullptr)
        return false;
    for (VNPRhapDependency* dependency : testClass->getItsDependentElement_back()) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        // The target is checked before the stereotype, so here a missing one is reported for any
        // dependency of the class, not just for replacements.
        if (referenced == nullptr) {
            reportMetaModelInconsistency(kVNPLinkFile, __LINE__, "VNPADT::VNPLink::instanceRefersToTestArchitectureCallee");
            continue;
        }
        if (!dependency->hasPredefinedStereotype(71) || !referenced->isKindOf(VNPKind::Class))
            continue;
        VNPClass* replaced = vnp_cast<VNPClass>(referenced);
        // The match goes from class back to object. If test class T has a stereotype 71 dependency
        // on implicit class C, and C is the owned class of design object d, then T's object stands
        // for d. A class that is not implicit is passed over even if d is typed by it. The cast
        // gives both pointers the same type for the comparison.
        if (replaced != nullptr && replaced->getIsImplicitClass() &&
            static_cast<VNPRhapInstance*>(replaced->getItsOwnedVNPClass_back()) == designObject)
            return true;
    }
    return false;
}

bool ConsistencyCheck(VNPLink* link) {
    try {
        if (link == nullptr) {
            reportNullParameter(kVNPLinkFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPLink");
            return false;
        }
        // Failures are collected instead of returned at once, so a link that lacks both objects
        // yields two reports. Ports, flow ports and association ends are not required here.
        bool ok = true;
        if (link->getItsVNPInstance_1() == nullptr) {
            reportInvalidMultiplicity(kVNPLinkFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPLink::itsVNPInstance_1");
            ok = false;
        }
        if (link->getItsVNPInstance_2() == nullptr) {
            reportInvalidMultiplicity(kVNPLinkFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPLink::itsVNPInstance_2");
            ok = false;
        }
        // The base check stands on the left of the && so that it runs even when an object is
        // missing; swapping the operands would skip it. The cast keeps the call from resolving to
        // this same overload.
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(link)) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPLinkFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

namespace {

template <class Owner>
VNPLink* createLink(Owner* owner) {
    // A null owner gives null at once, without a report and before the factory runs.
    if (owner == nullptr)
        return nullptr;
    // The three callables check that the owner may be changed, allocate the link, and append it to
    // the owner's list. The last is essential, since the link's own pointer to its owner does not
    // make the owner aware of it.
    return runFactory<VNPLink>(
        kVNPLinkFile, __LINE__, "VNPADT::CreateVNPLink",
        [owner] { requireModifiableOwner(owner, kVNPLinkFile, __LINE__, "VNPADT::CreateVNPLink"); },
        [owner] { return new VNPLink(owner); }, [owner](VNPLink* link) { owner->getItsVNPLink().push_back(link); });
}

} // namespace

VNPLink* CreateVNPLink(VNPClass* owner) { return createLink(owner); }
VNPLink* CreateVNPLink(VNPRhapPackage* owner) { return createLink(owner); }

} // namespace VNPADT
