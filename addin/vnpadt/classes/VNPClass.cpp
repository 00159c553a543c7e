/*
 * Carries out the work common to the model's classes: it owns child elements in one vector per
 * role, keeps two-way links to elements it does not own, and writes itself out as XML. Owned
 * elements are deleted by releaseOwnedElements, while the destructor only cuts links, so an object
 * must be released before it is deleted. The delete and remove methods run inside a guard that
 * takes the operation's name for its reports. Searching by name, releasing, XML output and the
 * consistency check each walk the same set of owned roles and then hand over to VNPRhapClassifier
 * for the inherited part.
 */
#include "VNPClass.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPAssociationEnd.h"
#include "VNPElementRoles.h"
#include "VNPEventReception.h"
#include "VNPFlowSpecification.h"
#include "VNPInstance.h"
#include "VNPInterface.h"
#include "VNPLink.h"
#include "VNPOperation.h"
#include "VNPPort.h"
#include "VNPReports.h"
#include "VNPRhapAttribute.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapGeneralization.h"
#include "VNPRhapType.h"
#include "VNPSD.h"
#include "VNPSDInstLine.h"
#include "VNPSUTClass.h"
#include "VNPTestComponentClass.h"
#include "VNPXml.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace VNPADT {

namespace {

const char kVNPClassFile[] = "VNPClass.cpp";

// __LINE__ expands inside this helper, so the same line number is passed for each caller; the
// operation text is what tells the callers apart in a report. The false argument fixes the guarded
// result type to bool.
template <class Op>
bool classGuarded(const char* operation, Op op) {
    return runGuarded(kVNPClassFile, __LINE__, operation, false, op);
}

// The lambda captures by reference, which is sound because it runs before this call returns. The
// container is passed as the member itself, not a copy, so that deleteOwned can take the element
// out of the class's own vector.
template <class Container, class T>
bool guardedDeleteOwned(const char* operation, Container& owned, T* element) {
    return classGuarded(operation, [&] { return roles::deleteOwned(owned, element); });
}

// True as soon as one member carries the name, whatever the others are called; an empty role gives
// false.
template <class Container>
bool allNamed(const Container& owned, const std::string& name) {
    return std::any_of(owned.begin(), owned.end(), [&](auto* element) { return element->getName() == name; });
}

// Runs the check of every member; every member is checked even after a failure.
template <class Container>
bool checkAllOwned(const Container& owned) {
    bool ok = true;
    // The call stands to the left of && because the reverse order would skip the remaining members
    // after the first false. An empty role passes.
    for (auto* element : owned)
        ok = ConsistencyCheck(element) && ok;
    return ok;
}

// Depth first over the superclasses of start; true when target is reached. The visited set keeps a
// cyclic graph (which only outside data can build) from recursing without end.
bool reachesSuperclass(VNPClass* start, VNPClass* target, std::unordered_set<VNPClass*>& visited) {
    // A class met a second time, by a cycle or by two paths to a common superclass, is not
    // searched again. Answering false is enough, since the first visit covers everything above it.
    if (!visited.insert(start).second)
        return false;
    // The target is compared before descending, so it needs no entry in the visited set. With C
    // under B and B under A, a search from C for A looks at B, descends, then finds A among B's
    // superclasses.
    for (VNPClass* superclass : start->getItsSuperclass()) {
        if (superclass == target || reachesSuperclass(superclass, target, visited))
            return true;
    }
    return false;
}

} // namespace

