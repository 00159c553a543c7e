/*
 * Implements a dependency that belongs to a test case and answers nearly everything about its
 * surroundings by asking that test case. The factory checks that the owner may be changed, creates
 * the objective and enters it in the owner's list, and deletion goes back through the same owner.
 * The XML form wraps the dependency's own element and adds a reference to the test case by id. The
 * consistency check adds a null test to that of the dependency.
 */
#include "VNPTestObjective.h"

#include "VNPADTException.h"
#include "VNPFactory.h"
#include "VNPReports.h"
#include "VNPTestCase.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPTestObjectiveFile[] = "VNPTestObjective.cpp";
} // namespace

VNPTestObjective::VNPTestObjective(VNPTestCase* owner) : VNPRhapDependency(owner) {}

VNPTestObjective::~VNPTestObjective() = default;

// Narrows the owner link held by the base class. The other methods use the result without a null
// test, so an objective must have a test case as owner when they are called.
VNPTestCase* VNPTestObjective::getItsVNPTestCase() { return vnp_cast<VNPTestCase>(itsVNPRhapModelElement); }

bool VNPTestObjective::deleteFromOwner() { return getItsVNPTestCase()->deleteItsVNPTestObjective(this); }

xmlNodePtr VNPTestObjective::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPTestObjective"));
    bool nodeFailed = node == nullptr;
    // A failed attribute leaves nodeFailed false, so the cleanup below frees the tree without
    // reporting a library error from here; only missing or unattachable nodes are reported.
    bool ok = !nodeFailed && setXmlAttributeCString(node, "id", getXmlId());
    if (ok) {
        xmlNodePtr inner = VNPRhapDependency::getXml(sortChildren);
        nodeFailed = inner == nullptr || xmlAddChild(node, inner) == nullptr;
        // An element that could not be attached is not reached by freeing node, so it needs its
        // own release.
        if (inner != nullptr && nodeFailed)
            xmlFreeNode(inner);
        ok = !nodeFailed;
    }
    if (ok) {
        xmlNodePtr role =
            xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar*>("VNPTestObjective_itsVNPTestCase"), nullptr);
        xmlNodePtr ref = role == nullptr ? nullptr
                                         : xmlNewChild(role, nullptr, reinterpret_cast<const xmlChar*>("Ref"), nullptr);
        nodeFailed = ref == nullptr;
        ok = !nodeFailed && setXmlAttributeCString(ref, "id", getItsVNPTestCase()->getXmlId());
    }
    if (!ok) {
        if (nodeFailed)
            reportXmlLibraryError(kVNPTestObjectiveFile, __LINE__, "VNPADT::VNPTestObjective::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPTestObjective::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestObjective::getOwningVNPTestModel() { return getItsVNPTestCase()->getOwningVNPTestModel(); }
VNPRhapProject* VNPTestObjective::getOwningVNPRhapProject() { return getItsVNPTestCase()->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPTestObjective::getOwningVNPRhapPackage() { return getItsVNPTestCase()->getOwningVNPRhapPackage(); }
std::int32_t VNPTestObjective::getKind() const { return VNPKind::TestObjective; }
bool VNPTestObjective::isKindOf(std::int32_t kind) const { return kind == VNPKind::TestObjective || VNPRhapDependency::isKindOf(kind); }

VNPTestObjective* CreateVNPTestObjective(VNPTestCase* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPTestObjective>(
        kVNPTestObjectiveFile, __LINE__, "VNPADT::CreateVNPTestObjective",
        [owner] { requireModifiableOwner(owner, kVNPTestObjectiveFile, __LINE__, "VNPADT::CreateVNPTestObjective"); },
        [owner] { return new VNPTestObjective(owner); },
        [owner](VNPTestObjective* objective) { owner->getItsVNPTestObjective().push_back(objective); });
}

bool ConsistencyCheck(VNPTestObjective* testObjective) {
    try {
        if (testObjective == nullptr)
            reportNullParameter(kVNPTestObjectiveFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTestObjective");
        // The cast selects the overload for the base class; without it the function would call
        // itself without end.
        bool result = ConsistencyCheck(static_cast<VNPRhapDependency*>(testObjective));
        return testObjective != nullptr && result;
    } catch (const VNPADTException&) {
        // The add-in's own exceptions go on to the caller; others are reported and count as a
        // failed check.
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestObjectiveFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
