/*
 * Implements what the arrows of a sequence diagram share: links to two locations, back links from
 * stub operations, and four lists of driver source lines. The line list methods pass their own
 * list to the helpers in linelists, which set the modified mark before they touch the list.
 * Setting a location goes through sdlinks so that both sides of the link change together, and the
 * destructor undoes these links. XML output writes the texts and flag as attributes, then the
 * links and line lists as child roles.
 */
#include "VNPSDGeneralMessage.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLineLists.h"
#include "VNPOperation.h"
#include "VNPSD.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDItemParts.h"
#include "VNPSDLinks.h"
#include "VNPStubOperation.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPSDGeneralMessageFile[] = "VNPSDGeneralMessage.cpp";

} // namespace

namespace linelists {

// Writes one role element with a "Line" child for each line, its text in the "code" attribute. The
// lines "a" and "b" give two children in that order, and an empty list still gives the empty role.
// After a failure the role stays attached to parent, so whoever frees the parent's tree frees it
// too.
bool appendLineRole(xmlNodePtr parent, const char* roleName, const std::list<std::string>& lines) {
    xmlNodePtr role = xmlNewChild(parent, nullptr, BAD_CAST roleName, nullptr);
    if (role == nullptr)
        return false;
    for (const std::string& line : lines) {
        xmlNodePtr child = xmlNewChild(role, nullptr, BAD_CAST "Line", nullptr);
        if (child == nullptr || !setXmlAttributeString(child, "code", &line))
            return false;
    }
    return true;
}

// The mark is set before the line is examined, so the element counts as modified even when the
// line is refused and the result is false.
bool addLine(VNPRhapModelElement* element, std::list<std::string>& lines, const std::string& line) {
    element->setIsModifiedLocally();
    return AddSourcelineToStringList(lines, line);
}

// The range is half open: first 1 and last 3 cover two lines. The result is true whatever the
// range covers, so it does not tell whether a line was removed.
bool removeLines(VNPRhapModelElement* element, std::list<std::string>& lines, std::size_t first, std::size_t last) {
    element->setIsModifiedLocally();
    eraseRange(lines, first, last);
    return true;
}

// The suppress flag exists for callers such as the message destructor, which empties its lists
// without marking an element that is going away.
bool clearLines(VNPRhapModelElement* element, std::list<std::string>& lines, bool suppressModifiedMark) {
    if (!suppressModifiedMark)
        element->setIsModifiedLocally();
    lines.clear();
    return true;
}

} // namespace linelists

// The owner is dereferenced in the initializer list, so it must not be null. The message takes
// over the owner's modifiable state at this moment.
VNPSDGeneralMessage::VNPSDGeneralMessage(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDGeneralMessage::~VNPSDGeneralMessage() {
    clearDriverInit(true);
    clearDriverCall(true);
    clearDriverAdditionalInit(true);
    clearDriverAdditionalCall(true);
    // Both ends are let go, since each location keeps its own link to the message and would
    // otherwise point to a destroyed object.
    sdlinks::letGo(this, itsVNPSDLocationFrom);
    sdlinks::letGo(this, itsVNPSDLocationTo);
    // Stub operations are not owned and live on, so their back pointers are reset. This has to
    // happen before the list is emptied, as the list is the only way here to reach them.
    for (VNPStubOperation* stub : itsVNPStubOperation)
        stub->itsVNPSDGeneralMessage = nullptr;
    itsVNPStubOperation.clear();
}

const char* VNPSDGeneralMessage::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDGeneralMessage::getKind() const { return VNPKind::SDGeneralMessage; }
bool VNPSDGeneralMessage::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDGeneralMessage || VNPSDItem::isKindOf(kind); }
bool VNPSDGeneralMessage::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPSDGeneralMessage::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDGeneralMessage::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDGeneralMessage::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDGeneralMessage(this); }
VNPADT_SD_OWNING_FROM(VNPSDGeneralMessage, itsVNPSD)
VNPRhapModelElement* VNPSDGeneralMessage::getOwner() { return itsVNPSD; }

// Both slots are passed because one location may be the from and the to end at once. The result is
// false whether or not a link was cleared.
bool VNPSDGeneralMessage::detachVNPSDLocation(VNPSDLocation* location) {
    sdlinks::clearSlots(location, itsVNPSDLocationFrom, itsVNPSDLocationTo);
    return false;
}

bool VNPSDGeneralMessage::setItsVNPSDLocationFrom(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationFrom, location);
}
bool VNPSDGeneralMessage::setItsVNPSDLocationTo(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationTo, location);
}

