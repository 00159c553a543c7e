/*
 * Ties a typed model object to its class and to the links ending at it, and writes it as XML. Both
 * relations are stored on two sides: the class lists the instance it types, and a link names the
 * instance whose back list holds it. So the setter, the remove methods and the destructor change
 * both sides together. Calls that change the object run inside instanceGuarded. isLinkedTo does
 * not use the back lists; it reads the links of the owning class. A lookup that works for any
 * model element, getLinkedVNPTestComponentClass, is also defined here.
 */
#include "VNPRhapInstance.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPLink.h"
#include "VNPPort.h"
#include "VNPRhapDependency.h"
#include "VNPTestComponentClass.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPRhapInstanceFile[] = "VNPRhapInstance.cpp";

// A VNPADTException passes; any other exception is reported naming the operation and gives false.
template <class Op>
bool instanceGuarded(const char* operation, Op op) {
    // __LINE__ is this line for every caller, so the operation text is what tells the callers
    // apart in a report.
    return runGuarded(kVNPRhapInstanceFile, __LINE__, operation, false, op);
}

} // namespace

VNPRhapInstance::VNPRhapInstance(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapUnit(suppressModificationTracking, isModifiable) {}

// The links stay alive with this end cleared; their owner deletes them.
VNPRhapInstance::~VNPRhapInstance() {
    // The loop runs over the list itself, so the link's clear call must not erase entries from it;
    // that would invalidate the iteration.
    for (VNPLink* link : itsVNPInstance_1_back)
        link->clearItsVNPInstance_1();
    itsVNPInstance_1_back.clear();
    for (VNPLink* link : itsVNPInstance_2_back)
        link->clearItsVNPInstance_2();
    itsVNPInstance_2_back.clear();
    // Without this the class would keep a pointer to a destroyed instance in its list.
    if (itsVNPClass != nullptr)
        itsVNPClass->getItsVNPRhapInstance().remove(this);
}

// Builds the element from the outside in: the multiplicity attribute, the unit's own element as
// first child, then the two back lists and the class as reference roles. The caller owns the
// returned node.
xmlNodePtr VNPRhapInstance::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapInstance");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapInstanceFile, __LINE__, "VNPADT::VNPRhapInstance::getXml");
        return nullptr;
    }
    if (!setXmlAttributeString(node, "multiplicity", &multiplicity)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // Until xmlAddChild succeeds the unit's element has no parent and must be freed on its own;
    // afterwards it belongs to node and goes with it. Freeing it again below would be a double
    // free. xmlFreeNode accepts null, so a failed unit needs no test.
    xmlNodePtr unit = VNPRhapUnit::getXml(sortChildren);
    bool ok = unit != nullptr && xmlAddChild(node, unit) != nullptr;
    if (!ok)
        xmlFreeNode(unit);
    // The chain stops at the first failure, and the order of the calls is the order of the roles
    // in the output.
    ok = ok &&
         appendRefs(node, "VNPRhapInstance_itsVNPInstance_1_back", ordered(itsVNPInstance_1_back, sortChildren, byName)) &&
         appendRefs(node, "VNPRhapInstance_itsVNPInstance_2_back", ordered(itsVNPInstance_2_back, sortChildren, byName)) &&
         appendRef(node, "VNPRhapInstance_itsVNPClass", itsVNPClass);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapInstanceFile, __LINE__, "VNPADT::VNPRhapInstance::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// The qualification is needed: inside the class the plain name finds this member, which takes no
// argument.
const char* VNPRhapInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapInstance::getKind() const { return VNPKind::RhapInstance; }
bool VNPRhapInstance::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapInstance || VNPRhapUnit::isKindOf(kind); }
bool VNPRhapInstance::containsElementNamed(const std::string& name) { return VNPRhapUnit::containsElementNamed(name); }
void VNPRhapInstance::releaseOwnedElements() { VNPRhapUnit::releaseOwnedElements(); }

// Moves the instance from its former class's list to the new one; null leaves it untyped. Setting
// the same class again moves the instance to the end: with the list A, B, C, setting B's class
// anew gives A, C, B.
bool VNPRhapInstance::setItsVNPClass(VNPClass* typedBy) {
    return instanceGuarded("VNPADT::VNPRhapInstance::setItsVNPClass", [&] {
        // Comes before any change, so an exception thrown here leaves both sides as they were.
        setIsModifiedLocally();
        if (itsVNPClass != nullptr)
            itsVNPClass->getItsVNPRhapInstance().remove(this);
        itsVNPClass = typedBy;
        if (typedBy != nullptr) {
            std::list<VNPRhapInstance*>& typed = typedBy->getItsVNPRhapInstance();
            if (std::find(typed.begin(), typed.end(), this) == typed.end())
                typed.push_back(this);
        }
        return true;
    });
}

