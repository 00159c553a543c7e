/*
 * Implements the sequence diagram element: its link to one owner, the items it owns per kind, and
 * the back lists of elements that refer to it. A diagram is made through CreateVNPSD, which also
 * enters it in its owner's list, and is emptied by releaseOwnedElements before it is destroyed.
 * The destructor then cuts the links that others still hold to it. Consistency check and XML
 * output both walk the owned vectors, while the cycle search follows interaction occurrences from
 * diagram to diagram.
 */
#include "VNPSD.h"

#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPOperation.h"
#include "VNPRhapPackage.h"
#include "VNPRhapUseCase.h"
#include "VNPSDCondition.h"
#include "VNPSDDataFlow.h"
#include "VNPSDGeneralMessage.h"
#include "VNPSDInstLine.h"
#include "VNPSDInstance.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDLocation.h"
#include "VNPSDMessage.h"
#include "VNPSDOperator.h"
#include "VNPSDTimeInterval.h"
#include "VNPUninterpretedSDItem.h"
#include "VNPXml.h"

#include <algorithm>
#include <unordered_set>

namespace VNPADT {

namespace {

const char kVNPSDFile[] = "VNPSD.cpp";

// The cycle search. path holds the diagrams from the start down to this one; clean holds the
// diagrams whose whole reach was searched without meeting a diagram again. A clean diagram is in no
// cycle and reaches none (a diagram on any path that it reached would reach it back), so it is not
// searched twice: the answer and the report are those of the plain search, without its
// exponential cost on layered diagrams that share sub-diagrams.
bool searchCycles(const VNPSD* sd, std::set<const VNPSD*>& path, std::unordered_set<const VNPSD*>& clean) {
    // The start diagram enters the path too, so a diagram that refers to itself is found at its
    // first occurrence. For A to B to A the path grows to {A, B}; B's occurrence then names A,
    // which is in the path, so A is reported and the answer is true.
    path.insert(sd);
    for (const VNPSDInteractionOccurrence* occurrence : sd->getItsVNPSDInteractionOccurrence()) {
        const VNPSD* referenced = occurrence->getItsReferencedSD();
        // An occurrence without a referenced diagram leads nowhere and is passed over.
        if (referenced == nullptr || clean.count(referenced) != 0)
            continue;
        if (path.count(referenced) != 0) {
            reportCyclicTestScenarioReference(kVNPSDFile, __LINE__, "VNPADT::_containsCyclicSDInteractionOccurrences",
                                              referenced->getQualifiedRhapsodyName().c_str());
            // The path is left as it stands here. Each caller up the recursion returns at once on
            // true, so the sets are not used again and only one report is made.
            return true;
        }
        if (searchCycles(referenced, path, clean))
            return true;
    }
    // The diagram moves from path to clean, so it is never in both. With A to B to D and A to C to
    // D, D is already clean when C is searched, and the second reference to it is skipped instead
    // of being taken for a cycle.
    path.erase(sd);
    clean.insert(sd);
    return false;
}

// The comparison is exact and stops at the first match. The container must hold no null pointers,
// since getName is called on the items.
template <class Container>
bool anyItemNamed(const Container& items, const std::string& name) {
    return std::any_of(items.begin(), items.end(), [&name](const auto* item) { return item->getName() == name; });
}

template <class Container>
bool checkAllItems(const Container& items) {
    bool ok = true;
    // The check stands left of the && so that it still runs after an earlier item has failed; the
    // other way round, the first failure would hide the later ones. An empty container passes.
    for (const auto* item : items)
        ok = ConsistencyCheck(item) && ok;
    return ok;
}

// A general message is checked as what it is: a message, a data flow or a plain general message.
bool checkGeneralMessage(const VNPSDGeneralMessage* message) {
    // The vector holds base class pointers and ConsistencyCheck is overloaded on the static type,
    // so without the kind test and the cast a message would only get the general check.
    if (message != nullptr && message->isKindOf(VNPKind::SDMessage))
        return ConsistencyCheck(static_cast<const VNPSDMessage*>(message));
    if (message != nullptr && message->isKindOf(VNPKind::SDDataFlow))
        return ConsistencyCheck(static_cast<const VNPSDDataFlow*>(message));
    // A null pointer also ends up here, because both kind tests above are skipped for it.
    return ConsistencyCheck(message);
}

} // namespace

// The owner is read in the initializer list and must not be null; createSD tests this beforehand.
// Each constructor sets the one link that fits its owner, and the other three stay null from their
// defaults in the class. Whether the diagram is modifiable is taken from the owner at this moment.
VNPSD::VNPSD(VNPRhapPackage* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
VNPSD::VNPSD(VNPOperation* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPOperation(owner) {}
VNPSD::VNPSD(VNPRhapUseCase* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPRhapUseCase(owner) {}
VNPSD::VNPSD(VNPClass* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPClass(owner) {}

// The SD instances, occurrences and decomposed lines that named the diagram stay alive without it.
VNPSD::~VNPSD() {
    // The owned items are raw pointers and are not deleted here; releaseOwnedElements does that
    // and has to run first.
    for (VNPSDInstance* instance : itsVNPSDInstance)
        instance->itsVNPSD = nullptr;
    itsVNPSDInstance.clear();
    std::list<VNPSDInteractionOccurrence*> referring;
    // The list is swapped into a local one because setItsReferencedSD maintains the back list.
    // Walking the member itself could lose the iterator's element in the middle of the loop.
    referring.swap(itsReferencedSD_back);
    for (VNPSDInteractionOccurrence* occurrence : referring)
        occurrence->setItsReferencedSD(nullptr);
    std::list<VNPSDInstLine*> decomposed;
    // Swapped out for the same reason as the referring occurrences above.
    decomposed.swap(itsDecomposition_back);
    for (VNPSDInstLine* line : decomposed)
        line->setItsDecomposition(nullptr);
}

const char* VNPSD::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSD::getKind() const { return VNPKind::SD; }
bool VNPSD::isKindOf(std::int32_t kind) const { return kind == VNPKind::SD || VNPRhapModelElement::isKindOf(kind); }
bool VNPSD::isValid() const { return VNPRhapModelElement::isValid(); }

// The owner, tried in the order package, operation, use case, class.
VNPRhapUnit* VNPSD::getOwningVNPRhapUnit() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsVNPOperation != nullptr)
        return itsVNPOperation;
    if (itsVNPRhapUseCase != nullptr)
        return itsVNPRhapUseCase;
    return itsVNPClass;
}
VNPRhapModelElement* VNPSD::getOwner() { return getOwningVNPRhapUnit(); }

// Asks the owner to delete the diagram, trying the links in the same order as
// getOwningVNPRhapUnit. Without any owner the answer is false.
bool VNPSD::deleteFromOwner() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage->deleteItsVNPSD(this);
    if (itsVNPOperation != nullptr)
        return itsVNPOperation->deleteItsVNPSD(this);
    if (itsVNPRhapUseCase != nullptr)
        return itsVNPRhapUseCase->deleteItsVNPSD(this);
    return itsVNPClass != nullptr && itsVNPClass->deleteItsVNPSD(this);
}

// The owner is used without a null test here and in the two methods below, which relies on the
// link set by the constructor.
VNPTestModel* VNPSD::getOwningVNPTestModel() { return getOwner()->getOwningVNPTestModel(); }
VNPRhapProject* VNPSD::getOwningVNPRhapProject() { return getOwner()->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSD::getOwningVNPRhapPackage() {
    VNPRhapModelElement* owner = getOwner();
    // A package that owns the diagram directly is itself the answer. An operation, use case or
    // class is asked for the package it lies in.
    if (owner->isKindOf(VNPKind::RhapPackage))
        return vnp_cast<VNPRhapPackage>(owner);
    return owner->getOwningVNPRhapPackage();
}

bool VNPSD::containsElementNamed(const std::string& name) {
    // Only what the diagram owns is searched. Bound SD instances and the elements in the back
    // lists do not count, even if they carry the name.
    return anyItemNamed(itsVNPSDGeneralMessage, name) || anyItemNamed(itsVNPSDTimeInterval, name) ||
           anyItemNamed(itsVNPSDOperator, name) || anyItemNamed(itsVNPSDInteractionOccurrence, name) ||
           anyItemNamed(itsVNPSDCondition, name) || anyItemNamed(itsVNPUninterpretedSDItem, name) ||
           anyItemNamed(itsVNPSDLocation, name) || anyItemNamed(itsVNPSDInstLine, name) ||
           VNPRhapModelElement::containsElementNamed(name);
}

// Items go before the locations, so that no item outlives a location it names.
void VNPSD::releaseOwnedElements() {
    roles::releaseAll(itsVNPSDInstLine);
    roles::releaseAll(itsVNPSDGeneralMessage);
    roles::releaseAll(itsVNPSDTimeInterval);
    roles::releaseAll(itsVNPSDOperator);
    roles::releaseAll(itsVNPSDInteractionOccurrence);
    roles::releaseAll(itsVNPSDCondition);
    roles::releaseAll(itsVNPUninterpretedSDItem);
    // Locations go last. The destructor of a condition, for example, still hands its location to
    // sdlinks::letGo, and with this order the location exists at that point.
    roles::releaseAll(itsVNPSDLocation);
    VNPRhapModelElement::releaseOwnedElements();
}

bool VNPSD::setActivationCondition(const std::string& text) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::setActivationCondition", false, [&] {
        // Marking comes before the change, so the old text stays if marking throws.
        setIsModifiedLocally();
        // A caller may pass the reference got from getActivationCondition; the text is then not
        // copied onto itself, but the diagram is marked all the same.
        if (&text != &activationCondition)
            activationCondition = text;
        return true;
    });
}

