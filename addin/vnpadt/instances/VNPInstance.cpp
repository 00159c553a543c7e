/*
 * Ties a model object to its owner, to the implicit class it may own and to the operation that
 * constructs it. The factories at the end check the owner, build the instance and enter it in the
 * owner's container; the constructor stores that owner in one of two pointers, and the lookups of
 * package, project, unit and test model start from whichever is set. The link to the constructor
 * operation is kept on both sides, so the setter and the destructor also update the operation's
 * back list. The owned class has to be released through releaseOwnedElements before the destructor
 * runs. The two dependency searches find replacements, which path navigation uses in part.
 */
#include "VNPInstance.h"

#include "VNPADTException.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPOwnedClass.h"
#include "VNPFactory.h"
#include "VNPOperation.h"
#include "VNPRhapDependency.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPInstanceFile[] = "VNPInstance.cpp";

} // namespace

// Only the class pointer is set here; the package pointer keeps its null default, and the package
// constructor does the reverse. The lookups rely on at most one owner being set. A null owner
// gives an instance that is not modifiable.
VNPInstance::VNPInstance(VNPClass* owner)
    : VNPRhapInstance(false, owner != nullptr && owner->getIsModifiable()), itsPart_back(owner) {}

VNPInstance::VNPInstance(VNPRhapPackage* owner)
    : VNPRhapInstance(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

// The owned class was released and deleted before, by the deletion protocol.
VNPInstance::~VNPInstance() {
    // The operation holds a plain pointer to this instance in its back list, which would dangle if
    // the entry stayed after the destructor.
    if (itsPartConstructor != nullptr)
        itsPartConstructor->getItsPartConstructor_back().remove(this);
}

// The owner does the deletion, because its container holds the pointer to this instance. Without
// an owner nothing is deleted and the result is false.
bool VNPInstance::deleteFromOwner() {
    if (itsPart_back != nullptr)
        return itsPart_back->deleteItsPart(this);
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage->deleteItsVNPInstance(this);
    return false;
}

// Builds the node from the outside in: attributes, the base class's XML as a nested child,
// references to the owners, the owned class, then the constructor operation. On success the caller
// receives the node and must free it; on any failure the partial tree is freed and null is
// returned.
xmlNodePtr VNPInstance::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPInstance");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPInstanceFile, __LINE__, "VNPADT::VNPInstance::getXml");
        return nullptr;
    }
    // An instance kind without a literal cannot be written: the node is dropped without a report.
    const char* kind = instanceKind == ik_object || instanceKind == ik_file ? kInstanceKindLiterals[instanceKind] : nullptr;
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeEnum(node, "kind", kind)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr instance = VNPRhapInstance::getXml(sortChildren);
    bool ok = instance != nullptr && xmlAddChild(node, instance) != nullptr;
    // A child that could not be added does not belong to the node yet, so freeing the node later
    // would miss it. Once added, it is freed with the node. xmlFreeNode accepts null, which covers
    // a base class that returned nothing.
    if (!ok)
        xmlFreeNode(instance);
    // Each stage runs only while ok holds, so after the first failure nothing more is appended and
    // control falls through to the single cleanup below.
    ok = ok && roles::appendRef(node, "VNPInstance_itsPart_back", itsPart_back) &&
         roles::appendRef(node, "VNPInstance_itsVNPRhapPackage", itsVNPRhapPackage);
    if (ok) {
        // The helper takes a list of owned elements, so the single pointer is wrapped in a vector
        // of zero or one entry.
        std::vector<VNPClass*> owned;
        if (itsOwnedVNPClass != nullptr)
            owned.push_back(itsOwnedVNPClass);
        ok = roles::appendOwned(node, "VNPInstance_itsOwnedVNPClass", owned, sortChildren);
    }
    ok = ok && roles::appendRef(node, "VNPInstance_itsPartConstructor", itsPartConstructor);
    if (!ok) {
        reportXmlLibraryError(kVNPInstanceFile, __LINE__, "VNPADT::VNPInstance::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPInstance::getXmlId() { return VNPADT::getXmlId(this); }

VNPTestModel* VNPInstance::getOwningVNPTestModel() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPInstance::getOwningVNPRhapProject() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapProject() : nullptr;
}

// A part has no package pointer of its own; its package is the one its class belongs to.
VNPRhapPackage* VNPInstance::getOwningVNPRhapPackage() {
    if (itsPart_back != nullptr)
        return itsPart_back->getOwningVNPRhapPackage();
    return itsVNPRhapPackage;
}

std::int32_t VNPInstance::getKind() const { return VNPKind::Instance; }
bool VNPInstance::isKindOf(std::int32_t kind) const { return kind == VNPKind::Instance || VNPRhapInstance::isKindOf(kind); }

// The owned class is compared here by name only; its own contents are not searched by this method.
bool VNPInstance::containsElementNamed(const std::string& name) {
    return VNPRhapInstance::containsElementNamed(name) ||
           (itsOwnedVNPClass != nullptr && itsOwnedVNPClass->getName() == name);
}

VNPRhapUnit* VNPInstance::getOwningVNPRhapUnit() {
    if (itsPart_back != nullptr)
        return itsPart_back;
    return itsVNPRhapPackage;
}

VNPRhapModelElement* VNPInstance::getOwner() {
    if (itsPart_back != nullptr)
        return itsPart_back;
    return itsVNPRhapPackage;
}

// Deletes the owned class (the deletion protocol deletes this instance next).
void VNPInstance::releaseOwnedElements() {
    // The owned class goes first, while the base part of this instance is still complete; the base
    // class then releases what it owns.
    owned_class::releaseAndDelete(itsOwnedVNPClass);
    VNPRhapInstance::releaseOwnedElements();
}

bool VNPInstance::deleteItsOwnedVNPClass() {
    try {
        return owned_class::releaseAndDelete(itsOwnedVNPClass);
    } catch (const VNPADTException&) {
        // This handler must stand before the catch-all: the library's own exceptions travel on to
        // the caller, and only unknown ones are reported and turned into false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPInstanceFile, __LINE__, "VNPADT::VNPInstance::deleteItsOwnedVNPClass");
        return false;
    }
}

// The value is stored without a range check. Only ik_object (0) and ik_file (1) have a literal, so
// with any other value getXml returns null.
bool VNPInstance::setInstanceKind(std::int32_t value) {
    setIsModifiedLocally();
    instanceKind = value;
    return true;
}

// Moves the two-sided link from the old operation to the new one. Null just removes the link, and
// the result is then false although the change was made; true means that an operation is now
// linked.
bool VNPInstance::setItsPartConstructor(VNPOperation* operation) {
    setIsModifiedLocally();
    // Removing the old entry before adding the new one also covers setting the same operation
    // twice: its back list still holds this instance once.
    if (itsPartConstructor != nullptr)
        itsPartConstructor->getItsPartConstructor_back().remove(this);
    itsPartConstructor = operation;
    if (operation == nullptr)
        return false;
    operation->getItsPartConstructor_back().push_back(this);
    return true;
}

// A missing key gives an empty text, which the caller cannot tell from a stored empty text. The
// lookup uses find because operator[] would insert the key and is not available on a const map.
std::string VNPInstance::getConstructorInitializer(const std::string& key) const {
    std::string text;
    try {
        auto found = constructorInitializers.find(key);
        if (found != constructorInitializers.end())
            text = found->second;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPInstanceFile, __LINE__, "VNPADT::VNPInstance::getConstructorInitializer");
    }
    return text;
}

