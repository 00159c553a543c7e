// A pseudo-state of a statechart (condition, fork, join, history, ...), owned by a state and
// optionally paired with a matching connector (not owned).
#pragma once

#include "VNPVertex.h"

namespace VNPADT {

class VNPConnector : public VNPVertex {
public:
    // The kind of pseudo-state; the texts are those written to XML.
    enum ConnectorKind : std::int32_t {
        unknown = 0,
        condition = 1,
        diagram = 2,
        fork = 3,
        history = 4,
        join = 5,
        junction = 6,
        stub = 7,
        termination = 8,
        activityparameter = 9,
        actionpin = 10,
    };
    // The XML text of a connector kind; null for any other value.
    static const char* getConnectorKindText(std::int32_t kind);

    explicit VNPConnector(VNPState* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPConnector() override;
    void releaseOwnedElements() override;
    // The owning state.
    VNPState* getOwningState() override;

    bool isValid() const;

    VNPState* getItsVNPState() const { return itsVNPState; }
    VNPConnector* getItsMatchingConnector() const { return itsMatchingConnector; }
    std::int32_t getConnectorKind() const { return connectorKind; }
    // For whoever builds a chart: mark the connector modified, then store.
    bool setConnectorKind(std::int32_t value);
    // Pairs both ways: marks both connectors, unpairs their former partners, links each to the other.
    bool setItsMatchingConnector(VNPConnector* connector);

protected:
    VNPState* itsVNPState;
    VNPConnector* itsMatchingConnector = nullptr;
    std::int32_t connectorKind = unknown;
};

bool ConsistencyCheck(const VNPConnector* connector);
VNPConnector* CreateVNPConnector(VNPState* owner);

} // namespace VNPADT
