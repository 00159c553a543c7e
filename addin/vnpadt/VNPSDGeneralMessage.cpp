/*
 * Stores a message between two locations of a sequence diagram, with its driver code lines, tags
 * and linked stub operations, and finds the message that stands for an abstract one. The four
 * driver line lists share the same small helpers for adding, removing and clearing, which mark the
 * message as modified before they change a list. findConcreteGeneralMessage starts a depth-first
 * search through a diagram and the diagrams it refers to. XML output nests the item part, then
 * adds the lines and references in a fixed order. On destruction the message lets go of its
 * locations and resets the back pointers of its stubs.
 */
#include "VNPSDGeneralMessage.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLineLists.h"
#include "VNPOperation.h"
#include "VNPSD.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDLinks.h"
#include "VNPStubOperation.h"
#include "VNPXml.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace VNPADT {

namespace {

const char kFile[] = "VNPSDGeneralMessage.cpp";

// The search of findConcreteGeneralMessage; path holds the diagrams being searched. A diagram
// already on the path is not entered again, so a cycle of references ends the walk. missed holds
// the diagrams whose search gave no answer: a diagram that several occurrences refer to is
// searched once, and on diagrams free of cycles the answer is that of the plain search.
VNPSDGeneralMessage* findConcrete(VNPSDGeneralMessage* message, VNPSD* sd, std::vector<const VNPSD*>& path,
                                  std::unordered_set<const VNPSD*>& missed) {
    // Returning message itself means that nothing was found, and callers compare against it to
    // tell a hit from a miss. A null diagram counts as a miss, so an occurrence without a
    // referenced diagram does no harm.
    if (sd == nullptr || missed.count(sd) != 0 || std::find(path.begin(), path.end(), sd) != path.end())
        return message;
    // The diagram's own messages are tried before the diagrams it refers to, and the first match
    // in list order wins. Example: D1 has no match and refers to D2, where C has message as its
    // abstraction; the search visits D1, then D2, and returns C.
    for (VNPSDGeneralMessage* candidate : sd->getItsVNPSDGeneralMessage())
        if (candidate->getAutosarAbstractionAsGeneralMessage() == message)
            return candidate;
    path.push_back(sd);
    for (VNPSDInteractionOccurrence* occurrence : sd->getItsVNPSDInteractionOccurrence()) {
        VNPSDGeneralMessage* found = findConcrete(message, occurrence->getItsReferencedSD(), path, missed);
        if (found != message) {
            // The path is restored before a hit is passed up, so at each level it again holds just
            // the diagrams still being searched.
            path.pop_back();
            return found;
        }
    }
    path.pop_back();
    // Recorded only after the messages and references of this diagram have given no match. In a
    // chain of 10 diagrams where each refers twice to the next, the last would otherwise be
    // searched 512 times; with the record it is searched once.
    missed.insert(sd);
    return message;
}

// Driver and stub lines: the message is marked first, also when the line is then refused.
bool addLine(VNPSDGeneralMessage* message, std::list<std::string>& lines, const std::string& line) {
    message->setIsModifiedLocally();
    return AddSourcelineToStringList(lines, line);
}

bool removeLines(VNPSDGeneralMessage* message, std::list<std::string>& lines, std::size_t first, std::size_t last) {
    message->setIsModifiedLocally();
    linelists::eraseRange(lines, first, last);
    return true;
}

// The destructor passes true so that taking a message down does not mark it as modified.
bool clearLines(VNPSDGeneralMessage* message, std::list<std::string>& lines, bool suppressModifiedMark) {
    if (!suppressModifiedMark)
        message->setIsModifiedLocally();
    lines.clear();
    return true;
}

bool appendLines(xmlNodePtr parent, const char* roleName, const std::list<std::string>& lines) {
    // The role node is created even for an empty list, so the XML has the element with no Line
    // children in that case.
    xmlNodePtr role = xmlNewChild(parent, nullptr, BAD_CAST roleName, nullptr);
    if (role == nullptr)
        return false;
    for (const std::string& line : lines) {
        xmlNodePtr child = xmlNewChild(role, nullptr, BAD_CAST "Line", nullptr);
        // Nodes made so far stay attached to parent when this fails; the caller has to free the
        // whole tree, as getXml does.
        if (child == nullptr || !setXmlAttributeString(child, "code", &line))
            return false;
    }
    return true;
}

} // namespace

