// The behaviour record of a test case: it owns the SD instances that bind sequence diagrams into
// the test case and answers the owner questions through its test case.
#include "VNPTestCaseBehaviorSD.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPTestCase.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
constexpr const char* kVNPTestCaseBehaviorSDFile = "VNPTestCaseBehaviorSD.cpp";
} // namespace

// The SD instances were released and deleted before (releaseOwnedElements).
VNPTestCaseBehaviorSD::~VNPTestCaseBehaviorSD() = default;

// The record deletes itself only while its test case still names it. The identity test keeps a
// record that is no longer the current one from deleting its successor. Without a test case the
// answer is false and nothing is deleted.
bool VNPTestCaseBehaviorSD::deleteFromOwner() {
    return itsVNPTestCase != nullptr && itsVNPTestCase->getItsVNPTestCaseBehaviorSD() == this &&
           itsVNPTestCase->deleteItsVNPTestCaseBehaviorSD();
}
VNPTestModel* VNPTestCaseBehaviorSD::getOwningVNPTestModel() {
    return itsVNPTestCase != nullptr ? itsVNPTestCase->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPTestCaseBehaviorSD::getOwningVNPRhapProject() {
    return itsVNPTestCase != nullptr ? itsVNPTestCase->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPTestCaseBehaviorSD::getOwningVNPRhapPackage() {
    return itsVNPTestCase != nullptr ? itsVNPTestCase->getOwningVNPRhapPackage() : nullptr;
}
// The namespace qualifier is needed: inside the class the bare name finds this method without
// parameters and hides the free function.
const char* VNPTestCaseBehaviorSD::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTestCaseBehaviorSD::getKind() const { return VNPKind::TestCaseBehaviorSD; }
bool VNPTestCaseBehaviorSD::isKindOf(std::int32_t kind) const { return kind == VNPKind::TestCaseBehaviorSD; }

void VNPTestCaseBehaviorSD::releaseOwnedElements() { roles::releaseAll(itsVNPSDInstance); }

// On success the caller receives the node and has to free it or attach it to a tree. On every
// failure the half-built node is freed here and null is returned.
xmlNodePtr VNPTestCaseBehaviorSD::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPTestCaseBehaviorSD::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPTestCaseBehaviorSD");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPTestCaseBehaviorSDFile, __LINE__, function);
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The SD instances become child elements, while the test case is written as a reference only.
    // The chain stops at the first step that fails, and both outcomes share the cleanup below.
    const bool ok = roles::appendOwned(node, "VNPTestCaseBehaviorSD_itsVNPSDInstance",
                                       roles::ordered(itsVNPSDInstance, sortChildren, roles::byName), sortChildren) &&
                    roles::appendRef(node, "VNPTestCaseBehaviorSD_itsVNPTestCase", itsVNPTestCase);
    if (!ok) {
        reportXmlLibraryError(kVNPTestCaseBehaviorSDFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool VNPTestCaseBehaviorSD::deleteItsVNPSDInstance(VNPSDInstance* sdInstance) {
    try {
        return roles::deleteOwned(itsVNPSDInstance, sdInstance);
    } catch (const VNPADTException&) {
        // The library's own exceptions pass through to the caller unchanged; anything else is
        // reported and turned into false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestCaseBehaviorSDFile, __LINE__, "VNPADT::VNPTestCaseBehaviorSD::deleteItsVNPSDInstance");
        return false;
    }
}

bool ConsistencyCheck(const VNPTestCaseBehaviorSD* record) {
    try {
        if (record == nullptr) {
            reportNullParameter(kVNPTestCaseBehaviorSDFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTestCaseBehaviorSD");
            return false;
        }
        bool ok = true;
        // The cast is needed because the getter exists only in a non-const form; the list itself
        // is not changed. The call stands before "&& ok" so that the remaining instances are still
        // checked after a failure: results false, true leave ok at false.
        for (const VNPSDInstance* sdInstance : const_cast<VNPTestCaseBehaviorSD*>(record)->getItsVNPSDInstance())
            ok = ConsistencyCheck(sdInstance) && ok;
        return ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestCaseBehaviorSDFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
