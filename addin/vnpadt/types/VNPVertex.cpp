/*
 * Keeps a chart vertex's label and hierarchical name, and two lists of the transitions that end or
 * start at it. A list entry and the matching end of its transition belong together, so the remove
 * functions and the destructor clear the transition's pointer along with the list. The XML output
 * writes both lists as references next to the base element, and the two comparison functions order
 * vertices by hierarchical name.
 */
#include "VNPVertex.h"

#include "VNPChartSupport.h"
#include "VNPElementRoles.h"
#include "VNPNames.h"
#include "VNPTransition.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPVertexFile[] = "VNPVertex.cpp";

// Modes 1 and 2 are passed on to the natural comparison, mode 3 uses it without a mode, and every
// other value, 0 and negative ones included, falls back to a plain comparison that ignores case.
bool compareTexts(const std::string& a, const std::string& b, std::int32_t mode) {
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(a, b, mode);
    if (mode == 3)
        return compareNatural(a, b);
    return isLessIgnoringCase(a.c_str(), b.c_str());
}

// Takes the first entry of the transition out of the list after clearing its end; false when the
// transition is null or not listed.
bool removeTransition(std::list<VNPTransition*>& list, VNPTransition* transition, VNPVertex* VNPTransition::*end) {
    if (transition == nullptr)
        return false;
    auto found = std::find(list.begin(), list.end(), transition);
    // A transition that is not listed keeps its end untouched, so asking the wrong vertex to
    // remove it changes nothing.
    if (found == list.end())
        return false;
    transition->*end = nullptr;
    list.erase(found);
    return true;
}

} // namespace

VNPVertex::VNPVertex(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

// The transitions that name this vertex stay, without that end.
VNPVertex::~VNPVertex() {
    // The end is cleared only if it still names this vertex; one that names another vertex stays.
    // A transition from the vertex to itself is in both lists, and each loop clears its own end.
    for (VNPTransition* transition : itsToVertex_back)
        if (transition->itsToVertex == this)
            transition->itsToVertex = nullptr;
    itsToVertex_back.clear();
    for (VNPTransition* transition : itsFromVertex_back)
        if (transition->itsFromVertex == this)
            transition->itsFromVertex = nullptr;
    itsFromVertex_back.clear();
}

const char* VNPVertex::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPVertex::getKind() const { return VNPKind::Vertex; }
bool VNPVertex::isKindOf(std::int32_t kind) const { return kind == VNPKind::Vertex || VNPRhapModelElement::isKindOf(kind); }
void VNPVertex::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPVertex::isValid() const { return VNPRhapModelElement::isValid(); }

xmlNodePtr VNPVertex::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPVertex::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPVertex");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPVertexFile, __LINE__, function);
        return nullptr;
    }
    if (!setXmlAttributeString(node, "label", &label) ||
        !setXmlAttributeString(node, "hierarchicalName", &hierarchicalName)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
    bool ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    // Reached when the base element is missing or could not be attached. It is not part of the
    // node then, so freeing the node would not free it; libxml2 accepts null here.
    if (!ok)
        xmlFreeNode(root);
    // The leading ok keeps the references from being added after a failure. Once the base element
    // is attached, freeing the node on the shared failure path frees it as well.
    ok = ok && roles::appendRefs(node, "VNPVertex_itsToVertex_back", itsToVertex_back) &&
         roles::appendRefs(node, "VNPVertex_itsFromVertex_back", itsFromVertex_back);
    if (!ok) {
        reportXmlLibraryError(kVNPVertexFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool VNPVertex::setLabel(const std::string& text) {
    return chart::guarded(kVNPVertexFile, __LINE__, "VNPADT::VNPVertex::setLabel", [&] {
        // The mark is set before the text changes and whether or not the text differs, so setting
        // an equal label still counts as a modification.
        setIsModifiedLocally();
        if (&text != &label)
            label = text;
        return true;
    });
}

bool VNPVertex::setHierarchicalName(const std::string& text) {
    return chart::guarded(kVNPVertexFile, __LINE__, "VNPADT::VNPVertex::setHierarchicalName", [&] {
        setIsModifiedLocally();
        if (&text != &hierarchicalName)
            hierarchicalName = text;
        return true;
    });
}

bool VNPVertex::removeItsToVertex_back(VNPTransition* transition) {
    // The list and the member pointer must name the same end; a mixed pair would clear the wrong
    // side of the transition. Unlike the setters, the removals do not mark the vertex modified.
    return chart::guarded(kVNPVertexFile, __LINE__, "VNPADT::VNPVertex::removeItsToVertex_back",
                          [&] { return removeTransition(itsToVertex_back, transition, &VNPTransition::itsToVertex); });
}

bool VNPVertex::removeItsFromVertex_back(VNPTransition* transition) {
    return chart::guarded(kVNPVertexFile, __LINE__, "VNPADT::VNPVertex::removeItsFromVertex_back", [&] {
        return removeTransition(itsFromVertex_back, transition, &VNPTransition::itsFromVertex);
    });
}

// Fixes mode 0, which gives a two-argument form that can serve as a sort predicate. Both pointers
// are dereferenced without a test, so neither may be null.
bool VNPVertex::isHierarchicalNameLessIgnoringCase(const VNPVertex* a, const VNPVertex* b) {
    return compareTexts(a->hierarchicalName, b->hierarchicalName, 0);
}

bool VNPVertex::compareHierarchicalNames(const VNPVertex* a, const VNPVertex* b, std::int32_t mode) {
    return compareTexts(a->hierarchicalName, b->hierarchicalName, mode);
}

bool ConsistencyCheck(const VNPVertex* vertex) {
    return chart::guarded(kVNPVertexFile, __LINE__, "VNPADT::ConsistencyCheck", [&] {
        // Returns before the root check, so a null vertex gives one report from here.
        if (vertex == nullptr) {
            reportNullParameter(kVNPVertexFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPVertex");
            return false;
        }
        return chart::rootCheck(vertex);
    });
}

} // namespace VNPADT
