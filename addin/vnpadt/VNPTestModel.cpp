#include "VNPTestModel.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPTestModel::VNPTestModel() = default;

VNPTestModel::~VNPTestModel() = default;

bool VNPTestModel::deleteFromOwner() { notYetBuilt("VNPADT::VNPTestModel::deleteFromOwner"); }
xmlNodePtr VNPTestModel::getXml(bool) { notYetBuilt("VNPADT::VNPTestModel::getXml"); }
const char* VNPTestModel::getXmlId() { notYetBuilt("VNPADT::VNPTestModel::getXmlId"); }
VNPTestModel* VNPTestModel::getOwningVNPTestModel() { return this; }
std::int32_t VNPTestModel::getKind() const { return 91; }
bool VNPTestModel::isKindOf(std::int32_t kind) const { return kind == 91; }
void VNPTestModel::releaseOwnedElements() { notYetBuilt("VNPADT::VNPTestModel::releaseOwnedElements"); }

VNPGUIDIndexEntry* VNPTestModel::findGUIDIndexEntry(const std::string& guid) const {
    auto found = guidIndexLinks.find(guid);
    return found == guidIndexLinks.end() ? nullptr : *found->second;
}

bool VNPTestModel::appendGUIDIndexEntry(const std::string& guid, VNPRhapModelElement* element) {
    if (guidIndexLinks.count(guid) != 0)
        return false;
    VNPGUIDIndexEntry* entry = new VNPGUIDIndexEntry{guid, element, nullptr};
    guidIndexLinks.emplace(guid, guidIndexTail);
    *guidIndexTail = entry;
    guidIndexTail = &entry->next;
    return true;
}

bool VNPTestModel::removeGUIDIndexEntry(const std::string& guid) {
    auto found = guidIndexLinks.find(guid);
    if (found == guidIndexLinks.end())
        return false;
    VNPGUIDIndexEntry** link = found->second;
    VNPGUIDIndexEntry* entry = *link;
    guidIndexLinks.erase(found);
    *link = entry->next;
    if (entry->next != nullptr)
        guidIndexLinks[entry->next->guid] = link;
    else
        guidIndexTail = link;
    delete entry;
    return true;
}

} // namespace VNPADT
