// What the items of a sequence diagram share beyond their locations: the owner answers, the
// abstraction seen as the item's own kind, the XML element frame, the check frame, the factory, the
// held value spec and the links kept in a list on the other side.
#pragma once

#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPReports.h"
#include "VNPSDItem.h"
#include "VNPXml.h"

#include <algorithm>
#include <cstdint>

// The owning model, project, package and unit of an item are those of its owner element.
#define VNPADT_SD_OWNING_FROM(Class, owner)                                                                  \
    VNPTestModel* Class::getOwningVNPTestModel() { return (owner)->getOwningVNPTestModel(); }               \
    VNPRhapProject* Class::getOwningVNPRhapProject() { return (owner)->getOwningVNPRhapProject(); }         \
    VNPRhapPackage* Class::getOwningVNPRhapPackage() { return (owner)->getOwningVNPRhapPackage(); }         \
    VNPRhapUnit* Class::getOwningVNPRhapUnit() { return (owner)->getOwningVNPRhapUnit(); }

namespace VNPADT::sditems {

// The abstraction as an item of the kind, or null when there is none or it is of another kind.
template <class T>
T* abstractionAs(VNPSDItem* abstraction, std::int32_t kind) {
    if (abstraction == nullptr || !abstraction->isKindOf(kind))
        return nullptr;
    return vnp_cast<T>(abstraction);
}

template <class T>
T* orSelf(T* abstraction, T* self) {
    return abstraction != nullptr ? abstraction : self;
}

// The item's element: elementName with the attributes attributes(node) sets, the base part
// (self->Base::getXml) as its first child, then the roles roles(node) adds in its order. Null after
// a failure, reported under the caller's file, line and function unless an attribute failed.
template <class Base, class Self, class Attributes, class Roles>
xmlNodePtr xmlElement(Self* self, bool sortChildren, const char* elementName, const char* file, std::uint32_t line,
                      const char* function, Attributes attributes, Roles roles) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST elementName);
    if (node == nullptr) {
        reportXmlLibraryError(file, line, function);
        return nullptr;
    }
    if (!attributes(node)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr part = self->Base::getXml(sortChildren);
    bool ok = part != nullptr && xmlAddChild(node, part) != nullptr;
    if (!ok && part != nullptr)
        xmlFreeNode(part);
    if (!ok || !roles(node)) {
        reportXmlLibraryError(file, line, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// The check of an item: a null item is reported as such, otherwise body() decides. Reports go under
// the caller's file and line.
template <class T, class Body>
bool check(const T* item, const char* file, std::uint32_t line, const char* typeName, Body body) {
    return runGuarded(file, static_cast<std::int32_t>(line), "VNPADT::ConsistencyCheck", false, [&] {
        if (item == nullptr) {
            reportNullParameter(file, line, "VNPADT::ConsistencyCheck", typeName);
            return false;
        }
        return body();
    });
}

// Reports each required link that is missing, in the order given, under the type's name. True when
// none is missing.
template <class... Links>
bool requireLinks(const char* file, std::uint32_t line, const char* typeName, const Links*... links) {
    bool ok = true;
    auto require = [&](const void* link) {
        if (link == nullptr) {
            reportInvalidMultiplicity(file, line, "VNPADT::ConsistencyCheck", typeName);
            ok = false;
        }
    };
    (require(links), ...);
    return ok;
}

// The factory of an item put into the list of its owner.
template <class T, class Owner, class List>
T* create(Owner* owner, List& (Owner::*list)(), const char* file, std::int32_t line, const char* factoryName) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<T>(
        file, line, factoryName, [&] { requireModifiableOwner(owner, file, line, factoryName); },
        [owner] { return new T(owner); }, [&](T* item) { (owner->*list)().push_back(item); });
}

// Releases and deletes the value spec held in the slot, which is emptied first. False when the
// slot held none.
template <class T>
bool destroyHeld(T*& slot) {
    if (slot == nullptr)
        return false;
    T* doomed = slot;
    slot = nullptr;
    doomed->releaseOwnedElements();
    delete doomed;
    return true;
}

// Points self's link at target, which lists self, while the former target stops listing it.
// Nothing is marked. True when a target was given.
template <class Self, class Target, class List>
bool relinkListed(Self* self, Target*& link, Target* target, List& (Target::*list)()) {
    if (link != nullptr)
        std::erase((link->*list)(), self);
    link = target;
    if (target != nullptr)
        (target->*list)().push_back(self);
    return target != nullptr;
}

} // namespace VNPADT::sditems