// The add, remove and clear methods for the four lists differ only in the list they pass on, so
// the rules for marking and results stay in linelists. A new list needs the same three methods, a
// suppressed clear in the destructor and a role in getXml.
bool VNPSDGeneralMessage::addSourcelineToDriverInit(const std::string& line) {
    return linelists::addLine(this, driverInit, line);
}
bool VNPSDGeneralMessage::addSourcelineToDriverCall(const std::string& line) {
    return linelists::addLine(this, driverCall, line);
}
bool VNPSDGeneralMessage::addSourcelineToDriverAdditionalInit(const std::string& line) {
    return linelists::addLine(this, driverAdditionalInit, line);
}
bool VNPSDGeneralMessage::addSourcelineToDriverAdditionalCall(const std::string& line) {
    return linelists::addLine(this, driverAdditionalCall, line);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverInit(std::size_t first, std::size_t last) {
    return linelists::removeLines(this, driverInit, first, last);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverCall(std::size_t first, std::size_t last) {
    return linelists::removeLines(this, driverCall, first, last);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalInit(std::size_t first, std::size_t last) {
    return linelists::removeLines(this, driverAdditionalInit, first, last);
}
bool VNPSDGeneralMessage::removeSourcelineFromDriverAdditionalCall(std::size_t first, std::size_t last) {
    return linelists::removeLines(this, driverAdditionalCall, first, last);
}
bool VNPSDGeneralMessage::clearDriverInit(bool suppress) { return linelists::clearLines(this, driverInit, suppress); }
bool VNPSDGeneralMessage::clearDriverCall(bool suppress) { return linelists::clearLines(this, driverCall, suppress); }
bool VNPSDGeneralMessage::clearDriverAdditionalInit(bool suppress) {
    return linelists::clearLines(this, driverAdditionalInit, suppress);
}
bool VNPSDGeneralMessage::clearDriverAdditionalCall(bool suppress) {
    return linelists::clearLines(this, driverAdditionalCall, suppress);
}

bool VNPSDGeneralMessage::setReceiverTag(const std::string& text) {
    setIsModifiedLocally();
    // The getter returns a reference to this very string, so a caller may pass it back; the copy
    // is then skipped, but the message is marked modified all the same.
    if (&text != &receiverTag)
        receiverTag = text;
    return true;
}

bool VNPSDGeneralMessage::setMessageId(const std::string& text) {
    setIsModifiedLocally();
    // Same rule as for receiverTag: passing the own string back changes no text but still sets the
    // mark.
    if (&text != &messageId)
        messageId = text;
    return true;
}

bool VNPSDGeneralMessage::setHasMonitorTag(bool value) {
    setIsModifiedLocally();
    hasMonitorTag = value;
    return true;
}

VNPSDGeneralMessage* VNPSDGeneralMessage::getAutosarAbstractionAsGeneralMessage() {
    return sditems::abstractionAs<VNPSDGeneralMessage>(itsAutosarAbstraction, 67);
}
VNPSDGeneralMessage* VNPSDGeneralMessage::getAutosarAbstractionOrSelf() {
    return sditems::orSelf(getAutosarAbstractionAsGeneralMessage(), this);
}

VNPSDGeneralMessage* findConcreteGeneralMessage(VNPSDGeneralMessage* message, VNPSD* sd) {
    // The lambda returns a reference so that the search walks the diagram's own list and not a
    // copy. The member pointer tells the search how to get from a candidate to its abstraction,
    // which is then compared with the given message.
    return sdlinks::findConcrete(
        message, sd, [](VNPSD* in) -> auto& { return in->getItsVNPSDGeneralMessage(); },
        &VNPSDGeneralMessage::getAutosarAbstractionAsGeneralMessage);
}

xmlNodePtr VNPSDGeneralMessage::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPSDItem>(
        this, sortChildren, "VNPSDGeneralMessage", kVNPSDGeneralMessageFile, __LINE__, "VNPADT::VNPSDGeneralMessage::getXml",
        [&](xmlNodePtr node) {
            // The chain stops at the first attribute that fails, and the false result tells
            // xmlElement that the element is incomplete.
            return setXmlAttributeString(node, "receiverTag", &receiverTag) &&
                   setXmlAttributeString(node, "messageId", &messageId) &&
                   setXmlAttributeBool(node, "hasMonitorTag", hasMonitorTag);
        },
        [&](xmlNodePtr node) {
            // The diagram, locations and stub operations are written as references, since none of
            // them is owned by the message. The driver lines keep their list order even when
            // sortChildren is set, because the order of source lines carries meaning; just the
            // stub operations are sorted by name.
            return appendRef(node, "VNPSDGeneralMessage_itsVNPSD", itsVNPSD) &&
                   linelists::appendLineRole(node, "VNPSDGeneralMessage_driverInit", driverInit) &&
                   linelists::appendLineRole(node, "VNPSDGeneralMessage_driverCall", driverCall) &&
                   linelists::appendLineRole(node, "VNPSDGeneralMessage_driverAdditionalInit", driverAdditionalInit) &&
                   linelists::appendLineRole(node, "VNPSDGeneralMessage_driverAdditionalCall", driverAdditionalCall) &&
                   appendRef(node, "VNPSDGeneralMessage_itsVNPSDLocationFrom", itsVNPSDLocationFrom) &&
                   appendRef(node, "VNPSDGeneralMessage_itsVNPSDLocationTo", itsVNPSDLocationTo) &&
                   appendRefs(node, "VNPSDGeneralMessage_itsVNPStubOperation",
                              ordered(itsVNPStubOperation, sortChildren, byName));
        });
}

bool ConsistencyCheck(const VNPSDGeneralMessage* message) {
    return sditems::check(message, kVNPSDGeneralMessageFile, __LINE__, "VNPADT::VNPSDGeneralMessage", [&] {
        // The result is kept instead of returned at once, so that a missing location does not stop
        // the base check.
        bool ok = sditems::requireLinks(kVNPSDGeneralMessageFile, __LINE__, "VNPADT::VNPSDGeneralMessage",
                                        message->getItsVNPSDLocationFrom(), message->getItsVNPSDLocationTo());
        // The base check stands left of "&& ok" for the same reason: in the other order a false ok
        // would skip it and its reports.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(message)) && ok;
    });
}

} // namespace VNPADT