namespace {

// Takes the first entry of the link out of the list and clears the link's end through clear.
template <class Clear>
bool removeLink(std::list<VNPLink*>& links, VNPLink* link, Clear clear) {
    auto found = std::find(links.begin(), links.end(), link);
    // A null link is refused even if the list holds a null entry, because clear would be called on
    // it.
    if (link == nullptr || found == links.end())
        return false;
    // The iterator found is used after this call, so clear must leave the list alone.
    clear(link);
    links.erase(found);
    return true;
}

} // namespace

// Gives false when the link is not in the list. Unlike the setters, it does not itself call
// setIsModifiedLocally.
bool VNPRhapInstance::removeItsVNPInstance_1_back(VNPLink* link) {
    return instanceGuarded("VNPADT::VNPRhapInstance::removeItsVNPInstance_1_back", [&] {
        return removeLink(itsVNPInstance_1_back, link, [](VNPLink* l) { l->clearItsVNPInstance_1(); });
    });
}

bool VNPRhapInstance::removeItsVNPInstance_2_back(VNPLink* link) {
    return instanceGuarded("VNPADT::VNPRhapInstance::removeItsVNPInstance_2_back", [&] {
        return removeLink(itsVNPInstance_2_back, link, [](VNPLink* l) { l->clearItsVNPInstance_2(); });
    });
}

bool VNPRhapInstance::setMultiplicity(const std::string& text) {
    return instanceGuarded("VNPADT::VNPRhapInstance::setMultiplicity", [&] {
        setIsModifiedLocally();
        // The text is stored unparsed; getVNPMultiplicity parses it anew at each call, so nothing
        // cached has to be refreshed here.
        multiplicity = text;
        return true;
    });
}

VNPMultiplicity VNPRhapInstance::getVNPMultiplicity() { return parseMultiplicity(multiplicity); }

// Only the links of a class owner count: a package's links connect objects of the package, which
// are not parts of one structure.
// A null other is linked to nothing (a link with an empty port end does not name it).
bool VNPRhapInstance::isLinkedTo(VNPRhapModelElement* other) {
    if (other == nullptr)
        return false;
    VNPRhapUnit* owner = getOwningVNPRhapUnit();
    if (owner == nullptr || !owner->isKindOf(VNPKind::Class))
        return false;
    VNPClass* cls = vnp_cast<VNPClass>(owner);
    if (cls == nullptr)
        return false;
    // This instance is compared with the instance ends only, other with the port ends as well. For
    // a link with instance 1 = A, port 1 = p and instance 2 = B, B is linked to p by the first
    // test and to A by the third; A is linked to B by the fourth.
    for (VNPLink* link : cls->getItsVNPLink()) {
        VNPRhapModelElement* port1 = link->getItsVNPPort_1();
        VNPRhapModelElement* port2 = link->getItsVNPPort_2();
        if (port1 == other && link->getItsVNPInstance_2() == this)
            return true;
        if (port2 == other && link->getItsVNPInstance_1() == this)
            return true;
        if (link->getItsVNPInstance_1() == other && link->getItsVNPInstance_2() == this)
            return true;
        if (link->getItsVNPInstance_2() == other && link->getItsVNPInstance_1() == this)
            return true;
    }
    return false;
}

// The first dependency of this element stereotyped "use_greyboxreplacement" whose referenced
// element is a test component class.
VNPTestComponentClass* VNPRhapModelElement::getLinkedVNPTestComponentClass() {
    for (VNPRhapDependency* dependency : itsDependentElement_back) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        // All three conditions must hold for the same dependency; otherwise the search goes on
        // with the next one. The null test comes first because isKindOf is called on the
        // referenced element.
        if (referenced != nullptr && dependency->hasPredefinedStereotype(181) && referenced->isKindOf(VNPKind::TestComponentClass))
            return vnp_cast<VNPTestComponentClass>(referenced);
    }
    return nullptr;
}

bool ConsistencyCheck(VNPRhapInstance* instance) {
    try {
        if (instance == nullptr)
            reportNullParameter(kVNPRhapInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapInstance");
        // A null object goes on to the unit's check, which reports it again.
        bool ok = ConsistencyCheck(vnp_cast<VNPRhapUnit>(static_cast<VNPRhapModelElement*>(instance)));
        return ok && instance != nullptr;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapInstanceFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