namespace linelists {

// appendLines sits in an unnamed namespace and cannot be reached from other source files; this
// wrapper makes it available to them.
bool appendLineRole(xmlNodePtr parent, const char* roleName, const std::list<std::string>& lines) {
    return appendLines(parent, roleName, lines);
}

} // namespace linelists

VNPSDGeneralMessage::VNPSDGeneralMessage(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDGeneralMessage::~VNPSDGeneralMessage() {
    clearDriverInit(true);
    clearDriverCall(true);
    clearDriverAdditionalInit(true);
    clearDriverAdditionalCall(true);
    sdlinks::letGo(this, itsVNPSDLocationFrom);
    sdlinks::letGo(this, itsVNPSDLocationTo);
    // The stubs are linked, not owned. Their back pointers must be reset here, or a stub that
    // lives on would point to a destroyed message.
    for (VNPStubOperation* stub : itsVNPStubOperation)
        stub->itsVNPSDGeneralMessage = nullptr;
    itsVNPStubOperation.clear();
}

const char* VNPSDGeneralMessage::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDGeneralMessage::getKind() const { return 67; }
bool VNPSDGeneralMessage::isKindOf(std::int32_t kind) const { return kind == 67 || VNPSDItem::isKindOf(kind); }
bool VNPSDGeneralMessage::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPSDGeneralMessage::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDGeneralMessage::isValid() const { return VNPSDItem::isValid(); }

// The diagram keeps messages and data flows in one list, so this one deletion path serves both.
bool VNPSDGeneralMessage::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDGeneralMessage(this); }
VNPTestModel* VNPSDGeneralMessage::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDGeneralMessage::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDGeneralMessage::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPSDGeneralMessage::getOwningVNPRhapUnit() { return itsVNPSD->getOwningVNPRhapUnit(); }
VNPRhapModelElement* VNPSDGeneralMessage::getOwner() { return itsVNPSD; }

bool VNPSDGeneralMessage::detachVNPSDLocation(VNPSDLocation* location) {
    // Both ends are tested independently, because a message can start and end at the same location
    // and must then lose both links.
    if (itsVNPSDLocationFrom == location)
        itsVNPSDLocationFrom = nullptr;
    if (itsVNPSDLocationTo == location)
        itsVNPSDLocationTo = nullptr;
    return false;
}

// The two ends are bound separately, so changing one leaves the other as it is.
bool VNPSDGeneralMessage::setItsVNPSDLocationFrom(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationFrom, location);
}
bool VNPSDGeneralMessage::setItsVNPSDLocationTo(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationTo, location);
}

