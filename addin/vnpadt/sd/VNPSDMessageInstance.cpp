/*
 * Keeps the links of a message instance and the back lists of its targets in step, writes the
 * record to XML and checks that its required links are set. CreateVNPSDMessageInstance builds a
 * record with an owner only; the setters then bind it through relink, which updates the old
 * target, the record and the new target in that order. The destructor undoes the same bookkeeping,
 * so a target does not keep a pointer to a deleted record. Whatever concerns the surrounding model
 * is passed on to the owning SD instance.
 */
#include "VNPSDMessageInstance.h"

#include "VNPDriverOperation.h"
#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPReports.h"
#include "VNPSDInstLineInstance.h"
#include "VNPSDInstance.h"
#include "VNPSDMessage.h"
#include "VNPStubOperation.h"
#include "VNPXml.h"

#include <algorithm>
#include <list>

namespace VNPADT {

namespace {

const char kVNPSDMessageInstanceFile[] = "VNPSDMessageInstance.cpp";

// Moves the record from the old target's back list (every entry) to the new one's. Taking every
// entry out before appending keeps one entry per link, also when the same target is set again.
template <class Target>
bool relink(VNPSDMessageInstance* record, Target*& slot, Target* target,
            std::list<VNPSDMessageInstance*>& (*backList)(Target*)) {
    // The slot is the record's own link member, passed by reference, so the old target is still
    // known here and has to be dealt with before the assignment overwrites it. Example: the
    // target's list is [r, x, r] and r is set to the same target again; the erase leaves [x] and
    // the append gives [x, r].
    if (slot != nullptr)
        std::erase(backList(slot), record);
    slot = target;
    if (target != nullptr)
        backList(target).push_back(record);
    // False only says that no target was given; the old link has been removed all the same.
    return target != nullptr;
}

// These small functions give relink one signature for the back lists of different target types. An
// instance-line instance keeps two lists, one for each end, so it needs fromList and toList; a
// record that starts and ends on the same line stands once in each.
std::list<VNPSDMessageInstance*>& messageList(VNPSDMessage* message) { return message->getItsVNPSDMessageInstance(); }
std::list<VNPSDMessageInstance*>& driverList(VNPDriverOperation* operation) {
    return operation->getItsVNPSDMessageInstance();
}
std::list<VNPSDMessageInstance*>& stubList(VNPStubOperation* operation) {
    return operation->getItsVNPSDMessageInstance();
}
std::list<VNPSDMessageInstance*>& fromList(VNPSDInstLineInstance* record) {
    return record->getItsVNPSDInstLineInstanceFrom_back();
}
std::list<VNPSDMessageInstance*>& toList(VNPSDInstLineInstance* record) {
    return record->getItsVNPSDInstLineInstanceTo_back();
}

} // namespace

// The owner is used later without a null test, so it must not be null; CreateVNPSDMessageInstance
// refuses a null owner. The constructor does not enter the record in the owner's list.
VNPSDMessageInstance::VNPSDMessageInstance(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

// Leaves the back lists of every target; deletes none of them.
VNPSDMessageInstance::~VNPSDMessageInstance() {
    // Each link may still be unset, hence the tests. A target that is set must still be alive at
    // this point, because its list is changed. The owner's list is not touched here.
    if (itsVNPSDMessage != nullptr)
        std::erase(itsVNPSDMessage->getItsVNPSDMessageInstance(), this);
    if (itsVNPDriverOperation != nullptr)
        std::erase(itsVNPDriverOperation->getItsVNPSDMessageInstance(), this);
    if (itsVNPStubOperation != nullptr)
        std::erase(itsVNPStubOperation->getItsVNPSDMessageInstance(), this);
    if (itsVNPSDInstLineInstanceFrom != nullptr)
        std::erase(itsVNPSDInstLineInstanceFrom->getItsVNPSDInstLineInstanceFrom_back(), this);
    if (itsVNPSDInstLineInstanceTo != nullptr)
        std::erase(itsVNPSDInstLineInstanceTo->getItsVNPSDInstLineInstanceTo_back(), this);
}

// The qualified name reaches the free function; inside the class the plain name would find this
// method instead.
const char* VNPSDMessageInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDMessageInstance::getKind() const { return VNPKind::SDMessageInstance; }
// The class has no base, so only its own kind matches.
bool VNPSDMessageInstance::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDMessageInstance; }
void VNPSDMessageInstance::releaseOwnedElements() {}

bool VNPSDMessageInstance::deleteFromOwner() { return itsVNPSDInstance->deleteItsVNPSDMessageInstance(this); }
VNPTestModel* VNPSDMessageInstance::getOwningVNPTestModel() { return itsVNPSDInstance->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDMessageInstance::getOwningVNPRhapProject() { return itsVNPSDInstance->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDMessageInstance::getOwningVNPRhapPackage() { return itsVNPSDInstance->getOwningVNPRhapPackage(); }

bool VNPSDMessageInstance::setItsVNPSDMessage(VNPSDMessage* message) {
    return runGuarded(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::VNPSDMessageInstance::setItsVNPSDMessage", false, [&] {
        // The result of relink is dropped, so clearing the message with null also returns true,
        // unlike in the four setters below.
        relink(this, itsVNPSDMessage, message, messageList);
        return true;
    });
}
bool VNPSDMessageInstance::setItsVNPDriverOperation(VNPDriverOperation* operation) {
    // Null is a valid argument here: it unlinks the record from its present operation and returns
    // false, so callers must not take false for an error.
    return relink(this, itsVNPDriverOperation, operation, driverList);
}
bool VNPSDMessageInstance::setItsVNPStubOperation(VNPStubOperation* operation) {
    return relink(this, itsVNPStubOperation, operation, stubList);
}
bool VNPSDMessageInstance::setItsVNPSDInstLineInstanceFrom(VNPSDInstLineInstance* record) {
    return relink(this, itsVNPSDInstLineInstanceFrom, record, fromList);
}
bool VNPSDMessageInstance::setItsVNPSDInstLineInstanceTo(VNPSDInstLineInstance* record) {
    return relink(this, itsVNPSDInstLineInstanceTo, record, toList);
}

xmlNodePtr VNPSDMessageInstance::getXml(bool) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDMessageInstance");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::VNPSDMessageInstance::getXml");
        return nullptr;
    }
    // The chain stops at the first step that fails, and its order fixes the order of the children.
    // The targets are written as references because the record owns none of them, and there is
    // nothing to sort, so the parameter is unused.
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) &&
              appendRef(node, "VNPSDMessageInstance_itsVNPSDInstance", itsVNPSDInstance) &&
              appendRef(node, "VNPSDMessageInstance_itsVNPSDMessage", itsVNPSDMessage) &&
              appendRef(node, "VNPSDMessageInstance_itsVNPDriverOperation", itsVNPDriverOperation) &&
              appendRef(node, "VNPSDMessageInstance_itsVNPStubOperation", itsVNPStubOperation) &&
              appendRef(node, "VNPSDMessageInstance_itsVNPSDInstLineInstanceFrom", itsVNPSDInstLineInstanceFrom) &&
              appendRef(node, "VNPSDMessageInstance_itsVNPSDInstLineInstanceTo", itsVNPSDInstLineInstanceTo);
    if (!ok) {
        reportXmlLibraryError(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::VNPSDMessageInstance::getXml");
        // Freeing the node also frees the attributes and children already attached, so a failure
        // halfway leaves nothing behind.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDMessageInstance* record) {
    return runGuarded(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (record == nullptr) {
            reportNullParameter(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDMessageInstance");
            return false;
        }
        // The flag lets the checks run on after a failure, so one call reports every unset link.
        // Example: a record fresh from the factory has neither message nor lines and gives three
        // reports and false. The driver and stub operations are not tested; a record without them
        // passes.
        bool ok = true;
        if (record->getItsVNPSDMessage() == nullptr) {
            reportInvalidMultiplicity(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPSDMessageInstance::itsVNPSDMessage");
            ok = false;
        }
        if (record->getItsVNPSDInstLineInstanceFrom() == nullptr) {
            reportInvalidMultiplicity(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPSDMessageInstance::itsVNPSDInstLineInstanceFrom");
            ok = false;
        }
        if (record->getItsVNPSDInstLineInstanceTo() == nullptr) {
            reportInvalidMultiplicity(kVNPSDMessageInstanceFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPSDMessageInstance::itsVNPSDInstLineInstanceTo");
            ok = false;
        }
        return ok;
    });
}

VNPSDMessageInstance* CreateVNPSDMessageInstance(VNPSDInstance* owner) {
    if (owner == nullptr)
        return nullptr;
    // The first function builds the record, the second appends it to the owner's list. Both steps
    // belong together, since the constructor only stores the owner.
    return runRecordFactory<VNPSDMessageInstance>(
        kVNPSDMessageInstanceFile, __LINE__, "VNPADT::CreateVNPSDMessageInstance", [owner] { return new VNPSDMessageInstance(owner); },
        [owner](VNPSDMessageInstance* record) { owner->getItsVNPSDMessageInstance().push_back(record); });
}

} // namespace VNPADT
