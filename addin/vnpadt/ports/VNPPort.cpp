/*
 * Keeps a port and its interfaces and links naming each other consistently, and works out which
 * flow properties a port passes on. The add and remove methods change the port's interface list
 * and the interface's port list together, and the destructor takes the port out of both kinds of
 * partner. CreateVNPPort enters a new port in its owner class, and deleteFromOwner goes back
 * through that class. getXml nests the general port's node in its own and writes related elements
 * as references. getProvidedFlowProperties walks from the typing interface block through nested
 * proxy ports and superclasses.
 */
#include "VNPPort.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInterface.h"
#include "VNPLink.h"
#include "VNPRhapAttribute.h"
#include "VNPXml.h"

#include <algorithm>
#include <unordered_set>

namespace VNPADT {

namespace {

const char kVNPPortFile[] = "VNPPort.cpp";

template <class Op>
bool portGuarded(const char* operation, Op op) {
    // __LINE__ expands here and is the same for all callers, so the operation name is what tells
    // them apart.
    return runGuarded(kVNPPortFile, __LINE__, operation, false, op);
}

bool contains(const std::list<VNPInterface*>& interfaces, VNPInterface* interface) {
    return std::find(interfaces.begin(), interfaces.end(), interface) != interfaces.end();
}

// A proxy port typed by a class that carries "interfaceBlock": the class whose flow properties the
// port passes on.
VNPClass* interfaceBlockOf(VNPPort* port) {
    VNPClass* type = port->getItsVNPClass();
    // The whole && chain is the condition of the ?: operator, so an ordinary port, a port without
    // a type and a port typed by another kind of class all give null.
    return port->isProxyPort() && type != nullptr && type->hasPredefinedStereotype(81) ? type : nullptr;
}

// The flow properties of an interface block in the direction the flag selects: its own, those of
// the interface blocks of its proxy ports (reversed by a reversed port), then those of its
// interface-block superclasses. A class is not entered again while it is being collected, so that
// ports and generalizations that lead back to it end the walk.
void collectFlowProperties(VNPClass* cls, bool reversed, std::list<VNPRhapAttribute*>& result,
                           std::unordered_set<VNPClass*>& entered) {
    // The set holds the classes on the current path. insert returns false in second when the class
    // is already there, which stops a cycle such as A -> B -> A at the second A.
    if (!entered.insert(cls).second)
        return;
    for (VNPRhapAttribute* attribute : cls->getItsVNPRhapAttribute())
        if (matchesFlowDirection(attribute, reversed))
            result.push_back(attribute);
    // Comparing with != flips the direction at each reversed port, so two reversals cancel: with
    // reversed true, a nested reversed port gives true != true, which is false, the original
    // direction.
    for (VNPPort* port : cls->getItsVNPPort())
        if (VNPClass* block = interfaceBlockOf(port))
            collectFlowProperties(block, reversed != port->getIsReverseInRhapsody(), result, entered);
    // Inheritance does not turn the direction, so the flag is handed on unchanged. Superclasses
    // that are not interface blocks are skipped together with everything above them.
    for (VNPClass* superclass : cls->getItsSuperclass())
        if (superclass->hasPredefinedStereotype(81))
            collectFlowProperties(superclass, reversed, result, entered);
    // Leaving the class takes it off the path, so it can be collected again along another one. Two
    // ports typed by the same block add its properties twice, or once for each direction if just
    // one of them is reversed.
    entered.erase(cls);
}

} // namespace

VNPPort::VNPPort(VNPClass* owner) : VNPGeneralPort(owner) {}

// The interfaces and links stay; they only stop naming this port.
VNPPort::~VNPPort() {
    // Each call edits the interface's list, not the one being iterated, so the loop's iterator
    // stays valid.
    for (VNPInterface* interface : itsVNPProvidedInterface)
        interface->getItsVNPPort_provided().remove(this);
    for (VNPInterface* interface : itsVNPRequiredInterface)
        interface->getItsVNPPort_required().remove(this);
    itsVNPProvidedInterface.clear();
    itsVNPRequiredInterface.clear();
    // The links are told through clearItsVNPPort_1, which must leave this list alone: erasing the
    // current element would invalidate the loop's iterator. The list is emptied afterwards.
    for (VNPLink* link : itsVNPPort_1_back)
        link->clearItsVNPPort_1();
    itsVNPPort_1_back.clear();
    for (VNPLink* link : itsVNPPort_2_back)
        link->clearItsVNPPort_2();
    itsVNPPort_2_back.clear();
}

bool VNPPort::deleteFromOwner() { return itsOwnerVNPClass != nullptr && itsOwnerVNPClass->deleteItsVNPPort(this); }

xmlNodePtr VNPPort::getXml(bool sortChildren) {
    using namespace roles;
    // The node belongs to this method until it is returned, so each failure path below has to free
    // it. On success the caller takes it over.
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPPort");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPPortFile, __LINE__, "VNPADT::VNPPort::getXml");
        return nullptr;
    }
    // A derived port kind writes the id in its own element.
    bool ok = getKind() != VNPKind::Port || setXmlAttributeCString(node, "id", getXmlId());
    ok = ok && setXmlAttributeBool(node, "isBehavior", isBehavior) &&
         setXmlAttributeBool(node, "isReverseInRhapsody", getIsReverseInRhapsody());
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The qualified name bypasses virtual dispatch; a plain getXml call would enter this method
    // again without end.
    xmlNodePtr general = VNPGeneralPort::getXml(sortChildren);
    ok = general != nullptr && xmlAddChild(node, general) != nullptr;
    // A general node that could not be attached is not part of the tree and is freed on its own.
    // xmlFreeNode accepts null, which covers a failed base call.
    if (!ok)
        xmlFreeNode(general);
    const bool s = sortChildren;
    // The && chain stops at the first failure, so nothing more is appended to a node that is about
    // to be dropped.
    ok = ok && appendRef(node, "VNPPort_itsVNPClass", itsOwnerVNPClass) &&
         appendRefs(node, "VNPPort_itsVNPProvidedInterface", ordered(itsVNPProvidedInterface, s, byName)) &&
         appendRefs(node, "VNPPort_itsVNPRequiredInterface", ordered(itsVNPRequiredInterface, s, byName)) &&
         appendRefs(node, "VNPPort_itsVNPPort_1_back", ordered(itsVNPPort_1_back, s, byName)) &&
         appendRefs(node, "VNPPort_itsVNPPort_2_back", ordered(itsVNPPort_2_back, s, byName));
    // Freeing the node also frees the general node if it was attached; if it was not, it has
    // already been freed above.
    if (!ok) {
        reportXmlLibraryError(kVNPPortFile, __LINE__, "VNPADT::VNPPort::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// The namespace qualifier selects the free function; unqualified, the name would find this member
// first.
const char* VNPPort::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPPort::getOwningVNPTestModel() { return VNPGeneralPort::getOwningVNPTestModel(); }
VNPRhapProject* VNPPort::getOwningVNPRhapProject() { return VNPGeneralPort::getOwningVNPRhapProject(); }
VNPRhapPackage* VNPPort::getOwningVNPRhapPackage() { return VNPGeneralPort::getOwningVNPRhapPackage(); }
std::int32_t VNPPort::getKind() const { return VNPKind::Port; }
bool VNPPort::isKindOf(std::int32_t kind) const { return kind == VNPKind::Port || VNPGeneralPort::isKindOf(kind); }
bool VNPPort::containsElementNamed(const std::string& name) { return VNPGeneralPort::containsElementNamed(name); }
VNPRhapUnit* VNPPort::getOwningVNPRhapUnit() { return getOwnerVNPClass(); }
VNPRhapModelElement* VNPPort::getOwner() { return VNPGeneralPort::getOwner(); }
void VNPPort::releaseOwnedElements() { VNPGeneralPort::releaseOwnedElements(); }

std::list<VNPInterface*>& VNPPort::getItsVNPProvidedInterface() { return itsVNPProvidedInterface; }
std::list<VNPInterface*>& VNPPort::getItsVNPRequiredInterface() { return itsVNPRequiredInterface; }
bool VNPPort::getIsReverseInRhapsody() { return isReverseInRhapsody; }

namespace {

// Adds the interface to the port's list and the port to the interface's list; false for null or an
// interface already listed.
bool addInterface(VNPPort* port, std::list<VNPInterface*>& interfaces, VNPInterface* interface,
                  std::list<VNPPort*>& (VNPInterface::*ports)()) {
    // Rejected calls return before the port is marked, so a null or repeated interface leaves no
    // trace of modification.
    if (interface == nullptr || contains(interfaces, interface))
        return false;
    port->setIsModifiedLocally();
    interfaces.push_back(interface);
    (interface->*ports)().push_back(port);
    return true;
}

// Undoes addInterface on both sides; false for null or an interface that is not listed, with the
// port left unmarked.
bool removeInterface(VNPPort* port, std::list<VNPInterface*>& interfaces, VNPInterface* interface,
                     std::list<VNPPort*>& (VNPInterface::*ports)()) {
    auto found = std::find(interfaces.begin(), interfaces.end(), interface);
    if (interface == nullptr || found == interfaces.end())
        return false;
    port->setIsModifiedLocally();
    interfaces.erase(found);
    (interface->*ports)().remove(port);
    return true;
}

} // namespace

// The list and the member pointer must name the same side, here provided. The destructor relies on
// that pairing when it removes the port from its interfaces.
bool VNPPort::addItsVNPProvidedInterface(VNPInterface* interface) {
    return portGuarded("VNPADT::VNPPort::addItsVNPProvidedInterface", [&] {
        return addInterface(this, itsVNPProvidedInterface, interface, &VNPInterface::getItsVNPPort_provided);
    });
}
bool VNPPort::removeItsVNPProvidedInterface(VNPInterface* interface) {
    return portGuarded("VNPADT::VNPPort::removeItsVNPProvidedInterface", [&] {
        return removeInterface(this, itsVNPProvidedInterface, interface, &VNPInterface::getItsVNPPort_provided);
    });
}
bool VNPPort::addItsVNPRequiredInterface(VNPInterface* interface) {
    return portGuarded("VNPADT::VNPPort::addItsVNPRequiredInterface", [&] {
        return addInterface(this, itsVNPRequiredInterface, interface, &VNPInterface::getItsVNPPort_required);
    });
}
bool VNPPort::removeItsVNPRequiredInterface(VNPInterface* interface) {
    return portGuarded("VNPADT::VNPPort::removeItsVNPRequiredInterface", [&] {
        return removeInterface(this, itsVNPRequiredInterface, interface, &VNPInterface::getItsVNPPort_required);
    });
}

// Marks the port as modified even when the value stays the same, and returns true in either case.
bool VNPPort::setIsBehavior(bool value) {
    setIsModifiedLocally();
    isBehavior = value;
    return true;
}

bool VNPPort::setIsReverseInRhapsody(bool value) {
    setIsModifiedLocally();
    isReverseInRhapsody = value;
    return true;
}

bool VNPPort::isProxyPort() { return hasPredefinedStereotype(103); }

// Empty unless this is a proxy port typed by an interface block. The port's own reverse flag is
// the starting direction, and the returned pointers still refer to the attributes held by the
// classes.
std::list<VNPRhapAttribute*> VNPPort::getProvidedFlowProperties() {
    std::list<VNPRhapAttribute*> result;
    if (VNPClass* block = interfaceBlockOf(this)) {
        std::unordered_set<VNPClass*> entered;
        collectFlowProperties(block, getIsReverseInRhapsody(), result, entered);
    }
    return result;
}

bool ConsistencyCheck(const VNPPort* port) {
    try {
        if (port == nullptr) {
            reportNullParameter(kVNPPortFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPPort");
            return false;
        }
        // The cast selects the overload for the general port; without it the function would call
        // itself. A port adds no checks of its own here.
        return ConsistencyCheck(static_cast<const VNPGeneralPort*>(port));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPPortFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// A null owner gives null before the factory is entered. Otherwise runFactory receives three
// steps: the check that the owner can be modified, the construction, and the entry in the owner's
// port list, which the constructor does not make itself.
VNPPort* CreateVNPPort(VNPClass* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPPort>(
        kVNPPortFile, __LINE__, "VNPADT::CreateVNPPort",
        [owner] { requireModifiableOwner(owner, kVNPPortFile, __LINE__, "VNPADT::CreateVNPPort"); },
        [owner] { return new VNPPort(owner); }, [owner](VNPPort* port) { owner->getItsVNPPort().push_back(port); });
}

} // namespace VNPADT