bool VNPSD::setAvailableParameter(const std::string& text) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::setAvailableParameter", false, [&] {
        setIsModifiedLocally();
        if (&text != &availableParameter)
            availableParameter = text;
        return true;
    });
}

bool VNPSD::setNotSupported(bool value) {
    // Unlike the text setters this one has no guard, so an exception from the marking would reach
    // the caller with notSupported unchanged.
    setIsModifiedLocally();
    notSupported = value;
    return true;
}

bool VNPSD::deleteItsVNPSDInstLine(VNPSDInstLine* line) {
    // The eight deleters differ in the vector they pass on. An item is looked for only among those
    // of its own kind, so a new kind of item needs its own vector, deleter and line in
    // releaseOwnedElements.
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPSDInstLine", false,
                      [&] { return roles::deleteOwned(itsVNPSDInstLine, line); });
}
bool VNPSD::deleteItsVNPSDLocation(VNPSDLocation* location) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPSDLocation", false,
                      [&] { return roles::deleteOwned(itsVNPSDLocation, location); });
}
bool VNPSD::deleteItsVNPSDGeneralMessage(VNPSDGeneralMessage* message) {
    // Messages and data flows are kept in this vector as well and are deleted through here.
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPSDGeneralMessage", false,
                      [&] { return roles::deleteOwned(itsVNPSDGeneralMessage, message); });
}
bool VNPSD::deleteItsVNPSDTimeInterval(VNPSDTimeInterval* interval) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPSDTimeInterval", false,
                      [&] { return roles::deleteOwned(itsVNPSDTimeInterval, interval); });
}
bool VNPSD::deleteItsVNPSDOperator(VNPSDOperator* sdOperator) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPSDOperator", false,
                      [&] { return roles::deleteOwned(itsVNPSDOperator, sdOperator); });
}
bool VNPSD::deleteItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence* occurrence) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPSDInteractionOccurrence", false,
                      [&] { return roles::deleteOwned(itsVNPSDInteractionOccurrence, occurrence); });
}
bool VNPSD::deleteItsVNPSDCondition(VNPSDCondition* condition) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPSDCondition", false,
                      [&] { return roles::deleteOwned(itsVNPSDCondition, condition); });
}
bool VNPSD::deleteItsVNPUninterpretedSDItem(VNPUninterpretedSDItem* item) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::deleteItsVNPUninterpretedSDItem", false,
                      [&] { return roles::deleteOwned(itsVNPUninterpretedSDItem, item); });
}

