#include "VNPLifeline.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLocationInIOTN.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPSDLocation.h"
#include "VNPTestModel.h"
#include "VNPXml.h"

#include <algorithm>
#include <memory>
#include <new>

namespace VNPADT {

namespace {

const char kVNPLifelineFile[] = "VNPLifeline.cpp";

} // namespace

VNPLifeline::VNPLifeline(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

// The SD locations that cached this lifeline as their answer forget it, so that no later
// resolution answers a freed lifeline.
VNPLifeline::~VNPLifeline() {
    std::list<VNPSDLocation*> caching;
    caching.swap(cachingVNPSDLocations);
    for (VNPSDLocation* location : caching)
        location->cachedVNPLifeline = nullptr;
}

const char* VNPLifeline::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPLifeline::getKind() const { return VNPKind::Lifeline; }
bool VNPLifeline::isKindOf(std::int32_t kind) const { return kind == VNPKind::Lifeline; }
bool VNPLifeline::isValid() const { return true; }

VNPTestModel* VNPLifeline::getOwningVNPTestModel() { return itsVNPSDInstance->getOwningVNPTestModel(); }
VNPRhapProject* VNPLifeline::getOwningVNPRhapProject() { return itsVNPSDInstance->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPLifeline::getOwningVNPRhapPackage() { return itsVNPSDInstance->getOwningVNPRhapPackage(); }
bool VNPLifeline::deleteFromOwner() { return itsVNPSDInstance->deleteItsVNPLifeline(this); }
void VNPLifeline::releaseOwnedElements() { roles::releaseAll(itsVNPLocationInIOTN); }

std::uint32_t VNPLifeline::getIterationsOfVNPSDLocation(const VNPSDLocation* sdLocation) const {
    for (const VNPLocationInIOTN* location : itsVNPLocationInIOTN)
        if (location->getItsVNPSDLocation() == sdLocation)
            return static_cast<std::uint32_t>(location->getIterations());
    return 0xFFFFFFFFu;
}

bool VNPLifeline::deleteItsVNPLocationInIOTN(VNPLocationInIOTN* location) {
    return runGuarded(kVNPLifelineFile, __LINE__, "VNPADT::VNPLifeline::deleteItsVNPLocationInIOTN", false,
                      [&] { return roles::deleteOwned(itsVNPLocationInIOTN, location); });
}

// The tree locations are written only when the test model asks for lifelines; the instance path
// is never written.
xmlNodePtr VNPLifeline::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPLifeline");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPLifelineFile, __LINE__, "VNPADT::VNPLifeline::getXml");
        return nullptr;
    }
    VNPTestModel* model = getOwningVNPTestModel();
    const bool writeLocations = model != nullptr && model->getWriteLifelines();
    static const std::vector<VNPLocationInIOTN*> none;
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) &&
              setXmlAttributeUnsigned(node, "lifelineId", lifelineId) &&
              roles::appendOwned(node, "VNPLifeline_itsVNPLocationInIOTN", writeLocations ? itsVNPLocationInIOTN : none,
                                 sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPLifelineFile, __LINE__, "VNPADT::VNPLifeline::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPLifeline* lifeline) {
    return runGuarded(kVNPLifelineFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (lifeline == nullptr) {
            reportNullParameter(kVNPLifelineFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPLifeline");
            return false;
        }
        bool ok = true;
        for (const VNPLocationInIOTN* location : lifeline->getItsVNPLocationInIOTN())
            ok = ConsistencyCheck(location) && ok;
        return ok;
    });
}

// The number is taken from the owner before the lifeline is linked into it, so a lifeline that is
// not kept leaves a gap in the numbering.
VNPLifeline* CreateVNPLifeline(VNPSDInstance* owner, const VNPNavigatedObject& instancePath) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPLifeline>(
        kVNPLifelineFile, __LINE__, "VNPADT::CreateVNPLifeline",
        [&] {
            // Held until it is complete, so that a failed copy of the path frees it.
            auto lifeline = std::make_unique<VNPLifeline>(owner);
            lifeline->instancePath = instancePath;
            lifeline->lifelineId = static_cast<std::uint32_t>(owner->nextLifelineId++);
            return lifeline.release();
        },
        [owner](VNPLifeline* lifeline) { owner->itsVNPLifeline.push_back(lifeline); });
}

} // namespace VNPADT
