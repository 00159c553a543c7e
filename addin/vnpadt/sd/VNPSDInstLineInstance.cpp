/*
 * Keeps the record that ties one diagram line to one SD instance and knows which message instances
 * start or end there. CreateVNPSDInstLineInstance builds a record and enters it in the owner's
 * list; setItsVNPSDInstLine then links it to a line, which lists the record in turn.
 * ConsistencyCheck fails until that link is set, so a fresh record does not pass yet. The links to
 * lines and messages are held on both sides, so both sides have to change together.
 */
#include "VNPSDInstLineInstance.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPReports.h"
#include "VNPSDInstLine.h"
#include "VNPSDInstance.h"
#include "VNPSDMessageInstance.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDInstLineInstanceFile[] = "VNPSDInstLineInstance.cpp";

} // namespace

// Stores the owner and nothing more. The entry in the owner's list is made by
// CreateVNPSDInstLineInstance, so a record built directly is not listed there. The owner must not
// be null, because later calls use it without a test.
VNPSDInstLineInstance::VNPSDInstLineInstance(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

// The line and the message instances that start or end here forget the record; none is deleted.
VNPSDInstLineInstance::~VNPSDInstLineInstance() {
    if (itsVNPSDInstLine != nullptr)
        std::erase(itsVNPSDInstLine->getItsVNPSDInstLineInstance(), this);
    // The link is written directly into the message instance, so the list is not changed while the
    // loop walks it.
    for (VNPSDMessageInstance* message : itsVNPSDInstLineInstanceFrom_back)
        message->itsVNPSDInstLineInstanceFrom = nullptr;
    itsVNPSDInstLineInstanceFrom_back.clear();
    for (VNPSDMessageInstance* message : itsVNPSDInstLineInstanceTo_back)
        message->itsVNPSDInstLineInstanceTo = nullptr;
    itsVNPSDInstLineInstanceTo_back.clear();
}

// The qualifier is needed: inside the class the plain name finds this member, which takes no
// argument, and not the free function.
const char* VNPSDInstLineInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInstLineInstance::getKind() const { return VNPKind::SDInstLineInstance; }
bool VNPSDInstLineInstance::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDInstLineInstance; }
void VNPSDInstLineInstance::releaseOwnedElements() {}
bool VNPSDInstLineInstance::isValid() const { return true; }

bool VNPSDInstLineInstance::deleteFromOwner() { return itsVNPSDInstance->deleteItsVNPSDInstLineInstance(this); }
VNPTestModel* VNPSDInstLineInstance::getOwningVNPTestModel() { return itsVNPSDInstance->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDInstLineInstance::getOwningVNPRhapProject() {
    return itsVNPSDInstance->getOwningVNPRhapProject();
}
VNPRhapPackage* VNPSDInstLineInstance::getOwningVNPRhapPackage() {
    return itsVNPSDInstance->getOwningVNPRhapPackage();
}

bool VNPSDInstLineInstance::setItsVNPSDInstLine(VNPSDInstLine* line) {
    return runGuarded(kVNPSDInstLineInstanceFile, __LINE__, "VNPADT::VNPSDInstLineInstance::setItsVNPSDInstLine", false, [&] {
        // The old link goes first, so setting the same line again moves the record to the end of
        // that line's list. A null line leaves the record unlinked and still returns true.
        if (itsVNPSDInstLine != nullptr)
            std::erase(itsVNPSDInstLine->getItsVNPSDInstLineInstance(), this);
        itsVNPSDInstLine = line;
        if (line != nullptr) {
            auto& records = line->getItsVNPSDInstLineInstance();
            if (std::find(records.begin(), records.end(), this) == records.end())
                records.push_back(this);
        }
        return true;
    });
}

xmlNodePtr VNPSDInstLineInstance::getXml(bool) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDInstLineInstance");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDInstLineInstanceFile, __LINE__, "VNPADT::VNPSDInstLineInstance::getXml");
        return nullptr;
    }
    // The chain stops at the first step that fails. Whatever was attached by then hangs on the
    // node and is freed with it below. On success the node has no parent, and the caller has to
    // attach or free it.
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) &&
              appendRef(node, "VNPSDInstLineInstance_itsVNPSDInstance", itsVNPSDInstance) &&
              appendRef(node, "VNPSDInstLineInstance_itsVNPSDInstLine", itsVNPSDInstLine) &&
              appendRefs(node, "VNPSDInstLineInstance_itsVNPSDInstLineInstanceFrom_back",
                         itsVNPSDInstLineInstanceFrom_back) &&
              appendRefs(node, "VNPSDInstLineInstance_itsVNPSDInstLineInstanceTo_back", itsVNPSDInstLineInstanceTo_back);
    if (!ok) {
        reportXmlLibraryError(kVNPSDInstLineInstanceFile, __LINE__, "VNPADT::VNPSDInstLineInstance::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDInstLineInstance* record) {
    return runGuarded(kVNPSDInstLineInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (record == nullptr) {
            reportNullParameter(kVNPSDInstLineInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDInstLineInstance");
            return false;
        }
        // A record without a line fails, while empty message lists are accepted.
        if (record->getItsVNPSDInstLine() == nullptr) {
            reportInvalidMultiplicity(kVNPSDInstLineInstanceFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPSDInstLineInstance::itsVNPSDInstLine");
            return false;
        }
        return true;
    });
}

VNPSDInstLineInstance* CreateVNPSDInstLineInstance(VNPSDInstance* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPSDInstLineInstance>(
        kVNPSDInstLineInstanceFile, __LINE__, "VNPADT::CreateVNPSDInstLineInstance", [owner] { return new VNPSDInstLineInstance(owner); },
        [owner](VNPSDInstLineInstance* record) { owner->getItsVNPSDInstLineInstance().push_back(record); });
}

} // namespace VNPADT
