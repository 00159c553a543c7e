// What tags, comments, controlled files, requirements and unsupported elements share: their
// consistency check (the owned element's own check is the root's) and the skeleton of their XML
// element (own attributes, the root's element, the reference to the owner).
#pragma once

#include "VNPADTException.h"
#include "VNPRhapModelElement.h"
#include "VNPReports.h"
#include "VNPXml.h"

#include <libxml/tree.h>

namespace VNPADT {

template <class T>
bool checkOwnedAnnotation(const T* element, const char* typeName, const char* file, std::int32_t line) {
    try {
        if (element == nullptr)
            reportNullParameter(file, static_cast<std::uint32_t>(line), "VNPADT::ConsistencyCheck", typeName);
        auto* root = vnp_cast<VNPRhapModelElement>(
            const_cast<VNPRhapModelElement*>(static_cast<const VNPRhapModelElement*>(element)));
        bool checked = root != nullptr && ConsistencyCheck(root);
        return element != nullptr && checked;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(file, static_cast<std::uint32_t>(line), "VNPADT::ConsistencyCheck");
        return false;
    }
}

// Builds "<className id=... [attributes]>", the root's element and "<className>_itsVNPRhapModelElement"
// with the owner's reference. setAttributes(node) sets the class's own attributes after "id";
// addMore(node) may append further children. A node that cannot be made is reported naming
// function; any failure frees what was built and gives null.
template <class SetAttributes, class AddMore>
xmlNodePtr annotationXml(VNPRhapModelElement* element, VNPRhapModelElement* owner, const char* className,
                         const char* function, const char* file, std::int32_t line, bool sortChildren,
                         SetAttributes setAttributes, AddMore addMore) {
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>(className));
    bool nodeFailed = node == nullptr;
    bool ok = !nodeFailed && setXmlAttributeCString(node, "id", element->getXmlId()) && setAttributes(node);
    if (ok) {
        // The root's element reports its own failures.
        xmlNodePtr root = element->VNPRhapModelElement::getXml(sortChildren);
        ok = root != nullptr && xmlAddChild(node, root) != nullptr;
        if (root != nullptr && !ok)
            xmlFreeNode(root);
    }
    if (ok) {
        std::string roleName = std::string(className) + "_itsVNPRhapModelElement";
        xmlNodePtr role = xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar*>(roleName.c_str()), nullptr);
        xmlNodePtr ref = role == nullptr ? nullptr
                                         : xmlNewChild(role, nullptr, reinterpret_cast<const xmlChar*>("Ref"), nullptr);
        nodeFailed = ref == nullptr;
        ok = !nodeFailed && setXmlAttributeCString(ref, "id", owner->getXmlId());
    }
    if (ok)
        ok = addMore(node, nodeFailed);
    if (!ok) {
        if (nodeFailed)
            reportXmlLibraryError(file, static_cast<std::uint32_t>(line), function);
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

} // namespace VNPADT
