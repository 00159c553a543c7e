// The owner side shared by interfaces and flow specs: each has exactly one of four
// owners (class, package, flow port, instance), set by its constructor, and answers the owner
// operations through whichever link is set.
#pragma once

#include "VNPADTException.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInstance.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT::nested {

template <class T>
VNPRhapModelElement* owner(T* element) {
    if (element->getItsVNPClass() != nullptr)
        return element->getItsVNPClass();
    if (element->getItsVNPRhapPackage() != nullptr)
        return element->getItsVNPRhapPackage();
    if (element->getItsVNPRhapFlowPort() != nullptr)
        return element->getItsVNPRhapFlowPort();
    return element->getItsOwnedVNPClass_back();
}

inline bool deleteFrom(VNPClass* cls, VNPInterface* element) { return cls->deleteItsVNPInterface(element); }
inline bool deleteFrom(VNPClass* cls, VNPFlowSpecification* element) {
    return cls->deleteItsVNPFlowSpecification(element);
}
inline bool deleteFrom(VNPRhapPackage* package, VNPInterface* element) {
    return package->deleteItsVNPInterface(element);
}
inline bool deleteFrom(VNPRhapPackage* package, VNPFlowSpecification* element) {
    return package->deleteItsVNPFlowSpecification(element);
}

// Deletion from an instance or a flow port releases and deletes the element through the owner,
// which clears its link: an element left alive would stay in the GUID index with an owner link
// that may outlive its owner.
template <class T>
bool deleteFromOwner(T* element) {
    if (VNPClass* cls = element->getItsVNPClass())
        return deleteFrom(cls, element);
    if (VNPRhapPackage* package = element->getItsVNPRhapPackage())
        return deleteFrom(package, element);
    if (VNPRhapFlowPort* port = element->getItsVNPRhapFlowPort())
        return port->getItsOwnedVNPClass() == element && port->deleteItsOwnedVNPClass();
    if (VNPInstance* instance = element->getItsOwnedVNPClass_back())
        return instance->getItsOwnedVNPClass() == element && instance->deleteItsOwnedVNPClass();
    return false;
}

template <class T>
VNPRhapPackage* owningPackage(T* element) {
    if (element->getItsVNPRhapPackage() != nullptr)
        return element->getItsVNPRhapPackage();
    VNPRhapModelElement* holder = owner(element);
    return holder != nullptr ? holder->getOwningVNPRhapPackage() : nullptr;
}

// The class part's node, then one role per owner link, each with a "Ref" when the link is set.
template <class T>
xmlNodePtr xmlWithOwners(T* element, bool sortChildren, const char* elementName, const char* file,
                         const char* function, const char* packageRole, const char* flowPortRole,
                         const char* classRole, const char* instanceRole) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST elementName);
    bool ok = node != nullptr && setXmlAttributeCString(node, "id", element->getXmlId());
    if (ok) {
        xmlNodePtr cls = element->VNPClass::getXml(sortChildren);
        ok = cls != nullptr && xmlAddChild(node, cls) != nullptr;
        if (!ok)
            xmlFreeNode(cls);
    }
    ok = ok && roles::appendRef(node, packageRole, element->getItsVNPRhapPackage()) &&
         roles::appendRef(node, flowPortRole, element->getItsVNPRhapFlowPort()) &&
         roles::appendRef(node, classRole, element->getItsVNPClass()) &&
         roles::appendRef(node, instanceRole, element->getItsOwnedVNPClass_back());
    if (!ok) {
        reportXmlLibraryError(file, __LINE__, function);
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

template <class T, class Owner, class Container>
T* create(Owner* owner, Container& (Owner::*container)(), const char* file, const char* factoryName) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<T>(
        file, __LINE__, factoryName, [&] { requireModifiableOwner(owner, file, __LINE__, factoryName); },
        [owner] { return new T(owner); }, [&](T* element) { (owner->*container)().push_back(element); });
}

} // namespace VNPADT::nested

namespace VNPADT::nested {

// Returns the owner's class when it already has the kind; another kind is refused with 11514.
template <class T, class Owner>
T* createOrGet(Owner* owner, std::int32_t kind, const char* ownerClassName, const char* file,
               const char* factoryName) {
    if (owner == nullptr)
        return nullptr;
    if (VNPClass* existing = owner->getItsOwnedVNPClass()) {
        if (existing->isKindOf(kind))
            return static_cast<T*>(existing);
        reportDuplicateClassSpecialization(file, __LINE__, factoryName, ownerClassName);
        return nullptr;
    }
    return runFactory<T>(
        file, __LINE__, factoryName, [&] { requireModifiableOwner(owner, file, __LINE__, factoryName); },
        [owner] { return new T(owner); }, [owner](T* element) { owner->setItsOwnedVNPClassLink(element); });
}

} // namespace VNPADT::nested
