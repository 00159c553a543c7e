/*
 * Implements a dependency that also carries a URL. Link handling, deletion and the unit lookup are
 * inherited, and the XML output wraps the dependency's element in one of its own. The package
 * lookup differs from the inherited one, since it accepts the owner itself as the answer. New
 * hyperlinks go into the same owner list as plain dependencies, so code that walks that list tells
 * them apart by kind.
 */
#include "VNPRhapHyperlink.h"

#include "VNPADTException.h"
#include "VNPFactory.h"
#include "VNPReports.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPRhapHyperlinkFile[] = "VNPRhapHyperlink.cpp";

// Wraps the dependency's own element into the subclass's element, which carries the id and the
// given attributes first; the failure rules are those of the dependency's element.
template <class Attributes, class More>
xmlNodePtr wrapDependencyXml(VNPRhapDependency* dependency, const char* className, const char* function,
                             const char* file, std::int32_t line, bool sortChildren, Attributes attributes,
                             More more) {
    // The outer element takes the id. The inner one leaves it out, because
    // VNPRhapDependency::getXml writes an id only when getKind answers the plain dependency kind.
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>(className));
    bool nodeFailed = node == nullptr;
    bool ok = !nodeFailed && setXmlAttributeCString(node, "id", dependency->getXmlId()) && attributes(node);
    if (ok) {
        // The qualified name switches off virtual dispatch. A plain getXml call would come back to
        // the hyperlink's version, which calls this helper, and recurse without end.
        xmlNodePtr inner = dependency->VNPRhapDependency::getXml(sortChildren);
        nodeFailed = inner == nullptr || xmlAddChild(node, inner) == nullptr;
        if (inner != nullptr && nodeFailed)
            xmlFreeNode(inner);
        ok = !nodeFailed;
    }
    // The callback gets nodeFailed by reference, so it can mark its failure as one of the XML
    // library and have it reported below.
    if (ok)
        ok = more(node, nodeFailed);
    if (!ok) {
        if (nodeFailed)
            reportXmlLibraryError(file, static_cast<std::uint32_t>(line), function);
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

} // namespace

VNPRhapHyperlink::VNPRhapHyperlink(VNPRhapModelElement* owner) : VNPRhapDependency(owner) {}

VNPRhapHyperlink::~VNPRhapHyperlink() = default;

xmlNodePtr VNPRhapHyperlink::getXml(bool sortChildren) {
    return wrapDependencyXml(
        this, "VNPRhapHyperlink", "VNPADT::VNPRhapHyperlink::getXml", kVNPRhapHyperlinkFile, __LINE__, sortChildren,
        [this](xmlNodePtr node) { return setXmlAttributeString(node, "URL", &URL); },
        [](xmlNodePtr, bool&) { return true; });
}
const char* VNPRhapHyperlink::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapHyperlink::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapHyperlink::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapHyperlink::getOwningVNPRhapPackage() {
    // For a hyperlink directly under package P this returns P, whereas the inherited version would
    // return P's parent package.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapPackage))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapHyperlink::getKind() const { return VNPKind::RhapHyperlink; }
// Also answers true for the plain dependency kind, so test for RhapHyperlink where only hyperlinks
// are meant, as deleteWithHyperlinks does.
bool VNPRhapHyperlink::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapHyperlink || VNPRhapDependency::isKindOf(kind); }

bool VNPRhapHyperlink::setURL(const std::string& text) {
    try {
        // Comes before the assignment, so the URL stays as it was if the marking throws.
        setIsModifiedLocally();
        URL = text;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapHyperlinkFile, __LINE__, "VNPADT::VNPRhapHyperlink::setURL");
        return false;
    }
}

// The result is typed as the base class although the object is a hyperlink; a caller has to cast
// it before calling setURL.
VNPRhapDependency* CreateVNPRhapHyperlink(VNPRhapModelElement* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapHyperlink>(
        kVNPRhapHyperlinkFile, __LINE__, "VNPADT::CreateVNPRhapHyperlink",
        [owner] { requireModifiableOwner(owner, kVNPRhapHyperlinkFile, __LINE__, "VNPADT::CreateVNPRhapHyperlink"); },
        [owner] { return new VNPRhapHyperlink(owner); },
        [owner](VNPRhapHyperlink* hyperlink) { owner->getItsVNPRhapDependency().push_back(hyperlink); });
}

bool ConsistencyCheck(VNPRhapHyperlink* hyperlink) {
    try {
        if (hyperlink == nullptr)
            reportNullParameter(kVNPRhapHyperlinkFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapHyperlink");
        // The cast picks the overload for dependencies. Without it, this function would call
        // itself endlessly.
        bool result = ConsistencyCheck(static_cast<VNPRhapDependency*>(hyperlink));
        return hyperlink != nullptr && result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapHyperlinkFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