bool VNPInstance::setConstructorInitializer(const std::string& key, const std::string& text) {
    try {
        constructorInitializers[key] = text;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPInstanceFile, __LINE__, "VNPADT::VNPInstance::setConstructorInitializer");
        return false;
    }
}

// The class that a dependency stereotyped "use_replacement" names for this instance.
VNPClass* VNPInstance::findDependedOnVNPClass() {
    // The first dependency that has the stereotype and refers to a class decides; later ones are
    // not looked at.
    for (VNPRhapDependency* dependency : itsDependentElement_back) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        if (dependency->hasPredefinedStereotype(184) && referenced != nullptr && referenced->isKindOf(VNPKind::Class))
            return vnp_cast<VNPClass>(referenced);
    }
    return nullptr;
}

// The part whose implicit class replaces the implicit class of this instance, found through the
// replacement dependencies of that class.
VNPInstance* VNPInstance::findDependedOnPartInstance() {
    // Works from class to class and then back to an object: the implicit class of this instance, a
    // replacement dependency, the implicit class it refers to, and the instance that owns that
    // class. An instance with an explicit class has no such chain and gives null.
    VNPClass* cls = getItsVNPClass();
    if (cls == nullptr || !cls->getIsImplicitClass())
        return nullptr;
    for (VNPRhapDependency* dependency : cls->getItsDependentElement_back()) {
        const bool replaces = dependency->hasPredefinedStereotype(71) || dependency->hasPredefinedStereotype(72) ||
                              dependency->hasPredefinedStereotype(62) || dependency->hasPredefinedStereotype(78);
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        if (!replaces || referenced == nullptr || !referenced->isKindOf(VNPKind::Class))
            continue;
        VNPClass* replacement = vnp_cast<VNPClass>(referenced);
        if (replacement == nullptr || !replacement->getIsImplicitClass())
            continue;
        // A replacement class whose owning unit is not an instance does not end the search; the
        // loop goes on with the next dependency.
        VNPRhapUnit* part = replacement->getOwningVNPRhapUnit();
        if (part != nullptr && part->isKindOf(VNPKind::Instance))
            return vnp_cast<VNPInstance>(part);
    }
    return nullptr;
}

bool ConsistencyCheck(const VNPInstance* instance) {
    try {
        if (instance == nullptr) {
            reportNullParameter(kVNPInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPInstance");
            return false;
        }
        auto* mutableInstance = const_cast<VNPInstance*>(instance);
        // The cast selects the overload for the base class; without it the call would resolve to
        // this same function and recurse without end.
        bool ok = ConsistencyCheck(static_cast<VNPRhapInstance*>(mutableInstance));
        // The owned class is checked before ok is read, so its problems are found even when the
        // base check has already failed.
        if (VNPClass* owned = mutableInstance->getItsOwnedVNPClass())
            ok = ConsistencyCheck(owned) && ok;
        return ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPInstanceFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

namespace {

// Shared by both factories, which differ only in the owner type and in the member function that
// returns the container. A null owner gives null without a report. The owner check, the
// construction and the insertion are passed to runFactory as separate steps.
template <class Owner>
VNPInstance* createInstance(Owner* owner, std::vector<VNPInstance*>& (Owner::*container)()) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPInstance>(
        kVNPInstanceFile, __LINE__, "VNPADT::CreateVNPInstance",
        [owner] { requireModifiableOwner(owner, kVNPInstanceFile, __LINE__, "VNPADT::CreateVNPInstance"); },
        [owner] { return new VNPInstance(owner); },
        [owner, container](VNPInstance* instance) { (owner->*container)().push_back(instance); });
}

} // namespace

VNPInstance* CreateVNPInstance(VNPClass* owner) { return createInstance(owner, &VNPClass::getItsPart); }
VNPInstance* CreateVNPInstance(VNPRhapPackage* owner) {
    return createInstance(owner, &VNPRhapPackage::getItsVNPInstance);
}

} // namespace VNPADT