bool VNPSDGeneralMessage::addSourcelineToDriverInit(const std::string& line) { return addLine(this, driverInit, line); }
bool VNPSDGeneralMessage::addSourcelineToDriverCall(const std::string& line) { return addLine(this, driverCall, line); }
bool VNPSDGeneralMessage::addSourcelineToDriverAdditionalInit(const std::string& line) {
    return addLine(this, driverAdditionalInit, line);
}
bool VNPSDGeneralMessage::addSourcelineToDriverAdditionalCall(const std::string& line) {
    return addLine(this, driverAdditionalCall, line);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverInit(std::size_t first, std::size_t last) {
    return removeLines(this, driverInit, first, last);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverCall(std::size_t first, std::size_t last) {
    return removeLines(this, driverCall, first, last);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalInit(std::size_t first, std::size_t last) {
    return removeLines(this, driverAdditionalInit, first, last);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalCall(std::size_t first, std::size_t last) {
    return removeLines(this, driverAdditionalCall, first, last);
}
bool VNPSDGeneralMessage::clearDriverInit(bool suppress) { return clearLines(this, driverInit, suppress); }
bool VNPSDGeneralMessage::clearDriverCall(bool suppress) { return clearLines(this, driverCall, suppress); }
bool VNPSDGeneralMessage::clearDriverAdditionalInit(bool suppress) {
    return clearLines(this, driverAdditionalInit, suppress);
}
bool VNPSDGeneralMessage::clearDriverAdditionalCall(bool suppress) {
    return clearLines(this, driverAdditionalCall, suppress);
}

// The message is marked as modified even if the text stays the same. The address test merely skips
// the copy when the caller passes in receiverTag itself.
bool VNPSDGeneralMessage::setReceiverTag(const std::string& text) {
    setIsModifiedLocally();
    if (&text != &receiverTag)
        receiverTag = text;
    return true;
}

bool VNPSDGeneralMessage::setMessageId(const std::string& text) {
    setIsModifiedLocally();
    if (&text != &messageId)
        messageId = text;
    return true;
}

bool VNPSDGeneralMessage::setHasMonitorTag(bool value) {
    setIsModifiedLocally();
    hasMonitorTag = value;
    return true;
}

// Yields null both when there is no abstraction and when it is of a kind that does not answer to
// 67. A data flow does answer to 67, so it is accepted as an abstraction here.
VNPSDGeneralMessage* VNPSDGeneralMessage::getAutosarAbstractionAsGeneralMessage() {
    if (itsAutosarAbstraction == nullptr || !itsAutosarAbstraction->isKindOf(67))
        return nullptr;
    return vnp_cast<VNPSDGeneralMessage>(itsAutosarAbstraction);
}

// Falls back to this object and so never returns null. Only one step is taken; an abstraction's
// own abstraction is not followed.
VNPSDGeneralMessage* VNPSDGeneralMessage::getAutosarAbstractionOrSelf() {
    VNPSDGeneralMessage* abstraction = getAutosarAbstractionAsGeneralMessage();
    return abstraction != nullptr ? abstraction : this;
}

// Gives back message itself when no diagram holds a match, so the caller must compare to see
// whether a concrete message was found. message must not be null, since a candidate without an
// abstraction would then count as a match. The record of missed diagrams holds for this one
// message only, which is why each call starts with an empty one.
VNPSDGeneralMessage* findConcreteGeneralMessage(VNPSDGeneralMessage* message, VNPSD* sd) {
    std::vector<const VNPSD*> path;
    std::unordered_set<const VNPSD*> missed;
    return findConcrete(message, sd, path, missed);
}

xmlNodePtr VNPSDGeneralMessage::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDGeneralMessage");
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDGeneralMessage::getXml");
        return nullptr;
    }
    if (!setXmlAttributeString(node, "receiverTag", &receiverTag) ||
        !setXmlAttributeString(node, "messageId", &messageId) ||
        !setXmlAttributeBool(node, "hasMonitorTag", hasMonitorTag)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr item = VNPSDItem::getXml(sortChildren);
    bool ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    // If attaching failed, item is still outside the tree and would leak when only node is freed.
    if (!ok && item != nullptr)
        xmlFreeNode(item);
    // The chain stops at the first step that fails, and the partly filled node is then freed as a
    // whole. sortChildren reaches the stub references but not the driver lines, whose order is
    // part of the code they hold.
    ok = ok && appendRef(node, "VNPSDGeneralMessage_itsVNPSD", itsVNPSD) &&
         appendLines(node, "VNPSDGeneralMessage_driverInit", driverInit) &&
         appendLines(node, "VNPSDGeneralMessage_driverCall", driverCall) &&
         appendLines(node, "VNPSDGeneralMessage_driverAdditionalInit", driverAdditionalInit) &&
         appendLines(node, "VNPSDGeneralMessage_driverAdditionalCall", driverAdditionalCall) &&
         appendRef(node, "VNPSDGeneralMessage_itsVNPSDLocationFrom", itsVNPSDLocationFrom) &&
         appendRef(node, "VNPSDGeneralMessage_itsVNPSDLocationTo", itsVNPSDLocationTo) &&
         appendRefs(node, "VNPSDGeneralMessage_itsVNPStubOperation", ordered(itsVNPStubOperation, sortChildren, byName));
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDGeneralMessage::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDGeneralMessage* message) {
    return runGuarded(kFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (message == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDGeneralMessage");
            return false;
        }
        bool ok = true;
        // Each end is checked on its own, so a message with neither location is reported twice.
        for (VNPSDLocation* location : {message->getItsVNPSDLocationFrom(), message->getItsVNPSDLocationTo()})
            if (location == nullptr) {
                reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDGeneralMessage");
                ok = false;
            }
        // The cast leads to the VNPSDItem overload and avoids endless recursion. It is evaluated
        // before ok, so the item part is checked even if an end is missing.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(message)) && ok;
    });
}

} // namespace VNPADT