bool VNPSD::removeItsVNPSDInstance(VNPSDInstance* instance) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::VNPSD::removeItsVNPSDInstance", false, [&] {
        auto found = std::find(itsVNPSDInstance.begin(), itsVNPSDInstance.end(), instance);
        // The instance is touched only after it was found in the list, so a pointer that is not
        // bound here is never dereferenced.
        if (instance == nullptr || found == itsVNPSDInstance.end())
            return false;
        // The link is cleared directly and not through an operation of the instance, so the list
        // does not change before the iterator is used to erase. The diagram is not marked
        // modified.
        instance->itsVNPSD = nullptr;
        itsVNPSDInstance.erase(found);
        return true;
    });
}

bool containsCyclicSDInteractionOccurrences(const VNPSD* sd) {
    return _containsCyclicSDInteractionOccurrences(sd, {});
}

// The set is taken by value, so the search does not alter the caller's copy. Diagrams passed in it
// count as already met: with visited {A}, a diagram B that refers to A gives true and A is
// reported.
bool _containsCyclicSDInteractionOccurrences(const VNPSD* sd, std::set<const VNPSD*> visited) {
    if (sd == nullptr)
        return false;
    // Starts empty on each call, so no result survives a later change of the references.
    std::unordered_set<const VNPSD*> clean;
    return searchCycles(sd, visited, clean);
}