VNPClass::VNPClass(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapClassifier(suppressModificationTracking, isModifiable) {}

// Cuts every two-way link so that no surviving object keeps a pointer to this one. Owned elements
// are not deleted here; releaseOwnedElements has to run first, as it does for the generalizations
// it deletes itself.
VNPClass::~VNPClass() {
    // The other end's field is written directly. Going through an operation such as
    // removeItsVNPRhapInstance would erase from the very list being walked.
    for (VNPRhapInstance* instance : itsVNPRhapInstance)
        instance->itsVNPClass = nullptr;
    itsVNPRhapInstance.clear();
    for (VNPAssociationEnd* end : itsRelatedClass_back)
        end->itsRelatedClass = nullptr;
    itsRelatedClass_back.clear();
    for (VNPSDInstLine* line : itsVNPSDInstLine)
        line->itsVNPClass = nullptr;
    itsVNPSDInstLine.clear();
    // Superclass links are recorded at both ends, so both directions need undoing: first this
    // class leaves the back list of its superclasses, then the superclass list of its subclasses.
    // list::remove drops all equal entries, so a class listed twice is also fully unlinked.
    for (VNPClass* superclass : itsSuperclass)
        superclass->itsSuperclass_back.remove(this);
    itsSuperclass.clear();
    for (VNPClass* subclass : itsSuperclass_back)
        subclass->itsSuperclass.remove(this);
    itsSuperclass_back.clear();
    // These generalizations name this class as their base and belong to others, so they survive
    // with a null base. The ones this class owns are in itsVNPRhapGeneralization.
    for (VNPRhapGeneralization* generalization : itsVNPBaseClass_back)
        generalization->itsVNPBaseClass = nullptr;
    itsVNPBaseClass_back.clear();
}

std::int32_t VNPClass::getKind() const { return VNPKind::Class; }
// Answers for its own kind and then asks the base, so a class also counts as each kind its base
// accepts.
bool VNPClass::isKindOf(std::int32_t kind) const { return kind == VNPKind::Class || VNPRhapClassifier::isKindOf(kind); }

// Looks through the owned roles and then the inherited ones, stopping at the first match. Linked
// elements such as instances, superclasses and related association ends are not searched, because
// they are not contained here.
bool VNPClass::containsElementNamed(const std::string& name) {
    return allNamed(itsVNPEventReception, name) || allNamed(itsVNPRhapType, name) || allNamed(itsVNPSUTClass, name) ||
           allNamed(itsVNPFlowSpecification, name) || allNamed(itsVNPTestComponentClass, name) ||
           allNamed(itsVNPInterface, name) || allNamed(itsVNPOperation, name) ||
           allNamed(itsVNPRhapGeneralization, name) || allNamed(itsVNPPort, name) ||
           allNamed(itsVNPRhapAttribute, name) || allNamed(itsVNPSD, name) || allNamed(itsPart, name) ||
           allNamed(itsVNPAssociationEnd, name) || allNamed(itsVNPLink, name) || allNamed(itsVNPRhapFlowPort, name) ||
           VNPRhapClassifier::containsElementNamed(name);
}

// Each role is emptied before its members are deleted, so that a generalization's destructor sees
// only the generalizations of this class that still exist.
void VNPClass::releaseOwnedElements() {
    roles::releaseAll(itsVNPPort);
    roles::releaseAll(itsVNPRhapAttribute);
    roles::releaseAll(itsVNPSD);
    roles::releaseAll(itsPart);
    roles::releaseAll(itsVNPEventReception);
    roles::releaseAll(itsVNPRhapType);
    roles::releaseAll(itsVNPSUTClass);
    roles::releaseAll(itsVNPFlowSpecification);
    roles::releaseAll(itsVNPTestComponentClass);
    roles::releaseAll(itsVNPInterface);
    roles::releaseAll(itsVNPOperation);
    // Generalizations are taken out one at a time, so while one is being destroyed the vector
    // still holds those not yet reached. With three of them, the first destructor sees two, the
    // next one, the last none. The loop reads empty() and front() afresh each round and keeps no
    // iterator across the delete.
    while (!itsVNPRhapGeneralization.empty()) {
        VNPRhapGeneralization* generalization = itsVNPRhapGeneralization.front();
        itsVNPRhapGeneralization.erase(itsVNPRhapGeneralization.begin());
        // The generalization's own children must go before it does, the same order that this class
        // expects from whoever deletes it.
        generalization->releaseOwnedElements();
        delete generalization;
    }
    roles::releaseAll(itsVNPAssociationEnd);
    roles::releaseAll(itsVNPLink);
    roles::releaseAll(itsVNPRhapFlowPort);
    // The inherited roles go last, once the roles added by this class are empty.
    VNPRhapClassifier::releaseOwnedElements();
}

// This and the delete methods after it differ only in the role and the operation text. The text is
// written out by hand, so a method copied for a new role needs its own name there or reports will
// point to the wrong operation.
bool VNPClass::deleteItsVNPPort(VNPPort* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPPort", itsVNPPort, element);
}
bool VNPClass::deleteItsVNPRhapAttribute(VNPRhapAttribute* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPRhapAttribute", itsVNPRhapAttribute, element);
}
bool VNPClass::deleteItsVNPSD(VNPSD* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPSD", itsVNPSD, element);
}
bool VNPClass::deleteItsPart(VNPInstance* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsPart", itsPart, element);
}
bool VNPClass::deleteItsVNPEventReception(VNPEventReception* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPEventReception", itsVNPEventReception, element);
}
bool VNPClass::deleteItsVNPRhapType(VNPRhapType* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPRhapType", itsVNPRhapType, element);
}
bool VNPClass::deleteItsVNPSUTClass(VNPSUTClass* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPSUTClass", itsVNPSUTClass, element);
}
bool VNPClass::deleteItsVNPFlowSpecification(VNPFlowSpecification* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPFlowSpecification", itsVNPFlowSpecification, element);
}
bool VNPClass::deleteItsVNPTestComponentClass(VNPTestComponentClass* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPTestComponentClass", itsVNPTestComponentClass, element);
}
bool VNPClass::deleteItsVNPInterface(VNPInterface* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPInterface", itsVNPInterface, element);
}
bool VNPClass::deleteItsVNPOperation(VNPOperation* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPOperation", itsVNPOperation, element);
}
bool VNPClass::deleteItsVNPAssociationEnd(VNPAssociationEnd* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPAssociationEnd", itsVNPAssociationEnd, element);
}
bool VNPClass::deleteItsVNPLink(VNPLink* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPLink", itsVNPLink, element);
}
bool VNPClass::deleteItsVNPRhapFlowPort(VNPRhapFlowPort* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPRhapFlowPort", itsVNPRhapFlowPort, element);
}
bool VNPClass::deleteItsVNPRhapGeneralization(VNPRhapGeneralization* element) {
    return guardedDeleteOwned("VNPADT::VNPClass::deleteItsVNPRhapGeneralization", itsVNPRhapGeneralization, element);
}

// Unlinks an instance without deleting it. Null, or an instance that is not in the list, gives
// false and changes nothing.
bool VNPClass::removeItsVNPRhapInstance(VNPRhapInstance* instance) {
    return classGuarded("VNPADT::VNPClass::removeItsVNPRhapInstance", [&] {
        auto found = std::find(itsVNPRhapInstance.begin(), itsVNPRhapInstance.end(), instance);
        if (instance == nullptr || found == itsVNPRhapInstance.end())
            return false;
        // Marking comes first: if it throws, both ends of the link are still intact. After it, the
        // instance's pointer and the list entry are cleared together, so neither end refers to the
        // other.
        instance->setIsModifiedLocally();
        instance->itsVNPClass = nullptr;
        itsVNPRhapInstance.erase(found);
        return true;
    });
}

// Clears both ends of the link and leaves the line itself alive. Null or an unlisted line gives
// false with nothing changed.
bool VNPClass::removeItsVNPSDInstLine(VNPSDInstLine* instLine) {
    return classGuarded("VNPADT::VNPClass::removeItsVNPSDInstLine", [&] {
        auto found = std::find(itsVNPSDInstLine.begin(), itsVNPSDInstLine.end(), instLine);
        if (instLine == nullptr || found == itsVNPSDInstLine.end())
            return false;
        instLine->itsVNPClass = nullptr;
        itsVNPSDInstLine.erase(found);
        return true;
    });
}

// As in the setters that follow, the modification is recorded before the field is written, so an
// exception from the marking leaves the old value in place. The mark is made even when the new
// value equals the old one, and the result is always true.
bool VNPClass::setIsImplicitClass(bool value) {
    setIsModifiedLocally();
    isImplicitClass = value;
    return true;
}
bool VNPClass::setIsEmbeddable(bool value) {
    setIsModifiedLocally();
    isEmbeddable = value;
    return true;
}
bool VNPClass::setIsActor(bool value) {
    setIsModifiedLocally();
    isActor = value;
    return true;
}
bool VNPClass::setIsJavaAbstract(bool value) {
    setIsModifiedLocally();
    isJavaAbstract = value;
    return true;
}
bool VNPClass::setIsJavaEnum(bool value) {
    setIsModifiedLocally();
    isJavaEnum = value;
    return true;
}
bool VNPClass::setIsJavaFinal(bool value) {
    setIsModifiedLocally();
    isJavaFinal = value;
    return true;
}
bool VNPClass::set_follow(std::int8_t value) {
    setIsModifiedLocally();
    _follow = value;
    return true;
}

namespace {

// Common body of the three Ada name setters. An empty text still makes the optional hold a value,
// so the getter then returns a pointer to an empty string and no longer null.
bool setAdaName(VNPClass* cls, std::optional<std::string>& field, const std::string& text, const char* operation) {
    try {
        cls->setIsModifiedLocally();
        // Copying is the step that can run out of memory, so it is done into a local first and
        // then moved in. A failed copy leaves the old name untouched, although the element is
        // already marked as modified. The copy also keeps the call correct when text refers to the
        // field itself, as it can when it came from the getter.
        std::string copy = text;
        field = std::move(copy);
        return true;
    } catch (const VNPADTException&) {
        // The library's own exceptions go on to the caller; without this clause the catch-all
        // below would turn them into a plain false.
        throw;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(kVNPClassFile, __LINE__, operation);
        return false;
    } catch (...) {
        reportUnknownException(kVNPClassFile, __LINE__, operation);
        return false;
    }
}

} // namespace

bool VNPClass::setAdaAccessTypeName(const std::string& text) {
    return setAdaName(this, adaAccessTypeName, text, "VNPADT::VNPClass::setAdaAccessTypeName");
}
bool VNPClass::setAdaPackageName(const std::string& text) {
    return setAdaName(this, adaPackageName, text, "VNPADT::VNPClass::setAdaPackageName");
}
bool VNPClass::setAdaRecordTypeName(const std::string& text) {
    return setAdaName(this, adaRecordTypeName, text, "VNPADT::VNPClass::setAdaRecordTypeName");
}

// Builds a new list that the caller must delete; the classes in it stay owned by the model. Null
// means that memory ran out, whereas a class with nothing nested yields an empty list.
std::list<VNPClass*>* VNPClass::getNestedClasses() {
    try {
        auto* nested = new std::list<VNPClass*>;
        for (VNPInstance* part : itsPart) {
            // A part without a class (possible in outside data) contributes nothing.
            VNPClass* partClass = part->getItsVNPClass();
            // Only an implicit class counts as nested through its part. A part typed by an
            // ordinary class merely refers to it, so that class is left out.
            if (partClass != nullptr && partClass->getIsImplicitClass())
                nested->push_back(partClass);
        }
        // The four vectors hold pointers to different specializations, and each pointer is
        // converted to VNPClass* on insertion. The resulting order is fixed: implicit classes of
        // parts, SUT classes, flow specifications, test component classes, interfaces.
        nested->insert(nested->end(), itsVNPSUTClass.begin(), itsVNPSUTClass.end());
        nested->insert(nested->end(), itsVNPFlowSpecification.begin(), itsVNPFlowSpecification.end());
        nested->insert(nested->end(), itsVNPTestComponentClass.begin(), itsVNPTestComponentClass.end());
        nested->insert(nested->end(), itsVNPInterface.begin(), itsVNPInterface.end());
        return nested;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(kVNPClassFile, __LINE__, "VNPADT::VNPClass::getNestedClasses");
        return nullptr;
    }
}

// Climbs from other towards this class, so indirect superclasses count too. A class is not its own
// superclass unless the graph has a cycle, and null gives false.
bool VNPClass::isSuperclassOf(VNPClass* other) {
    if (other == nullptr)
        return false;
    std::unordered_set<VNPClass*> visited;
    return reachesSuperclass(other, this, visited);
}

// The same question with the roles swapped. Null is tested here because it would otherwise be the
// object the method is called on.
bool VNPClass::isSubclassOf(VNPClass* other) { return other != nullptr && other->isSuperclassOf(this); }

// Returns a node without a parent, which the caller must attach or free, or null after any
// failure. The ok flag is carried through each step, so once one fails the later ones are skipped
// and all failures end in the single cleanup at the bottom.
xmlNodePtr VNPClass::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPClass");
    bool ok = node != nullptr;
    ok = ok && setXmlAttributeBool(node, "isImplicitClass", isImplicitClass) &&
         setXmlAttributeBool(node, "isEmbeddable", isEmbeddable) && setXmlAttributeBool(node, "isActor", isActor) &&
         setXmlAttributeBool(node, "isJavaAbstract", isJavaAbstract) &&
         setXmlAttributeBool(node, "isJavaEnum", isJavaEnum) && setXmlAttributeBool(node, "isJavaFinal", isJavaFinal) &&
         setXmlAttributeChar(node, "_follow", _follow);
    // An Ada name that was never set is left out and counts as success. One set to an empty string
    // still holds a value, so its attribute is written.
    ok = ok && (!adaAccessTypeName || setXmlAttributeString(node, "adaAccessTypeName", &*adaAccessTypeName));
    ok = ok && (!adaPackageName || setXmlAttributeString(node, "adaPackageName", &*adaPackageName));
    ok = ok && (!adaRecordTypeName || setXmlAttributeString(node, "adaRecordTypeName", &*adaRecordTypeName));
    if (ok) {
        // The inherited data becomes a nested child node of its own and is not merged into this
        // node's attributes.
        xmlNodePtr classifier = VNPRhapClassifier::getXml(sortChildren);
        ok = classifier != nullptr && xmlAddChild(node, classifier) != nullptr;
        // A successful xmlAddChild makes the node the owner of the child. On failure the child is
        // still loose and has to be freed here; xmlFreeNode accepts the null left by a failed base
        // call.
        if (!ok)
            xmlFreeNode(classifier);
    }
    const bool s = sortChildren;
    // The order of these calls is the order of the children in the output. Owned roles pass the
    // sort flag down to their elements, while linked elements go through appendRefs and take none.
    // Event receptions and operations use the ordering of VNPRhapInterfaceItem where the other
    // roles use byName.
    ok = ok && appendOwned(node, "VNPClass_itsVNPAssociationEnd", ordered(itsVNPAssociationEnd, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPLink", ordered(itsVNPLink, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPRhapFlowPort", ordered(itsVNPRhapFlowPort, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPPort", ordered(itsVNPPort, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPRhapAttribute", ordered(itsVNPRhapAttribute, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPSD", ordered(itsVNPSD, s, byName), s) &&
         appendOwned(node, "VNPClass_itsPart", ordered(itsPart, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPEventReception", VNPRhapInterfaceItem::orderedForOutput(itsVNPEventReception, s), s) &&
         appendOwned(node, "VNPClass_itsVNPOperation", VNPRhapInterfaceItem::orderedForOutput(itsVNPOperation, s), s) &&
         appendOwned(node, "VNPClass_itsVNPRhapGeneralization", ordered(itsVNPRhapGeneralization, s, byName), s) &&
         appendRefs(node, "VNPClass_itsVNPRhapInstance", ordered(itsVNPRhapInstance, s, byName)) &&
         appendRefs(node, "VNPClass_itsRelatedClass_back", ordered(itsRelatedClass_back, s, byName)) &&
         appendRefs(node, "VNPClass_itsVNPSDInstLine", ordered(itsVNPSDInstLine, s, byName)) &&
         appendOwned(node, "VNPClass_itsVNPRhapType", ordered(itsVNPRhapType, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPSUTClass", ordered(itsVNPSUTClass, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPFlowSpecification", ordered(itsVNPFlowSpecification, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPTestComponentClass", ordered(itsVNPTestComponentClass, s, byName), s) &&
         appendOwned(node, "VNPClass_itsVNPInterface", ordered(itsVNPInterface, s, byName), s) &&
         appendRefs(node, "VNPClass_itsSuperclass", ordered(itsSuperclass, s, byName)) &&
         appendRefs(node, "VNPClass_itsSuperclass_back", ordered(itsSuperclass_back, s, byName));
    // xmlFreeNode also frees the children attached so far, so a half-built tree goes in one call.
    // The node is null here only when its creation failed.
    if (!ok) {
        reportXmlLibraryError(kVNPClassFile, __LINE__, "VNPADT::VNPClass::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// Checks the class with everything it owns and returns true only if all of it passes. A null class
// is reported and fails, and exceptions other than the library's own are reported and count as a
// failure.
bool ConsistencyCheck(VNPClass* cls) {
    try {
        if (cls == nullptr) {
            reportNullParameter(kVNPClassFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPClass");
            return false;
        }
        bool ok = checkAllOwned(cls->getItsVNPEventReception());
        // From here on the check is the left operand of &&, so a failure in one role does not keep
        // the later roles from being checked and reported.
        ok = checkAllOwned(cls->getItsVNPRhapType()) && ok;
        ok = checkAllOwned(cls->getItsVNPSUTClass()) && ok;
        ok = checkAllOwned(cls->getItsVNPFlowSpecification()) && ok;
        ok = checkAllOwned(cls->getItsVNPTestComponentClass()) && ok;
        ok = checkAllOwned(cls->getItsVNPInterface()) && ok;
        ok = checkAllOwned(cls->getItsVNPOperation()) && ok;
        ok = checkAllOwned(cls->getItsVNPRhapGeneralization()) && ok;
        ok = checkAllOwned(cls->getItsVNPPort()) && ok;
        ok = checkAllOwned(cls->getItsVNPRhapAttribute()) && ok;
        ok = checkAllOwned(cls->getItsVNPSD()) && ok;
        ok = checkAllOwned(cls->getItsPart()) && ok;
        ok = checkAllOwned(cls->getItsVNPAssociationEnd()) && ok;
        ok = checkAllOwned(cls->getItsVNPLink()) && ok;
        ok = checkAllOwned(cls->getItsVNPRhapFlowPort()) && ok;
        // The cast selects the overload for the base type. Without it the call would resolve to
        // this same function and recurse without end.
        ok = ConsistencyCheck(static_cast<VNPRhapClassifier*>(cls)) && ok;
        return ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPClassFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
