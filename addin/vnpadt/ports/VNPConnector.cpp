/*
 * Manages a connector owned by a state, its optional pairing with another connector, and its XML
 * form. Pairing is mutual: setItsMatchingConnector writes both ends, and the destructor and
 * deleteFromOwner clear the partner's end, each tolerating a connector paired with itself.
 * Questions about the owner go to the state given at construction, which must therefore be
 * non-null. CreateVNPConnector refuses a null state and enters the new connector in the state's
 * list.
 */
#include "VNPConnector.h"

#include "VNPChartSupport.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPState.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPConnectorFile[] = "VNPConnector.cpp";
} // namespace

const char* VNPConnector::getConnectorKindText(std::int32_t value) {
    static const char* const texts[] = {"unknown", "condition", "diagram",     "fork",
                                        "history", "join",      "junction",    "stub",
                                        "termination", "activityparameter", "actionpin"};
    // The value is the index into the table: 3 gives "fork", 10 gives "actionpin", and -1 or 11
    // gives null. The upper bound has to grow with the table.
    return value >= 0 && value <= 10 ? texts[value] : nullptr;
}

VNPConnector::VNPConnector(VNPState* owner) : VNPVertex(false, owner->getIsModifiable()), itsVNPState(owner) {}

// A partner that still names this connector loses that link, whichever way the connector goes
// (also together with its state), so that no link is left to freed memory.
VNPConnector::~VNPConnector() {
    // The partner is read here, so it must still exist. A partner destroyed earlier has already
    // cleared this pointer in its own destructor, which works because pairs are mutual.
    if (itsMatchingConnector != nullptr && itsMatchingConnector != this &&
        itsMatchingConnector->itsMatchingConnector == this)
        itsMatchingConnector->itsMatchingConnector = nullptr;
}

const char* VNPConnector::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPConnector::getKind() const { return VNPKind::Connector; }
bool VNPConnector::isKindOf(std::int32_t kind) const { return kind == VNPKind::Connector || VNPVertex::isKindOf(kind); }
void VNPConnector::releaseOwnedElements() { VNPVertex::releaseOwnedElements(); }
VNPState* VNPConnector::getOwningState() { return itsVNPState; }
bool VNPConnector::isValid() const { return VNPVertex::isValid(); }

bool VNPConnector::deleteFromOwner() {
    // The partner is copied first because the state's delete may destroy this connector. After
    // that call no member is read; this serves only as an address to compare with.
    VNPConnector* matching = itsMatchingConnector == this ? nullptr : itsMatchingConnector;
    bool deleted = itsVNPState->deleteItsVNPConnector(this);
    if (deleted && matching != nullptr && matching->itsMatchingConnector == this)
        matching->itsMatchingConnector = nullptr;
    return deleted;
}

VNPRhapModelElement* VNPConnector::getOwner() { return itsVNPState; }
VNPRhapUnit* VNPConnector::getOwningVNPRhapUnit() { return itsVNPState->getOwningVNPRhapUnit(); }
VNPTestModel* VNPConnector::getOwningVNPTestModel() { return itsVNPState->getOwningVNPTestModel(); }
VNPRhapProject* VNPConnector::getOwningVNPRhapProject() { return itsVNPState->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPConnector::getOwningVNPRhapPackage() { return itsVNPState->getOwningVNPRhapPackage(); }

bool VNPConnector::setConnectorKind(std::int32_t value) {
    setIsModifiedLocally();
    // The value is not checked here; one outside 0 to 10 shows up only in getXml, which then gives
    // null.
    connectorKind = value;
    return true;
}

// Pairs are kept mutual: the new partner names this connector in turn, and the former partners of
// both sides are unpaired. A one-sided link could not be cleared when its target goes, and would
// then be followed to freed memory.
bool VNPConnector::setItsMatchingConnector(VNPConnector* connector) {
    // Both ends are marked before a link changes, so an exception from either call leaves the
    // pairing as it was.
    setIsModifiedLocally();
    if (connector != nullptr && connector != this)
        connector->setIsModifiedLocally();
    // Clears the former partner's link to side, unless that partner is side itself or keep, the
    // one about to be paired with it. The last condition leaves alone a former partner that
    // already names another connector.
    auto unpair = [](VNPConnector* side, VNPConnector* keep) {
        VNPConnector* former = side->itsMatchingConnector;
        if (former != nullptr && former != side && former != keep && former->itsMatchingConnector == side)
            former->itsMatchingConnector = nullptr;
    };
    // Must run before the assignment, as it reads the old partner. With pairs A-B and C-D, pairing
    // A with C clears B's link here, then D's link below, and leaves A and C naming each other. A
    // null connector just unpairs A and B.
    unpair(this, connector);
    itsMatchingConnector = connector;
    if (connector != nullptr && connector != this) {
        unpair(connector, this);
        connector->itsMatchingConnector = this;
    }
    return true;
}

xmlNodePtr VNPConnector::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPConnector::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPConnector");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPConnectorFile, __LINE__, function);
        return nullptr;
    }
    // A kind outside the table (also a negative one) has no text: the node cannot be written.
    const char* kindText = getConnectorKindText(connectorKind);
    // The id is written only when the object's kind is exactly Connector; an object of a derived
    // kind gets none from here. The null test on kindText has to precede its use as an attribute
    // value.
    if ((getKind() == VNPKind::Connector && !setXmlAttributeCString(node, "id", getXmlId())) || kindText == nullptr ||
        !setXmlAttributeEnum(node, "connectorKind", kindText)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr vertex = VNPVertex::getXml(sortChildren);
    bool ok = vertex != nullptr && xmlAddChild(node, vertex) != nullptr;
    // Only an element that was not attached is freed here; once attached it is freed along with
    // node.
    if (!ok)
        xmlFreeNode(vertex);
    ok = ok && roles::appendRef(node, "VNPConnector_itsVNPState", itsVNPState) &&
         roles::appendRef(node, "VNPConnector_itsMatchingConnector", itsMatchingConnector);
    if (!ok) {
        reportXmlLibraryError(kVNPConnectorFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPConnector* connector) {
    return chart::guarded(kVNPConnectorFile, __LINE__, "VNPADT::ConsistencyCheck", [&] {
        if (connector == nullptr) {
            reportNullParameter(kVNPConnectorFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPConnector");
            return false;
        }
        // The cast picks the vertex overload; without it the function would call itself endlessly.
        return ConsistencyCheck(static_cast<const VNPVertex*>(connector));
    });
}

VNPConnector* CreateVNPConnector(VNPState* owner) {
    if (owner == nullptr)
        return nullptr;
    // The work is handed over as three steps: the requirement on the owner, the construction, and
    // the entry into the state's list, through which deleteFromOwner later removes the connector.
    return runFactory<VNPConnector>(
        kVNPConnectorFile, __LINE__, "VNPADT::CreateVNPConnector",
        [owner] { requireModifiableOwner(owner, kVNPConnectorFile, __LINE__, "VNPADT::CreateVNPConnector"); },
        [owner] { return new VNPConnector(owner); },
        [owner](VNPConnector* connector) { owner->getItsVNPConnector().push_back(connector); });
}

} // namespace VNPADT
