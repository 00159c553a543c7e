// Helpers that the element classes share for their owned roles: deleting an owned element by the
// deletion protocol, releasing a whole role, and writing a role element of owned elements or of
// "Ref" references, in stored order or from a copy sorted in mode 0.
#pragma once

#include "VNPRhapModelElement.h"
#include "VNPSort.h"
#include "VNPXml.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <type_traits>
#include <vector>

namespace VNPADT::roles {

// Removes the element from its container and deletes it (release, then delete); false when absent.
template <class Container, class T>
bool deleteOwned(Container& owned, T* element) {
    auto found = std::find(owned.begin(), owned.end(), element);
    if (found == owned.end())
        return false;
    owned.erase(found);
    element->releaseOwnedElements();
    delete element;
    return true;
}

// Releases and deletes every element of the container, in stored order, and empties it.
template <class Container>
void releaseAll(Container& owned) {
    Container doomed;
    doomed.swap(owned);
    for (auto* element : doomed) {
        element->releaseOwnedElements();
        delete element;
    }
}

// The order of element names without regard to case (mode 0 for elements).
inline bool byName(const VNPRhapModelElement* a, const VNPRhapModelElement* b) {
    return a->isNameLessIgnoringCase(b);
}

// The collection as written: its stored order, or a copy sorted with the given order. A vector's
// copy is sorted as a vector (quicksort) and a list's as a list (selection): the two sorts place
// equal elements differently, and equal elements are common (the receptions of one event all bear
// the event's name), so each container's elements come out where the library's sort of that
// container puts them.
template <class Container, class Less>
std::vector<typename Container::value_type> ordered(const Container& stored, bool sortChildren, Less less) {
    using Element = typename Container::value_type;
    using Category = typename std::iterator_traits<typename Container::const_iterator>::iterator_category;
    if (sortChildren && !std::is_base_of_v<std::random_access_iterator_tag, Category>) {
        std::list<Element> copy(stored.begin(), stored.end());
        Sort_vector(copy.begin(), copy.end(), less);
        return std::vector<Element>(copy.begin(), copy.end());
    }
    std::vector<Element> copy(stored.begin(), stored.end());
    if (sortChildren)
        Sort_vector(copy.begin(), copy.end(), less);
    return copy;
}

// Adds a role element holding the full XML element of every target; false when a node fails.
template <class Container>
bool appendOwned(xmlNodePtr parent, const char* roleName, const Container& targets, bool sortChildren) {
    xmlNodePtr role = xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(roleName), nullptr);
    if (role == nullptr)
        return false;
    for (auto* target : targets) {
        xmlNodePtr child = target->getXml(sortChildren);
        if (child == nullptr)
            return false;
        if (xmlAddChild(role, child) == nullptr) {
            xmlFreeNode(child);
            return false;
        }
    }
    return true;
}

// Adds a role element holding one "Ref" per target: extra(ref, target) sets the attributes that
// come before "id", then the target's XML id; false when a node or an attribute fails.
template <class Container, class Extra>
bool appendRefs(xmlNodePtr parent, const char* roleName, const Container& targets, Extra extra) {
    xmlNodePtr role = xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(roleName), nullptr);
    if (role == nullptr)
        return false;
    for (auto* target : targets) {
        xmlNodePtr ref = xmlNewChild(role, nullptr, reinterpret_cast<const xmlChar*>("Ref"), nullptr);
        if (ref == nullptr || !extra(ref, target) || !setXmlAttributeCString(ref, "id", target->getXmlId()))
            return false;
    }
    return true;
}

template <class Container>
bool appendRefs(xmlNodePtr parent, const char* roleName, const Container& targets) {
    return appendRefs(parent, roleName, targets, [](xmlNodePtr, auto*) { return true; });
}

// A role element with one "Ref" to the target when there is one, empty otherwise.
template <class T>
bool appendRef(xmlNodePtr parent, const char* roleName, T* target) {
    std::vector<T*> targets;
    if (target != nullptr)
        targets.push_back(target);
    return appendRefs(parent, roleName, targets);
}

} // namespace VNPADT::roles
