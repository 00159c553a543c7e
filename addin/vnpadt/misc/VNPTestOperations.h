// What the four test operations of a test component class share: the owner-side operations, the
// XML frame (the operation part and the owner role) and the interaction-occurrence path of driver
// and stub operations.
//
// An interaction-occurrence path is a chain of dependencies named "itsInteractionOccurrence": the
// operation depends on the outermost interaction occurrence of the path, that dependency depends on
// the next inner one, and so on.
#pragma once

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPOperation.h"
#include "VNPReports.h"
#include "VNPRhapDependency.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPTestComponentClass.h"
#include "VNPXml.h"

#include <vector>

namespace VNPADT::testops {

// The first dependency of the element named exactly "itsInteractionOccurrence", or null.
inline VNPRhapDependency* interactionOccurrenceDependency(VNPRhapModelElement* element) {
    for (VNPRhapDependency* dependency : element->getItsDependentElement_back())
        if (dependency->getName() == "itsInteractionOccurrence")
            return dependency;
    return nullptr;
}

// True when the element's chain has as many links as the node's path has nodes and each link
// refers, outermost first, to the interaction occurrence of the node at the same depth. A null
// node stands for the top level, which only an element without chain matches.
inline bool matchesInteractionOccurrencePath(VNPRhapModelElement* element, VNPSDInteractionOccurrenceTreeNode* node) {
    VNPRhapDependency* link = interactionOccurrenceDependency(element);
    if (node == nullptr)
        return link == nullptr;
    if (link == nullptr)
        return false;
    std::vector<VNPSDInteractionOccurrenceTreeNode*> path;
    for (VNPSDInteractionOccurrenceTreeNode* n = node; n != nullptr; n = n->getItsParentVNPSDInteractionOccurrenceTreeNode())
        path.push_back(n);
    // path runs from the node up to the outermost one; it is used from the back.
    VNPSDInteractionOccurrenceTreeNode* current = path.back();
    path.pop_back();
    for (;;) {
        VNPRhapModelElement* referenced = link->getItsReferencedElement();
        if (current == nullptr || referenced == nullptr || !referenced->isKindOf(71))
            return false;
        VNPSDInteractionOccurrence* occurrence = current->getItsVNPSDInteractionOccurrence();
        VNPSDItem* expected = occurrence != nullptr ? static_cast<VNPSDItem*>(occurrence)->getAutosarAbstractionOrSelf()
                                                    : nullptr;
        if (referenced != expected)
            return false;
        link = interactionOccurrenceDependency(link);
        current = nullptr;
        if (!path.empty()) {
            current = path.back();
            path.pop_back();
        }
        if (link == nullptr)
            return current == nullptr;
    }
}

// The class's element with its "id", the operation part and the owner role "<Class>_itsVNPTestComponentClass";
// the caller adds its own roles. Null after a failure (reported unless only an "id" failed).
template <class T>
xmlNodePtr xmlFrame(T* operation, bool sortChildren, const char* elementName, const char* ownerRole,
                    const char* file, const char* function) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST elementName);
    if (node == nullptr) {
        reportXmlLibraryError(file, __LINE__, function);
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", operation->getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr part = operation->VNPOperation::getXml(sortChildren);
    bool ok = part != nullptr && xmlAddChild(node, part) != nullptr;
    if (!ok && part != nullptr)
        xmlFreeNode(part);
    if (!ok || !roles::appendRef(node, ownerRole, operation->getItsVNPTestComponentClass())) {
        reportXmlLibraryError(file, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// A role with one "Ref" per record, in list order, each with the record's XML id.
template <class Container>
bool appendRecordRefs(xmlNodePtr parent, const char* roleName, const Container& records) {
    xmlNodePtr role = xmlNewChild(parent, nullptr, BAD_CAST roleName, nullptr);
    if (role == nullptr)
        return false;
    for (auto* record : records) {
        xmlNodePtr ref = xmlNewChild(role, nullptr, BAD_CAST "Ref", nullptr);
        if (ref == nullptr || !setXmlAttributeCString(ref, "id", record->getXmlId()))
            return false;
    }
    return true;
}

// The steps of the check shared by the four classes after the required links: the operation part.
inline bool checkOperationPart(const VNPOperation* operation) {
    return ConsistencyCheck(vnp_cast<const VNPOperation>(static_cast<const VNPRhapModelElement*>(operation)));
}

template <class T, class Vector>
T* create(VNPTestComponentClass* owner, Vector& (VNPTestComponentClass::*vector)(), const char* file,
          const char* factoryName) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<T>(
        file, __LINE__, factoryName, [&] { requireModifiableOwner(owner, file, __LINE__, factoryName); },
        [owner] { return new T(owner); }, [&](T* operation) { (owner->*vector)().push_back(operation); });
}

} // namespace VNPADT::testops
