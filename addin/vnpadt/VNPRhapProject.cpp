#include "VNPRhapProject.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapProject::VNPRhapProject(VNPTestModel* testModel)
    : VNPRhapPackage(false, false), itsVNPRhapProject_back(testModel) {}

VNPRhapProject::~VNPRhapProject() = default;

bool VNPRhapProject::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapProject::deleteFromOwner"); }
xmlNodePtr VNPRhapProject::getXml(bool) { notYetBuilt("VNPADT::VNPRhapProject::getXml"); }
const char* VNPRhapProject::getXmlId() { notYetBuilt("VNPADT::VNPRhapProject::getXmlId"); }
VNPTestModel* VNPRhapProject::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapProject::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapProject::getOwningVNPRhapProject() { return this; }
VNPRhapPackage* VNPRhapProject::getOwningVNPRhapPackage() { return this; }
std::int32_t VNPRhapProject::getKind() const { return 50; }
bool VNPRhapProject::isKindOf(std::int32_t kind) const { return kind == 50 || VNPRhapPackage::isKindOf(kind); }
bool VNPRhapProject::containsElementNamed(const std::string& name) {
    return VNPRhapPackage::containsElementNamed(name);
}
VNPRhapUnit* VNPRhapProject::getOwningVNPRhapUnit() { return nullptr; }
VNPRhapModelElement* VNPRhapProject::getOwner() { return nullptr; }
void VNPRhapProject::releaseOwnedElements() { notYetBuilt("VNPADT::VNPRhapProject::releaseOwnedElements"); }
bool VNPRhapProject::getIsMicroCProject() { return isMicroCProject; }

bool VNPRhapProject::isValid() const { return VNPRhapPackage::isValid(); }

void VNPRhapProject::recordModifiedLocally(bool* flag) {
    if (modifiedLocallyPositions.count(flag) == 0)
        modifiedLocallyPositions.emplace(flag, modifiedLocallyFlags.insert(modifiedLocallyFlags.end(), flag));
}

void VNPRhapProject::recordModifiedContainer(bool* flag) {
    if (modifiedContainerPositions.count(flag) == 0)
        modifiedContainerPositions.emplace(flag, modifiedContainerFlags.insert(modifiedContainerFlags.end(), flag));
}

void VNPRhapProject::forgetChangeFlags(bool* modifiedLocally, bool* modifiedContainer) {
    if (auto found = modifiedLocallyPositions.find(modifiedLocally); found != modifiedLocallyPositions.end()) {
        modifiedLocallyFlags.erase(found->second);
        modifiedLocallyPositions.erase(found);
    }
    if (auto found = modifiedContainerPositions.find(modifiedContainer); found != modifiedContainerPositions.end()) {
        modifiedContainerFlags.erase(found->second);
        modifiedContainerPositions.erase(found);
    }
}

void VNPRhapProject::clearChangeLists() {
    for (bool* flag : modifiedLocallyFlags)
        *flag = false;
    modifiedLocallyFlags.clear();
    modifiedLocallyPositions.clear();
    for (bool* flag : modifiedContainerFlags)
        *flag = false;
    modifiedContainerFlags.clear();
    modifiedContainerPositions.clear();
}

} // namespace VNPADT
