// What the four test operations of a test component class share: the owner-side operations, the
// XML element (the operation part, the owner role, then each class's own roles), the check, the
// links kept on both sides, and the interaction-occurrence path of driver and stub operations.
//
// An interaction-occurrence path is a chain of dependencies named "itsInteractionOccurrence": the
// operation depends on the outermost interaction occurrence of the path, that dependency depends on
// the next inner one, and so on.
#pragma once

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPOperation.h"
#include "VNPReports.h"
#include "VNPRhapDependency.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPTestComponentClass.h"
#include "VNPXml.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <utility>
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
        if (current == nullptr || referenced == nullptr || !referenced->isKindOf(VNPKind::SDInteractionOccurrence))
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

// The class's element with its "id", the operation part, the owner role "<Class>_itsVNPTestComponentClass",
// then the roles ownRoles(node) adds in its order. Null after a failure, reported under the caller's
// file, line and function unless only the "id" failed.
template <class T, class Roles>
xmlNodePtr xmlElement(T* operation, bool sortChildren, const char* elementName, const char* ownerRole,
                      const char* file, std::uint32_t line, const char* function, Roles ownRoles) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST elementName);
    if (node == nullptr) {
        reportXmlLibraryError(file, line, function);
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
    if (!ok || !roles::appendRef(node, ownerRole, operation->getItsVNPTestComponentClass()) || !ownRoles(node)) {
        reportXmlLibraryError(file, line, function);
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

// The check of a test operation: a null operation is reported as such; otherwise each required link
// (a getter and the relation's name) that is missing is reported, in the order given, and then the
// operation part is checked. Reports go under the caller's file and line.
template <class T, class... Getters>
bool check(const T* operation, const char* file, std::uint32_t line, const char* typeName,
           std::pair<Getters, const char*>... required) {
    return runGuarded(file, static_cast<std::int32_t>(line), "VNPADT::ConsistencyCheck", false, [&] {
        if (operation == nullptr) {
            reportNullParameter(file, line, "VNPADT::ConsistencyCheck", typeName);
            return false;
        }
        bool ok = true;
        auto require = [&](auto getter, const char* relation) {
            if ((operation->*getter)() == nullptr) {
                reportInvalidMultiplicity(file, line, "VNPADT::ConsistencyCheck", relation);
                ok = false;
            }
        };
        (require(required.first, required.second), ...);
        return ConsistencyCheck(vnp_cast<const VNPOperation>(static_cast<const VNPRhapModelElement*>(operation))) && ok;
    });
}

// Takes self out of the list the target keeps of it, when there is a target.
template <class Self, class Target, class List>
void unlist(Target* target, List& (Target::*list)(), Self* self) {
    if (target != nullptr)
        std::erase((target->*list)(), self);
}

// Points self's link at target, which lists self, while the former target stops listing it. Self is
// marked modified first. False, with the link cleared, for a null target.
template <class Self, class Target, class List>
bool relinkListed(Self* self, Target*& link, Target* target, List& (Target::*list)()) {
    self->setIsModifiedLocally();
    unlist(link, list, self);
    link = target;
    if (target != nullptr)
        (target->*list)().push_back(self);
    return target != nullptr;
}

// Clears each listed element's link back to the owner of the list, then the list; nothing is marked.
template <class Element, class Owner>
void releaseBackLinks(std::list<Element*>& elements, Owner* Element::*backLink) {
    for (Element* element : elements)
        element->*backLink = nullptr;
    elements.clear();
}

// The one-to-one pairing of self with partner through self's link own and the partner's link back:
// the former partners of both are left without partner. Every operation whose link changes is
// marked before any link changes, so one that may not be changed stops the pairing with all links
// as they were; a link changed on one side only would dangle once the other side is deleted. False,
// with nothing changed, for a null partner.
template <class Self, class Partner>
bool pairOneToOne(Self* self, Partner* partner, Partner* Self::*own, Self* Partner::*back) {
    if (partner == nullptr)
        return false;
    Self* partnersFormer = partner->*back;
    Partner* ownFormer = self->*own;
    self->setIsModifiedLocally();
    if (partnersFormer != nullptr)
        partnersFormer->setIsModifiedLocally();
    if (ownFormer != nullptr)
        ownFormer->setIsModifiedLocally();
    partner->setIsModifiedLocally();
    if (partnersFormer != nullptr)
        partnersFormer->*own = nullptr;
    if (ownFormer != nullptr)
        ownFormer->*back = nullptr;
    self->*own = partner;
    partner->*back = self;
    return true;
}

// The partner's link back to self is cleared; nothing is marked.
template <class Self, class Partner>
void unpair(Self* self, Partner* Self::*own, Self* Partner::*back) {
    if (self->*own != nullptr)
        (self->*own)->*back = nullptr;
    self->*own = nullptr;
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
