/*
 * Implements the link record between an SD instance, one test component class and the tree
 * locations collected for that class. The factory builds the record for an SD instance and appends
 * it to that instance's list; the class is attached afterwards through its setter, which keeps the
 * class's own list in step. Questions about the owning model, project or package are passed on to
 * the SD instance. The record owns neither the class nor the locations, so destroying it only
 * undoes links on both sides.
 */
#include "VNPLocationOfTestComponentClassInIOTN.h"

#include "VNPGuarded.h"
#include "VNPLifeline.h"
#include "VNPLocationInIOTN.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPTestComponentClass.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPLocationOfTestComponentClassInIOTNFile[] = "VNPLocationOfTestComponentClassInIOTN.cpp";

} // namespace

VNPLocationOfTestComponentClassInIOTN::VNPLocationOfTestComponentClassInIOTN(VNPSDInstance* owner)
    : itsVNPSDInstance(owner) {}

// The class stops listing the record; the tree locations live on with their lifelines and only
// lose the record.
VNPLocationOfTestComponentClassInIOTN::~VNPLocationOfTestComponentClassInIOTN() {
    // The class holds a plain pointer to this record, which would dangle if it stayed in the list.
    // std::erase removes every entry equal to this and does nothing when there is none.
    if (itsVNPTestComponentClass != nullptr)
        std::erase(itsVNPTestComponentClass->getItsVNPLocationOfTestComponentClassInIOTN(), this);
    // The link is cleared by writing the field directly, as a friend, so the list is not changed
    // while the loop walks it.
    for (VNPLocationInIOTN* location : itsVNPLocationInIOTN)
        location->itsVNPLocationOfTestComponentClassInIOTN = nullptr;
    itsVNPLocationInIOTN.clear();
}

const char* VNPLocationOfTestComponentClassInIOTN::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPLocationOfTestComponentClassInIOTN::getKind() const { return VNPKind::LocationOfTestComponentClassInIOTN; }
bool VNPLocationOfTestComponentClassInIOTN::isKindOf(std::int32_t kind) const { return kind == VNPKind::LocationOfTestComponentClassInIOTN; }
void VNPLocationOfTestComponentClassInIOTN::releaseOwnedElements() {}

VNPTestModel* VNPLocationOfTestComponentClassInIOTN::getOwningVNPTestModel() {
    // No null test is needed for records made by the factory, since it refuses a null SD instance
    // and the constructor stores the pointer. The same holds for the other calls through the owner
    // below.
    return itsVNPSDInstance->getOwningVNPTestModel();
}
VNPRhapProject* VNPLocationOfTestComponentClassInIOTN::getOwningVNPRhapProject() {
    return itsVNPSDInstance->getOwningVNPRhapProject();
}
VNPRhapPackage* VNPLocationOfTestComponentClassInIOTN::getOwningVNPRhapPackage() {
    return itsVNPSDInstance->getOwningVNPRhapPackage();
}
bool VNPLocationOfTestComponentClassInIOTN::deleteFromOwner() {
    return itsVNPSDInstance->deleteItsVNPLocationOfTestComponentClassInIOTN(this);
}

// Setting the same class again moves the record to the end of the class's list.
bool VNPLocationOfTestComponentClassInIOTN::setItsVNPTestComponentClass(VNPTestComponentClass* tcc) {
    // The old class must be left before the field is overwritten, because the field is the only
    // way to reach its list.
    if (itsVNPTestComponentClass != nullptr)
        std::erase(itsVNPTestComponentClass->getItsVNPLocationOfTestComponentClassInIOTN(), this);
    itsVNPTestComponentClass = tcc;
    if (tcc != nullptr)
        tcc->getItsVNPLocationOfTestComponentClassInIOTN().push_back(this);
    // False here means that the record now has no class, not that the call failed: passing null is
    // the way to detach it.
    return tcc != nullptr;
}

std::list<VNPLocationInIOTN*> VNPLocationOfTestComponentClassInIOTN::getItsVNPLocationInIOTNOfSDInstance(
    const VNPSDInstance* instance) const {
    std::list<VNPLocationInIOTN*> result;
    for (VNPLocationInIOTN* location : itsVNPLocationInIOTN) {
        VNPLifeline* lifeline = location->getItsVNPLifeline();
        // A location without a lifeline is skipped, even when instance is null. The result is a
        // separate list, so changing it leaves the record's own list alone.
        if (lifeline != nullptr && lifeline->getItsVNPSDInstance() == instance)
            result.push_back(location);
    }
    return result;
}

xmlNodePtr VNPLocationOfTestComponentClassInIOTN::getXml(bool) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPLocationOfTestComponentClassInIOTN");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPLocationOfTestComponentClassInIOTNFile, __LINE__, "VNPADT::VNPLocationOfTestComponentClassInIOTN::getXml");
        return nullptr;
    }
    // The id is the only content written; neither the class nor the locations appear in the
    // element. On failure the unattached node has to be freed here, as nobody else knows it.
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPLocationOfTestComponentClassInIOTN* record) {
    if (record == nullptr) {
        reportNullParameter(kVNPLocationOfTestComponentClassInIOTNFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPLocationOfTestComponentClassInIOTN");
        return false;
    }
    return true;
}

VNPLocationOfTestComponentClassInIOTN* CreateVNPLocationOfTestComponentClassInIOTN(VNPSDInstance* owner) {
    if (owner == nullptr)
        return nullptr;
    // The constructor only stores the owner, so the second step is what makes the SD instance list
    // the record.
    return runRecordFactory<VNPLocationOfTestComponentClassInIOTN>(
        kVNPLocationOfTestComponentClassInIOTNFile, __LINE__, "VNPADT::CreateVNPLocationOfTestComponentClassInIOTN",
        [owner] { return new VNPLocationOfTestComponentClassInIOTN(owner); },
        [owner](VNPLocationOfTestComponentClassInIOTN* record) {
            owner->getItsVNPLocationOfTestComponentClassInIOTN().push_back(record);
        });
}

} // namespace VNPADT