bool ConsistencyCheck(const VNPSD* sd) {
    return runGuarded(kVNPSDFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (sd == nullptr) {
            reportNullParameter(kVNPSDFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSD");
            return false;
        }
        // Each check runs whatever the result so far, so one call covers all owned items. Bound
        // instances and back lists are left out, and cycles are not searched for here.
        bool ok = true;
        for (const VNPSDGeneralMessage* message : sd->getItsVNPSDGeneralMessage())
            ok = checkGeneralMessage(message) && ok;
        ok = checkAllItems(sd->getItsVNPSDTimeInterval()) && ok;
        ok = checkAllItems(sd->getItsVNPSDOperator()) && ok;
        ok = checkAllItems(sd->getItsVNPSDInteractionOccurrence()) && ok;
        ok = checkAllItems(sd->getItsVNPSDCondition()) && ok;
        ok = checkAllItems(sd->getItsVNPUninterpretedSDItem()) && ok;
        ok = checkAllItems(sd->getItsVNPSDLocation()) && ok;
        ok = checkAllItems(sd->getItsVNPSDInstLine()) && ok;
        // The cast selects the overload for the base class; without it this function would call
        // itself without end. The const_cast is needed because that overload takes a pointer to
        // non-const.
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(const_cast<VNPSD*>(sd))) && ok;
    });
}

xmlNodePtr VNPSD::getXml(bool sortChildren) {
    using namespace roles;
    const bool s = sortChildren;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSD");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDFile, __LINE__, "VNPADT::VNPSD::getXml");
        return nullptr;
    }
    // From here on every step hangs on the one before through &&, so after the first failure
    // nothing more is added and the node is freed below.
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) &&
              setXmlAttributeString(node, "activationCondition", &activationCondition) &&
              setXmlAttributeString(node, "availableParameter", &availableParameter) &&
              setXmlAttributeBool(node, "notSupported", notSupported);
    xmlNodePtr root = ok ? VNPRhapModelElement::getXml(sortChildren) : nullptr;
    ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    // The base class element belongs to this method until xmlAddChild has taken it. It is freed
    // here only if that failed; once attached, it goes with the node.
    if (!ok && root != nullptr)
        xmlFreeNode(root);
    // Owned items pass through appendOwned, while the owner, the SD instances and the back lists
    // pass through appendRef or appendRefs because they are not part of the diagram. The order of
    // this chain is the order of the roles in the output.
    ok = ok && appendOwned(node, "VNPSD_itsVNPSDInstLine", ordered(itsVNPSDInstLine, s, byName), s) &&
         appendOwned(node, "VNPSD_itsVNPSDLocation", ordered(itsVNPSDLocation, s, byName), s) &&
         appendOwned(node, "VNPSD_itsVNPSDGeneralMessage", ordered(itsVNPSDGeneralMessage, s, byName), s) &&
         appendOwned(node, "VNPSD_itsVNPSDTimeInterval", ordered(itsVNPSDTimeInterval, s, byName), s) &&
         appendOwned(node, "VNPSD_itsVNPSDOperator", ordered(itsVNPSDOperator, s, byName), s) &&
         appendOwned(node, "VNPSD_itsVNPSDInteractionOccurrence", ordered(itsVNPSDInteractionOccurrence, s, byName), s) &&
         appendOwned(node, "VNPSD_itsVNPSDCondition", ordered(itsVNPSDCondition, s, byName), s) &&
         appendOwned(node, "VNPSD_itsVNPUninterpretedSDItem", ordered(itsVNPUninterpretedSDItem, s, byName), s) &&
         appendRef(node, "VNPSD_itsVNPRhapPackage", itsVNPRhapPackage) &&
         appendRefs(node, "VNPSD_itsVNPSDInstance", ordered(itsVNPSDInstance, s, byName)) &&
         appendRefs(node, "VNPSD_itsReferencedSD_back", ordered(itsReferencedSD_back, s, byName)) &&
         appendRef(node, "VNPSD_itsVNPOperation", itsVNPOperation) &&
         appendRef(node, "VNPSD_itsVNPClass", itsVNPClass) &&
         appendRefs(node, "VNPSD_itsDecomposition_back", ordered(itsDecomposition_back, s, byName)) &&
         appendRef(node, "VNPSD_itsVNPRhapUseCase", itsVNPRhapUseCase);
    if (!ok) {
        reportXmlLibraryError(kVNPSDFile, __LINE__, "VNPADT::VNPSD::getXml");
        // Frees the children attached so far along with the node.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

namespace {

template <class Owner>
VNPSD* createSD(Owner* owner, bool suppressModificationTracking) {
    // Tested before the factory runs, as its callables use the owner. A null owner gives null
    // without a report from here.
    if (owner == nullptr)
        return nullptr;
    // The work is handed over as three callables: test that the owner may be modified, construct,
    // and append. The constructor sets only the link from diagram to owner; the append in the last
    // one makes the owner hold the diagram.
    return runFactory<VNPSD>(
        kVNPSDFile, __LINE__, "VNPADT::CreateVNPSD",
        [owner] { requireModifiableOwner(owner, kVNPSDFile, __LINE__, "VNPADT::CreateVNPSD"); },
        [owner, suppressModificationTracking] { return new VNPSD(owner, suppressModificationTracking); },
        [owner](VNPSD* sd) { owner->getItsVNPSD().push_back(sd); });
}

} // namespace

// The overload fixes the Owner type of the template, and with it the constructor that is called.
VNPSD* CreateVNPSD(VNPRhapPackage* owner, bool suppress) { return createSD(owner, suppress); }
VNPSD* CreateVNPSD(VNPOperation* owner, bool suppress) { return createSD(owner, suppress); }
VNPSD* CreateVNPSD(VNPRhapUseCase* owner, bool suppress) { return createSD(owner, suppress); }
VNPSD* CreateVNPSD(VNPClass* owner, bool suppress) { return createSD(owner, suppress); }

} // namespace VNPADT
